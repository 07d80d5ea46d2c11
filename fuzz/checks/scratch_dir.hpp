// A directory of a check's own for the whole process (in /dev/shm where it can
// be, so that the flushes of F2 and F10 cost nothing), removed at exit.
#pragma once
#include <string>

// The real path of the directory for `name`, made on the first call.
const std::string& scratch_directory(const char* name);
