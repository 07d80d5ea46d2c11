// Placeholder: the module's routines, still to be written.
#include "platform/dos_dirs.hpp"
int dos_find_first(const char*, int, DosFindData*) { return 18; }
int dos_find_next(DosFindData*) { return 18; }
int dos_get_current_dir(char* b, unsigned) { b[0] = 0; return -1; }
int dos_change_dir(const char*) { return -1; }
int dos_select_drive(int) { return -1; }
int dos_current_drive() { return 3; }
void dos_set_critical_error_handler(void (*)()) {}
