// Keeps fuzzed runs from writing anywhere but their own directory: the prompts
// of F1 and F2 take any path the key script types, and F2 writes in place into
// whatever QXW.EXE it names. Every target that links the checks is linked with
// --wrap for dos_open, so a read-write open outside the confining directory
// fails as an unwritable file does. The opens that were let through are
// recorded, so a check knows which files F2 may have changed.
#pragma once
#include <set>
#include <string>

// Read-write opens must lie under `host_root` (a real path); empty lifts it.
void write_guard_confine(const std::string& host_root);
// Real host paths opened read-write since the last clear.
const std::set<std::string>& write_guard_opened();
void write_guard_clear();
