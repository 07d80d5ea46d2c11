// Launching the print program on the marked files.
#pragma once
#include <cstdint>

extern char* child_argv[20];
extern char option_argument[64];

void launch_print(std::uint16_t top, std::uint16_t cursor);
int confirm_launch(std::uint16_t top, std::uint16_t cursor, std::uint16_t count);
int run_print_program();
// "/" ESC and the signed decimal of segment:offset, into option_argument.
void format_option_argument(std::uint16_t segment, std::uint16_t offset);
