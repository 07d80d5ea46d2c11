// The print program's signal cleaning. The handler only reads fixed slots and
// calls unlink, tcsetattr and write; the slots change with the signals blocked.
#include "printer/program/interrupt.hpp"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr int slot_count = 4;
char tracked_files[slot_count][PATH_MAX];
int terminal_fd = -1;
termios terminal_modes;
volatile sig_atomic_t status_open = 0;
char cut_short_line[512];  // said when a mapped text shrinks under the program
constexpr int caught[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGBUS};

// Blocks the caught signals for the life of the object.
struct Blocked {
    sigset_t before;
    Blocked() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : caught) sigaddset(&set, sig);
        sigprocmask(SIG_BLOCK, &set, &before);
    }
    ~Blocked() { sigprocmask(SIG_SETMASK, &before, nullptr); }
    Blocked(const Blocked&) = delete;
    Blocked& operator=(const Blocked&) = delete;
};

void clean_and_end(int sig) {
    for (char* path : tracked_files)
        if (path[0] != '\0') unlink(path);
    if (terminal_fd >= 0) tcsetattr(terminal_fd, TCSANOW, &terminal_modes);
    if (status_open) (void)!write(STDERR_FILENO, "\r\n", 2);
    if (sig == SIGBUS && cut_short_line[0] != '\0')
        (void)!write(STDERR_FILENO, cut_short_line, strlen(cut_short_line));
    signal(sig, SIG_DFL);
    raise(sig);
}

}  // namespace

void interrupt_guard_install() {
    struct sigaction action {};
    action.sa_handler = clean_and_end;
    sigemptyset(&action.sa_mask);
    for (int sig : caught) sigaddset(&action.sa_mask, sig);
    for (int sig : caught) {
        struct sigaction old {};
        // A signal the caller ignores (nohup, a background job) stays ignored.
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(sig, &action, nullptr);
    }
}

void interrupt_set_cut_short_line(const std::string& line) {
    Blocked blocked;
    std::size_t length = std::min(line.size(), sizeof cut_short_line - 1);
    std::memcpy(cut_short_line, line.data(), length);
    cut_short_line[length] = '\0';
}

void interrupt_track_file(const std::string& path) {
    if (path.size() >= PATH_MAX) return;
    Blocked blocked;
    for (char* slot : tracked_files)
        if (slot[0] == '\0') {
            std::memcpy(slot, path.c_str(), path.size() + 1);
            return;
        }
}

void interrupt_forget_file(const std::string& path) {
    Blocked blocked;
    for (char* slot : tracked_files)
        if (path == slot) slot[0] = '\0';
}

void interrupt_track_terminal(int fd, const termios& modes) {
    Blocked blocked;
    terminal_modes = modes;
    terminal_fd = fd;
}

void interrupt_forget_terminal() {
    Blocked blocked;
    terminal_fd = -1;
}

void interrupt_track_status(bool shown) { status_open = shown ? 1 : 0; }
