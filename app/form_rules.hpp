// The form's rules: the values each word of the option record may hold, one
// table in form field order. The editor tests typed values against it before
// storing them; the print program brings a record's words inside it before
// laying a text out; the print program's overrides are held to it too.
#pragma once
#include <cstddef>
#include <cstdint>

#include "app/option_block.hpp"

enum class WordTest : std::uint8_t {
    range,  // low <= v <= high
    slant,  // 0-60, 120-240 or 300-360 degrees
    none,   // no test: only the width of the form's box bounds it (low-high)
};

struct FormRule {
    const char* member;    // the word's name in the record, for messages
    std::size_t offset;    // where the word lies in the record
    WordTest test;
    std::uint16_t low, high;
    bool kept_on_any_key;  // the editor stores it whatever key ended the entry
};

inline constexpr int form_field_count = 32;

// The rule of form field 0-31 (0-15 the main page, 16-31 the sub page).
const FormRule& form_rule(int field);

// The rule of a record word by its offset in the record; nullptr for a word
// the form does not edit (the reserved words, the headings).
const FormRule* form_rule_at(std::size_t offset);

// A heading line's print position: 0 not printed, 1 right, 2 centre, 3 left.
inline constexpr std::uint16_t heading_position_last = 3;

// Slant angles the form allows: 0-60, 120-240 and 300-360 degrees.
bool slant_allowed(unsigned angle);
// The allowed slant angle nearest to `angle` (above 360: 360). Halfway
// across a refused arc, at 90 and 270, the angle goes up, to 120 and 300.
std::uint16_t nearest_slant(std::uint16_t angle);

// True when v passes the rule's test (always for WordTest::none).
bool rule_holds(const FormRule& rule, unsigned v);
// The value nearest to v that passes the rule's test: a number to the nearer
// end of its range, a slant to the nearest allowed angle; v itself for a word
// without a test.
std::uint16_t nearest_allowed(const FormRule& rule, std::uint16_t v);

// A word of a record by its offset (the record is packed: no references to
// its members).
std::uint16_t record_word(const OptionBlock& record, std::size_t offset);
void set_record_word(OptionBlock& record, std::size_t offset, std::uint16_t value);
