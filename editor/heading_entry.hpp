// Heading page entry: print positions and heading texts.
#pragma once
#include "console/keyboard.hpp"

KeyCode enter_heading(int field);
