// Text input fields: input_field, input_digits, input_yes_no_field and
// input_decimal share one key loop over a caller-owned byte buffer, one byte
// per screen cell, and one table of ending keys (exit_keys).
#include "console/input_field.hpp"

#include <cstring>

#include "console/text_out.hpp"

const KeyCode exit_keys[15] = {256, 257, 258, 259, 260, 261, 262, 263, 264, 265, 30, 31, 28, 29, 27};

namespace {

enum FieldVariant { variant_text, variant_digits, variant_decimal };

// Table row + 1 of an ending key allowed by the mask, else 0.
int exit_row(KeyCode key, unsigned exit_mask) {
    for (int i = 0; i < 15; ++i)
        if ((exit_mask >> i & 1u) && key == exit_keys[i]) return i + 1;
    return 0;
}

// Whether the variant takes this byte at this point of the text.
bool byte_accepted(FieldVariant variant, unsigned char byte, int cursor, const char* text, int minus_allowed) {
    if (byte < 0x20 || byte > 0x7F) return false;
    switch (variant) {
    case variant_text: return true;
    case variant_digits: return byte >= '0' && byte <= '9';
    case variant_decimal:
        if (byte >= '0' && byte <= '9') return true;
        if (byte == '-') return cursor == 0 && minus_allowed != 0;
        if (byte == '.') return std::strchr(text, '.') == nullptr;
        return false;
    }
    return false;
}

// The loop shared by input_field, input_digits and input_decimal. Returns 0
// for Enter, else the ending key's table row + 1 (its KeyCode is
// exit_keys[row - 1]).
int run_field(FieldVariant variant, int column, int row, char* text, int max_length, int minus_allowed,
              unsigned exit_mask, int colour, int* insert_mode, char fill) {
    const char fill_text[2] = {fill, 0};
    set_mode_cursor(*insert_mode);
    show_cursor();
    int length = static_cast<int>(std::strlen(text));
    int cursor = length;
    int result = 0;
    bool redraw = true;
    for (;;) {
        move_cursor(column + cursor, row);
        if (redraw) {
            draw_field(column, row, text, max_length, colour, fill_text);
            redraw = false;
        }
        KeyCode key = wait_key();
        if (key == key_code_enter) break;
        result = exit_row(key, exit_mask);
        if (result != 0) break;
        switch (key) {
        case key_code_backspace:
            if (cursor > 0 && length > 0) {
                --cursor;
                delete_char(cursor, text);
                --length;
                redraw = true;
            }
            break;
        case key_code_right:
            if (cursor + 1 <= length) ++cursor;
            break;
        case key_code_left:
            if (cursor > 0) --cursor;
            break;
        case key_code_delete:
            if (length > 0 && cursor < length) {
                delete_char(cursor, text);
                --length;
                redraw = true;
            }
            break;
        case key_code_insert:
            *insert_mode = *insert_mode == 0 ? 1 : 0;
            set_mode_cursor(*insert_mode);
            break;
        default: {
            unsigned char byte = static_cast<unsigned char>(key & 0xFF);
            if (!byte_accepted(variant, byte, cursor, text, minus_allowed)) break;
            if (*insert_mode == 1 || cursor == length) {
                if (length >= max_length) break;
                insert_char(cursor, text, static_cast<char>(byte));
                ++length;
                ++cursor;
            } else {
                text[cursor] = static_cast<char>(byte);
                ++cursor;
            }
            redraw = true;
            break;
        }
        }
    }
    hide_cursor();
    return result;
}

}  // namespace

int input_field(int column, int row, char* text, int max_length, unsigned exit_mask, int colour, int* insert_mode,
                char fill) {
    return run_field(variant_text, column, row, text, max_length, 0, exit_mask, colour, insert_mode, fill);
}

int input_digits(int column, int row, char* text, int max_length, unsigned exit_mask, int colour, int* insert_mode,
                 char fill) {
    text[0] = 0;
    return run_field(variant_digits, column, row, text, max_length, 0, exit_mask, colour, insert_mode, fill);
}

int input_decimal(int column, int row, char* text, int max_length, int minus_allowed, unsigned exit_mask, int colour,
                  int* insert_mode, char fill) {
    text[0] = 0;
    int result =
        run_field(variant_decimal, column, row, text, max_length, minus_allowed, exit_mask, colour, insert_mode, fill);
    return result == 0 ? 0 : exit_keys[result - 1];
}

// A one-cell field holding 'Y', 'N' or nothing; the answer word is set only
// when Enter accepts an answer.
int input_yes_no_field(int column, int row, int* answer, unsigned exit_mask, int colour, char fill) {
    const char fill_text[2] = {fill, 0};
    char typed[2] = {0, 0};
    int cursor = 0;
    int result = 0;
    bool redraw = true;
    *answer = 0;
    set_mode_cursor(0);
    show_cursor();
    for (;;) {
        move_cursor(column + cursor, row);
        if (redraw) {
            draw_field(column, row, typed, 1, colour, fill_text);
            redraw = false;
        }
        KeyCode key = wait_key();
        if (key == key_code_enter) {
            if (typed[0] == 'Y' || typed[0] == 'N') {
                *answer = typed[0] == 'Y' ? 1 : 0;
                break;
            }
            continue;
        }
        result = exit_row(key, exit_mask);
        if (result != 0) break;
        switch (key) {
        case key_code_backspace:
            if (cursor == 1) {
                typed[0] = 0;
                cursor = 0;
                redraw = true;
            }
            break;
        case key_code_delete:
            if (cursor == 0) {
                typed[0] = 0;
                redraw = true;
            }
            break;
        case key_code_right:
            if (cursor == 0) cursor = 1;
            break;
        case key_code_left:
            if (cursor == 1) cursor = 0;
            break;
        default: {
            unsigned char byte = static_cast<unsigned char>(key & 0xFF);
            if (byte >= 'a' && byte <= 'z') byte = static_cast<unsigned char>(byte - 'a' + 'A');
            if (cursor == 0 && (byte == 'Y' || byte == 'N')) {
                typed[0] = static_cast<char>(byte);
                cursor = 1;
                redraw = true;
            }
            break;
        }
        }
    }
    hide_cursor();
    return result;
}

void draw_field(int column, int row, const char* text, int width, int colour, const char* fill) {
    put_text(column, row, colour, text, 0, 0);
    for (int cell = static_cast<int>(std::strlen(text)); cell < width; ++cell) put_text(column + cell, row, colour, fill, 0, 0);
}

void set_mode_cursor(int insert_mode) {
    if (insert_mode != 0) set_cursor_shape(6, 7);
    else set_cursor_shape(0, 7);
}

KeyCode wait_key() {
    KeyCode key;
    while ((key = read_key(0)) == key_none) {
    }
    return key;
}

void insert_char(int index, char* text, char byte) {
    std::size_t length = std::strlen(text);
    std::memmove(text + index + 1, text + index, length - static_cast<std::size_t>(index) + 1);
    text[index] = byte;
}

void delete_char(int index, char* text) {
    if (text[0] == 0) return;
    std::size_t length = std::strlen(text);
    std::memmove(text + index, text + index + 1, length - static_cast<std::size_t>(index));
}
