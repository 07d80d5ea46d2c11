// The print program on the user's terminal: the status line while it prints,
// the turn-the-stack question between the passes, the bell at the end.
#pragma once
#include <string>

// Rewrites the one status line in place (only when standard error is a terminal).
void show_status(const std::string& text);
// Clears the status line, so that messages after it start on a clean line.
void end_status();
// Asks the user to turn the stack over and waits for a key, when there is a
// terminal to ask on; returns at once otherwise.
void ask_turn_stack();
// Sounds the bell on the terminal when `length` is not 0.
void end_bell(unsigned length);
