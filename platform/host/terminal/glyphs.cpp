// Screen cells into glyphs: CP932 decoding (iconv's CP932, row by row as lead
// bytes are first met; the built-in table where iconv lacks it), the box bytes,
// the filler column behind a narrow double-byte glyph, and the locale's own
// character for a code whose CP932 character the locale's encoding lacks.
#include "platform/host/terminal/glyphs.hpp"

#include <iconv.h>
#include <langinfo.h>

#include <climits>
#include <cstring>
#include <cwchar>

#include "platform/cp932_bytes.hpp"
#include "platform/cp932_table.hpp"
#include "platform/host/terminal/key_decoder.hpp"

namespace {

constexpr char32_t unknown_glyph = 0x3013;  // the geta mark stands for a code with no character

int lead_index(std::uint8_t lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 0x1F; }

// Decoded rows: one per lead byte, 256 trail bytes each.
struct DecodeRows {
    bool ready[60] = {};
    char32_t glyphs[60][256] = {};
};

DecodeRows& decode_rows() {
    static DecodeRows rows;
    return rows;
}

// The built-in table read backwards; of two characters with one code the later
// one (the full-width form) is the one CP932 decodes to.
char32_t table_decode(std::uint16_t code) {
    char32_t found = 0;
    for (const Cp932Pair& p : cp932_table)
        if (p.cp932 == code) found = p.unicode;
    return found;
}

void fill_row(std::uint8_t lead, char32_t* row) {
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    for (int trail = 0; trail < 256; ++trail) {
        row[trail] = 0;
        if (!is_cp932_trail(static_cast<std::uint8_t>(trail))) continue;
        char32_t c = 0;
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            unsigned char out[8] = {};
            char* in_p = in;
            char* out_p = reinterpret_cast<char*>(out);
            std::size_t in_left = 2, out_left = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &in_p, &in_left, &out_p, &out_left) != static_cast<std::size_t>(-1) && in_left == 0 &&
                out_left == sizeof out - 4)
                c = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<unsigned>(out[3]) << 24);
        } else {
            c = table_decode(static_cast<std::uint16_t>(lead << 8 | trail));
        }
        if (c >= 0xE000 && c <= 0xF8FF) c = 0;  // the user-defined area has no glyph here
        row[trail] = c;
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
}

// --- the locale's encoding ---------------------------------------------------

enum class LocaleKind { utf8, euc_jp, shift_jis, other };

LocaleKind kind_of_codeset(const char* codeset) {
    if (!codeset) return LocaleKind::other;
    auto is = [codeset](const char* name) { return strcasecmp(codeset, name) == 0; };
    if (is("UTF-8") || is("utf8")) return LocaleKind::utf8;
    if (is("EUC-JP") || is("eucJP") || is("EUC-JP-MS")) return LocaleKind::euc_jp;
    if (is("SHIFT_JIS") || is("SJIS") || is("SHIFT-JIS") || is("CP932") || is("WINDOWS-31J")) return LocaleKind::shift_jis;
    return LocaleKind::other;
}

// Asked for every glyph drawn: the codeset's name is compared only when the
// locale has changed (the C library keeps each loaded locale, and its
// codeset name, at a place of its own).
LocaleKind locale_kind() {
    static const char* known_codeset = nullptr;
    static LocaleKind known_kind = LocaleKind::other;
    const char* codeset = nl_langinfo(CODESET);
    if (codeset != known_codeset || !codeset) {
        known_kind = kind_of_codeset(codeset);
        known_codeset = codeset;
    }
    return known_kind;
}

// The locale's character for some bytes, 0 when they are not one character.
char32_t locale_decode(const char* bytes, std::size_t count) {
    wchar_t wide = 0;
    std::mbstate_t mb{};
    std::size_t n = std::mbrtowc(&wide, bytes, count, &mb);
    return n == count ? static_cast<char32_t>(wide) : 0;
}

// A Shift-JIS code of the JIS X 0208 rows 1-94 as its row and cell, false for
// the codes above them (the extension rows).
bool jis_position(std::uint16_t code, int* row, int* cell) {
    int lead = code >> 8, trail = code & 0xFF;
    if (!(lead >= 0x81 && lead <= 0x9F) && !(lead >= 0xE0 && lead <= 0xEF)) return false;
    int r = (lead <= 0x9F ? lead - 0x81 : lead - 0xC1) * 2 + 1;
    if (trail >= 0x9F) {
        *row = r + 1;
        *cell = trail - 0x9E;
    } else {
        *row = r;
        *cell = trail - (trail >= 0x80 ? 0x40 : 0x3F);
    }
    return true;
}

std::uint16_t shift_jis_of(int row, int cell) {
    int lead = (row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0);
    int trail = row % 2 == 1 ? cell + 0x3F + (cell >= 64 ? 1 : 0) : cell + 0x9E;
    return static_cast<std::uint16_t>(lead << 8 | trail);
}

// The character a Japanese locale keeps at the code's own place: the same two
// bytes in Shift-JIS, the same row and cell in EUC-JP. 0 when it has none.
char32_t character_at_code(LocaleKind kind, std::uint16_t code) {
    char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    if (kind == LocaleKind::euc_jp) {
        int row, cell;
        if (!jis_position(code, &row, &cell)) return 0;
        bytes[0] = static_cast<char>(row + 0xA0);
        bytes[1] = static_cast<char>(cell + 0xA0);
    }
    return locale_decode(bytes, 2);
}

// CP932 and the JIS tables map these codes to different characters: CP932's
// character first, the JIS one beside it.
constexpr struct {
    char32_t cp932, jis;
} jis_equivalents[] = {
    {0xFF5E, 0x301C},  // FULLWIDTH TILDE, WAVE DASH
    {0x2225, 0x2016},  // PARALLEL TO, DOUBLE VERTICAL LINE
    {0xFF0D, 0x2212},  // FULLWIDTH HYPHEN-MINUS, MINUS SIGN
    {0xFFE0, 0x00A2},  // FULLWIDTH CENT SIGN, CENT SIGN
    {0xFFE1, 0x00A3},  // FULLWIDTH POUND SIGN, POUND SIGN
    {0xFFE2, 0x00AC},  // FULLWIDTH NOT SIGN, NOT SIGN
    {0x2015, 0x2014},  // HORIZONTAL BAR, EM DASH
    {0xFFE4, 0x00A6},  // FULLWIDTH BROKEN BAR, BROKEN BAR
};

}  // namespace

bool locale_writes(char32_t c) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t mb{};
    return std::wcrtomb(bytes, static_cast<wchar_t>(c), &mb) != static_cast<std::size_t>(-1);
}

char32_t locale_glyph(std::uint16_t code, char32_t character) {
    LocaleKind kind = locale_kind();
    if (kind == LocaleKind::utf8 || character < 0x80) return character;
    if (kind != LocaleKind::other && code > 0xFF) {
        char32_t own = character_at_code(kind, code);
        if (own != 0 && locale_writes(own)) return own;
    }
    if (locale_writes(character)) return character;
    for (const auto& e : jis_equivalents)
        if (e.cp932 == character && locale_writes(e.jis)) return e.jis;
    if (locale_writes(unknown_glyph)) return unknown_glyph;
    return 0;
}

int locale_character_to_cp932(char32_t character) {
    LocaleKind kind = locale_kind();
    for (const auto& e : jis_equivalents)
        if (e.jis == character) return unicode_to_cp932(e.cp932);
    if (kind != LocaleKind::euc_jp && kind != LocaleKind::shift_jis) return -1;
    char bytes[MB_LEN_MAX];
    std::mbstate_t mb{};
    if (std::wcrtomb(bytes, static_cast<wchar_t>(character), &mb) != 2) return -1;
    int first = static_cast<unsigned char>(bytes[0]), second = static_cast<unsigned char>(bytes[1]);
    if (kind == LocaleKind::shift_jis) return is_cp932_lead(static_cast<std::uint8_t>(first)) ? first << 8 | second : -1;
    if (first < 0xA1 || first > 0xFE || second < 0xA1 || second > 0xFE) return -1;
    return shift_jis_of(first - 0xA0, second - 0xA0);
}

char32_t cp932_to_unicode(std::uint16_t code) {
    std::uint8_t lead = static_cast<std::uint8_t>(code >> 8), trail = static_cast<std::uint8_t>(code & 0xFF);
    if (!is_cp932_lead(lead) || !is_cp932_trail(trail)) return 0;
    DecodeRows& rows = decode_rows();
    int index = lead_index(lead);
    if (!rows.ready[index]) {
        fill_row(lead, rows.glyphs[index]);
        rows.ready[index] = true;
    }
    return rows.glyphs[index][trail];
}

char32_t single_byte_glyph(std::uint8_t byte) {
    static constexpr char32_t box[] = {0x250C, 0x2510, 0x2514, 0x2518, 0x2502, 0x2500};  // 0x01-0x06
    if (byte >= 0x20 && byte <= 0x7E) return byte;
    if (byte >= 0x01 && byte <= 0x06) return box[byte - 1];
    if (byte >= 0xA1 && byte <= 0xDF) return 0xFF61 + (byte - 0xA1);
    if (byte < 0x20) return ' ';
    return '?';
}

bool is_box_piece(char32_t glyph) {
    static constexpr char32_t pieces[] = {0x250C, 0x250F, 0x2510, 0x2513, 0x2514, 0x2517,
                                          0x2518, 0x251B, 0x2502, 0x2503, 0x2500, 0x2501};
    for (char32_t c : pieces)
        if (c == glyph) return true;
    return false;
}

OneColumn one_column_form(char32_t glyph, bool writable, bool utf8, WidthOf width_of) {
    if (writable && (glyph < 0x80 || width_of(glyph) == 1)) return OneColumn::itself;
    if (!is_box_piece(glyph)) return OneColumn::question_mark;
    return utf8 ? OneColumn::ascii : OneColumn::line_set;
}

char32_t filler_after(char32_t glyph) {
    // Box pieces with a light or a heavy arm to the right.
    static constexpr char32_t light[] = {0x2500, 0x250C, 0x2514, 0x251C, 0x2520, 0x252C, 0x2530, 0x2534, 0x2538, 0x253C, 0x2542};
    static constexpr char32_t heavy[] = {0x2501, 0x250F, 0x2517, 0x251D, 0x2523, 0x252F, 0x2533, 0x2537, 0x253B, 0x253F, 0x254B};
    for (char32_t c : light)
        if (c == glyph) return 0x2500;
    for (char32_t c : heavy)
        if (c == glyph) return 0x2501;
    return ' ';
}

CellGlyph cell_glyph(const Cell* row, int column, WidthOf width_of) {
    const Cell& cell = row[column];
    if (cell.part == cell_trail) return {' ', 0, 1};  // a trail byte is drawn with its lead byte
    if (cell.part != cell_lead || column + 1 >= screen_columns) return {single_byte_glyph(cell.byte), 0, 1};
    std::uint16_t code = static_cast<std::uint16_t>(cell.byte << 8 | row[column + 1].byte);
    char32_t glyph = cp932_to_unicode(code);
    if (glyph == 0) glyph = unknown_glyph;
    glyph = locale_glyph(code, glyph);
    if (glyph == 0) return {'?', ' ', 2};
    int width = width_of(glyph);
    if (width == 2) return {glyph, 0, 2};
    if (width == 1) return {glyph, filler_after(glyph), 2};
    return {'?', ' ', 2};  // nothing the terminal can show
}

int cp932_text_to_unicode(const unsigned char* bytes, int count, int* lead, char32_t* out) {
    int written = 0;
    for (int i = 0; i < count; ++i) {
        std::uint8_t b = bytes[i];
        if (*lead >= 0) {
            std::uint8_t l = static_cast<std::uint8_t>(*lead);
            *lead = -1;
            if (is_cp932_trail(b)) {
                std::uint16_t code = static_cast<std::uint16_t>(l << 8 | b);
                char32_t c = locale_glyph(code, cp932_to_unicode(code) ? cp932_to_unicode(code) : unknown_glyph);
                out[written++] = c ? c : '?';
                continue;
            }
            out[written++] = '?';
        }
        if (is_cp932_lead(b)) {
            *lead = b;
            continue;
        }
        if (b == '\n' || b == '\r' || b == '\b' || b == '\a' || b == '\t') out[written++] = b;
        else if (b >= 0x20 || (b >= 0x01 && b <= 0x06)) out[written++] = single_byte_glyph(b);
    }
    return written;
}
