// Finding the program the utility runs: the current directory under the
// ownership rule, then the absolute directories of PATH; the exact name first,
// then without regard to case; only executable regular files count.
#pragma once
#include <string>

struct ProgramSearch {
    int fd = -1;          // the program found (close-on-exec, above 10), -1 when none
    std::string found;    // its host path
    std::string refused;  // the first file of that name met that does not qualify
};

// Looks the program up once; every decision is taken from the descriptor
// found, which is then the program that runs.
ProgramSearch search_program(const char* program);
