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
constexpr unsigned exit_key_count = 13;
const KeyCode editor_exit_keys[exit_key_count] = {256, 257, 258, 259, 260, 261, 262, 263, 264, 265, 30, 31, 27};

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
    int n;                    // cursor offset in bytes
    bool insert;
};
LineEditor ed;

unsigned byte_at(int i) { return static_cast<unsigned char>(ed.work[i]); }
int kind_at(int i) { return sjis_byte_kind(ed.work, i, ed.maxlen); }

void place_cursor() {
    move_cursor(ed.column + ed.n, ed.row);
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
    std::memmove(ed.work + ed.n + count, ed.work + ed.n, static_cast<std::size_t>(ed.maxlen - count - ed.n));
}

// Overwrite stored `count` new bytes at the cursor: whatever part of a
// character they covered is removed with it, and the text closes up.
// True when the text behind moved (and needs drawing).
bool close_up_after_overwrite(int count, int covered) {
    if (covered <= count) return false;
    remove_bytes(ed.n + count, covered - count);
    return true;
}

// Bytes of the whole characters from the cursor that `count` new bytes cover.
int covered_bytes(int count) {
    int covered = 0;
    while (covered < count && ed.n + covered < ed.maxlen && byte_at(ed.n + covered) != 0)
        covered += kind_at(ed.n + covered) == 1 ? 2 : 1;
    return covered;
}

void type_single(unsigned char c) {
    if (ed.insert) {
        if (byte_at(ed.maxlen - 1) != 0 || ed.n == ed.maxlen - 1) {
            beep(2);
            return;
        }
        open_bytes(1);
        ed.work[ed.n] = static_cast<char>(c);
        put_text(ed.column + ed.n, ed.row, ed.colour, ed.work + ed.n, 0, 0);
        ed.n += 1;
    } else {
        int covered = covered_bytes(1);
        ed.typed[0] = static_cast<char>(c);
        ed.typed[1] = 0;
        ed.work[ed.n] = static_cast<char>(c);
        if (close_up_after_overwrite(1, covered)) draw_padded(ed.n, ed.work + ed.n);
        else put_text(ed.column + ed.n, ed.row, ed.colour, ed.typed, 0, 0);
        ed.n += 1;
        if (ed.n >= ed.maxlen - 1) ed.n = ed.maxlen - 1;
    }
    show_cursor();
    move_cursor(ed.column + ed.n, ed.row);
}

// The lead byte was the key just read; the trail byte comes with it. A lead
// byte with no trail byte behind it is dropped; the key after it, when there is
// one, is handed back to be taken as a key of its own.
KeyCode type_double(unsigned char lead) {
    KeyCode trail = read_key(0);
    if (!is_typed_trail(trail)) return trail;
    bool fits = ed.insert ? byte_at(ed.maxlen - 2) == 0 && ed.n < ed.maxlen : ed.n < ed.maxlen - 1;
    if (!fits) {
        beep(2);
        return key_none;
    }
    if (ed.insert) {
        open_bytes(2);
        ed.work[ed.n] = static_cast<char>(lead);
        ed.work[ed.n + 1] = static_cast<char>(trail);
        put_text(ed.column + ed.n, ed.row, ed.colour, ed.work + ed.n, 0, 0);
        ed.n += 2;
        // Typed into the last two cells: the cursor rests on it, inside the field.
        if (ed.n > ed.maxlen - 1) ed.n = ed.maxlen - 2;
    } else {
        int covered = covered_bytes(2);
        ed.typed[0] = static_cast<char>(lead);
        ed.typed[1] = static_cast<char>(trail);
        ed.typed[2] = 0;
        ed.work[ed.n] = static_cast<char>(lead);
        ed.work[ed.n + 1] = static_cast<char>(trail);
        if (close_up_after_overwrite(2, covered)) draw_padded(ed.n, ed.work + ed.n);
        else put_text(ed.column + ed.n, ed.row, ed.colour, ed.typed, 0, 0);
        ed.n += 2;
        if (ed.n > ed.maxlen - 1) ed.n = ed.maxlen - 2;
    }
    move_cursor(ed.column + ed.n, ed.row);
    show_cursor();
    return key_none;
}

void move_right() {
    if (read_shift_state() & 0x03) ed.n = end_position();
    else if (ed.n < ed.maxlen - 2 && kind_at(ed.n) == 1) ed.n += 2;
    else if (ed.n < ed.maxlen - 1 && is_single_char(byte_at(ed.n))) ed.n += 1;
    place_cursor();
}

void move_left() {
    if (read_shift_state() & 0x03) {
        ed.n = 0;
        place_cursor();
        return;
    }
    if (ed.n == 0) return;
    ed.n -= (ed.n >= 2 && kind_at(ed.n - 2) == 1) ? 2 : 1;
    place_cursor();
}

void delete_at_cursor() {
    if (byte_at(ed.n) == 0) return;
    hide_cursor();
    remove_bytes(ed.n, kind_at(ed.n) == 1 ? 2 : 1);
    redraw_field(ed.work);
    place_cursor();
}

void delete_before_cursor() {
    if (ed.n == 0) return;
    hide_cursor();
    int count = (ed.n >= 2 && kind_at(ed.n - 2) == 1) ? 2 : 1;
    remove_bytes(ed.n - count, count);
    ed.n -= count;
    redraw_field(ed.work);
    place_cursor();
}

void erase_to_end() {
    std::memset(ed.work + ed.n, 0, static_cast<std::size_t>(ed.maxlen - ed.n));
    hide_cursor();
    redraw_field(ed.work);
    place_cursor();
}

bool is_exit_key(KeyCode key, unsigned exit_mask) {
    for (unsigned i = 0; i < exit_key_count; ++i)
        if ((exit_mask >> i & 1u) && editor_exit_keys[i] == key) return true;
    return false;
}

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
    ed.n = home_flag == 1 ? 0 : end_position();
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
            if (key == key_code_up || key == key_code_down || (key >= 256 && key <= 265)) {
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
