// Placeholder: the module's routines, still to be written.
#include "console/input_field.hpp"
const KeyCode exit_keys[15] = {256, 257, 258, 259, 260, 261, 262, 263, 264, 265, 30, 31, 28, 29, 27};
int input_field(int, int, char*, int, unsigned, int, int*, char) { return 15; }
int input_digits(int, int, char* t, int, unsigned, int, int*, char) { t[0] = 0; return 0; }
int input_yes_no_field(int, int, int* a, unsigned, int, char) { *a = 0; return 0; }
int input_decimal(int, int, char* t, int, int, unsigned, int, int*, char) { t[0] = 0; return 0; }
void draw_field(int, int, const char*, int, int, const char*) {}
void set_mode_cursor(int) {}
KeyCode wait_key() { KeyCode k; while ((k = read_key(0)) == key_none) {} return k; }
void insert_char(int, char*, char) {}
void delete_char(int, char*) {}
