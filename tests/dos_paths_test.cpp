// The DOS view of the host file system: path translation, case-insensitive
// matching, the drive's root as a wall, current directories, select drive.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/dos_dirs.hpp"
#include "platform/host/files/drives.hpp"
#include "tests/support/drive_fixture.hpp"

namespace {

// The C: form of an absolute host path.
std::string c_form(std::string host) {
    if (host == "/") return "C:\\";
    for (char& c : host)
        if (c == '/') c = '\\';
    return "C:" + host;
}

class DosPaths : public DriveFixture {
protected:
    void SetUp() override {
        DriveFixture::SetUp();
        make_dir("DOCS");
        make_dir("DOCS/MEMO");
        make_file("Readme.TXT");
        make_file("Same");
        make_file("SAME");
        make_file("notes.txt");
        make_file("\xe8\xa1\xa8\xe7\xa4\xba.txt");  // 表示.txt
    }
    std::string translate(const char* dos) {
        char buffer[PATH_MAX];
        return dos_to_host_path(dos, buffer, sizeof buffer) ? std::string(buffer) : "<refused>";
    }
    std::string current_dir() {
        char buffer[256];
        return dos_get_current_dir(buffer, sizeof buffer) == 0 ? std::string(buffer) : "<failed>";
    }
};

TEST_F(DosPaths, TranslatesDosPathsIntoHostPaths) {
    struct Case {
        const char* dos;
        const char* below_root;  // expected host path below D:'s root; nullptr: refused
    } cases[] = {
        {"D:\\DOCS", "/DOCS"},
        {"D:/docs/memo", "/DOCS/MEMO"},          // "/" separators, case-insensitive match
        {"d:\\Docs\\Memo\\", "/DOCS/MEMO"},      // drive letter in lower case, trailing separator
        {"D:\\README.TXT", "/Readme.TXT"},
        {"D:\\SAME", "/SAME"},                   // an exact match wins
        {"D:\\Same", "/Same"},
        {"D:\\same", "/SAME"},                   // of two case-insensitive matches, the first in byte order
        {"D:\\SAME~1", "/Same"},                 // the later twin's alias
        {"D:\\NOTES.TXT", "/notes.txt"},         // the name it is listed under
        {"D:\\notes.txt", "/notes.txt"},
        {"D:\\\x95\x5c\x8e\xa6.TXT", "/\xe8\xa1\xa8\xe7\xa4\xba.txt"},  // 表示.TXT, listed; 表 ends in 0x5C
        {"D:\\\x95\x5c\x8e\xa6.txt", "/\xe8\xa1\xa8\xe7\xa4\xba.txt"},  // its whole CP932 form
        {"D:\\docs\\NEW\\a.txt", "/DOCS/NEW/a.txt"},  // missing names are taken as given
        {"D:\\DOCS\\.\\MEMO\\..", "/DOCS"},
        {"D:\\..\\..", ""},                      // never above the drive's root
        {"D:\\DOCS\\..\\..\\..\\etc\\passwd", "/etc/passwd"},
        {"D:..\\x", "/x"},
        {"D:NEW.TXT", "/NEW.TXT"},               // relative to D:'s current directory (its root)
        {"D:", ""},
        {"E:\\X", nullptr},                      // not mapped
        {"K:\\X", nullptr},                      // beyond J:
        {"1:\\X", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        std::string expected = c.below_root ? root + c.below_root : "<refused>";
        EXPECT_EQ(translate(c.dos), expected) << c.dos;
    }
}

TEST_F(DosPaths, CIsTheHostRoot) {
    EXPECT_EQ(translate("C:\\"), "/");
    EXPECT_EQ(translate("C:\\..\\tmp"), "/tmp");
    EXPECT_EQ(translate(("C:" + root + "\\docs").c_str()), root + "/DOCS");
}

TEST_F(DosPaths, RefusesAHostPathThatDoesNotFit) {
    char small[8];
    EXPECT_FALSE(dos_to_host_path("D:\\DOCS", small, sizeof small));
    EXPECT_STREQ(small, "");
}

TEST_F(DosPaths, RelativePathsStartAtTheCurrentDirectoryOfTheirDrive) {
    ASSERT_EQ(dos_select_drive(4), 0);
    ASSERT_EQ(dos_change_dir("DOCS"), 0);
    EXPECT_EQ(translate("memo"), root + "/DOCS/MEMO");
    EXPECT_EQ(translate("..\\readme.txt"), root + "/Readme.TXT");
    EXPECT_EQ(translate("\\DOCS"), root + "/DOCS");
    EXPECT_EQ(translate("C:\\"), "/");
}

TEST_F(DosPaths, CurrentDirectoryFollowsChangesAndStaysInsideTheDrive) {
    ASSERT_EQ(dos_select_drive(4), 0);
    EXPECT_EQ(dos_current_drive(), 4);
    struct Case {
        const char* change;
        int result;
        const char* then;
    } cases[] = {
        {"DOCS", 0, "D:\\DOCS"},
        {"memo", 0, "D:\\DOCS\\MEMO"},
        {"..", 0, "D:\\DOCS"},
        {"NOPE", -1, "D:\\DOCS"},           // a failed change leaves the directory as it was
        {"..\\README.TXT", -1, "D:\\DOCS"}, // a file is no directory
        {"\\", 0, "D:\\"},
        {"..", 0, "D:\\"},                  // the root has no parent
        {"D:\\DOCS\\MEMO", 0, "D:\\DOCS\\MEMO"},
        {"D:\\..\\..\\..", 0, "D:\\"},
        {"E:\\", -1, "D:\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos_change_dir(c.change), c.result) << c.change;
        EXPECT_EQ(current_dir(), c.then) << c.change;
    }
    char here[PATH_MAX];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    EXPECT_EQ(std::string(here), root);  // the process's directory is the current drive's
}

TEST_F(DosPaths, ALinkLeadingOutOfTheDriveIsNoWayOut) {
    ASSERT_EQ(symlink("/", host("OUT").c_str()), 0);
    ASSERT_EQ(dos_select_drive(4), 0);
    EXPECT_EQ(dos_change_dir("OUT"), -1);
    EXPECT_EQ(current_dir(), "D:\\");
}

TEST_F(DosPaths, EachDriveKeepsItsOwnCurrentDirectory) {
    ScratchDir other;
    ASSERT_EQ(mkdir(other.file("SUB").c_str(), 0755), 0);
    dos_map_drive('E', other.path().c_str());
    ASSERT_EQ(dos_select_drive(4), 0);
    ASSERT_EQ(dos_change_dir("DOCS"), 0);
    ASSERT_EQ(dos_change_dir("E:\\sub"), 0);  // another drive's directory: D: stays current
    EXPECT_EQ(dos_current_drive(), 4);
    EXPECT_EQ(current_dir(), "D:\\DOCS");
    EXPECT_EQ(translate("E:"), translate("E:\\SUB"));

    ASSERT_EQ(dos_select_drive(5), 0);
    EXPECT_EQ(current_dir(), "E:\\SUB");
    ASSERT_EQ(dos_select_drive(4), 0);
    EXPECT_EQ(current_dir(), "D:\\DOCS");
}

TEST_F(DosPaths, ADriveWhoseDirectoryWentAwayComesBackAtItsRoot) {
    ASSERT_EQ(dos_select_drive(4), 0);
    ASSERT_EQ(dos_change_dir("DOCS\\MEMO"), 0);
    ASSERT_EQ(dos_select_drive(3), 0);
    ASSERT_EQ(rmdir(host("DOCS/MEMO").c_str()), 0);
    ASSERT_EQ(dos_select_drive(4), 0);
    EXPECT_EQ(current_dir(), "D:\\");
}

TEST_F(DosPaths, SelectDriveRefusesUnmappedDrivesAndLeavesTheCurrentOne) {
    ASSERT_EQ(dos_select_drive(4), 0);
    ASSERT_EQ(dos_change_dir("DOCS"), 0);
    for (int drive : {0, 1, 5, 10, 11, 27, -1}) {
        EXPECT_EQ(dos_select_drive(drive), -1) << drive;
        EXPECT_EQ(dos_current_drive(), 4);
        EXPECT_EQ(current_dir(), "D:\\DOCS");
    }
    ASSERT_EQ(dos_select_drive(3), 0);  // C: is always there, at the directory it had
    EXPECT_EQ(current_dir(), c_form(saved_cwd));
}

TEST_F(DosPaths, CurrentDirectoryOfARootAndOfATooSmallBuffer) {
    ASSERT_EQ(dos_select_drive(4), 0);
    EXPECT_EQ(current_dir(), "D:\\");
    ASSERT_EQ(dos_change_dir("DOCS\\MEMO"), 0);
    char small[8] = "garbage";
    EXPECT_EQ(dos_get_current_dir(small, sizeof small), -1);
    EXPECT_STREQ(small, "");
}

TEST_F(DosPaths, ADirectoryWhoseNameHoldsControlBytesCanBeLeftAndEnteredAgain) {
    make_dir("bad\x1b[2J");
    ASSERT_EQ(chdir(host("bad\x1b[2J").c_str()), 0);
    char buffer[256];
    ASSERT_EQ(dos_get_current_dir(buffer, sizeof buffer), 0);
    std::string start = buffer;
    EXPECT_EQ(start.substr(start.size() - 8), "\\bad\x1b[2J");
    ASSERT_EQ(dos_change_dir("\\"), 0);
    ASSERT_EQ(dos_change_dir(start.c_str()), 0);
    EXPECT_EQ(current_dir(), start);
    // Argument 0 is printed as it stands: such a path has no DOS form there.
    EXPECT_FALSE(host_to_dos_path(host("bad\x1b[2J").c_str(), buffer, sizeof buffer));
}

TEST_F(DosPaths, HostPathsInDosForm) {
    struct Case {
        std::string host;
        std::string dos;
    } cases[] = {
        {"/", "C:\\"},
        {"/usr/bin/qxset", "C:\\usr\\bin\\qxset"},
        {"/usr/./lib/../bin/", "C:\\usr\\bin"},
        {root, "D:\\"},                       // the most specific drive holding it
        {root + "/DOCS/x.exe", "D:\\DOCS\\x.exe"},
        {root + "x", c_form(root + "x")},     // a sibling with a longer name is not below D:
    };
    for (const Case& c : cases) {
        char buffer[512];
        ASSERT_TRUE(host_to_dos_path(c.host.c_str(), buffer, sizeof buffer)) << c.host;
        EXPECT_EQ(std::string(buffer), c.dos) << c.host;
    }
    char buffer[512];
    EXPECT_FALSE(host_to_dos_path("/a\\b", buffer, sizeof buffer));  // no DOS form
    EXPECT_FALSE(host_to_dos_path("/usr/bin", buffer, 5));
}

TEST_F(DosPaths, HostPathsAreShownInCp932) {
    const std::string nihongo = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";  // 日本語
    const std::string smile = "\xf0\x9f\x98\x80" "dir";                     // no CP932 form
    make_dir(nihongo);
    make_dir(nihongo + "/" + smile);
    make_dir(nihongo + "/" + smile + "/report-2026");
    make_dir("a\\b");
    const std::string kagi_decomposed = "\xe3\x81\x8b\xe3\x82\x99\xe3\x81\x8e";  // か U+3099 ぎ
    make_dir(kagi_decomposed);
    // WAVE DASH and FULLWIDTH TILDE have one CP932 form (0x8160)
    const std::string wave = "\xe8\xb3\x87\xe6\x96\x99\xe3\x80\x9c";   // 資料〜
    const std::string tilde = "\xe8\xb3\x87\xe6\x96\x99\xef\xbd\x9e";  // 資料～
    const std::string shiryo_sj = "\x8e\x91\x97\xbf\x81\x60";  // 資料～
    for (const std::string& name :
         {std::string("x"), "x/" + wave, "x/" + tilde, std::string("y"), "y/" + wave + "2026", "y/" + tilde + "2026"})
        make_dir(name);
    ASSERT_EQ(dos_select_drive(4), 0);
    struct Case {
        std::string host;
        std::string dos;
    } cases[] = {
        {root + "/" + nihongo, "D:\\\x93\xfa\x96\x7b\x8c\xea"},
        // a component without a CP932 form is shown by its alias; long names stay whole
        {root + "/" + nihongo + "/" + smile + "/report-2026", "D:\\\x93\xfa\x96\x7b\x8c\xea\\DIR~1\\report-2026"},
        {root + "/a\\b", "D:\\A_B~1"},  // and so is one holding a backslash
        {root + "/" + kagi_decomposed, "D:\\\x82\xaa\x82\xac"},  // written decomposed, shown composed: がぎ
        // of names with one CP932 form, the one that form leads to shows it, the others their aliases
        {root + "/x/" + wave, "D:\\x\\" + shiryo_sj},
        {root + "/x/" + tilde, "D:\\x\\" + shiryo_sj + "~1"},
        {root + "/y/" + wave + "2026", "D:\\y\\" + shiryo_sj + "2026"},
        {root + "/y/" + tilde + "2026", "D:\\y\\" + shiryo_sj + "~2"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(chdir(c.host.c_str()), 0) << c.host;
        EXPECT_EQ(current_dir(), c.dos) << c.host;
        char buffer[512];
        ASSERT_TRUE(host_to_dos_path(c.host.c_str(), buffer, sizeof buffer)) << c.host;
        EXPECT_EQ(std::string(buffer), c.dos);
        EXPECT_EQ(translate(c.dos.c_str()), c.host);  // and the DOS form leads back
        ASSERT_EQ(dos_change_dir("\\"), 0);
        ASSERT_EQ(dos_change_dir(c.dos.c_str()), 0) << c.dos;
        EXPECT_EQ(current_dir(), c.dos);
    }
    char name[13];
    ASSERT_EQ(dos_listed_name(("D:\\" + std::string("\x93\xfa\x96\x7b\x8c\xea\\DIR~1\\report-2026")).c_str(), name,
                              sizeof name), 0);
    EXPECT_STREQ(name, "REPORT~1");
    EXPECT_EQ(dos_listed_name("D:\\NOWHERE", name, sizeof name), -1);
    EXPECT_EQ(dos_listed_name("D:\\", name, sizeof name), -1);
}

// The outcome of QXSET_DRIVES set to `setting`: "" when it was taken, else
// the line on what is wrong.
std::string drives_problem(const std::string& setting) {
    setenv("QXSET_DRIVES", setting.c_str(), 1);
    std::string problem;
    bool taken = drives_init_from_environment(&problem);
    unsetenv("QXSET_DRIVES");
    return taken ? "" : problem;
}

TEST_F(DosPaths, DrivesFromTheEnvironment) {
    make_dir("E");
    ASSERT_EQ(drives_problem("D=" + root + ";;e=" + root + "/E;"), "");  // empty entries are skipped
    EXPECT_EQ(translate("D:\\"), root);
    EXPECT_EQ(translate("E:\\x"), root + "/E/x");
    EXPECT_EQ(translate("F:\\"), "<refused>");
    EXPECT_EQ(dos_current_drive(), 3);
    EXPECT_EQ(translate("C:\\"), "/");
}

TEST_F(DosPaths, AMalformedDriveSettingIsNamedAndMapsNothing) {
    make_file("FILE");
    struct Case {
        std::string entry;
        const char* problem;
    } cases[] = {
        {"K=" + root, "the drive letter is not one of A to J"},
        {"1=" + root, "the drive letter is not one of A to J"},
        {"F=", "no directory after '='"},
        {"F=relative/dir", "the directory is not an absolute path"},
        {"G=" + root + "/missing", "the directory does not exist"},
        {"G=" + root + "/FILE", "not a directory"},
        {"garbage", "not of the form LETTER=/directory"},
        {"H" + root, "not of the form LETTER=/directory"},
    };
    for (const Case& c : cases) {
        // A good entry before the bad one is not kept either.
        EXPECT_EQ(drives_problem("D=" + root + ";" + c.entry),
                  "QXSET_DRIVES entry \"" + c.entry + "\": " + c.problem);
        EXPECT_EQ(translate("D:\\"), "<refused>") << c.entry;
    }
    // Control bytes of the entry are not written to the terminal.
    EXPECT_EQ(drives_problem("X\x1b[2J"), "QXSET_DRIVES entry \"X?[2J\": not of the form LETTER=/directory");
}

}  // namespace
