// The DOS view of the host file system: which host directory each drive letter
// stands for. C: is the host's root; A:-J: can be mapped with QXSET_DRIVES
// ("D=/mnt/usb;E=/srv/dos") or, in tests, with dos_map_drive.
#pragma once

// Reads QXSET_DRIVES and takes the process's directory as C:'s current one.
void drives_init_from_environment();
// Maps drive letter A-J to a host directory; its current directory is its root.
void dos_map_drive(char letter, const char* host_directory);
// Back to C: alone, as the host's root, current directory the process's.
void dos_reset_drives();
// Translates a DOS path into the host path it names (components matched exactly,
// else case-insensitively). False when the drive is not mapped or it does not fit.
bool dos_to_host_path(const char* dos_path, char* host_path, unsigned size);
// The DOS form of a host path ("C:\home\user"), for argument 0 and the like.
bool host_to_dos_path(const char* host_path, char* dos_path, unsigned size);
