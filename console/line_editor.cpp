// The Shift-JIS line editor: one line of text edited in a working copy, in
// insert or overwrite mode, with every double-byte character kept whole. The
// caller's buffer is written only when Enter ends the edit.
#include "console/line_editor.hpp"

#include <cstring>

#include "console/keyboard.hpp"
#include "console/text_out.hpp"
#include "platform/cp932_bytes.hpp"

namespace {

constexpr int copy_size = 64;

bool is_single_char(unsigned b) { return (b >= 0x20 && b <= 0x7E) || (b >= 0xA0 && b <= 0xDF); }
bool is_typed_single(KeyCode k) { return (k >= 32 && k <= 126) || (k >= 160 && k <= 223); }
bool is_typed_trail(KeyCode k) { return k >= 0 && k <= 255 && is_cp932_trail(static_cast<unsigned char>(k)); }

std::size_t bounded_length(const char* text, int bound) {
    std::size_t length = 0;
    while (length < static_cast<std::size_t>(bound) && text[length] != 0) ++length;
    return length;
}

// The editor's state: one edit at a time.
struct LineEditor {
    int column, row, maxlen, colour;
    char work[copy_size];     // the text being edited; work[maxlen] stays 0
    char display[copy_size];  // a text padded with blanks to maxlen, for drawing
    char typed[3];            // one typed character and its NUL
    int cursor;               // the cursor's place: the bytes of the text before it
    bool insert;
};
LineEditor ed;

unsigned byte_at(int i) { return static_cast<unsigned char>(ed.work[i]); }
int kind_at(int i) { return sjis_byte_kind(ed.work, i, ed.maxlen); }

void place_cursor() {
    move_cursor(ed.column + ed.cursor, ed.row);
    show_cursor();
}

// Draws `text` (at most maxlen - from bytes of it) from byte `from` of the
// field, blanks after it up to the field's end.
void draw_padded(int from, const char* text) {
    int width = ed.maxlen - from;
    std::memset(ed.display, ' ', static_cast<std::size_t>(width));
    ed.display[width] = 0;
    std::size_t length = bounded_length(text, width);
    std::memcpy(ed.display, text, length);
    put_text(ed.column + from, ed.row, ed.colour, ed.display, 0, 0);
}

void redraw_field(const char* text) { draw_padded(0, text); }

// The cursor's resting place at the end: after the text, or on the last
// character of a full field.
int end_position() {
    int length = static_cast<int>(std::strlen(ed.work));
    if (length < ed.maxlen) return length;
    return kind_at(ed.maxlen - 2) == 1 ? ed.maxlen - 2 : ed.maxlen - 1;
}

// Removes `count` bytes at `at`, closing up the field and zeroing its end.
void remove_bytes(int at, int count) {
    if (count > ed.maxlen - at) count = ed.maxlen - at;
    std::memmove(ed.work + at, ed.work + at + count, static_cast<std::size_t>(ed.maxlen - at - count));
    std::memset(ed.work + ed.maxlen - count, 0, static_cast<std::size_t>(count));
}

// Opens `count` bytes at the cursor; the caller has checked the room.
void open_bytes(int count) {
    std::memmove(ed.work + ed.cursor + count, ed.work + ed.cursor,
                 static_cast<std::size_t>(ed.maxlen - count - ed.cursor));
}

// Overwrite stored `count` new bytes at the cursor: whatever part of a
// character they covered is removed with it, and the text closes up.
// True when the text behind moved (and needs drawing).
bool close_up_after_overwrite(int count, int covered) {
    if (covered <= count) return false;
    remove_bytes(ed.cursor + count, covered - count);
    return true;
}

// Bytes of the whole characters from the cursor that `count` new bytes cover.
int covered_bytes(int count) {
    int covered = 0;
    while (covered < count && ed.cursor + covered < ed.maxlen && byte_at(ed.cursor + covered) != 0)
        covered += kind_at(ed.cursor + covered) == 1 ? 2 : 1;
    return covered;
}

void type_single(unsigned char c) {
    if (ed.insert) {
        if (byte_at(ed.maxlen - 1) != 0 || ed.cursor == ed.maxlen - 1) {
            beep(2);
            return;
        }
        open_bytes(1);
        ed.work[ed.cursor] = static_cast<char>(c);
        put_text(ed.column + ed.cursor, ed.row, ed.colour, ed.work + ed.cursor, 0, 0);
        ed.cursor += 1;
    } else {
        int covered = covered_bytes(1);
        ed.typed[0] = static_cast<char>(c);
        ed.typed[1] = 0;
        ed.work[ed.cursor] = static_cast<char>(c);
        if (close_up_after_overwrite(1, covered)) draw_padded(ed.cursor, ed.work + ed.cursor);
        else put_text(ed.column + ed.cursor, ed.row, ed.colour, ed.typed, 0, 0);
        ed.cursor += 1;
        if (ed.cursor >= ed.maxlen - 1) ed.cursor = ed.maxlen - 1;
    }
    show_cursor();
    move_cursor(ed.column + ed.cursor, ed.row);
}

// The lead byte was the key just read; the trail byte comes with it. A lead
// byte with no trail byte behind it is dropped; the key after it, when there is
// one, is handed back to be taken as a key of its own.
KeyCode type_double(unsigned char lead) {
    KeyCode trail = read_key(0);
    if (!is_typed_trail(trail)) return trail;
    bool fits = ed.insert ? byte_at(ed.maxlen - 2) == 0 && ed.cursor < ed.maxlen : ed.cursor < ed.maxlen - 1;
    if (!fits) {
        beep(2);
        return key_none;
    }
    if (ed.insert) {
        open_bytes(2);
        ed.work[ed.cursor] = static_cast<char>(lead);
        ed.work[ed.cursor + 1] = static_cast<char>(trail);
        put_text(ed.column + ed.cursor, ed.row, ed.colour, ed.work + ed.cursor, 0, 0);
        ed.cursor += 2;
        // Typed into the last two cells: the cursor rests on it, inside the field.
        if (ed.cursor > ed.maxlen - 1) ed.cursor = ed.maxlen - 2;
    } else {
        int covered = covered_bytes(2);
        ed.typed[0] = static_cast<char>(lead);
        ed.typed[1] = static_cast<char>(trail);
        ed.typed[2] = 0;
        ed.work[ed.cursor] = static_cast<char>(lead);
        ed.work[ed.cursor + 1] = static_cast<char>(trail);
        if (close_up_after_overwrite(2, covered)) draw_padded(ed.cursor, ed.work + ed.cursor);
        else put_text(ed.column + ed.cursor, ed.row, ed.colour, ed.typed, 0, 0);
        ed.cursor += 2;
        if (ed.cursor > ed.maxlen - 1) ed.cursor = ed.maxlen - 2;
    }
    move_cursor(ed.column + ed.cursor, ed.row);
    show_cursor();
    return key_none;
}

void move_right() {
    if (read_shift_state() & 0x03) ed.cursor = end_position();
    else if (ed.cursor < ed.maxlen - 2 && kind_at(ed.cursor) == 1) ed.cursor += 2;
    else if (ed.cursor < ed.maxlen - 1 && is_single_char(byte_at(ed.cursor))) ed.cursor += 1;
    place_cursor();
}

void move_left() {
    if (read_shift_state() & 0x03) {
        ed.cursor = 0;
        place_cursor();
        return;
    }
    if (ed.cursor == 0) return;
    ed.cursor -= (ed.cursor >= 2 && kind_at(ed.cursor - 2) == 1) ? 2 : 1;
    place_cursor();
}

void delete_at_cursor() {
    if (byte_at(ed.cursor) == 0) return;
    hide_cursor();
    remove_bytes(ed.cursor, kind_at(ed.cursor) == 1 ? 2 : 1);
    redraw_field(ed.work);
    place_cursor();
}

void delete_before_cursor() {
    if (ed.cursor == 0) return;
    hide_cursor();
    int count = (ed.cursor >= 2 && kind_at(ed.cursor - 2) == 1) ? 2 : 1;
    remove_bytes(ed.cursor - count, count);
    ed.cursor -= count;
    redraw_field(ed.work);
    place_cursor();
}

void erase_to_end() {
    std::memset(ed.work + ed.cursor, 0, static_cast<std::size_t>(ed.maxlen - ed.cursor));
    hide_cursor();
    redraw_field(ed.work);
    place_cursor();
}

bool is_exit_key(KeyCode key, unsigned exit_mask) { return (edit_exit_bit(key) & exit_mask) != 0; }

// The caller's text as the editor starts from it: at most maxlen bytes, zeros
// behind it, and no lead byte left without its trail byte at the end.
void load_working_copy(const char* text) {
    std::memset(ed.work, 0, sizeof ed.work);
    std::memset(ed.display, 0, sizeof ed.display);
    std::size_t length = bounded_length(text, ed.maxlen);
    std::memcpy(ed.work, text, length);
    if (length > 0 && kind_at(static_cast<int>(length) - 1) == 1) ed.work[length - 1] = 0;
}

}  // namespace

int sjis_byte_kind(const char* text, int index, int bound) {
    int position = index < bound ? index : bound;
    int state = 0;
    for (int i = 0; i <= position; ++i) {
        auto b = static_cast<unsigned char>(text[i]);
        if (state == 1) state = is_cp932_trail(b) ? 2 : 0;
        else state = is_cp932_lead(b) ? 1 : 0;
    }
    return state;
}

int edit_line(int column, int row, char* text, int home_flag, int maxlen, unsigned exit_mask, int colour) {
    if (maxlen < 2) maxlen = 2;
    if (maxlen > copy_size - 1) maxlen = copy_size - 1;
    ed.column = column;
    ed.row = row;
    ed.maxlen = maxlen;
    ed.colour = colour;
    ed.insert = false;
    load_working_copy(text);
    ed.cursor = home_flag == 1 ? 0 : end_position();
    set_cursor_shape(0, 7);
    place_cursor();

    int result = 0;
    KeyCode pending = key_none;
    while (result == 0) {
        KeyCode key = pending != key_none ? pending : read_key(0);
        pending = key_none;
        switch (key) {
        case key_code_right: move_right(); break;
        case key_code_left: move_left(); break;
        case key_code_insert:
            ed.insert = !ed.insert;
            if (ed.insert) set_cursor_shape(6, 7);
            else set_cursor_shape(0, 7);
            break;
        case key_code_delete: delete_at_cursor(); break;
        case key_code_backspace: delete_before_cursor(); break;
        case key_code_home: erase_to_end(); break;
        case key_code_enter:
            std::memcpy(text, ed.work, static_cast<std::size_t>(maxlen));
            text[maxlen] = 0;
            hide_cursor();
            redraw_field(text);
            result = key_code_enter;
            break;
        case key_code_esc:
            hide_cursor();
            redraw_field(text);
            result = key_code_esc;
            break;
        default:
            if (edit_exit_bit(key) != 0) {
                if (is_exit_key(key, exit_mask)) {
                    hide_cursor();
                    redraw_field(text);
                    result = key;
                }
            } else if (is_typed_single(key)) {
                type_single(static_cast<unsigned char>(key));
            } else if (is_typed_lead(key)) {
                pending = type_double(static_cast<unsigned char>(key));
            }
            break;
        }
    }
    set_cursor_shape(0, 7);
    hide_cursor();
    return result;
}
