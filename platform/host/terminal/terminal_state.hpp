// The real terminal's shared state between its pieces: the screen model the
// console driver fills, which mode the terminal is in, and the signal flags.
#pragma once
#include <csignal>
#include <cstdint>

#include "platform/screen_model.hpp"

enum class TerminalMode : std::uint8_t {
    off,         // not started, or given back
    full_screen, // curses shows the screen model
    plain,       // curses left: output goes to the normal terminal, keys read raw
    child,       // a child program has the terminal
};

struct TerminalState {
    TerminalMode mode = TerminalMode::off;
    ScreenModel screen;
    bool redraw_everything = true;     // after start, re-entry and resize
    std::uint64_t drawn_changes = ~0ull;
    std::uint64_t bells_rung = 0;
};

TerminalState& terminal_state();

// Signals: set by the handlers, acted on by the keyboard wait.
extern volatile std::sig_atomic_t exit_signal;      // a terminating signal's number, 0 none
extern volatile std::sig_atomic_t window_resized;
extern int wake_pipe[2];                            // written by the handlers, polled by the wait

// Shows the model when it changed since it was last drawn (full-screen mode);
// true when something was drawn.
bool terminal_flush();
// Acts on a terminating signal or a window resize seen by the handlers.
void terminal_handle_signals();
// The terminal went away: gives back what can be given and ends the process.
[[noreturn]] void terminal_lost();
// Key decoding set up for the terminal (after curses started).
void keyboard_start();
// Terminal modes: raw input without echo, output processing kept.
void set_raw_input_mode();
