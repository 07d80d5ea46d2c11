// Where the print program's option record comes from: the block built into
// its own file, a record handed over by the utility on descriptor 3, a
// QXSET.ENV or another file with an embedded block, then /X overrides.
#pragma once
#include <string>

#include "app/option_block.hpp"

// The record embedded in this program's own file (version tag, "QXW FLAGS",
// FF FF, 422 bytes), as it stands in the file when the program starts.
OptionBlock embedded_options();

// True for the utility's argument: "/", ESC, then (read_address_record checks
// it) a signed decimal address.
bool is_address_argument(const char* arg);
// Reads the record at segment x 16 + offset of the memory on descriptor 3;
// false with a message when the number is malformed or descriptor 3 holds no
// readable record there.
bool read_address_record(const char* arg, OptionBlock& out, std::string& error);

// A QXSET.ENV (its current block) or a file holding an embedded block.
bool read_options_file(const char* path, OptionBlock& out, std::string& error);

// True for an override: "/", a letter of /B /D /E /H /I /J /K /N /O /Q /V /W
// /Z /@ in either case, then nothing or digits. Anything else ("/home/me.txt")
// is a file name.
bool is_override(const char* arg);
// Applies one override ("/K3", "/n"); false with a message when its value
// is outside the form's rule.
bool apply_override(const char* arg, OptionBlock& options, std::string& error);
