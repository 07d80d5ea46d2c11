// The main screen: title bar, target line, form pages, function-key bar and
// the command loop that dispatches every key.
#pragma once

enum Page { page_main = 0, page_sub = 1, page_heading = 2 };

void draw_main_frame();
void draw_form_page(int page);
void show_page_fields(int current_field, int page);
void command_loop();
// Draws the ten labels of a function-key bar on row 24.
void draw_function_bar(const char* const labels[10]);
extern const char* const main_function_labels[10];
