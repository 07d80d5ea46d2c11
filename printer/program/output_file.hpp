// The PDF file being written: a temporary file beside the target, renamed
// over it only when every byte is on disk; on failure the temporary file is
// removed and the target is as it was. A target the user named may be a
// link the user or root owns (its file is written; another user's link is
// refused) or a device or pipe (written straight).
#pragma once
#include <cstddef>
#include <string>

struct OutputFile {
    std::string target;
    std::string temp;  // empty when the target is written straight
    int fd = -1;
    bool failed = false;
    std::string error;  // the first failure, as the user reads it
};

// How a target that already exists is taken.
enum class OutputName {
    chosen,  // a name the program chose: whatever is there is replaced
    named,   // a name the user gave: links followed, a device or pipe written straight
};

// Creates the temporary file; false with the reason in out.error.
bool output_open(OutputFile& out, const char* target, OutputName kind = OutputName::chosen);
// Appends bytes; after a failure every later call fails at once.
bool output_write(OutputFile& out, const unsigned char* data, std::size_t length);
// Syncs, closes and renames; false with the reason (the temporary file removed).
bool output_commit(OutputFile& out);
// Closes and removes the temporary file; the target is left as it was.
void output_abandon(OutputFile& out);
