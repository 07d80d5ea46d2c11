// The preview's terminal on Linux: termios, the alternate screen, TIOCGWINSZ,
// CSI 16 t and the primary device attributes, poll and signalfd.
#include "printer/program/preview_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "printer/program/interrupt.hpp"

namespace {

constexpr int handled[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGCONT, SIGTSTP};
constexpr char screen_on[] = "\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J";
constexpr char screen_off[] = "\x1b[0m\x1b[2J\x1b[?25h\x1b[?1049l";
sigset_t mask_before;

sigset_t handled_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : handled) sigaddset(&set, sig);
    return set;
}

long long now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// "ESC [ 6 ; h ; w t": the cell size in pixels.
void parse_cell_size(const std::string& answer, TerminalReport& report) {
    std::size_t at = answer.find("\x1b[6;");
    if (at == std::string::npos) return;
    int h = 0, w = 0;
    if (std::sscanf(answer.c_str() + at, "\x1b[6;%d;%dt", &h, &w) == 2 && h > 0 && w > 0) {
        report.cell_w = w;
        report.cell_h = h;
    }
}

// "ESC [ ? a ; b ; ... c": the device attributes, 4 meaning sixel graphics.
// Returns where the answer ends in `answer`, or npos when it has not come.
std::size_t parse_attributes(const std::string& answer, TerminalReport& report) {
    std::size_t at = answer.find("\x1b[?");
    while (at != std::string::npos) {
        std::size_t end = at + 3;
        while (end < answer.size() && (std::isdigit(static_cast<unsigned char>(answer[end])) || answer[end] == ';'))
            ++end;
        if (end < answer.size() && answer[end] == 'c') {
            report.answered = true;
            std::string params = answer.substr(at + 3, end - at - 3) + ";";
            std::size_t first = params.find(';');
            // The first number is the terminal's class, not a feature.
            report.sixel = params.find(";4;", first) != std::string::npos;
            return end + 1;
        }
        at = answer.find("\x1b[?", at + 1);
    }
    return std::string::npos;
}

}  // namespace

bool terminal_take(PreviewTerminal& t, std::string& error) {
    const char* name = ttyname(STDOUT_FILENO);
    t.fd = name != nullptr ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (t.fd < 0) t.fd = dup(STDOUT_FILENO);
    if (t.fd < 0 || tcgetattr(t.fd, &t.saved) != 0) {
        error = std::string("cannot use the terminal: ") + std::strerror(errno);
        if (t.fd >= 0) close(t.fd);
        t.fd = -1;
        return false;
    }
    sigset_t set = handled_set();
    sigprocmask(SIG_BLOCK, &set, &mask_before);
    t.signals = signalfd(-1, &set, SFD_CLOEXEC);
    termios& raw = t.raw;
    raw = t.saved;
    // Keys one by one, unechoed; Ctrl-C and Ctrl-Z come as keys. Output is
    // left cooked, so a line feed still returns the carriage.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(t.fd, TCSANOW, &raw);
    t.taken = true;
    // A text cut short under the preview ends the run from a signal
    // handler: the screen and the modes go back there too.
    interrupt_track_terminal(t.fd, t.saved, screen_off);
    terminal_write(t, screen_on);
    return true;
}

void terminal_give_back(PreviewTerminal& t) {
    if (!t.taken) return;
    t.taken = false;
    interrupt_forget_terminal();
    terminal_write(t, t.tail + screen_off);
    tcsetattr(t.fd, TCSADRAIN, &t.saved);
    if (t.signals >= 0) close(t.signals);
    t.signals = -1;
    close(t.fd);
    t.fd = -1;
    sigprocmask(SIG_SETMASK, &mask_before, nullptr);
}

void terminal_suspend(PreviewTerminal& t) {
    terminal_write(t, t.tail + screen_off);
    tcsetattr(t.fd, TCSADRAIN, &t.saved);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    signal(SIGTSTP, SIG_DFL);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);  // stopped here until continued
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    terminal_resume(t);
}

void terminal_resume(PreviewTerminal& t) {
    tcsetattr(t.fd, TCSANOW, &t.raw);
    terminal_write(t, screen_on);
}

void terminal_die_by(PreviewTerminal& t, int sig) {
    terminal_give_back(t);
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    std::_Exit(128 + sig);
}

TerminalSize terminal_size(const PreviewTerminal& t, const TerminalReport& report) {
    TerminalSize size;
    winsize ws{};
    if (ioctl(t.fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        size.cols = ws.ws_col;
        size.rows = ws.ws_row;
        if (ws.ws_xpixel >= ws.ws_col && ws.ws_ypixel >= ws.ws_row) {
            size.cell_w = ws.ws_xpixel / ws.ws_col;
            size.cell_h = ws.ws_ypixel / ws.ws_row;
            return size;
        }
    }
    size.cell_w = report.cell_w;
    size.cell_h = report.cell_h;
    return size;
}

void terminal_ask(PreviewTerminal& t, TerminalReport& report, std::string& input) {
    // Every terminal answers the device attributes, so their answer ends the wait;
    // the cell size, when it comes, comes before it.
    if (!terminal_write(t, "\x1b[16t\x1b[c")) return;
    std::string answer;
    const long long until = now_ms() + 400;
    for (;;) {
        long long left = until - now_ms();
        if (left <= 0) break;
        pollfd p{t.fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
        char buffer[256];
        ssize_t got = read(t.fd, buffer, sizeof buffer);
        if (got <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(got));
        std::size_t end = parse_attributes(answer, report);
        if (end != std::string::npos) {
            parse_cell_size(answer.substr(0, end), report);
            input += answer.substr(end);
            return;
        }
    }
    parse_cell_size(answer, report);
}

bool terminal_write(PreviewTerminal& t, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(t.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

TerminalEvent terminal_wait(PreviewTerminal& t, std::string& input, int timeout_ms, int& sig) {
    pollfd p[2] = {{t.fd, POLLIN, 0}, {t.signals, POLLIN, 0}};
    int ready = poll(p, t.signals >= 0 ? 2 : 1, timeout_ms);
    if (ready == 0) return TerminalEvent::timeout;
    if (ready < 0) return errno == EINTR ? TerminalEvent::timeout : TerminalEvent::closed;
    if (t.signals >= 0 && (p[1].revents & POLLIN)) {
        signalfd_siginfo info{};
        if (read(t.signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            sig = static_cast<int>(info.ssi_signo);
            return TerminalEvent::signal;
        }
    }
    if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buffer[4096];
        ssize_t got = read(t.fd, buffer, sizeof buffer);
        if (got <= 0) return TerminalEvent::closed;
        input.append(buffer, static_cast<std::size_t>(got));
        return TerminalEvent::input;
    }
    return TerminalEvent::timeout;
}
