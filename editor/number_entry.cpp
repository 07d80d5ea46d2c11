// Placeholder: the module's routines, still to be written.
#include "editor/number_entry.hpp"
KeyCode enter_number(int) { read_key(0); return -1; }
