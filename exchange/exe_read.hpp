// The option block embedded in QXW.EXE: its layout (version tag, marker,
// lead-in, block), the version check, the pattern search and F1.
#pragma once
#include <cstdint>

extern char target_path[64];
extern char target_version[16];
extern std::int16_t version_mismatch;

int read_options_from_exe();
void check_version(const char* path);
void read_embedded_block(const char* path);
void show_exchange_error(int kind);
