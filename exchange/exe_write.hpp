// F2: writing current_options into QXW.EXE in place, MZ checksum and date kept.
#pragma once

int ask_write_target();
void write_options_into_exe();
void fix_exe_checksum(const char* path);
