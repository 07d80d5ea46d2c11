// The console driver: escape-sequence vocabulary, Shift-JIS glyph pairing,
// line wrap and scrolling over the ScreenModel grid.
#include "platform/screen_model.hpp"

#include <cstring>

#include "platform/cp932_bytes.hpp"

namespace {

// Bit r of dirty_rows stands for row r, so the 25 rows fit in its 32 bits; row must be 0 to 24.
void touch_row(ScreenModel& s, int row) {
    s.dirty_rows |= 1u << row;
    ++s.changes;
}

// A cursor move raises the change count but marks no row dirty, as no cell differs.
void cursor_moved(ScreenModel& s) { ++s.changes; }

void clear_cell(Cell& c) { c = Cell{}; }

// Blanks what is left of a double-byte glyph when one of its halves is overwritten.
void break_glyph_at(ScreenModel& s, int row, int column) {
    if (column < 0 || column >= screen_columns) return;
    Cell& c = s.cells[row][column];
    if (c.part == cell_lead && column + 1 < screen_columns) {
        Cell& t = s.cells[row][column + 1];
        t.byte = ' ';
        t.part = cell_single;
    } else if (c.part == cell_trail && column > 0) {
        Cell& l = s.cells[row][column - 1];
        l.byte = ' ';
        l.part = cell_single;
    }
    // The cell itself keeps its byte here, since the callers overwrite it next; only its pairing
    // is undone.
    c.part = cell_single;
}

// The new bottom row gets default cells, not the current colour and attributes. Every row has
// moved, so all 25 dirty bits are set.
void scroll_up(ScreenModel& s) {
    std::memmove(&s.cells[0], &s.cells[1], sizeof(s.cells[0]) * (screen_rows - 1));
    for (Cell& c : s.cells[screen_rows - 1]) clear_cell(c);
    s.dirty_rows = (1u << screen_rows) - 1;
    ++s.changes;
}

void line_feed(ScreenModel& s) {
    // Dropping the pending wrap makes a full 80-column line followed by LF move down one row, not
    // two. The column is left alone; callers set it to 0 themselves.
    s.wrap_pending = false;
    if (s.cursor_row == screen_rows - 1) scroll_up(s);
    else ++s.cursor_row;
    cursor_moved(s);
}

// Carries out the wrap that advance() put off. Both put functions call it before they read the
// cursor, so the next glyph lands in column 0 of the following row.
void apply_wrap(ScreenModel& s) {
    if (!s.wrap_pending) return;
    s.wrap_pending = false;
    s.cursor_column = 0;
    line_feed(s);
}

Cell styled(const ScreenModel& s, std::uint8_t byte, CellPart part) {
    Cell c;
    c.byte = byte;
    c.colour = s.colour;
    c.reverse = s.reverse;
    c.blink = s.blink;
    c.underline = s.underline;
    c.part = part;
    return c;
}

void advance(ScreenModel& s, int cells) {
    s.cursor_column += cells;
    // The cursor never leaves the grid: a single at column 79 would give 80, so it stays at 79
    // with the wrap pending. Filling the last cell of the bottom row therefore does not scroll
    // until another glyph comes.
    if (s.cursor_column >= screen_columns) {
        s.cursor_column = screen_columns - 1;
        s.wrap_pending = true;
    }
    cursor_moved(s);
}

void put_single(ScreenModel& s, std::uint8_t byte) {
    apply_wrap(s);
    int row = s.cursor_row, column = s.cursor_column;
    break_glyph_at(s, row, column);
    s.cells[row][column] = styled(s, byte, cell_single);
    touch_row(s, row);
    advance(s, 1);
}

void put_double(ScreenModel& s, std::uint8_t lead, std::uint8_t trail) {
    apply_wrap(s);
    // The test comes after apply_wrap, so column 79 here means a last cell not yet written, for
    // example after a single in column 78.
    if (s.cursor_column == screen_columns - 1) {
        // No room for both halves: the glyph goes to the next line.
        break_glyph_at(s, s.cursor_row, s.cursor_column);
        s.cells[s.cursor_row][s.cursor_column] = styled(s, ' ', cell_single);
        touch_row(s, s.cursor_row);
        s.cursor_column = 0;
        line_feed(s);
    }
    int row = s.cursor_row, column = s.cursor_column;
    break_glyph_at(s, row, column);
    // Both target cells may cut an older glyph: with glyphs at columns 10-11 and 12-13, a new one
    // at 11-12 blanks 10 and 13.
    break_glyph_at(s, row, column + 1);
    s.cells[row][column] = styled(s, lead, cell_lead);
    s.cells[row][column + 1] = styled(s, trail, cell_trail);
    touch_row(s, row);
    advance(s, 2);
}

// Homes the cursor but keeps the saved position and the current attributes; the blank cells have
// default attributes.
void clear_screen(ScreenModel& s) {
    for (auto& row : s.cells)
        for (Cell& c : row) clear_cell(c);
    s.cursor_row = 0;
    s.cursor_column = 0;
    s.wrap_pending = false;
    s.dirty_rows = (1u << screen_rows) - 1;
    ++s.clears;
    ++s.changes;
}

void select_graphic_rendition(ScreenModel& s, int n) {
    if (n == 0) {
        s.colour = 7;
        s.reverse = s.blink = s.underline = false;
    } else if (n == 4) {
        s.underline = true;
    } else if (n == 5) {
        s.blink = true;
    } else if (n == 7) {
        s.reverse = true;
    } else if (n >= 30 && n <= 37) {
        // The reverse flag is left as it was, so 31 after 44 gives a reversed cell in colour 1;
        // only parameter 0 turns reverse off.
        s.colour = static_cast<std::uint8_t>(n - 30);
    } else if (n >= 40 && n <= 47) {
        // On this console 40-47 is a reversed cell in colour n - 10.
        s.colour = static_cast<std::uint8_t>(n - 40);
        s.reverse = true;
    }
}

// Parses up to two decimal parameters; missing ones are 0.
int parameters(const char* text, int length, int* values, int max_values) {
    int count = 0;
    int value = 0;
    bool any = false;
    for (int i = 0; i < length; ++i) {
        char ch = text[i];
        if (ch >= '0' && ch <= '9') {
            // Digits stop counting once the value reaches 10000, so it cannot pass 99999 and a
            // long run of digits cannot overflow the int.
            if (value < 10000) value = value * 10 + (ch - '0');
            any = true;
        } else if (ch == ';') {
            if (count < max_values) values[count] = value;
            ++count;
            value = 0;
            any = false;
        }
    }
    // A semicolon always implies a parameter after it: "5;" gives 5 and 0 with count 2, while
    // empty text gives count 0.
    if (any || count > 0) {
        if (count < max_values) values[count] = value;
        ++count;
    }
    // The count may exceed max_values ("1;2;3" returns 3), so callers must limit their own
    // indexing.
    return count;
}

void run_control_sequence(ScreenModel& s, char final) {
    const char* body = s.escape;
    int length = s.escape_length;
    bool private_gt = length > 0 && body[0] == '>';
    int values[2] = {0, 0};
    // The text in s.escape has no terminating NUL, so its length goes along; the '>' is skipped
    // before the digits are read.
    int count = parameters(private_gt ? body + 1 : body, private_gt ? length - 1 : length, values, 2);
    if (private_gt) {
        if (final == 'h' || final == 'l') {
            bool set = final == 'h';
            // The sense is inverted: ESC[>5h hides the cursor and ESC[>5l shows it.
            if (count >= 1 && values[0] == 5) s.cursor_visible = !set;
            if (count >= 1 && values[0] == 1) s.function_line_hidden = set;
            ++s.changes;
        }
        return;
    }
    switch (final) {
    case 'H':
    case 'f': {
        // Positions are 1-based and a missing or zero one means 1: ESC[5;10H gives row 4, column
        // 9. Larger ones stop at the edge, so row 99 becomes 24.
        int row = (count >= 1 && values[0] > 0) ? values[0] - 1 : 0;
        int column = (count >= 2 && values[1] > 0) ? values[1] - 1 : 0;
        s.cursor_row = row < screen_rows ? row : screen_rows - 1;
        s.cursor_column = column < screen_columns ? column : screen_columns - 1;
        s.wrap_pending = false;
        cursor_moved(s);
        break;
    }
    case 'm':
        // ESC[m without parameters is the same as ESC[0m. Parameters act in order, so 0;44 resets
        // first and then sets reversed colour 4.
        if (count == 0) select_graphic_rendition(s, 0);
        for (int i = 0; i < count && i < 2; ++i) select_graphic_rendition(s, values[i]);
        break;
    case 's':
        s.saved_row = s.cursor_row;
        s.saved_column = s.cursor_column;
        break;
    case 'u':
        s.cursor_row = s.saved_row;
        s.cursor_column = s.saved_column;
        s.wrap_pending = false;
        cursor_moved(s);
        break;
    case 'J':
        if (count >= 1 && values[0] == 2) clear_screen(s);
        break;
    default:
        break;  // unknown sequences are consumed and ignored
    }
}

void flush_pending_lead(ScreenModel& s) {
    if (s.pending_lead < 0) return;
    std::uint8_t lead = static_cast<std::uint8_t>(s.pending_lead);
    s.pending_lead = -1;
    put_single(s, lead);  // a lead byte without a trail byte stands alone
}

// Takes one byte at a time and keeps its state in the model, so a sequence or a double-byte glyph
// may be split between two writes. An open escape comes first, then a waiting lead byte, then
// controls and glyphs.
void feed_byte(ScreenModel& s, std::uint8_t b) {
    if (s.escape_state == 1) {  // after ESC
        if (b == '[') {
            s.escape_state = 2;
            s.escape_length = 0;
        } else {
            s.escape_state = 0;  // a two-byte escape: consumed
        }
        return;
    }
    if (s.escape_state == 2) {  // inside ESC [
        if (b >= 0x40 && b <= 0x7E) {
            s.escape_state = 0;
            run_control_sequence(s, static_cast<char>(b));
        } else if (b < 0x20 || b > 0x7E) {
            // Bytes beyond the buffer's 32 are dropped, but the sequence still runs at its final
            // byte.
            s.escape_state = 0;  // broken sequence: dropped
        } else if (s.escape_length < static_cast<int>(sizeof s.escape)) {
            s.escape[s.escape_length++] = static_cast<char>(b);
        }
        return;
    }
    if (s.pending_lead >= 0) {
        // Tested before the controls and ASCII, because Shift-JIS trail bytes overlap printable
        // ASCII and must not be taken as characters of their own.
        if (is_cp932_trail(b)) {
            std::uint8_t lead = static_cast<std::uint8_t>(s.pending_lead);
            s.pending_lead = -1;
            put_double(s, lead, b);
            return;
        }
        // The lead is shown alone, then the present byte goes on below as if nothing had been
        // waiting; an ESC thus still opens a sequence.
        flush_pending_lead(s);
    }
    switch (b) {
    case 0x1B:
        s.escape_state = 1;
        return;
    case 0x07:
        ++s.bells;
        return;
    case '\r':
        s.cursor_column = 0;
        s.wrap_pending = false;
        cursor_moved(s);
        return;
    case '\n':
        s.cursor_column = 0;  // the console driver turns LF into CR LF
        line_feed(s);
        return;
    case 0x08:
        // With a wrap pending the cursor already stands on the glyph just written, so dropping the
        // flag is the whole step back. No cell is erased.
        if (s.cursor_column > 0 && !s.wrap_pending) --s.cursor_column;
        s.wrap_pending = false;
        cursor_moved(s);
        return;
    default:
        break;
    }
    // Bytes 0x01 to 0x06 pass and are drawn as single cells.
    if (b == 0 || (b < 0x20 && (b < 0x01 || b > 0x06))) return;  // other controls do nothing
    if (is_cp932_lead(b)) {
        s.pending_lead = b;
        return;
    }
    put_single(s, b);
}

}  // namespace

// Also drops a half-read sequence or lead byte and returns the counters to 0. All rows are marked
// because a default model has no dirty bits.
void screen_reset(ScreenModel& screen) { screen = ScreenModel{}; screen.dirty_rows = (1u << screen_rows) - 1; }

void screen_feed(ScreenModel& screen, const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) feed_byte(screen, static_cast<std::uint8_t>(bytes[i]));
}

// Stops at the right edge: 5 cells from column 78 give 2 bytes. The row is not checked and must be
// 0 to 24.
std::string screen_text(const ScreenModel& screen, int column, int row, int count) {
    std::string out;
    for (int c = column; c < column + count && c < screen_columns; ++c) out += static_cast<char>(screen.cells[row][c].byte);
    return out;
}

std::string screen_row_bytes(const ScreenModel& screen, int row) { return screen_text(screen, 0, row, screen_columns); }
