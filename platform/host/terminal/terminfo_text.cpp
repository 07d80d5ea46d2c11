// Terminfo strings as the bytes to send: kept apart because term.h defines a
// macro for every capability name.
#include "platform/host/terminal/terminfo_text.hpp"

#include <curses.h>
#include <term.h>

namespace {

std::string* collecting = nullptr;

int collect(int ch) {
    if (collecting) *collecting += static_cast<char>(ch);
    return ch;
}

}  // namespace

const char* terminfo_string(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
    return value;
}

std::string terminfo_bytes(const char* capability_text) {
    std::string text;
    if (!capability_text) return text;
    collecting = &text;
    tputs(capability_text, 1, collect);
    collecting = nullptr;
    return text;
}

bool terminfo_load(const char* terminal_type, int fd) {
    int error = 0;
    return setupterm(terminal_type, fd, &error) == OK;
}
