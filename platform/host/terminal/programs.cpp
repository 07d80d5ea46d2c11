// Running QXW.EXE on the host: finding it (the current directory under the
// ownership rule, then the absolute directories of PATH), starting it with the
// argument vector alone (no shell), the conventional memory on descriptor 3,
// the terminal in its normal mode, the interrupt and quit signals ignored and
// job control left to the child while it runs.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_programs.hpp"
#include "platform/host/files/drives.hpp"
#include "platform/host/files/memory.hpp"
#include "platform/host/terminal/terminal.hpp"
#include "platform/host/terminal/terminal_state.hpp"

extern char** environ;

namespace {

// The descriptor on which the child finds the conventional memory.
constexpr int child_memory_descriptor = 3;
// Where the program's own descriptor is kept clear of 0-3 until the exec.
constexpr int program_descriptor_floor = 10;

enum class Place { current_directory, path_directory };

constexpr int most_links = 40;

bool owned_by_user_or_root(const struct stat& status) {
    return status.st_uid == geteuid() || status.st_uid == 0;
}

// What `path` names, seen from the directory `start`, opened one component at
// a time without letting the system follow a link by name: each link on the
// way is read through its own descriptor, must be owned by the user or by
// root, and is followed from the directory that holds it. -1 when a link is
// someone else's, a component is missing or too many links come in a row.
int open_through_owned_links(int start, const std::string& path, int& links_left) {
    int at = path.starts_with('/') ? open("/", O_PATH | O_DIRECTORY | O_CLOEXEC) : fcntl(start, F_DUPFD_CLOEXEC, 0);
    std::size_t from = 0;
    while (at >= 0) {
        while (from < path.size() && path[from] == '/') ++from;
        if (from >= path.size()) return at;
        std::size_t end = path.find('/', from);
        if (end == std::string::npos) end = path.size();
        std::string component = path.substr(from, end - from);
        from = end;
        if (component == ".") continue;
        int next = openat(at, component.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat status;
        if (next >= 0 && fstat(next, &status) == 0 && S_ISLNK(status.st_mode)) {
            char target[PATH_MAX];
            ssize_t length = -1;
            if (owned_by_user_or_root(status) && --links_left >= 0)
                length = readlinkat(next, "", target, sizeof target);
            close(next);
            next = length > 0 && static_cast<std::size_t>(length) < sizeof target
                       ? open_through_owned_links(at, std::string(target, static_cast<std::size_t>(length)), links_left)
                       : -1;
        }
        close(at);
        at = next;
    }
    return -1;
}

// Whether the user may run the file behind the descriptor; from its mode bits
// where the kernel cannot answer for a descriptor (before Linux 5.8).
bool executable(int fd, const struct stat& status) {
    if (faccessat(fd, "", X_OK, AT_EACCESS | AT_EMPTY_PATH) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (geteuid() == 0) return (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    if (status.st_uid == geteuid()) return (status.st_mode & S_IXUSR) != 0;
    bool member = status.st_gid == getegid();
    int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<std::size_t>(count) : 0);
    count = count > 0 ? getgroups(count, groups.data()) : 0;
    for (int i = 0; i < count && !member; ++i) member = groups[static_cast<std::size_t>(i)] == status.st_gid;
    return (status.st_mode & (member ? S_IXGRP : S_IXOTH)) != 0;
}

// An executable regular file; in the current directory also one that no one
// else could have put there: every link on the way and the file owned by the
// user or by root, the file not writable by group or others. The name is
// looked up once; every decision is taken from the descriptor found, which
// is then the program that runs.
int open_candidate(int directory, const char* name, Place place) {
    int fd = -1;
    if (place == Place::current_directory) {
        int links_left = most_links;
        fd = open_through_owned_links(directory, name, links_left);
    } else {
        fd = openat(directory, name, O_PATH | O_CLOEXEC);
    }
    if (fd < 0) return -1;
    struct stat status;
    bool ok = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && executable(fd, status);
    if (ok && place == Place::current_directory)
        ok = owned_by_user_or_root(status) && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    if (!ok) {
        close(fd);
        return -1;
    }
    int kept = fcntl(fd, F_DUPFD_CLOEXEC, program_descriptor_floor);
    close(fd);
    return kept;
}

// The exact name first, then the first name (in byte order) that matches
// without regard to case and qualifies.
int open_in_directory(const char* directory_path, const char* program, Place place) {
    int directory = open(directory_path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return -1;
    int fd = open_candidate(directory, program, place);
    if (fd < 0) {
        if (DIR* listing = fdopendir(dup(directory))) {
            std::string best;
            while (const dirent* entry = readdir(listing)) {
                if (strcasecmp(entry->d_name, program) != 0 || std::strcmp(entry->d_name, program) == 0) continue;
                if (!best.empty() && std::strcmp(entry->d_name, best.c_str()) >= 0) continue;
                int candidate = open_candidate(directory, entry->d_name, place);
                if (candidate < 0) continue;
                if (fd >= 0) close(fd);
                fd = candidate;
                best = entry->d_name;
            }
            closedir(listing);
        }
    }
    close(directory);
    return fd;
}

// The current directory, then each absolute directory of PATH; empty and
// relative entries are skipped, as they would name the current directory
// past its ownership rule.
int find_program(const char* program) {
    int fd = open_in_directory(".", program, Place::current_directory);
    if (fd >= 0) return fd;
    const char* path = std::getenv("PATH");
    if (!path) return -1;
    std::string entries = path;
    std::size_t start = 0;
    while (start <= entries.size()) {
        std::size_t end = entries.find(':', start);
        if (end == std::string::npos) end = entries.size();
        std::string directory = entries.substr(start, end - start);
        if (!directory.empty() && directory[0] == '/') {
            fd = open_in_directory(directory.c_str(), program, Place::path_directory);
            if (fd >= 0) return fd;
        }
        start = end + 1;
    }
    return -1;
}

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

// While the child runs the utility ignores the interrupt and quit signals,
// and job control is the child's: a stop signal stops the utility with it
// (the default), so the curses library's own stop handler neither sets the
// utility's terminal modes nor draws the old screen over the child.
struct SignalsDuringChild {
    struct sigaction saved_interrupt {}, saved_quit {}, saved_stop {};
    SignalsDuringChild() {
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        action.sa_handler = SIG_IGN;
        sigaction(SIGINT, &action, &saved_interrupt);
        sigaction(SIGQUIT, &action, &saved_quit);
        action.sa_handler = SIG_DFL;
        sigaction(SIGTSTP, &action, &saved_stop);
    }
    ~SignalsDuringChild() {
        sigaction(SIGINT, &saved_interrupt, nullptr);
        sigaction(SIGQUIT, &saved_quit, nullptr);
        sigaction(SIGTSTP, &saved_stop, nullptr);
    }
    SignalsDuringChild(const SignalsDuringChild&) = delete;
    SignalsDuringChild& operator=(const SignalsDuringChild&) = delete;
};

// Waits for the child. A terminate or hang-up signal that reaches the utility
// meanwhile is passed on to the child, which gets a second to end before it is
// killed, so that the utility itself ends within a second or so as well.
void wait_for_child(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return;
        if (exit_signal == 0) continue;
        kill(child, exit_signal);
        for (int waited_ms = 0; waited_ms < 1000; waited_ms += 10) {
            pid_t done = waitpid(child, &status, WNOHANG);
            if (done == child || (done < 0 && errno != EINTR)) return;
            usleep(10 * 1000);
        }
        kill(child, SIGKILL);
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return;
    }
}

}  // namespace

int dos_exec(const char* program, char* const argv[]) {
    if (!program || !argv || !argv[0]) return -1;
    // The child is given the host names of the files; the limit counts them.
    HostArguments host;
    host_arguments(argv, &host);
    if (dos_command_tail_length(host.argv.data()) > 125) return -1;
    int executable = find_program(program);
    if (executable < 0) return -1;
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
            wait_for_child(child);
            result = got == 0 ? 0 : -1;  // nothing reported: the exec went through
        }
        terminal_resume_after_child(child);
    }
    close(report[0]);
    close(memory);
    close(executable);
    return result;
}
