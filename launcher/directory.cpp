// Placeholder: the module's routines, still to be written.
#include "launcher/directory.hpp"
FileTable file_table;
std::uint16_t entry_count;
std::int16_t start_cursor;
char cwd_path[256];
std::int16_t drive_index;
char remembered_dir[64];
std::uint16_t read_directory() { return 0; }
void fill_entry(const DosFindData&, std::uint16_t) {}
void refresh_cwd() {}
void change_dir(std::uint16_t) {}
void locate_remembered(std::uint16_t&, std::uint16_t&) {}
void format_name(const char*, char* out) { out[0] = 0; }
void format_line(const FileEntry&, char* out) { out[0] = 0; }
