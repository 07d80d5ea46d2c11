// The console driver under arbitrary bytes: the cursor stays on the screen and
// no half of a double-byte glyph is ever left without its other half.
#include <cstdint>
#include <cstdlib>

#include "platform/screen_model.hpp"

namespace {

void check(const ScreenModel& s) {
    if (s.cursor_row < 0 || s.cursor_row >= screen_rows || s.cursor_column < 0 || s.cursor_column >= screen_columns)
        std::abort();
    for (int r = 0; r < screen_rows; ++r)
        for (int c = 0; c < screen_columns; ++c) {
            CellPart part = s.cells[r][c].part;
            if (part == cell_lead && (c + 1 == screen_columns || s.cells[r][c + 1].part != cell_trail)) std::abort();
            if (part == cell_trail && (c == 0 || s.cells[r][c - 1].part != cell_lead)) std::abort();
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ScreenModel screen;
    screen_reset(screen);
    // The first byte splits the input into writes of different sizes, so lead
    // and trail bytes also arrive in separate writes.
    std::size_t step = size ? (data[0] % 7) + 1 : 1;
    for (std::size_t i = size ? 1 : 0; i < size; i += step) {
        std::size_t n = i + step <= size ? step : size - i;
        screen_feed(screen, reinterpret_cast<const char*>(data + i), n);
        check(screen);
    }
    return 0;
}
