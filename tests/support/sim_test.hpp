// Shared fixture pieces for tests on the simulated machine.
#pragma once
#include <string>

#include "tests/support/scratch_dir.hpp"

// Whole-file helpers on host paths.
std::string read_host_file(const std::string& path);
void write_host_file(const std::string& path, const std::string& bytes);
