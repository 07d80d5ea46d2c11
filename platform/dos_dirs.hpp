// DOS directory and drive services: find-first / find-next, the current
// directory of each drive, change directory, select drive. Drives are numbered
// 1 = A: in select and query, as DOS numbers them.
#pragma once
#include <cstdint>

enum DosAttribute : std::uint8_t {
    dos_attr_read_only = 0x01,
    dos_attr_hidden = 0x02,
    dos_attr_system = 0x04,
    dos_attr_volume = 0x08,
    dos_attr_directory = 0x10,
    dos_attr_archive = 0x20,
};

// One search result, as DOS returns it.
struct DosFindData {
    std::uint8_t attrib;
    std::uint16_t time;   // packed DOS time: hour << 11 | minute << 5 | second / 2
    std::uint16_t date;   // packed DOS date: (year - 1980) << 9 | month << 5 | day
    std::int32_t size;
    char name[13];        // 8.3 name (CP932), NUL-terminated
};

// Searches the current directory with a pattern ("*.*"). With attrib 0 only
// ordinary files come back; with dos_attr_directory directories as well.
// 0 when a result was delivered, non-zero when there are no more (or on error).
int dos_find_first(const char* pattern, int attrib, DosFindData* result);
int dos_find_next(DosFindData* result);
// Find-next that passes over every result but directories, as a search that
// requires the directory attribute would: what it passes over costs nothing.
int dos_find_next_directory(DosFindData* result);
// Ends the search before its last result, giving back what it holds (as the
// long-name find-close does); a search that has run to its end needs none.
void dos_find_close();

// The current directory of the current drive in full: "C:\home\user", "C:\".
int dos_get_current_dir(char* buffer, unsigned size);
// The name the last component of `path` is listed under in its directory (its
// 8.3 name or its alias), into `name`; -1 when it names nothing or does not fit.
int dos_listed_name(const char* path, char* name, unsigned size);
// Changes the current directory (of the path's drive, or the current one).
int dos_change_dir(const char* path);
// Makes drive number `drive` (1 = A:) current; -1 when the drive is refused.
int dos_select_drive(int drive);
// The current drive, 1 = A:.
int dos_current_drive();

// The critical-error hook (interrupt 24h): called in the middle of a failing
// disk operation; the operation then goes on as DOS goes on after "ignore".
void dos_set_critical_error_handler(void (*handler)());
