// What the terminal is sent when a child gets it and when the utility takes
// it back: the cleared screen the child starts on, and the terminal modes a
// child may have left on turned off again, from terminfo where it has them.
#define NCURSES_WIDECHAR 1
#include "platform/host/terminal/hand_over.hpp"

#include <curses.h>

#include "platform/host/terminal/terminfo_text.hpp"

namespace {

bool blank(const ScreenModel& screen) {
    for (const auto& row : screen.cells)
        for (const Cell& cell : row)
            if (cell.byte != ' ' || cell.reverse || cell.underline) return false;
    return true;
}

// The terminal's capability, or the standard sequence where it has none.
std::string capability_or(const char* name, const char* standard) {
    const char* text = terminfo_string(name);
    return text ? terminfo_bytes(text) : std::string(standard);
}

}  // namespace

std::string child_start_picture(const ScreenModel& screen) {
    if (!blank(screen)) return {};
    std::string bytes = capability_or("clear", "\x1b[H\x1b[2J");
    if (const char* address = terminfo_string("cup"))
        bytes += terminfo_bytes(tiparm(address, screen.cursor_row, screen.cursor_column));
    return bytes;
}

std::string child_modes_off() {
    // Leaving the alternate screen puts the cursor back where entering it
    // found it, also when the terminal was not on it: saved and restored
    // around it, the cursor stays below what the child wrote.
    std::string bytes = capability_or("sc", "\x1b" "7");
    bytes += capability_or("rmcup", "\x1b[?1049l");
    bytes += capability_or("rc", "\x1b" "8");
    // No capability turns every mouse mode off (XM names only some).
    bytes += "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
    bytes += capability_or("BD", "\x1b[?2004l");
    bytes += capability_or("rmkx", "\x1b[?1l\x1b>");
    return bytes;
}
