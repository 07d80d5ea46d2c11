// Reading a text file for printing: its bytes, its encoding, its date. A
// regular file is mapped, never read whole, and the pages of the mapping the
// layout has passed are given back, so memory stays flat whatever the
// file's size; a pipe, a device, standard input or a file that says it is
// empty (the kernel's files in /proc) is first streamed into an
// unlinked temporary file in TMPDIR (bounded by its disk), which is mapped.
// UTF-16 text (with its byte order mark) is recoded into UTF-8 on the way.
#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "printer/layout/text_decode.hpp"
#include "printer/layout/utf8_out.hpp"
#include "printer/program/interrupt.hpp"
#include "printer/program/messages.hpp"
#include "printer/program/source_text.hpp"

namespace {

// Mapped bytes are given back in steps of at least this much.
constexpr std::size_t release_step = 4u << 20;

// A read-only private mapping of a file; pages passed are dropped (they are
// read again from the file should the layout come back to them).
class MappedText : public TextHolder {
public:
    // `path` is named should the file be cut short while it is read.
    MappedText(void* base, std::size_t size, const char* path)
        : base_(static_cast<unsigned char*>(base)), size_(size) {
        madvise(base_, size_, MADV_SEQUENTIAL);
        std::string said = "QXW.EXE: " + message_text(Message::input_cut_short, {path}) + "\n";
        interrupt_track_mapping(base_, size_, for_terminal(said));
    }
    ~MappedText() override {
        interrupt_forget_mapping(base_);
        munmap(base_, size_);
    }
    MappedText(const MappedText&) = delete;
    MappedText& operator=(const MappedText&) = delete;

    const unsigned char* bytes() const { return base_; }

    void passed(std::size_t offset) const override {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        if (offset >= size_) {  // all of it: from the start, whatever was dropped before
            madvise(base_, size_, MADV_DONTNEED);
            dropped_ = 0;
            return;
        }
        std::size_t end = offset / page * page;
        if (end < dropped_) dropped_ = 0;  // a later pass, from an earlier place
        if (end - dropped_ < release_step) return;
        madvise(base_ + dropped_, end - dropped_, MADV_DONTNEED);
        dropped_ = end;
    }

private:
    unsigned char* base_;
    std::size_t size_;
    mutable std::size_t dropped_ = 0;
};

// The path as a UTF-8 text for %N: as it is when it is UTF-8, else read as
// CP932 (a name brought over from DOS).
std::string printable_name(const char* path) {
    std::size_t size = std::strlen(path);
    const auto* bytes = reinterpret_cast<const unsigned char*>(path);
    if (is_valid_utf8(bytes, size)) return path;
    std::string out;
    for (std::size_t i = 0; i < size;) {
        DecodedChar c = decode_cp932_at(bytes, size, i);
        append_utf8(out, c.kind == char_control || c.kind == char_tab || c.kind == char_newline ||
                                 c.kind == char_form_feed || c.kind == char_end
                             ? substitute_mark
                             : c.cp);
        i += c.length ? c.length : 1;
    }
    return out;
}

// A FIFO opened without blocking, then waited for: one that nobody writes
// to yet is said to be waited for, rather than hanging without a word.
int open_fifo(const char* path) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    pollfd wait = {fd, POLLIN, 0};
    if (poll(&wait, 1, 300) == 0) {
        report(Message::waiting_for_writer, {path});
        while (poll(&wait, 1, -1) < 0 && errno == EINTR) {
        }
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// An unlinked temporary file in TMPDIR for a stream's bytes, or -1.
int stream_file(std::string& dir) {
    const char* tmpdir = std::getenv("TMPDIR");
    dir = tmpdir && *tmpdir ? tmpdir : "/tmp";
    int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    std::string pattern = dir + "/qxw-input-XXXXXX";
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) unlink(pattern.c_str());
    return fd;
}

// Writes all of `bytes` to `out`; false (errno set) when it cannot.
bool write_all(int out, const char* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(out, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies a stream (a pipe, a device, a terminal) into a temporary file;
// its descriptor, or -1 with the reason.
int keep_stream(int in, std::string& reason) {
    std::string dir;
    int out = stream_file(dir);
    if (out < 0) {
        reason = message_text(Message::input_spool_failed, {dir, std::strerror(errno)});
        return -1;
    }
    static unsigned char buffer[1 << 16];
    for (;;) {
        ssize_t got = read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            reason = std::strerror(errno);
            close(out);
            return -1;
        }
        if (got == 0) return out;
        if (!write_all(out, reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(got))) {
            reason = message_text(Message::input_spool_failed, {dir, std::strerror(errno)});
            close(out);
            return -1;
        }
    }
}

// Whether the open file `fd` starts with a UTF-16 byte order mark (FF FE or
// FE FF: bytes that neither UTF-8 nor CP932 text can start with), as a
// text saved as "Unicode" on Windows does.
bool starts_as_utf16(int fd) {
    unsigned char mark[2] = {0, 0};
    if (pread(fd, mark, 2, 0) != 2) return false;
    return (mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF);
}

// Recodes the UTF-16 text of `in` (its byte order from its mark) into UTF-8
// in a temporary file, a window at a time; a unit that is no character (a
// lone surrogate, an odd last byte) becomes the substitute mark. Its
// descriptor, or -1 with the reason.
int recode_utf16(int in, std::string& reason) {
    std::string dir;
    int out = stream_file(dir);
    if (out < 0) {
        reason = message_text(Message::input_spool_failed, {dir, std::strerror(errno)});
        return -1;
    }
    iconv_t convert = iconv_open("UTF-8", "UTF-16");
    if (convert == reinterpret_cast<iconv_t>(-1)) {
        reason = std::strerror(errno);
        close(out);
        return -1;
    }
    static char from[1 << 16];
    static char to[4 * sizeof from];
    static const char substitute[] = "\xE3\x80\x93";  // U+3013
    std::size_t held = 0;  // bytes of an incomplete unit carried over
    off_t offset = 0;
    bool ok = true;
    for (bool end = false; ok && !end;) {
        ssize_t got = pread(in, from + held, sizeof from - held, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            reason = std::strerror(errno);
            ok = false;
            break;
        }
        offset += got;
        end = got == 0;
        char* next = from;
        std::size_t left = held + static_cast<std::size_t>(got);
        while (ok && left > 0) {
            char* put = to;
            std::size_t room = sizeof to;
            std::size_t done = iconv(convert, &next, &left, &put, &room);
            ok = write_all(out, to, static_cast<std::size_t>(put - to));
            if (done != static_cast<std::size_t>(-1) || !ok) continue;
            if (errno == EINVAL && !end) break;  // a unit cut by the window: with the next one
            if (errno == E2BIG) continue;
            ok = write_all(out, substitute, 3);  // no character, or the text ends inside one
            std::size_t skip = std::min<std::size_t>(left, 2);
            next += skip;
            left -= skip;
        }
        if (!ok && reason.empty()) reason = message_text(Message::input_spool_failed, {dir, std::strerror(errno)});
        std::memmove(from, next, left);
        held = left;
    }
    iconv_close(convert);
    if (!ok) {
        close(out);
        return -1;
    }
    return out;
}

// The bytes of the open file `fd` (named `path`) as a mapping (a regular
// file) or, for anything else, through a temporary copy (UTF-16 text
// recoded into UTF-8 on the way); false with the reason.
bool map_text(int fd, const char* path, SourceText& out, std::string& reason) {
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    int kept = -1;
    // A regular file that says it is empty may still hold text that comes
    // only when read (the kernel's files in /proc and /sys): it is read as a
    // stream, and keeps its own date; one that is empty needs no copy.
    unsigned char probe = 0;
    if (!S_ISREG(status.st_mode) || (status.st_size == 0 && pread(fd, &probe, 1, 0) > 0)) {
        const bool regular = S_ISREG(status.st_mode);
        const time_t mtime = status.st_mtime;
        kept = keep_stream(fd, reason);
        if (kept < 0 || fstat(kept, &status) != 0) {
            if (kept >= 0) close(kept);
            return false;
        }
        if (regular) status.st_mtime = mtime;
        fd = kept;
    }
    if (starts_as_utf16(fd)) {
        const time_t mtime = status.st_mtime;
        int recoded = recode_utf16(fd, reason);
        if (kept >= 0) close(kept);
        kept = recoded;
        if (kept < 0 || fstat(kept, &status) != 0) {
            if (kept >= 0) close(kept);
            return false;
        }
        status.st_mtime = mtime;
        fd = kept;
    }
    bool ok = true;
    if (status.st_size > 0) {
        auto size = static_cast<std::size_t>(status.st_size);
        void* base = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (base == MAP_FAILED) {
            reason = std::strerror(errno);
            ok = false;
        } else {
            auto holder = std::make_shared<const MappedText>(base, size, path);
            out.bytes.view(holder->bytes(), size, holder);
        }
    }
    out.mtime = status.st_mtime;
    if (kept >= 0) close(kept);
    return ok;
}

}  // namespace

bool load_source(const char* path, SourceText& out, std::string& reason) {
    out = SourceText{};
    const bool standard_input = std::strcmp(path, "-") == 0;
    int fd = STDIN_FILENO;
    if (!standard_input) {
        struct stat status {};
        if (stat(path, &status) != 0) {
            reason = std::strerror(errno);
            return false;
        }
        if (S_ISDIR(status.st_mode)) {
            reason = std::strerror(EISDIR);
            return false;
        }
        fd = S_ISFIFO(status.st_mode) ? open_fifo(path) : open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            reason = std::strerror(errno);
            return false;
        }
    }
    bool ok = map_text(fd, path, out, reason);
    if (!standard_input) close(fd);
    if (!ok) {
        out = SourceText{};
        return false;
    }
    out.path = path;
    out.name = standard_input ? std::string("(stdin)") : printable_name(path);
    settle_encoding(out);
    return true;
}
