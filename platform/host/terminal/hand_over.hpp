// What the terminal is sent when a child gets it and when the utility takes
// it back: the cleared screen the child starts on, and the terminal modes a
// child may have left on turned off again.
#pragma once
#include <string>

#include "platform/screen_model.hpp"

// When the screen the utility leaves is blank (it cleared it for the child):
// the terminal's own screen cleared and the cursor where the utility's is,
// so the child's output starts on a clear screen. Otherwise nothing.
std::string child_start_picture(const ScreenModel& screen);
// Mouse reporting, bracketed paste, application keypad and cursor keys and
// the alternate screen off again, the cursor kept where it is. After curses
// has started.
std::string child_modes_off();
