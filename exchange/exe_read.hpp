// The option block embedded in QXW.EXE: its layout (version tag, marker,
// lead-in, block), the version check, the pattern search and F1.
#pragma once
#include <cstdint>

#include "exchange/exe_scan.hpp"

extern char target_path[64];
extern char target_version[16];
extern std::int16_t version_mismatch;

int read_options_from_exe();
void check_version(const char* path);
void read_embedded_block(const char* path);
// F1 once the file is there: check_version and read_embedded_block from one pass.
void read_version_and_block(const char* path);
void show_exchange_error(int kind);

// Shared with F2.
// Blanks 70 columns of each row from first_row to last_row, colour 37.
void blank_message_rows(int first_row, int last_row);
// The directory prompt on rows 21 and 22 over target_path: input_field's result.
int ask_directory(const char* prompt);
// True when target_path names an existing file. A path to a QXW.EXE that is
// not there (the directory named has none) becomes the path of the program F6
// would run, found as F6 finds it, when there is one.
bool settle_target_file();
// "not found" on row 21, two beeps, one key.
void show_not_found();
// target_version and version_mismatch from a pass, as check_version sets them.
void settle_version(const ExeScan& scan);
// The pass found the marker, the lead-in and a whole block behind it.
bool holds_whole_block(const ExeScan& scan);
