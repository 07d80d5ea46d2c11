// Heading page entry: a print position is typed as one digit like a choice; a
// heading text is edited with the line editor and stored only after Enter.
#include "editor/heading_entry.hpp"

#include <cstring>

#include "app/form_rules.hpp"
#include "app/option_block.hpp"
#include "console/input_field.hpp"
#include "console/line_editor.hpp"
#include "console/text_out.hpp"
#include "editor/fields.hpp"
#include "editor/number_entry.hpp"

namespace {

// Matches the width of the text entries in the field table and the span draw_text paints; the
// three have to change together.
constexpr int text_width = 39;
constexpr std::size_t text_size = sizeof(HeadingLine::text);

// Stores the digit only after Enter and only up to heading_position_last. In other cases the
// redraw replaces what was typed with the stored position.
KeyCode enter_position(int field, HeadingLine& heading) {
    const FieldPlace* place = field_place(100 + field);
    char digits[64] = {};
    int insert_mode = 1;
    int result = input_digits(place->value_column, place->row, digits, 1, 0x0E03, 36, &insert_mode, ' ');
    unsigned v = typed_value(digits);
    if (result == 0 && v <= heading_position_last) heading.position = static_cast<std::uint16_t>(v);
    dsp_pos(100 + field, 1, 1);
    return entry_result_key(result);
}

KeyCode enter_text(int field, HeadingLine& heading) {
    const FieldPlace* place = field_place(100 + field);
    char scratch[64] = {};
    std::memset(scratch, ' ', text_width);
    std::size_t length = 0;
    while (length < text_width && heading.text[length] != 0) ++length;
    // Lays the text over 39 blanks without its NUL, so the whole field is repainted in the entry
    // colour.
    std::memcpy(scratch, heading.text, length);
    put_text(place->value_column, place->row, 36, scratch, 0, 0);

    // Now takes the record's bytes in full, so the editor starts from the stored text and not from
    // the padded picture.
    std::memcpy(scratch, heading.text, text_size);
    int result = edit_line(place->value_column, place->row, scratch, 0, text_width, edit_exit_bit(key_code_esc), 36);
    if (result == key_code_enter) std::memcpy(heading.text, scratch, text_size);
    dsp_pos(100 + field, 1, 1);
    // Enter is handed on as the Right key; any other ending gives key_none.
    return result == key_code_enter ? KeyCode{key_code_right} : KeyCode{key_none};
}

}  // namespace

// Here fields count from 0 to 15, and 100 is added only for geometry and drawing. Even numbers are
// positions and odd ones texts: 5 edits the text of headings[2].
KeyCode enter_heading(int field) {
    if (field < 0 || field > 15 || field_place(100 + field) == nullptr) return key_none;
    HeadingLine& heading = current_options.headings[field / 2];
    return field % 2 == 0 ? enter_position(field, heading) : enter_text(field, heading);
}
