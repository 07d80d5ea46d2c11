// The file selector: its frame, paging and wrap-around, marking, walking
// directories, the drive line and going back to the start-up place.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/sjis_text.hpp"
#include "console/text_out.hpp"
#include "launcher/directory.hpp"
#include "launcher/selector.hpp"
#include "tests/support/launcher_fixture.hpp"

namespace {

// Tests of the file selector played as key scripts: a test fills a scratch drive, starts in one of
// its directories, queues keys with their shift state and runs the selector against a simulated
// console. The run ends when the selector returns or when it waits with no key left, and that
// result tells the two apart. What happened is then read back from the screen cells and from the
// selector's globals, such as file_table, marked_count, cwd_path and drive_index. The screen stays
// readable after the selector has returned, so the checks come after the run. The last tests call
// select_drive and show_path directly.
struct Key {
    std::uint16_t word;
    std::uint8_t shift = 0;
};

const Key down{key_down}, up{key_up}, right{key_right}, left{key_left}, page_up{key_page_up},
    page_down{key_page_down}, space{key_space}, enter{key_enter}, esc{key_esc};
// Up carries the right Shift key and the other two the left one, so both keys are exercised as
// Shift.
const Key shift_down{key_down, shift_left}, shift_up{key_up, shift_right}, shift_space{key_space, shift_left};

// Queues the whole script before the program runs; the program then takes the keys in this order.
void push(const std::vector<Key>& keys) {
    for (const Key& k : keys) sim::push_key(k.word, k.shift);
}

// Runs the selector over the script, which must end by leaving it.
void run_selector(const std::vector<Key>& keys) {
    // The closing Esc is added here, so a script holds just the keys before it. A script that
    // opens the drive line must also close it, or this Esc would be spent there and the run would
    // go dry.
    push(keys);
    sim::push_key(key_esc);
    bool dry = sim::run([] { file_selector(); });
    ASSERT_FALSE(dry) << "the selector kept waiting for keys";
}

// The name as the list shows it: the stem padded to 8 columns, then the extension, 12 columns in
// all. Record 7 is "F007    .TXT" here and F007.TXT on the disk.
std::string shown_name(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d    .TXT", i);
    return name;
}

// The zero-padded number makes name order equal number order, so in a root directory holding
// nothing else, record i is file i. `where` is put straight in front of the name and needs its own
// closing slash, as in "SUB/".
void make_files(const LauncherDrive& d, int count, const std::string& where = "") {
    char name[16];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "F%03d.TXT", i);
        d.make_file(where + name);
    }
}

// The Info line follows the cursor, so this tells which record is under it.
std::string info_name() { return sim::text_at(7, 3, 12); }
// Slot 0 of the list, which tells which page is shown.
std::string top_name() { return sim::text_at(2, 6, 12); }

// ---- the frame and a listing ----

TEST(FileSelector, DrawsTheFrameAndTheListing) {
    LauncherDrive d;
    d.make_dir("DOCS");
    d.make_file("DOCS/MEMO.TXT", "hello");
    LauncherDrive::start_in("D:\\DOCS");
    run_selector({});
    // The title starts at column 15 and is 52 columns wide: twenty double-byte characters and the
    // 12 of "Version 1.33". Blanks fill the remaining 13.
    EXPECT_EQ(sim::row(0), std::string(15, ' ') + "ＱＸ．ＥＸＥカスタマイズユーティリティ　Version 1.33"_sj +
                               std::string(80 - 15 - 52, ' '));
    EXPECT_TRUE(sim::cell(0, 0).reverse);
    EXPECT_EQ(sim::cell(0, 0).colour, 6);
    EXPECT_EQ(sim::row(1), "\x01" + std::string(78, '\x06') + "\x02");
    EXPECT_EQ(sim::row(4), "\x03" + std::string(78, '\x06') + "\x04");
    EXPECT_EQ(sim::text_at(0, 2, 7), "\x05 Path=");
    EXPECT_EQ(sim::text_at(7, 2, 10), "D:\\DOCS   ");
    EXPECT_EQ(sim::text_at(60, 2, 20), "Marked    " + std::string("   0") + "     \x05");
    // The count includes the two directory entries: this directory, its parent and MEMO.TXT make
    // 3.
    EXPECT_EQ(sim::text_at(60, 3, 20), "All Files " + std::string("   3") + "     \x05");
    // The cursor starts on the parent entry; the Info line shows it.
    EXPECT_EQ(sim::text_at(2, 6, 22), std::string("このﾃﾞｨﾚｸﾄﾘ "_sj) + "    <DIR> ");
    EXPECT_EQ(sim::cell(2, 6).colour, 7);
    EXPECT_FALSE(sim::cell(2, 6).reverse);
    EXPECT_EQ(sim::text_at(2, 7, 12), " 親 ﾃﾞｨﾚｸﾄﾘ "_sj);
    EXPECT_TRUE(sim::cell(2, 7).reverse);
    EXPECT_EQ(sim::cell(2, 7).colour, 6);
    EXPECT_EQ(sim::text_at(7, 3, 12), " 親 ﾃﾞｨﾚｸﾄﾘ "_sj);
    EXPECT_EQ(sim::text_at(2, 8, 22), "MEMO    .TXT        5 ");
    EXPECT_EQ(sim::cell(2, 8).colour, 3);
    EXPECT_EQ(sim::text_at(0, 9, 40), std::string(40, ' '));
    // Labels are six columns wide and stand in groups of four, four and two: 7 columns from label
    // to label, 9 across a group gap. Index i belongs to function key i + 1, so the sixth label is
    // F6 and the tenth F10.
    const int columns[10] = {2, 9, 16, 23, 32, 39, 46, 53, 62, 69};
    const std::string labels[10] = {"Logdsk", "      ", "      ", "      ", "      ",
                                    " 実行 "_sj, "      ", "      ", "      ", " 終了 "_sj};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(sim::text_at(columns[i], 24, 6), labels[i]) << i;
        EXPECT_TRUE(sim::cell(columns[i], 24).reverse) << i;
    }
}

TEST(FileSelector, TheInfoLineShowsTheAttributeLetters) {
    LauncherDrive d;
    d.make_file("RO.TXT");
    ::chmod(d.dir.file("RO.TXT").c_str(), 0444);
    LauncherDrive::start_in("D:\\");
    run_selector({});
    // A root directory has no entries for itself or a parent, so the file is record 0 and the
    // cursor starts on it.
    EXPECT_EQ(sim::text_at(7, 3, 12), "RO      .TXT");
    // Four attribute places with blanks between them; a clear attribute shows as an underscore.
    // The mode 0444 set above gives the R.
    EXPECT_EQ(sim::text_at(45, 3, 7), "R _ _ A");
}

TEST(FileSelector, AnEmptyListingShowsTheNoticeAndIgnoresMoves) {
    LauncherDrive d;
    LauncherDrive::start_in("D:\\");
    // With no record under the cursor, moving, marking and entering must all leave the notice and
    // the zero count as they are.
    run_selector({down, up, right, page_up, page_down, space, enter, shift_down});
    EXPECT_EQ(sim::text_at(2, 6, 34), "ﾌｧｲﾙｶﾞｱﾘﾏｾﾝ                       "_sj);
    EXPECT_TRUE(sim::cell(2, 6).reverse);
    EXPECT_EQ(sim::cell(2, 6).colour, 6);
    EXPECT_EQ(sim::text_at(70, 3, 4), "   0");
}

// ---- paging and wrap-around ----

struct MoveCase {
    const char* what;
    int count;
    std::vector<Key> keys;
    int top;     // record shown in slot 0
    int cursor;  // record under the cursor
};

class SelectorMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(SelectorMoves, PutTheCursorAndPage) {
    const MoveCase& c = GetParam();
    LauncherDrive d;
    make_files(d, c.count);
    LauncherDrive::start_in("D:\\");
    run_selector(c.keys);
    EXPECT_EQ(top_name(), shown_name(c.top));
    EXPECT_EQ(info_name(), shown_name(c.cursor));
    // A page is two columns of 17 rows, 34 slots in all. Slot 20 is in the second column: 20 / 17
    // * 40 + 2 = 42, row 6 + 20 % 17 = 9.
    int slot = c.cursor - c.top;
    int column = slot / 17 * 40 + 2, row = 6 + slot % 17;
    EXPECT_EQ(sim::text_at(column, row, 12), shown_name(c.cursor));
    EXPECT_TRUE(sim::cell(column, row).reverse);
}

// PgUp goes forward and PgDn back, in steps of 34 records. The slot is kept unless the new page is
// too short: with 70 files, slot 5 of the page at 34 becomes the last used slot of the page at 68,
// record 69. Up and Down wrap within the page. Right adds 17 to the slot and is refused when no
// record is there, as from slot 3 of 10 files.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectorMoves,
    ::testing::Values(
        MoveCase{"34: one page, PgUp does nothing", 34, {page_up}, 0, 0},
        MoveCase{"34: Shift+Down does nothing", 34, {shift_down}, 0, 0},
        MoveCase{"34: Up from slot 0 goes to slot 33", 34, {up}, 0, 33},
        MoveCase{"34: Down from slot 33 wraps to 0", 34, {up, down}, 0, 0},
        MoveCase{"35: slot 20, PgUp to the one-record page", 35, {down, down, down, right, page_up}, 34, 34},
        MoveCase{"35: PgDn back keeps slot 0", 35, {down, down, down, right, page_up, page_down}, 0, 0},
        MoveCase{"35: PgDn on the first page does nothing", 35, {down, page_down}, 0, 1},
        MoveCase{"35: Shift+Down pages forward", 35, {shift_down}, 34, 34},
        MoveCase{"35: Shift+Up pages back", 35, {shift_down, shift_up}, 0, 0},
        MoveCase{"35: Down on the last page wraps to its slot 0", 35, {page_up, down}, 34, 34},
        MoveCase{"35: Up on the last page stays on its one record", 35, {page_up, up}, 34, 34},
        MoveCase{"35: Down from slot 33 of page 1", 35, {up, down}, 0, 0},
        MoveCase{"35: Up from slot 0 of page 1 goes to slot 33", 35, {up}, 0, 33},
        MoveCase{"10: Up from slot 0 goes to slot 9", 10, {up}, 0, 9},
        MoveCase{"10: Down from slot 9 goes to slot 0", 10, {up, down}, 0, 0},
        MoveCase{"10: Right from slot 3 does nothing", 10, {down, down, down, right}, 0, 3},
        MoveCase{"25: Right from slot 3 goes to slot 20", 25, {down, down, down, right}, 0, 20},
        MoveCase{"25: Left from slot 20 goes back to 3", 25, {down, down, down, right, left}, 0, 3},
        MoveCase{"25: Down from the last record wraps", 25, {up, down}, 0, 0},
        MoveCase{"70: PgUp, PgUp, PgUp stops at the last page", 70, {page_up, page_up, page_up}, 68, 68},
        MoveCase{"70: slot 5 on page 2, PgUp to a 2-record page", 70,
                 {page_up, down, down, down, down, down, page_up}, 68, 69},
        MoveCase{"70: Up wraps to the last used slot", 70, {page_up, page_up, up}, 68, 69}),
    [](const ::testing::TestParamInfo<MoveCase>& param) { return "case" + std::to_string(param.index); });

// ---- marking ----

TEST(FileSelector, MarksUpToFifteenFiles) {
    LauncherDrive d;
    make_files(d, 20);
    LauncherDrive::start_in("D:\\");
    // One Space more than the limit: the sixteenth falls on record 15 and must leave it unmarked.
    std::vector<Key> keys(16, space);
    run_selector(keys);
    EXPECT_EQ(sim::text_at(70, 2, 4), "  15");
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(+file_table[i].marked, i < 15 ? 1 : 0) << i;
        // The star stands one column left of the name. Record 17 opens the second column, so its
        // place is column 41, row 6.
        EXPECT_EQ(sim::text_at(i / 17 * 40 + 1, 6 + i % 17, 1), i < 15 ? "*" : " ") << i;
    }
    EXPECT_EQ(info_name(), shown_name(16));  // the cursor still moved on
    EXPECT_EQ(marked_count, 15);
}

TEST(FileSelector, SpaceAgainUnmarksAndShiftSpacePagesOn) {
    LauncherDrive d;
    make_files(d, 40);
    LauncherDrive::start_in("D:\\");
    run_selector({space, up, space, up, space, shift_space});
    // record 0 marked, unmarked, marked again; then record 1 marked with Shift
    EXPECT_EQ(+file_table[0].marked, 1);
    // Shift+Space marks record 1 and turns the page; slot 1 there is record 34 + 1 = 35.
    EXPECT_EQ(+file_table[1].marked, 1);
    EXPECT_EQ(sim::text_at(70, 2, 4), "   2");
    EXPECT_EQ(top_name(), shown_name(34));
    EXPECT_EQ(info_name(), shown_name(35));
}

TEST(FileSelector, SpaceOnADirectoryOnlyMoves) {
    LauncherDrive d;
    d.make_dir("ADIR");
    make_files(d, 2);
    LauncherDrive::start_in("D:\\");
    // ADIR is record 0, so file numbers run one behind record numbers: Space steps to record 1
    // (F000), Enter marks it and steps to record 2 (F001).
    run_selector({space, enter});
    EXPECT_EQ(+file_table[0].marked, 0);
    EXPECT_EQ(+file_table[1].marked, 1);  // Enter on a file marks it as Space does
    EXPECT_EQ(sim::text_at(1, 7, 1), "*");
    EXPECT_EQ(sim::text_at(70, 2, 4), "   1");
    EXPECT_EQ(info_name(), shown_name(1));
}

// ---- directories ----

TEST(FileSelector, EnterWalksDownAndUpToTheDirectoryLeft) {
    // The cursor starts on the parent entry, slot 1, so PgUp lands on record 35 and six Downs
    // reach 41. Inside D139 the files are records 3 to 5; the third Space wraps to record 0, and
    // five Ups go back round to the parent entry, record 1.
    LauncherDrive d;
    d.make_dir("SUB");
    for (int i = 0; i < 40; ++i) d.make_dir("SUB/D" + std::to_string(100 + i));
    d.make_dir("SUB/D139/INNER");
    make_files(d, 3, "SUB/D139/");
    LauncherDrive::start_in("D:\\SUB");
    // D139 is record 41: page 2, slot 7. Into it, mark three files, back up.
    run_selector({page_up, down, down, down, down, down, down, enter, down, down, space, space, space,
                  up, up, up, up, up, enter});
    EXPECT_STREQ(cwd_path, "D:\\SUB");
    EXPECT_EQ(sim::text_at(7, 2, 8), "D:\\SUB  ");
    // The page with the directory just left is shown again: its top is record 34, and after the
    // two directory entries that is D100 + 32.
    EXPECT_EQ(top_name(), "D132        ");
    EXPECT_EQ(info_name(), "D139        ");
    EXPECT_EQ(sim::text_at(70, 2, 4), "   0");
    EXPECT_EQ(marked_count, 0);
}

TEST(FileSelector, EnterOnThisDirectoryDoesNothing) {
    LauncherDrive d;
    d.make_dir("SUB");
    make_files(d, 2, "SUB/");
    LauncherDrive::start_in("D:\\SUB");
    // Up moves from the parent entry, where the cursor starts, to record 0, this directory.
    run_selector({up, enter});
    EXPECT_STREQ(cwd_path, "D:\\SUB");
    EXPECT_EQ(info_name(), "このﾃﾞｨﾚｸﾄﾘ "_sj);
    EXPECT_EQ(sim::text_at(70, 3, 4), "   4");
}

TEST(FileSelector, MarksAreGoneAfterEnteringAnotherDirectory) {
    LauncherDrive d;
    d.make_dir("ADIR");
    make_files(d, 3);
    LauncherDrive::start_in("D:\\");
    // ADIR is record 0 and the files 1 to 3. The third Space wraps to record 0, so four Ups make a
    // full round back to ADIR.
    run_selector({down, space, space, space, up, up, up, up, enter});
    EXPECT_STREQ(cwd_path, "D:\\ADIR");
    EXPECT_EQ(sim::text_at(70, 2, 4), "   0");
    // An empty subdirectory still lists itself and its parent.
    EXPECT_EQ(sim::text_at(70, 3, 4), "   2");
}

TEST(FileSelector, LeavingGoesBackToTheStartUpDriveAndDirectory) {
    LauncherDrive d;
    ScratchDir other;
    write_host_file(other.file("E.TXT"), "e");
    dos_map_drive('E', other.path().c_str());
    d.make_dir("SUB");
    d.make_dir("SUB/DEEP");
    LauncherDrive::start_in("D:\\SUB");
    // Both ways out are tried. The second round starts from D:\SUB only because the first one went
    // back there.
    for (std::uint16_t leave : {key_esc, key_f(10)}) {
        push({down, enter});  // into DEEP
        push({{static_cast<std::uint16_t>(key_word_for_char('L'))}, right, enter});
        sim::push_key(leave);
        ASSERT_FALSE(sim::run([] { file_selector(); }));
        EXPECT_EQ(sim::text_at(7, 2, 3), "E:\\");
        // dos_current_drive counts from 1, so D: is 4, while drive_index counts from 0 and has 3
        // for D:. The screen still shows E:, since leaving changes the drive and not the picture.
        EXPECT_EQ(dos_current_drive(), 4);
        char here[256] = {};
        dos_get_current_dir(here, sizeof here);
        EXPECT_STREQ(here, "D:\\SUB");
    }
}

// ---- the drive line ----

TEST(FileSelector, ChoosingADriveThenEscChangesNothing) {
    LauncherDrive d;
    make_files(d, 3);
    LauncherDrive::start_in("D:\\");
    // The Esc in the script closes the drive line; the one added by run_selector leaves the
    // selector. The cursor must still be on record 1, as nothing was listed anew.
    run_selector({down, {static_cast<std::uint16_t>(key_word_for_char('L'))}, right, right, esc});
    EXPECT_EQ(sim::row(23), std::string(80, ' '));
    EXPECT_EQ(info_name(), shown_name(1));
    EXPECT_EQ(sim::text_at(7, 2, 3), "D:\\");
    EXPECT_EQ(drive_index, 3);
}

TEST(FileSelector, ChoosingAnotherDriveListsIt) {
    LauncherDrive d;
    make_files(d, 3);
    ScratchDir other;
    write_host_file(other.file("ONLY.TXT"), "e");
    dos_map_drive('E', other.path().c_str());
    LauncherDrive::start_in("D:\\");
    run_selector({down, space, {key_f(1)}, right, enter});
    EXPECT_EQ(sim::row(23), std::string(80, ' '));
    EXPECT_EQ(sim::text_at(7, 2, 3), "E:\\");
    EXPECT_EQ(info_name(), "ONLY    .TXT");
    EXPECT_EQ(sim::text_at(70, 2, 4), "   0");
    EXPECT_EQ(sim::text_at(70, 3, 4), "   1");
}

TEST(FileSelector, ARefusedDriveKeepsTheDriveThatStayedCurrent) {
    LauncherDrive d;
    make_files(d, 3);
    LauncherDrive::start_in("D:\\");
    // A: is not mapped: selecting it fails and D: stays current.
    run_selector({down, {static_cast<std::uint16_t>(key_word_for_char('l'))}, left, left, left, enter});
    EXPECT_EQ(sim::text_at(7, 2, 3), "D:\\");
    // Unlike Esc, a refused choice puts the cursor back on the first record, although the drive is
    // the same.
    EXPECT_EQ(info_name(), shown_name(0));
    EXPECT_EQ(drive_index, 3);
}

struct DriveLineCase {
    // Value of drive_index before the line opens; -1 stands for no drive chosen.
    std::int16_t start;
    std::vector<Key> keys;
    int highlighted;  // -1: no label reversed
};

class DriveLine : public ::testing::TestWithParam<DriveLineCase> {};

TEST_P(DriveLine, HighlightsTheChosenLabel) {
    const DriveLineCase& c = GetParam();
    LauncherDrive d;
    LauncherDrive::start_in("D:\\");
    drive_index = c.start;
    push(c.keys);
    // Running out of keys is wanted here: Esc would blank row 23, and the highlight could not be
    // read.
    ASSERT_TRUE(sim::run([] { select_drive(); }));  // still choosing
    EXPECT_EQ(sim::text_at(0, 23, 68),
              "ドライブ　Ａ：　Ｂ：　Ｃ：　Ｄ：　Ｅ：　Ｆ：　Ｇ：　Ｈ：　Ｉ：　Ｊ："_sj);
    for (int index = 0; index < 10; ++index) {
        // The heading takes 8 columns and each label 6, its leading double-byte blank included, so
        // label letters start at 10 + 6 * index; D: is at 28.
        const Cell& label = sim::cell(10 + 6 * index, 23);
        EXPECT_EQ(label.reverse, index == c.highlighted) << index;
        EXPECT_EQ(label.colour, index == c.highlighted ? 3 : 7) << index;
    }
}

// The choice goes round the ten labels: Right from 9 gives 0, Left from 0 gives 9. From -1 either
// arrow goes to 0, and Enter is ignored, so the line keeps waiting.
INSTANTIATE_TEST_SUITE_P(Cases, DriveLine,
                         ::testing::Values(DriveLineCase{3, {}, 3}, DriveLineCase{3, {right, right}, 5},
                                           DriveLineCase{9, {right}, 0}, DriveLineCase{0, {left}, 9},
                                           DriveLineCase{-1, {}, -1}, DriveLineCase{-1, {right}, 0},
                                           DriveLineCase{-1, {left}, 0}, DriveLineCase{-1, {enter}, -1}));

TEST(SelectDrive, EscPutsBackTheDriveItStartedWith) {
    LauncherDrive d;
    LauncherDrive::start_in("D:\\");
    push({right, right, esc});
    // Starts at 1 so that the 0 checked below must come from select_drive.
    int result = 1;
    ASSERT_FALSE(sim::run([&] { result = select_drive(); }));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(drive_index, 3);
    EXPECT_EQ(dos_current_drive(), 4);
    EXPECT_EQ(sim::row(23), std::string(80, ' '));
}

// ---- the Path= line ----

TEST(ShowPath, ALongPathKeepsItsDriveAndEndBeforeMarked) {
    sim::reset();
    std::memset(cwd_path, 0, sizeof cwd_path);
    std::string path = "C:\\" + std::string(60, 'a') + "\\LAST";
    std::strcpy(cwd_path, path.c_str());
    // Put there first, so that a path running past column 59 would overwrite it.
    put_text(60, 2, 36, "Marked   ", 0, 0);
    show_path();
    std::string shown = sim::text_at(7, 2, 53);
    // The path has 68 characters for the 53 columns from 7 to 59. Drive and dots take 6, which
    // leaves 47 for the end of the path.
    EXPECT_EQ(shown.substr(0, 6), "C:\\...");
    EXPECT_EQ(shown.substr(48), "\\LAST");
    EXPECT_EQ(sim::text_at(60, 2, 6), "Marked");
}

TEST(ShowPath, ADoubleByteCharacterAtTheCutStillCoversTheLongerPathBefore) {
    sim::reset();
    std::memset(cwd_path, 0, sizeof cwd_path);
    // 63 characters, so the shortened form fills the field and leaves an x in column 59.
    std::strcpy(cwd_path, ("C:\\" + std::string(60, 'x')).c_str());
    show_path();
    // The cut falls on the lead byte of the first of these characters.
    std::string path = "C:\\" + std::string(13, 'a') + "\\" + std::string("あいうえおかきくけこさしすせそたちつてとなにぬねの"_sj);
    std::strcpy(cwd_path, path.c_str());
    show_path();
    // A double-byte character can't be shown by half, so this path comes out one column short.
    // That column must be blanked, or the x of the path before would remain.
    EXPECT_EQ(sim::text_at(59, 2, 1), " ");
}

TEST(ShowPath, ControlBytesNeverReachTheConsole) {
    sim::reset();
    std::memset(cwd_path, 0, sizeof cwd_path);
    std::strcpy(cwd_path, "C:\\a\x1b[2Jb\x07");
    show_path();
    // Each control byte becomes one question mark, which keeps the columns in step; the printable
    // "[2J" after the Esc stays.
    EXPECT_EQ(sim::text_at(7, 2, 12), "C:\\a?[2Jb?  ");
    // The raw output is checked as well as the cells, because a console would obey this sequence
    // and clear the screen.
    EXPECT_EQ(sim::output().find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(sim::screen().bells, 0u);
}

}  // namespace
