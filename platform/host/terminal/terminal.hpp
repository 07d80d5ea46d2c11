// The real terminal behind the console driver (ncursesw): start and end of the
// full-screen picture, handing the terminal to a child and taking it back.
#pragma once
#include <sys/types.h>

// Takes the terminal over (curses mode, raw keys, no echo) and catches the
// terminating signals so that every way out gives the terminal back. False
// when it cannot: stdin or stdout is not a terminal, or the terminal type is
// unknown; terminal_start_problem() then says which in one line.
bool terminal_start();
const char* terminal_start_problem();
// Gives the terminal back exactly as it was (also safe from an exit path, and
// more than once).
void terminal_finish();
// Before a child runs: the terminal in its normal mode; a screen cleared for
// the child is cleared on the terminal too (the cursor where it was left),
// any other picture is left as it is.
void terminal_suspend_for_child();
// After the child (its process id): the terminal taken back from whatever the
// child left (its process group in the foreground, other modes, non-blocking
// descriptors, mouse reporting, bracketed paste, application keys, the
// alternate screen; these last are turned off at the end again too), then
// plain output below what it left, keys read raw, until the next ESC[2J takes
// the full screen back.
void terminal_resume_after_child(pid_t child);
