// Pieces the host file, directory and drive services share: where a DOS path
// lies on the host, the DOS date and time of a host time, and the
// critical-error hook.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <string>

// A DOS path resolved on the host: the drive (0 = A:), the host path it names
// and whether that is the drive's root.
struct DosLocation {
    int drive;
    std::string host;
    bool at_root;
};
bool dos_locate(const char* dos_path, DosLocation* where);

// The host root of a mapped drive (0 = A:), or nullptr.
const char* drive_root(int drive);

// Packs a host time as DOS date and time words of the local time, clamped to
// 1980-01-01 00:00:00 ... 2107-12-31 23:59:58.
void pack_dos_time(std::time_t seconds, std::uint16_t* date, std::uint16_t* time);
// The host time of DOS date and time words read as local time (-1 when they
// name no time).
std::time_t unpack_dos_time(std::uint16_t date, std::uint16_t time);

// Calls the handler set with dos_set_critical_error_handler, if any.
void raise_critical_error();
