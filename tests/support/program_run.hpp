// Running the whole program on the simulated machine.
#pragma once
#include <string>

// Runs the program with argument 0 = dos_program_path under the key script
// already pushed; true when it ended by itself, false when the script ran dry.
bool run_program(const std::string& dos_program_path);

// The DOS form (on C:) of a host path.
std::string dos_path_of(const std::string& host_path);
