// The keys of the preview, decoded from what the terminal sends: the
// cursor and paging keys in their usual escape sequences (normal and
// application modes), F10, a lone Esc, digits, Enter and Backspace.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

enum class PreviewKey {
    next,       // Space, PgDn, j
    previous,   // PgUp, k
    down,       // Down (the next sheet, or the view moves when zoomed)
    up,         // Up
    left,
    right,
    first,      // Home
    last,       // End
    zoom_in,    // +
    zoom_out,   // -
    digit,      // 0-9: the digit in PreviewInput::digit
    enter,
    backspace,
    print,      // p
    quit,       // q, Esc, F10
    interrupt,  // Ctrl-C
    suspend,    // Ctrl-Z
    redraw,     // Ctrl-L
};

struct PreviewInput {
    PreviewKey key;
    char digit = 0;
};

// Decodes the keys at the front of `bytes` and removes them. A lone ESC at
// the very end is left in place unless `final` (no more bytes came after a
// short wait): it may be the start of a sequence. Unknown sequences and
// bytes are dropped.
void decode_keys(std::string& bytes, bool final, std::vector<PreviewInput>& keys);
