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
#ifndef QXSET_LOCALE_INSTALLED
#define QXSET_LOCALE_INSTALLED "/usr/local/share/locale"
#endif
#ifndef QXSET_LOCALE_BUILT
#define QXSET_LOCALE_BUILT QXSET_LOCALE_INSTALLED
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

// Whether the locale directory `place` holds our Japanese catalogue.
bool holds_catalogue(const std::string& place) {
    struct stat status;
    std::string file = place + "/ja/LC_MESSAGES/" + catalogue_domain + ".mo";
    return stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

void catalogue_open(const char* argv0) {
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
    std::string directory = program_directory(argv0);
    if (directory.empty()) return;  // the system's own locale directory
    // Beside the program (a build tree); as seen from its bin directory
    // (installed); else where this build installs it or made it, for a copy
    // of the program in a directory of the user's own (~/bin).
    const std::string places[] = {
        directory + "/locale",
        directory + "/" QXSET_LOCALE_FROM_BIN,
        QXSET_LOCALE_INSTALLED,
        QXSET_LOCALE_BUILT,
    };
    const std::string* chosen = &places[1];
    for (const std::string& place : places)
        if (holds_catalogue(place)) {
            chosen = &place;
            break;
        }
    bindtextdomain(catalogue_domain, chosen->c_str());
}

const char* catalogue_text(const char* english) { return dgettext(catalogue_domain, english); }
