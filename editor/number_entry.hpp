// Numeric and choice entry on the main and sub pages.
#pragma once
#include "console/keyboard.hpp"

// 0 after Enter, else the KeyCode the command loop acts on (F1, F2, F10, Up, Down).
KeyCode enter_number(int field);

// The value of typed digits as an unsigned 16-bit number (0 for no digits).
unsigned typed_value(const char* digits);
// An input_digits result as the KeyCode the command loop acts on: 0 stays 0
// (Enter), row r of exit_keys becomes its key.
KeyCode entry_result_key(int result);
