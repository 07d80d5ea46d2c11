// Reading a text file for printing: its bytes, its encoding, its date.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "printer/layout/text_decode.hpp"
#include "printer/program/source_text.hpp"
#include "printer/layout/utf8_out.hpp"

namespace {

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

}  // namespace

bool load_source(const char* path, SourceText& out, std::string& reason) {
    out = SourceText{};
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat status {};
    if (fstat(fileno(file), &status) != 0 || S_ISDIR(status.st_mode)) {
        reason = S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : std::strerror(errno);
        std::fclose(file);
        return false;
    }
    if (S_ISREG(status.st_mode) && status.st_size > 0) out.bytes.reserve(static_cast<std::size_t>(status.st_size));
    unsigned char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.bytes.insert(out.bytes.end(), buffer, buffer + got);
    bool failed = std::ferror(file) != 0;
    int error = errno;
    std::fclose(file);
    if (failed) {
        reason = std::strerror(error);
        out = SourceText{};
        return false;
    }
    out.path = path;
    out.name = printable_name(path);
    out.mtime = status.st_mtime;
    settle_encoding(out);
    return true;
}
