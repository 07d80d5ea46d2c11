// The directory table: reading a directory (the pair, the two passes, the
// limits, the search given back, critical errors), the stamp and list-line texts, changing directory
// with the remembered name, and finding that name again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "console/sjis_text.hpp"
#include "launcher/directory.hpp"
#include "tests/support/launcher_fixture.hpp"

namespace {

// Checks the launcher's directory listing, from formatting one record up to walking a tree and
// finding the old position again. The launcher keeps its state in globals such as file_table,
// entry_count, cwd_path and remembered_dir, so the tests set and read the same storage. The usual
// path is to enter a directory on drive D:, store the count from read_directory in entry_count,
// call change_dir with a record's index, read again, and let locate_remembered turn the remembered
// name into a page top and a cursor row. The count has to be stored before a lookup, because
// lookups stop at it.
std::string name_of(std::uint16_t i) { return file_table[i].name; }

// At most 13 bytes go into 14 zeroed ones, so the raw name is terminated even when strncpy fills
// its whole limit. The output holds twelve columns and a terminator.
std::string formatted_name(const char* name) {
    char raw[14] = {};
    std::strncpy(raw, name, 13);
    char out[13];
    format_name(raw, out);
    return out;
}

// The text is built in a buffer of exactly format_line_size, the size the formatter's callers have
// to provide.
std::string line_of(const FileEntry& e) {
    char out[format_line_size];
    format_line(e, out);
    return out;
}

// ---- format_name, fill_entry, format_line ----

struct NameCase {
    const char* name;
    const char* shown;
};

class FormatName : public ::testing::TestWithParam<NameCase> {};

// The columns are eight for the name, one for the point and three for the extension, padded with
// blanks. A name without a point gets blanks in those last four, so "MAKEFILE" gains four. An
// unprintable byte becomes one question mark, which keeps the width.
TEST_P(FormatName, GivesTwelveColumns) {
    EXPECT_EQ(formatted_name(GetParam().name), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatName,
                         ::testing::Values(NameCase{"README.TXT", "README  .TXT"},
                                           NameCase{"MAKEFILE", "MAKEFILE    "},
                                           NameCase{"A.B", "A       .B  "},
                                           NameCase{"12345678.123", "12345678.123"},
                                           NameCase{"x", "x           "},
                                           // bytes that are not printable ASCII never reach the screen
                                           NameCase{"\x1b[2J.TXT", "?[2J    .TXT"},
                                           NameCase{"\x07\x41\x80.\x7f", "?A?     .?  "},
                                           // CP932 names are shown as they are; a lead byte
                                           // without its second byte is not
                                           NameCase{"\x93\xfa\x96\x7b.TXT", "\x93\xfa\x96\x7b    .TXT"},
                                           NameCase{"\xb6\xc5\x81\x5c.\x95\x5c", "\xb6\xc5\x81\x5c    .\x95\x5c "},
                                           NameCase{"AB\x93.TXT", "AB?     .TXT"}));

TEST(FillEntry, MakesTheStampAndCopiesTheResult) {
    DosFindData r{};
    r.attrib = dos_attr_read_only | dos_attr_archive;
    // DOS packs a date as years since 1980 from bit 9, the month from bit 5 and the day below.
    // 2003-01-05 is 23 << 9 | 1 << 5 | 5 = 11813.
    r.date = static_cast<std::uint16_t>((2003 - 1980) << 9 | 1 << 5 | 5);
    // The hour starts at bit 11 and the minute at bit 5, with seconds stored in steps of two, so
    // 30 seconds is 15. The stamp leaves the seconds out.
    r.time = static_cast<std::uint16_t>(9 << 11 | 7 << 5 | 30 / 2);
    r.size = 123456;
    std::strcpy(r.name, "MEMO.TXT");
    // Slot 7 gets a mark and a kind beforehand to show that fill_entry clears both. A reused slot
    // would otherwise carry over the mark of an earlier listing.
    file_table[7].marked = 1;
    file_table[7].kind = entry_parent;
    fill_entry(r, 7);
    const FileEntry& e = file_table[7];
    EXPECT_STREQ(e.stamp, "03/01/05 09:07");
    EXPECT_STREQ(e.name, "MEMO.TXT");
    // The unary plus makes a promoted copy, so the macro compares a plain number and binds no
    // reference to the member itself.
    EXPECT_EQ(+e.size, 123456);
    EXPECT_EQ(+e.attrib, 0x21);
    EXPECT_EQ(+e.kind, 0);
    EXPECT_EQ(+e.marked, 0);

    // 127 is the largest value the seven year bits hold. The stamp shows the year modulo 100, so
    // 2107 appears as 07.
    r.date = static_cast<std::uint16_t>(127 << 9 | 12 << 5 | 31);  // 2107-12-31
    r.time = static_cast<std::uint16_t>(23 << 11 | 59 << 5);
    fill_entry(r, 7);
    EXPECT_STREQ(e.stamp, "07/12/31 23:59");
}

// The widths add up as 12 for the name, 9 for the size or <DIR>, 1 blank and 14 for the stamp. The
// two special kinds replace the name with a fixed Japanese label, so the "OLD.DIR" still in the
// record is not shown.
TEST(FormatLine, EachKindIsThirtySixColumns) {
    FileEntry e{};
    std::strcpy(e.name, "MEMO.TXT");
    std::strcpy(e.stamp, "03/01/05 09:07");
    e.size = 1234;
    e.kind = entry_file;
    EXPECT_EQ(line_of(e), "MEMO    .TXT     1234 03/01/05 09:07");
    e.kind = entry_subdirectory;
    std::strcpy(e.name, "OLD.DIR");
    EXPECT_EQ(line_of(e), "OLD     .DIR    <DIR> 03/01/05 09:07");
    e.kind = entry_parent;
    EXPECT_EQ(line_of(e), std::string(" 親 ﾃﾞｨﾚｸﾄﾘ "_sj) + "    <DIR> 03/01/05 09:07");
    e.kind = entry_this_directory;
    EXPECT_EQ(line_of(e), std::string("このﾃﾞｨﾚｸﾄﾘ "_sj) + "    <DIR> 03/01/05 09:07");
    for (EntryKind kind : {entry_file, entry_subdirectory, entry_parent, entry_this_directory}) {
        e.kind = kind;
        // Bytes can stand for columns here because a CP932 double-byte character takes two of each
        // and a half-width katakana one.
        EXPECT_EQ(line_of(e).size(), 36u) << kind;
    }
}

TEST(FormatLine, ATenDigitSizeStaysInsideTheBuffer) {
    FileEntry e{};
    std::strcpy(e.name, "BIG.ISO");
    std::strcpy(e.stamp, "24/02/29 23:59");
    // The largest signed 32-bit size needs ten digits and pushes the line to 12 + 1 + 10 + 1 + 14
    // = 38 columns, so the buffer needs room for more than the usual 36 and a terminator.
    e.size = 2147483647;
    EXPECT_EQ(line_of(e), "BIG     .ISO 2147483647 24/02/29 23:59");
}

// ---- read_directory ----

TEST(ReadDirectory, ASubdirectoryWithNothingElseIsJustThePair) {
    LauncherDrive d;
    d.make_dir("EMPTY");
    LauncherDrive::start_in("D:\\EMPTY");
    std::uint16_t count = read_directory();
    ASSERT_EQ(count, 2);
    EXPECT_EQ(+file_table[0].kind, 3);
    EXPECT_EQ(+file_table[1].kind, 2);
    EXPECT_EQ(name_of(0), "..");
    EXPECT_EQ(name_of(1), "..");
    // With the pair present the cursor starts on row 1, the parent, so that the first choice leads
    // up.
    EXPECT_EQ(start_cursor, 1);
}

TEST(ReadDirectory, ThePairShowsEachDirectorysOwnDateAndTime) {
    LauncherDrive d;
    d.make_dir("OLD");
    d.make_dir("OLD/SUB");
    d.make_dir("OLD/SUB/DEEPER");  // changes SUB's time; then OLD's and SUB's are set apart
    // UTIME_OMIT leaves the access time alone, and the second element sets the modification time
    // that the stamp is made from.
    timespec old_times[2] = {{0, UTIME_OMIT}, {1041757651, 0}};       // 2003
    timespec newer_times[2] = {{0, UTIME_OMIT}, {1300000000, 0}};     // 2011
    ASSERT_EQ(utimensat(AT_FDCWD, d.dir.file("OLD").c_str(), old_times, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, d.dir.file("OLD/SUB").c_str(), newer_times, 0), 0);
    LauncherDrive::start_in("D:\\OLD\\SUB");
    ASSERT_EQ(read_directory(), 3);
    EXPECT_EQ(+file_table[0].kind, 3);
    // Comparing just the year keeps the check independent of the time zone, since neither date
    // lies near a year's end.
    EXPECT_EQ(std::string(file_table[0].stamp, 3), "11/");  // this directory: SUB
    EXPECT_EQ(+file_table[1].kind, 2);
    EXPECT_EQ(std::string(file_table[1].stamp, 3), "03/");  // the parent: OLD
    EXPECT_STREQ(file_table[0].name, "..");
    EXPECT_STREQ(file_table[1].name, "..");
}

TEST(ReadDirectory, ARootHasNoPairAndListsDirectoriesBeforeFiles) {
    LauncherDrive d;
    d.make_file("b.txt");
    d.make_dir("ZDIR");
    d.make_file("A.TXT");
    d.make_dir("adir");
    d.make_file("a-very-long-name.text");  // listed under its alias
    LauncherDrive::start_in("D:\\");
    // A stale cursor and a stale mark are planted so that the read has to reset both.
    start_cursor = 7;
    file_table[3].marked = 1;
    std::uint16_t count = read_directory();
    ASSERT_EQ(count, 5);
    EXPECT_EQ(start_cursor, 0);
    // Directories come first and each group is in name order, whatever the order of creation.
    // A-VERY~1.TEX precedes A.TXT because the hyphen, 0x2D, sorts before the point, 0x2E.
    const char* names[] = {"ADIR", "ZDIR", "A-VERY~1.TEX", "A.TXT", "B.TXT"};
    const int kinds[] = {1, 1, 0, 0, 0};
    for (std::uint16_t i = 0; i < 5; ++i) {
        EXPECT_EQ(name_of(i), names[i]);
        EXPECT_EQ(+file_table[i].kind, kinds[i]);
        EXPECT_EQ(+file_table[i].marked, 0);
    }
}

TEST(ReadDirectory, AnEmptyRootListsNothing) {
    LauncherDrive d;
    LauncherDrive::start_in("D:\\");
    start_cursor = 1;
    EXPECT_EQ(read_directory(), 0);
    EXPECT_EQ(start_cursor, 0);
}

struct LimitCase {
    const char* where;
    int directories;
    int files;
    // Number of records expected, including the pair of ".." rows below a root.
    std::uint16_t count;
    const char* last;      // name of the last record
    char file_letter = 'F';  // files named F0000.TXT on, sorted after the directories
};

class ReadDirectoryLimits : public ::testing::TestWithParam<LimitCase> {};

// Linux lists the process's open descriptors here. The listing's own descriptor is counted too,
// but equally in both calls, so it cancels out in the comparison.
std::ptrdiff_t open_descriptors() {
    std::filesystem::directory_iterator listing("/proc/self/fd");
    return std::distance(begin(listing), end(listing));
}

// The limit is 1000 records, with one extra place for a file when directories have used them all.
// In SUB, 2 + 998 directories make 1000 and F0000.TXT becomes record 1001. With 5 directories,
// 1000 - 2 - 5 = 993 files fit, which ends at A0992.TXT.
TEST_P(ReadDirectoryLimits, StopsAtTheLimitButTakesTheFirstFile) {
    const LimitCase& c = GetParam();
    LauncherDrive d;
    d.make_dir("SUB");
    // The fixture takes host paths with forward slashes, relative to the root of the drive.
    std::string base = std::string(c.where) == "D:\\" ? "" : "SUB/";
    char name[16];
    for (int i = 0; i < c.directories; ++i) {
        std::snprintf(name, sizeof name, "D%04d", i);
        d.make_dir(base + name);
    }
    for (int i = 0; i < c.files; ++i) {
        std::snprintf(name, sizeof name, "%c%04d.TXT", c.file_letter, i);
        d.make_file(base + name);
    }
    LauncherDrive::start_in(c.where);
    // The descriptors are counted after the setup, so a difference can come just from
    // read_directory.
    std::ptrdiff_t descriptors = open_descriptors();
    std::uint16_t count = read_directory();
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(name_of(static_cast<std::uint16_t>(count - 1)), c.last);
    EXPECT_EQ(open_descriptors(), descriptors);  // a pass that stops early ends its search
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadDirectoryLimits,
    ::testing::Values(
        // the pair and 998 directories fill the listing; one file still comes
        LimitCase{"D:\\SUB", 1005, 3, 1001, "F0000.TXT"},
        // at the root the thousand are all directories (SUB is one of them)
        LimitCase{"D:\\", 1005, 3, 1001, "F0000.TXT"},
        LimitCase{"D:\\SUB", 0, 1005, 1000, "F0997.TXT"},
        LimitCase{"D:\\SUB", 500, 497, 999, "F0496.TXT"},
        LimitCase{"D:\\SUB", 998, 0, 1000, "D0997"},
        // files before the directories in name order: the directories still
        // all come in, then as many of the first files as there is room for
        LimitCase{"D:\\SUB", 5, 1005, 1000, "A0992.TXT", 'A'},
        LimitCase{"D:\\SUB", 1003, 1005, 1001, "A0000.TXT", 'A'}));

struct FaultCase {
    int nth;             // the search step that meets a critical error
    // An empty string matches no record, which suits the case with nth 0, where no step fails.
    const char* missing; // the entry it would have delivered
    std::uint16_t count;
};

class ReadDirectoryCriticalError : public ::testing::TestWithParam<FaultCase> {};

// Without a fault the count is 6: the pair, two files and two directories. Losing one of those
// four gives 5, but losing ".." gives 4, since both rows of the pair depend on that result.
TEST_P(ReadDirectoryCriticalError, SkipsThatResultAndGoesOn) {
    const FaultCase& c = GetParam();
    LauncherDrive d;
    d.make_dir("SUB");
    d.make_dir("SUB/ONE");
    d.make_dir("SUB/TWO");
    d.make_file("SUB/A.TXT");
    d.make_file("SUB/B.TXT");
    LauncherDrive::start_in("D:\\SUB");
    // One pass: ".", "..", A.TXT, B.TXT, ONE, TWO, end (steps 1-7).
    fault_arm(FaultPoint::find_step, c.nth);
    std::uint16_t count = read_directory();
    EXPECT_EQ(count, c.count);
    for (std::uint16_t i = 0; i < count; ++i) EXPECT_NE(name_of(i), c.missing) << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadDirectoryCriticalError,
                         ::testing::Values(FaultCase{0, "", 6}, FaultCase{2, "..", 4}, FaultCase{5, "ONE", 5},
                                           FaultCase{3, "A.TXT", 5}, FaultCase{4, "B.TXT", 5}));

TEST(ReadDirectory, ACriticalErrorOnAnEmptyAnswerAddsNothing) {
    LauncherDrive d;
    d.make_file("A.TXT");
    LauncherDrive::start_in("D:\\");
    // Steps: A.TXT, then the failing step that answers 0 with nothing in it,
    // then the end.
    fault_arm(FaultPoint::find_step, 2);
    EXPECT_EQ(read_directory(), 1);
    EXPECT_EQ(name_of(0), "A.TXT");
}

// ---- refresh_cwd, change_dir, locate_remembered ----

TEST(RefreshCwd, ReadsThePathAndTheDrive) {
    LauncherDrive d;
    d.make_dir("DOCS");
    LauncherDrive::start_in("D:\\DOCS");
    EXPECT_STREQ(cwd_path, "D:\\DOCS");
    EXPECT_EQ(drive_index, 3);
    // The same host directory is mapped under a second letter. dos_select_drive counts from 1, so
    // 10 is J, while drive_index counts from 0 and becomes 9.
    dos_map_drive('J', d.dir.path().c_str());
    dos_select_drive(10);
    refresh_cwd();
    EXPECT_STREQ(cwd_path, "J:\\");
    EXPECT_EQ(drive_index, 9);
}

// Finds a subdirectory by its listed name; files and the pair do not match. 0xFFFF means not found
// and lies far beyond the largest listing.
std::uint16_t index_named(const char* name) {
    for (std::uint16_t i = 0; i < entry_count; ++i)
        if (file_table[i].kind == entry_subdirectory && std::strcmp(file_table[i].name, name) == 0) return i;
    return 0xFFFF;
}

TEST(ChangeDir, UpAndDownThreeLevelsRemembersTheDirectoryLeft) {
    LauncherDrive d;
    d.make_dir("L1");
    d.make_dir("L1/L2");
    d.make_dir("L1/L2/L3");
    d.make_dir("L1/L2/A2");
    LauncherDrive::start_in("D:\\L1\\L2\\L3");

    struct Step {
        const char* path;
        const char* remembered;
        std::uint16_t top, cursor;  // after locate_remembered
    };
    // Expected rows follow the listing: L1\L2 shows the pair, A2 and L3, so L3 is row 3. L1 shows
    // the pair and L2, row 2. The root has no pair, so L1 is row 0.
    const Step up[] = {{"D:\\L1\\L2", "L3", 0, 3}, {"D:\\L1", "L2", 0, 2}, {"D:\\", "L1", 0, 0}};
    for (const Step& s : up) {
        entry_count = read_directory();
        ASSERT_EQ(+file_table[1].kind, 2);
        // Row 1 is the parent entry whenever the pair is listed. Going up stores the name of the
        // directory just left in remembered_dir.
        change_dir(1);
        EXPECT_STREQ(cwd_path, s.path);
        EXPECT_STREQ(remembered_dir, s.remembered);
        entry_count = read_directory();
        std::uint16_t top = 99, cursor = 98;
        locate_remembered(top, cursor);
        EXPECT_EQ(top, s.top) << s.path;
        EXPECT_EQ(cursor, s.cursor) << s.path;
    }

    const char* down[] = {"L1", "L2", "L3"};
    const char* paths[] = {"D:\\L1", "D:\\L1\\L2", "D:\\L1\\L2\\L3"};
    for (int level = 0; level < 3; ++level) {
        entry_count = read_directory();
        std::uint16_t i = index_named(down[level]);
        ASSERT_NE(i, 0xFFFF) << down[level];
        change_dir(i);
        EXPECT_STREQ(cwd_path, paths[level]);
        EXPECT_EQ(remembered_dir[0], '\0');
        // Going down has to zero all 64 bytes, not just the first, so no tail of an older name
        // remains.
        EXPECT_EQ(std::memcmp(remembered_dir, std::string(64, '\0').data(), 64), 0);
    }
}

TEST(ChangeDir, ListedNamesOfTwinsLeadToTheirOwnDirectories) {
    LauncherDrive d;
    d.make_dir("Docs");  // first in byte order: listed DOCS
    d.make_dir("docs");  // listed DOCS~1
    d.make_dir("Docs/IN_UPPER");
    d.make_dir("docs/in_lower");
    struct Case {
        const char* listed;
        const char* path;
        const char* inside;
    } cases[] = {{"DOCS", "D:\\Docs", "IN_UPPER"}, {"DOCS~1", "D:\\docs", "IN_LOWER"}};
    for (const Case& c : cases) {
        LauncherDrive::start_in("D:\\");
        entry_count = read_directory();
        std::uint16_t i = index_named(c.listed);
        ASSERT_NE(i, 0xFFFF) << c.listed;
        change_dir(i);
        EXPECT_STREQ(cwd_path, c.path);
        entry_count = read_directory();
        EXPECT_NE(index_named(c.inside), 0xFFFF) << c.listed;
        ASSERT_EQ(+file_table[1].kind, entry_parent);
        change_dir(1);  // up: the directory left is found again under its listed name
        EXPECT_STREQ(remembered_dir, c.listed);
    }
}

TEST(ChangeDir, ADirectoryWithALongNameIsRememberedUnderItsAlias) {
    LauncherDrive d;
    std::string long_name(70, 'n');
    d.make_dir(long_name);
    std::string deep = "D:\\" + long_name;
    LauncherDrive::start_in(deep.c_str());
    entry_count = read_directory();
    ASSERT_EQ(+file_table[1].kind, 2);
    // An old name is planted to prove that going up replaces it, not merely that it fills an empty
    // one.
    std::strcpy(remembered_dir, "OLD");
    change_dir(1);
    EXPECT_STREQ(cwd_path, "D:\\");
    EXPECT_STREQ(remembered_dir, "NNNNNN~1");
    entry_count = read_directory();
    std::uint16_t top = 5, cursor = 6;
    locate_remembered(top, cursor);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(cursor, 0);
}

TEST(ChangeDir, AVeryLongPathIsHandledWhole) {
    LauncherDrive d;
    // A path far beyond 64 bytes: the working copy holds it all.
    std::string relative, dos = "D:";
    for (int i = 0; i < 12; ++i) {
        relative += (i ? "/" : "") + std::string("LEVEL") + std::to_string(i);
        dos += "\\LEVEL" + std::to_string(i);
        d.make_dir(relative);
    }
    LauncherDrive::start_in(dos.c_str());
    ASSERT_STREQ(cwd_path, dos.c_str());
    entry_count = read_directory();
    change_dir(1);
    // The twelve levels make a path of 88 characters, and cutting at the last backslash gives the
    // expected parent.
    EXPECT_EQ(std::string(cwd_path), dos.substr(0, dos.rfind('\\')));
    EXPECT_STREQ(remembered_dir, "LEVEL11");
}

TEST(ChangeDir, UpFromADirectoryWhosePathDoesNotFitLeadsToItsParent) {
    LauncherDrive d;
    // Fourteen levels of 20 characters: the path no longer fits cwd_path, so
    // the current directory reads as empty; the parent entry still goes up.
    std::string relative;
    for (int i = 0; i < 14; ++i) {
        relative += (i ? "/" : "") + std::string("a_long_directory_") + std::to_string(100 + i);
        d.make_dir(relative);
    }
    // The host call enters the directory directly, and refresh_cwd then has to cope with a DOS
    // path of 2 + 14 * 21 = 296 characters.
    ASSERT_EQ(::chdir(d.dir.file(relative).c_str()), 0);
    refresh_cwd();
    ASSERT_STREQ(cwd_path, "");
    entry_count = read_directory();
    ASSERT_EQ(+file_table[1].kind, 2);
    change_dir(1);
    // The host is asked for the directory because cwd_path was empty before the move and cannot
    // show where the process stood.
    char here[PATH_MAX];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    EXPECT_EQ(std::string(here), d.dir_root + "/" + relative.substr(0, relative.rfind('/')));
    EXPECT_STREQ(remembered_dir, "A_LONG~1");
    entry_count = read_directory();
    std::uint16_t top = 5, cursor = 6;
    locate_remembered(top, cursor);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(cursor, 2);
}

TEST(ChangeDir, AFailedChangeLeavesTheDirectory) {
    LauncherDrive d;
    d.make_dir("GONE");
    LauncherDrive::start_in("D:\\");
    entry_count = read_directory();
    ASSERT_EQ(name_of(0), "GONE");
    ::rmdir(d.dir.file("GONE").c_str());
    // The record still names GONE although the directory was removed after the listing, so the
    // change fails.
    change_dir(0);
    EXPECT_STREQ(cwd_path, "D:\\");
}

TEST(LocateRemembered, FindsTheDirectoryOnItsPage) {
    std::memset(file_table, 0, sizeof file_table);
    entry_count = 80;
    for (std::uint16_t i = 0; i < 80; ++i) {
        file_table[i].kind = entry_subdirectory;
        std::snprintf(file_table[i].name, sizeof file_table[i].name, "D%02u", i);
    }
    std::strcpy(file_table[50].name, "FILE");
    file_table[50].kind = entry_file;

    struct Case {
        const char* remembered;
        std::uint16_t top, cursor;
    };
    // A page holds 34 rows, top is a multiple of 34, and top + cursor is the index. D40 gives 34
    // and 6, D33 is the last row of the first page, and D68 opens the third. D79X shows that a
    // matching beginning is not enough.
    const Case cases[] = {
        {"D40", 34, 6}, {"D03", 0, 3}, {"D68", 68, 0}, {"D33", 0, 33},
        {"", 5, 6},          // empty: unchanged
        {"MISSING", 5, 6},   // not listed: unchanged
        {"FILE", 5, 6},      // a file of that name does not count
        {"D79X", 5, 6},
    };
    for (const Case& c : cases) {
        std::memset(remembered_dir, 0, sizeof remembered_dir);
        std::strcpy(remembered_dir, c.remembered);
        // 5 and 6 are a pair no successful lookup can give, because 5 is no multiple of 34;
        // finding them again proves that both were left alone.
        std::uint16_t top = 5, cursor = 6;
        locate_remembered(top, cursor);
        EXPECT_EQ(top, c.top) << c.remembered;
        EXPECT_EQ(cursor, c.cursor) << c.remembered;
    }
    // D45 is still in the table at index 45, but the count now ends the search at 40.
    entry_count = 40;  // beyond the count nothing is looked at
    std::strcpy(remembered_dir, "D45");
    std::uint16_t top = 5, cursor = 6;
    locate_remembered(top, cursor);
    EXPECT_EQ(top, 5);
}

}  // namespace
