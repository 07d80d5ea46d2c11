// Placeholder: the module's routines, still to be written.
#include "editor/heading_entry.hpp"
KeyCode enter_heading(int) { read_key(0); return -1; }
