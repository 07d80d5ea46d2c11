// Headings and footings: each placeholder, the date separator, %% and
// unknown codes, heading_print and position 0, texts that fill all 40
// bytes, and CP932 heading text.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/printer/layout_support.hpp"

namespace {

using namespace layout_test;

// The headings come back as code points; joined as UTF-8 they can be compared with the plain
// literals of the tables.
std::string utf8_of(const std::u32string& text) {
    std::string out;
    for (char32_t cp : text) out += to_utf8(cp);
    return out;
}

// A moment given in local time.
std::time_t local(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so 2026-12-20 goes in as 126, 11, 20.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A negative value leaves it to mktime whether summer time applies. With 0, a moment in summer
    // time would be read as standard time and come back an hour late in %d and %f.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// The separator is passed to date_separator and shows in %D and %F; the cases without a date give
// 0.
struct HeadingCase {
    const char* name;
    const char* text;  // CP932 bytes
    std::uint16_t separator;
    const char* expected;
};

class Headings : public ::testing::TestWithParam<HeadingCase> {};

// One slot of the eight is filled and the other seven must stay empty, so a text landing in the
// wrong slot is caught. The clock and the file time differ in every part, so %D taken for %F, or
// %d for %f, shows at once.
TEST_P(Headings, Expanded) {
    const HeadingCase& c = GetParam();
    OptionBlock o = small_grid();
    o.heading_print = 0;
    o.date_separator = c.separator;
    // Position 0 in the other slots keeps them from printing, and the zeroed bytes end the text
    // that strncpy copies below, at most 39 of its 40 bytes.
    std::memset(o.headings, 0, sizeof o.headings);
    o.headings[5].position = 2;
    std::strncpy(o.headings[5].text, c.text, sizeof o.headings[5].text - 1);
    SourceText t = utf8_text("x");
    t.name = "docs/メモ.txt";
    // 59 seconds are cut off, not rounded up: %f gives 03:04.
    t.mtime = local(1999, 1, 2, 3, 4, 59);
    LogicalPage page;
    expand_headings(check_options(o), t, 12, local(2026, 12, 20, 13, 40, 5), page);
    EXPECT_EQ(utf8_of(page.headings[5]), c.expected);
    for (int i = 0; i < 8; ++i) {
        if (i == 5) continue;
        EXPECT_TRUE(page.headings[i].empty()) << i;
    }
    EXPECT_EQ(page.page_number, 12u);
    // The page points at the caller's text and holds no copy of it.
    EXPECT_EQ(page.source, &t);
}

// Codes are read from left to right, and %% uses up both signs: in "%%P" the P is then plain text,
// giving "%P" and not "%12". A separator of 0 gives a slash, 1 and the out-of-range 7 a hyphen. In
// Cp932Text a trail byte such as 0x5B is also an ASCII character, so bytes have to be taken in
// pairs.
const HeadingCase heading_cases[] = {
    {"FileName", "File %N", 0, "File docs/メモ.txt"},
    {"PageNumber", "- %P -", 0, "- 12 -"},
    {"DateSlash", "%D", 0, "2026/12/20"},
    {"DateHyphen", "%D", 1, "2026-12-20"},
    {"Time", "%d", 0, "13:40"},
    {"FileDate", "%F", 1, "1999-01-02"},
    {"FileTime", "%f", 0, "03:04"},
    {"Percent", "100%% %%P", 0, "100% %P"},
    {"UnknownCodeKept", "%X %", 0, "%X %"},
    {"SeparatorOutOfRangeIsHyphen", "%D", 7, "2026-12-20"},
    {"Cp932Text", "\x83\x79\x81\x5B\x83\x57 %P", 0, "ページ 12"},
    {"BuiltIn", " Date %D Time %d ", 0, " Date 2026/12/20 Time 13:40 "},
};

INSTANTIATE_TEST_SUITE_P(Layout, Headings, ::testing::ValuesIn(heading_cases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(Layout, HeadingsOffOrPositionZero) {
    OptionBlock o = builtin_options;  // two headings, positions 3 and 1
    SourceText t = utf8_text("x");
    // The same page serves every call below, so the empty headings also prove that expand_headings
    // clears what an earlier call left.
    LogicalPage page;
    expand_headings(check_options(o), t, 1, 0, page);
    EXPECT_FALSE(page.headings[0].empty());
    EXPECT_FALSE(page.headings[1].empty());
    EXPECT_TRUE(page.headings[2].empty());
    o.headings[1].position = 0;
    expand_headings(check_options(o), t, 1, 0, page);
    EXPECT_TRUE(page.headings[1].empty());
    o.heading_print = 1;
    expand_headings(check_options(o), t, 1, 0, page);
    for (const auto& h : page.headings) EXPECT_TRUE(h.empty());
    o.heading_print = 5;  // any value but 0 is "not printed"
    expand_headings(check_options(o), t, 1, 0, page);
    EXPECT_TRUE(page.headings[0].empty());
}

TEST(Layout, HeadingTextWithoutNulReadsOnly40Bytes) {
    OptionBlock o = small_grid();
    o.heading_print = 0;
    o.headings[0].position = 1;
    std::memset(o.headings[0].text, 'a', sizeof o.headings[0].text);
    o.headings[1].position = 1;
    std::memset(o.headings[1].text, 'b', sizeof o.headings[1].text);  // what follows in the record
    LogicalPage page;
    expand_headings(check_options(o), utf8_text(""), 1, 0, page);
    // Forty and no more: the length of the field ends the text where no NUL does, and a read past
    // it would add characters here.
    EXPECT_EQ(utf8_of(page.headings[0]), std::string(40, 'a'));
    // a lead byte in the 40th byte has no trail byte inside the text
    o.headings[0].text[39] = '\x82';
    expand_headings(check_options(o), utf8_text(""), 1, 0, page);
    EXPECT_EQ(utf8_of(page.headings[0]), std::string(39, 'a') + "〓");
    // a % in the 40th byte takes nothing after it
    o.headings[0].text[39] = '%';
    expand_headings(check_options(o), utf8_text(""), 1, 0, page);
    EXPECT_EQ(utf8_of(page.headings[0]), std::string(39, 'a') + "%");
}

TEST(Layout, PageNumbersOfManyDigits) {
    OptionBlock o = small_grid();
    o.heading_print = 0;
    o.headings[0].position = 1;
    std::strcpy(o.headings[0].text, "p%P");
    // The numbers lie on both sides of a change in length, 999 to 1000 and 9999 to 10000; none is
    // padded or cut.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {999, "p999"}, {1000, "p1000"}, {1001, "p1001"}, {9999, "p9999"}, {10000, "p10000"}, {123456, "p123456"}};
    for (const auto& [number, expected] : cases) {
        LogicalPage page;
        expand_headings(check_options(o), utf8_text(""), number, 0, page);
        EXPECT_EQ(utf8_of(page.headings[0]), expected);
        EXPECT_EQ(page.page_number, number);
    }
}

TEST(Layout, FileNameSetAsClusters) {
    // A name as macOS writes it (decomposed kana) prints composed; a zero
    // width space in it prints nothing.
    OptionBlock o = small_grid();
    o.heading_print = 0;
    o.headings[0].position = 1;
    std::strcpy(o.headings[0].text, "%N");
    SourceText t = utf8_text("");
    // か and U+3099 join into one が, while q and U+0301 have no composed form and stay two code
    // points in the heading.
    t.name = "か\u3099ぎ\u200Bq\u0301.txt";
    LogicalPage page;
    expand_headings(check_options(o), t, 1, 0, page);
    EXPECT_EQ(utf8_of(page.headings[0]), "がぎq\u0301.txt");
}

TEST(Layout, FileNameThatIsNotUtf8) {
    OptionBlock o = small_grid();
    o.heading_print = 0;
    o.headings[0].position = 1;
    std::strcpy(o.headings[0].text, "%N");
    SourceText t = utf8_text("");
    // The literal is split because a hex escape takes every hex digit after it, and b is one. 0xFF
    // occurs nowhere in UTF-8, so it alone becomes the mark and its neighbours stay.
    t.name = "a\xFF" "b";
    LogicalPage page;
    expand_headings(check_options(o), t, 1, 0, page);
    EXPECT_EQ(utf8_of(page.headings[0]), "a〓b");
}

TEST(Layout, ControlBytesInHeadingsAsTheTextShowsThem) {
    // In the name and in the heading's own text: ^[ with control_code_mode
    // 0, a space with 1; a tab is a space either way.
    struct Case {
        std::uint16_t control_code_mode;
        const char* expected;
    } cases[] = {
        {0, "^A a^[]0;x^G b.txt"},
        {1, "  a ]0;x  b.txt"},
    };
    for (const Case& c : cases) {
        OptionBlock o = small_grid();
        o.heading_print = 0;
        o.control_code_mode = c.control_code_mode;
        o.headings[0].position = 1;
        // The heading's own two control bytes come before those of the name, so one result covers
        // both sources: with mode 0, "^A" and a blank, then the name with its ^[ and ^G.
        std::strcpy(o.headings[0].text, "\x01\t%N");
        SourceText t = utf8_text("");
        t.name = "a\x1b]0;x\x07\tb.txt";
        LogicalPage page;
        expand_headings(check_options(o), t, 1, 0, page);
        EXPECT_EQ(utf8_of(page.headings[0]), c.expected) << c.control_code_mode;
    }
}

}  // namespace
