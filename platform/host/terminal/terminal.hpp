// The real terminal behind the console driver (ncursesw): start and end of the
// full-screen picture, handing the terminal to a child and taking it back.
#pragma once

// Takes the terminal over (curses mode, keypad, no echo). False when stdin or
// stdout is not a terminal.
bool terminal_start();
// Gives the terminal back exactly as it was (also safe from an exit path).
void terminal_finish();
// Before a child runs: the terminal in its normal mode, its picture left as is.
void terminal_suspend_for_child();
// After the child: plain output below what it left, until the next ESC[2J.
void terminal_resume_after_child();
