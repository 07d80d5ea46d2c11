// Platform services built on the others, the same on every machine.
#include "platform/console_io.hpp"
#include "platform/dos_programs.hpp"

#include <cstring>

int dos_console_input() {
    std::uint16_t word = 0;
    while (!bios_key_ready(&word)) {
    }
    return bios_take_key() & 0xFF;
}

unsigned dos_command_tail_length(char* const argv[]) {
    unsigned length = 0;
    if (!argv[0]) return 0;
    for (char* const* a = argv + 1; *a; ++a) length += 1 + static_cast<unsigned>(std::strlen(*a));
    return length;
}
