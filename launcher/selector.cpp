// The file selector screen: the frame, two columns of 17 list slots, the
// Path= / Info: lines and counters, the drive line, and the key loop that
// pages, marks, walks directories, changes drive and starts a print run.
#include "launcher/selector.hpp"

#include <cstdio>
#include <cstring>

#include "app/lifecycle.hpp"
#include "app/main_screen.hpp"
#include "console/keyboard.hpp"
#include "console/number_field.hpp"
#include "console/sjis_text.hpp"
#include "console/text_out.hpp"
#include "launcher/directory.hpp"
#include "launcher/launch.hpp"
#include "platform/cp932_bytes.hpp"
#include "platform/dos_dirs.hpp"

// Runs an interactive listing of the current directory on a text screen and turns each key into a
// move, a mark, a directory or drive change, or a print launch. The key loop owns one Browse and
// hands it to small handlers, which adjust it and then redraw either two slots or the whole page.
// The entry table, its count and the current path are globals shared with the directory code, so a
// new directory or drive must be read in and the position reset before anything is drawn. Leaving
// puts back the drive and directory that were current at the start.
std::uint16_t marked_count;

namespace {

constexpr std::uint16_t column_slots = page_slots / 2;
constexpr std::uint16_t mark_limit = 15;
constexpr int drive_row = 23;
// Relies on the function key codes being consecutive.
constexpr KeyCode key_code_f6 = key_code_f1 + 5;
// The path shown on the Path= line ends before "Marked" at column 60.
constexpr int path_columns = 53;

// Ten labels for F1 to F10, six columns each; the filled ones match the F1, F6 and F10 cases of
// the key loop.
const char* const selector_function_labels[10] = {
    "Logdsk", "      ", "      ", "      ", "      ", " 実行 "_sj, "      ", "      ", "      ", " 終了 "_sj,
};

const char* const drive_line =
    "ドライブ　Ａ：　Ｂ：　Ｃ：　Ｄ：　Ｅ：　Ｆ：　Ｇ：　Ｈ：　Ｉ：　Ｊ："_sj;
const char* const drive_labels[10] = {
    "Ａ："_sj, "Ｂ："_sj, "Ｃ："_sj, "Ｄ："_sj, "Ｅ："_sj, "Ｆ："_sj, "Ｇ："_sj, "Ｈ："_sj, "Ｉ："_sj, "Ｊ："_sj,
};
static_assert(sjis_length<"ドライブ　Ａ：　Ｂ：　Ｃ：　Ｄ：　Ｅ：　Ｆ：　Ｇ：　Ｈ：　Ｉ：　Ｊ："> == 68);

const char* const empty_notice = "ﾌｧｲﾙｶﾞｱﾘﾏｾﾝ                       "_sj;
static_assert(sjis_length<"ﾌｧｲﾙｶﾞｱﾘﾏｾﾝ                       "> == 34);

// Shorter runs are taken as pointers into this string, so it must hold exactly 80 blanks.
const char* const blanks_80 =
    "                                                                                ";

// The selector's place in the listing while it runs.
struct Browse {
    // The entry under the cursor is file_table[top + cursor]; cursor is a slot on the page, not a
    // table index. Unless the list is empty, the handlers keep that sum below entry_count.
    std::uint16_t top = 0;
    std::uint16_t cursor = 0;
};

int kind_colour(EntryKind kind) {
    switch (kind) {
    case entry_file: return 33;
    case entry_this_directory: return 37;
    case entry_subdirectory:
    case entry_parent: break;
    }
    return 36;
}

// The last slot in use on the page that starts at top.
std::uint16_t last_slot(std::uint16_t top) {
    // Needs top below entry_count: with nothing left, left - 1 would wrap to 65535. With 40
    // entries and top 34, 6 are left and the last slot is 5.
    unsigned left = static_cast<unsigned>(entry_count - top);
    return static_cast<std::uint16_t>(left >= page_slots ? page_slots - 1 : left - 1);
}

// Adds as unsigned, so the sum cannot wrap at 16 bits.
bool on_record(const Browse& b) { return static_cast<unsigned>(b.top) + b.cursor < entry_count; }

// A list line as drawn: the line itself, then blanks to 38 columns (not
// reversed) so that a shorter line covers a longer one entirely.
void put_list_line(int column, int row, int colour, const char* line, int reverse) {
    put_text(column, row, colour, line, reverse, 0);
    std::size_t length = std::strlen(line);
    // Points at the last 38 - length blanks of the 80: a line of 30 columns gets 8.
    if (length < 38) put_text(column + static_cast<int>(length), row, 37, blanks_80 + 80 - (38 - length), 0, 0);
}

void redraw_slots(const Browse& b, std::uint16_t previous) {
    // The old slot no longer equals the cursor and so loses its reverse video; the second call
    // highlights the new slot and refreshes the Info: line.
    draw_entry(b.top, b.cursor, entry_count, previous);
    draw_entry(b.top, b.cursor, entry_count, b.cursor);
}

void line_down(Browse& b) {
    std::uint16_t previous = b.cursor;
    b.cursor = static_cast<std::uint16_t>((b.cursor + 1) % page_slots);
    // Wraps within the page, also on a short last page: with 40 entries, top 34 and cursor 5, slot
    // 6 would be entry 40, so the cursor returns to 0.
    if (!on_record(b)) b.cursor = 0;
    redraw_slots(b, previous);
}

void line_up(Browse& b) {
    std::uint16_t previous = b.cursor;
    b.cursor = static_cast<std::uint16_t>((b.cursor + page_slots - 1) % page_slots);
    // Going up from slot 0 gives slot 33; on a short page that holds no entry, so the last used
    // slot is taken instead.
    if (!on_record(b)) b.cursor = last_slot(b.top);
    redraw_slots(b, previous);
}

void next_page(Browse& b) {
    if (static_cast<unsigned>(b.top) + page_slots >= entry_count) return;
    b.top = static_cast<std::uint16_t>(b.top + page_slots);
    if (!on_record(b)) b.cursor = last_slot(b.top);
    draw_page(b.top, b.cursor, entry_count);
}

void previous_page(Browse& b) {
    if (b.top == 0) return;
    // A top less than one page down goes to 0 instead of wrapping below it. The cursor needs no
    // check, since its entry index only gets smaller.
    b.top = b.top < page_slots ? 0 : static_cast<std::uint16_t>(b.top - page_slots);
    draw_page(b.top, b.cursor, entry_count);
}

void column_switch(Browse& b) {
    std::uint16_t previous = b.cursor;
    // Adding half a page modulo a full page goes both ways: slot 5 becomes 22, and 22 becomes 5.
    // Where the other column has no entry at that height, the cursor stays put, which also covers
    // an empty list.
    b.cursor = static_cast<std::uint16_t>((b.cursor + column_slots) % page_slots);
    if (on_record(b)) redraw_slots(b, previous);
    else b.cursor = previous;
}

bool shift_held() { return (read_shift_state() & 0x03) != 0; }

void down_key(Browse& b) {
    if (entry_count == 0) return;
    if (shift_held()) next_page(b);
    else line_down(b);
}

void toggle_mark(const Browse& b) {
    // Callers must have ruled out an empty list.
    FileEntry& entry = file_table[b.top + b.cursor];
    // Directories cannot be marked.
    if (entry.kind != entry_file) return;
    if (entry.marked == 1) {
        entry.marked = 0;
        --marked_count;
    } else if (marked_count < mark_limit) {
        entry.marked = 1;
        ++marked_count;
    }
    show_counts();
}

void space_key(Browse& b) {
    if (entry_count == 0) return;
    toggle_mark(b);
    // Moves on after marking. As down_key looks at Shift, holding it here turns the page instead
    // of moving one line.
    down_key(b);
}

void reread(Browse& b) {
    entry_count = read_directory();
    marked_count = 0;
    b.top = 0;
    b.cursor = static_cast<std::uint16_t>(start_cursor);
}

void enter_directory(Browse& b) {
    // The table index has to be taken before reread replaces both the table and the position.
    change_dir(static_cast<std::uint16_t>(b.top + b.cursor));
    show_path();
    reread(b);
    // Has to follow reread, which resets the position, and precede the drawing.
    locate_remembered(b.top, b.cursor);
    draw_page(b.top, b.cursor, entry_count);
    show_path();
    show_counts();
}

void enter_key(Browse& b) {
    if (entry_count == 0) return;
    EntryKind kind = file_table[b.top + b.cursor].kind;
    if (kind == entry_this_directory) return;
    if (kind == entry_file) space_key(b);
    else enter_directory(b);
}

void choose_drive(Browse& b) {
    // After Esc the listing, the marks and the position stay as they were.
    if (select_drive() != 1) return;
    reread(b);
    draw_page(b.top, b.cursor, entry_count);
    show_path();
    show_counts();
}

void start_print(const Browse& b) {
    // With nothing marked, the file under the cursor is the one to print.
    if (marked_count == 0 && entry_count != 0 && file_table[b.top + b.cursor].kind == entry_file)
        file_table[b.top + b.cursor].marked = 1;
    // The entry_count test above keeps an empty list from being indexed; a directory under the
    // cursor is not marked.
    launch_print(b.top, b.cursor);
}

void leave_selector() {
    // start_drive counts from 0 and DOS from 1; -1 means there is no drive to go back to. The
    // drive needs its own call, because changing directory does not make a drive current.
    if (start_drive != -1) dos_select_drive(start_drive + 1);
    dos_change_dir(start_dir);
}

void show_drive_label(int index, int chosen) {
    if (index < 0 || index > 9) return;
    // The heading and its wide space fill 10 columns and each label with its space 6, so C: (index
    // 2) is at column 22, exactly over its text in drive_line.
    if (chosen) put_text(10 + 6 * index, drive_row, 33, drive_labels[index], 1, 0);
    else put_text(10 + 6 * index, drive_row, 37, drive_labels[index], 0, 0);
}

// A current drive beyond J: has no label; the first step goes to A:.
std::int16_t step_drive(std::int16_t index, int step) {
    if (index < 0 || index > 9) return 0;
    // Adding 10 keeps the left step from going negative: from 0 it gives 9, and the right step
    // from 9 gives 0.
    return static_cast<std::int16_t>((index + 10 + step) % 10);
}

}  // namespace

void draw_selector_frame() {
    console_print("\x1b[2J");
    put_text(0, 0, 36, blanks_80, 1, 0);
    put_text(15, 0, 37, "ＱＸ．ＥＸＥカスタマイズユーティリティ　Version 1.33"_sj, 1, 0);

    char line[81];
    // The memset calls below fill only the first 80 bytes, so this terminator lasts through each
    // reuse of the buffer.
    line[80] = '\0';
    std::memset(line, 0x06, 80);
    line[0] = 0x01;
    line[79] = 0x02;
    put_text(0, 1, 37, line, 0, 0);
    std::memset(line, ' ', 80);
    line[0] = 0x05;
    line[79] = 0x05;
    put_text(0, 2, 37, line, 0, 0);
    put_text(0, 3, 37, line, 0, 0);
    std::memset(line, 0x06, 80);
    line[0] = 0x03;
    line[79] = 0x04;
    put_text(0, 4, 37, line, 0, 0);

    put_text(2, 2, 36, "Path=", 0, 0);
    put_text(2, 3, 36, "Info:", 0, 0);
    put_text(60, 2, 36, "Marked   ", 0, 0);
    put_text(60, 3, 36, "All Files", 0, 0);
    draw_function_bar(selector_function_labels);
}

void draw_page(std::uint16_t top, std::uint16_t cursor, std::uint16_t count) {
    for (std::uint16_t slot = 0; slot < page_slots; ++slot) draw_entry(top, cursor, count, slot);
    // Drawn last, since the loop has just blanked every slot, including the row it uses.
    if (count == 0) put_text(2, 6, 36, empty_notice, 1, 0);
}

void draw_entry(std::uint16_t top, std::uint16_t cursor, std::uint16_t count, std::uint16_t slot) {
    // Slots run down the left column and then the right: slot 20 is row 9 at base column 40.
    int row = 6 + slot % column_slots;
    int base = slot / column_slots * 40;
    unsigned index = static_cast<unsigned>(top) + slot;
    if (index >= count) {
        // Blanks the full 40 columns, mark included, so nothing of an earlier page remains.
        put_text(base, row, 37, blanks_80 + 40, 0, 0);
        return;
    }
    const FileEntry& entry = file_table[index];
    char line[format_line_size];
    format_line(entry, line);
    int colour = kind_colour(entry.kind);
    if (slot == cursor) {
        put_list_line(base + 2, row, colour, line, 1);
        // Only the cursor's slot writes the Info: line and the attribute letters, so they follow
        // the cursor.
        put_list_line(7, 3, 37, line, 0);
        put_text(45, 3, 37, (entry.attrib & 0x01) ? "R" : "_", 0, 0);
        put_text(47, 3, 37, (entry.attrib & 0x02) ? "H" : "_", 0, 0);
        put_text(49, 3, 37, (entry.attrib & 0x04) ? "S" : "_", 0, 0);
        put_text(51, 3, 37, (entry.attrib & 0x20) ? "A" : "_", 0, 0);
    } else {
        put_list_line(base + 2, row, colour, line, 0);
    }
    put_text(base + 1, row, 37, entry.marked == 1 ? "*" : " ", 0, 0);
}

void show_path() {
    // The host's path as shown: control bytes become '?', and a path too long
    // for the line keeps its drive and its end, joined by "...".
    char clean[sizeof cwd_path];
    std::size_t length = 0;
    for (; length < sizeof clean - 1 && cwd_path[length]; ++length) {
        // Without the cast, CP932 bytes from 0x80 up could be negative and would all turn into
        // '?'. Neither replaced range can be the second half of a double-byte character, so pairs
        // stay whole.
        unsigned char byte = static_cast<unsigned char>(cwd_path[length]);
        clean[length] = (byte < 0x20 || byte == 0x7F) ? '?' : cwd_path[length];
    }
    clean[length] = '\0';

    char shown[sizeof cwd_path + 48];
    if (length <= static_cast<std::size_t>(path_columns)) {
        // At least 40 columns, and blanks up to "Marked" so that a shorter
        // path covers a longer one.
        std::snprintf(shown, sizeof shown, "%-53s", clean);
    } else {
        // The tail starts on a character boundary within its last 50 columns.
        std::size_t tail = 0;
        for (std::size_t i = 0; i < length;) {
            // 47 bytes remain beside the three of the drive and the three dots. A 60-byte path is
            // cut at byte 13, or at 14 when 13 is a second half.
            if (length - i <= static_cast<std::size_t>(path_columns - 3 - 3)) {
                tail = i;
                break;
            }
            // Walks from the front because a second half can look like a lead byte or a backslash
            // when seen alone.
            i += (is_cp932_lead(static_cast<unsigned char>(clean[i])) && i + 1 < length) ? 2 : 1;
        }
        char cut[sizeof clean + 8];
        std::snprintf(cut, sizeof cut, "%.3s...%s", clean, clean + tail);
        // A double-byte character at the cut leaves the tail one column short.
        std::snprintf(shown, sizeof shown, "%-53s", cut);
    }
    put_text(7, 2, 37, shown, 0, 0);
}

void show_counts() {
    show_number(70, 2, 4, marked_count, 0, ' ', 37, 0);
    show_number(70, 3, 4, entry_count, 0, ' ', 37, 0);
}

// Returns 1 once a drive is taken and 0 on Esc; the caller rereads the listing only for 1.
int select_drive() {
    fill_chars(0, drive_row, ' ', 37, 70);
    put_text(0, drive_row, 37, drive_line, 0, 0);
    show_drive_label(drive_index, 1);
    // Kept because the arrow keys change the shared drive_index itself; Esc puts it back.
    std::int16_t original = drive_index;
    int result = -1;
    while (result < 0) {
        KeyCode key = read_key(0);
        if (key == key_code_right || key == key_code_left) {
            show_drive_label(drive_index, 0);
            drive_index = step_drive(drive_index, key == key_code_right ? 1 : -1);
            show_drive_label(drive_index, 1);
        } else if (key == key_code_enter) {
            std::int16_t chosen = drive_index;
            if (chosen < 0) continue;  // no drive picked yet
            dos_select_drive(chosen + 1);
            refresh_cwd();
            // A drive_index of -1 after the refresh means the drive gave no usable directory: the
            // choice is restored and the loop goes on, so another can be picked.
            if (drive_index == -1) drive_index = chosen;
            else result = 1;
        } else if (key == key_code_esc) {
            drive_index = original;
            if (original >= 0) dos_select_drive(original + 1);
            refresh_cwd();
            result = 0;
        }
    }
    fill_chars(0, drive_row, ' ', 37, 70);
    return result;
}

void file_selector() {
    Browse b;
    marked_count = 0;
    draw_selector_frame();
    entry_count = read_directory();
    b.cursor = static_cast<std::uint16_t>(start_cursor);
    draw_page(b.top, b.cursor, entry_count);
    refresh_cwd();
    show_path();
    show_counts();

    for (;;) {
        KeyCode key = read_key(0);
        switch (key) {
        case key_none: break;
        case key_code_down: down_key(b); break;
        case key_code_up:
            // With no entries line_up would reach last_slot with nothing left and set the cursor
            // to 65535.
            if (entry_count == 0) break;
            if (shift_held()) previous_page(b);
            else line_up(b);
            break;
        case key_code_right:
        case key_code_left: column_switch(b); break;
        case key_code_page_up: next_page(b); break;
        case key_code_page_down: previous_page(b); break;
        case key_code_space: space_key(b); break;
        case key_code_enter: enter_key(b); break;
        case 'L':
        case 'l':
        case key_code_f1: choose_drive(b); break;
        case key_code_f6: start_print(b); break;
        case key_code_esc:
        case key_code_f10: leave_selector(); return;
        default: break;
        }
    }
}
