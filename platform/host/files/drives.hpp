// The DOS view of the host file system: which host directory each drive letter
// stands for. C: is the host's root; A:-J: can be mapped with QXSET_DRIVES
// ("D=/mnt/usb;E=/srv/dos") or, in tests, with dos_map_drive.
#pragma once
#include <string>
#include <vector>

// Reads QXSET_DRIVES ("D=/mnt/usb;E=/srv/dos": a letter A-J, '=', an absolute
// path to an existing directory; empty entries are skipped) and takes the
// process's directory as C:'s current one. False, with one line on what is
// wrong and no drive mapped, when an entry is malformed.
bool drives_init_from_environment(std::string* problem);
// Maps drive letter A-J to a host directory; its current directory is its root.
void dos_map_drive(char letter, const char* host_directory);
// Back to C: alone, as the host's root, current directory the process's.
void dos_reset_drives();
// Translates a DOS path into the host path it names (components matched exactly,
// else case-insensitively). False when the drive is not mapped or it does not fit.
bool dos_to_host_path(const char* dos_path, char* host_path, unsigned size);
// The DOS form of a host path ("C:\home\user"), for argument 0 and the like.
bool host_to_dos_path(const char* host_path, char* dos_path, unsigned size);

// The argument vector a host program is given for a DOS one: argument 0 as it
// is; each other argument that is a bare name (no drive, no separator) of an
// entry of the current directory becomes that entry's host name (an alias or a
// CP932 name gives the name on the disk); anything else stays as it is.
// The command tail counts each argument after argument 0 as DOS would see it:
// the CP932 form of the host name (the DOS name where it has none), a blank
// in front of each.
struct HostArguments {
    std::vector<std::string> texts;
    std::vector<char*> argv;  // into texts, a null after the last
    unsigned tail_length = 0;
};
void host_arguments(char* const dos_argv[], HostArguments* out);
