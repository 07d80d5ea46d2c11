// The key sequences of the current terminal, read from its terminfo entry
// (after setupterm or newterm).
#pragma once
#include "platform/host/terminal/key_decoder.hpp"

void key_table_from_terminfo(KeyTable& table);
