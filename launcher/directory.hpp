// The directory table of the file selector and the current place in the file
// system: reading a directory, the current path and drive, changing directory.
#pragma once
#include <cstdint>

#include "platform/dos_dirs.hpp"

// What a record of the table stands for. The parent and this-directory
// entries are made together, as a pair, from the one ".." entry.
enum EntryKind : std::int16_t {
    entry_file = 0,
    entry_subdirectory = 1,
    entry_parent = 2,
    entry_this_directory = 3,
};

#pragma pack(push, 1)
struct FileEntry {
    EntryKind kind;
    std::int16_t marked;
    char name[14];
    std::int32_t size;
    char stamp[15];        // "yy/mm/dd hh:mm"
    std::int16_t attrib;
};
#pragma pack(pop)

using FileTable = FileEntry[1024];
// The records of one page of the selector: two columns of 17.
inline constexpr std::uint16_t page_slots = 34;

extern FileTable file_table;
extern std::uint16_t entry_count;
extern std::int16_t start_cursor;
extern char cwd_path[256];
extern std::int16_t drive_index;
extern char remembered_dir[64];

std::uint16_t read_directory();
void fill_entry(const DosFindData& result, std::uint16_t index);
void refresh_cwd();
void change_dir(std::uint16_t index);
void locate_remembered(std::uint16_t& top, std::uint16_t& cursor);
// 12 columns of text into out (at least 13 bytes).
void format_name(const char* name, char* out);
// Room for one list line: 36 columns, 38 when a size runs to ten digits.
inline constexpr unsigned format_line_size = 40;
// The text of one list line into out (format_line_size bytes).
void format_line(const FileEntry& entry, char* out);
