// Placeholder: the module's routines, still to be written.
#include "launcher/launch.hpp"
char* child_argv[20];
char option_argument[64];
void launch_print(std::uint16_t, std::uint16_t) {}
int confirm_launch(std::uint16_t, std::uint16_t, std::uint16_t) { return 0; }
int run_print_program() { return 0; }
void format_option_argument(std::uint16_t, std::uint16_t) {}
