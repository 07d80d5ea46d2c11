// The field table of the three form pages and dsp_pos, which draws one field
// afresh from current_options.
#include "editor/fields.hpp"

#include <cstddef>
#include <cstring>

#include "app/form_rules.hpp"
#include "app/option_block.hpp"
#include "console/number_field.hpp"
#include "console/sjis_text.hpp"
#include "console/text_out.hpp"
#include "editor/help_texts.hpp"

namespace {

// A stored value is the index into its list, so the order of entries is fixed by the record.
// Labels within one list have equal byte length, padded with blanks where needed, so that drawing
// one covers the one before it completely.
const char* const switch_list_a[] = {"しない"_sj, "する  "_sj};
// The same two words as in switch_list_a but the other way round, for fields whose stored 0 means
// する.
const char* const switch_list_b[] = {"する  "_sj, "しない"_sj};
const char* const orientation_list[] = {"縦"_sj, "横"_sj};
const char* const typeface_list[] = {"角ゴシック体"_sj, "丸ゴシック体"_sj, "明朝体　　　"_sj,
                                     "教科書体　　"_sj, "楷書体　　　"_sj, "行書体　　　"_sj};
const char* const date_separator_list[] = {"／"_sj, "－"_sj};
const char* const kinsoku_list[] = {"禁止    "_sj, "行頭のみ"_sj, "行末のみ"_sj, "両方    "_sj};
const char* const paper_list[] = {"Ａ４"_sj, "Ａ５"_sj, "Ｂ５"_sj, "Ａ３"_sj};
const char* const column_list[] = {"袋綴じ"_sj, "１段　"_sj, "２段　"_sj, "３段　"_sj, "４段　"_sj, "５段　"_sj};
const char* const ank_font_list[] = {"半角"_sj, "全角"_sj};
const char* const position_list[] = {"無し"_sj, " 右 "_sj, " 中 "_sj, " 左 "_sj};

// Fills the last two members of a FieldPlace, labels and label_count. It needs the array itself,
// since sizeof on a pointer would give a wrong count.
#define LABELS(list) list, static_cast<int>(sizeof list / sizeof list[0])

// Takes the row before the column, in the order of FieldPlace, whereas show_number and put_text
// take the column first.
constexpr FieldPlace number(int row, int column, int width) { return {row, column, width, field_number, 0, nullptr, 0}; }

// Fields 0-31: the main page (0-15) and the sub page (16-31).
const FieldPlace form_fields[32] = {
    number(4, 26, 3),
    {4, 66, 1, field_choice, 69, LABELS(kinsoku_list)},
    number(6, 26, 3),
    {6, 66, 1, field_choice, 69, LABELS(orientation_list)},
    {8, 26, 1, field_choice, 29, LABELS(typeface_list)},
    {8, 66, 1, field_choice, 69, LABELS(date_separator_list)},
    number(10, 26, 2),
    {10, 66, 1, field_choice, 69, LABELS(switch_list_a)},
    number(12, 26, 2),
    {12, 66, 1, field_choice, 69, LABELS(switch_list_a)},
    {14, 26, 1, field_choice, 29, LABELS(switch_list_a)},
    {14, 66, 1, field_choice, 69, LABELS(switch_list_b)},
    {16, 26, 1, field_choice, 29, LABELS(switch_list_a)},
    {16, 66, 1, field_choice, 69, LABELS(switch_list_b)},
    {18, 26, 1, field_choice, 29, LABELS(paper_list)},
    {18, 66, 1, field_choice, 69, LABELS(column_list)},
    number(4, 26, 2),
    number(4, 66, 3),
    number(6, 26, 2),
    number(6, 66, 3),
    number(8, 26, 2),
    number(8, 66, 4),
    number(10, 26, 2),
    {10, 66, 1, field_choice, 69, LABELS(ank_font_list)},
    {12, 26, 1, field_choice, 29, LABELS(switch_list_a)},
    {12, 66, 1, field_choice, 69, LABELS(switch_list_a)},
    number(14, 26, 4),
    number(14, 66, 3),
    number(16, 26, 3),
    number(16, 66, 3),
    number(18, 26, 3),
    number(18, 66, 3),
};

// Fields 100 + 2k (print position) and 101 + 2k (text) of headings entry k.
const FieldPlace heading_fields[16] = {
    {4, 22, 1, field_choice, 25, LABELS(position_list)},  {4, 36, 39, field_text, 0, nullptr, 0},
    {6, 22, 1, field_choice, 25, LABELS(position_list)},  {6, 36, 39, field_text, 0, nullptr, 0},
    {8, 22, 1, field_choice, 25, LABELS(position_list)},  {8, 36, 39, field_text, 0, nullptr, 0},
    {10, 22, 1, field_choice, 25, LABELS(position_list)}, {10, 36, 39, field_text, 0, nullptr, 0},
    {12, 22, 1, field_choice, 25, LABELS(position_list)}, {12, 36, 39, field_text, 0, nullptr, 0},
    {14, 22, 1, field_choice, 25, LABELS(position_list)}, {14, 36, 39, field_text, 0, nullptr, 0},
    {16, 22, 1, field_choice, 25, LABELS(position_list)}, {16, 36, 39, field_text, 0, nullptr, 0},
    {18, 22, 1, field_choice, 25, LABELS(position_list)}, {18, 36, 39, field_text, 0, nullptr, 0},
};

// A number in its box; one that a loaded record made wider than the box shows
// the box filled with '*'.
void draw_number(const FieldPlace& place, unsigned value, int colour) {
    // Ends as 10 to the power of the width: for width 3 it is 1000, so 999 is still drawn and 1000
    // turns into three stars.
    unsigned limit = 1;
    for (int i = 0; i < place.width; ++i) limit *= 10;
    if (value < limit) {
        show_number(place.value_column, place.row, place.width, static_cast<std::int32_t>(value), 0, ' ', colour, 0);
        return;
    }
    // The zeroed array supplies the terminator, so a width must stay below 8; the widest number
    // box in the tables is 4.
    char stars[8] = {};
    std::memset(stars, '*', static_cast<std::size_t>(place.width));
    put_text(place.value_column, place.row, colour, stars, 0, 0);
    // show_number hides the cursor when its flag is 0, so this branch does the same and both leave
    // it hidden.
    hide_cursor();
}

// The label of a choice; a value beyond the list shows blanks of the label width.
void draw_label(const FieldPlace& place, unsigned value) {
    // The value is unsigned, so this one comparison covers everything outside the list and no wild
    // index reaches labels.
    if (value < static_cast<unsigned>(place.label_count)) {
        // The label keeps colour 37 even on a highlighted field; only the number beside it takes
        // the highlight.
        put_text(place.label_column, place.row, 37, place.labels[value], 0, 0);
        return;
    }
    char blanks[16] = {};
    // The first label can stand for the whole list because its labels are equally long. The
    // longest has 12 bytes, which leaves room for the NUL in blanks; a longer label needs a larger
    // array.
    std::memset(blanks, ' ', std::strlen(place.labels[0]));
    put_text(place.label_column, place.row, 37, blanks, 0, 0);
}

// Paints all 39 columns, the width of the text entries in heading_fields, so a short text also
// wipes what a longer one left behind. strnlen stops at 39, so a text with no NUL in that span is
// cut there and not read further.
void draw_text(const FieldPlace& place, const char* text, int colour) {
    char image[40];
    std::memset(image, ' ', 39);
    image[39] = '\0';
    std::size_t length = strnlen(text, 39);
    std::memcpy(image, text, length);
    put_text(place.value_column, place.row, colour, image, 0, 0);
}

}  // namespace

// The offset comes from the field's rule, the same one store_form_field uses, so display and entry
// work on the same word of the record.
std::uint16_t form_field_value(int field) { return record_word(current_options, form_rule(field).offset); }

// Stores without checking the value; enter_number tests it with rule_holds before calling.
void store_form_field(int field, std::uint16_t value) { set_record_word(current_options, form_rule(field).offset, value); }

// Numbers 32 to 99 lie between the two tables and give nullptr, as do negative ones and those from
// 116 up, so callers have to test the result.
const FieldPlace* field_place(int field) {
    if (field >= 0 && field < 32) return &form_fields[field];
    if (field >= 100 && field < 116) return &heading_fields[field - 100];
    return nullptr;
}

// Reads the value from current_options on every call, so an entry routine can call it after a
// rejected or abandoned entry to put the stored value back on the screen.
void dsp_pos(int field, int highlight, int help) {
    const FieldPlace* place = field_place(field);
    if (!place) {
        console_print("dsp_pos pos value error!\n");
        return;
    }
    int colour = highlight == 1 ? 42 : 37;
    // Form fields have a number box in both kinds; a choice shows its index there and the label in
    // a column of its own.
    if (field < 32) {
        unsigned value = form_field_value(field);
        draw_number(*place, value, colour);
        if (place->kind == field_choice) draw_label(*place, value);
    } else {
        // Two neighbouring fields share one entry: 100 and 101 give headings[0], 114 and 115 give
        // headings[7].
        const HeadingLine& line = current_options.headings[(field - 100) / 2];
        if (place->kind == field_choice) {
            draw_number(*place, line.position, colour);
            draw_label(*place, line.position);
        } else {
            draw_text(*place, line.text, colour);
        }
    }
    // The field number doubles as the help entry, and show_help picks the form or heading table
    // from it by the same split at 100.
    if (help == 1) show_help(field);
}
