// The byte classes of CP932 text: the lead byte that starts a double-byte
// character, and the bytes that may follow it as its second half. Shared by
// the console, the host services and the print program's decoder.
#pragma once

inline bool is_cp932_lead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

inline bool is_cp932_trail(unsigned char byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }
