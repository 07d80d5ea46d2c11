// Numeric display field: an integer right-aligned in a box of fixed width.
#pragma once
#include <cstdint>

// Returns the static digit copy of the value's decimal text.
const char* show_number(int column, int row, int width, std::int32_t value, int cursor_flag, char fill, int colour,
                        int sign_cell);
