// Placeholder: the module's routines, still to be written.
#include "launcher/selector.hpp"
std::uint16_t marked_count;
void file_selector() {}
void draw_selector_frame() {}
void draw_page(std::uint16_t, std::uint16_t, std::uint16_t) {}
void draw_entry(std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t) {}
void show_path() {}
void show_counts() {}
int select_drive() { return 0; }
