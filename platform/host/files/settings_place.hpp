// Where the settings file QXSET.ENV lives on the host, and the program path in
// DOS form (argument 0) that leads the system to it: beside the executable
// when that directory is the user's own to write, else the per-user place
// $XDG_CONFIG_HOME/qxset (by default ~/.config/qxset), made owner-only on the
// first save. A place whose DOS form does not fit the system's 256-byte path
// is reached through a descriptor held open on it (C:\proc\self\fd\N\...).
#pragma once
#include <string>

// Chooses the place for the executable at `executable` (an absolute host
// path). `install_bindir` is the directory the build installs into, never
// the user's own. On success `program_path` holds argument 0; otherwise
// `problem` says in one line why there is no place.
bool settings_place_choose(const char* executable, const char* install_bindir, char* program_path,
                           unsigned size, std::string* problem);

// The per-user directory chosen (as the DOS services see it on the host), or
// empty when the settings live beside the executable.
const std::string& settings_private_directory();

// Makes the per-user directory (and missing parents) owner-only when
// `directory` is it and it does not exist yet; true when it exists afterwards.
bool settings_make_private_directory(const std::string& directory);

// Forgets the choice (tests).
void settings_place_reset();
