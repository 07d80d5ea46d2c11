// Reading a text file for printing, mapped rather than read whole: its
// bytes, its encoding and its date into the layout's SourceText.
#pragma once
#include <string>

#include "printer/layout/typeset.hpp"

// Maps a file (standard input for "-"; a pipe or device through a temporary
// copy) and settles its encoding; false with the reason (UTF-8 text, e.g.
// "No such file or directory") when it cannot be read.
bool load_source(const char* path, SourceText& out, std::string& reason);
