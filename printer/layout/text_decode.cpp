// Character decoding for the layout: the CP932 decoding table (built once,
// on first use, in static storage), the cell width of every character, and
// what the inline decoders need out of line.
#include "printer/layout/text_decode.hpp"

#include <algorithm>
#include <array>

#include "platform/cp932_table.hpp"
#include "printer/layout/typeset.hpp"
#include "printer/layout/wide_table.hpp"

namespace {

using namespace decode_detail;

constexpr std::size_t cp932_count = sizeof cp932_table / sizeof cp932_table[0];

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


// Every double-byte code -> Unicode (0: none), built once on first use in
// static storage from the shared table. Where several characters share one
// code (0x8160 is both U+301C and U+FF5E) the higher code point is the one
// the code decodes to, as CP932 decoders do; codes that repeat a character
// held elsewhere decode as that other place.
const std::array<std::uint16_t, double_codes>& decoding_table() {
    static const std::array<std::uint16_t, double_codes> table = [] {
        std::array<std::uint16_t, double_codes> t{};
        for (std::size_t i = 0; i < cp932_count; ++i) {
            const Cp932Pair& p = cp932_table[i];
            if (p.cp932 < 0x100 || !is_cp932_lead(static_cast<unsigned char>(p.cp932 >> 8)) ||
                !is_cp932_trail(static_cast<unsigned char>(p.cp932 & 0xFF)))
                continue;
            std::uint16_t& slot = t[double_index(p.cp932)];
            if (p.unicode > slot) slot = p.unicode;
        }
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!is_cp932_lead(static_cast<unsigned char>(lead))) continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (!is_cp932_trail(static_cast<unsigned char>(trail))) continue;
                std::uint16_t code = static_cast<std::uint16_t>(lead << 8 | trail);
                std::uint16_t same = canonical_code(code);
                if (same != code && t[double_index(code)] == 0) t[double_index(code)] = t[double_index(same)];
            }
        }
        return t;
    }();
    return table;
}

// Cells of every BMP character, one bit each (set: two cells), built once on
// first use: the wide ranges, then CP932's own forms over them.
const std::array<std::uint64_t, 0x10000 / 64>& double_width_bits() {
    static const std::array<std::uint64_t, 0x10000 / 64> bits = [] {
        std::array<std::uint64_t, 0x10000 / 64> b{};
        auto set = [&b](char32_t cp, bool wide) {
            std::uint64_t bit = std::uint64_t{1} << (cp % 64);
            if (wide) b[cp / 64] |= bit;
            else b[cp / 64] &= ~bit;
        };
        for (const WideRange& r : wide_table)
            for (char32_t cp = r.first; cp <= r.last && cp <= 0xFFFF; ++cp) set(cp, true);
        for (const Cp932Pair& p : cp932_table) set(p.unicode, p.cp932 >= 0x100);
        return b;
    }();
    return bits;
}

}  // namespace

const DecodeTables& decode_tables() {
    static const DecodeTables tables{decoding_table().data(), double_width_bits().data()};
    return tables;
}

unsigned cells_of(char32_t cp) { return cells(decode_tables(), cp); }

unsigned astral_cells(char32_t cp) {
    const WideRange* end = wide_table + sizeof wide_table / sizeof wide_table[0];
    const WideRange* at =
        std::lower_bound(wide_table, end, cp, [](const WideRange& r, char32_t c) { return r.last < c; });
    return at != end && at->first <= cp ? 2 : 1;
}

DecodedChar decode_utf8_at(const unsigned char* bytes, std::size_t size, std::size_t offset) {
    return decode_utf8(decode_tables(), bytes, size, offset);
}

DecodedChar decode_cp932_at(const unsigned char* bytes, std::size_t size, std::size_t offset) {
    return decode_cp932(decode_tables(), bytes, size, offset);
}

bool is_valid_utf8(const unsigned char* bytes, std::size_t size) {
    const DecodeTables& tables = decode_tables();
    for (std::size_t i = 0; i < size;) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        DecodedChar d = decode_utf8(tables, bytes, size, i);
        if (d.kind == char_substitute && d.length == 1) return false;
        i += d.length;
    }
    return true;
}

void settle_encoding(SourceText& text) { text.utf8 = is_valid_utf8(text.bytes.data(), text.bytes.size()); }
