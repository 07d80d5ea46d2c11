// The kinsoku character classes: one table, and the bit sets built from it
// on first use.
#include "printer/layout/kinsoku.hpp"

#include <string_view>

// Answers the layout's line-break questions about single characters and pairs. The classes below
// are the only source: rule_bits turns them into bit sets at the first query, and has_rule then
// needs one lookup per character however long the lists grow. Each class carries one rule, and
// classes with the same rule merge into one set.
const KinsokuClass kinsoku_classes[] = {
    {"cl-01", "opening brackets", kinsoku_no_line_end, U"‘“（〔［｛〈《「『【⦅〘〖«〝｟"},
    {"cl-02", "closing brackets", kinsoku_no_line_start, U"’”）〕］｝〉》」』】⦆〙〗»〟｠"},
    {"cl-03", "hyphens", kinsoku_no_line_start, U"‐〜゠–～"},
    {"cl-04", "dividing punctuation marks", kinsoku_no_line_start, U"？！‼⁇⁈⁉"},
    {"cl-05", "middle dots", kinsoku_no_line_start, U"・：；"},
    {"cl-06", "full stops", kinsoku_no_line_start, U"。．"},
    {"cl-07", "commas", kinsoku_no_line_start, U"、，"},
    {"cl-08", "inseparable characters", kinsoku_inseparable, U"—―…‥〳〴〵"},
    {"cl-09", "iteration marks", kinsoku_no_line_start, U"ヽヾゝゞ々〻"},
    {"cl-10", "prolonged sound mark", kinsoku_no_line_start, U"ー"},
    {"cl-11", "small kana", kinsoku_no_line_start,
     U"ぁぃぅぇぉァィゥェォっゃゅょゎゕゖッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"},
    {"marks", "ditto and voiced sound marks", kinsoku_no_line_start, U"〃゛゜"},
    {"half-start", "half-width forms no line starts with", kinsoku_no_line_start, U"｣｡､･ｰｧｨｩｪｫｬｭｮｯﾞﾟ"},
    {"half-end", "half-width forms no line ends with", kinsoku_no_line_end, U"｢"},
    {"ascii-start", "ASCII no line starts with", kinsoku_no_line_start, U")]},.:;?!"},
    {"ascii-end", "ASCII no line ends with", kinsoku_no_line_end, U"([{"},
};
// The size can be taken only here, where the array is complete; the header declares it without a
// bound.
const std::size_t kinsoku_class_count = sizeof kinsoku_classes / sizeof kinsoku_classes[0];

namespace {

// One bit per BMP character for each rule, built from the table on first use
// (every character of the table is in the BMP).
struct RuleBits {
    // The first index is the KinsokuRule value, so a further rule needs a further row.
    std::uint64_t bits[3][0x10000 / 64] = {};
};

const RuleBits& rule_bits() {
    static const RuleBits table = [] {
        RuleBits t;
        // U+3002 is 12290, which sets bit 2 of word 192. A character above U+FFFF would index past
        // its row.
        for (const KinsokuClass& c : kinsoku_classes)
            for (char32_t cp : std::u32string_view(c.chars)) t.bits[c.rule][cp / 64] |= std::uint64_t{1} << (cp % 64);
        return t;
    }();
    return table;
}

bool has_rule(char32_t cp, KinsokuRule rule) {
    // The range test comes first, since a larger code point would read outside the row; such
    // characters have no rule.
    return cp <= 0xFFFF && (rule_bits().bits[rule][cp / 64] >> (cp % 64) & 1) != 0;
}

}  // namespace

bool forbidden_at_line_start(char32_t cp) { return has_rule(cp, kinsoku_no_line_start); }
bool forbidden_at_line_end(char32_t cp) { return has_rule(cp, kinsoku_no_line_end); }
// The two need not be the same character: a dash followed by an ellipsis is kept together too.
bool inseparable_pair(char32_t before, char32_t after) {
    return has_rule(before, kinsoku_inseparable) && has_rule(after, kinsoku_inseparable);
}
