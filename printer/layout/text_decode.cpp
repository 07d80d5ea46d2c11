// Character decoding for the layout: the CP932 decoding table (built once,
// on first use) and the Unicode properties of the BMP's characters (a block
// of 256 at a time, as the text meets them), both in static storage; the
// cell width of every character, and what the inline decoders need out of
// line.
#include "printer/layout/text_decode.hpp"

#include <unicode/uchar.h>

#include <array>

#include "platform/cp932_table.hpp"
#include "printer/layout/typeset.hpp"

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

// ICU's grapheme cluster break values in ours. The half-width voiced sound
// marks take a cell of their own after their kana, as they do in CP932 text,
// rather than extending it.
ClusterBreak cluster_break_of(char32_t cp) {
    if (cp == 0xFF9E || cp == 0xFF9F) return break_other;
    switch (u_getIntPropertyValue(static_cast<UChar32>(cp), UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_CONTROL: return break_control;
    case U_GCB_CR: return break_cr;
    case U_GCB_EXTEND: return break_extend;
    case U_GCB_L: return break_l;
    case U_GCB_LF: return break_lf;
    case U_GCB_LV: return break_lv;
    case U_GCB_LVT: return break_lvt;
    case U_GCB_T: return break_t;
    case U_GCB_V: return break_v;
    case U_GCB_SPACING_MARK: return break_spacing_mark;
    case U_GCB_PREPEND: return break_prepend;
    case U_GCB_REGIONAL_INDICATOR: return break_regional;
    case U_GCB_ZWJ: return break_zwj;
    default: return break_other;
    }
}

unsigned unicode_cells(char32_t cp) {
    UChar32 c = static_cast<UChar32>(cp);
    switch (u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH)) {
    case U_EA_WIDE:
    case U_EA_FULLWIDTH: return 2;
    case U_EA_AMBIGUOUS: return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK)) ? 1 : 2;
    default: return 1;
    }
}

// The CharInfo of the BMP's characters, a block at a time (make_info_block).
std::array<std::array<CharInfo, 0x100>, 0x100> info_blocks;
std::array<const CharInfo*, 0x100> made_blocks;

// One bit per BMP character, set where CP932 holds it as a double-byte code.
const std::array<std::uint64_t, 0x10000 / 64>& cp932_double_bits() {
    static const std::array<std::uint64_t, 0x10000 / 64> bits = [] {
        std::array<std::uint64_t, 0x10000 / 64> b{};
        for (const Cp932Pair& p : cp932_table)
            if (p.cp932 >= 0x100) b[p.unicode / 64] |= std::uint64_t{1} << (p.unicode % 64);
        return b;
    }();
    return bits;
}

}  // namespace

const DecodeTables& decode_tables() {
    static const DecodeTables tables{decoding_table().data(), made_blocks.data()};
    return tables;
}

const CharInfo* make_info_block(unsigned block) {
    std::array<CharInfo, 0x100>& infos = info_blocks[block];
    for (char32_t i = 0; i < 0x100; ++i) infos[i] = unicode_info(block << 8 | i);
    made_blocks[block] = infos.data();
    return infos.data();
}

CharInfo unicode_info(char32_t cp) {
    UChar32 c = static_cast<UChar32>(cp);
    ClusterBreak b = cluster_break_of(cp);
    CharInfo info = static_cast<CharInfo>(b << info_break_shift);
    if (unicode_cells(cp) == 2) info |= info_wide;
    if (b == break_extend || b == break_zwj || b == break_spacing_mark || b == break_l || b == break_v ||
        b == break_t || b == break_lv || b == break_lvt || b == break_regional || b == break_prepend)
        info |= info_joins;
    if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) info |= info_ignorable;
    if (u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC)) info |= info_pictographic;
    return info;
}

unsigned cells_of(char32_t cp) {
    if (cp <= 0xFFFF && (cp932_double_bits()[cp / 64] >> (cp % 64) & 1)) return 2;
    CharInfo info = char_info(decode_tables(), cp);
    ClusterBreak b = break_class(info);
    if ((info & info_ignorable) || b == break_extend || b == break_zwj) return 0;
    return info_cells(info);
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

void settle_encoding(SourceText& text) {
    // A window at a time, each ending before a byte that starts a character
    // (so none is split), telling the bytes which windows are passed: a
    // mapped text drops them.
    constexpr std::size_t window = 4u << 20;
    const unsigned char* data = text.bytes.data();
    const std::size_t size = text.bytes.size();
    bool valid = true;
    for (std::size_t at = 0; at < size && valid;) {
        std::size_t end = std::min(size, at + window);
        while (end < size && (data[end] & 0xC0) == 0x80 && end < at + window + 4) ++end;
        valid = is_valid_utf8(data + at, end - at);
        at = end;
        text.bytes.passed(at);
    }
    text.bytes.passed(size);
    text.utf8 = valid;
}
