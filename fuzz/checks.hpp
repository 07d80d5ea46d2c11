// One input through one part of the system, and the invariants that must hold
// afterwards. The libFuzzer targets and the test that replays the saved inputs
// (tests/fuzz_regressions/, fuzz/corpus/) both call these; each answers what
// went wrong, or an empty text when every invariant held.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Arbitrary bytes into the console driver's screen model.
std::string check_console_driver(const std::uint8_t* data, std::size_t size);
// The whole program on the simulated machine, under the key script the bytes make.
std::string check_program(const std::uint8_t* data, std::size_t size);
// The bytes as a QXW.EXE: the block read out of it (F1) and written into it (F2).
std::string check_exe_block(const std::uint8_t* data, std::size_t size);
// The line editor on a text of whole characters under the keys the bytes make.
std::string check_line_editor(const std::uint8_t* data, std::size_t size);
// The print program's layout: an option record (the first 422 bytes) and a file (the rest).
std::string check_print_layout(const std::uint8_t* data, std::size_t size);

// Runs a check as a libFuzzer entry point does: a failed invariant aborts.
int fuzz_verdict(const std::string& failure);
