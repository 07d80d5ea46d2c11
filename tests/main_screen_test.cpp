// The main screen as the whole program draws it, and the command loop's keys.
#include <gtest/gtest.h>

#include <cstring>

#include "app/option_block.hpp"
#include "console/sjis_text.hpp"
#include "editor/help_texts.hpp"
#include "platform/sim/sim.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/sim_test.hpp"

namespace {

// Starts the program and stops it when the key script runs dry.
void start_with(std::initializer_list<std::uint16_t> keys) {
    // One scratch directory serves all calls of this helper and lasts until the test program ends.
    static ScratchDir dir;
    sim::reset();
    sim::push_keys(keys);
    // run_program gives false when the keys run out and true when F10 ended the run. A failed
    // ASSERT here leaves this helper alone; the calling test goes on.
    ASSERT_FALSE(run_program(dos_path_of(dir.file("QXSET.EXE"))));
}

std::string help_line(int entry, int line) { return form_help[entry][line]; }

bool highlighted(int column, int row) {
    const Cell& c = sim::cell(column, row);
    // Both conditions are needed: the title row and the key bar are in reverse too, but in other
    // colours.
    return c.reverse && c.colour == 2;
}

TEST(MainScreen, DrawsTitleTargetLinePageHelpAndKeyBar) {
    start_with({});
    const char* title = "ＱＸＷ．ＥＸＥカスタマイズユーティリティ　Version 1.33"_sj;
    // A full-width character is two bytes in this encoding and two columns on the screen, so
    // strlen gives the width to read back.
    EXPECT_EQ(sim::text_at(14, 0, static_cast<int>(std::strlen(title))), title);
    EXPECT_TRUE(sim::cell(0, 0).reverse);
    EXPECT_EQ(sim::cell(0, 0).colour, 6);
    EXPECT_EQ(sim::cell(14, 0).colour, 7);
    EXPECT_EQ(sim::row(2), std::string("  ターゲット  Version ----  ターゲットファイル [QXW.EXE                       ] "_sj));
    EXPECT_EQ(sim::row(20), std::string(80, '-'));
    EXPECT_EQ(sim::text_at(2, 4, 74), std::string("横方向文字数           [136]            禁則処理               [0] 禁止   "_sj));
    EXPECT_EQ(sim::text_at(2, 8, 74), std::string("文字種                 [2] 明朝体　　　 日付セパレータ指定     [0] ／     "_sj));
    EXPECT_EQ(sim::text_at(0, 21, 72), help_line(0, 0));
    EXPECT_EQ(sim::text_at(0, 22, 72), help_line(0, 1));
    EXPECT_EQ(sim::cell(0, 21).colour, 2);
    EXPECT_TRUE(highlighted(26, 4));
    EXPECT_FALSE(highlighted(66, 4));
    struct {
        int column;
        const char* label;
    } bar[] = {{2, " 読込 "_sj}, {9, " 実行 "_sj}, {16, "メイン"_sj}, {23, " サブ "_sj}, {32, " ﾍｯﾀﾞ "_sj},
               {39, " 印刷 "_sj}, {46, "      "}, {53, " 記憶 "_sj}, {62, " 呼出 "_sj}, {69, " 終了 "_sj}};
    for (auto& key : bar) {
        EXPECT_EQ(sim::text_at(key.column, 24, 6), key.label) << key.column;
        EXPECT_TRUE(sim::cell(key.column, 24).reverse);
    }
    // Fields stand on the even rows from 4 to 18, so the rows between them must stay blank, as
    // must those around the target line and the help.
    for (int r : {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 23}) EXPECT_EQ(sim::row(r), std::string(80, ' ')) << r;
}

TEST(MainScreen, PageKeysSwitchPagesAndPutTheCursorOnTheFirstField) {
    start_with({key_f(4)});
    EXPECT_EQ(sim::text_at(2, 4, 74), std::string("レフトマージン         [10] mm          文字角度               [  0]°    "_sj));
    EXPECT_TRUE(highlighted(26, 4));
    EXPECT_EQ(sim::text_at(0, 21, 72), help_line(16, 0));

    start_with({key_f(5)});
    EXPECT_EQ(sim::text_at(2, 4, 74),
              std::string("ヘッダ１　印刷位置 [3]  左  内容 [ Date %D Time %d                       ]"_sj));
    EXPECT_EQ(sim::text_at(0, 21, 72), std::string(heading_help[0][0]));
    EXPECT_TRUE(highlighted(22, 4));

    // The down key moves the highlight to row 6. If the second F4 drew the page afresh, the
    // highlight would be back on row 4.
    start_with({key_f(4), key_down, key_f(4)});  // the page already shown: nothing moves
    EXPECT_TRUE(highlighted(26, 6));
    EXPECT_FALSE(highlighted(26, 4));

    start_with({key_right, key_f(3)});  // F3 on the main page keeps the cursor
    EXPECT_TRUE(highlighted(66, 4));
}

TEST(MainScreen, KeysWithoutMeaningChangeNothing) {
    start_with({key_down});
    // The whole output stream is compared, not just the final screen, so even a redraw that
    // changes nothing visible would fail.
    std::string before = sim::output();
    start_with({key_down, key_enter, key_esc, key_f(7), key_shift_f(1), key_word_for_char('a')});
    EXPECT_EQ(sim::output(), before);
}

TEST(MainScreen, AFunctionKeyAfterAShiftedKeyStillActs) {
    ScratchDir dir;
    sim::reset();
    // The right key arrives with Shift held and F10 without it. The run must end by F10, so the
    // flag of the first key may not stick to the next.
    sim::push_key(key_right, shift_left);
    sim::push_key(key_f(10));
    EXPECT_TRUE(run_program(dos_path_of(dir.file("QXSET.EXE"))));
}

struct MoveCase {
    int page_key;                  // 3, 4 or 5
    std::vector<std::uint16_t> keys;
    int column, row;               // where the highlight ends
    // Heading entries are stored with 100 added: 101 means heading_help[1], the text field of the
    // first heading.
    int help_entry;                // < 100 form help, else heading help
};

class Navigation : public ::testing::TestWithParam<MoveCase> {};

TEST_P(Navigation, MovesWrapInsideThePageAndLeaveOneHighlight) {
    const MoveCase& c = GetParam();
    ScratchDir dir;
    sim::reset();
    sim::push_key(key_f(c.page_key));
    for (std::uint16_t k : c.keys) sim::push_key(k);
    ASSERT_FALSE(run_program(dos_path_of(dir.file("QXSET.EXE"))));
    EXPECT_TRUE(highlighted(c.column, c.row));
    int count = 0;
    // Looks at all 16 places a highlight can have on the page, 8 rows by 2 columns; a count of 2
    // would mean the old place was not cleared when the cursor moved.
    for (int r = 4; r <= 18; r += 2)
        for (int col : c.page_key == 5 ? std::vector<int>{22, 36} : std::vector<int>{26, 66})
            if (highlighted(col, r)) ++count;
    EXPECT_EQ(count, 1);
    const char* line = c.help_entry < 100 ? form_help[c.help_entry][0] : heading_help[c.help_entry - 100][0];
    EXPECT_EQ(sim::text_at(0, 21, 72), line);
}

// On the two form pages, field n counted from the page's first stands at column 26 when even and
// 66 when odd, on row 4 + 2 * (n / 2). Field 31 is the sub page's n = 15, so column 66, row 18.
// The heading page counts rows alone: four downs reach heading 4 on row 12, whose help is 108.
// Left and right run through the fields in number order and wrap at the ends, while up and down
// stay in their column.
INSTANTIATE_TEST_SUITE_P(
    Cases, Navigation,
    ::testing::Values(MoveCase{3, {key_left}, 66, 18, 15},                     // 0 -> 15
                      MoveCase{3, {key_left, key_right}, 26, 4, 0},            // 15 -> 0
                      MoveCase{3, {key_up}, 26, 18, 14},                       // 0 -> 14
                      MoveCase{3, {key_right, key_up}, 66, 18, 15},            // 1 -> 15
                      MoveCase{3, {key_left, key_down}, 66, 4, 1},             // 15 -> 1
                      MoveCase{3, {key_right, key_right}, 26, 6, 2},           // 1 -> 2
                      MoveCase{4, {key_right, key_up}, 66, 18, 31},            // 17 -> 31
                      MoveCase{4, {key_up, key_down}, 26, 4, 16},              // 30 -> 16
                      MoveCase{4, {key_left, key_right}, 26, 4, 16},           // 31 -> 16
                      MoveCase{5, {key_right}, 36, 4, 101},                    // position -> its text
                      MoveCase{5, {key_left, key_right}, 22, 4, 100},          // text of the last footing -> first position
                      MoveCase{5, {key_down, key_down, key_down, key_down}, 22, 12, 108}));

TEST(MainScreen, F10EndsTheRunWithTheShutDownSequence) {
    ScratchDir dir;
    sim::reset();
    sim::push_keys({key_f(10)});
    EXPECT_TRUE(run_program(dos_path_of(dir.file("QXSET.EXE"))));
    const std::string& out = sim::output();
    std::string ending = "\x1b[2J\x1b[>1l\x1b[>5l\x1b[0m";
    ASSERT_NE(out.find(ending), std::string::npos);
    // The opening is 4 + 5 + 5 = 14 bytes, and the ending above switches the same two modes back
    // with "l" in place of "h".
    EXPECT_EQ(out.substr(0, 14), "\x1b[2J\x1b[>1h\x1b[>5h");
}

}  // namespace
