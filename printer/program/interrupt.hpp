// What a signal that ends a run puts right before the program goes: the
// temporary files it was writing are removed, the terminal gets back the
// modes it had and the status line is ended. A mapped text cut short while
// it is read (a log emptied by its rotation) ends the run the same way, with
// a word naming it and status 1, rather than as a bus error.
#pragma once
#include <cstddef>
#include <string>

#include <termios.h>

// Catches SIGINT, SIGTERM, SIGHUP and SIGQUIT, each of which still ends the
// run as itself once the cleaning is done, and SIGBUS in a tracked mapping (a
// text that shrank while it was read), which ends it with status 1.
void interrupt_guard_install();
// A file that exists only while it is being made (up to four at a time).
void interrupt_track_file(const std::string& path);
void interrupt_forget_file(const std::string& path);
// The terminal `fd` to be set back to `modes`, while the program has changed
// them; `leave`, when given, is written to it first (the preview's way back
// from its screen).
void interrupt_track_terminal(int fd, const termios& modes, const char* leave = nullptr);
void interrupt_forget_terminal();
// A mapped text and the line said should its pages go while it is read.
void interrupt_track_mapping(const void* base, std::size_t size, const std::string& said);
void interrupt_forget_mapping(const void* base);
// Whether a status line stands unfinished on standard error.
void interrupt_track_status(bool shown);
