// The directory table: reading the current directory into file_table
// (directories first, then files, the this-directory / parent pair in front),
// the current path and drive, changing directory with the name of the
// directory just left remembered, and the text of one list line.
#include "launcher/directory.hpp"

#include <cstdio>
#include <cstring>

#include "app/lifecycle.hpp"
#include "console/sjis_text.hpp"
#include "console/text_out.hpp"
#include "platform/cp932_bytes.hpp"

FileTable file_table;
std::uint16_t entry_count;
std::int16_t start_cursor;
char cwd_path[256];
std::int16_t drive_index;
char remembered_dir[64];

namespace {

constexpr std::uint16_t listing_limit = 1000;
constexpr std::uint16_t table_size = sizeof(FileTable) / sizeof(FileEntry);

const char* const this_directory_label = "このﾃﾞｨﾚｸﾄﾘ "_sj;
const char* const parent_directory_label = " 親 ﾃﾞｨﾚｸﾄﾘ "_sj;
static_assert(sjis_length<"このﾃﾞｨﾚｸﾄﾘ "> == 12);
static_assert(sjis_length<" 親 ﾃﾞｨﾚｸﾄﾘ "> == 12);

// One search step: the result counts only when the step answered 0 and no
// critical error was reported while it ran. The flag is cleared just before
// and read afresh just after, never kept across the step.
int find_first(int attrib, DosFindData& result, bool& counts) {
    critical_error_flag = 0;
    int answer = dos_find_first("*.*", attrib, &result);
    counts = answer == 0 && critical_error_flag == 0;
    return answer;
}

// With `directories_only` the step passes over the files.
int find_next(DosFindData& result, bool& counts, bool directories_only) {
    critical_error_flag = 0;
    int answer = directories_only ? dos_find_next_directory(&result) : dos_find_next(&result);
    counts = answer == 0 && critical_error_flag == 0;
    return answer;
}

bool is_this_directory(const char* name) { return name[0] == '.' && name[1] == '\0'; }
bool is_parent_entry(const char* name) { return name[0] == '.' && name[1] == '.'; }

// Takes one directory result at record `count`; the ".." entry becomes the
// pair, whose this-directory record carries the "." entry's size, date and
// attributes when that entry came (else the ".." entry's).
void take_directory(const DosFindData& result, const DosFindData* this_directory, std::uint16_t& count) {
    if (count + 2 > table_size) return;
    if (is_parent_entry(result.name)) {
        DosFindData own = this_directory ? *this_directory : result;
        std::memcpy(own.name, result.name, sizeof own.name);
        fill_entry(own, count);
        file_table[count].kind = entry_this_directory;
        fill_entry(result, static_cast<std::uint16_t>(count + 1));
        file_table[count + 1].kind = entry_parent;
        count = static_cast<std::uint16_t>(count + 2);
        start_cursor = 1;
    } else {
        fill_entry(result, count);
        file_table[count].kind = entry_subdirectory;
        ++count;
    }
}

// Files met during the one pass wait here until the directories are in.
DosFindData waiting_files[listing_limit];

}  // namespace

// One pass over the directory: the search with the directory bit returns the
// files as well, which are entered after the directories, in their order.
// Files past those that can be entered are passed over unread.
std::uint16_t read_directory() {
    DosFindData result{};
    DosFindData this_directory{};
    bool have_this_directory = false;
    bool counts = false;
    std::uint16_t count = 0;
    std::uint16_t files = 0;
    start_cursor = 0;

    int answer = find_first(dos_attr_directory, result, counts);
    for (;;) {
        if (counts && (result.attrib & dos_attr_directory)) {
            if (is_this_directory(result.name)) {
                this_directory = result;
                have_this_directory = true;
            } else if (count < listing_limit) {
                take_directory(result, have_this_directory ? &this_directory : nullptr, count);
            }
        } else if (counts && files < listing_limit) {
            waiting_files[files++] = result;
        }
        // Past the limit only the first file is still wanted.
        if (answer != 0 || (count >= listing_limit && files > 0)) break;
        // Once as many files wait as can still be entered, only directories
        // are: the files entered are the first ones, whatever follows.
        bool files_enough = files > 0 && files + count >= listing_limit;
        answer = find_next(result, counts, files_enough);
    }
    dos_find_close();  // a pass that stopped early gives the search back

    // The files; the first one is entered whatever the count.
    for (std::uint16_t i = 0; i < files && count < table_size; ++i) {
        if (i > 0 && count >= listing_limit) break;
        fill_entry(waiting_files[i], count);
        ++count;
    }
    return count;
}

void fill_entry(const DosFindData& result, std::uint16_t index) {
    FileEntry& entry = file_table[index];
    int year = (1980 + (result.date >> 9)) % 100;
    int month = (result.date >> 5) & 15;
    int day = result.date & 31;
    int hour = result.time >> 11;
    int minute = (result.time >> 5) & 63;
    // "yy/mm/dd hh:mm": every value has at most two digits.
    const int values[5] = {year, month, day, hour, minute};
    const char separators[5] = {'/', '/', ' ', ':', '\0'};
    for (int i = 0; i < 5; ++i) {
        entry.stamp[3 * i] = static_cast<char>('0' + values[i] / 10);
        entry.stamp[3 * i + 1] = static_cast<char>('0' + values[i] % 10);
        if (i < 4) entry.stamp[3 * i + 2] = separators[i];
    }
    entry.stamp[14] = '\0';
    entry.marked = 0;
    entry.kind = entry_file;
    entry.size = result.size;
    entry.attrib = result.attrib;
    std::memset(entry.name, 0, sizeof entry.name);
    std::memcpy(entry.name, result.name, sizeof result.name);
    entry.name[sizeof entry.name - 1] = '\0';
}

void refresh_cwd() {
    std::memset(cwd_path, 0, sizeof cwd_path);
    dos_get_current_dir(cwd_path, sizeof cwd_path);
    cwd_path[sizeof cwd_path - 1] = '\0';
    char letter = cwd_path[0];
    if (letter >= 'A' && letter <= 'J') drive_index = static_cast<std::int16_t>(letter - 'A');
    else if (letter >= 'a' && letter <= 'j') drive_index = static_cast<std::int16_t>(letter - 'a');
    else drive_index = -1;
}

void change_dir(std::uint16_t index) {
    // Holds any path cwd_path can hold.
    char working[sizeof cwd_path] = {};
    std::memcpy(working, file_table[index].name, 13);
    trim_blanks(working);

    char left_name[sizeof working] = {};
    bool have_target = true;
    if (is_parent_entry(working) && cwd_path[0] == '\0') {
        // A directory too deep for its path to be read: up is "..", and the
        // directory left is the one we are in.
        std::memcpy(working, "..", 3);
        dos_listed_name(".", left_name, 13);
    } else if (is_parent_entry(working)) {
        std::memcpy(working, cwd_path, sizeof working);
        std::size_t end = std::strlen(working);
        // Just past the last backslash; the drive letter at 0 is never looked
        // at, and the second byte of a double-byte character is no backslash.
        std::size_t at = 0;
        for (std::size_t i = 1; i < end; ++i) {
            if (is_cp932_lead(static_cast<unsigned char>(working[i])) && i + 1 < end) ++i;
            else if (working[i] == '\\') at = i + 1;
        }
        if (at > 1) {
            std::size_t backslash = at - 1;
            std::memcpy(left_name, working + at, end - at);
            std::memset(working + at, 0, end - at);
            // Below the root the backslash goes too; after "X:" it stays.
            if (working[backslash - 1] != ':') working[backslash] = '\0';
        } else {
            have_target = false;  // no separator: nothing sensible to change to
        }
    }

    // The directory left is found again under the name it is listed by.
    char listed[13];
    if (left_name[0] != '\0' && dos_listed_name(cwd_path, listed, sizeof listed) == 0)
        std::memcpy(left_name, listed, sizeof listed);
    std::memset(remembered_dir, 0, sizeof remembered_dir);
    std::size_t left_length = std::strlen(left_name);
    if (left_length > 0 && left_length < sizeof remembered_dir) std::memcpy(remembered_dir, left_name, left_length);

    if (have_target && working[0] != '\0') dos_change_dir(working);
    refresh_cwd();
}

void locate_remembered(std::uint16_t& top, std::uint16_t& cursor) {
    if (remembered_dir[0] == '\0') return;
    for (std::uint16_t i = 0; i < entry_count; ++i) {
        const FileEntry& entry = file_table[i];
        if (entry.kind != entry_file && std::strcmp(entry.name, remembered_dir) == 0) {
            top = static_cast<std::uint16_t>(i / page_slots * page_slots);
            cursor = static_cast<std::uint16_t>(i % page_slots);
            return;
        }
    }
}

void format_name(const char* name, char* out) {
    // Only printable characters reach the screen from a name on the disk:
    // single bytes other than control bytes, and whole double-byte characters.
    char scratch[15] = {};
    std::memcpy(scratch, name, 14);
    for (char* p = scratch; *p; ++p) {
        auto byte = static_cast<unsigned char>(*p);
        if (is_cp932_lead(byte) && is_cp932_trail(static_cast<unsigned char>(p[1]))) ++p;
        else if (byte < 0x20 || byte == 0x7F || byte == 0x80 || byte == 0xA0 || byte >= 0xFD || is_cp932_lead(byte))
            *p = '?';
    }
    char* dot = std::strchr(scratch, '.');
    if (dot) {
        *dot = '\0';
        std::snprintf(out, 13, "%-8.8s.%-3.3s", scratch, dot + 1);
    } else {
        std::snprintf(out, 13, "%-8.8s    ", scratch);
    }
}

void format_line(const FileEntry& entry, char* out) {
    char name_part[13];
    if (entry.kind == entry_parent) std::memcpy(name_part, parent_directory_label, 13);
    else if (entry.kind == entry_this_directory) std::memcpy(name_part, this_directory_label, 13);
    else format_name(entry.name, name_part);

    char stamp[15];
    std::memcpy(stamp, entry.stamp, sizeof stamp);
    stamp[sizeof stamp - 1] = '\0';
    if (entry.kind == entry_file)
        std::snprintf(out, format_line_size, "%12s %8ld %13s", name_part, static_cast<long>(entry.size), stamp);
    else
        std::snprintf(out, format_line_size, "%12s %8s %13s", name_part, "   <DIR>", stamp);
}
