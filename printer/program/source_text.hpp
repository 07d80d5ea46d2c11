// Reading a text file for printing: its bytes, its encoding and its date
// into the layout's SourceText.
#pragma once
#include <string>

#include "printer/layout/typeset.hpp"

// Reads a file and settles its encoding; false with the reason (UTF-8 text,
// e.g. "No such file or directory") when it cannot be read.
bool load_source(const char* path, SourceText& out, std::string& reason);
