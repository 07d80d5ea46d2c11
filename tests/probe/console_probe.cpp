// A test program for the terminal layer in a real terminal: takes the
// terminal over, then for each argument writes it to the console driver (\xNN
// escapes are read as bytes), shows it and waits for a key; then gives the
// terminal back.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console_io.hpp"
#include "platform/host/terminal/terminal.hpp"

namespace {

std::string unescaped(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (p[0] == '\\' && p[1] == 'x' && p[2] && p[3]) {
            char hex[3] = {p[2], p[3], 0};
            out += static_cast<char>(std::strtol(hex, nullptr, 16));
            p += 3;
        } else {
            out += *p;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: console_probe BYTES...\n", stderr);
        return 2;
    }
    if (!terminal_start()) {
        std::fprintf(stderr, "console_probe: %s\n", terminal_start_problem());
        return 1;
    }
    const char start[] = "\x1b[2J\x1b[>1h\x1b[>5h";
    console_write(start, sizeof start - 1);
    for (int i = 1; i < argc; ++i) {
        std::string bytes = unescaped(argv[i]);
        console_write(bytes.data(), bytes.size());
        std::uint16_t word = 0;
        while (!bios_key_ready(&word)) {
        }
        bios_take_key();
    }
    const char end[] = "\x1b[2J\x1b[>1l\x1b[>5l\x1b[0m";
    console_write(end, sizeof end - 1);
    terminal_finish();
    return 0;
}
