// Numeric and choice entry on the main and sub pages: the typed digits are
// checked against the field's rule and stored in current_options when they
// pass; the key that ended the entry goes back to the command loop.
#include "editor/number_entry.hpp"

#include <cstdint>

#include "console/input_field.hpp"
#include "editor/fields.hpp"

namespace {

enum RuleKind {
    rule_range,        // Enter and min <= v <= max
    rule_slant_angle,  // Enter and v in 0-60, 120-240 or 300-360
    rule_always,       // stored whatever key ended the entry
};

// The rule of each form field, in field order (0-31).
struct EntryRule {
    RuleKind kind;
    unsigned min, max;
};

constexpr unsigned any = 0xFFFF;

const EntryRule entry_rules[32] = {
    {rule_range, 20, 500},          //  0 chars_per_line
    {rule_range, 0, 3},             //  1 kinsoku
    {rule_range, 20, 500},          //  2 lines_per_page
    {rule_range, 0, 1},             //  3 orientation
    {rule_range, 0, 5},             //  4 typeface
    {rule_range, 0, 1},             //  5 date_separator
    {rule_range, 2, 64},            //  6 tab_width
    {rule_range, 0, 1},             //  7 form_feed_mode
    {rule_range, 1, 16},            //  8 copies
    {rule_range, 0, 1},             //  9 line_number_update
    {rule_range, 0, 1},             // 10 control_code_mode
    {rule_range, 0, 1},             // 11 heading_print
    {rule_range, 0, 1},             // 12 delimiter_print
    {rule_range, 0, 1},             // 13 line_number_print
    {rule_range, 0, 3},             // 14 paper_size
    {rule_range, 0, 5},             // 15 columns
    {rule_range, 0, 50},            // 16 left_margin
    {rule_slant_angle, 0, 0},       // 17 slant_angle
    {rule_range, 0, 50},            // 18 right_margin
    {rule_range, 0, 360},           // 19 rotation_angle
    {rule_range, 0, 50},            // 20 top_margin
    {rule_always, 0, any},          // 21 end_beep_length
    {rule_range, 0, 50},            // 22 bottom_margin
    {rule_range, 0, 1},             // 23 ank_font
    {rule_range, 0, 1},             // 24 continuous_print
    {rule_range, 0, 1},             // 25 odd_even_split
    {rule_range, 1, any},           // 26 first_page_number
    {rule_range, 0, any},           // 27 symbol_attribute (no range test)
    {rule_range, 50, 150},          // 28 char_width_pct
    {rule_range, 50, 150},          // 29 char_height_pct
    {rule_range, 50, 150},          // 30 rule_width_pct
    {rule_range, 50, 150},          // 31 rule_height_pct
};

bool rule_holds(const EntryRule& rule, int result, unsigned v) {
    switch (rule.kind) {
    case rule_always: return true;
    case rule_slant_angle: return result == 0 && (v <= 60 || (v >= 120 && v <= 240) || (v >= 300 && v <= 360));
    case rule_range: return result == 0 && v >= rule.min && v <= rule.max;
    }
    return false;
}

}  // namespace

unsigned typed_value(const char* digits) {
    unsigned v = 0;
    for (const char* p = digits; *p >= '0' && *p <= '9'; ++p) v = (v * 10 + static_cast<unsigned>(*p - '0')) & 0xFFFF;
    return v;
}

KeyCode entry_result_key(int result) { return result == 0 ? KeyCode{0} : exit_keys[result - 1]; }

KeyCode enter_number(int field) {
    const FieldPlace* place = field_place(field);
    if (field < 0 || field > 31 || place == nullptr) return key_none;
    char digits[8] = {};
    int insert_mode = 1;
    int result = input_digits(place->value_column, place->row, digits, place->width, 0x0E03, 36, &insert_mode, ' ');
    unsigned v = typed_value(digits);
    const EntryRule& rule = entry_rules[field];
    if (rule_holds(rule, result, v)) store_form_field(field, static_cast<std::uint16_t>(v));
    dsp_pos(field, 0, 0);
    return entry_result_key(result);
}
