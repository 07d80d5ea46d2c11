// Find-first / find-next in the DOS view, and the critical-error hook.
// Find-first reads the whole directory into a table: the entries whose names
// fit 8.3 in printable ASCII and match the pattern, sorted by name without
// regard to case, behind "." and ".." below a drive's root. Find-next hands
// them out one by one. Names are reported as they stand on the disk, so that
// a host program given them opens the very file.
#include "platform/dos_dirs.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/files/dos_view.hpp"
#include "platform/host/files/faults.hpp"

namespace {

constexpr int no_more_files = 18;
constexpr int path_not_found = 3;

void (*critical_error_handler)() = nullptr;

struct Found {
    DosFindData data;
    bool io_error;  // the disk failed while this entry was read
};

struct Search {
    std::vector<Found> entries;
    std::size_t next = 0;
    bool read_error = false;  // the directory could not be read to its end
} search;

char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A name DOS could hold: 1-8 characters, optionally a dot and 1-3 more, all
// printable ASCII other than the blank and the characters DOS refuses.
bool fits_8_3(const char* name) {
    std::size_t length = std::strlen(name);
    if (length == 0 || length > 12) return false;
    std::size_t dot = length;
    for (std::size_t i = 0; i < length; ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        if (c <= 0x20 || c >= 0x7F || std::strchr("\"*+,/:;<=>?[\\]|", c)) return false;
        if (c != '.') continue;
        if (dot != length) return false;
        dot = i;
    }
    if (dot == length) return length <= 8;
    std::size_t extension = length - dot - 1;
    return dot >= 1 && dot <= 8 && extension >= 1 && extension <= 3;
}

// A name or a pattern as the 11 characters of a directory entry: base in 8,
// extension in 3, blank-filled, upper case; '*' fills its part with '?'.
void spread_8_3(const char* text, char spread[11]) {
    std::memset(spread, ' ', 11);
    const char* p = text;
    for (int part = 0, start = 0, width = 8; part < 2; ++part, start = 8, width = 3) {
        for (int at = 0; *p && *p != '.'; ++p) {
            if (*p == '*') {
                while (at < width) spread[start + at++] = '?';
            } else if (at < width) {
                spread[start + at++] = fold(*p);
            }
        }
        if (*p == '.') ++p;
    }
}

bool matches(const char pattern[11], const char* name) {
    char spread[11];
    spread_8_3(name, spread);
    for (int i = 0; i < 11; ++i)
        if (pattern[i] != '?' && pattern[i] != spread[i]) return false;
    return true;
}

bool before(const Found& a, const Found& b) {
    const char* x = a.data.name;
    const char* y = b.data.name;
    for (; *x && fold(*x) == fold(*y); ++x, ++y) {
    }
    if (fold(*x) != fold(*y)) return fold(*x) < fold(*y);
    return std::strcmp(a.data.name, b.data.name) < 0;
}

// One entry's attribute, size, date and time from the host's status.
void describe(const std::string& path, const struct stat& status, DosFindData* data) {
    std::uint8_t attrib = S_ISDIR(status.st_mode) ? dos_attr_directory
                        : S_ISREG(status.st_mode) ? dos_attr_archive
                                                  : dos_attr_system;
    if (!user_may_write(path.c_str(), status)) attrib |= dos_attr_read_only;
    data->attrib = attrib;
    data->size = S_ISREG(status.st_mode)
                     ? static_cast<std::int32_t>(std::min<off_t>(status.st_size, INT32_MAX))
                     : 0;
    pack_dos_time(status.st_mtim.tv_sec, &data->date, &data->time);
}

// Hidden, system and directory entries come only when the mask asks for them.
bool wanted(std::uint8_t attrib, int mask) {
    int special = attrib & (dos_attr_hidden | dos_attr_system | dos_attr_directory);
    return (special & ~mask) == 0;
}

bool add_entry(const std::string& path, const char* name, int mask, std::vector<Found>* into) {
    Found found{};
    std::memcpy(found.data.name, name, std::strlen(name) + 1);
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        found.io_error = errno == EIO;
        if (lstat(path.c_str(), &status) != 0) {  // a link to nowhere reads as itself
            if (!found.io_error) return false;
            status = {};
            status.st_mode = S_IFREG;
        }
    }
    describe(path, status, &found.data);
    if (!wanted(found.data.attrib, mask)) return false;
    into->push_back(found);
    return true;
}

std::string join(const std::string& directory, const char* name) {
    return directory == "/" ? "/" + std::string(name) : directory + "/" + name;
}

int step(DosFindData* result) {
    bool faulted = fault_hit(FaultPoint::find_step);
    if (search.next < search.entries.size()) {
        const Found& found = search.entries[search.next++];
        *result = found.data;
        if (found.io_error || faulted) raise_critical_error();
        return 0;
    }
    if (search.read_error) {
        search.read_error = false;
        raise_critical_error();
    }
    if (faulted) {  // a failing disk that answers success with nothing read
        raise_critical_error();
        *result = DosFindData{};
        return 0;
    }
    return no_more_files;
}

}  // namespace

void raise_critical_error() {
    if (critical_error_handler) critical_error_handler();
}

void dos_set_critical_error_handler(void (*handler)()) { critical_error_handler = handler; }

int dos_find_first(const char* pattern, int attrib, DosFindData* result) {
    search = Search{};
    if (!pattern) return path_not_found;
    // "D:\dir\*.*": the directory part, then the name pattern.
    const char* name = pattern;
    for (const char* p = pattern; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    if (!*name) return no_more_files;
    std::string directory(pattern, static_cast<std::size_t>(name - pattern));
    DosLocation where;
    if (!dos_locate(directory.empty() ? "." : directory.c_str(), &where)) return path_not_found;
    char wildcard[11];
    spread_8_3(name, wildcard);

    DIR* listing = opendir(where.host.c_str());
    if (!listing) return path_not_found;
    errno = 0;
    while (const dirent* entry = readdir(listing)) {
        const char* entry_name = entry->d_name;
        if (std::strcmp(entry_name, ".") != 0 && std::strcmp(entry_name, "..") != 0 &&
            fits_8_3(entry_name) && matches(wildcard, entry_name))
            add_entry(join(where.host, entry_name), entry_name, attrib, &search.entries);
        errno = 0;
    }
    search.read_error = errno != 0;
    closedir(listing);
    std::sort(search.entries.begin(), search.entries.end(), before);

    bool every_name = std::all_of(wildcard, wildcard + 11, [](char c) { return c == '?'; });
    if (!where.at_root && every_name) {
        std::vector<Found> pair;
        std::size_t slash = where.host.rfind('/');
        std::string parent = slash == 0 ? "/" : where.host.substr(0, slash);
        if (add_entry(where.host, ".", attrib, &pair) && add_entry(parent, "..", attrib, &pair))
            search.entries.insert(search.entries.begin(), pair.begin(), pair.end());
    }
    return step(result);
}

int dos_find_next(DosFindData* result) { return step(result); }
