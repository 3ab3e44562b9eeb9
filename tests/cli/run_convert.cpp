/*
 * Starts the converter binary named by TABROVIA_CONVERT through fork and execv, gathers its output
 * until the descriptors report their end, and only then waits for the exit status. Reading comes
 * before waiting, since a child blocked on a full pipe or terminal would never exit. One path uses
 * two pipes and keeps the output streams apart; two others use a pseudo-terminal, where both
 * arrive mixed in one string and the prompt found there triggers the typing or the SIGINT. The
 * test server helper only builds arguments and environment for the pipe path.
 */
#include "run_convert.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tabrovia::test {

namespace {

// The pointers lead into the strings passed in, so those must stay alive and unchanged until
// execv. Callers therefore make their own copies of the program name and arguments. Two arguments
// give four entries: program, both arguments, null.
std::vector<char*> argv_of(std::string& program, std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(program.data());
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// Blocks until the child ends and reaps it, so it can be called once per pid. A child that exits
// with 3 gives 3, one killed by a signal gives -1, and one whose execv failed gives 127.
int exit_status(pid_t pid) {
    int wait_status = 0;
    ::waitpid(pid, &wait_status, 0);
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

}  // namespace

process_result run_convert(const std::vector<std::string>& args,
                           const std::vector<std::pair<std::string, std::string>>& env,
                           const std::string& input,
                           const std::function<void(int pid)>& meanwhile) {
    int out_pipe[2], err_pipe[2];
    if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");

    std::string program = TABROVIA_CONVERT;
    std::vector<std::string> copies = args;
    std::vector<char*> argv = argv_of(program, copies);

    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::setsid();  // no controlling terminal: a password prompt can't hang the test
        const int in = ::open(input.c_str(), O_RDONLY);
        ::dup2(in, 0);
        ::dup2(out_pipe[1], 1);
        ::dup2(err_pipe[1], 2);
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        ::unsetenv("TABROVIA_PASSWORD");
        // Applied after the removal above, so a TABROVIA_PASSWORD given in `env` survives.
        // Inherited values are overwritten, and the later of two equal names wins.
        for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    // The parent has closed its write ends by now; while it held them, the pipes would never
    // report their end and the loop below would not finish.
    std::jthread beside;
    // Capturing `meanwhile` by reference works because the thread is joined before this function
    // returns.
    if (meanwhile) beside = std::jthread([&meanwhile, pid] { meanwhile(pid); });

    process_result result;
    // Both pipes are watched together: reading one to its end first could leave the child blocked
    // on the other.
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_count = 2;
    char buffer[4096];
    while (open_count > 0) {
        if (::poll(fds, 2, -1) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            // A hang-up also sets revents; the read then returns 0 and the stream is closed below.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                // poll ignores negative descriptors, so a finished stream keeps its slot without
                // waking the loop.
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    // Joined before the child is reaped: until then its pid can't be given to another process, so
    // a late signal can't hit a stranger.
    if (beside.joinable()) beside.join();
    result.status = exit_status(pid);
    return result;
}

process_result run_convert_on_terminal(const std::vector<std::string>& args,
                                       const std::string& prompt, const std::string& typed,
                                       const std::function<void()>& at_prompt,
                                       unsigned short columns) {
    std::string program = TABROVIA_CONVERT;
    std::vector<std::string> copies = args;
    std::vector<char*> argv = argv_of(program, copies);

    int terminal = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = columns;
    // The child gets the terminal as standard input, output and error, already at the given width.
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, &size);
    if (pid < 0) throw std::runtime_error("forkpty failed");
    if (pid == 0) {
        ::unsetenv("TABROVIA_PASSWORD");
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    process_result result;
    bool typed_yet = false;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // EIO once the child has closed its side
        result.out.append(buffer, static_cast<std::size_t>(n));
        // Searched in all the output so far, since a prompt may arrive split over two reads. The
        // flag keeps the typing to one time, as the prompt stays in that text.
        if (!typed_yet && result.out.find(prompt) != std::string::npos) {
            // Typed only once the prompt shows, as a person would.
            at_prompt();
            ::write(terminal, typed.data(), typed.size());
            typed_yet = true;
        }
    }
    ::close(terminal);
    result.status = exit_status(pid);
    return result;
}

interrupted_prompt interrupt_at_prompt(const std::vector<std::string>& args,
                                       const std::string& prompt) {
    std::string program = TABROVIA_CONVERT;
    std::vector<std::string> copies = args;
    std::vector<char*> argv = argv_of(program, copies);

    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0) throw std::runtime_error("forkpty failed");
    if (pid == 0) {
        ::unsetenv("TABROVIA_PASSWORD");
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    interrupted_prompt outcome;
    bool sent = false;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        outcome.result.out.append(buffer, static_cast<std::size_t>(n));
        if (!sent && outcome.result.out.find(prompt) != std::string::npos) {
            termios mode{};
            ::tcgetattr(terminal, &mode);
            // Read before the signal goes out, while the child is still at its prompt.
            outcome.echo_during_prompt = (mode.c_lflag & ECHO) != 0;
            ::kill(pid, SIGINT);
            sent = true;
        }
    }
    // The child must be gone before the echo mode is read again, so that anything it restores on
    // exit is in place. The terminal stays open until after that reading.
    outcome.result.status = exit_status(pid);
    termios mode{};
    ::tcgetattr(terminal, &mode);
    outcome.echo_after = (mode.c_lflag & ECHO) != 0;
    ::close(terminal);
    return outcome;
}

// Follows symbolic links, so a dangling link counts as missing; a directory counts as existing.
bool file_exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::function<void(int pid)> signal_when(std::function<bool()> ready, int signal) {
    return [ready = std::move(ready), signal](int pid) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The signal below is sent even if `ready` never held, so a waiting test ends instead of
        // hanging.
        while (std::chrono::steady_clock::now() < until && !ready())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::kill(pid, signal);
    };
}

process_result run_convert_on(const test_server& server, const std::string& database,
                              const std::vector<std::string>& more) {
    std::vector<std::string> args = {"--host", server.host, "--port", std::to_string(server.port),
                                     "--user", server.user, "--database", database};
    // The caller's options follow the connection options.
    args.insert(args.end(), more.begin(), more.end());
    return run_convert(args, {{"TABROVIA_PASSWORD", server.password}, {"LC_ALL", "C"}});
}

}  // namespace tabrovia::test
