// Placeholder: the module's routines, still to be written.
#include "exchange/presets.hpp"
void store_preset(int, int) {}
void recall_preset() {}
int confirm_store(int, int, int) { return 0; }
void load_defaults() {}
