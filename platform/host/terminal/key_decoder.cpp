// The terminal key decoder: escape sequences, control characters and typed
// text into BIOS key words with their shift flags.
#include "platform/host/terminal/key_decoder.hpp"

#include <cstring>

#include "platform/cp932_lookup.hpp"
#include "platform/host/terminal/glyphs.hpp"
#include "platform/key_words.hpp"

namespace {

// Turns terminal bytes into BIOS key words by repeatedly consuming from the front of a small
// pending buffer. decoder_feed appends bytes and runs resolve, which calls decode_front until the
// buffer is empty or it answers 0, meaning the front is still incomplete. decoder_pause runs the
// same loop with paused set, where no branch answers 0, so the buffer is emptied. Between calls
// the state lives in KeyDecoder: the pending bytes, the discarding flag and the multibyte state.
// Table entries and parsed sequences both get their words from named_key_word, so the two routes
// agree on a key.
constexpr unsigned char esc = 0x1B;
// A CSI or SS3 sequence longer than this is junk and is dropped.
constexpr int longest_sequence = 24;

// Shift is reported as the left Shift key, since the modifier bits do not tell the two apart;
// other bits are ignored.
std::uint8_t shift_flags_of(unsigned modifiers) {
    std::uint8_t flags = 0;
    if (modifiers & modifier_shift) flags |= shift_left;
    if (modifiers & modifier_ctrl) flags |= shift_ctrl;
    if (modifiers & modifier_alt) flags |= shift_alt;
    return flags;
}

void emit(KeySink sink, void* context, std::uint16_t word, std::uint8_t flags) {
    DecodedKey key;
    key.word = word;
    key.flags = flags;
    sink(context, key);
}

// A control character or printable ASCII byte as the key that types it.
DecodedKey ascii_key(unsigned char b) {
    DecodedKey key;
    switch (b) {
    case 0x08:
    case 0x7F: key.word = key_backspace; return key;
    case 0x09: key.word = key_tab; return key;
    case 0x0D: key.word = key_enter; return key;
    case 0x1B: key.word = key_esc; return key;
    default: break;
    }
    if (b >= 0x20) {
        key.word = key_word_for_char(b);
        return key;
    }
    // Ctrl with a letter (or @ [ \ ] ^ _): the letter's scan code, the control character.
    static constexpr std::uint8_t punctuation_scan[] = {0x03, 0x1A, 0x2B, 0x1B, 0x07, 0x0C};  // @ [ \ ] ^ _
    // Byte 0x03 takes the scan code of 'c' ('a' + 3 - 1) and keeps 0x03 as its character. Byte
    // 0x1C gives index 2, the backslash. Bytes from 0x80 up must not get here: they would be taken
    // for printable characters above.
    std::uint8_t scan = 0;
    if (b >= 0x01 && b <= 0x1A) scan = static_cast<std::uint8_t>(key_word_for_char(static_cast<std::uint8_t>('a' + b - 1)) >> 8);
    else if (b == 0x00) scan = punctuation_scan[0];
    else scan = punctuation_scan[b - 0x1A];
    key.word = key_word(scan, b);
    key.flags = shift_ctrl;
    return key;
}

void emit_character(char32_t c, KeySink sink, void* context) {
    if (c < 0x80) {
        sink(context, ascii_key(static_cast<unsigned char>(c)));
        return;
    }
    if (c <= 0x9F) return;  // C1 controls type nothing
    int code = unicode_to_cp932(c);
    if (code < 0) code = locale_character_to_cp932(c);
    // A refusal still goes to the sink, with word 0, so that the receiver can signal it instead of
    // losing the character silently.
    if (code < 0) {
        DecodedKey refused;
        refused.refused = true;
        sink(context, refused);
        return;
    }
    // A yen sign has become 0x5C by now and so types the same word as a backslash, scan code
    // included.
    if (code < 0x80) {
        sink(context, ascii_key(static_cast<unsigned char>(code)));
    } else if (code < 0x100) {
        emit(sink, context, key_word(0, static_cast<std::uint8_t>(code)), 0);
    } else {
        // A double-byte character becomes two keys without scan codes, lead byte first: 0x82A0
        // gives 0x82, then 0xA0.
        emit(sink, context, key_word(0, static_cast<std::uint8_t>(code >> 8)), 0);
        emit(sink, context, key_word(0, static_cast<std::uint8_t>(code & 0xFF)), 0);
    }
}

// A combination without a BIOS word sends nothing, though the caller still consumes its bytes.
void emit_named(NamedKey named, unsigned modifiers, KeySink sink, void* context) {
    DecodedKey key;
    if (named_key_word(named, modifiers, &key)) sink(context, key);
}

// Numeric parameters of a CSI / SS3 body; missing ones are 0.
int read_parameters(const unsigned char* body, int length, int* values, int max_values) {
    int count = 0, value = 0;
    bool any = false;
    for (int i = 0; i < length; ++i) {
        unsigned char ch = body[i];
        if (ch >= '0' && ch <= '9') {
            // Digits stop counting once the value reaches 100000, so it cannot pass 999999 and the
            // int cannot overflow.
            if (value < 100000) value = value * 10 + (ch - '0');
            any = true;
        } else if (ch == ';' || ch == ':') {
            // Parameters beyond max_values are counted but not stored, so the returned count may
            // exceed the array; callers must not use it as an index limit.
            if (count < max_values) values[count] = value;
            ++count;
            value = 0;
            any = false;
        } else {
            return -1;  // private markers: nothing of ours
        }
    }
    // An empty body gives 0, while a separator makes the field after it count even when empty: "5"
    // gives 1 value, "1;" gives 2 (1 and 0).
    if (any || count > 0) {
        if (count < max_values) values[count] = value;
        ++count;
    }
    return count;
}

// Parameter 5 is 4, Ctrl; 6 is 5, Ctrl+Shift. A missing parameter (0) and 1 both mean no modifier,
// and the mask drops bits above the three known ones.
unsigned modifiers_of(int parameter) { return parameter >= 2 ? static_cast<unsigned>(parameter - 1) & 7u : 0u; }

bool letter_key(unsigned char final, NamedKey* key) {
    switch (final) {
    case 'A': *key = NamedKey::up; return true;
    case 'B': *key = NamedKey::down; return true;
    case 'C': *key = NamedKey::right; return true;
    case 'D': *key = NamedKey::left; return true;
    case 'H': *key = NamedKey::home; return true;
    case 'F': *key = NamedKey::end; return true;
    case 'P': *key = NamedKey::f1; return true;
    case 'Q': *key = NamedKey::f2; return true;
    case 'R': *key = NamedKey::f3; return true;
    case 'S': *key = NamedKey::f4; return true;
    default: return false;
    }
}

bool tilde_key(int number, NamedKey* key) {
    static constexpr struct { int number; NamedKey key; } keys[] = {
        {1, NamedKey::home}, {2, NamedKey::insert}, {3, NamedKey::del}, {4, NamedKey::end},
        {5, NamedKey::page_up}, {6, NamedKey::page_down}, {7, NamedKey::home}, {8, NamedKey::end},
        {11, NamedKey::f1}, {12, NamedKey::f2}, {13, NamedKey::f3}, {14, NamedKey::f4}, {15, NamedKey::f5},
        {17, NamedKey::f6}, {18, NamedKey::f7}, {19, NamedKey::f8}, {20, NamedKey::f9}, {21, NamedKey::f10},
        {23, NamedKey::f11}, {24, NamedKey::f12},
    };
    // The numbers have gaps (no 16 or 22) and two of them for Home and End, hence a search rather
    // than arithmetic.
    for (const auto& k : keys)
        if (k.number == number) {
            *key = k.key;
            return true;
        }
    return false;
}

// The key of a complete CSI (csi true) or SS3 sequence.
void interpret_sequence(bool csi, const unsigned char* body, int length, unsigned char final, KeySink sink, void* context) {
    int values[3] = {0, 0, 0};
    int count = read_parameters(body, length, values, 3);
    if (count < 0) return;
    NamedKey key;
    if (final == '~' && csi) {
        // ESC [ 5 ; 5 ~ reads as 5 and 5: Page Up with Ctrl. An unknown number is swallowed.
        if (count >= 1 && tilde_key(values[0], &key)) emit_named(key, count >= 2 ? modifiers_of(values[1]) : 0, sink, context);
        return;
    }
    if (letter_key(final, &key)) {
        // CSI 1;m A and SS3 m A both carry the modifier last.
        unsigned modifiers = 0;
        // ESC [ 1 ; 5 C and ESC O 5 C are both Ctrl+Right; a lone CSI parameter is not taken as a
        // modifier, so ESC [ 5 C is plain Right.
        if (count >= 2) modifiers = modifiers_of(values[1]);
        else if (count == 1 && !csi) modifiers = modifiers_of(values[0]);
        emit_named(key, modifiers, sink, context);
        return;
    }
    if (final == 'Z' && csi) {
        emit_named(NamedKey::back_tab, modifier_shift, sink, context);
        return;
    }
    if (!csi && final == 'M') {
        emit_named(NamedKey::keypad_enter, count >= 1 ? modifiers_of(values[0]) : 0, sink, context);
        return;
    }
    if (!csi && count <= 0) {
        // The application keypad: SS3 j-y are * + , - . / and the digits.
        static constexpr char keypad[] = "*+,-./0123456789";
        // 'p' is 6 places after 'j' and keypad[6] is '0', so 'p' to 'y' give 0 to 9.
        if (final >= 'j' && final <= 'y') sink(context, ascii_key(static_cast<unsigned char>(keypad[final - 'j'])));
        else if (final == 'X') sink(context, ascii_key('='));
        return;
    }
    if (csi && final == 'u' && count >= 1 && values[0] < 0x80 && values[0] >= 0x20) {
        // CSI code;mod u: a plain or shifted character.
        unsigned modifiers = count >= 2 ? modifiers_of(values[1]) : 0;
        // With Ctrl or Alt held the sequence is swallowed instead of typing the bare character.
        if ((modifiers & ~static_cast<unsigned>(modifier_shift)) == 0) sink(context, ascii_key(static_cast<unsigned char>(values[0])));
    }
}

// The longest table sequence the pending bytes start with; *wait when the
// pending bytes are the start of a longer one.
const KeySequence* table_match(const KeyDecoder& d, bool* wait) {
    *wait = false;
    if (!d.table) return nullptr;
    const KeySequence* best = nullptr;
    for (int i = 0; i < d.table->count; ++i) {
        const KeySequence& e = d.table->entries[i];
        // An entry that fits is compared whole, a longer one only over the bytes that have come. A
        // match and *wait can therefore both be set, and the caller decides which counts.
        if (e.length <= d.pending_length) {
            if (std::memcmp(e.bytes, d.pending, e.length) == 0 && (!best || e.length > best->length)) best = &e;
        } else if (std::memcmp(e.bytes, d.pending, static_cast<std::size_t>(d.pending_length)) == 0) {
            *wait = true;
        }
    }
    return best;
}

// An escape sequence at the front of the pending bytes (pending[0] is ESC).
// Returns the bytes used, 0 when more input is needed.
int decode_escape(KeyDecoder& d, bool paused, KeySink sink, void* context) {
    const unsigned char* p = d.pending;
    int n = d.pending_length;
    if (n == 1) {
        // An ESC on its own may be the first byte of a sequence still arriving; the pause settles
        // that it is the Esc key.
        if (!paused) return 0;
        emit(sink, context, key_esc, 0);
        return 1;
    }
    bool wait = false;
    const KeySequence* match = table_match(d, &wait);
    // A possible longer sequence outranks a complete shorter one until the pause; after it the
    // longest match so far is taken.
    if (wait && !paused) return 0;
    if (match) {
        // An entry without a key still uses up its bytes, which would otherwise be decoded as
        // something else.
        if (match->has_key) sink(context, match->key);
        return match->length;
    }
    unsigned char second = p[1];
    if (second >= '0' && second <= '9') {
        // Alt+1 ... Alt+0 stand for F1 ... F10.
        emit(sink, context, key_f(second == '0' ? 10 : second - '0'), 0);
        return 2;
    }
    if (second != '[' && second != 'O') {
        emit(sink, context, key_esc, 0);  // ESC then another key: each on its own
        // The second byte stays pending for the next round of resolve, so ESC ESC [ A gives Esc
        // and then Up.
        return 1;
    }
    bool csi = second == '[';
    int i = 2;
    if (csi && n > 2 && p[2] == '[') {
        // The Linux console's F1-F5: ESC [ [ A ... E.
        if (n < 4) return paused ? n : 0;
        // Relies on f1 to f5 being consecutive in NamedKey: 'C' is f1 + 2, which is F3.
        if (p[3] >= 'A' && p[3] <= 'E') emit_named(static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + (p[3] - 'A')), 0, sink, context);
        return 4;
    }
    while (i < n && i < longest_sequence && p[i] >= 0x30 && p[i] <= 0x3F) ++i;
    // Parameter bytes end here. If intermediate bytes follow, i moves past body_end and the
    // sequence is swallowed below without being interpreted.
    int body_end = i;
    while (i < n && i < longest_sequence && p[i] >= 0x20 && p[i] <= 0x2F) ++i;
    if (i >= longest_sequence) {
        d.discarding = true;  // runaway sequence: dropped up to its end
        return i;
    }
    if (i == n) return paused ? n : 0;    // unfinished: wait, or drop it at the pause
    unsigned char final = p[i];
    // The offending byte is not consumed: in ESC [ 1 ESC three bytes go, and the second ESC starts
    // a new sequence.
    if (final < 0x40 || final > 0x7E) return i;  // broken by another byte: dropped up to it
    if (body_end == i) interpret_sequence(csi, p + 2, body_end - 2, final, sink, context);
    return i + 1;
}

// UTF-8 text at the front. Returns the bytes used, 0 when more input is needed.
int decode_utf8(const KeyDecoder& d, bool paused, KeySink sink, void* context) {
    const unsigned char* p = d.pending;
    int n = d.pending_length;
    unsigned char lead = p[0];
    // C0, C1 and F5 upwards get length 0 because they cannot start valid UTF-8.
    int length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0) return 1;  // not a lead byte: dropped
    for (int j = 1; j < length && j < n; ++j) {
        // The second byte has a narrower range after some leads, which keeps out overlong forms,
        // surrogates and values above 10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        if (j == 1) {
            if (lead == 0xE0) low = 0xA0;
            else if (lead == 0xED) high = 0x9F;
            else if (lead == 0xF0) low = 0x90;
            else if (lead == 0xF4) high = 0x8F;
        }
        // Bytes are checked as they come, without waiting for the full length. The bad byte stays
        // pending: E3 81 41 drops two bytes and types 'A'.
        if (p[j] < low || p[j] > high) return j;  // broken sequence: its valid start is dropped
    }
    if (n < length) return paused ? n : 0;
    // The shift leaves the lead's payload bits: for length 3 the mask is 0x0F, so E3 81 82 becomes
    // 3, then 0xC1, then 0x3042.
    char32_t c = lead & (0xFF >> (length + 1));
    for (int j = 1; j < length; ++j) c = c << 6 | (p[j] & 0x3Fu);
    emit_character(c, sink, context);
    return length;
}

// One byte of text in the locale's own multibyte encoding.
int decode_multibyte(KeyDecoder& d, KeySink sink, void* context) {
    wchar_t wide = 0;
    // The byte is consumed even when the character is incomplete; the part read so far is kept in
    // d.multibyte, not in pending.
    std::size_t r = std::mbrtowc(&wide, reinterpret_cast<const char*>(d.pending), 1, &d.multibyte);
    if (r == static_cast<std::size_t>(-2)) return 1;  // more bytes of this character to come
    if (r == static_cast<std::size_t>(-1)) {
        // The conversion state is unspecified after an error and has to be reset before the next
        // byte.
        d.multibyte = std::mbstate_t{};
        return 1;
    }
    emit_character(static_cast<char32_t>(wide), sink, context);
    return 1;
}

int decode_front(KeyDecoder& d, bool paused, KeySink sink, void* context) {
    unsigned char b = d.pending[0];
    if (d.discarding) {
        if (b >= 0x20 && b <= 0x7E) {
            if (b >= 0x40) d.discarding = false;
            return 1;
        }
        // A byte that cannot belong to the overlong sequence ends the discarding and is decoded
        // normally below.
        d.discarding = false;
    }
    // This test has to precede those for ESC and ASCII: inside a multibyte character a trailing
    // byte may be below 0x80 and must not be taken for a key of its own.
    if (!d.utf8 && (b >= 0x80 || !std::mbsinit(&d.multibyte))) return decode_multibyte(d, sink, context);
    if (b == esc) return decode_escape(d, paused, sink, context);
    if (b < 0x80) {
        sink(context, ascii_key(b));
        return 1;
    }
    return decode_utf8(d, paused, sink, context);
}

void resolve(KeyDecoder& d, bool paused, KeySink sink, void* context) {
    while (d.pending_length > 0) {
        int used = decode_front(d, paused, sink, context);
        if (used == 0) return;
        d.pending_length -= used;
        // Moves the rest to the front, since the decoding functions read from pending[0]; the
        // ranges may overlap, hence memmove.
        std::memmove(d.pending, d.pending + used, static_cast<std::size_t>(d.pending_length));
    }
}

}  // namespace

// Writes *out only when it returns true.
bool named_key_word(NamedKey key, unsigned modifiers, DecodedKey* out) {
    std::uint8_t flags = shift_flags_of(modifiers);
    bool ctrl = modifiers & modifier_ctrl, alt = modifiers & modifier_alt;
    int index = static_cast<int>(key);
    if (key >= NamedKey::f1 && key <= NamedKey::f10) {
        int n = index - static_cast<int>(NamedKey::f1) + 1;
        // One word has to be chosen: Ctrl wins over Alt, and Alt over Shift. The flags still carry
        // every modifier held, so Ctrl+Shift+F1 has the Ctrl+F1 word with both flags.
        out->word = ctrl ? key_ctrl_f(n) : alt ? key_alt_f(n) : (modifiers & modifier_shift) ? key_shift_f(n) : key_f(n);
        out->flags = flags;
        return true;
    }
    // The keys from f11 on must have returned before the scan tables below, which have ten entries
    // and are indexed by the key's place in NamedKey.
    if (key == NamedKey::f11 || key == NamedKey::f12) return false;
    if (key == NamedKey::back_tab) {
        if (ctrl || alt) return false;
        out->word = key_word(scan_tab, 0);
        // Shift is set outright because the table adds this key without modifiers, the sequence
        // itself implying Shift.
        out->flags = shift_left;
        return true;
    }
    if (key == NamedKey::keypad_enter) {
        if (alt) return false;
        out->word = ctrl ? key_word(scan_enter, 0x0A) : key_enter;
        out->flags = flags;
        return true;
    }
    // The cursor and editing keys; with Ctrl only those a standard BIOS reports.
    static constexpr std::uint8_t plain_scan[] = {scan_up, scan_down, scan_left, scan_right, scan_home, scan_end,
                                                  scan_page_up, scan_page_down, scan_insert, scan_delete};
    // Same order as NamedKey, with 0 for no key: Ctrl+Left has index 2 and gives 0x7300, while
    // Ctrl+Up gives nothing.
    static constexpr std::uint8_t ctrl_scan[] = {0, 0, 0x73, 0x74, 0x77, 0x75, 0x84, 0x76, 0, 0};
    if (alt) return false;
    std::uint8_t scan = ctrl ? ctrl_scan[index] : plain_scan[index];
    if (scan == 0) return false;
    out->word = key_word(scan, 0);
    out->flags = flags;
    return true;
}

void key_table_add(KeyTable& table, const char* sequence, NamedKey key, unsigned modifiers) {
    if (!sequence) return;
    std::size_t length = std::strlen(sequence);
    // The length limit keeps the sequence within the entry's byte array; longer ones are left out,
    // not cut short.
    if (length < 2 || length >= sizeof table.entries[0].bytes || sequence[0] != '\x1b') return;
    if (table.count == static_cast<int>(sizeof table.entries / sizeof table.entries[0])) return;
    // The first entry for a sequence stays, so the order of the calls decides which meaning wins.
    for (int i = 0; i < table.count; ++i)
        if (table.entries[i].length == length && std::memcmp(table.entries[i].bytes, sequence, length) == 0) return;
    KeySequence& e = table.entries[table.count++];
    std::memcpy(e.bytes, sequence, length);
    e.length = static_cast<std::uint8_t>(length);
    e.key = DecodedKey{};
    // A key without a BIOS word, such as F11, is still stored, so that the decoder recognises its
    // bytes and swallows them.
    e.has_key = named_key_word(key, modifiers, &e.key);
}

void decoder_feed(KeyDecoder& decoder, const unsigned char* bytes, std::size_t count, KeySink sink, void* context) {
    std::size_t room = sizeof decoder.pending;
    while (count > 0) {
        std::size_t take = room - static_cast<std::size_t>(decoder.pending_length);
        if (take > count) take = count;
        std::memcpy(decoder.pending + decoder.pending_length, bytes, take);
        decoder.pending_length += static_cast<int>(take);
        bytes += take;
        count -= take;
        resolve(decoder, false, sink, context);
        // A full buffer is resolved as if a pause had come. This empties it, so the next round has
        // room; with take at 0 the loop would not end.
        if (decoder.pending_length == static_cast<int>(room)) resolve(decoder, true, sink, context);
    }
}

void decoder_pause(KeyDecoder& decoder, KeySink sink, void* context) {
    resolve(decoder, true, sink, context);
    // A half-received multibyte character is dropped too, or the next key typed would be read as
    // its continuation.
    decoder.multibyte = std::mbstate_t{};
}

// Both places count, because a partial multibyte character leaves pending empty.
bool decoder_waiting(const KeyDecoder& decoder) { return decoder.pending_length > 0 || !std::mbsinit(&decoder.multibyte); }

int unicode_to_cp932(char32_t character) {
    // 0x5C and 0x7E pass unchanged, so they share their codes with the yen sign and the overline
    // below.
    if (character < 0x80) return static_cast<int>(character);
    if (character == 0xA5) return 0x5C;    // yen sign: the byte the screen shows as one
    if (character == 0x203E) return 0x7E;  // overline, likewise
    if (character < 0xA0) return -1;
    return cp932_code_of(character);
}
