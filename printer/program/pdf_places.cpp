// Where a document's PDF goes (pdf_places.hpp), over POSIX and libc files.
#include "printer/program/pdf_places.hpp"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "printer/program/interrupt.hpp"
#include "printer/program/output_file.hpp"

// out.pdf, out-2.pdf, out-3.pdf ...; a name without ".pdf" gets "-2" at its end.
std::string numbered_output(const std::string& first, std::size_t index) {
    if (index == 0) return first;
    std::string suffix(1, '-');
    suffix += std::to_string(index + 1);
    std::size_t dot = first.size() >= 4 ? first.size() - 4 : std::string::npos;
    bool pdf = dot != std::string::npos && strcasecmp(first.c_str() + dot, ".pdf") == 0 &&
               first.find('/', dot) == std::string::npos;
    return pdf ? first.substr(0, dot) + suffix + first.substr(dot) : first + suffix;
}

std::string beside_text(const SourceText& first) { return first.path == "-" ? std::string() : first.path + ".pdf"; }

// A temporary PDF for a document on its way to the spooler, or kept when it
// has nowhere else to go; removed if a signal ends the run.
std::string spool_file_name() {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/qxw-XXXXXX.pdf";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemps(name.data(), 4);
    if (fd < 0) return {};
    close(fd);
    interrupt_track_file(name.data());
    return name.data();
}

void remove_spool_file(const std::string& path) {
    std::remove(path.c_str());
    interrupt_forget_file(path);
}

// Moves a finished PDF to where the user finds it; where a rename cannot
// cross file systems, copies it through a temporary file beside the target.
// False (the PDF stays where it was) on failure.
bool keep_pdf(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) == 0) {
        // The temporary file was private; kept beside the text it gets the
        // rights of a PDF written there, as the umask gives them.
        mode_t mask = umask(0);
        umask(mask);
        chmod(to.c_str(), 0666 & ~mask);
        interrupt_forget_file(from);
        return true;
    }
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return false;
    OutputFile out;
    bool ok = output_open(out, to.c_str());
    unsigned char buffer[65536];
    std::size_t got = 0;
    while (ok && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = output_write(out, buffer, got);
    ok = ok && !std::ferror(in);
    std::fclose(in);
    if (!ok) {
        output_abandon(out);
        return false;
    }
    if (!output_commit(out)) return false;
    remove_spool_file(from);
    return true;
}

// Whether a PDF can be made beside the text (its directory is writable).
bool can_write_beside(const SourceText& first) {
    std::string path = first.path;
    if (path == "-") return false;  // standard input has no place of its own
    std::size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return access(dir.c_str(), W_OK | X_OK) == 0;
}

// True when `path` names one of the texts being printed (a PDF written there
// would replace the text).
bool is_an_input(const std::string& path, const std::vector<const SourceText*>& inputs) {
    std::error_code error;
    for (const SourceText* text : inputs)
        if (std::filesystem::equivalent(path, text->path, error)) return true;
    return false;
}
