// Platform services built on the others, the same on every machine.
#include "platform/console_io.hpp"
#include "platform/dos_programs.hpp"


int dos_console_input() {
    std::uint16_t word = 0;
    while (!bios_key_ready(&word)) {
    }
    return bios_take_key() & 0xFF;
}

ExecReport dos_exec_report{ExecOutcome::not_started, 0, 0, 0};
