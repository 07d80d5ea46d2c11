// Placeholder: the module's routines, still to be written.
#include "console/line_editor.hpp"
int edit_line(int, int, char*, int, int, unsigned, int) { return 27; }
int sjis_byte_kind(const char*, int, int) { return 0; }
