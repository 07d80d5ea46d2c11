// The real terminal: start and end of the full-screen picture, the console
// driver's output (the screen model in curses, or plain text on the normal
// terminal after ESC[>1l and after a child), hand-over to a child and taking
// the terminal back from it, signals and every way out giving the terminal
// back as it was.
#define NCURSES_WIDECHAR 1
#include "platform/host/terminal/terminal.hpp"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/console_io.hpp"
#include "platform/host/terminal/glyphs.hpp"
#include "platform/host/terminal/hand_over.hpp"
#include "platform/host/terminal/render.hpp"
#include "platform/host/terminal/terminal_state.hpp"

volatile std::sig_atomic_t exit_signal = 0;
volatile std::sig_atomic_t window_resized = 0;
int wake_pipe[2] = {-1, -1};

namespace {

struct HostTerminal {
    termios saved_modes{};
    bool have_saved_modes = false;
    SCREEN* curses_screen = nullptr;
    bool curses_on = false;          // curses mode (not after endwin)
    bool foreground_before_child = false;
    termios modes_before_child{};    // the utility's own, put back after the child
    bool have_modes_before_child = false;
    bool child_ran = false;          // a child may have left terminal modes on
    const char* start_problem = nullptr;
    // Plain output: an escape sequence being skipped, a lead byte waiting.
    int plain_escape = 0;
    int plain_lead = -1;
    std::string plain_text;
    // Written by the crash handler: the bytes that reset the terminal.
    char emergency[256] = {};
    std::size_t emergency_length = 0;
    // The locale cannot write Japanese text: said once the screen is given back.
    bool locale_lacks_japanese = false;
};

HostTerminal& host() {
    static HostTerminal h;
    return h;
}

void write_all(const char* p, std::size_t left) {
    while (left > 0) {
        ssize_t n = write(STDOUT_FILENO, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// --- signals ---------------------------------------------------------------

constexpr int terminating_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction crash_previous[sizeof crash_signals / sizeof crash_signals[0]];

void wake() {
    if (wake_pipe[1] >= 0) {
        int saved = errno;
        ssize_t ignored = write(wake_pipe[1], "", 1);
        (void)ignored;
        errno = saved;
    }
}

void on_terminating_signal(int signal_number) {
    if (exit_signal == 0) exit_signal = signal_number;
    wake();
}

void on_window_change(int) {
    window_resized = 1;
    wake();
}

// A crash: the terminal is reset with async-signal-safe calls only, then the
// signal goes on to what handled it before (the default, or a sanitizer): a
// fault happens again on return, a signal sent by someone is raised again.
void on_crash(int signal_number, siginfo_t* info, void*) {
    HostTerminal& h = host();
    if (h.emergency_length > 0) {
        ssize_t ignored = write(STDOUT_FILENO, h.emergency, h.emergency_length);
        (void)ignored;
    }
    if (h.have_saved_modes) tcsetattr(STDIN_FILENO, TCSANOW, &h.saved_modes);
    for (std::size_t i = 0; i < sizeof crash_signals / sizeof crash_signals[0]; ++i)
        if (crash_signals[i] == signal_number) sigaction(signal_number, &crash_previous[i], nullptr);
    if (signal_number == SIGABRT || !info || info->si_code <= 0) raise(signal_number);
}

void install_signal_handlers() {
    if (wake_pipe[0] < 0 && pipe(wake_pipe) == 0) {
        for (int fd : wake_pipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    struct sigaction action{};
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_terminating_signal;
    for (int s : terminating_signals) sigaction(s, &action, nullptr);
    action.sa_handler = on_window_change;
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, nullptr);
    action.sa_sigaction = on_crash;
    action.sa_flags = SA_NODEFER | SA_SIGINFO;
    for (std::size_t i = 0; i < sizeof crash_signals / sizeof crash_signals[0]; ++i)
        sigaction(crash_signals[i], &action, &crash_previous[i]);
}

// --- stops ----------------------------------------------------------------
// Who handles a stop depends on what the terminal shows: in full-screen mode
// curses' own handler (the shell's modes while stopped, its screen drawn
// again after), while a child runs the default (job control is the child's),
// on the plain terminal ours, which draws nothing.
struct sigaction stop_before_start;
struct sigaction stop_of_curses;
bool stops_taken = false;

// A stop while plain text is on the terminal (after a child, or after the
// program gave the screen back): the shell gets the modes from before the
// utility started and, once the utility goes on, the keys are read raw again
// and the text stays as it is. Async-signal-safe calls only.
void on_stop_in_plain(int) {
    int saved_errno = errno;
    HostTerminal& h = host();
    termios ours{};
    bool have_ours = tcgetattr(STDIN_FILENO, &ours) == 0;
    if (h.have_saved_modes) tcsetattr(STDIN_FILENO, TCSADRAIN, &h.saved_modes);
    struct sigaction standard{}, mine{};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGTSTP, &standard, &mine);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    raise(SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // stopped here until continued
    sigaction(SIGTSTP, &mine, nullptr);
    if (have_ours) tcsetattr(STDIN_FILENO, TCSADRAIN, &ours);
    errno = saved_errno;
}

void handle_stops_for(TerminalMode mode) {
    if (!stops_taken) return;
    struct sigaction action{};
    sigemptyset(&action.sa_mask);
    switch (mode) {
    case TerminalMode::off: sigaction(SIGTSTP, &stop_before_start, nullptr); return;
    case TerminalMode::full_screen: sigaction(SIGTSTP, &stop_of_curses, nullptr); return;
    case TerminalMode::child: action.sa_handler = SIG_DFL; break;
    case TerminalMode::plain: action.sa_handler = on_stop_in_plain; break;
    }
    sigaction(SIGTSTP, &action, nullptr);
}

void enter_mode(TerminalMode mode) {
    terminal_state().mode = mode;
    handle_stops_for(mode);
}

void restore_signal_handlers() {
    struct sigaction action{};
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_DFL;
    for (int s : terminating_signals) sigaction(s, &action, nullptr);
    sigaction(SIGWINCH, &action, nullptr);
    for (std::size_t i = 0; i < sizeof crash_signals / sizeof crash_signals[0]; ++i)
        sigaction(crash_signals[i], &crash_previous[i], nullptr);
}

// --- curses in and out -----------------------------------------------------

void leave_curses() {
    HostTerminal& h = host();
    if (!h.curses_on) return;
    render_reset_cursor_shape();
    endwin();
    h.curses_on = false;
}

// Back into curses after endwin, at the size the window has now.
void enter_curses() {
    HostTerminal& h = host();
    if (h.curses_on) return;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resizeterm(size.ws_row, size.ws_col);
    h.curses_on = true;
    terminal_state().redraw_everything = true;
}

// --- plain output ----------------------------------------------------------

void plain_flush() {
    HostTerminal& h = host();
    if (h.plain_text.empty()) return;
    write_all(h.plain_text.data(), h.plain_text.size());
    h.plain_text.clear();
}

void plain_glyph(char32_t c) {
    HostTerminal& h = host();
    if (c == '\n') {
        h.plain_text += "\r\n";
        return;
    }
    char bytes[MB_LEN_MAX];
    std::mbstate_t mb{};
    std::size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(c), &mb);
    if (n == static_cast<std::size_t>(-1)) h.plain_text += '?';
    else h.plain_text.append(bytes, n);
}

// One byte on the normal terminal: escape sequences are left out, CP932 text
// is written in the locale's encoding.
void plain_byte(unsigned char b) {
    HostTerminal& h = host();
    if (h.plain_escape == 1) {
        h.plain_escape = b == '[' ? 2 : 0;
        return;
    }
    if (h.plain_escape == 2) {
        if (b < 0x20 || b >= 0x40) h.plain_escape = 0;
        return;
    }
    if (b == 0x1B) {
        h.plain_escape = 1;
        return;
    }
    char32_t glyphs[2];
    int n = cp932_text_to_unicode(&b, 1, &h.plain_lead, glyphs);
    for (int i = 0; i < n; ++i) plain_glyph(glyphs[i]);
}

void emergency_setup() {
    HostTerminal& h = host();
    std::string text = render_emergency_reset();
    h.emergency_length = text.size() < sizeof h.emergency ? text.size() : 0;
    std::memcpy(h.emergency, text.data(), h.emergency_length);
}

void finish_at_exit() { terminal_finish(); }

// A child that gave the terminal to a process group of its own and ended
// leaves the utility in the background, where the next key read would stop
// it. The terminal comes back when the utility had it before and it is now
// held by the child's group or by a group with no process left; a group that
// still runs (the shell, after the job was put in the background) keeps it.
void take_foreground_back(pid_t child) {
    if (!host().foreground_before_child) return;
    pid_t holder = tcgetpgrp(STDIN_FILENO);
    if (holder < 0 || holder == getpgrp()) return;
    if (holder != child && (kill(-holder, 0) == 0 || errno != ESRCH)) return;
    sigset_t stop_on_write, saved;
    sigemptyset(&stop_on_write);
    sigaddset(&stop_on_write, SIGTTOU);
    sigprocmask(SIG_BLOCK, &stop_on_write, &saved);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    sigprocmask(SIG_SETMASK, &saved, nullptr);
}

bool locale_writes_japanese() { return locale_writes(U'\u3042'); }  // HIRAGANA LETTER A

// One line on standard error naming a locale that cannot show the screen's text.
void report_locale() {
    const char* name = std::setlocale(LC_CTYPE, nullptr);
    const char* codeset = nl_langinfo(CODESET);
    std::string line = std::string("qxset: the locale ") + (name ? name : "?") + " (" + (codeset ? codeset : "?") +
                       ") cannot show Japanese text; use a UTF-8 locale, for example LANG=C.UTF-8\n";
    ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
}

}  // namespace

TerminalState& terminal_state() {
    static TerminalState s;
    return s;
}

void set_raw_input_mode() {
    HostTerminal& h = host();
    if (!h.have_saved_modes) return;
    termios modes = h.saved_modes;
    modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | ISIG | IEXTEN));
    modes.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | BRKINT | ISTRIP));
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

bool terminal_start() {
    HostTerminal& h = host();
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        h.start_problem = "standard input and output must be a terminal";
        return false;
    }
    std::setlocale(LC_ALL, "");
    h.locale_lacks_japanese = !locale_writes_japanese();
    if (tcgetattr(STDIN_FILENO, &h.saved_modes) == 0) h.have_saved_modes = true;
    // Ours before curses starts, so that curses leaves these signals to us.
    install_signal_handlers();
    sigaction(SIGTSTP, nullptr, &stop_before_start);
    h.curses_screen = newterm(nullptr, stdout, stdin);
    if (!h.curses_screen) {
        restore_signal_handlers();
        h.start_problem = "the terminal type (TERM) is unknown or cannot show the screen";
        return false;
    }
    set_term(h.curses_screen);
    sigaction(SIGTSTP, nullptr, &stop_of_curses);  // set up by curses when it was the default
    stops_taken = true;
    const char* cursor_address = tigetstr(const_cast<char*>("cup"));
    if (!cursor_address || cursor_address == reinterpret_cast<char*>(-1)) {
        endwin();
        delscreen(h.curses_screen);
        h.curses_screen = nullptr;
        if (h.have_saved_modes) tcsetattr(STDIN_FILENO, TCSANOW, &h.saved_modes);
        restore_signal_handlers();
        h.start_problem = "the terminal (TERM) cannot place the cursor, so it cannot show the screen";
        return false;
    }
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    typeahead(-1);  // input is read by the keyboard, never by curses
    curs_set(0);
    render_setup();
    emergency_setup();
    keyboard_start();
    // Until curses has once been left and taken up again it sends every cursor
    // movement on its own; left here, before anything is drawn, it sends each
    // update in one write. The first flush takes it up again.
    endwin();
    h.curses_on = false;
    TerminalState& t = terminal_state();
    screen_reset(t.screen);
    enter_mode(TerminalMode::full_screen);
    t.redraw_everything = true;
    static bool registered = false;
    if (!registered) std::atexit(finish_at_exit);
    registered = true;
    return true;
}

const char* terminal_start_problem() { return host().start_problem; }

void terminal_finish() {
    HostTerminal& h = host();
    TerminalState& t = terminal_state();
    if (t.mode == TerminalMode::off) return;
    plain_flush();
    leave_curses();
    if (h.child_ran) {
        std::string modes_off = child_modes_off();
        write_all(modes_off.data(), modes_off.size());
    }
    if (h.have_saved_modes) tcsetattr(STDIN_FILENO, TCSADRAIN, &h.saved_modes);
    restore_signal_handlers();
    enter_mode(TerminalMode::off);
    if (h.locale_lacks_japanese) report_locale();
}

void terminal_suspend_for_child() {
    TerminalState& t = terminal_state();
    if (t.mode == TerminalMode::off) return;
    HostTerminal& h = host();
    h.have_modes_before_child = tcgetattr(STDIN_FILENO, &h.modes_before_child) == 0;
    h.foreground_before_child = tcgetpgrp(STDIN_FILENO) == getpgrp();
    plain_flush();
    leave_curses();
    std::string picture = child_start_picture(t.screen);
    write_all(picture.data(), picture.size());
    if (h.have_saved_modes) tcsetattr(STDIN_FILENO, TCSADRAIN, &h.saved_modes);
    enter_mode(TerminalMode::child);
}

void terminal_resume_after_child(pid_t child) {
    TerminalState& t = terminal_state();
    if (t.mode != TerminalMode::child) return;
    HostTerminal& h = host();
    take_foreground_back(child);
    // A child may leave the terminal non-blocking; output would then be lost.
    for (int fd = 0; fd <= 2; ++fd) {
        int flags = fcntl(fd, F_GETFL);
        if (flags >= 0 && (flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    h.child_ran = true;
    std::string modes_off = child_modes_off();
    write_all(modes_off.data(), modes_off.size());
    // Every terminal mode as the utility had it, whatever the child changed.
    if (h.have_modes_before_child) tcsetattr(STDIN_FILENO, TCSANOW, &h.modes_before_child);
    else set_raw_input_mode();
    h.plain_escape = 0;
    h.plain_lead = -1;
    enter_mode(TerminalMode::plain);
}

bool terminal_flush() {
    TerminalState& t = terminal_state();
    if (t.mode != TerminalMode::full_screen) return false;
    enter_curses();
    bool changed = t.screen.changes != t.drawn_changes || t.redraw_everything || t.screen.bells != t.bells_rung;
    if (!changed) return false;
    render_screen(t.screen, t.redraw_everything);
    t.redraw_everything = false;
    t.drawn_changes = t.screen.changes;
    std::uint64_t bells = t.screen.bells - t.bells_rung;
    t.bells_rung = t.screen.bells;
    render_bells(bells > 4 ? 4 : static_cast<int>(bells));
    return true;
}

void terminal_handle_signals() {
    if (exit_signal != 0) {
        int s = exit_signal;
        terminal_finish();
        _exit(128 + s);
    }
    if (window_resized) {
        window_resized = 0;
        TerminalState& t = terminal_state();
        winsize size{};
        if (host().curses_on && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
            resizeterm(size.ws_row, size.ws_col);
        t.redraw_everything = true;
    }
}

void terminal_lost() {
    // Writing to a terminal that is gone fails at once; the modes are put back
    // in case the descriptor still leads somewhere.
    terminal_finish();
    _exit(128 + SIGHUP);
}

void console_write(const char* bytes, std::size_t count) {
    TerminalState& t = terminal_state();
    ScreenModel& s = t.screen;
    if (t.mode == TerminalMode::off) {
        // Before the terminal starts (or after it was given back): plain bytes.
        screen_feed(s, bytes, count);
        write_all(bytes, count);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        bool line_hidden = s.function_line_hidden;
        std::uint64_t clears = s.clears, bells = s.bells;
        screen_feed(s, bytes + i, 1);
        if (t.mode == TerminalMode::full_screen) {
            if (line_hidden && !s.function_line_hidden) {
                // The program gives the screen back: what follows stays on the normal screen.
                leave_curses();
                set_raw_input_mode();
                host().plain_escape = 0;
                host().plain_lead = -1;
                enter_mode(TerminalMode::plain);
            }
        } else if (t.mode == TerminalMode::plain) {
            if (s.clears != clears || (!line_hidden && s.function_line_hidden)) {
                plain_flush();
                enter_mode(TerminalMode::full_screen);
                t.redraw_everything = true;
            } else {
                if (s.bells != bells) t.bells_rung = s.bells;
                plain_byte(static_cast<unsigned char>(bytes[i]));
            }
        }
    }
    plain_flush();
}

void bios_set_cursor_shape(int start_line, int end_line) {
    ScreenModel& s = terminal_state().screen;
    s.cursor_start = start_line;
    s.cursor_end = end_line;
    ++s.changes;
}
