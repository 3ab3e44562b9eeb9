# Tabrovia: `make run` builds and starts the wizard; `make test` builds and runs every test.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps deps-run deps-sample deps-try build build-asan test run install deb sample \
	try-server try-server-stop screenshots bench fuzz clean

all: build

# Each command installs the packages it needs and no more (scripts/install-deps.sh): `make run`
# leaves out the test servers, the cluster, clang and the rest that only the tests use.
deps:
	bash scripts/install-deps.sh test
deps-run:
	bash scripts/install-deps.sh run
deps-sample:
	bash scripts/install-deps.sh sample
deps-try:
	bash scripts/install-deps.sh try

# A build folder made by `make run` or `make sample` is configured without the tests, which
# need packages those do not install; one made by `make build` keeps them.
RUN_CONFIGURE = cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	$(if $(wildcard build/CMakeCache.txt),,-DBUILD_TESTING=OFF) $(CMAKE_FLAGS)

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

# The core and the readers again, under AddressSanitizer and UndefinedBehaviorSanitizer.
build-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTABROVIA_SANITIZE=ON -DTABROVIA_GUI=OFF $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)

test: build build-asan
	bash scripts/run-tests.sh

# The window and the command line alone: the tests are built by `make test`.
run: deps-run
	$(RUN_CONFIGURE)
	cmake --build build -j $(JOBS) --target tabrovia tabrovia-convert
	./build/src/wizard/tabrovia

# The programs, menu entry, icons, metainfo, man pages and completion under PREFIX (in DESTDIR),
# built without a test program. Under sudo the build runs as the user who called sudo and only
# the copying as root: a build folder owned by root would stop that user's next build.
AS_USER = $(if $(filter-out 0,$(SUDO_UID)),env HOME="$$(getent passwd $(SUDO_UID) | cut -d: -f6)" \
	setpriv --reuid=$(SUDO_UID) --regid=$(SUDO_GID) --init-groups --)
install: deps-run
	$(AS_USER) $(RUN_CONFIGURE)
	$(AS_USER) cmake --build build -j $(JOBS) --target tabrovia-installed
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)" --strip
	$(if $(filter-out 0,$(SUDO_UID)),chown $(SUDO_UID):$(SUDO_GID) build/install_manifest.txt)

# tabrovia_VERSION_ARCH.deb and tabrovia-convert_VERSION_ARCH.deb in this folder, from a release
# build of the programs alone with Debian's hardening flags (fortify, stack protector, relro,
# bind now).
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
deb: deps
	cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	  -DCMAKE_C_FLAGS="$$($(DEB_FLAGS) CFLAGS) $$($(DEB_FLAGS) CPPFLAGS)" \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CXXFLAGS) $$($(DEB_FLAGS) CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" $(CMAKE_FLAGS)
	cmake --build build-deb -j $(JOBS)
	cd build-deb && cpack -G DEB
	cp build-deb/tabrovia_*.deb build-deb/tabrovia-convert_*.deb .
	@ls tabrovia_*.deb tabrovia-convert_*.deb

# A small sample workbook, made by the build, converted by tabrovia-convert.
sample: deps-sample
	$(RUN_CONFIGURE)
	cmake --build build -j $(JOBS) --target tabrovia-convert tabrovia-sample-workbook
	mkdir -p build/sample
	./build/src/cli/sample/tabrovia-sample-workbook build/sample/orders.xlsx
	./build/src/cli/tabrovia-convert --names --table orders -o build/sample/orders.SQL build/sample/orders.xlsx
	@echo "The script went to $(CURDIR)/build/sample/orders.SQL"

# A private MariaDB on 127.0.0.1 to try a transfer on, with a database `shop`, a user of its
# own and build/try-server/my.cnf that names them (scripts/try-server.sh).
try-server: deps-try
	bash scripts/try-server.sh start
try-server-stop:
	bash scripts/try-server.sh stop

# PNGs of every step page, the Edit Field dialog and a notice, on Qt's offscreen platform.
screenshots: build
	cmake --build build --target tabrovia-screenshots -j $(JOBS)
	QT_QPA_PLATFORM=offscreen ./build/tests/wizard/tabrovia-screenshots build/screenshots

clean:
	rm -rf build build-asan build-bench build-fuzz build-deb tabrovia_*.deb tabrovia-convert_*.deb

# The libFuzzer targets of the readers, each run for FUZZ_SECONDS (crashes land in build-fuzz/).
FUZZ_SECONDS ?= 600
fuzz: deps
	cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABROVIA_FUZZ=ON -DTABROVIA_GUI=OFF $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS)
	bash scripts/run-fuzzers.sh $(FUZZ_SECONDS)

# Benchmarks in a release build, under their own private MariaDB server; figures go to
# bench/RESULTS.md.
bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTABROVIA_BENCH=ON -DTABROVIA_GUI=OFF $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	bash scripts/test-server.sh run build-bench/mariadb -- bash bench/run.sh
