// The byte classes of CP932 text: the lead byte that starts a double-byte
// character, the bytes that may follow it as its second half, and the
// single-byte katakana; and the last backslash of a DOS path, which is never
// the second half of a character (表 is 0x95 0x5C). Shared by the console,
// the host services and the print program's decoder.
#pragma once

inline bool is_cp932_lead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

inline bool is_cp932_trail(unsigned char byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

inline bool is_halfwidth_katakana(unsigned char byte) { return byte >= 0xA1 && byte <= 0xDF; }

// The last backslash of a CP932 text, or nullptr.
inline const char* last_backslash(const char* text) {
    const char* last = nullptr;
    for (const char* p = text; *p; ++p) {
        if (is_cp932_lead(static_cast<unsigned char>(*p)) && p[1]) ++p;
        else if (*p == '\\') last = p;
    }
    return last;
}
inline char* last_backslash(char* text) { return const_cast<char*>(last_backslash(static_cast<const char*>(text))); }
