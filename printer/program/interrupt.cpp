// The print program's signal cleaning. The handlers read fixed slots and the
// list of mapped texts and call unlink, tcsetattr, write, _exit, signal and
// raise; the slots change with the signals blocked, the list only between
// reads of the texts (so never while their SIGBUS is handled).
#include "printer/program/interrupt.hpp"

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int slot_count = 4;
char tracked_files[slot_count][PATH_MAX];
int terminal_fd = -1;
termios terminal_modes;
const char* terminal_leave = nullptr;  // written to the terminal before its modes are set back
volatile sig_atomic_t status_open = 0;
constexpr int caught[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Changed only between reads of the texts, so never while SIGBUS is handled.
struct Mapping {
    const char* base;
    std::size_t size;
    std::string said;
};
std::vector<Mapping> mappings;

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

void clean() {
    for (char* path : tracked_files)
        if (path[0] != '\0') unlink(path);
    if (terminal_fd >= 0 && terminal_leave != nullptr) (void)!write(terminal_fd, terminal_leave, strlen(terminal_leave));
    if (terminal_fd >= 0) tcsetattr(terminal_fd, TCSANOW, &terminal_modes);
    if (status_open) (void)!write(STDERR_FILENO, "\r\n", 2);
}

void clean_and_end(int sig) {
    clean();
    signal(sig, SIG_DFL);
    raise(sig);
}

// A page of a text that is no longer in its file; any other bus error is
// left to end the program as it would (the read is tried again, unhandled).
void text_cut_short(int sig, siginfo_t* info, void*) {
    const char* at = static_cast<const char*>(info->si_addr);
    for (const Mapping& m : mappings)
        if (at >= m.base && at < m.base + m.size) {
            clean();
            (void)!write(STDERR_FILENO, m.said.data(), m.said.size());
            _exit(1);
        }
    signal(sig, SIG_DFL);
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
    struct sigaction bus {};
    bus.sa_sigaction = text_cut_short;
    bus.sa_flags = SA_SIGINFO;
    sigemptyset(&bus.sa_mask);
    for (int sig : caught) sigaddset(&bus.sa_mask, sig);
    sigaction(SIGBUS, &bus, nullptr);
}

void interrupt_track_mapping(const void* base, std::size_t size, const std::string& said) {
    Blocked blocked;
    mappings.push_back({static_cast<const char*>(base), size, said});
}

void interrupt_forget_mapping(const void* base) {
    Blocked blocked;
    for (std::size_t i = 0; i < mappings.size(); ++i)
        if (mappings[i].base == base) {
            mappings.erase(mappings.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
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

void interrupt_track_terminal(int fd, const termios& modes, const char* leave) {
    Blocked blocked;
    terminal_modes = modes;
    terminal_fd = fd;
    terminal_leave = leave;
}

void interrupt_forget_terminal() {
    Blocked blocked;
    terminal_fd = -1;
}

void interrupt_track_status(bool shown) { status_open = shown ? 1 : 0; }
