// The real program: the host terminal and file system under the system.
// Argument 0 reaches the system in DOS form and leads it to the settings file:
// beside the executable, or in the per-user place (settings_place.hpp). The
// command line holds nothing but --help or --version, settled before the
// screen is touched, in the locale's language.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "app/lifecycle.hpp"
#include "platform/host/catalogue.hpp"
#include "platform/host/files/drives.hpp"
#include "platform/host/files/settings_place.hpp"
#include "platform/host/terminal/terminal.hpp"
#include "platform/host/utility_texts.hpp"

#ifndef QXSET_INSTALL_BINDIR
#define QXSET_INSTALL_BINDIR ""
#endif
#ifndef QXSET_VERSION
#define QXSET_VERSION "unknown"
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

// `text` with its %1 replaced by `argument`.
std::string with_argument(const char* text, const std::string& argument) {
    std::string out = text;
    std::size_t at = out.find("%1");
    if (at != std::string::npos) out.replace(at, 2, argument);
    return out;
}

// --help and --version answer on standard output and end the run (true, with
// `status` 0); anything else on the command line is a usage error (status 2).
bool settle_command_line(int argc, char** argv, int* status) {
    if (argc <= 1) return false;
    std::string option = argv[1];
    if (argc == 2 && option == "--help") {
        std::fputs(catalogue_text(usage_line), stdout);
        std::fputs(catalogue_text(help_text), stdout);
        *status = 0;
    } else if (argc == 2 && option == "--version") {
        std::printf("qxset %s\n", QXSET_VERSION);
        *status = 0;
    } else {
        // The first argument that is not a lone --help or --version.
        bool known = option == "--help" || option == "--version";
        std::string wrong = known ? argv[2] : option;
        const char* text = wrong.starts_with('-') ? unknown_option_error : unexpected_argument_error;
        std::string message = with_argument(catalogue_text(text), wrong);
        std::fprintf(stderr, "qxset: %s\n%s", message.c_str(), catalogue_text(usage_line));
        *status = 2;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    catalogue_open(argv[0]);
    int command_line_status = 0;
    if (settle_command_line(argc, argv, &command_line_status)) return command_line_status;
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
