// A temporary directory mapped as drive D: and made current, for tests of the
// directory, selector and launch routines on the simulated machine; everything is put back afterwards.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "app/lifecycle.hpp"
#include "launcher/directory.hpp"
#include "platform/dos_dirs.hpp"
#include "platform/host/files/drives.hpp"
#include "platform/fault_seam.hpp"
#include "platform/sim/sim.hpp"
#include "tests/support/sim_test.hpp"

struct LauncherDrive {
    ScratchDir dir;
    std::string saved_cwd;
    std::string dir_root;  // the real path of the directory, D:'s root

    LauncherDrive() {
        char here[PATH_MAX];
        if (getcwd(here, sizeof here)) saved_cwd = here;
        if (char* real = realpath(dir.path().c_str(), nullptr)) {
            dir_root = real;
            free(real);
        }
        sim::reset();
        reset_program_state();
        fault_clear();
        install_critical_error_guard();
        dos_map_drive('D', dir_root.c_str());
        dos_select_drive(4);
    }
    ~LauncherDrive() {
        fault_clear();
        dos_reset_drives();
        if (!saved_cwd.empty() && chdir(saved_cwd.c_str()) != 0) {
        }
    }
    LauncherDrive(const LauncherDrive&) = delete;
    LauncherDrive& operator=(const LauncherDrive&) = delete;

    // Host helpers, relative to the drive's root.
    void make_dir(const std::string& relative) const { ::mkdir(dir.file(relative).c_str(), 0755); }
    void make_file(const std::string& relative, const std::string& bytes = "x") const {
        write_host_file(dir.file(relative), bytes);
    }
    // Makes a DOS directory current and records it as the start-up place.
    static void start_in(const char* dos_path) {
        dos_change_dir(dos_path);
        refresh_cwd();
        for (unsigned i = 0; i < sizeof start_dir; ++i) start_dir[i] = cwd_path[i];
        start_drive = drive_index;
    }
};
