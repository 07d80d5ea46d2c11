/*
 * Starts the program's main routine inside the simulator and turns host paths into DOS ones.
 */
#include "tests/support/program_run.hpp"

#include "app/lifecycle.hpp"
#include "platform/sim/sim.hpp"

bool run_program(const std::string& dos_program_path) {
    std::string path = dos_program_path;
    char* argv[] = {path.data(), nullptr};
    // sim::run returns true when the script ran dry, hence the negation.
    return !sim::run([&] { qxset_main(1, argv); });
}

std::string dos_path_of(const std::string& host_path) {
    std::string dos = "C:";
    for (char c : host_path) dos += c == '/' ? '\\' : c;
    return dos;
}
