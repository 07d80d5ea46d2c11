// DOS file handles over POSIX descriptors: open, read, write, seek, flush,
// close, the date and time through a handle, and the sound replacement of a
// whole file (a temporary file beside it, flushed, renamed over it).
// Only regular files are ever opened; the fault seam can fail writes,
// flushes, closes and renames. The settings file is replaced in the directory
// held open since start-up; its per-user place is made owner-only on its
// first save.
#include "platform/dos_files.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/host/files/dos_view.hpp"
#include "platform/fault_seam.hpp"
#include "platform/host/files/settings_place.hpp"

namespace {

constexpr int first_handle = 5;  // 0-4 are the standard devices on DOS
constexpr int max_files = 20;

struct OpenFile {
    int fd = -1;
    bool replacement = false;
    bool failed = false;  // a write or flush failed: a replacement is not committed
    int directory = -1;   // replacement: the directory of both names, held open
    std::string temp;     // replacement: the new file beside the target
    std::string target;   // replacement: the file it takes the place of
};

OpenFile files[max_files];

OpenFile* file_of(int handle) {
    int slot = handle - first_handle;
    if (slot < 0 || slot >= max_files || files[slot].fd < 0) return nullptr;
    return &files[slot];
}

int take_slot(int fd) {
    for (int slot = 0; slot < max_files; ++slot) {
        if (files[slot].fd >= 0) continue;
        files[slot] = OpenFile{};
        files[slot].fd = fd;
        return slot + first_handle;
    }
    return -1;
}

void release(OpenFile* file) {
    if (file->directory >= 0) close(file->directory);
    *file = OpenFile{};
}

// A name in a directory held open: every step after the directory was found
// goes through the descriptor, so a directory renamed or replaced meanwhile
// changes nothing.
struct Place {
    int directory = -1;
    std::string name;
    Place() = default;
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;
    ~Place() {
        if (directory >= 0) close(directory);
    }
    void move_to(int next, std::string next_name) {
        if (directory >= 0) close(directory);
        directory = next;
        name = std::move(next_name);
    }
};

int open_directory_at(int base, const std::string& path) {
    return openat(base, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// A path's directory and last name; false when it ends in a slash.
bool split_path(const std::string& path, std::string* directory, std::string* name) {
    std::size_t slash = path.rfind('/');
    *directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
    return !name->empty();
}

// The place of a host path (absolute, or relative to the process's directory).
bool place_of(const std::string& path, Place* place) {
    std::string directory, name;
    if (!split_path(path, &directory, &name)) return false;
    int fd = open_directory_at(AT_FDCWD, directory);
    if (fd < 0) return false;
    place->move_to(fd, name);
    return true;
}

// The file a chain of symbolic links ends at, for writing: each link on the way
// must belong to the user or to root (the rule the kernel's protected_symlinks
// applies in sticky directories), so that a link someone else made cannot aim
// our write at a file of ours. False for any other link, a loop or a dangling
// end (unless the end may be missing: a whole new file is then made there).
bool follow_trusted_links(Place* place, bool end_may_be_missing = false) {
    uid_t user = geteuid();
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status;
        if (fstatat(place->directory, place->name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return end_may_be_missing && errno == ENOENT;
        if (!S_ISLNK(status.st_mode)) return true;
        if (status.st_uid != user && status.st_uid != 0) return false;
        char link[PATH_MAX];
        ssize_t length = readlinkat(place->directory, place->name.c_str(), link, sizeof link - 1);
        if (length <= 0) return false;
        link[length] = '\0';
        std::string directory, name;
        if (!split_path(link, &directory, &name)) return false;
        int next = open_directory_at(link[0] == '/' ? AT_FDCWD : place->directory, directory);
        if (next < 0) return false;
        place->move_to(next, name);
    }
    return false;
}

// The user may write this file (or directory, named "."): its owner write bit
// is set and the host grants write access (root passes any access test, so the
// mode bits decide too).
bool may_write_at(int directory, const char* name, const struct stat& status) {
    return (status.st_mode & S_IWUSR) != 0 && faccessat(directory, name, W_OK, 0) == 0;
}

// Opens a regular file; anything else (a directory, a FIFO, a device) is
// refused before it is opened, and again through the descriptor, so a FIFO
// put in its place meanwhile can neither block nor be read. For writing, the
// links on the way are checked first and the file they end at is opened
// without following a link, so one put there after the check is refused too.
int open_regular(const std::string& path, int flags) {
    Place place;
    bool writing = (flags & O_ACCMODE) != O_RDONLY;
    if (!place_of(path, &place) || (writing && !follow_trusted_links(&place))) return -1;
    const char* name = place.name.c_str();
    struct stat status;
    if (fstatat(place.directory, name, &status, 0) != 0 || !S_ISREG(status.st_mode)) return -1;
    int fd = openat(place.directory, name, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (writing ? O_NOFOLLOW : 0));
    if (fd < 0) return -1;
    bool refused = fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
                   (writing && !may_write_at(place.directory, name, status)) ||
                   fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0;
    if (refused) {
        close(fd);
        return -1;
    }
    return fd;
}

mode_t creation_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

void sync_directory(int directory) {
    int fd = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// A new file of a name no other file has, in the directory: its descriptor, or -1.
int create_temporary(int directory, std::string* name) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6];
        if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
        *name = ".qxset-new-";
        for (unsigned char byte : random) *name += letters[byte % (sizeof letters - 1)];
        int fd = openat(directory, name->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

int dos_exists(const char* path) {
    DosLocation where;
    struct stat status;
    if (!dos_locate(path, &where) || stat(where.host.c_str(), &status) != 0) return -1;
    return S_ISREG(status.st_mode) ? 0 : -1;
}

int dos_open(const char* path, int mode) {
    DosLocation where;
    if (!dos_locate(path, &where)) return -1;
    if (mode != dos_read_only && mode != dos_read_write) return -1;
    int fd = open_regular(where.host, mode == dos_read_write ? O_RDWR : O_RDONLY);
    if (fd < 0) return -1;
    int handle = take_slot(fd);
    if (handle < 0) close(fd);
    return handle;
}

int dos_read(int handle, void* buffer, unsigned count) {
    OpenFile* file = file_of(handle);
    if (!file) return -1;
    if (count > INT_MAX) count = INT_MAX;
    auto* bytes = static_cast<unsigned char*>(buffer);
    unsigned done = 0;
    while (done < count) {
        ssize_t got = read(file->fd, bytes + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            if (errno == EIO) raise_critical_error();
            return done > 0 ? static_cast<int>(done) : -1;
        }
        if (got == 0) break;
        done += static_cast<unsigned>(got);
    }
    return static_cast<int>(done);
}

// A count of 0 writes nothing (DOS would cut the file there; nothing here
// relies on that, and it is too easy to lose a file by it).
int dos_write(int handle, const void* buffer, unsigned count) {
    OpenFile* file = file_of(handle);
    if (!file) return -1;
    if (fault_hit(FaultPoint::write)) {
        file->failed = true;
        return -1;
    }
    if (count > INT_MAX) count = INT_MAX;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    unsigned done = 0;
    while (done < count) {
        ssize_t put = write(file->fd, bytes + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put < 0 && errno == EIO) raise_critical_error();
            file->failed = true;
            return done > 0 ? static_cast<int>(done) : -1;
        }
        done += static_cast<unsigned>(put);
    }
    return static_cast<int>(done);
}

long dos_seek(int handle, long offset, int from) {
    OpenFile* file = file_of(handle);
    if (!file) return -1;
    int whence = from == dos_seek_set ? SEEK_SET : from == dos_seek_cur ? SEEK_CUR
               : from == dos_seek_end ? SEEK_END : -1;
    if (whence < 0) return -1;
    off_t position = lseek(file->fd, static_cast<off_t>(offset), whence);
    return position < 0 ? -1 : static_cast<long>(position);
}

int dos_flush(int handle) {
    OpenFile* file = file_of(handle);
    if (!file) return -1;
    if (fault_hit(FaultPoint::flush) || fsync(file->fd) != 0) {
        file->failed = true;
        return -1;
    }
    return 0;
}

// A replacement handle closed here is discarded: the old file stays, and the
// answer is -1 because nothing was put in its place.
int dos_close(int handle) {
    OpenFile* file = file_of(handle);
    if (!file) return -1;
    if (file->replacement) {
        dos_discard_replacement(handle);
        return -1;
    }
    bool faulted = fault_hit(FaultPoint::close);
    int result = close(file->fd);
    release(file);
    return faulted || result != 0 ? -1 : 0;
}

int dos_get_stamp(int handle, DosStamp* stamp) {
    OpenFile* file = file_of(handle);
    struct stat status;
    if (!file || fstat(file->fd, &status) != 0) return -1;
    pack_dos_time(status.st_mtim.tv_sec, &stamp->date, &stamp->time);
    stamp->host_seconds = status.st_mtim.tv_sec;
    stamp->host_nanoseconds = status.st_mtim.tv_nsec;
    return 0;
}

// The host time is set when it agrees with the DOS words (a stamp read
// earlier, to the nanosecond); otherwise the DOS words decide, as local time.
int dos_set_stamp(int handle, const DosStamp* stamp) {
    OpenFile* file = file_of(handle);
    if (!file) return -1;
    std::uint16_t date = 0, time = 0;
    pack_dos_time(static_cast<std::time_t>(stamp->host_seconds), &date, &time);
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;  // the last access stays as it is
    if (date == stamp->date && time == stamp->time && stamp->host_nanoseconds >= 0 &&
        stamp->host_nanoseconds < 1000000000) {
        times[1].tv_sec = static_cast<std::time_t>(stamp->host_seconds);
        times[1].tv_nsec = static_cast<long>(stamp->host_nanoseconds);
    } else {
        std::time_t seconds = unpack_dos_time(stamp->date, stamp->time);
        if (seconds == -1) return -1;
        times[1].tv_sec = seconds;
        times[1].tv_nsec = 0;
    }
    return futimens(file->fd, times) == 0 ? 0 : -1;
}

// The settings file is replaced in the directory held open since start-up;
// any other file in the directory its path names now.
int dos_create_replacement(const char* path) {
    Place place;
    bool settings = settings_names_file(path);
    if (settings) {
        place.move_to(settings_open_directory(), settings_file_name);
        if (place.directory < 0) return -1;
    } else {
        DosLocation where;
        if (!dos_locate(path, &where) || !place_of(where.host, &place)) return -1;
    }
    if (!follow_trusted_links(&place, true)) return -1;
    struct stat old_file;
    bool exists = fstatat(place.directory, place.name.c_str(), &old_file, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && (!S_ISREG(old_file.st_mode) || !may_write_at(place.directory, place.name.c_str(), old_file)))
        return -1;
    if (!exists && errno != ENOENT) return -1;
    struct stat folder;
    if (fstat(place.directory, &folder) != 0 || !S_ISDIR(folder.st_mode) ||
        !may_write_at(place.directory, ".", folder))
        return -1;

    std::string temp;
    int fd = create_temporary(place.directory, &temp);
    if (fd < 0) return -1;
    bool private_place = settings && settings_place_is_private();
    mode_t mode = exists ? (old_file.st_mode & 0777) : private_place ? 0600 : creation_mode();
    bool kept = fchmod(fd, mode) == 0;
    if (exists && fchown(fd, old_file.st_uid, old_file.st_gid) != 0) {
        // Only root may give a file away; the new file is then the user's own.
    }
    int handle = kept ? take_slot(fd) : -1;
    if (handle < 0) {
        close(fd);
        unlinkat(place.directory, temp.c_str(), 0);
        return -1;
    }
    OpenFile* file = file_of(handle);
    file->replacement = true;
    file->temp = temp;
    file->target = place.name;
    file->directory = place.directory;
    place.directory = -1;  // the handle holds it now
    return handle;
}

namespace {

// Puts the new file in the place of the old one, which is first moved to its
// name + `kept_suffix` when asked (and moved back should the new one not go in).
bool put_in_place(const OpenFile& file, const char* kept_suffix) {
    int at = file.directory;
    const char* target = file.target.c_str();
    std::string kept = kept_suffix ? file.target + kept_suffix : "";
    struct stat old_file;
    bool keeping = kept_suffix && fstatat(at, target, &old_file, AT_SYMLINK_NOFOLLOW) == 0;
    if (keeping && renameat(at, target, at, kept.c_str()) != 0) return false;
    if (fault_hit(FaultPoint::rename) || renameat(at, file.temp.c_str(), at, target) != 0) {
        if (keeping) renameat(at, kept.c_str(), at, target);
        return false;
    }
    return true;
}

int commit(int handle, const char* kept_suffix) {
    OpenFile* file = file_of(handle);
    if (!file || !file->replacement) return -1;
    bool ok = !file->failed;
    if (ok && (fault_hit(FaultPoint::flush) || fsync(file->fd) != 0)) ok = false;
    bool close_faulted = fault_hit(FaultPoint::close);
    if (close(file->fd) != 0 || close_faulted) ok = false;
    if (ok) ok = put_in_place(*file, kept_suffix);
    if (!ok) unlinkat(file->directory, file->temp.c_str(), 0);
    else sync_directory(file->directory);
    release(file);
    return ok ? 0 : -1;
}

}  // namespace

int dos_commit_replacement(int handle) { return commit(handle, nullptr); }

int dos_commit_replacement_keeping(int handle, const char* kept_suffix) { return commit(handle, kept_suffix); }

void dos_discard_replacement(int handle) {
    OpenFile* file = file_of(handle);
    if (!file || !file->replacement) return;
    close(file->fd);
    unlinkat(file->directory, file->temp.c_str(), 0);
    release(file);
}
