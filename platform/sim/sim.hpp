// The simulated machine for tests: a key script in place of the keyboard, the
// console driver's screen in place of the terminal, and children that are test
// functions. Files and directories are the host's, on drives that tests map
// to temporary directories (platform/host/files/drives.hpp).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos_programs.hpp"
#include "platform/key_words.hpp"
#include "platform/screen_model.hpp"

namespace sim {

// Thrown when the program keeps polling for keys after the script ran dry.
struct KeysExhausted {};

// A fresh machine: blank screen, empty key buffer, no output, no children.
void reset();

void push_key(std::uint16_t word, std::uint8_t shift_flags = 0);
void push_keys(std::initializer_list<std::uint16_t> words);
// Each byte of a CP932 text as a typed key (a double-byte character as lead, then trail).
void type_text(const char* cp932);
// A pause in the script: the keyboard reports "no key" once there, so a
// flush_keys stops at it and the keys behind it count as typed later.
void push_pause();
std::size_t keys_left();

const ScreenModel& screen();
std::string row(int row);                               // the 80 bytes of a row
std::string text_at(int column, int row, int count);    // bytes of `count` cells
const Cell& cell(int column, int row);

// Everything written to standard output since reset() or clear_output().
const std::string& output();
void clear_output();

// Cursor shapes set through the BIOS, in order.
const std::vector<std::pair<int, int>>& cursor_shapes();

// Thrown by console_busy when a terminating signal was arranged: the point where
// the host would end the program.
struct Terminated {};
// The nth console_busy call from now meets a terminating signal (0: none).
void terminate_at_busy(long nth);
// console_busy calls since reset().
long busy_calls();

// Runs `body` until it returns or the key script runs dry; true when it ran dry.
bool run(const std::function<void()>& body);

// The child run by dos_exec; none set means "not found". Its result is the
// exit status (0-255), or minus the number of the signal that ended it.
using Child = std::function<int(const std::vector<std::string>& argv)>;
void set_child(Child child);
// No child: dos_exec refuses as `why` says (not found, not executable, ...).
void set_no_child(ExecOutcome why);
struct ChildRun { std::vector<std::string> argv; };
const std::vector<ChildRun>& child_runs();

}  // namespace sim
