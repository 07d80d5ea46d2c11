// What a signal that ends a run puts right before the program goes: the
// temporary files it was writing are removed, the terminal gets back the
// modes it had and the status line is ended.
#pragma once
#include <string>

#include <termios.h>

// Catches SIGINT, SIGTERM, SIGHUP and SIGQUIT, and SIGBUS (a mapped text
// that shrank while it was read); each still ends the run as itself once the
// cleaning is done.
void interrupt_guard_install();
// The line written when SIGBUS ends the run.
void interrupt_set_cut_short_line(const std::string& line);
// A file that exists only while it is being made (up to four at a time).
void interrupt_track_file(const std::string& path);
void interrupt_forget_file(const std::string& path);
// The terminal `fd` to be set back to `modes`, while the program has changed them.
void interrupt_track_terminal(int fd, const termios& modes);
void interrupt_forget_terminal();
// Whether a status line stands unfinished on standard error.
void interrupt_track_status(bool shown);
