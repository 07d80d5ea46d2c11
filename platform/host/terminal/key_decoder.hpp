// Terminal input bytes into BIOS key words: a pure state machine over the
// bytes the terminal sends. Escape sequences are matched against a table
// (built from terminfo) first, then read as xterm-style CSI / SS3 sequences with
// modifier parameters; Alt+digit gives F1-F10; a lone ESC is Esc once the
// escape delay passes (signalled by decoder_pause); typed text becomes CP932
// bytes. Feeding the same bytes in any chunks gives the same keys.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cwchar>

// One decoded key: the word the BIOS buffer holds and the shift flags held with
// it. `refused` marks a typed character that CP932 cannot hold (word 0).
struct DecodedKey {
    std::uint16_t word = 0;
    std::uint8_t flags = 0;
    bool refused = false;
    friend bool operator==(const DecodedKey&, const DecodedKey&) = default;
};

// The keys a terminal's escape sequences stand for, before modifiers.
enum class NamedKey : std::uint8_t {
    up, down, left, right, home, end, page_up, page_down, insert, del,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, back_tab, keypad_enter,
};
// Modifier bits as xterm counts them (its parameter minus one).
enum KeyModifier : unsigned { modifier_shift = 1, modifier_alt = 2, modifier_ctrl = 4 };

// The BIOS key word of a named key with modifiers; false when a standard BIOS
// reports no key for that combination (Alt+Up, F11, ...).
bool named_key_word(NamedKey key, unsigned modifiers, DecodedKey* out);

struct KeySequence {
    char bytes[24];
    std::uint8_t length;
    bool has_key;    // false: a known sequence that gives no key (swallowed)
    DecodedKey key;
};

struct KeyTable {
    KeySequence entries[200];
    int count = 0;
};

// Adds an escape sequence (it must start with ESC and have a second byte);
// others, and sequences already present, are left out.
void key_table_add(KeyTable& table, const char* sequence, NamedKey key, unsigned modifiers);

using KeySink = void (*)(void* context, const DecodedKey& key);

struct KeyDecoder {
    const KeyTable* table = nullptr;   // may be null: generic sequences only
    bool utf8 = true;                  // typed text is UTF-8, else the locale's multibyte encoding
    unsigned char pending[32] = {};
    int pending_length = 0;
    bool discarding = false;           // inside an overlong sequence, up to its final byte
    std::mbstate_t multibyte{};
};

// Feeds bytes; every key they complete goes to the sink in order.
void decoder_feed(KeyDecoder& decoder, const unsigned char* bytes, std::size_t count, KeySink sink, void* context);
// No further byte came within the escape delay: what is pending is resolved
// (a lone ESC is Esc, an unfinished sequence is dropped).
void decoder_pause(KeyDecoder& decoder, KeySink sink, void* context);
// True when pending bytes wait for more input or for a pause.
bool decoder_waiting(const KeyDecoder& decoder);

// A typed character as CP932: the one-byte code below 0x100 or lead byte
// high; -1 when CP932 cannot hold it.
int unicode_to_cp932(char32_t character);
