// The Shift-JIS line editor: one line of text edited in place on the screen,
// double-byte characters kept whole.
#pragma once
#include "console/keyboard.hpp"

// The keys besides Enter that may end an edit, in the order of the exit
// mask's bits: bit i lets edit_exit_keys[i] end it. Esc ends every edit
// whatever its bit says.
inline constexpr KeyCode edit_exit_keys[] = {
    key_code_f1,     key_code_f1 + 1, key_code_f1 + 2, key_code_f1 + 3, key_code_f1 + 4,
    key_code_f1 + 5, key_code_f1 + 6, key_code_f1 + 7, key_code_f1 + 8, key_code_f10,
    key_code_up,     key_code_down,   key_code_esc,
};
// The exit-mask bit of one of those keys (0 for any other).
constexpr unsigned edit_exit_bit(KeyCode key) {
    for (unsigned i = 0; i < sizeof edit_exit_keys / sizeof edit_exit_keys[0]; ++i)
        if (edit_exit_keys[i] == key) return 1u << i;
    return 0;
}

// 13 after Enter (text written back), 27 after Esc, or the exit key's KeyCode.
int edit_line(int column, int row, char* text, int home_flag, int maxlen, unsigned exit_mask, int colour);
// 0 single byte, 1 lead byte, 2 trail byte, for the byte at min(index, bound).
int sjis_byte_kind(const char* text, int index, int bound);
