// Text input fields: one-line entry with insert and overwrite modes and a mask
// of ending keys over the exit_keys table.
#pragma once
#include <cstdint>

#include "console/keyboard.hpp"

extern const KeyCode exit_keys[15];

// 0 for Enter, else the ending key's table row + 1.
int input_field(int column, int row, char* text, int max_length, unsigned exit_mask, int colour, int* insert_mode,
                char fill);
int input_digits(int column, int row, char* text, int max_length, unsigned exit_mask, int colour, int* insert_mode,
                 char fill);
int input_yes_no_field(int column, int row, int* answer, unsigned exit_mask, int colour, char fill);
// Returns the ending key's KeyCode (0 for Enter).
int input_decimal(int column, int row, char* text, int max_length, int minus_allowed, unsigned exit_mask, int colour,
                  int* insert_mode, char fill);

void draw_field(int column, int row, const char* text, int width, int colour, const char* fill);
void set_mode_cursor(int insert_mode);
KeyCode wait_key();
void insert_char(int index, char* text, char byte);
void delete_char(int index, char* text);
