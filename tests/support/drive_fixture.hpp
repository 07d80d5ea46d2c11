// A fixture for tests of the host file services: a temporary directory mapped
// as drive D:, and everything the services keep put back afterwards (the
// process's directory, the drive map, the fault seam, the critical-error hook).
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/dos_dirs.hpp"
#include "platform/host/files/drives.hpp"
#include "platform/fault_seam.hpp"
#include "tests/support/sim_test.hpp"

class DriveFixture : public ::testing::Test {
protected:
    ScratchDir temp;
    std::string saved_cwd;
    std::string root;  // the real path of the temporary directory, D:'s root

    void SetUp() override {
        char buffer[PATH_MAX];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        saved_cwd = buffer;
        char* real = realpath(temp.path().c_str(), nullptr);
        ASSERT_NE(real, nullptr);
        root = real;
        free(real);
        dos_reset_drives();
        dos_map_drive('D', root.c_str());
    }
    void TearDown() override {
        fault_clear();
        dos_set_critical_error_handler(nullptr);
        dos_reset_drives();
        EXPECT_EQ(chdir(saved_cwd.c_str()), 0);
        chmod_all_writable(root);
    }

    std::string host(const std::string& name) const { return root + "/" + name; }
    void make_dir(const std::string& name) const { ASSERT_EQ(mkdir(host(name).c_str(), 0755), 0); }
    void make_file(const std::string& name, const std::string& bytes = "x") const {
        write_host_file(host(name), bytes);
    }
    // Names in a host directory, "." and ".." left out.
    static std::vector<std::string> names_in(const std::string& directory);

private:
    static void chmod_all_writable(const std::string& directory);
};
