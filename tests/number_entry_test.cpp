// Numeric and choice entry on the main and sub pages: each field's rule, the
// keys that end an entry, and what the field shows afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/option_block.hpp"
#include "console/sjis_text.hpp"
#include "editor/fields.hpp"
#include "editor/number_entry.hpp"
#include "platform/sim/sim.hpp"
#include "tests/support/key_script.hpp"

namespace {

// One entry: the value the field holds first, the keys typed, then the value and the key code
// expected. The code is 0 for Enter, 30 for up, 31 for down and 255 + n for Fn, so F2 gives 257.
struct EntryCase {
    const char* name;
    int field;
    std::uint16_t before;
    Script keys;
    std::uint16_t after;
    KeyCode result;
};

KeyCode run_entry(int field, std::uint16_t before, const Script& keys, bool* ran_dry = nullptr) {
    sim::reset();
    // Starting from the built-in record keeps one case's stored value out of the next; the field
    // under test is then set on top of it.
    current_options = builtin_options;
    store_form_field(field, before);
    push_script(keys);
    // -99 is no code these cases expect. It stays in place if the keys run out before enter_number
    // returns.
    KeyCode result = -99;
    bool dry = sim::run([&] { result = enter_number(field); });
    if (ran_dry) *ran_dry = dry;
    return result;
}

class EnterNumberCases : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EnterNumberCases, StoresOnlyWhatTheRuleAllows) {
    const EntryCase& c = GetParam();
    bool dry = false;
    KeyCode result = run_entry(c.field, c.before, c.keys, &dry);
    ASSERT_FALSE(dry) << "the entry did not end";
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(form_field_value(c.field), c.after);
    // No key may be left over: an entry that ended on an earlier key of the script would leave the
    // rest unread.
    EXPECT_EQ(sim::keys_left(), 0u);
}

// The slant field takes 0 to 60, 120 to 240 and 300 to 360, and its cases sit on both sides of
// those edges. A width of three digits turns "5009" into 500, as the fourth digit is not taken. An
// emptied text is 0, stored where the range has 0. In the last case the keys between the digits
// are skipped, the letter as well, so 1 and 6 make 16.
const EntryCase entry_cases[] = {
    // A range.
    {"CopiesZeroRejected", 8, 3, typed("0") + Script{key_enter}, 3, 0},
    {"CharsPerLineBelowTwentyRejected", 0, 136, typed("19") + Script{key_enter}, 136, 0},
    {"CharsPerLineFiveHundredStored", 0, 136, typed("500") + Script{key_enter}, 500, 0},
    {"WidthBoundsTheTypedDigits", 0, 136, typed("5009") + Script{key_enter}, 500, 0},
    {"EmptyTextCountsAsZero", 1, 2, typed("7") + Script{key_backspace, key_enter}, 0, 0},
    {"ColumnsSixRejected", 15, 1, typed("6") + Script{key_enter}, 1, 0},
    {"ColumnsZeroStored", 15, 1, typed("0") + Script{key_enter}, 0, 0},
    {"FirstPageNumberZeroRejected", 26, 1, typed("0") + Script{key_enter}, 1, 0},
    {"FirstPageNumberNineThousandStored", 26, 1, typed("9999") + Script{key_enter}, 9999, 0},
    // A set of ranges.
    {"SlantHundredRejected", 17, 0, typed("100") + Script{key_enter}, 0, 0},
    {"SlantHundredTwentyStored", 17, 0, typed("120") + Script{key_enter}, 120, 0},
    {"SlantThreeSixtyStored", 17, 0, typed("360") + Script{key_enter}, 360, 0},
    {"SlantSixtyOneRejected", 17, 30, typed("61") + Script{key_enter}, 30, 0},
    {"SlantTwoFortyOneRejected", 17, 30, typed("241") + Script{key_enter}, 30, 0},
    {"SlantTwoNinetyNineRejected", 17, 30, typed("299") + Script{key_enter}, 30, 0},
    {"SlantSixtyStored", 17, 30, typed("60") + Script{key_enter}, 60, 0},
    {"SlantHundredNineteenRejected", 17, 30, typed("119") + Script{key_enter}, 30, 0},
    {"SlantTwoFortyStored", 17, 30, typed("240") + Script{key_enter}, 240, 0},
    {"SlantThreeHundredStored", 17, 30, typed("300") + Script{key_enter}, 300, 0},
    {"SlantThreeSixtyOneRejected", 17, 30, typed("361") + Script{key_enter}, 30, 0},
    // Field 21 is stored whatever ended the entry.
    {"BeepLengthStoredOnDown", 21, 7, typed("12") + Script{key_down}, 12, 31},
    {"BeepLengthEmptyStoredOnUp", 21, 7, typed("5") + Script{key_backspace, key_up}, 0, 30},
    {"BeepLengthStoredOnF1", 21, 7, typed("4321") + Script{key_f(1)}, 4321, 256},
    {"BeepLengthStoredOnEnter", 21, 7, typed("9") + Script{key_enter}, 9, 0},
    // No test at all.
    {"SymbolAttributeAnyValue", 27, 264, typed("999") + Script{key_enter}, 999, 0},
    // Ending keys drop the value everywhere else.
    {"UpDropsTheValue", 0, 136, typed("300") + Script{key_up}, 136, 30},
    {"DownDropsTheValue", 8, 1, typed("2") + Script{key_down}, 1, 31},
    {"F2DropsTheValue", 28, 100, typed("60") + Script{key_f(2)}, 100, 257},
    {"F10DropsTheValue", 3, 0, typed("1") + Script{key_f(10)}, 0, 265},
    {"OtherKeysDoNothing", 6, 8, typed("1") + Script{key_esc, key_f(3), key_f(9), key_left, key_right} + typed("a6") +
                                      Script{key_enter}, 16, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, EnterNumberCases, ::testing::ValuesIn(entry_cases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Each field's range, at its edges: the lowest and highest value stored, and
// the values just outside them (where they can be typed) rejected.
TEST(EnterNumber, EveryFieldKeepsToItsRange) {
    // Fields 17 and 21 are left out: 17 has gaps inside its range and 21 takes what is typed
    // without a test. Both have cases in the table above.
    struct {
        int field;
        unsigned low, high;
    } ranges[] = {
        {0, 20, 500}, {1, 0, 3},   {2, 20, 500}, {3, 0, 1},   {4, 0, 5},     {5, 0, 1},     {6, 2, 64},
        {7, 0, 1},    {8, 1, 16},  {9, 0, 1},    {10, 0, 1},  {11, 0, 1},    {12, 0, 1},    {13, 0, 1},
        {14, 0, 3},   {15, 0, 5},  {16, 0, 50},  {18, 0, 50}, {19, 0, 360},  {20, 0, 50},   {22, 0, 50},
        {23, 0, 1},   {24, 0, 1},  {25, 0, 1},   {26, 1, 9999}, {27, 0, 999}, {28, 50, 150}, {29, 50, 150},
        {30, 50, 150}, {31, 50, 150},
    };
    // The field starts from a value other than the one typed, so a refusal shows as the old value
    // still standing; 8 steps in should a tried value be 7.
    const std::uint16_t marker = 7;
    for (auto& r : ranges) {
        int width = field_place(r.field)->width;
        // The largest number that fits the field's columns; anything above it cannot be typed in
        // full and so cannot be tried.
        unsigned widest = width == 1 ? 9 : width == 2 ? 99 : width == 3 ? 999 : 9999;
        struct {
            unsigned value;
            // For the copies field (1 to 16) this tries 1 and 16, which must be stored, then 0 and
            // 17, which must not.
            bool stored;
        } tries[] = {{r.low, true}, {r.high, true}, {r.low - 1, false}, {r.high + 1, false}};
        for (auto& t : tries) {
            // With a low end of 0, low - 1 wraps round to the largest unsigned value, so there is
            // nothing below to try. A high end of 9999 likewise leaves no room above.
            if (t.value > widest || (t.value == r.low - 1 && r.low == 0)) continue;
            std::uint16_t before = t.value == marker ? 8 : marker;
            run_entry(r.field, before, typed(std::to_string(t.value).c_str()) + Script{key_enter});
            EXPECT_EQ(form_field_value(r.field), t.stored ? t.value : before)
                << "field " << r.field << " value " << t.value;
        }
    }
}

TEST(EnterNumber, ShowsTheDigitsInTheEditingColourThenTheValuePlain) {
    run_entry(8, 3, typed("1"));  // runs dry inside the entry
    // The blank after the digit shows that the text being typed replaces the old value across the
    // whole width of the field.
    EXPECT_EQ(sim::text_at(26, 12, 2), "1 ");
    EXPECT_EQ(sim::cell(26, 12).colour, 6);

    run_entry(15, 1, typed("0") + Script{key_enter});
    EXPECT_EQ(sim::text_at(66, 18, 1), "0");
    EXPECT_EQ(sim::cell(66, 18).colour, 7);
    EXPECT_FALSE(sim::cell(66, 18).reverse);
    // The wording beside a choice field must follow the stored value, so the entry has to redraw
    // it along with the digit.
    EXPECT_EQ(sim::text_at(69, 18, 6), std::string("袋綴じ"_sj));

    run_entry(0, 136, typed("19") + Script{key_enter});
    // 19 is below the field's minimum of 20, so the refused digits must give way to the old value
    // on the screen too.
    EXPECT_EQ(sim::text_at(26, 4, 3), "136");
    EXPECT_FALSE(sim::screen().cursor_visible);
}

TEST(EnterNumber, StartsEveryEntryInInsertMode) {
    // Insert is pressed once here, so this entry ends in the other mode; that must not carry over
    // to the next one.
    run_entry(0, 136, typed("12") + Script{key_insert, key_enter});
    // Left puts the cursor on the 5, and inserting 0 gives 205. Overwriting would give 20, which
    // is in range and would be stored, so the value tells the two modes apart.
    run_entry(0, 136, typed("25") + Script{key_left} + typed("0") + Script{key_enter});
    EXPECT_EQ(form_field_value(0), 205);
}

}  // namespace
