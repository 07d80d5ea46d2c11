// Where QXSET.ENV lives on the host (see settings_place.hpp): the choice
// between the executable's own directory and the per-user place, and the
// program path in DOS form that leads the system's run_path to it.
#include "platform/host/files/settings_place.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp932_bytes.hpp"
#include "platform/host/files/dos_view.hpp"
#include "platform/host/files/drives.hpp"

const char settings_file_name[] = "QXSET.ENV";

namespace {

constexpr std::size_t run_path_size = 256;  // the system's run_path, with its end byte

// The choice: the directory (or, for a per-user place not made yet, the part
// of it that exists) held open, the components still to be made below it, and
// the settings file's DOS path.
struct Choice {
    int held = -1;
    std::vector<std::string> missing;
    std::string dos_path;
    bool private_place = false;
};
Choice choice;

// The components of an absolute host path, "." and ".." taken lexically.
std::vector<std::string> components_of(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    return parts;
}

std::string joined(const std::vector<std::string>& parts, std::size_t from, std::size_t to,
                   std::string base = "") {
    for (std::size_t i = from; i < to; ++i) {
        base += '/';
        base += parts[i];
    }
    return base.empty() ? "/" : base;
}

// Opens the directory named by the first `count` components one step at a
// time, so no limit on the length of a whole path applies; -1 on failure.
int open_components(const std::vector<std::string>& parts, std::size_t count) {
    int fd = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t i = 0; i < count && fd >= 0; ++i) {
        int next = openat(fd, parts[i].c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = next;
    }
    return fd;
}

// The program directories of the system and the install directory of this
// build: never a place for one user's settings, whoever may write them.
bool is_program_directory(const struct stat& directory, const char* install_bindir) {
    const char* places[] = {install_bindir, "/bin", "/sbin", "/usr/bin", "/usr/sbin", "/usr/local/bin",
                            "/usr/local/sbin", "/usr/games", "/usr/local/games"};
    for (const char* place : places) {
        struct stat status;
        if (place && *place && stat(place, &status) == 0 && status.st_dev == directory.st_dev &&
            status.st_ino == directory.st_ino)
            return true;
    }
    return false;
}

// The directory is the user's own to write: owned by the user, with the
// owner's write bit set and write access granted (root passes any access
// test, so the mode bits decide too).
bool users_own(int directory, const struct stat& status) {
    return status.st_uid == geteuid() && (status.st_mode & S_IWUSR) != 0 &&
           faccessat(directory, ".", W_OK, 0) == 0;
}

bool absolute(const char* path) { return path && path[0] == '/'; }

// $XDG_CONFIG_HOME/qxset, else ~/.config/qxset; empty when there is no home.
std::string per_user_directory() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (absolute(config)) return std::string(config) + "/qxset";
    const char* home = std::getenv("HOME");
    if (!absolute(home)) {
        const passwd* entry = getpwuid(geteuid());
        home = entry ? entry->pw_dir : nullptr;
    }
    return absolute(home) ? std::string(home) + "/.config/qxset" : std::string();
}

// The DOS form of `name` in `directory` when it and the settings file beside
// it fit the system's run_path.
bool short_dos_form(const std::string& directory, const char* name, char* out, unsigned size) {
    std::string host = directory;
    if (host.back() != '/') host += '/';
    host += name;
    char dos[1024];
    if (!host_to_dos_path(host.c_str(), dos, sizeof dos)) return false;
    const char* last = last_backslash(dos);
    std::size_t length = std::strlen(dos);
    if (!last || length >= run_path_size ||
        static_cast<std::size_t>(last + 1 - dos) + std::strlen(settings_file_name) >= run_path_size ||
        length + 1 > size)
        return false;
    std::memcpy(out, dos, length + 1);
    return true;
}

// Argument 0 for the settings directory `directory`: its own DOS form where
// that fits, else through a descriptor held open on the part of it that
// exists (the rest, made on the first save, follows below it).
bool program_path_for(const std::string& directory, const char* name, char* out, unsigned size) {
    if (short_dos_form(directory, name, out, size) || short_dos_form(directory, "QXSET.EXE", out, size))
        return true;
    std::vector<std::string> parts = components_of(directory);
    std::size_t existing = parts.size();
    int fd = -1;
    while ((fd = open_components(parts, existing)) < 0 && existing > 0) --existing;
    if (fd < 0) return false;
    // The descriptor stays open for the whole run: it is how the place is named.
    std::string descriptor = "/proc/self/fd/";
    descriptor += std::to_string(fd);
    std::string through = joined(parts, existing, parts.size(), descriptor);
    if (short_dos_form(through, "QXSET.EXE", out, size)) return true;
    close(fd);
    return false;
}

}  // namespace

bool settings_place_choose(const char* executable, const char* install_bindir, char* program_path,
                           unsigned size, std::string* problem) {
    settings_place_reset();
    if (size > 0) program_path[0] = '\0';
    if (!absolute(executable)) {
        *problem = "cannot tell where its executable lies";
        return false;
    }
    std::vector<std::string> parts = components_of(executable);
    if (parts.empty()) {
        *problem = "cannot tell where its executable lies";
        return false;
    }
    std::string name = parts.back();
    parts.pop_back();
    std::string beside = joined(parts, 0, parts.size());

    int fd = open_components(parts, parts.size());
    struct stat status;
    bool own = fd >= 0 && fstat(fd, &status) == 0 && users_own(fd, status) &&
               !is_program_directory(status, install_bindir);
    if (fd >= 0 && !own) {
        close(fd);
        fd = -1;
    }

    std::string directory = own ? beside : per_user_directory();
    if (directory.empty()) {
        *problem = "no home directory for the settings file (set HOME or XDG_CONFIG_HOME)";
        return false;
    }
    if (!own) {
        // The per-user directory as far as it exists; the rest is made on the first save.
        std::vector<std::string> place = components_of(directory);
        std::size_t existing = place.size();
        while ((fd = open_components(place, existing)) < 0 && existing > 0) --existing;
        choice.missing.assign(place.begin() + static_cast<std::ptrdiff_t>(existing), place.end());
    }
    if (fd < 0 || !program_path_for(directory, name.c_str(), program_path, size)) {
        if (fd >= 0) close(fd);
        choice = Choice{};
        *problem = "the settings directory " + directory + " cannot be named in DOS form";
        return false;
    }
    choice.held = fd;
    choice.private_place = !own;
    choice.dos_path = program_path;
    choice.dos_path.replace(static_cast<std::size_t>(last_backslash(program_path) - program_path) + 1,
                            std::string::npos, settings_file_name);
    return true;
}

bool settings_names_file(const char* dos_path) {
    return choice.held >= 0 && dos_path && choice.dos_path == dos_path;
}

int settings_open_directory() {
    if (choice.held < 0) return -1;
    int fd = fcntl(choice.held, F_DUPFD_CLOEXEC, 0);
    for (std::size_t i = 0; i < choice.missing.size() && fd >= 0; ++i) {
        const char* part = choice.missing[i].c_str();
        if (mkdirat(fd, part, 0700) != 0 && errno != EEXIST) {
            close(fd);
            return -1;
        }
        int next = openat(fd, part, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(fd);
        fd = next;
    }
    return fd;
}

bool settings_place_is_private() { return choice.private_place; }

void settings_place_reset() {
    if (choice.held >= 0) close(choice.held);
    choice = Choice{};
}
