// Placeholder: the module's routines, still to be written.
#include "platform/host/files/drives.hpp"
void drives_init_from_environment() {}
void dos_map_drive(char, const char*) {}
void dos_reset_drives() {}
bool dos_to_host_path(const char*, char*, unsigned) { return false; }
bool host_to_dos_path(const char*, char* d, unsigned) { d[0] = 0; return false; }
