// Placeholder: the module's routines, still to be written.
#include "editor/fields.hpp"
void dsp_pos(int, int, int) {}
void show_help(int) {}
const FieldSpec* field_spec(int) { return nullptr; }
