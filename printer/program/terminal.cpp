// The print program on the user's terminal. Everything goes to standard error
// when that is a terminal, else to nothing (a pipe or a log file gets no
// carriage returns); the key between passes is read from /dev/tty.
#include "printer/program/terminal.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "printer/program/interrupt.hpp"
#include "printer/program/messages.hpp"

namespace {

bool status_shown = false;

bool on_terminal() { return isatty(STDERR_FILENO) == 1; }

void put(const std::string& text) { (void)!write(STDERR_FILENO, text.data(), text.size()); }

}  // namespace

void show_status(const std::string& text) {
    if (!on_terminal()) return;
    put("\r" + text + "\x1b[K");
    status_shown = true;
    interrupt_track_status(true);
}

void end_status() {
    if (!status_shown) return;
    put("\r\x1b[K");
    status_shown = false;
    interrupt_track_status(false);
}

void ask_turn_stack() {
    int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) return;
    end_status();
    std::string question = for_terminal("QXW.EXE: " + message_text(Message::turn_stack));
    (void)!write(tty, question.data(), question.size());
    termios saved {};
    bool raw = tcgetattr(tty, &saved) == 0;
    if (raw) {
        termios once = saved;
        once.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        once.c_cc[VMIN] = 1;
        once.c_cc[VTIME] = 0;
        interrupt_track_terminal(tty, saved);
        tcsetattr(tty, TCSANOW, &once);
    }
    char key = 0;
    (void)!read(tty, &key, 1);
    if (raw) {
        tcsetattr(tty, TCSANOW, &saved);
        interrupt_forget_terminal();
    }
    (void)!write(tty, "\r\n", 2);
    close(tty);
}

void end_bell(unsigned length) {
    if (length == 0) return;
    int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) return;
    (void)!write(tty, "\a", 1);
    close(tty);
}
