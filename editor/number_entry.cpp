// Numeric and choice entry on the main and sub pages: the typed digits are
// checked against the field's rule (app/form_rules) and stored in
// current_options when they pass; the key that ended the entry goes back to
// the command loop.
#include "editor/number_entry.hpp"

#include <cstdint>

#include "app/form_rules.hpp"
#include "console/input_field.hpp"
#include "editor/fields.hpp"

unsigned typed_value(const char* digits) {
    unsigned v = 0;
    for (const char* p = digits; *p >= '0' && *p <= '9'; ++p) v = (v * 10 + static_cast<unsigned>(*p - '0')) & 0xFFFF;
    return v;
}

KeyCode entry_result_key(int result) { return result == 0 ? KeyCode{0} : exit_keys[result - 1]; }

KeyCode enter_number(int field) {
    const FieldPlace* place = field_place(field);
    if (field < 0 || field >= form_field_count || place == nullptr) return key_none;
    char digits[8] = {};
    int insert_mode = 1;
    int result = input_digits(place->value_column, place->row, digits, place->width, 0x0E03, 36, &insert_mode, ' ');
    unsigned v = typed_value(digits);
    const FormRule& rule = form_rule(field);
    if ((result == 0 || rule.kept_on_any_key) && rule_holds(rule, v)) store_form_field(field, static_cast<std::uint16_t>(v));
    dsp_pos(field, 0, 0);
    return entry_result_key(result);
}
