// The numeric display field: a right-aligned decimal in a box of fixed width.
#include "console/number_field.hpp"

#include <cstdio>
#include <cstring>

#include "console/text_out.hpp"

namespace {
// Each show_number call overwrites this buffer, so a returned pointer shows the latest value only.
char digit_copy[11];
}

const char* show_number(int column, int row, int width, std::int32_t value, int cursor_flag, char fill, int colour,
                        int sign_cell) {
    // The sign cell widens the box by one column, but the total stops at 9 so that box keeps a
    // byte for its NUL.
    int box_width = width + (sign_cell == 1 ? 1 : 0);
    if (box_width > 9) box_width = 9;
    if (box_width < 0) box_width = 0;
    char box[10];
    std::memset(box, fill, static_cast<std::size_t>(box_width));
    box[box_width] = '\0';
    char digits[16];
    std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(value));
    std::memcpy(digit_copy, digits, sizeof digit_copy - 1);
    digit_copy[sizeof digit_copy - 1] = '\0';
    int length = static_cast<int>(std::strlen(digit_copy));
    if (length > box_width) length = box_width;  // callers never ask for more
    // Copies the tail of the digits against the right edge: 42 in a box of 3 leaves one fill
    // character before it, and 1234 would show as 234.
    std::memcpy(box + box_width - length, digit_copy + std::strlen(digit_copy) - length, static_cast<std::size_t>(length));
    put_text(column, row, colour, box, 0, 0);
    if (cursor_flag == 1) {
        move_cursor(column + box_width - 1, row);
        show_cursor();
    } else {
        hide_cursor();
    }
    return digit_copy;
}
