// Text input fields: input_field, input_digits, input_yes_no_field and
// input_decimal share one key loop over a caller-owned byte buffer, one byte
// per screen cell, and one table of ending keys (exit_keys). A double-byte
// character is one unit: typed whole (lead and trail key together), moved
// over, deleted and overwritten whole, and never split by the length limit.
#include "console/input_field.hpp"

#include <cstring>

#include "console/text_out.hpp"
#include "platform/cp932_bytes.hpp"

const KeyCode exit_keys[15] = {256, 257, 258, 259, 260, 261, 262, 263, 264, 265, 30, 31, 28, 29, 27};

namespace {

enum FieldVariant { variant_text, variant_digits, variant_decimal };

// Table row + 1 of an ending key allowed by the mask, else 0.
int exit_row(KeyCode key, unsigned exit_mask) {
    for (int i = 0; i < 15; ++i)
        if ((exit_mask >> i & 1u) && key == exit_keys[i]) return i + 1;
    return 0;
}

// Whether the variant takes this single byte at this point of the text.
bool byte_accepted(FieldVariant variant, unsigned char byte, int cursor, const char* text, int minus_allowed) {
    if (variant == variant_text && is_halfwidth_katakana(byte)) return true;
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

// Bytes of the character at `at`: 2 for a lead byte followed by a byte.
int char_size_at(const char* text, int at) {
    return is_cp932_lead(static_cast<unsigned char>(text[at])) && text[at + 1] != 0 ? 2 : 1;
}

// Where the character before `at` starts, found from the start of the text.
int char_start_before(const char* text, int at) {
    int start = 0;
    for (int next = 0; next < at; next += char_size_at(text, next)) start = next;
    return start;
}

// Bytes of the whole characters from `at` that `count` new bytes cover.
int covered_bytes(const char* text, int at, int length, int count) {
    int covered = 0;
    while (covered < count && at + covered < length) covered += char_size_at(text, at + covered);
    return covered;
}

void remove_bytes(char* text, int at, int count) {
    for (int i = 0; i < count; ++i) delete_char(at, text);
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
    KeyCode pending = key_none;
    for (;;) {
        move_cursor(column + cursor, row);
        if (redraw) {
            draw_field(column, row, text, max_length, colour, fill_text);
            redraw = false;
        }
        KeyCode key = pending != key_none ? pending : wait_key();
        pending = key_none;
        if (key == key_code_enter) break;
        result = exit_row(key, exit_mask);
        if (result != 0) break;
        switch (key) {
        case key_code_backspace:
            if (cursor > 0 && length > 0) {
                int start = char_start_before(text, cursor);
                remove_bytes(text, start, cursor - start);
                length -= cursor - start;
                cursor = start;
                redraw = true;
            }
            break;
        case key_code_right:
            if (cursor < length) cursor += char_size_at(text, cursor);
            break;
        case key_code_left:
            if (cursor > 0) cursor = char_start_before(text, cursor);
            break;
        case key_code_delete:
            if (length > 0 && cursor < length) {
                int size = char_size_at(text, cursor);
                remove_bytes(text, cursor, size);
                length -= size;
                redraw = true;
            }
            break;
        case key_code_insert:
            *insert_mode = *insert_mode == 0 ? 1 : 0;
            set_mode_cursor(*insert_mode);
            break;
        default: {
            // A double-byte character: its trail byte is the next key, sent
            // with the lead byte. A lead byte with no trail byte behind it is
            // dropped and the key after it taken as a key of its own.
            char typed[2];
            int count = 1;
            if (is_typed_lead(key)) {
                KeyCode trail = read_key(0);
                if (trail < 0 || trail > 0xFF || !is_cp932_trail(static_cast<unsigned char>(trail))) {
                    pending = trail;
                    break;
                }
                if (variant != variant_text) break;
                typed[0] = static_cast<char>(key);
                typed[1] = static_cast<char>(trail);
                count = 2;
            } else {
                typed[0] = static_cast<char>(key & 0xFF);
                if (!byte_accepted(variant, static_cast<unsigned char>(typed[0]), cursor, text, minus_allowed)) break;
            }
            // Overwrite inside the text replaces the whole characters the new
            // one covers; a text never grows beyond the limit (nor beyond its
            // length on entry, where that was longer).
            int covered = *insert_mode == 1 ? 0 : covered_bytes(text, cursor, length, count);
            int new_length = length - covered + count;
            if (new_length > max_length && new_length > length) break;
            remove_bytes(text, cursor, covered);
            for (int i = 0; i < count; ++i) insert_char(cursor + i, text, typed[i]);
            length = new_length;
            cursor += count;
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
