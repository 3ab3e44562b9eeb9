# Tabrovia: `make run` builds and starts the wizard; `make test` builds and runs every test.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps build build-asan test run install deb sample screenshots bench fuzz clean

all: build

deps:
	bash scripts/install-deps.sh

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

# The core and the readers again, under AddressSanitizer and UndefinedBehaviorSanitizer.
build-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTABROVIA_SANITIZE=ON -DTABROVIA_GUI=OFF $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)

test: build build-asan
	bash scripts/run-tests.sh

# The window and the command line alone: the tests are built by `make test`.
run: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS) --target tabrovia tabrovia-convert
	./build/src/wizard/tabrovia

# The programs, menu entry, icons, metainfo, man pages and completion under PREFIX (in DESTDIR).
install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)" --strip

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
sample: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS) --target tabrovia-convert tabrovia-sample-workbook
	mkdir -p build/sample
	./build/src/cli/sample/tabrovia-sample-workbook build/sample/orders.xlsx
	./build/src/cli/tabrovia-convert --names --table orders -o build/sample/orders.SQL build/sample/orders.xlsx
	@echo "The script went to $(CURDIR)/build/sample/orders.SQL"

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
