// The option block embedded in QXW.EXE: its layout (version tag, marker,
// lead-in, block), the version check, the pattern search and F1.
#pragma once
#include <cstdint>

#include "exchange/exe_stream.hpp"

extern char target_path[64];
extern char target_version[16];
extern std::int16_t version_mismatch;

int read_options_from_exe();
void check_version(const char* path);
void read_embedded_block(const char* path);
void show_exchange_error(int kind);

// Shared with F2.
// Blanks 70 columns of each row from first_row to last_row, colour 37.
void blank_message_rows(int first_row, int last_row);
// The directory prompt on rows 21 and 22 over target_path: input_field's result.
int ask_directory(const char* prompt);
// "not found" on row 21, two beeps, one key.
void show_not_found();
// Moves the stream past the marker and the lead-in: false when either is missing.
bool find_embedded_block(ExeStream& stream);
