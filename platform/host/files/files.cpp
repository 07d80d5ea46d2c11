// Placeholder: the module's routines, still to be written.
#include "platform/dos_files.hpp"
int dos_exists(const char*) { return -1; }
int dos_open(const char*, int) { return -1; }
int dos_read(int, void*, unsigned) { return -1; }
int dos_write(int, const void*, unsigned) { return -1; }
long dos_seek(int, long, int) { return -1; }
int dos_flush(int) { return -1; }
int dos_close(int) { return -1; }
int dos_get_stamp(int, DosStamp*) { return -1; }
int dos_set_stamp(int, const DosStamp*) { return -1; }
int dos_create_replacement(const char*) { return -1; }
int dos_commit_replacement(int) { return -1; }
void dos_discard_replacement(int) {}
