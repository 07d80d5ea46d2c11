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

int find_next(DosFindData& result, bool& counts) {
    critical_error_flag = 0;
    int answer = dos_find_next(&result);
    counts = answer == 0 && critical_error_flag == 0;
    return answer;
}

bool is_this_directory(const char* name) { return name[0] == '.' && name[1] == '\0'; }
bool is_parent_entry(const char* name) { return name[0] == '.' && name[1] == '.'; }

// Takes one directory result at record `count`; the ".." entry becomes the pair.
void take_directory(const DosFindData& result, std::uint16_t& count) {
    if (count + 2 > table_size) return;
    fill_entry(result, count);
    if (is_parent_entry(result.name)) {
        file_table[count].kind = 3;
        file_table[count + 1] = file_table[count];
        file_table[count + 1].kind = 2;
        count = static_cast<std::uint16_t>(count + 2);
        start_cursor = 1;
    } else {
        file_table[count].kind = 1;
        ++count;
    }
}

}  // namespace

std::uint16_t read_directory() {
    DosFindData result{};
    bool counts = false;
    std::uint16_t count = 0;
    start_cursor = 0;

    // Directories: the search with the directory bit returns files as well.
    int answer = find_first(dos_attr_directory, result, counts);
    for (;;) {
        if (counts && (result.attrib & dos_attr_directory) && !is_this_directory(result.name))
            take_directory(result, count);
        if (answer != 0 || count >= listing_limit) break;
        answer = find_next(result, counts);
    }

    // Ordinary files; the first one is entered whatever the count.
    answer = find_first(0, result, counts);
    for (;;) {
        if (counts && count < table_size) {
            fill_entry(result, count);
            ++count;
        }
        if (answer != 0 || count >= listing_limit) break;
        answer = find_next(result, counts);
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
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d %02d:%02d", year, month, day, hour, minute);
    std::memset(entry.stamp, 0, sizeof entry.stamp);
    std::memcpy(entry.stamp, stamp, sizeof entry.stamp - 1);
    entry.marked = 0;
    entry.kind = 0;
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
    if (is_parent_entry(working)) {
        std::memcpy(working, cwd_path, sizeof working);
        std::size_t end = std::strlen(working);
        std::size_t at = end;
        // Back from the end to the last backslash; the drive letter at 0 is
        // never looked at.
        while (at > 1 && working[at - 1] != '\\') --at;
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
        if (entry.kind != 0 && std::strcmp(entry.name, remembered_dir) == 0) {
            top = static_cast<std::uint16_t>(i / 34 * 34);
            cursor = static_cast<std::uint16_t>(i % 34);
            return;
        }
    }
}

void format_name(const char* name, char* out) {
    // Only printable ASCII reaches the screen from a name on the disk.
    char scratch[15] = {};
    std::memcpy(scratch, name, 14);
    for (char* p = scratch; *p; ++p) {
        unsigned char byte = static_cast<unsigned char>(*p);
        if (byte < 0x20 || byte > 0x7E) *p = '?';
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
    if (entry.kind == 2) std::memcpy(name_part, parent_directory_label, 13);
    else if (entry.kind == 3) std::memcpy(name_part, this_directory_label, 13);
    else format_name(entry.name, name_part);

    char stamp[15];
    std::memcpy(stamp, entry.stamp, sizeof stamp);
    stamp[sizeof stamp - 1] = '\0';
    if (entry.kind == 0)
        std::snprintf(out, format_line_size, "%12s %8ld %13s", name_part, static_cast<long>(entry.size), stamp);
    else
        std::snprintf(out, format_line_size, "%12s %8s %13s", name_part, "   <DIR>", stamp);
}
