// DOS program execution and the conventional memory the child reads from.
#pragma once
#include <cstdint>

// Runs "QXW.EXE" (looked for in the current directory, then along PATH) with
// the argument vector (argv[0] the program name, a null after the last one),
// the utility's environment and current directory, and waits for it to end.
// 0 when the child ran (its exit code is not looked at), -1 when it could not
// be started (not found, command tail over 125 characters, no memory).
int dos_exec(const char* program, char* const argv[]);

// The utility's conventional memory: `linear` bytes from its start (below
// 640 KiB) as a pointer; the same memory a child sees at segment:offset.
void* dos_memory_at(std::uint32_t linear);

// Length of the command tail DOS would build from argv[1] onwards: a blank in
// front and one between the arguments.
unsigned dos_command_tail_length(char* const argv[]);
