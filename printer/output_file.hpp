// The PDF file being written: a temporary file beside the target, renamed
// over it only when every byte is on disk; on failure the temporary file is
// removed and the target is as it was.
#pragma once
#include <cstddef>
#include <string>

struct OutputFile {
    std::string target;
    std::string temp;
    int fd = -1;
    bool failed = false;
    std::string error;  // the first failure, as the user reads it
};

// Creates the temporary file; false with the reason in out.error.
bool output_open(OutputFile& out, const char* target);
// Appends bytes; after a failure every later call fails at once.
bool output_write(OutputFile& out, const unsigned char* data, std::size_t length);
// Syncs, closes and renames; false with the reason (the temporary file removed).
bool output_commit(OutputFile& out);
// Closes and removes the temporary file; the target is left as it was.
void output_abandon(OutputFile& out);
