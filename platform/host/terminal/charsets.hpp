// The terminal's character sets in a locale whose encoding is built on them.
// EUC-JP keeps its double-byte characters in the second set (G1). A terminal
// type that puts line drawing into G1 (ESC ) 0 on start-up, then SO and SI
// around each piece) turns every Japanese character on such a terminal into
// other glyphs. There, frames are drawn in ASCII, and after curses has sent
// its start-up designation G1 is given back to the locale's double-byte set.
#pragma once

// Decided once, when curses has set up the terminal.
void charsets_setup();
// False where line drawing would take the locale's second set.
bool charsets_line_drawing_usable();
// The bytes that give G1 back to the locale after curses has (re)started the
// screen, or "" where nothing needs to be given back.
const char* charsets_second_set_repair();
