// Character decoding for the layout: UTF-8 and CP932 to code points, the
// reverse CP932 table (built once, on first use, in static storage) and the
// cell width of every character.
#include "printer/text_decode.hpp"

#include <algorithm>
#include <array>

#include "platform/cp932_table.hpp"
#include "printer/typeset.hpp"
#include "printer/wide_table.hpp"

namespace {

constexpr std::size_t cp932_count = sizeof cp932_table / sizeof cp932_table[0];

// CP932 code -> Unicode, sorted by code. Where several characters share one
// code (0x8160 is both U+301C and U+FF5E) the table's higher code point is the
// one the code decodes to, as CP932 decoders do.
struct ReverseTable {
    std::array<Cp932Pair, cp932_count> pairs{};
    std::size_t count = 0;
};

const ReverseTable& reverse_table() {
    static const ReverseTable table = [] {
        ReverseTable t;
        for (std::size_t i = 0; i < cp932_count; ++i) t.pairs[i] = cp932_table[i];
        std::sort(t.pairs.begin(), t.pairs.end(), [](const Cp932Pair& a, const Cp932Pair& b) {
            return a.cp932 != b.cp932 ? a.cp932 < b.cp932 : a.unicode > b.unicode;
        });
        // Keep the first (highest code point) of each run of one code.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < cp932_count; ++i)
            if (kept == 0 || t.pairs[kept - 1].cp932 != t.pairs[i].cp932) t.pairs[kept++] = t.pairs[i];
        t.count = kept;
        return t;
    }();
    return table;
}

// Codes that repeat a character held elsewhere in CP932 (the NEC row 13
// duplicates and the IBM extensions): the code of that other place.
std::uint16_t canonical_code(std::uint16_t code) {
    struct Alias { std::uint16_t code, same_as; };
    static constexpr Alias aliases[] = {
        {0x8790, 0x81E0}, {0x8791, 0x81DF}, {0x8792, 0x81E7}, {0x8795, 0x81E3}, {0x8796, 0x81DB},
        {0x8797, 0x81DA}, {0x879A, 0x81E6}, {0x879B, 0x81BF}, {0x879C, 0x81BE}, {0xEEF9, 0x81CA},
        {0xFA54, 0x81CA}, {0xFA55, 0xEEFA}, {0xFA56, 0xEEFB}, {0xFA57, 0xEEFC}, {0xFA58, 0x878A},
        {0xFA59, 0x8782}, {0xFA5A, 0x8784}, {0xFA5B, 0x81E6},
    };
    for (const Alias& a : aliases)
        if (a.code == code) return a.same_as;
    if (code >= 0xFA40 && code <= 0xFA49) return static_cast<std::uint16_t>(0xEEEF + (code - 0xFA40));  // small roman numerals
    if (code >= 0xFA4A && code <= 0xFA53) return static_cast<std::uint16_t>(0x8754 + (code - 0xFA4A));  // roman numerals
    if (code >= 0xFA5C && code <= 0xFC4B) {
        // The IBM extension kanji FA5C-FC4B are the NEC-selected ED40-EEEC, in the same order.
        auto index_of = [](unsigned c) {
            unsigned trail = c & 0xFF;
            return ((c >> 8) - 0xED) * 188 + (trail < 0x80 ? trail - 0x40 : trail - 0x41);
        };
        unsigned index = index_of(code) - index_of(0xFA5C) + index_of(0xED40);
        unsigned lead = 0xED + index / 188, trail = index % 188;
        trail += trail < 0x3F ? 0x40 : 0x41;
        return static_cast<std::uint16_t>(lead << 8 | trail);
    }
    return code;
}

bool is_lead_byte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool is_trail_byte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Fills kind and cells for a decoded code point; length is already set.
DecodedChar classify(char32_t cp, std::uint32_t length, std::uint8_t cells, const unsigned char* bytes,
                     std::size_t size, std::size_t offset) {
    DecodedChar d;
    d.cp = cp;
    d.length = length;
    d.cells = cells;
    d.kind = char_text;
    if (cp < 0x20 || cp == 0x7F) {
        d.cells = 0;
        switch (cp) {
        case 0x09: d.kind = char_tab; break;
        case 0x0A: d.kind = char_newline; break;
        case 0x0C: d.kind = char_form_feed; break;
        case 0x0D:
            d.kind = char_newline;
            if (offset + 1 < size && bytes[offset + 1] == 0x0A) d.length = 2;
            break;
        case 0x1A:
            d.kind = offset + 1 == size ? char_end : char_control;
            if (d.kind == char_end) d.length = 1;
            break;
        default: d.kind = char_control; break;
        }
        if (d.kind == char_control) d.cells = 2;
    } else if (cp >= 0x2500 && cp <= 0x257F) {
        d.kind = char_rule;
    }
    return d;
}

DecodedChar substitute(std::uint32_t length, std::uint8_t cells) {
    DecodedChar d;
    d.cp = substitute_mark;
    d.length = length;
    d.cells = cells;
    d.kind = char_substitute;
    return d;
}

}  // namespace

char32_t cp932_double_to_unicode(std::uint16_t code) {
    code = canonical_code(code);
    const ReverseTable& t = reverse_table();
    const Cp932Pair* end = t.pairs.data() + t.count;
    const Cp932Pair* at =
        std::lower_bound(t.pairs.data(), end, code, [](const Cp932Pair& p, std::uint16_t c) { return p.cp932 < c; });
    return at != end && at->cp932 == code ? at->unicode : 0;
}

long unicode_to_cp932(char32_t cp) {
    if (cp < 0x80) return static_cast<long>(cp);
    if (cp > 0xFFFF) return -1;
    const Cp932Pair* end = cp932_table + cp932_count;
    const Cp932Pair* at = std::lower_bound(cp932_table, end, static_cast<std::uint16_t>(cp),
                                           [](const Cp932Pair& p, std::uint16_t u) { return p.unicode < u; });
    return at != end && at->unicode == cp ? at->cp932 : -1;
}

unsigned cells_of(char32_t cp) {
    long code = unicode_to_cp932(cp);
    if (code >= 0) return code < 0x100 ? 1 : 2;
    const WideRange* end = wide_table + sizeof wide_table / sizeof wide_table[0];
    const WideRange* at =
        std::lower_bound(wide_table, end, cp, [](const WideRange& r, char32_t c) { return r.last < c; });
    return at != end && at->first <= cp ? 2 : 1;
}

DecodedChar decode_cp932_at(const unsigned char* bytes, std::size_t size, std::size_t offset) {
    if (offset >= size) return DecodedChar{};
    unsigned char b = bytes[offset];
    if (b < 0x80) return classify(b, 1, 1, bytes, size, offset);
    if (b >= 0xA1 && b <= 0xDF) return classify(0xFF61 + (b - 0xA1), 1, 1, bytes, size, offset);
    if (is_lead_byte(b) && offset + 1 < size && is_trail_byte(bytes[offset + 1])) {
        char32_t cp = cp932_double_to_unicode(static_cast<std::uint16_t>(b << 8 | bytes[offset + 1]));
        if (cp == 0) return substitute(2, 2);
        return classify(cp, 2, 2, bytes, size, offset);
    }
    // 0x80, 0xA0, 0xFD-0xFF, or a lead byte without its trail byte: the
    // byte alone, so a line end after a stray lead byte still ends the line.
    return substitute(1, 1);
}

DecodedChar decode_utf8_at(const unsigned char* bytes, std::size_t size, std::size_t offset) {
    if (offset >= size) return DecodedChar{};
    unsigned char b = bytes[offset];
    if (b < 0x80) return classify(b, 1, 1, bytes, size, offset);
    std::uint32_t length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (length == 0 || offset + length > size) return substitute(1, 1);
    char32_t cp = b & (0x7F >> length);
    for (std::uint32_t i = 1; i < length; ++i) {
        unsigned char c = bytes[offset + i];
        if ((c & 0xC0) != 0x80) return substitute(1, 1);
        cp = cp << 6 | (c & 0x3F);
    }
    bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return substitute(1, 1);
    // C1 controls and the private use areas have nothing a font can show.
    if (cp < 0xA0 || (cp >= 0xE000 && cp <= 0xF8FF) || cp >= 0xF0000)
        return substitute(length, static_cast<std::uint8_t>(cells_of(cp)));
    return classify(cp, length, static_cast<std::uint8_t>(cells_of(cp)), bytes, size, offset);
}

bool is_valid_utf8(const unsigned char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size;) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        DecodedChar d = decode_utf8_at(bytes, size, i);
        if (d.kind == char_substitute && d.length == 1) return false;
        i += d.length;
    }
    return true;
}
