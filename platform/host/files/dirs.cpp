// Find-first / find-next in the DOS view, and the critical-error hook.
// Find-first reads the whole directory into a table in one pass over it: every
// entry under the name DOS lists it by (its 8.3 name, else its alias), with
// the attributes read through the directory's descriptor, those matching the
// pattern sorted by name without regard to case, behind "." and ".." below a
// drive's root. Find-next hands them out one by one.
#include "platform/dos_dirs.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/files/dos_names.hpp"
#include "platform/host/files/dos_view.hpp"
#include "platform/fault_seam.hpp"

namespace {

constexpr int no_more_files = 18;
constexpr int path_not_found = 3;

void (*critical_error_handler)() = nullptr;

struct Found {
    DosFindData data;
    char key[13];   // the name as sorted: folded to upper case
    bool io_error;  // the disk failed while this entry was read
};

struct Search {
    std::vector<Found> entries;
    std::size_t next = 0;
    bool read_error = false;  // the directory could not be read to its end
} search;

// A name or a pattern as the 11 bytes of a directory entry: base in 8,
// extension in 3, blank-filled, ASCII in upper case; '*' fills its part with
// '?'. A double-byte character is never split nor folded.
void spread_8_3(const char* text, char spread[11]) {
    std::memset(spread, ' ', 11);
    const char* p = text;
    for (int part = 0, start = 0, width = 8; part < 2; ++part, start = 8, width = 3) {
        for (int at = 0; *p && *p != '.'; ++p) {
            if (*p == '*') {
                while (at < width) spread[start + at++] = '?';
            } else if (is_cp932_lead(static_cast<unsigned char>(*p)) && p[1]) {
                if (at + 2 <= width) {
                    spread[start + at++] = p[0];
                    spread[start + at++] = p[1];
                }
                ++p;
            } else if (at < width) {
                spread[start + at++] = *p >= 'a' && *p <= 'z' ? static_cast<char>(*p - 'a' + 'A') : *p;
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
    int order = std::strcmp(a.key, b.key);
    return order != 0 ? order < 0 : std::strcmp(a.data.name, b.data.name) < 0;
}

// Who the user is, for telling from an entry's mode whether it may be written,
// and whether the directory's file system is mounted read-only.
struct Writer {
    uid_t user;
    std::vector<gid_t> groups;  // the effective group and the supplementary ones
    bool read_only_mount;
};

Writer writer_of(int directory) {
    Writer writer{geteuid(), {getegid()}, false};
    int count = getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> more(static_cast<std::size_t>(count));
        count = getgroups(count, more.data());
        if (count > 0) writer.groups.insert(writer.groups.end(), more.begin(), more.begin() + count);
    }
    struct statvfs volume;
    writer.read_only_mount = fstatvfs(directory, &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0;
    return writer;
}

// The owner's write bit must be set (root included), and the bit of the class
// the user falls in: owner, a group of the user's, or others.
bool may_write(const Writer& writer, const struct stat& status) {
    if (writer.read_only_mount || (status.st_mode & S_IWUSR) == 0) return false;
    if (writer.user == 0 || writer.user == status.st_uid) return true;
    bool member = std::find(writer.groups.begin(), writer.groups.end(), status.st_gid) != writer.groups.end();
    return (status.st_mode & (member ? S_IWGRP : S_IWOTH)) != 0;
}

// One entry's attribute, size, date and time from the host's status.
void describe(const Writer& writer, const struct stat& status, DosFindData* data) {
    std::uint8_t attrib = S_ISDIR(status.st_mode) ? dos_attr_directory
                        : S_ISREG(status.st_mode) ? dos_attr_archive
                                                  : dos_attr_system;
    // A link to nowhere has nothing to write.
    if (S_ISLNK(status.st_mode) || !may_write(writer, status)) attrib |= dos_attr_read_only;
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

// The entry `host_name` of the open directory under the DOS name `name`.
bool add_entry(int directory, const Writer& writer, const char* host_name, const std::string& name, int mask,
               std::vector<Found>* into) {
    Found found{};
    std::size_t length = std::min(name.size(), sizeof found.data.name - 1);
    std::memcpy(found.data.name, name.c_str(), length);
    std::memcpy(found.key, found.data.name, length);
    for (std::size_t i = 0; i < length; ++i) {
        char& c = found.key[i];
        if (is_cp932_lead(static_cast<unsigned char>(c))) ++i;
        else if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    struct stat status;
    if (fstatat(directory, host_name, &status, 0) != 0) {
        found.io_error = errno == EIO;
        if (fstatat(directory, host_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {  // a link to nowhere reads as itself
            if (!found.io_error) return false;
            status = {};
            status.st_mode = S_IFREG;
        }
    }
    describe(writer, status, &found.data);
    if (!wanted(found.data.attrib, mask)) return false;
    into->push_back(found);
    return true;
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
    for (const char* p = pattern; *p; ++p) {
        if (is_cp932_lead(static_cast<unsigned char>(*p)) && p[1]) ++p;
        else if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    }
    if (!*name) return no_more_files;
    std::string place(pattern, static_cast<std::size_t>(name - pattern));
    DosLocation where;
    if (!dos_locate(place.empty() ? "." : place.c_str(), &where)) return path_not_found;
    char wildcard[11];
    spread_8_3(name, wildcard);

    int directory = open(where.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return path_not_found;
    DIR* listing = fdopendir(dup(directory));
    if (!listing) {
        close(directory);
        return path_not_found;
    }
    std::vector<std::string> host_names;
    errno = 0;
    while (const dirent* entry = readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            host_names.emplace_back(entry->d_name);
        errno = 0;
    }
    search.read_error = errno != 0;
    closedir(listing);

    Writer writer = writer_of(directory);
    std::vector<std::string> names = listed_names(host_names);
    search.entries.reserve(host_names.size() + 2);
    bool every_name = std::all_of(wildcard, wildcard + 11, [](char c) { return c == '?'; });
    for (std::size_t i = 0; i < host_names.size(); ++i)
        if (every_name || matches(wildcard, names[i].c_str()))
            add_entry(directory, writer, host_names[i].c_str(), names[i], attrib, &search.entries);
    std::sort(search.entries.begin(), search.entries.end(), before);

    if (!where.at_root && every_name) {
        std::vector<Found> pair;
        if (add_entry(directory, writer, ".", ".", attrib, &pair) &&
            add_entry(directory, writer, "..", "..", attrib, &pair))
            search.entries.insert(search.entries.begin(), pair.begin(), pair.end());
    }
    close(directory);
    return step(result);
}

int dos_find_next(DosFindData* result) { return step(result); }
