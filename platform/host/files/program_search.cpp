// Finding the program the utility runs (see program_search.hpp): the current
// directory with its ownership rule (every link on the way and the file owned
// by the user or root, the file not writable by group or others), then the
// absolute directories of PATH. The DOS program search is this one.
#include "platform/host/files/program_search.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_programs.hpp"
#include "platform/host/files/drives.hpp"

namespace {

// Where the program's own descriptor is kept clear of 0-3 until the exec.
constexpr int program_descriptor_floor = 10;

enum class Place { current_directory, path_directory };

constexpr int most_links = 40;

bool owned_by_user_or_root(const struct stat& status) {
    return status.st_uid == geteuid() || status.st_uid == 0;
}

// What `path` names, seen from the directory `start`, opened one component at
// a time without letting the system follow a link by name: each link on the
// way is read through its own descriptor, must be owned by the user or by
// root, and is followed from the directory that holds it. -1 when a link is
// someone else's, a component is missing or too many links come in a row.
int open_through_owned_links(int start, const std::string& path, int& links_left) {
    int at = path.starts_with('/') ? open("/", O_PATH | O_DIRECTORY | O_CLOEXEC) : fcntl(start, F_DUPFD_CLOEXEC, 0);
    std::size_t from = 0;
    while (at >= 0) {
        while (from < path.size() && path[from] == '/') ++from;
        if (from >= path.size()) return at;
        std::size_t end = path.find('/', from);
        if (end == std::string::npos) end = path.size();
        std::string component = path.substr(from, end - from);
        from = end;
        if (component == ".") continue;
        int next = openat(at, component.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat status;
        if (next >= 0 && fstat(next, &status) == 0 && S_ISLNK(status.st_mode)) {
            char target[PATH_MAX];
            ssize_t length = -1;
            if (owned_by_user_or_root(status) && --links_left >= 0)
                length = readlinkat(next, "", target, sizeof target);
            close(next);
            next = length > 0 && static_cast<std::size_t>(length) < sizeof target
                       ? open_through_owned_links(at, std::string(target, static_cast<std::size_t>(length)), links_left)
                       : -1;
        }
        close(at);
        at = next;
    }
    return -1;
}

// Whether the user may run the file behind the descriptor; from its mode bits
// where the kernel cannot answer for a descriptor (before Linux 5.8).
bool executable(int fd, const struct stat& status) {
    if (faccessat(fd, "", X_OK, AT_EACCESS | AT_EMPTY_PATH) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (geteuid() == 0) return (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    if (status.st_uid == geteuid()) return (status.st_mode & S_IXUSR) != 0;
    bool member = status.st_gid == getegid();
    int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<std::size_t>(count) : 0);
    count = count > 0 ? getgroups(count, groups.data()) : 0;
    for (int i = 0; i < count && !member; ++i) member = groups[static_cast<std::size_t>(i)] == status.st_gid;
    return (status.st_mode & (member ? S_IXGRP : S_IXOTH)) != 0;
}

// An executable regular file; in the current directory also one that no one
// else could have put there: every link on the way and the file owned by the
// user or by root, the file not writable by group or others. The name is
// looked up once; every decision is taken from the descriptor found, which
// is then the program that runs.
int open_candidate(int directory, const char* name, Place place) {
    int fd = -1;
    if (place == Place::current_directory) {
        int links_left = most_links;
        fd = open_through_owned_links(directory, name, links_left);
    } else {
        fd = openat(directory, name, O_PATH | O_CLOEXEC);
    }
    if (fd < 0) return -1;
    struct stat status;
    bool ok = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && executable(fd, status);
    if (ok && place == Place::current_directory)
        ok = owned_by_user_or_root(status) && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    if (!ok) {
        close(fd);
        return -1;
    }
    int kept = fcntl(fd, F_DUPFD_CLOEXEC, program_descriptor_floor);
    close(fd);
    return kept;
}

// The exact name first, then the first name (in byte order) that matches
// without regard to case and qualifies. A name of the listing that does not
// qualify (not executable, a directory, or put in the current directory by
// someone else) is refused: the first one met is kept to say why nothing ran.
int open_in_directory(const char* directory_path, const char* program, Place place, std::string* name,
                      std::string* refused) {
    int directory = open(directory_path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return -1;
    int fd = open_candidate(directory, program, place);
    if (fd >= 0) {
        *name = program;
    } else if (DIR* listing = fdopendir(directory)) {
        // The listing owns the directory's descriptor from here on.
        std::string best;
        while (const dirent* entry = readdir(listing)) {
            if (strcasecmp(entry->d_name, program) != 0) continue;
            if (!best.empty() && std::strcmp(entry->d_name, best.c_str()) >= 0) continue;
            // The exact name has been tried.
            bool exact = std::strcmp(entry->d_name, program) == 0;
            int candidate = exact ? -1 : open_candidate(directory, entry->d_name, place);
            if (candidate < 0) {
                if (refused->empty()) *refused = entry->d_name;
                continue;
            }
            if (fd >= 0) close(fd);
            fd = candidate;
            best = entry->d_name;
        }
        if (fd >= 0) *name = best;
        closedir(listing);
        return fd;
    }
    close(directory);
    return fd;
}

}  // namespace

// The current directory, then each absolute directory of PATH; empty and
// relative entries are skipped, as they would name the current directory
// past its ownership rule.
ProgramSearch search_program(const char* program) {
    ProgramSearch search;
    std::string name;
    search.fd = open_in_directory(".", program, Place::current_directory, &name, &search.refused);
    if (search.fd >= 0 || !search.refused.empty()) {
        // The current directory's own path in front of the name found or refused.
        std::string here;
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd)) here = cwd;
        std::string prefix = (here == "/" ? "" : here) + "/";
        if (search.fd >= 0) {
            search.found = prefix + name;
            return search;
        }
        search.refused = prefix + search.refused;
    }
    const char* path = std::getenv("PATH");
    if (!path) return search;
    std::string entries = path;
    std::size_t start = 0;
    while (start <= entries.size()) {
        std::size_t end = entries.find(':', start);
        if (end == std::string::npos) end = entries.size();
        std::string directory = entries.substr(start, end - start);
        if (!directory.empty() && directory[0] == '/') {
            std::string refused;
            search.fd = open_in_directory(directory.c_str(), program, Place::path_directory, &name, &refused);
            std::string prefix = directory.back() == '/' ? directory : directory + "/";
            if (search.fd >= 0) {
                search.found = prefix + name;
                return search;
            }
            if (search.refused.empty() && !refused.empty()) search.refused = prefix + refused;
        }
        start = end + 1;
    }
    return search;
}

int dos_find_program(const char* program, char* dos_path, unsigned size) {
    ProgramSearch search = search_program(program);
    if (search.fd < 0) return -1;
    close(search.fd);
    return host_to_dos_path(search.found.c_str(), dos_path, size) ? 0 : -1;
}
