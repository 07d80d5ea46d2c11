// Placeholder: the module's routines, still to be written.
#include "console/yes_no.hpp"
int ask_yes_no(int, int, int initial) { return initial == 1; }
