// Find-first / find-next in the DOS view: order, the "." and ".." pair, the
// 8.3 names and aliases, attributes, sizes, dates, the attribute mask, critical
// errors, steps that pass over the files, and entries gone before their step.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/dos_dirs.hpp"
#include "platform/host/files/dos_names.hpp"
#include "platform/host/files/listed_names.hpp"
#include "platform/host/files/drives.hpp"
#include "platform/fault_seam.hpp"
#include "tests/support/drive_fixture.hpp"

namespace {

// Runs the DOS find calls over a scratch host directory reached as drive D and compares the
// results with exact lists. Find fills that directory and selects the drive, so patterns without a
// drive or path depend on the current drive and directory a test has left. Most checks go through
// list, which steps one search until the first nonzero answer, and names, which drops the
// attributes. Tests that change the disk or arm a fault partway through make the find calls
// themselves and look at the result block after each step.
struct Listed {
    std::string name;
    int attrib;
};

// Every result of a search, with its attribute.
std::vector<Listed> list(const char* pattern, int attrib) {
    // A search that fails at its first step gives an empty vector, so a bad path and a pattern
    // without matches look alike here. Tests that care about the difference call dos_find_first
    // directly.
    std::vector<Listed> found;
    DosFindData data{};
    // The same block goes into each later step, because dos_find_next is given nothing else to
    // tell it which search to continue.
    for (int step = dos_find_first(pattern, attrib, &data); step == 0; step = dos_find_next(&data))
        found.push_back({data.name, data.attrib});
    return found;
}

std::vector<std::string> names(const std::vector<Listed>& listed) {
    std::vector<std::string> result;
    for (const Listed& entry : listed) result.push_back(entry.name);
    return result;
}

// The handler is a plain function without arguments, so its count has to be a global. A test sets
// it to zero before arming a fault, or it would carry over an earlier count.
int critical_errors = 0;
void count_critical_error() { ++critical_errors; }

// The host names are in mixed case and are not created in sorted order, so a listing in upper case
// and in name order has to come from the search itself.
class Find : public DriveFixture {
protected:
    void SetUp() override {
        DriveFixture::SetUp();
        make_dir("DOCS");
        make_dir("DOCS/MEMO");
        make_file("beta.txt");
        make_file("ALPHA.TXT");
        make_file("Gamma");
        make_file("A.B");
        // Drives count from A as 1, so 4 is D. A fatal failure in SetUp keeps the test body from
        // running against the wrong drive.
        ASSERT_EQ(dos_select_drive(4), 0);
    }
};

TEST_F(Find, RootListsEntriesByNameWithoutThePair) {
    // The directory bit adds directories to the ordinary files; it does not select directories
    // alone. DOCS therefore stands in name order among the files, and a mask of 0 drops only DOCS.
    EXPECT_EQ(names(list("*.*", dos_attr_directory)),
              (std::vector<std::string>{"A.B", "ALPHA.TXT", "BETA.TXT", "DOCS", "GAMMA"}));
    EXPECT_EQ(names(list("*.*", 0)), (std::vector<std::string>{"A.B", "ALPHA.TXT", "BETA.TXT", "GAMMA"}));
}

TEST_F(Find, BelowTheRootThePairComesFirst) {
    // zz.txt is made before AA.TXT so that creation order and name order differ.
    make_file("DOCS/zz.txt");
    make_file("DOCS/AA.TXT");
    ASSERT_EQ(dos_change_dir("DOCS"), 0);
    EXPECT_EQ(names(list("*.*", dos_attr_directory)),
              (std::vector<std::string>{".", "..", "AA.TXT", "MEMO", "ZZ.TXT"}));
    EXPECT_EQ(names(list("*.*", 0)), (std::vector<std::string>{"AA.TXT", "ZZ.TXT"}));
    ASSERT_EQ(dos_change_dir("MEMO"), 0);  // empty but for the pair
    std::vector<Listed> pair = list("*.*", dos_attr_directory);
    // This must be a fatal check, as the next two lines index both elements.
    ASSERT_EQ(names(pair), (std::vector<std::string>{".", ".."}));
    EXPECT_EQ(pair[0].attrib, dos_attr_directory);
    EXPECT_EQ(pair[1].attrib, dos_attr_directory);
    // The pair are directories too, so without the directory bit the very first step fails.
    EXPECT_TRUE(list("*.*", 0).empty());
}

// A host name already in upper case that fits 8.3 keeps its name. Others are folded, and get an
// alias when they do not fit or when the folded name is taken. The alias keeps up to six bytes of
// the base, adds ~1 and cuts the extension to three: report-2026.txt gives REPORT, then ~1, then
// .TXT. Spaces and characters without a CP932 form drop out, + and ; become underscores, and only
// the last dot starts an extension, so two.dots.x gives TWODOT~1.X.
TEST_F(Find, EveryNameIsListedUnderIts83NameOrAnAlias) {
    struct Case {
        const char* host;    // the name on the disk (UTF-8)
        const char* listed;  // the name DOS lists it by (CP932)
    } cases[] = {
        {"12345678.123", "12345678.123"},
        {"A_B-C~1.$$$", "A_B-C~1.$$$"},
        {"a_b-c~1.$$$", "A_B-C~~1.$$$"},  // lower case: DOS holds names in upper case
        {"report-2026.txt", "REPORT~1.TXT"},
        {"README.md", "README.MD"},
        {"notes.txt", "NOTES.TXT"},
        {"Alpha.txt", "ALPHA~1.TXT"},  // the later of two names alike but for case,
        {"a b.txt", "AB~1.TXT"},
        {"\xe6\x97\xa5\xe6\x9c\xac.TXT", "\x93\xfa\x96\x7b.TXT"},  // 日本.TXT fits 8.3 in CP932
        {"\xef\xbd\xb6\xef\xbe\x85.TXT", "\xb6\xc5.TXT"},            // ｶﾅ.TXT
        {"toolongname.txt", "TOOLON~1.TXT"},
        {"name.html", "NAME~1.HTM"},
        {".hidden", "HIDDEN~1"},
        {"two.dots.x", "TWODOT~1.X"},
        {"trail.", "TRAIL~1"},
        {"x+y", "X_Y~1"},
        {"caf\xc3\xa9.txt", "CAF~1.TXT"},  // é has no CP932 form
        {"bad\x1b.txt", "BAD~1.TXT"},
        {"semi;", "SEMI_~1"},
        {"\xf0\x9f\x98\x80", "~1"},       // nothing of it has a CP932 form
    };
    // These join the files from SetUp, and that matters for Alpha.txt: ALPHA.TXT is already on the
    // disk and keeps its name, so the newcomer gets ALPHA~1.TXT. In the same way a_b-c~1.$$$ would
    // fold to a name held by the case before it, and its six kept bytes A_B-C~ plus ~1 give
    // A_B-C~~1.
    for (const Case& c : cases) make_file(c.host);
    std::vector<std::string> expected = {"A.B", "ALPHA.TXT", "BETA.TXT", "GAMMA"};
    for (const Case& c : cases) expected.push_back(c.listed);
    std::vector<std::string> listed = names(list("*.*", 0));
    // The table is grouped by kind of name, so the expected list is sorted with the folding
    // comparison before the two are compared.
    std::sort(expected.begin(), expected.end(),
              [](const std::string& a, const std::string& b) { return compare_folded(a.c_str(), b.c_str()) < 0; });
    EXPECT_EQ(listed, expected);  // sorted by name without regard to case

    // Each name leads back to its host entry, and so does the whole CP932 form.
    DosFindData data{};
    // An alias is of use only if it can be opened again, so each listed name must resolve to the
    // exact host file it came from, and must find itself when used as a pattern without wildcards.
    for (const Case& c : cases) {
        std::string dos = std::string("D:\\") + c.listed;
        char host_path[PATH_MAX];
        ASSERT_TRUE(dos_to_host_path(dos.c_str(), host_path, sizeof host_path)) << c.listed;
        EXPECT_EQ(std::string(host_path), host(c.host)) << c.listed;
        EXPECT_EQ(dos_find_first(dos.c_str(), 0, &data), 0) << c.listed;
        EXPECT_STREQ(data.name, c.listed);
    }
    // Eight double-byte characters take 16 bytes in CP932, too long for 8.3, yet the full form is
    // accepted as a path as well as the alias.
    make_dir("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\x95\xe3\x82\xa9\xe3\x83\xab\xe3\x83\x80");  // 日本語のフォルダ
    ASSERT_EQ(dos_change_dir("D:\\\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x74\x83\x48\x83\x8b\x83\x5f"), 0);
    char here[256];
    ASSERT_EQ(dos_get_current_dir(here, sizeof here), 0);
    EXPECT_STREQ(here, "D:\\\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x74\x83\x48\x83\x8b\x83\x5f");
    // The step up is needed because the current directory is already the folder itself. The alias
    // keeps three double-byte characters, six bytes, and ~1 fills the eight.
    ASSERT_EQ(dos_change_dir("..\\\x93\xfa\x96\x7b\x8c\xea~1"), 0);  // and its alias
    ASSERT_EQ(dos_get_current_dir(here, sizeof here), 0);
    // Entering by the alias still reports the long form, so the current directory reads the same
    // whichever name was used.
    EXPECT_STREQ(here, "D:\\\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x74\x83\x48\x83\x8b\x83\x5f");
}

TEST_F(Find, ThePairShowsEachDirectorysOwnTime) {
    make_dir("DOCS/OLD");
    // UTIME_OMIT leaves the access time alone and only the modification time is set. This has to
    // come after the directory is made, and nothing may be created in it later, since that would
    // renew the time.
    timespec old_time[2] = {{0, UTIME_OMIT}, {1041757651, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, host("DOCS/OLD").c_str(), old_time, 0), 0);
    ASSERT_EQ(dos_change_dir("DOCS\\OLD"), 0);
    DosFindData data{};
    ASSERT_EQ(dos_find_first("*.*", dos_attr_directory, &data), 0);
    ASSERT_STREQ(data.name, ".");
    std::uint16_t this_date = data.date;
    ASSERT_EQ(dos_find_next(&data), 0);
    ASSERT_STREQ(data.name, "..");
    // The year sits in the date from bit 9 up, counted from 1980, so 2003 is stored as 23. The day
    // is in early January, well inside the year in any time zone.
    EXPECT_EQ(this_date >> 9, 2003 - 1980);
    EXPECT_NE(data.date, this_date);  // DOCS was changed just now
}

// The attributes come from the host's type and mode: 0x20 for a plain file, 0x10 for a directory,
// 0x04 for a system entry, with 0x01 added when it cannot be written. LOCKED is thus 0x10 + 0x01 =
// 0x11 and RO.TXT is 0x20 + 0x01 = 0x21. A link takes the attributes of its target, so LINK shows
// as Gamma does and DIRLINK as DOCS does.
TEST_F(Find, AttributesAndTheAttributeMask) {
    make_file("RO.TXT");
    ASSERT_EQ(chmod(host("RO.TXT").c_str(), 0444), 0);
    make_dir("LOCKED");
    ASSERT_EQ(chmod(host("LOCKED").c_str(), 0555), 0);
    ASSERT_EQ(mkfifo(host("PIPE").c_str(), 0600), 0);
    ASSERT_EQ(symlink("Gamma", host("LINK").c_str()), 0);
    ASSERT_EQ(symlink("DOCS", host("DIRLINK").c_str()), 0);
    ASSERT_EQ(symlink("NOWHERE", host("DANGLE").c_str()), 0);
    struct Case {
        const char* name;
        int attrib;
    } expected[] = {
        {"A.B", 0x20},    {"ALPHA.TXT", 0x20}, {"BETA.TXT", 0x20}, {"DANGLE", 0x05},  // a link to nowhere: nothing to write
        {"DIRLINK", 0x10}, {"DOCS", 0x10},     {"GAMMA", 0x20},    {"LINK", 0x20},
        {"LOCKED", 0x11}, {"PIPE", 0x04},      {"RO.TXT", 0x21},
    };
    std::vector<Listed> all = list("*.*", dos_attr_directory | dos_attr_system | dos_attr_hidden);
    // The sizes must match before the loop, which indexes both lists by the same position.
    ASSERT_EQ(all.size(), std::size(expected));
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].name, expected[i].name);
        EXPECT_EQ(all[i].attrib, expected[i].attrib) << all[i].name;
    }
    // Directories only with the directory bit; system entries never without theirs.
    EXPECT_EQ(names(list("*.*", dos_attr_directory)),
              (std::vector<std::string>{"A.B", "ALPHA.TXT", "BETA.TXT", "DIRLINK", "DOCS", "GAMMA",
                                        "LINK", "LOCKED", "RO.TXT"}));
    // The read-only bit does not hide an entry: RO.TXT is listed under a mask of 0, while PIPE and
    // DANGLE need the system bit.
    EXPECT_EQ(names(list("*.*", 0)),
              (std::vector<std::string>{"A.B", "ALPHA.TXT", "BETA.TXT", "GAMMA", "LINK", "RO.TXT"}));
}

TEST_F(Find, SizeDateAndTime) {
    const char* saved_zone = std::getenv("TZ");
    // The value is copied because the setenv below may invalidate the pointer getenv returned.
    std::string zone = saved_zone ? saved_zone : "";
    // DOS dates are in local time, so the zone is fixed to UTC to make the expected hour and day
    // the same on every machine.
    setenv("TZ", "UTC", 1);
    tzset();
    make_file("SIZED.TXT", std::string(1234, 'x'));
    timespec times[2] = {{0, UTIME_OMIT}, {1041757651, 0}};  // 2003-01-05 09:07:31
    // The time is set after the contents are written, as writing would replace it.
    ASSERT_EQ(utimensat(AT_FDCWD, host("SIZED.TXT").c_str(), times, 0), 0);
    int fd = open(host("HUGE.BIN").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 3LL << 30), 0);  // 3 GiB, sparse
    close(fd);

    DosFindData data{};
    ASSERT_EQ(dos_find_first("SIZED.TXT", 0, &data), 0);
    EXPECT_EQ(data.size, 1234);
    EXPECT_EQ(data.date, (23 << 9) | (1 << 5) | 5);
    // Seconds are stored in units of two, so 31 becomes 15. Hours start at bit 11 and minutes at
    // bit 5.
    EXPECT_EQ(data.time, (9 << 11) | (7 << 5) | 15);
    ASSERT_EQ(dos_find_first("huge.bin", 0, &data), 0);
    // The size is held at the largest signed 32-bit value: 3 GiB is 3221225472 bytes, above
    // 2147483647, and would otherwise turn negative.
    EXPECT_EQ(data.size, INT32_MAX);
    ASSERT_EQ(dos_find_first("DOCS", dos_attr_directory, &data), 0);
    EXPECT_EQ(data.size, 0);

    // A zone that was not set before is removed again, since an empty TZ is not the same as none.
    if (saved_zone) setenv("TZ", zone.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST_F(Find, PatternsAndPlaces) {
    make_file("DOCS/NOTE.TXT");
    EXPECT_EQ(names(list("*.TXT", 0)), (std::vector<std::string>{"ALPHA.TXT", "BETA.TXT"}));
    EXPECT_EQ(names(list("?.*", 0)), (std::vector<std::string>{"A.B"}));
    // A pattern without a dot asks for an empty extension, so only GAMMA matches, whereas *.* also
    // takes names that have no extension.
    EXPECT_EQ(names(list("*", 0)), (std::vector<std::string>{"GAMMA"}));  // no extension
    EXPECT_EQ(names(list("D:\\DOCS\\*.*", dos_attr_directory)),
              (std::vector<std::string>{".", "..", "MEMO", "NOTE.TXT"}));
    // The drive letter may be in lower case, the path may start from the drive's current
    // directory, and a forward slash separates as a backslash does.
    EXPECT_EQ(names(list("d:docs/*.*", 0)), (std::vector<std::string>{"NOTE.TXT"}));
    DosFindData data{};
    // A missing directory, a drive that is not mapped and a pattern without matches all fail at
    // the first step.
    EXPECT_NE(dos_find_first("D:\\MISSING\\*.*", dos_attr_directory, &data), 0);
    EXPECT_NE(dos_find_first("E:\\*.*", dos_attr_directory, &data), 0);
    EXPECT_NE(dos_find_first("NOTHERE.TXT", 0, &data), 0);
    EXPECT_NE(dos_find_next(&data), 0);  // and stays at its end
    EXPECT_NE(dos_find_next(&data), 0);
}

TEST_F(Find, ADirectoryStepPassesOverTheFiles) {
    make_dir("ZDIR");
    ASSERT_EQ(symlink("DOCS", host("LINKDIR").c_str()), 0);  // a link counts as what it leads to
    DosFindData data{};
    ASSERT_EQ(dos_find_first("*.*", dos_attr_directory, &data), 0);
    EXPECT_STREQ(data.name, "A.B");
    std::vector<std::string> seen;
    while (dos_find_next_directory(&data) == 0) seen.push_back(data.name);
    // From A.B the steps pass ALPHA.TXT and BETA.TXT to reach DOCS, then GAMMA to reach LINKDIR.
    EXPECT_EQ(seen, (std::vector<std::string>{"DOCS", "LINKDIR", "ZDIR"}));
    EXPECT_NE(dos_find_next(&data), 0);
}

TEST_F(Find, AnEntryGoneBeforeItsStepIsLeftOut) {
    DosFindData data{};
    ASSERT_EQ(dos_find_first("*.*", 0, &data), 0);
    EXPECT_STREQ(data.name, "A.B");
    // ALPHA.TXT is the next entry in order and goes after the search has started, so the step has
    // to notice the loss and move on to BETA.TXT without reporting an end.
    ASSERT_EQ(unlink(host("ALPHA.TXT").c_str()), 0);
    ASSERT_EQ(dos_find_next(&data), 0);
    EXPECT_STREQ(data.name, "BETA.TXT");
    EXPECT_EQ(data.size, 1);  // read at its step
}

TEST_F(Find, AnEmptyRootGivesNothing) {
    ScratchDir empty;
    dos_map_drive('E', empty.path().c_str());
    DosFindData data{};
    // A root has no pair to offer, so even with the directory bit there is nothing to find.
    EXPECT_NE(dos_find_first("E:\\*.*", dos_attr_directory, &data), 0);
}

TEST_F(Find, AFaultedStepCallsTheHandlerYetAnswersSuccess) {
    critical_errors = 0;
    dos_set_critical_error_handler(count_critical_error);
    std::vector<int> errors_at_step;
    // dos_find_first counts as the first step, so the third is the one that yields BETA.TXT.
    fault_arm(FaultPoint::find_step, 3);
    DosFindData data{};
    std::vector<std::string> seen;
    for (int step = dos_find_first("*.*", dos_attr_directory, &data); step == 0;
         step = dos_find_next(&data)) {
        seen.push_back(data.name);
        // Taking the count after each step shows when the handler ran, not merely that it did.
        errors_at_step.push_back(critical_errors);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A.B", "ALPHA.TXT", "BETA.TXT", "DOCS", "GAMMA"}));
    EXPECT_EQ(errors_at_step, (std::vector<int>{0, 0, 1, 1, 1}));  // during the third step only

    // Past the last entry a faulted step still answers 0, with nothing in it.
    critical_errors = 0;
    // There are five entries, so the sixth step is the one that would have reported the end.
    // Faulted, it answers 0 and list records a sixth result; the seventh step then ends the
    // search.
    fault_arm(FaultPoint::find_step, 6);
    EXPECT_EQ(list("*.*", dos_attr_directory).size(), 6u);
    EXPECT_EQ(critical_errors, 1);
}

}  // namespace
