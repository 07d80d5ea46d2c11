// Bringing a record's words inside the form's rules, once, where the print
// program takes the record in: the layout and the renderer must neither crash
// nor run without bound on a record read from a file.
#include "printer/layout/checked_options.hpp"

#include "app/form_rules.hpp"
#include "app/option_block_builtin.hpp"

CheckedOptions check_options(const OptionBlock& record) {
    OptionBlock o = record;
    for (int field = 0; field < form_field_count; ++field) {
        const FormRule& rule = form_rule(field);
        set_record_word(o, rule.offset, nearest_allowed(rule, record_word(o, rule.offset)));
    }
    for (HeadingLine& h : o.headings)
        if (h.position > heading_position_last) h.position = heading_position_last;
    return CheckedOptions(o);
}

CheckedOptions::CheckedOptions() : record_(builtin_options) {}
