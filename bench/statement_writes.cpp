// What delivering each statement on its own costs, with nothing else: the statements of a dump
// file made by tabrovia-convert are written to a new file one write() each, as the dump file
// delivers them, and then the same bytes in writes of 64 KiB for comparison. The dump is read
// into memory first and that is not timed; the new file is removed at the end. Prints, for
// each of the two, the wall-clock seconds, the processor seconds (user and system) and the
// number of writes.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

double processor_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Where each statement begins: the dump's head, then each INSERT, which the converter writes
// right after the semicolon that ends the statement before. The benchmark's cells hold no
// such text, so no value is cut.
std::vector<std::size_t> statement_starts(std::string_view dump) {
    constexpr std::string_view insert = ";insert into `";
    std::vector<std::size_t> starts{0};
    for (std::size_t at = dump.find(insert); at != std::string_view::npos;
         at = dump.find(insert, at + 1))
        starts.push_back(at + 1);
    return starts;
}

// Writes `dump` to a new file at `path`, cut at `cuts`, and prints the timing.
bool timed_writes(std::string_view dump, const std::vector<std::size_t>& cuts, const char* path) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu = processor_seconds();
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        const std::size_t end = i + 1 < cuts.size() ? cuts[i + 1] : dump.size();
        std::string_view piece = dump.substr(cuts[i], end - cuts[i]);
        while (!piece.empty()) {
            const ssize_t written = ::write(fd, piece.data(), piece.size());
            if (written <= 0) {
                ::close(fd);
                return false;
            }
            piece.remove_prefix(static_cast<std::size_t>(written));
        }
    }
    if (::close(fd) != 0) return false;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.4f %.4f %zu\n", seconds, processor_seconds() - cpu, cuts.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: statement_writes DUMP OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "statement_writes: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string dump{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::size_t> blocks;
    for (std::size_t at = 0; at < dump.size(); at += 64 * 1024) blocks.push_back(at);
    const bool written = timed_writes(dump, statement_starts(dump), argv[2]) &&
                         timed_writes(dump, blocks, argv[2]);
    if (!written) std::perror(argv[2]);
    // Removed at once, its pages are dropped unwritten: written back to the disk, they would
    // take processor time from the runs measured next.
    ::unlink(argv[2]);
    return written ? 0 : 1;
}
