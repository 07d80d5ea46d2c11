// The file selector screen: two columns of 17, paging, marking, directories,
// drives, and F6 to print.
#pragma once
#include <cstdint>

extern std::uint16_t marked_count;

void file_selector();
void draw_selector_frame();
void draw_page(std::uint16_t top, std::uint16_t cursor, std::uint16_t count);
void draw_entry(std::uint16_t top, std::uint16_t cursor, std::uint16_t count, std::uint16_t slot);
void show_path();
void show_counts();
int select_drive();
