// Running the built QXW.EXE as a child: its arguments, an optional memory
// object on descriptor 3 (as the utility hands it over), and what it wrote.
#pragma once
#include <string>
#include <vector>

struct QxwRun {
    int status = -1;  // exit status, or -1 when it did not end normally
    std::string out;
    std::string err;
};

// The locale the runs get (LC_ALL; LANGUAGE and the other LC_ words are
// not passed on): C.UTF-8 unless a test sets another.
extern std::string qxw_run_locale;
// The program the runs start: the built QXW.EXE unless a test sets a copy.
extern std::string qxw_run_program;

// Runs QXW.EXE in `dir` with `args`; `memory` >= 0 becomes its descriptor 3;
// standard input is `input` (a path).
QxwRun run_qxw(const std::vector<std::string>& args, const std::string& dir = ".", int memory = -1,
               const std::string& input = "/dev/null");

// The value of one "name=value" line of --show-options output, or "" when absent.
std::string shown(const std::string& out, const std::string& name);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
