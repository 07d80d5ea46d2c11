// Keyboard input: BIOS key words translated into the system's KeyCode numbering.
#pragma once
#include <cstdint>

using KeyCode = std::int16_t;

enum : KeyCode {
    key_none = -1,
    key_code_backspace = 8,
    key_code_home = 11,
    key_code_enter = 13,
    key_code_esc = 27,
    key_code_right = 28,
    key_code_left = 29,
    key_code_up = 30,
    key_code_down = 31,
    key_code_space = 32,
    key_code_delete = 127,
    key_code_page_up = 248,
    key_code_page_down = 249,
    key_code_insert = 253,
    key_code_f1 = 256,   // F1-F10: 256-265
    key_code_f10 = 265,
};

// A typed key that is the lead byte of a double-byte character (its trail
// byte is the next key). Higher lead bytes are not typed: 248 and 249 are
// PgUp and PgDn.
inline bool is_typed_lead(KeyCode key) { return (key >= 0x81 && key <= 0x9F) || (key >= 0xE0 && key <= 0xEB); }

// Mode 0: KeyCode; 1: scan code; other: the whole key word. -1 when no key waits.
KeyCode read_key(int mode);
KeyCode peek_key(int mode);
void flush_keys();
int read_shift_state();
