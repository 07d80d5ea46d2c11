// Placeholder: the module's routines, still to be written.
#include "exchange/exe_read.hpp"
char target_path[64] = "QXW.EXE";
char target_version[16] = "----";
std::int16_t version_mismatch = 0;
int read_options_from_exe() { return 15; }
void check_version(const char*) {}
void read_embedded_block(const char*) {}
void show_exchange_error(int) {}
