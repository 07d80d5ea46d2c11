// The package's message catalogue found from where the program lies
// (catalogue.hpp).
#include "platform/host/catalogue.hpp"

#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <string>

#ifndef QXSET_LOCALE_FROM_BIN
#define QXSET_LOCALE_FROM_BIN "../share/locale"
#endif

namespace {

// The directory the running program lies in, or "" where it cannot be told.
std::string program_directory(const char* argv0) {
    char path[PATH_MAX + 1];
    ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
    std::string program;
    if (length > 0) program.assign(path, static_cast<std::size_t>(length));
    else if (argv0 && realpath(argv0, path)) program = path;
    std::size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

bool is_directory(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

void catalogue_open(const char* argv0) {
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
    std::string directory = program_directory(argv0);
    if (directory.empty()) return;  // the system's own locale directory
    std::string beside = directory + "/locale";
    std::string installed = directory + "/" QXSET_LOCALE_FROM_BIN;
    bindtextdomain(catalogue_domain, is_directory(beside) ? beside.c_str() : installed.c_str());
}

const char* catalogue_text(const char* english) { return dgettext(catalogue_domain, english); }
