// Placeholder: the module's routines, still to be written.
#include "platform/host/terminal/terminal.hpp"
#include "platform/console_io.hpp"
#include <cstdio>
bool terminal_start() { return true; }
void terminal_finish() {}
void terminal_suspend_for_child() {}
void terminal_resume_after_child() {}
void console_write(const char* b, std::size_t n) { std::fwrite(b, 1, n, stdout); }
bool bios_key_ready(std::uint16_t*) { return false; }
std::uint16_t bios_take_key() { return 0; }
std::uint8_t bios_shift_flags() { return 0; }
void bios_set_cursor_shape(int, int) {}
