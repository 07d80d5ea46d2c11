// Numeric and choice entry on the main and sub pages.
#pragma once
#include "console/keyboard.hpp"

// 0 after Enter, else the KeyCode the command loop acts on (F1, F2, F10, Up, Down).
KeyCode enter_number(int field);
