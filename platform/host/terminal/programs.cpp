// Placeholder: the module's routines, still to be written.
#include "platform/dos_programs.hpp"
int dos_exec(const char*, char* const[]) { return -1; }
