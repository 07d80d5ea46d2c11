// The terminal while the preview holds it: the modes and the screen taken
// (raw keys, the alternate screen, no cursor) and handed back as they were;
// its size in cells and pixels, what it says of itself (cell size, sixel),
// and waiting for a key or a signal. The signals that end a run, a resize
// and a continue arrive through a descriptor, so that the terminal is given
// back before the program ends as the signal says.
#pragma once
#include <termios.h>

#include <string>

struct PreviewTerminal {
    int fd = -1;          // the terminal on standard output, opened for reading and writing
    int signals = -1;     // signalfd of the signals below
    bool taken = false;
    termios saved{};
    termios raw{};        // the modes while the preview holds it
    std::string tail;     // written before the screen is given back (to clear a picture)
};

struct TerminalSize {
    int cols = 80, rows = 24;
    int cell_w = 0, cell_h = 0;  // pixels of a cell; 0 when the terminal does not say
};

// What the terminal answered about itself.
struct TerminalReport {
    bool answered = false;  // it answered the device attributes at all
    bool sixel = false;     // ... and named sixel graphics among them
    int cell_w = 0, cell_h = 0;
};

// Takes the terminal on standard output; false with a message.
bool terminal_take(PreviewTerminal& t, std::string& error);
// Hands it back: the screen and the modes as they were before (again is harmless).
void terminal_give_back(PreviewTerminal& t);
// Ctrl+Z: hands the terminal back for a while and stops the program as the
// shell's job control expects; it takes the terminal again once continued.
void terminal_suspend(PreviewTerminal& t);
// Sets the preview's modes and screen again (after the program was stopped
// and continued by someone else, whose shell may have changed them).
void terminal_resume(PreviewTerminal& t);
// Hands it back and ends the program as signal `sig` would have.
[[noreturn]] void terminal_die_by(PreviewTerminal& t, int sig);

// The size now: cells from the terminal, pixels per cell from the kernel or,
// failing that, from `report`; cell_w/cell_h stay 0 when nobody knows.
TerminalSize terminal_size(const PreviewTerminal& t, const TerminalReport& report);
// Asks the terminal for its cell size and device attributes and waits for
// the answers (a short while at most); keys typed meanwhile go to `input`.
void terminal_ask(PreviewTerminal& t, TerminalReport& report, std::string& input);

bool terminal_write(PreviewTerminal& t, const std::string& bytes);

enum class TerminalEvent { input, timeout, signal, closed };
// Waits for input (appended to `input`), a signal (its number in `sig`) or
// `timeout_ms` (-1: no limit).
TerminalEvent terminal_wait(PreviewTerminal& t, std::string& input, int timeout_ms, int& sig);
