// Showing the console driver's screen in the real terminal through curses:
// changed rows are drawn into stdscr and curses sends what differs.
#pragma once
#include <string>

#include "platform/screen_model.hpp"

// Colour pairs and the cursor-shape strings; after curses has started.
void render_setup();
// Draws what changed since the last call (everything when `everything`),
// places and shapes the cursor, and refreshes.
// A terminal smaller than the screen gets a notice instead, in the locale's
// language (utility_texts.hpp).
void render_screen(ScreenModel& screen, bool everything);
// Rings the terminal bell `count` times (curses on).
void render_bells(int count);
// The terminal's own cursor shape back (before leaving curses).
void render_reset_cursor_shape();
// The bytes that put a terminal back after a crash: attributes, cursor,
// keypad mode, normal screen, cursor shape (from terminfo).
std::string render_emergency_reset();
