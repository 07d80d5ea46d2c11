// Running QXW.EXE on the host: finding it (program_search), starting it with the
// argument vector alone (no shell), the conventional memory on descriptor 3,
// the terminal in its normal mode, the interrupt and quit signals ignored and
// job control left to the child while it runs.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/dos_programs.hpp"
#include "platform/host/files/drives.hpp"
#include "platform/host/files/memory.hpp"
#include "platform/host/files/program_search.hpp"
#include "platform/host/terminal/terminal.hpp"
#include "platform/host/terminal/terminal_state.hpp"

extern char** environ;

namespace {

// The descriptor on which the child finds the conventional memory.
constexpr int child_memory_descriptor = 3;
// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void become_child(int program, int memory, int report, char* const argv[]) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGINT, &standard, nullptr);
    sigaction(SIGQUIT, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    if (memory == child_memory_descriptor) fcntl(memory, F_SETFD, 0);
    else if (dup2(memory, child_memory_descriptor) < 0) {
        int error = errno;
        (void)!write(report, &error, sizeof error);
        _exit(127);
    }
    fexecve(program, argv, environ);
    // A script is read by its interpreter through the descriptor: keep it open.
    if (errno == ENOENT) {
        fcntl(program, F_SETFD, 0);
        fexecve(program, argv, environ);
    }
    int error = errno;
    (void)!write(report, &error, sizeof error);
    _exit(127);
}

// While the child runs the utility ignores the interrupt and quit signals.
// Job control is the child's: while the terminal is the child's a stop
// signal stops the utility with it (the default), so that nothing sets the
// utility's terminal modes or draws the old screen over the child (the
// terminal's hand-over sets that up).
struct SignalsDuringChild {
    struct sigaction saved_interrupt {}, saved_quit {};
    SignalsDuringChild() {
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        action.sa_handler = SIG_IGN;
        sigaction(SIGINT, &action, &saved_interrupt);
        sigaction(SIGQUIT, &action, &saved_quit);
    }
    ~SignalsDuringChild() {
        sigaction(SIGINT, &saved_interrupt, nullptr);
        sigaction(SIGQUIT, &saved_quit, nullptr);
    }
    SignalsDuringChild(const SignalsDuringChild&) = delete;
    SignalsDuringChild& operator=(const SignalsDuringChild&) = delete;
};

// Waits for the child and gives its wait status. A terminate or hang-up signal that reaches the utility
// meanwhile is passed on to the child, which gets a second to end before it is
// killed, so that the utility itself ends within a second or so as well.
int wait_for_child(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return status;
        if (exit_signal == 0) continue;
        kill(child, exit_signal);
        for (int waited_ms = 0; waited_ms < 1000; waited_ms += 10) {
            pid_t done = waitpid(child, &status, WNOHANG);
            if (done == child || (done < 0 && errno != EINTR)) return status;
            usleep(10 * 1000);
        }
        kill(child, SIGKILL);
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return status;
    }
    return status;
}

}  // namespace

int dos_exec(const char* program, char* const argv[]) {
    dos_exec_report = ExecReport{ExecOutcome::not_started, 0, 0, 0};
    if (!program || !argv || !argv[0]) return -1;
    // The child is given the host names of the files; the limit counts them
    // as DOS would, in CP932.
    HostArguments host;
    host_arguments(argv, &host);
    dos_exec_report.tail_length = host.tail_length;
    if (host.tail_length > dos_command_tail_limit) {
        dos_exec_report.outcome = ExecOutcome::tail_too_long;
        return -1;
    }
    ProgramSearch search = search_program(program);
    int executable = search.fd;
    if (executable < 0) {
        dos_exec_report.outcome = search.refused.empty() ? ExecOutcome::not_found : ExecOutcome::not_executable;
        return -1;
    }
    int memory = host_memory_readonly_descriptor();
    int report[2] = {-1, -1};
    if (memory < 0 || pipe2(report, O_CLOEXEC) != 0) {
        close(executable);
        if (memory >= 0) close(memory);
        return -1;
    }

    int result = -1;
    {
        SignalsDuringChild signals;
        terminal_suspend_for_child();
        pid_t child = fork();
        if (child == 0) become_child(executable, memory, report[1], host.argv.data());
        close(report[1]);
        if (child > 0) {
            int error = 0;
            ssize_t got;
            do got = read(report[0], &error, sizeof error);
            while (got < 0 && errno == EINTR);
            int status = wait_for_child(child);
            if (got == 0) {  // nothing reported: the exec went through
                result = 0;
                dos_exec_report.outcome = ExecOutcome::ran;
                if (WIFEXITED(status)) dos_exec_report.exit_code = WEXITSTATUS(status);
                if (WIFSIGNALED(status)) dos_exec_report.signal = WTERMSIG(status);
            } else if (error == EACCES || error == ENOEXEC || error == EPERM) {
                dos_exec_report.outcome = ExecOutcome::not_executable;
            }
        }
        terminal_resume_after_child(child);
    }
    close(report[0]);
    close(memory);
    close(executable);
    return result;
}
