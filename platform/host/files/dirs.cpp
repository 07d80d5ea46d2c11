// Find-first / find-next in the DOS view, and the critical-error hook.
// Find-first reads the names of the directory in one pass, telling
// directories, files and the rest apart by the type the directory gives each
// entry (only links and entries of no given type are looked up), names every
// entry as DOS lists it (its short form, else its alias), keeps those the
// pattern and the attribute mask take, sorted by name without regard to case,
// behind "." and ".." below a drive's root. Each step reads the status of the
// one entry it hands out, so a search costs the names and the entries taken;
// a step may pass over everything but directories without looking at it.
#include "platform/dos_dirs.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp932_bytes.hpp"
#include "platform/host/files/dos_view.hpp"
#include "platform/fault_seam.hpp"
#include "platform/host/files/listed_names.hpp"
#include "platform/host/files/name_block.hpp"

namespace {

constexpr int no_more_files = 18;
constexpr int path_not_found = 3;

void (*critical_error_handler)() = nullptr;

struct Found {
    DosFindData data;
    bool io_error;  // the disk failed while this entry was read
};

// How find-first saw an entry, before its status is read.
enum EntryClass : char { class_file = 'f', class_directory = 'd', class_system = 's' };

// Who the user is, for telling from an entry's mode whether it may be written,
// and whether the directory's file system is mounted read-only.
struct Writer {
    uid_t user;
    std::vector<gid_t> groups;  // the effective group and the supplementary ones
    bool read_only_mount;
};

// The search under way: the directory stays open until its last step.
struct Search {
    std::vector<Found> front;  // "." and "..", their status read at once
    std::size_t front_next = 0;
    NameBlock names;  // tagged with each entry's class
    // Those taken, in two runs each in listed order: [0, split) and the rest;
    // a step hands out the lower of the two next ones.
    std::vector<NameSlot> entries;
    std::size_t split = 0;
    std::size_t next_first = 0;
    std::size_t next_second = 0;
    int directory = -1;
    Writer writer;
    int mask = 0;
    bool read_error = false;  // the directory could not be read to its end
} search;

void end_search() {
    if (search.directory >= 0) close(search.directory);
    search.directory = -1;
    search.front.clear();
    search.front_next = 0;
    search.names.release();
    std::vector<NameSlot>().swap(search.entries);
    search.split = search.next_first = search.next_second = 0;
    search.read_error = false;
}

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

// The status of an entry of the open directory: what a link leads to, a link
// to nowhere as itself. False when the entry is gone; `io_error` when the disk
// failed (the entry then reads as what could be read, else an empty file).
bool status_of(int directory, const char* host_name, struct stat* status, bool* io_error) {
    *io_error = false;
    if (fstatat(directory, host_name, status, 0) == 0) return true;
    *io_error = errno == EIO;
    if (fstatat(directory, host_name, status, AT_SYMLINK_NOFOLLOW) == 0) return true;
    if (!*io_error) return false;
    *status = {};
    status->st_mode = S_IFREG;
    return true;
}

// The entry `host_name` of the open directory under the DOS name `name`, when
// it is still there and the mask takes it.
bool read_entry(int directory, const Writer& writer, const char* host_name, const char* name, int mask, Found* found) {
    *found = Found{};
    std::size_t length = strnlen(name, sizeof found->data.name - 1);
    std::memcpy(found->data.name, name, length);
    struct stat status;
    if (!status_of(directory, host_name, &status, &found->io_error)) return false;
    describe(writer, status, &found->data);
    return wanted(found->data.attrib, mask);
}

// An entry's class from the type its directory gives it, looked up only for
// links and entries of no given type; false when it is gone.
bool class_of(int directory, const dirent* entry, EntryClass* kind) {
    switch (entry->d_type) {
    case DT_DIR: *kind = class_directory; return true;
    case DT_REG: *kind = class_file; return true;
    case DT_LNK: case DT_UNKNOWN: break;
    default: *kind = class_system; return true;
    }
    struct stat status;
    bool io_error;
    if (!status_of(directory, entry->d_name, &status, &io_error)) return false;
    *kind = S_ISDIR(status.st_mode) ? class_directory : S_ISREG(status.st_mode) ? class_file : class_system;
    return true;
}

std::uint8_t attrib_of(EntryClass kind) {
    return kind == class_directory ? dos_attr_directory : kind == class_system ? dos_attr_system : 0;
}

// The next entry of the search, its status read now; with `directories_only`
// the others are passed over unread. False at the end.
bool next_found(bool directories_only, Found* found) {
    if (search.front_next < search.front.size()) {
        *found = search.front[search.front_next++];
        return true;
    }
    for (;;) {
        bool first_left = search.next_first < search.split;
        bool second_left = search.next_second < search.entries.size();
        if (!first_left && !second_left) return false;
        bool take_first = first_left && (!second_left || listed_before(search.entries[search.next_first],
                                                                        search.entries[search.next_second]));
        const NameSlot& slot = search.entries[take_first ? search.next_first++ : search.next_second++];
        if (directories_only && static_cast<EntryClass>(search.names.tag_at(slot.host)) != class_directory) continue;
        char name[sizeof slot.listed + 1] = {};
        std::memcpy(name, slot.listed, sizeof slot.listed);
        if (!read_entry(search.directory, search.writer, search.names.name_at(slot.host), name, search.mask, found))
            continue;  // gone, or changed into what the mask leaves out
        if (directories_only && !(found->data.attrib & dos_attr_directory)) continue;
        return true;
    }
}

int step(bool directories_only, DosFindData* result) {
    bool faulted = fault_hit(FaultPoint::find_step);
    Found found;
    if (next_found(directories_only, &found)) {
        *result = found.data;
        if (found.io_error || faulted) raise_critical_error();
        return 0;
    }
    bool read_error = search.read_error;
    end_search();
    if (read_error) raise_critical_error();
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
    end_search();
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
    search.directory = directory;
    search.mask = attrib;
    std::size_t count = 0;
    errno = 0;
    while (const dirent* entry = readdir(listing)) {
        EntryClass kind;
        std::uint32_t at;
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0 &&
            class_of(directory, entry, &kind)) {
            if (!search.names.append(kind, entry->d_name, &at)) break;  // what fits is listed
            ++count;
        }
        errno = 0;
    }
    search.read_error = errno != 0;
    closedir(listing);

    // Every name takes part in the aliases; the pattern and the mask then
    // choose among them.
    search.entries.resize(count);
    const char* block = search.names.data();
    for (std::size_t i = 0, at = 1; i < count; ++i) {
        search.entries[i].host = static_cast<std::uint32_t>(at);
        at += std::strlen(block + at) + 2;
    }
    std::size_t split = assign_listed_names(block, search.entries.data(), count);
    bool every_name = std::all_of(wildcard, wildcard + 11, [](char c) { return c == '?'; });
    auto left_out = [&](const NameSlot& slot) {
        if (slot.listed[0] == '\0' || !wanted(attrib_of(static_cast<EntryClass>(search.names.tag_at(slot.host))), attrib)) return true;
        if (every_name) return false;
        char listed[sizeof slot.listed + 1] = {};
        std::memcpy(listed, slot.listed, sizeof slot.listed);
        return !matches(wildcard, listed);
    };
    // Each run stays in listed order, which is the order without regard to case.
    auto first = search.entries.begin();
    auto first_end = std::remove_if(first, first + static_cast<std::ptrdiff_t>(split), left_out);
    auto second_end = std::remove_if(first + static_cast<std::ptrdiff_t>(split), search.entries.end(), left_out);
    auto taken_end = std::move(first + static_cast<std::ptrdiff_t>(split), second_end, first_end);
    search.split = static_cast<std::size_t>(first_end - first);
    search.next_second = search.split;
    search.entries.erase(taken_end, search.entries.end());

    search.writer = writer_of(directory);
    if (!where.at_root && every_name) {
        Found this_one, parent;
        if (read_entry(directory, search.writer, ".", ".", attrib, &this_one) &&
            read_entry(directory, search.writer, "..", "..", attrib, &parent))
            search.front = {this_one, parent};
    }
    return step(false, result);
}

int dos_find_next(DosFindData* result) { return step(false, result); }

int dos_find_next_directory(DosFindData* result) { return step(true, result); }

void dos_find_close() { end_search(); }
