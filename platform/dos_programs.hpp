// DOS program execution, the program search it uses, and the conventional
// memory the child reads from.
#pragma once
#include <cstdint>

// Runs "QXW.EXE" (looked for in the current directory, then along PATH) with
// the argument vector (argv[0] the program name, a null after the last one),
// the utility's environment and current directory, and waits for it to end.
// 0 when the child ran, -1 when it could not be started (not found, not
// executable, command tail over 125 characters, no memory); dos_exec_report
// then says which, or what the child ended with.
int dos_exec(const char* program, char* const argv[]);

// What the last dos_exec came to.
enum class ExecOutcome { ran, not_found, not_executable, tail_too_long, not_started };
struct ExecReport {
    ExecOutcome outcome;
    unsigned tail_length;  // the command tail as DOS counts it: CP932 bytes
    int exit_code;         // when it ran: the child's exit status (0-255)
    int signal;            // when it ran: the signal that ended it, else 0
};
extern ExecReport dos_exec_report;

// The longest command tail DOS passes to a child.
constexpr unsigned dos_command_tail_limit = 125;

// The DOS path of the program dos_exec would run for `program`, found the same
// way: 0 and the path in `dos_path`, or -1 when there is none (or its path
// does not fit in `size` bytes).
int dos_find_program(const char* program, char* dos_path, unsigned size);

// The utility's conventional memory: `linear` bytes from its start (below
// 640 KiB) as a pointer; the same memory a child sees at segment:offset.
void* dos_memory_at(std::uint32_t linear);
