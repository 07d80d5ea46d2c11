// Terminfo strings as the bytes to send (padding worked out by tputs).
#pragma once
#include <string>

// The named string capability, or nullptr when the terminal has none.
const char* terminfo_string(const char* name);
// The bytes of a capability string (already parameterised with tiparm).
std::string terminfo_bytes(const char* capability_text);
// Loads a terminal type's entry as the current one (setupterm); false when the
// terminfo database has no such type.
bool terminfo_load(const char* terminal_type, int fd);
