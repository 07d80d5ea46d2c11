// Placeholder: the module's routines, still to be written.
#include "editor/navigation.hpp"
int field_up(int f, int) { return f; }
int field_down(int f, int) { return f; }
int field_right(int f, int) { return f; }
int field_left(int f, int) { return f; }
