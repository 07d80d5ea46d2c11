// Placeholder: the module's routines, still to be written.
#include "exchange/exe_write.hpp"
int ask_write_target() { return 15; }
void write_options_into_exe() {}
void fix_exe_checksum(const char*) {}
