// DOS file services in the DOS view of drives and paths ("C:\dir\FILE.EXT",
// "\" or "/" as separators). Handles are small non-negative integers; every
// call reports failure as -1. Only regular files are ever opened.
#pragma once
#include <cstdint>

enum DosOpenMode { dos_read_only = 0, dos_read_write = 2 };
enum DosSeekFrom { dos_seek_set = 0, dos_seek_cur = 1, dos_seek_end = 2 };

// Existence test (access mode 0): 0 when a regular file of that name exists.
int dos_exists(const char* path);

// Opens an existing regular file; read-write needs a file the user may write.
int dos_open(const char* path, int mode);
// Bytes read (0 at the end of the file), or -1.
int dos_read(int handle, void* buffer, unsigned count);
// Bytes written, or -1.
int dos_write(int handle, const void* buffer, unsigned count);
// New position from the start of the file, or -1.
long dos_seek(int handle, long offset, int from);
// Forces what was written onto the disk: 0 or -1.
int dos_flush(int handle);
int dos_close(int handle);

// Last-write date and time through a handle (DOS function 57h). The DOS words
// are packed as DOS packs them; the host keeps its own finer time beside them
// so that setting a stamp read earlier gives the file back exactly that time.
struct DosStamp {
    std::uint16_t date;
    std::uint16_t time;
    std::int64_t host_seconds;
    std::int64_t host_nanoseconds;
};
int dos_get_stamp(int handle, DosStamp* stamp);
int dos_set_stamp(int handle, const DosStamp* stamp);

// Replacing a whole file soundly: writes go to a new file beside `path`;
// committing flushes it and puts it in the place of the old one in one step
// (keeping the old file's permissions; a symbolic link stays a link and its
// target is replaced). Creating fails when the existing file or its directory
// may not be written. Any failure leaves the old file whole and no new file.
int dos_create_replacement(const char* path);
int dos_commit_replacement(int handle);   // closes the handle; 0 or -1
// The same, keeping the file replaced (when there is one) beside the new one,
// its name followed by `kept_suffix` (a file of that name is replaced). When
// the old file cannot be kept, nothing is replaced.
int dos_commit_replacement_keeping(int handle, const char* kept_suffix);
void dos_discard_replacement(int handle); // closes the handle, old file stays
