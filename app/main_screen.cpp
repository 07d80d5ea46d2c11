// Placeholder: the module's routines, still to be written.
#include "app/main_screen.hpp"
#include "console/keyboard.hpp"
const char* const main_function_labels[10] = {};
void draw_main_frame() {}
void draw_form_page(int) {}
void show_page_fields(int, int) {}
void draw_function_bar(const char* const[10]) {}
void command_loop() { for (;;) { KeyCode k = read_key(0); if (k == key_code_f10) return; } }
