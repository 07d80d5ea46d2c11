// The real program: the host terminal and file system under the system.
// Argument 0 reaches the system in DOS form and leads it to the settings file:
// beside the executable, or in the per-user place (settings_place.hpp).
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "app/lifecycle.hpp"
#include "platform/host/files/drives.hpp"
#include "platform/host/files/settings_place.hpp"
#include "platform/host/terminal/terminal.hpp"

#ifndef QXSET_INSTALL_BINDIR
#define QXSET_INSTALL_BINDIR ""
#endif

namespace {

// Whether `path` names the very file this process runs: not so when the
// executable was deleted or replaced since, or lives in no directory at all
// (a memory file), where the kernel's name for it leads elsewhere or nowhere.
bool is_running_executable(const char* path) {
    struct stat named, running;
    return stat(path, &named) == 0 && stat("/proc/self/exe", &running) == 0 && named.st_dev == running.st_dev &&
           named.st_ino == running.st_ino;
}

}  // namespace

int main() {
    static char host_path[PATH_MAX + 1];
    ssize_t length = readlink("/proc/self/exe", host_path, sizeof host_path);
    bool place_known = length > 0 && length < static_cast<ssize_t>(sizeof host_path);
    if (place_known) host_path[length] = '\0';
    place_known = place_known && is_running_executable(host_path);
    std::string drives_problem;
    if (!drives_init_from_environment(&drives_problem)) {
        std::fprintf(stderr, "qxset: %s\n", drives_problem.c_str());
        return 2;
    }
    static char dos_path[512];
    std::string problem = "cannot tell where its executable lies";
    if (!place_known ||
        !settings_place_choose(host_path, QXSET_INSTALL_BINDIR, dos_path, sizeof dos_path, &problem)) {
        std::fprintf(stderr, "qxset: %s; the settings have no place to be kept, so it does not start\n",
                     problem.c_str());
        return 1;
    }
    if (!terminal_start()) {
        std::fprintf(stderr, "qxset: %s\n", terminal_start_problem());
        return 1;
    }
    char* program_argv[] = {dos_path, nullptr};
    int status = qxset_main(1, program_argv);
    terminal_finish();
    return status;
}
