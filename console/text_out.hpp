// Attributed text output: put_text, fill_chars, beep, set_cursor_shape and
// trim_blanks over the console driver's escape-sequence vocabulary.
#pragma once

// Draws `text` at (column, row) in colour 30-37 (or 40-47 for a reversed cell);
// reverse 1 and blink 1 switch those effects on. The cursor stays where it was.
void put_text(int column, int row, int colour, const char* text, int reverse, int blink);
// Writes the low byte of ch `count` times from (column, row) in `colour`.
void fill_chars(int column, int row, int ch, int colour, unsigned count);
// Sounds the bell `count` times.
void beep(unsigned count);
// First and last scan line of the hardware cursor: (0, 7) block, (6, 7) underline.
void set_cursor_shape(int start, int end);
// Cuts trailing single-byte spaces off the text in place.
void trim_blanks(char* text);

// Writes raw bytes to the console (escape sequences, formatted numbers).
void console_print(const char* text);
// CUP: moves the cursor to (column, row), 0-based.
void move_cursor(int column, int row);
// ESC[>5l shows, ESC[>5h hides the cursor.
void show_cursor();
void hide_cursor();
