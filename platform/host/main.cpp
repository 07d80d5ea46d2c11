// The real program: the host terminal and file system under the system.
// Argument 0 reaches the system as the executable's full path in DOS form.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "app/lifecycle.hpp"
#include "platform/host/files/drives.hpp"
#include "platform/host/terminal/terminal.hpp"

int main() {
    char host_path[PATH_MAX + 1] = {};
    ssize_t length = readlink("/proc/self/exe", host_path, PATH_MAX);
    if (length <= 0) {
        std::fputs("qxset: cannot tell where its executable lies\n", stderr);
        return 1;
    }
    host_path[length] = '\0';
    std::string drives_problem;
    if (!drives_init_from_environment(&drives_problem)) {
        std::fprintf(stderr, "qxset: %s\n", drives_problem.c_str());
        return 2;
    }
    static char dos_path[512];
    if (!host_to_dos_path(host_path, dos_path, sizeof dos_path)) dos_path[0] = '\0';
    if (!terminal_start()) {
        std::fprintf(stderr, "qxset: %s\n", terminal_start_problem());
        return 1;
    }
    char* program_argv[] = {dos_path, nullptr};
    int status = qxset_main(1, program_argv);
    terminal_finish();
    return status;
}
