// Where the settings file QXSET.ENV lives on the host, and the program path in
// DOS form (argument 0) that leads the system to it: beside the executable
// when that directory is the user's own to write, else the per-user place
// $XDG_CONFIG_HOME/qxset (by default ~/.config/qxset), made owner-only on the
// first save. A place whose DOS form does not fit the system's 256-byte path
// is reached through a descriptor held open on it (C:\proc\self\fd\N\...).
// The directory decided on is held open for the whole run, and the settings
// file is saved through it, never by its path again: a directory renamed
// meanwhile and something else put at its path change nothing.
#pragma once
#include <string>

// Chooses the place for the executable at `executable` (an absolute host
// path). `install_bindir` is the directory the build installs into, never
// the user's own. On success `program_path` holds argument 0; otherwise
// `problem` says in one line why there is no place.
bool settings_place_choose(const char* executable, const char* install_bindir, char* program_path,
                           unsigned size, std::string* problem);

// The name of the settings file in its directory.
extern const char settings_file_name[];

// Whether a DOS path is the settings file chosen (the program path's
// directory and QXSET.ENV, as the system's run_path has it).
bool settings_names_file(const char* dos_path);

// A new descriptor (O_PATH) on the directory chosen, -1 when there is none.
// The per-user directory and its missing parents are made owner-only first,
// below the part that existed at the choice.
int settings_open_directory();

// The settings live in the per-user place.
bool settings_place_is_private();

// Forgets the choice (tests).
void settings_place_reset();
