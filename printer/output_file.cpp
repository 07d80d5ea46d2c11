// The atomic output file of the print program over POSIX descriptors.
#include "printer/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "printer/output_faults.hpp"

namespace {

// Keeps only the first failure: once failed is set, later calls leave error alone, so the root
// cause is what gets reported.
void fail(OutputFile& out, const char* what, int err) {
    if (out.failed) return;
    out.failed = true;
    out.error = out.target + ": " + what + ": " + std::strerror(err);
}

}  // namespace

bool output_open(OutputFile& out, const char* target) {
    out = OutputFile{};
    out.target = target;
    std::string pattern = out.target + ".XXXXXX";
    // mkostemp overwrites the six X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    out.fd = mkostemp(name.data(), O_CLOEXEC);
    if (out.fd < 0) {
        fail(out, "cannot create", errno);
        return false;
    }
    // Set only once the file exists, so output_abandon after a failed open has nothing to unlink.
    out.temp = name.data();
    // The new file gets the mode a plain create would give it.
    mode_t mask = umask(0);
    umask(mask);
    // mkostemp creates the file with mode 0600; with a mask of 022 this makes it 0644.
    fchmod(out.fd, 0666 & ~mask);
    return true;
}

bool output_write(OutputFile& out, const unsigned char* data, std::size_t length) {
    if (out.failed) return false;
    while (length > 0) {
        if (output_fault_hit(OutputFault::write)) {
            fail(out, "write error", ENOSPC);
            return false;
        }
        // May take fewer bytes than asked; the loop then goes on with the rest.
        ssize_t n = write(out.fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so it is reported as a full disk.
            fail(out, "write error", n < 0 ? errno : ENOSPC);
            return false;
        }
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

bool output_commit(OutputFile& out) {
    if (!out.failed) {
        // Synced before the rename, so the target's name never passes to data still unwritten.
        if (output_fault_hit(OutputFault::sync))
            fail(out, "write error", ENOSPC);
        else if (fsync(out.fd) != 0)
            fail(out, "write error", errno);
    }
    if (out.failed) {
        output_abandon(out);
        return false;
    }
    int fd = out.fd;
    // Cleared before close, so a later output_abandon cannot close the same descriptor number
    // twice.
    out.fd = -1;
    if (close(fd) != 0) {
        fail(out, "write error", errno);
        unlink(out.temp.c_str());
        return false;
    }
    if (output_fault_hit(OutputFault::rename)) {
        fail(out, "cannot replace", EACCES);
        unlink(out.temp.c_str());
        return false;
    }
    if (rename(out.temp.c_str(), out.target.c_str()) != 0) {
        fail(out, "cannot replace", errno);
        unlink(out.temp.c_str());
        return false;
    }
    return true;
}

// Resetting fd and temp makes a second call do nothing.
void output_abandon(OutputFile& out) {
    if (out.fd >= 0) close(out.fd);
    out.fd = -1;
    if (!out.temp.empty()) unlink(out.temp.c_str());
    out.temp.clear();
}
