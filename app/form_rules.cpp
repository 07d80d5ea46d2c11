// The table of the form's rules and the two ways of applying them: testing a
// typed value, and bringing a record's word to the nearest value allowed.
#include "app/form_rules.hpp"

#include <algorithm>
#include <cstring>

namespace {

// Each field number of the form indexes one row, which gives a word's place in the option record,
// its test and its bounds. rule_holds judges a value by such a row and nearest_allowed turns it
// into one that passes, while record_word and set_record_word use the row's offset to reach the
// word itself. Nothing here changes state except set_record_word, which writes into the record it
// is given.
#define WORD(member) #member, offsetof(OptionBlock, member)

// WORD fills the first two arguments from one spelling of the member, so the name in messages and
// the offset always belong to the same word.
constexpr FormRule range(const char* member, std::size_t offset, std::uint16_t low, std::uint16_t high) {
    return {member, offset, WordTest::range, low, high, false};
}

// In form field order: even fields the left column, odd fields the right.
const FormRule form_rules[form_field_count] = {
    range(WORD(chars_per_line), 20, 500),      //  0
    range(WORD(kinsoku), 0, 3),                //  1
    range(WORD(lines_per_page), 20, 500),      //  2
    range(WORD(orientation), 0, 1),            //  3
    range(WORD(typeface), 0, 5),               //  4
    range(WORD(date_separator), 0, 1),         //  5
    range(WORD(tab_width), 2, 64),             //  6
    range(WORD(form_feed_mode), 0, 1),         //  7
    range(WORD(copies), 1, 16),                //  8
    range(WORD(line_number_update), 0, 1),     //  9
    range(WORD(control_code_mode), 0, 1),      // 10
    range(WORD(heading_print), 0, 1),          // 11
    range(WORD(delimiter_print), 0, 1),        // 12
    range(WORD(line_number_print), 0, 1),      // 13
    range(WORD(paper_size), 0, 3),             // 14
    range(WORD(columns), 0, 5),                // 15
    range(WORD(left_margin), 0, 50),           // 16
    {WORD(slant_angle), WordTest::slant, 0, 360, false},  // 17
    range(WORD(right_margin), 0, 50),          // 18
    range(WORD(rotation_angle), 0, 360),       // 19
    range(WORD(top_margin), 0, 50),            // 20
    {WORD(end_beep_length), WordTest::none, 0, 9999, true},  // 21
    range(WORD(bottom_margin), 0, 50),         // 22
    range(WORD(ank_font), 0, 1),               // 23
    range(WORD(continuous_print), 0, 1),       // 24
    range(WORD(odd_even_split), 0, 1),         // 25
    range(WORD(first_page_number), 1, 9999),   // 26
    {WORD(symbol_attribute), WordTest::none, 0, 999, false},  // 27
    range(WORD(char_width_pct), 50, 150),      // 28
    range(WORD(char_height_pct), 50, 150),     // 29
    range(WORD(rule_width_pct), 50, 150),      // 30
    range(WORD(rule_height_pct), 50, 150),     // 31
};

#undef WORD

}  // namespace

// The index is not checked: field must be 0-31. Heading fields have no row here.
const FormRule& form_rule(int field) { return form_rules[field]; }

const FormRule* form_rule_at(std::size_t offset) {
    // Only an exact start of a word matches: offset 36 finds the kinsoku row, while 12, a reserved
    // word, runs through the table and gives nullptr.
    for (const FormRule& rule : form_rules)
        if (rule.offset == offset) return &rule;
    return nullptr;
}

bool slant_allowed(unsigned angle) { return angle <= 60 || (angle >= 120 && angle <= 240) || (angle >= 300 && angle <= 360); }

std::uint16_t nearest_slant(std::uint16_t angle) {
    if (angle > 360) return 360;
    // 89 drops to 60, 90 rises to 120.
    if (angle > 60 && angle < 120) return angle < 90 ? 60 : 120;
    if (angle > 240 && angle < 300) return angle < 270 ? 240 : 300;
    return angle;
}

bool rule_holds(const FormRule& rule, unsigned v) {
    switch (rule.test) {
    // v is compared as unsigned, before any cut to 16 bits: 65556 fails a 20-500 range, although
    // its low 16 bits are 20.
    case WordTest::range: return v >= rule.low && v <= rule.high;
    case WordTest::slant: return slant_allowed(v);
    case WordTest::none: return true;
    }
    return false;
}

std::uint16_t nearest_allowed(const FormRule& rule, std::uint16_t v) {
    switch (rule.test) {
    // std::clamp needs low <= high in the row. For copies (1-16), 0 becomes 1 and 40 becomes 16.
    case WordTest::range: return std::clamp(v, rule.low, rule.high);
    case WordTest::slant: return nearest_slant(v);
    case WordTest::none: return v;
    }
    return v;
}

std::uint16_t record_word(const OptionBlock& record, std::size_t offset) {
    std::uint16_t value;
    // Copying bytes avoids a misaligned access in the packed record. The offset is not checked and
    // must leave two bytes inside it, so 420 is the highest.
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&record) + offset, sizeof value);
    return value;
}

void set_record_word(OptionBlock& record, std::size_t offset, std::uint16_t value) {
    std::memcpy(reinterpret_cast<unsigned char*>(&record) + offset, &value, sizeof value);
}
