// The console driver's screen: the bytes written to standard output are
// interpreted into an 80 x 25 grid of cells, a cursor (position, visibility,
// shape) and one saved position. Shared by host/ (which shows it on the real
// terminal) and sim/ (which lets tests read it cell by cell).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int screen_columns = 80;
inline constexpr int screen_rows = 25;

enum CellPart : std::uint8_t { cell_single = 0, cell_lead = 1, cell_trail = 2 };

struct Cell {
    std::uint8_t byte = ' ';   // the character byte (lead or trail byte of a glyph)
    std::uint8_t colour = 7;   // 0-7: black, red, green, yellow, blue, magenta, cyan, white
    bool reverse = false;
    bool blink = false;
    bool underline = false;
    CellPart part = cell_single;
};

struct ScreenModel {
    Cell cells[screen_rows][screen_columns];
    int cursor_row = 0;
    int cursor_column = 0;
    bool wrap_pending = false;     // a glyph was written in the last column
    bool cursor_visible = true;
    int cursor_start = 6;          // cursor shape: first and last scan line
    int cursor_end = 7;
    int saved_row = 0;
    int saved_column = 0;
    bool function_line_hidden = false;  // ESC[>1h seen last, not ESC[>1l

    // Current attributes for new glyphs.
    std::uint8_t colour = 7;
    bool reverse = false;
    bool blink = false;
    bool underline = false;

    // Events the host acts on; counters only grow.
    std::uint64_t bells = 0;
    std::uint64_t clears = 0;
    std::uint64_t changes = 0;     // grows with every change of a cell or of the cursor
    std::uint32_t dirty_rows = 0;  // bit r: row r changed since the host last cleared it

    // Parser state across writes.
    int escape_state = 0;
    char escape[32] = {};
    int escape_length = 0;
    int pending_lead = -1;         // a lead byte waiting for its trail byte
};

void screen_reset(ScreenModel& screen);
void screen_feed(ScreenModel& screen, const char* bytes, std::size_t count);

// The 80 bytes of a row as shown (lead and trail bytes in place).
std::string screen_row_bytes(const ScreenModel& screen, int row);
// Bytes of `count` cells from (column, row).
std::string screen_text(const ScreenModel& screen, int column, int row, int count);
