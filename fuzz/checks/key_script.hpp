// Fuzz bytes as a key script for the simulated machine: most bytes pick a key
// from a table of the keys the system acts on (so that short inputs reach deep
// into the screens), the rest give any BIOS key word with any shift flags.
#pragma once
#include <cstddef>
#include <cstdint>

// Pushes the keys that bytes [data, data + size) make, at most max_keys of them.
void push_fuzz_keys(const std::uint8_t* data, std::size_t size, std::size_t max_keys);
