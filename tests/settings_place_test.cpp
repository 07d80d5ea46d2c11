// Where QXSET.ENV lives for an executable wherever it lies: beside it in a
// directory of the user's own (also under long and odd paths), else in the
// per-user place made owner-only on the first save; never in the parent or
// the current directory; and a settings link someone else owns not followed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/lifecycle.hpp"
#include "app/option_block.hpp"
#include "platform/host/files/drives.hpp"
#include "platform/host/files/settings_place.hpp"
#include "platform/sim/sim.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/sim_test.hpp"

namespace {

const std::string write_error = "QXSET.ENV Write error!\n";

// The bytes of a file in a directory; "" if missing.
std::string read_far(const std::string& directory, const char* name) {
    std::string path = directory + "/" + name;
    return access(path.c_str(), F_OK) == 0 ? read_host_file(path) : "";
}

mode_t mode_of(const std::string& path) {
    struct stat status{};
    stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Makes the directories of a path below `base` one component at a time.
void make_far(const std::string& base, const std::vector<std::string>& parts) {
    std::string at = base;
    for (const std::string& part : parts) {
        at += "/" + part;
        ASSERT_EQ(mkdir(at.c_str(), 0755), 0) << at;
    }
}

class SettingsPlace : public ::testing::Test {
protected:
    ScratchDir dir;
    std::string config = dir.file("config");
    std::string cwd_before = std::filesystem::current_path();

    void SetUp() override {
        sim::reset();
        dos_reset_drives();
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        // The current directory holds a settings file of its own that must stay.
        ASSERT_EQ(mkdir(dir.file("cwd").c_str(), 0755), 0);
        write_host_file(dir.file("cwd/QXSET.ENV"), "not ours");
        ASSERT_EQ(chdir(dir.file("cwd").c_str()), 0);
    }
    void TearDown() override {
        EXPECT_EQ(read_host_file(dir.file("cwd/QXSET.ENV")), "not ours");
        EXPECT_EQ(chdir(cwd_before.c_str()), 0);
        unsetenv("XDG_CONFIG_HOME");
        settings_place_reset();
        dos_reset_drives();
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
    }
    // Chooses the place for the executable and runs the program to F10 with
    // the argument 0 chosen; the program path, or "" when there is no place.
    // `meanwhile` runs after the choice, before the program starts.
    std::string run_as(const std::string& executable, const char* install_bindir = "",
                       const std::function<void()>& meanwhile = {}) {
        char program[512];
        std::string problem;
        if (!settings_place_choose(executable.c_str(), install_bindir, program, sizeof program, &problem)) {
            ADD_FAILURE() << problem;
            return "";
        }
        if (meanwhile) meanwhile();
        sim::reset();
        sim::push_key(key_f(10));
        EXPECT_TRUE(run_program(program));
        return program;
    }
};

TEST_F(SettingsPlace, BesideTheExecutableWhateverItsPath) {
    struct Case {
        const char* name;
        std::vector<std::string> parts;  // directories below the scratch directory
        const char* executable;
    } cases[] = {
        {"plain", {"app"}, "qxset"},
        {"over 256 bytes", {std::string(120, 'a'), std::string(120, 'b'), "c"}, "qxset"},
        {"522 bytes", {std::string(200, 'd'), std::string(200, 'e')}, ""},
        {"a control byte", {"odd\x01name"}, "qxset"},
        {"a backslash", {"back\\slash"}, "qxset"},
        {"an odd executable name", {"app2"}, "q\\x\x01"},
    };
    for (const Case& c : cases) {
        std::string directory = dir.path();
        for (const std::string& part : c.parts) directory += "/" + part;
        std::string executable = directory + "/" + c.executable;
        if (!*c.executable) executable += std::string(522 - executable.size(), 'g');
        if (c.name == std::string("522 bytes")) {
            ASSERT_EQ(executable.size(), 522u);
        }
        make_far(dir.path(), c.parts);
        std::string program = run_as(executable);
        EXPECT_EQ(read_far(directory, "QXSET.ENV").size(), 2532u) << c.name << ": " << program;
        std::string parent = directory.substr(0, directory.rfind('/'));
        EXPECT_EQ(read_far(parent, "QXSET.ENV"), "") << c.name;
        EXPECT_FALSE(exists(config)) << c.name;
        EXPECT_EQ(sim::output().find(write_error), std::string::npos) << c.name;
    }
}

TEST_F(SettingsPlace, TheTraceNamesTheFileBesideAnExecutableWithAShortPath) {
    ASSERT_EQ(mkdir(dir.file("tools").c_str(), 0755), 0);
    run_as(dir.file("tools/qxset"));
    std::string expected = dos_path_of(dir.file("tools/QXSET.ENV"));
    EXPECT_STREQ(run_path, expected.c_str());
    EXPECT_NE(sim::output().find("run_path = " + expected + "\n"), std::string::npos);
}

TEST_F(SettingsPlace, ADirectoryNotTheUsersOwnSendsTheSettingsToThePerUserPlace) {
    struct Case {
        const char* name;
        mode_t mode;
        bool install_dir;
        bool foreign_owner;  // needs root
    } cases[] = {
        {"not writable", 0555, false, false},
        {"the install directory", 0755, true, false},
        {"someone else's", 0777, false, true},
    };
    for (const Case& c : cases) {
        if (c.foreign_owner && geteuid() != 0) continue;
        std::filesystem::remove_all(config);
        std::string bin = dir.file(std::string("bin-") + std::to_string(&c - cases));
        ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
        if (c.foreign_owner) {
            ASSERT_EQ(chown(bin.c_str(), 4242, 4242), 0);
        }
        ASSERT_EQ(chmod(bin.c_str(), c.mode), 0);
        std::string program = run_as(bin + "/qxset", c.install_dir ? bin.c_str() : "");
        EXPECT_FALSE(exists(bin + "/QXSET.ENV")) << c.name;
        EXPECT_EQ(read_host_file(config + "/qxset/QXSET.ENV").size(), 2532u) << c.name;
        EXPECT_EQ(mode_of(config + "/qxset"), 0700u) << c.name;
        EXPECT_EQ(mode_of(config + "/qxset/QXSET.ENV"), 0600u) << c.name;
        std::string expected = dos_path_of(config + "/qxset/QXSET.ENV");
        EXPECT_STREQ(run_path, expected.c_str()) << c.name;
        chmod(bin.c_str(), 0755);
    }
}

// The directory decided on is the one written, though it was renamed after
// the choice and another directory (or a link to one) put at its path.
TEST_F(SettingsPlace, F10WritesIntoTheDirectoryChosenThoughAnotherNowLiesAtItsPath) {
    struct Case {
        const char* name;
        std::string place;       // the settings directory chosen
        std::string executable;
        bool install_dir;        // the executable's directory is the install directory
        bool link;               // a link to another directory is put at the place's path
    } cases[] = {
        {"beside, a directory", dir.file("app"), dir.file("app/qxset"), false, false},
        {"beside, a link", dir.file("app2"), dir.file("app2/qxset"), false, true},
        {"per-user", config + "/qxset", dir.file("bin/qxset"), true, false},
    };
    ASSERT_EQ(mkdir(dir.file("bin").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("elsewhere").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(config.c_str(), 0755), 0);
    for (const Case& c : cases) {
        ASSERT_EQ(mkdir(c.place.c_str(), 0700), 0) << c.name;
        std::string moved = c.place + ".moved";
        run_as(c.executable, c.install_dir ? dir.file("bin").c_str() : "", [&] {
            ASSERT_EQ(rename(c.place.c_str(), moved.c_str()), 0);
            if (c.link) {
                ASSERT_EQ(symlink(dir.file("elsewhere").c_str(), c.place.c_str()), 0);
            } else {
                ASSERT_EQ(mkdir(c.place.c_str(), 0755), 0);
            }
        });
        EXPECT_EQ(read_far(moved, "QXSET.ENV").size(), 2532u) << c.name;
        EXPECT_FALSE(exists(c.place + "/QXSET.ENV")) << c.name;
        EXPECT_FALSE(exists(dir.file("elsewhere/QXSET.ENV"))) << c.name;
        EXPECT_EQ(sim::output().find(write_error), std::string::npos) << c.name;
    }
}

TEST_F(SettingsPlace, ThePerUserFileIsReadBackAndKeepsItsRights) {
    ASSERT_EQ(mkdir(dir.file("ro").c_str(), 0555), 0);
    run_as(dir.file("ro/qxset"));
    std::string file = config + "/qxset/QXSET.ENV";
    std::string bytes = read_host_file(file);
    ASSERT_EQ(bytes.size(), 2532u);
    bytes[2110] = 99;  // the current block's first byte
    write_host_file(file, bytes);
    run_as(dir.file("ro/qxset"));
    EXPECT_EQ(read_host_file(file), bytes);
    EXPECT_EQ(mode_of(file), 0600u);
}

TEST_F(SettingsPlace, WithoutXdgConfigHomeTheHomeDecides) {
    ASSERT_EQ(mkdir(dir.file("ro").c_str(), 0555), 0);
    std::string home = dir.file("home");
    ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
    const char* saved = std::getenv("HOME");
    std::string saved_home = saved ? saved : "";
    setenv("HOME", home.c_str(), 1);
    for (const char* xdg : {static_cast<const char*>(nullptr), "relative/config"}) {
        std::filesystem::remove_all(home + "/.config");
        if (xdg) {
            setenv("XDG_CONFIG_HOME", xdg, 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        run_as(dir.file("ro/qxset"));
        EXPECT_EQ(read_host_file(home + "/.config/qxset/QXSET.ENV").size(), 2532u) << (xdg ? xdg : "unset");
        EXPECT_EQ(mode_of(home + "/.config"), 0700u);
    }
    if (saved) setenv("HOME", saved_home.c_str(), 1);
    else unsetenv("HOME");
}

TEST_F(SettingsPlace, NoPlaceWithoutAnAbsoluteExecutablePath) {
    char program[512];
    std::string problem;
    for (const char* executable : {"", "qxset", "bin/qxset"}) {
        EXPECT_FALSE(settings_place_choose(executable, "", program, sizeof program, &problem)) << executable;
        EXPECT_STREQ(program, "");
        EXPECT_FALSE(problem.empty());
    }
}

TEST(MakeRunPathLong, AProgramPathThatDoesNotFitNamesNoFile) {
    std::string program = "C:\\" + std::string(120, 'a') + "\\" + std::string(140, 'b') + "\\QXSET.EXE";
    sim::reset();
    make_run_path(program.c_str());
    EXPECT_STREQ(run_path, "");
    // Fits, but leaves no room for the settings file's name behind its directory.
    std::string fits = "C:\\" + std::string(245, 'a') + "\\Q";
    make_run_path(fits.c_str());
    EXPECT_STREQ(run_path, "");
}

// A QXSET.ENV that is a symbolic link: followed when the link is the user's
// own or root's; one owned by anyone else fails the save and leaves its
// target as it was.
TEST_F(SettingsPlace, ALinkSomeoneElseOwnsIsNotFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    std::string app = dir.file("app");
    ASSERT_EQ(mkdir(app.c_str(), 0755), 0);
    write_host_file(dir.file("target"), "precious");
    ASSERT_EQ(symlink(dir.file("target").c_str(), (app + "/QXSET.ENV").c_str()), 0);
    ASSERT_EQ(lchown((app + "/QXSET.ENV").c_str(), 4242, 4242), 0);
    run_as(app + "/qxset");
    EXPECT_EQ(read_host_file(dir.file("target")), "precious");
    EXPECT_NE(sim::output().find(write_error), std::string::npos);

    ASSERT_EQ(lchown((app + "/QXSET.ENV").c_str(), 0, 0), 0);
    run_as(app + "/qxset");
    EXPECT_EQ(read_host_file(dir.file("target")).size(), 2532u);
    EXPECT_EQ(sim::output().find(write_error), std::string::npos);
    struct stat link{};
    ASSERT_EQ(lstat((app + "/QXSET.ENV").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
}

}  // namespace
