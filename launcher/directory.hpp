// The directory table of the file selector and the current place in the file
// system: reading a directory, the current path and drive, changing directory.
#pragma once
#include <cstdint>

#include "platform/dos_dirs.hpp"

#pragma pack(push, 1)
struct FileEntry {
    std::int16_t kind;     // 0 file, 1 subdirectory, 2 parent entry, 3 this-directory entry
    std::int16_t marked;
    char name[14];
    std::int32_t size;
    char stamp[15];        // "yy/mm/dd hh:mm"
    std::int16_t attrib;
};
#pragma pack(pop)

using FileTable = FileEntry[1024];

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
