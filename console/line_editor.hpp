// The Shift-JIS line editor: one line of text edited in place on the screen,
// double-byte characters kept whole.
#pragma once

// 13 after Enter (text written back), 27 after Esc, or the exit key's KeyCode.
int edit_line(int column, int row, char* text, int home_flag, int maxlen, unsigned exit_mask, int colour);
// 0 single byte, 1 lead byte, 2 trail byte, for the byte at min(index, bound).
int sjis_byte_kind(const char* text, int index, int bound);
