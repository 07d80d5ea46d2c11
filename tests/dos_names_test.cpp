// Host names in the DOS view: the CP932 form of a UTF-8 name, the 8.3 test,
// the short form, and the aliases of one directory's names (collisions, double-byte cuts,
// dots, blanks, case, long extensions, names without a CP932 form, names
// written decomposed, and the same aliases whatever order the names come in).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/host/files/dos_names.hpp"
#include "platform/host/files/listed_names.hpp"

namespace {

// Checks how a host name gets into the DOS view, from one name up to a whole directory. cp932_form
// turns UTF-8 into CP932 and tells whether all of it converted, fits_8_3 judges CP932 bytes,
// short_form treats a single name by itself, and listed_names gives a directory's names their
// listed forms, numbered where a name does not fit or is taken. The listing helper ties each
// result to its host name, so the alias cases compare maps and need no fixed order.
TEST(Cp932Form, OfUtf8Names) {
    struct Case {
        // UTF-8 as the host stores it. A literal is split, as in "a\xff\xfe" "b", where the next
        // letter is a hex digit and would be read into the escape.
        const char* host;
        bool whole;
        // Parts without a form are dropped, not replaced, and the conversion goes on behind them:
        // "a", two bad bytes and "b" give "ab".
        const char* cp932;
    } cases[] = {
        {"README.TXT", true, "README.TXT"},
        {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", true, "\x93\xfa\x96\x7b\x8c\xea"},  // 日本語
        {"\xef\xbd\xb6\xef\xbe\x85", true, "\xb6\xc5"},                             // ｶﾅ, one byte each
        {"\xe8\xa1\xa8", true, "\x95\x5c"},                                         // 表: second byte 0x5C
        {"bad\x1b", true, "bad\x1b"},                // control bytes stay (the Path= line shows '?')
        {"caf\xc3\xa9", false, "caf"},               // é has no CP932 form
        {"\xf0\x9f\x98\x80x", false, "x"},           // nor has anything outside the BMP
        {"a\xff\xfe" "b", false, "ab"},              // bytes that are not UTF-8
        {"\xc0\xaf", false, ""},                     // an overlong '/'
        {"\xed\xa0\x80", false, ""},                 // a surrogate
        {"\xc2\x85", false, ""},                     // a C1 control
        {"\xe3\x81\x8b\xe3\x82\x99", true, "\x82\xaa"},  // か + U+3099 is が
        {"cafe\xcc\x81", false, "caf"},             // e + U+0301 is é, which has none
    };
    for (const Case& c : cases) {
        std::string cp932;
        EXPECT_EQ(cp932_form(c.host, &cp932), c.whole) << c.host;
        EXPECT_EQ(cp932, c.cp932) << c.host;
    }
}

// The limits count bytes, not characters: up to eight before the dot and three after it, with a
// double-byte character taking two.
TEST(Fits83, AsDosHoldsNames) {
    // Four times 0x95 0x5C fills the base with exactly eight bytes. The 0x5C bytes pass because
    // they are second bytes of a character, not backslashes.
    const char* fit[] = {"A", "12345678.123", "A.B", "\x93\xfa\x96\x7b.TXT", "\x95\x5c\x95\x5c\x95\x5c\x95\x5c.\x95\x5c",
                         "\xb6\xc5.TXT", "A_B-C~1.$$$", "\x82\xa0"};
    // Lower case alone is enough to fail, so a name has to be upper-cased before this test. A base
    // is required, one dot at most, and an extension once there is a dot.
    const char* unfit[] = {
        "", "123456789", "A.1234", ".HIDDEN", "A.", "A.B.C", "A B", "readme.md", "README.md", "x+y", "a;b",
        "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x74", // five double-byte characters: ten bytes
        "\x93\xfa\x96\x7b.\x93\xfa\x96\x7b",        // an extension of four bytes
        "AB\x93",                                   // a lead byte without its second byte
        "BAD\x1b", "DEL\x7f", "\xa0", "\xfd",
    };
    for (const char* name : fit) EXPECT_TRUE(fits_8_3(name)) << name;
    for (const char* name : unfit) EXPECT_FALSE(fits_8_3(name)) << name;
}

// host name -> listed name, for a whole directory.
std::map<std::string, std::string> listing(const std::vector<std::string>& names) {
    std::vector<std::string> listed = listed_names(names);
    std::map<std::string, std::string> result;
    // listed_names answers by position. The names must differ, as those in one directory do: a
    // repeated name would overwrite its own entry.
    for (std::size_t i = 0; i < names.size(); ++i) result[names[i]] = listed[i];
    return result;
}

struct AliasCase {
    const char* what;
    std::vector<std::string> directory;
    std::map<std::string, std::string> listed;
};

// gtest registers the instantiated suite as Cases/Aliases, so the plain TEST(Aliases, ...) further
// down form a suite of their own and do not clash with this fixture.
class Aliases : public ::testing::TestWithParam<AliasCase> {};

TEST_P(Aliases, FollowTheRule) { EXPECT_EQ(listing(GetParam().directory), GetParam().listed); }

// Japanese names of the cases, in UTF-8 and CP932.
const std::string nihongo = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";       // 日本語
// Six bytes, which leaves just enough room for "~1" in a base of eight: a longer name that starts
// with it keeps all three characters.
const std::string nihongo_sj = "\x93\xfa\x96\x7b\x8c\xea";
const std::string no_file = "\xe3\x81\xae\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab";  // のファイル
// Two bytes in CP932. "a" and four of these make nine, one too many; "~1" leaves six for the base,
// and "A" with two characters takes five of them, as a sixth byte would be half of the third
// character.
const std::string a_hiragana = "\xe3\x81\x82";                             // あ
// An extension of two such characters has four bytes. Cutting at three would split the second one,
// so only the first stays.
const std::string a_hiragana_sj = "\x82\xa0";
// Written decomposed: か゛ぎ (か U+3099 ぎ), は゜ん (は U+309A ん), cafe U+0301.
const std::string kagi_decomposed = "\xe3\x81\x8b\xe3\x82\x99\xe3\x81\x8e";
const std::string gagi = "\xe3\x81\x8c\xe3\x81\x8e";  // がぎ, composed
// Both spellings convert to these four bytes. A mark converted by itself has no form, so without
// composing first the decomposed name would get a number.
const std::string gagi_sj = "\x82\xaa\x82\xac";
const std::string pan_decomposed = "\xe3\x81\xaf\xe3\x82\x9a\xe3\x82\x93";
// Composing does not save this one: the "e" goes together with its accent, which leaves "caf" and
// not "cafe".
const std::string cafe_decomposed = "cafe\xcc\x81";
const std::string cafe = "caf\xc3\xa9";

// A name that fits once upper-cased keeps that form unless another name has it first. One that
// loses or changes anything else gets a number even if the rest would fit: "a b.txt" gives
// AB~1.TXT, not AB.TXT. Numbers are given in byte order of the host names, where "R" (0x52) comes
// before "r" (0x72). With REPORT~1.TXT held by a file of that very name, Report-2025.TXT gets 2,
// report-2026.txt 3 and report-2027.txt 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, Aliases,
    ::testing::Values(
        AliasCase{"names that fit are themselves", {"README.TXT", "A", "\xe6\x97\xa5\xe6\x9c\xac.TXT"},
                  {{"README.TXT", "README.TXT"}, {"A", "A"}, {"\xe6\x97\xa5\xe6\x9c\xac.TXT", "\x93\xfa\x96\x7b.TXT"}}},
        AliasCase{"long names, long extensions",
                  {"report-2026.txt", "README.md", "index.html", "noextension-at-all"},
                  {{"report-2026.txt", "REPORT~1.TXT"},
                   {"README.md", "README.MD"},
                   {"index.html", "INDEX~1.HTM"},
                   {"noextension-at-all", "NOEXTE~1"}}},
        AliasCase{"collisions number on in host byte order, past names already taken",
                  {"report-2027.txt", "REPORT~1.TXT", "report-2026.txt", "Report-2025.TXT"},
                  {{"REPORT~1.TXT", "REPORT~1.TXT"},
                   {"Report-2025.TXT", "REPORT~2.TXT"},
                   {"report-2026.txt", "REPORT~3.TXT"},
                   {"report-2027.txt", "REPORT~4.TXT"}}},
        AliasCase{"case: of two names alike but for case the first in byte order keeps the short form",
                  {"Same", "SAME", "same.txt", "notes.txt", "Notes.TXT"},
                  {{"SAME", "SAME"}, {"Same", "SAME~1"}, {"same.txt", "SAME.TXT"},
                   {"Notes.TXT", "NOTES.TXT"}, {"notes.txt", "NOTES~1.TXT"}}},
        AliasCase{"blanks go, dots but the last go, leading dots go",
                  {"a b.txt", "two.dots.x", ".hidden", "trail.", "...", " .txt"},
                  {{"a b.txt", "AB~1.TXT"},
                   {"two.dots.x", "TWODOT~1.X"},
                   {".hidden", "HIDDEN~1"},
                   {"trail.", "TRAIL~1"},
                   {"...", "~1"},
                   {" .txt", "~1.TXT"}}},
        AliasCase{"refused characters become '_', control characters go",
                  {"x+y", "a[1];b", "bad\x1b.txt", "q?.c"},
                  {{"x+y", "X_Y~1"}, {"a[1];b", "A_1__B~1"}, {"bad\x1b.txt", "BAD~1.TXT"}, {"q?.c", "Q_~1.C"}}},
        AliasCase{"double-byte characters count two and are never cut through",
                  {nihongo + no_file + ".txt", "a" + a_hiragana + a_hiragana + a_hiragana + a_hiragana + ".txt",
                   "x." + a_hiragana + a_hiragana},
                  {{nihongo + no_file + ".txt", nihongo_sj + "~1.TXT"},
                   {"a" + a_hiragana + a_hiragana + a_hiragana + a_hiragana + ".txt",
                    "A" + a_hiragana_sj + a_hiragana_sj + "~1.TXT"},
                   {"x." + a_hiragana + a_hiragana, "X~1." + a_hiragana_sj}}},
        AliasCase{"no CP932 form: the part that has one, or ~n alone",
                  {"caf\xc3\xa9.txt", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80.txt", "\xf0\x9f\x98\x81", "a\xff"},
                  {{"caf\xc3\xa9.txt", "CAF~1.TXT"},
                   {"\xf0\x9f\x98\x80", "~1"},
                   {"\xf0\x9f\x98\x80.txt", "~1.TXT"},
                   {"\xf0\x9f\x98\x81", "~2"},
                   {"a\xff", "A~1"}}},
        AliasCase{"names of one CP932 form: the first in host byte order keeps it",
                  {"\xef\xbc\x8d.TXT", "\xe2\x88\x92.TXT", "\xe3\x80\x9c", "\xef\xbd\x9e"},  // －, −, 〜, ～
                  {{"\xe2\x88\x92.TXT", "\x81\x7c.TXT"},
                   {"\xef\xbc\x8d.TXT", "\x81\x7c~1.TXT"},
                   {"\xe3\x80\x9c", "\x81\x60"},
                   {"\xef\xbd\x9e", "\x81\x60~1"}}},
        AliasCase{"lower-case letters of other scripts are upper-cased",
                  {"\xef\xbd\x81\xef\xbd\x82.txt",                      // ａｂ.txt
                   "\xef\xbd\x81\xef\xbd\x82\xef\xbd\x83\xef\xbd\x84\xef\xbd\x85.txt"},  // ａｂｃｄｅ.txt
                  {{"\xef\xbd\x81\xef\xbd\x82.txt", "\x82\x60\x82\x61.TXT"},
                   {"\xef\xbd\x81\xef\xbd\x82\xef\xbd\x83\xef\xbd\x84\xef\xbd\x85.txt",
                    "\x82\x60\x82\x61\x82\x62~1.TXT"}}},
        AliasCase{"names written decomposed are read composed: voiced and semi-voiced kana, é",
                  {kagi_decomposed + ".txt", pan_decomposed + ".txt", cafe_decomposed + ".txt", cafe + ".htm"},
                  {{kagi_decomposed + ".txt", gagi_sj + ".TXT"},
                   {pan_decomposed + ".txt", "\x82\xcf\x82\xf1.TXT"},  // ぱん.TXT
                   {cafe_decomposed + ".txt", "CAF~1.TXT"},
                   {cafe + ".htm", "CAF~1.HTM"}}},
        AliasCase{"a name and its decomposed twin: the first in host byte order keeps the form",
                  {gagi + ".txt", kagi_decomposed + ".txt", cafe + ".txt", cafe_decomposed + ".txt"},
                  {{kagi_decomposed + ".txt", gagi_sj + ".TXT"},  // か (E3 81 8B) before が (E3 81 8C)
                   {gagi + ".txt", gagi_sj + "~1.TXT"},
                   {cafe_decomposed + ".txt", "CAF~1.TXT"},      // 'e' before 0xC3
                   {cafe + ".txt", "CAF~2.TXT"}}},
        AliasCase{"a mark that composes with nothing stays without a form",
                  {"x\xe3\x82\x99.txt", "\xe3\x82\x93\xe3\x82\x99.txt", "\xe3\x82\x99"},  // x゛, ん゛, ゛
                  {{"x\xe3\x82\x99.txt", "X~1.TXT"},
                   {"\xe3\x82\x93\xe3\x82\x99.txt", "\x82\xf1~1.TXT"},
                   {"\xe3\x82\x99", "~1"}}},
        AliasCase{"what NFC changes without a mark: a character with a CP932 form stays",
                  {"10\xe2\x84\xab.txt", "\xef\xa8\x90.txt", "\xe2\x84\xa6.txt"},  // 10Å (ANGSTROM SIGN), 塚 U+FA10, OHM SIGN
                  {{"10\xe2\x84\xab.txt", "10\x81\xf0.TXT"},
                   {"\xef\xa8\x90.txt", "\xed\x80.TXT"},
                   {"\xe2\x84\xa6.txt", "\x83\xb6.TXT"}}}));  // the OHM SIGN has none: Ω

// Base and number share the eight bytes, so a second digit costs the base a letter: LONGNA~9 and
// LONGN~10 are equally long.
TEST(Aliases, BeyondNineTheBaseGivesWay) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("longname-" + std::to_string(100 + i) + ".txt");
    std::vector<std::string> listed = listed_names(names);
    EXPECT_EQ(listed[0], "LONGNA~1.TXT");
    EXPECT_EQ(listed[8], "LONGNA~9.TXT");
    EXPECT_EQ(listed[9], "LONGN~10.TXT");
    EXPECT_EQ(listed[11], "LONGN~12.TXT");
    // Every alias fits 8.3 and no two entries are listed alike.
    std::vector<std::string> seen;
    for (const std::string& name : listed) {
        EXPECT_TRUE(fits_8_3(name)) << name;
        seen.push_back(folded(name));
    }
    // adjacent_find compares neighbours only, so equal names must first be brought together.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

// A host may give directory entries in any order; an alias that depended on it could lead to
// another file at the next listing.
TEST(Aliases, AreTheSameWhateverOrderTheHostGives) {
    std::vector<std::string> names = {"report-2026.txt", "report-2027.txt", "REPORT~2.TXT", "Same", "SAME",
                                      "a b.txt", "ab.txt", "AB~1.TXT", nihongo + no_file, nihongo + ".txt",
                                      "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x81", "x.html", "x.htm"};
    std::map<std::string, std::string> first = listing(names);
    // The fixed seed lets a failing round be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(names.begin(), names.end(), random);
        EXPECT_EQ(listing(names), first) << "round " << round;
    }
    // A name that already fits is settled before numbers are given out, so the two reports pass
    // over 2 and get 1 and 3.
    EXPECT_EQ(first["REPORT~2.TXT"], "REPORT~2.TXT");
    EXPECT_EQ(first["report-2026.txt"], "REPORT~1.TXT");
    EXPECT_EQ(first["report-2027.txt"], "REPORT~3.TXT");
    EXPECT_EQ(first["AB~1.TXT"], "AB~1.TXT");
    // AB~1.TXT is another file's own name, so this one moves on to 2.
    EXPECT_EQ(first["a b.txt"], "AB~2.TXT");
    EXPECT_EQ(first["ab.txt"], "AB.TXT");
}

// short_form sees a name without its directory, so it cannot number: where a name does not fit it
// refuses instead of making an alias.
TEST(ShortForm, IsTheCp932FormUpperCasedWhereItFits83) {
    struct Case {
        const char* host;
        const char* listed;  // nullptr: no short form
    } cases[] = {
        {"notes.txt", "NOTES.TXT"},
        {"README.md", "README.MD"},
        {"\xe8\xa1\xa8\xe7\xa4\xba.txt", "\x95\x5c\x8e\xa6.TXT"},  // 表示.txt: 表 ends in 0x5C
        {"\xef\xbd\xb6\xef\xbe\x85.txt", "\xb6\xc5.TXT"},            // ｶﾅ.txt
        {"12345678.abc", "12345678.ABC"},
        {"123456789.txt", nullptr},
        {"notes.text", nullptr},
        {"a b.txt", nullptr},
        {"x+y", nullptr},
        {"caf\xc3\xa9", nullptr},  // é has no CP932 form
        {"\xe3\x81\x8b\xe3\x82\x99\xe3\x81\x8e.txt", "\x82\xaa\x82\xac.TXT"},  // か゛ぎ.txt fits once composed
        {"a=\xcc\xb8" "b.txt", "A\x81\x82" "B.TXT"},  // '=' + U+0338 is ≠, which DOS takes
        {"bad\x1b", nullptr},
        {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe6\x96\x87\xe6\x9b\xb8", nullptr},  // 日本語文書: ten bytes
    };
    for (const Case& c : cases) {
        // Eight bytes, a dot and three more fill all twelve, so 12345678.ABC leaves no room for a
        // terminating zero.
        char out[12];
        ASSERT_EQ(short_form(c.host, out), c.listed != nullptr) << c.host;
        if (c.listed) {
            // strnlen ends at the zero of a shorter name or at the end of the array for a full
            // one, where strlen would run on.
            EXPECT_EQ(std::string(out, strnlen(out, sizeof out)), c.listed) << c.host;
        }
    }
}

TEST(CompareFolded, FoldsAsciiOutsideDoubleByteCharacters) {
    EXPECT_EQ(compare_folded("readme.txt", "README.TXT"), 0);
    EXPECT_LT(compare_folded("A", "b"), 0);
    // 0x8A 0x61 and 0x8A 0x41 are two different characters.
    EXPECT_NE(compare_folded("\x8a\x61", "\x8a\x41"), 0);
    // The 0x61 is the second byte of a character and stays; the "x" behind it is a character of
    // its own and becomes "X".
    EXPECT_EQ(folded("\x8a\x61x"), "\x8a\x61X");
}

}  // namespace
