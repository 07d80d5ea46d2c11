// BIOS key words into KeyCodes: character codes as they are, the named keys by
// scan code, F1-F10 with the Shift/Ctrl modifier rule.
#include "console/keyboard.hpp"

#include "platform/console_io.hpp"

namespace {

KeyCode translate(std::uint16_t word, int mode) {
    std::uint8_t scan = static_cast<std::uint8_t>(word >> 8);
    std::uint8_t character = static_cast<std::uint8_t>(word & 0xFF);
    if (mode == 1) return scan;
    if (mode != 0) return static_cast<KeyCode>(word);
    // In mode 0 a character code wins; only a word without one goes by its scan code.
    if (character != 0) return character;
    switch (scan) {
    case 0x47: return key_code_home;
    case 0x48: return key_code_up;
    case 0x49: return key_code_page_up;
    case 0x4B: return key_code_left;
    case 0x4D: return key_code_right;
    case 0x50: return key_code_down;
    case 0x51: return key_code_page_down;
    case 0x52: return key_code_insert;
    case 0x53: return key_code_delete;
    default: break;
    }
    if (scan >= 0x3B && scan <= 0x44) {
        // Scan 0x3B becomes 256 and 0x44 becomes 265. These leave bits 0x10 and 0x20 clear, so the
        // modifier can be ORed in: Shift+F1 is 272, Ctrl+F10 is 297, and Ctrl wins when both are
        // held.
        KeyCode code = static_cast<KeyCode>(scan + 0xC5);
        int flags = bios_shift_flags();
        if (flags & 0x04) code = static_cast<KeyCode>(code | 0x20);
        else if (flags & 0x03) code = static_cast<KeyCode>(code | 0x10);
        return code;
    }
    return scan;
}

}  // namespace

KeyCode read_key(int mode) {
    std::uint16_t word = 0;
    if (!bios_key_ready(&word)) return key_none;
    word = bios_take_key();
    return translate(word, mode);
}

// The word is not taken, so the next read_key sees the same key.
KeyCode peek_key(int mode) {
    std::uint16_t word = 0;
    if (!bios_key_ready(&word)) return key_none;
    return translate(word, mode);
}

void flush_keys() {
    // Mode 0 gives no negative code for a waiting key, so key_none here can only mean that none is
    // left.
    while (read_key(0) != key_none) {
    }
}

int read_shift_state() { return bios_shift_flags(); }
