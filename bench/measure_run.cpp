// measure_run COMMAND [ARGS...]: runs COMMAND and prints, on file descriptor 3, its wall time
// in seconds and its peak resident memory in KiB ("0.412 10240"). Standard input, output and
// error pass through to the command. Exits with the command's status.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: measure_run COMMAND [ARGS...]  (figures on fd 3)\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("measure_run: fork");
        return 1;
    }
    if (pid == 0) {
        close(3);
        execvp(argv[1], argv + 1);
        std::perror("measure_run: exec");
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) < 0) {
        std::perror("measure_run: wait4");
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (FILE* figures = fdopen(3, "w")) {
        std::fprintf(figures, "%.3f %ld\n", seconds, usage.ru_maxrss);
        std::fclose(figures);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
