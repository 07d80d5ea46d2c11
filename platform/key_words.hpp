// BIOS key words as a standard BIOS reports them: scan code in the high byte,
// character in the low byte. Shared by host/ (terminal decoding) and sim/
// (key scripts in tests).
#pragma once
#include <cstdint>

enum BiosScan : std::uint8_t {
    scan_esc = 0x01, scan_backspace = 0x0E, scan_tab = 0x0F, scan_enter = 0x1C, scan_space = 0x39,
    scan_f1 = 0x3B,  // F1-F10: 0x3B-0x44
    scan_home = 0x47, scan_up = 0x48, scan_page_up = 0x49, scan_left = 0x4B, scan_right = 0x4D,
    scan_end = 0x4F, scan_down = 0x50, scan_page_down = 0x51, scan_insert = 0x52, scan_delete = 0x53,
    scan_shift_f1 = 0x54,  // Shift+F1-F10: 0x54-0x5D
    scan_ctrl_f1 = 0x5E,   // Ctrl+F1-F10: 0x5E-0x67
    scan_alt_f1 = 0x68,    // Alt+F1-F10: 0x68-0x71
};

enum ShiftFlag : std::uint8_t { shift_right = 0x01, shift_left = 0x02, shift_ctrl = 0x04, shift_alt = 0x08 };

constexpr std::uint16_t key_word(std::uint8_t scan, std::uint8_t character) {
    return static_cast<std::uint16_t>(scan << 8 | character);
}

// The key word of a typed character: printable ASCII and the control keys with
// their US-layout scan codes; other bytes (katakana, Shift-JIS bytes) scan 0.
std::uint16_t key_word_for_char(std::uint8_t character);

// F1-F10 (n = 1-10) plain, with Shift, with Ctrl, with Alt.
constexpr std::uint16_t key_f(int n) { return key_word(static_cast<std::uint8_t>(scan_f1 + n - 1), 0); }
constexpr std::uint16_t key_shift_f(int n) { return key_word(static_cast<std::uint8_t>(scan_shift_f1 + n - 1), 0); }
constexpr std::uint16_t key_ctrl_f(int n) { return key_word(static_cast<std::uint8_t>(scan_ctrl_f1 + n - 1), 0); }
constexpr std::uint16_t key_alt_f(int n) { return key_word(static_cast<std::uint8_t>(scan_alt_f1 + n - 1), 0); }

inline constexpr std::uint16_t key_enter = key_word(scan_enter, 13);
inline constexpr std::uint16_t key_esc = key_word(scan_esc, 27);
inline constexpr std::uint16_t key_backspace = key_word(scan_backspace, 8);
inline constexpr std::uint16_t key_tab = key_word(scan_tab, 9);
inline constexpr std::uint16_t key_space = key_word(scan_space, ' ');
inline constexpr std::uint16_t key_up = key_word(scan_up, 0);
inline constexpr std::uint16_t key_down = key_word(scan_down, 0);
inline constexpr std::uint16_t key_left = key_word(scan_left, 0);
inline constexpr std::uint16_t key_right = key_word(scan_right, 0);
inline constexpr std::uint16_t key_home = key_word(scan_home, 0);
inline constexpr std::uint16_t key_end = key_word(scan_end, 0);
inline constexpr std::uint16_t key_page_up = key_word(scan_page_up, 0);
inline constexpr std::uint16_t key_page_down = key_word(scan_page_down, 0);
inline constexpr std::uint16_t key_insert = key_word(scan_insert, 0);
inline constexpr std::uint16_t key_delete = key_word(scan_delete, 0);
