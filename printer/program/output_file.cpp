// The atomic output file of the print program over POSIX descriptors.
#include "printer/program/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "printer/program/interrupt.hpp"
#include "printer/program/messages.hpp"
#include "platform/fault_seam.hpp"

namespace {

void fail(OutputFile& out, Message what, int err) {
    if (out.failed) return;
    out.failed = true;
    out.error = message_text(what, {out.target, std::strerror(err)});
}

// The file a path leads to once its links are followed (a relative link
// from the link's own directory); a link that leads nowhere gives the name
// it leads to, which is then created. A link is followed only when the user
// or root owns it, and so is every link after it: another user's link in a
// shared directory could lead anywhere the user may write. False, with the
// link in `refused`, when one is not to be followed.
bool followed(std::string& path, std::string& refused) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status;
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
        if (status.st_uid != geteuid() && status.st_uid != 0) {
            refused = path;
            return false;
        }
        std::vector<char> link(PATH_MAX + 1);
        ssize_t length = readlink(path.c_str(), link.data(), PATH_MAX);
        if (length <= 0) return true;
        std::string to(link.data(), static_cast<std::size_t>(length));
        std::size_t slash = path.rfind('/');
        if (to[0] != '/' && slash != std::string::npos) to = path.substr(0, slash + 1) + to;
        path = to;
    }
    return true;
}

// A device or a pipe the user named: written as it is, with no temporary file.
bool open_straight(OutputFile& out) {
    out.fd = open(out.target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (out.fd < 0) {
        fail(out, Message::cannot_write, errno);
        return false;
    }
    return true;
}

}  // namespace

bool output_open(OutputFile& out, const char* target, OutputName kind) {
    out = OutputFile{};
    out.target = target;
    std::string resolved = target, refused;
    if (kind == OutputName::named && !followed(resolved, refused)) {
        out.failed = true;
        out.error = message_text(Message::link_refused, {refused});
        return false;
    }
    struct stat existing;
    bool exists = stat(target, &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        fail(out, Message::cannot_create, EISDIR);
        return false;
    }
    // (A device or pipe is opened by the name given: /dev/stdout and its
    // like lead to no file name that could be followed.)
    if (exists && kind == OutputName::named && !S_ISREG(existing.st_mode)) return open_straight(out);
    out.target = resolved;
    std::string pattern = out.target + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    out.fd = mkostemp(name.data(), O_CLOEXEC);
    if (out.fd < 0) {
        fail(out, Message::cannot_create, errno);
        return false;
    }
    out.temp = name.data();
    interrupt_track_file(out.temp);
    if (exists && S_ISREG(existing.st_mode)) {
        // The file keeps its owner and rights: a private printout stays private.
        // (Another user's owner cannot be given away: the file is then ours.)
        (void)!fchown(out.fd, existing.st_uid, existing.st_gid);
        fchmod(out.fd, existing.st_mode & 07777);
    } else {
        // The new file gets the mode a plain create would give it.
        mode_t mask = umask(0);
        umask(mask);
        fchmod(out.fd, 0666 & ~mask);
    }
    return true;
}

bool output_write(OutputFile& out, const unsigned char* data, std::size_t length) {
    if (out.failed) return false;
    while (length > 0) {
        if (fault_hit(FaultPoint::write)) {
            fail(out, Message::write_error, ENOSPC);
            return false;
        }
        ssize_t n = write(out.fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail(out, Message::write_error, n < 0 ? errno : ENOSPC);
            return false;
        }
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

bool output_commit(OutputFile& out) {
    if (out.temp.empty()) {
        // Written straight: a device or a pipe keeps no bytes to sync.
        int fd = out.fd;
        out.fd = -1;
        if (close(fd) != 0) fail(out, Message::write_error, errno);
        return !out.failed;
    }
    if (!out.failed) {
        if (fault_hit(FaultPoint::sync))
            fail(out, Message::write_error, ENOSPC);
        else if (fsync(out.fd) != 0)
            fail(out, Message::write_error, errno);
    }
    if (out.failed) {
        output_abandon(out);
        return false;
    }
    int fd = out.fd;
    out.fd = -1;
    if (close(fd) != 0) {
        fail(out, Message::write_error, errno);
        output_abandon(out);
        return false;
    }
    if (fault_hit(FaultPoint::rename)) {
        fail(out, Message::cannot_replace, EACCES);
        output_abandon(out);
        return false;
    }
    if (rename(out.temp.c_str(), out.target.c_str()) != 0) {
        fail(out, Message::cannot_replace, errno);
        output_abandon(out);
        return false;
    }
    interrupt_forget_file(out.temp);
    out.temp.clear();
    return true;
}

void output_abandon(OutputFile& out) {
    if (out.fd >= 0) close(out.fd);
    out.fd = -1;
    if (!out.temp.empty()) {
        unlink(out.temp.c_str());
        interrupt_forget_file(out.temp);
    }
    out.temp.clear();
}
