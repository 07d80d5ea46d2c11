// The five preset slots "設定１" to "設定５" and the default values: F8 stores
// current_options into a slot after a Yes/No box, F9 recalls a slot or the
// defaults. Only in-memory records change here; QXSET.ENV is written on exit.
#include "exchange/presets.hpp"

#include <cstddef>
#include <cstring>

#include "app/main_screen.hpp"
#include "app/option_block.hpp"
#include "console/keyboard.hpp"
#include "console/sjis_text.hpp"
#include "console/text_out.hpp"
#include "console/yes_no.hpp"

namespace {

// Two modal key loops share one pattern: each puts its own labels on the function bar, ignores
// keys it has no use for, and restores the main bar on every way out, cancel included. Storing
// goes through a confirmation box that covers part of the form, so the form is redrawn there.
// Recalling changes current_options but draws nothing except the bar, so showing the new values is
// left to the caller. Entry n of a label table belongs to key F(n+1).
const char* const store_labels[10] = {
    "設定１"_sj, "設定２"_sj, "設定３"_sj, "設定４"_sj, "設定５"_sj,
    "      ", "      ", "      ", "      ", " 中止 "_sj,
};

// The first five entries also name the slot in the confirmation box, so they must stay in slot
// order.
const char* const recall_labels[10] = {
    "設定１"_sj, "設定２"_sj, "設定３"_sj, "設定４"_sj, "設定５"_sj,
    "      ", "      ", "      ", "初期値"_sj, " 中止 "_sj,
};

static_assert(sjis_length<"設定１"> == 6 && sjis_length<"初期値"> == 6 && sjis_length<" 中止 "> == 6);

constexpr const char* box_top = "┏━━━━━━━━━━━━━━━━━━┓"_sj;
constexpr const char* box_middle = "┃                                    ┃"_sj;
constexpr const char* box_bottom = "┗━━━━━━━━━━━━━━━━━━┛"_sj;
constexpr const char* box_question = "に書き込みますよろしいですか。"_sj;
// Twenty full-width characters of two bytes each give 40, the width box_blank needs to erase the
// frame completely.
static_assert(sjis_length<"┏━━━━━━━━━━━━━━━━━━┓"> == 40);
static_assert(sjis_length<"┃                                    ┃"> == 40);
static_assert(sjis_length<"┗━━━━━━━━━━━━━━━━━━┛"> == 40);

constexpr int box_column = 20;
constexpr int box_first_row = 10;
constexpr char box_blank[] = "                                        ";  // 40 spaces
static_assert(sizeof box_blank == 41);

// Relies on the codes of F1 to F5 being consecutive; the slot index is then key - key_code_f1, 0
// to 4.
bool is_slot_key(KeyCode key) { return key >= key_code_f1 && key < key_code_f1 + 5; }

// Copies the terminator too but checks no length, so text and its NUL must fit in line.text.
void copy_heading_text(HeadingLine& line, const char* text) {
    std::memcpy(line.text, text, std::strlen(text) + 1);
}

}  // namespace

void store_preset(int current_field, int page) {
    draw_function_bar(store_labels);
    for (;;) {
        KeyCode key = read_key(0);
        if (is_slot_key(key)) {
            int slot = key - key_code_f1;
            // Any answer but 1 stays in the loop, so another slot can be picked without pressing
            // F8 again.
            if (confirm_store(slot, current_field, page) == 1) {
                std::memcpy(&presets[slot], &current_options, sizeof(OptionBlock));
                break;
            }
        } else if (key == key_code_esc || key == key_code_f10) {
            break;
        }
    }
    draw_function_bar(main_function_labels);
}

void recall_preset() {
    draw_function_bar(recall_labels);
    for (;;) {
        KeyCode key = read_key(0);
        if (is_slot_key(key)) {
            // Takes the whole record, reserved words and angles included, unlike load_defaults.
            std::memcpy(&current_options, &presets[key - key_code_f1], sizeof(OptionBlock));
            break;
        }
        if (key == key_code_f1 + 8) {
            load_defaults();
            break;
        }
        if (key == key_code_esc || key == key_code_f10) break;
    }
    draw_function_bar(main_function_labels);
}

int confirm_store(int slot, int current_field, int page) {
    put_text(box_column, box_first_row, 37, box_top, 0, 0);
    put_text(box_column, box_first_row + 1, 37, box_middle, 0, 0);
    put_text(box_column, box_first_row + 2, 37, box_middle, 0, 0);
    put_text(box_column, box_first_row + 3, 37, box_bottom, 0, 0);
    // These positions are literals tied to the box constants: column 22 is just inside the
    // two-cell border, the six-cell slot name ends where the question starts at 28, and its 30
    // cells reach the right border at 58.
    put_text(22, 11, 37, recall_labels[slot], 0, 0);
    put_text(28, 11, 37, box_question, 0, 0);
    put_text(36, 12, 37, "Yes / No [ ]", 0, 0);
    // Column 46 is the gap between the brackets: 36 plus offset 10 in the prompt text.
    int answer = ask_yes_no(46, 12, 1);
    for (int row = box_first_row; row < box_first_row + 4; ++row) put_text(box_column, row, 37, box_blank, 0, 0);
    draw_form_page(page);
    show_page_fields(current_field, page);
    return answer;
}

void load_defaults() {
    // Every option word takes its built-in value except the two angles, which
    // the sub page edits, and the three reserved words.
    OptionBlock& o = current_options;
    const std::uint16_t slant = o.slant_angle, rotation = o.rotation_angle;
    const std::uint16_t kept_12 = o.reserved_12, kept_28 = o.reserved_28, kept_68 = o.reserved_68;
    // Stops short of the headings, because a plain copy would also overwrite the bytes behind each
    // heading's terminator.
    std::memcpy(&o, &builtin_options, offsetof(OptionBlock, headings));
    o.slant_angle = slant;
    o.rotation_angle = rotation;
    o.reserved_12 = kept_12;
    o.reserved_28 = kept_28;
    o.reserved_68 = kept_68;
    // A heading text is replaced up to its terminator; the bytes after it stay.
    for (int k = 0; k < 8; ++k) {
        o.headings[k].position = builtin_options.headings[k].position;
        o.headings[k].extra = builtin_options.headings[k].extra;
        // With "ABCDEF" in place and "XY" as the default, three bytes are copied and the field
        // then holds X, Y, NUL, D, E, F, NUL.
        copy_heading_text(o.headings[k], builtin_options.headings[k].text);
    }
}
