// The DOS view of the host file system: the drive table (C: the host's root,
// A:-J: mappable), each drive's current directory, DOS paths translated into
// host paths and back, and the current-directory, change-directory and
// select-drive services. The current directory of the current drive is the
// process's own; the other drives keep theirs here as host paths.
#include "platform/host/files/drives.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp932_bytes.hpp"
#include "platform/dos_dirs.hpp"
#include "platform/host/files/dos_names.hpp"
#include "platform/host/files/dos_view.hpp"
#include "platform/host/files/listed_names.hpp"

namespace {

constexpr int drive_count = 10;  // A: to J:
constexpr int drive_c = 2;

struct Drive {
    bool mapped = false;
    std::string root;  // real host path, no trailing slash except "/"
    std::string cwd;   // host path under root; only read while not current
};

struct DriveTable {
    Drive drives[drive_count];
    int current = drive_c;
    DriveTable() { reset(); }
    void reset() {
        for (Drive& drive : drives) drive = Drive{};
        drives[drive_c] = Drive{true, "/", "/"};
        current = drive_c;
    }
};

DriveTable& table() {
    static DriveTable instance;
    return instance;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool process_cwd(std::string* out) {
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer)) return false;
    *out = buffer;
    return true;
}

bool real_path(const std::string& path, std::string* out) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return false;
    *out = resolved;
    std::free(resolved);
    return true;
}

std::string join_host(const std::string& directory, const std::string& name) {
    return directory == "/" ? "/" + name : directory + "/" + name;
}

// The components of `host` below `root`; false when it does not lie there.
bool components_below(const std::string& host, const std::string& root,
                      std::vector<std::string>* parts) {
    parts->clear();
    std::size_t start;
    if (root == "/") {
        if (host.empty() || host[0] != '/') return false;
        start = 1;
    } else {
        if (host.compare(0, root.size(), root) != 0) return false;
        if (host.size() > root.size() && host[root.size()] != '/') return false;
        start = root.size();
    }
    std::size_t at = start;
    while (at <= host.size()) {
        std::size_t end = host.find('/', at);
        if (end == std::string::npos) end = host.size();
        if (end > at) parts->push_back(host.substr(at, end - at));
        at = end + 1;
    }
    return true;
}

std::string host_of(const std::string& root, const std::vector<std::string>& parts) {
    std::string host = root;
    for (const std::string& part : parts) host = join_host(host, part);
    return host;
}

// The host name a DOS component stands for in `directory`: the exact name
// when it exists, else the entry listed under it or whose whole CP932 form it
// is (exactly, else without regard to case). False when none exists; the
// name is then taken as given.
bool match_component(const std::string& directory, const std::string& name, std::string* found) {
    struct stat status;
    *found = name;
    if (lstat(join_host(directory, name).c_str(), &status) == 0) return true;
    return host_name_for(directory, name, found);
}

// The current directory of a drive as components below its root.
std::vector<std::string> drive_cwd_parts(int drive) {
    DriveTable& t = table();
    std::string cwd = t.drives[drive].cwd;
    if (drive == t.current && !process_cwd(&cwd)) cwd = t.drives[drive].root;
    std::vector<std::string> parts;
    if (!components_below(cwd, t.drives[drive].root, &parts)) parts.clear();
    return parts;
}

// A component of a DOS path in CP932 (an alias where the host name has no
// CP932 form or holds a backslash). Control bytes are refused where asked
// (argument 0 is printed as it stands), while the current directory keeps them
// so that the utility can go back into it (its Path= line shows them as '?').
bool put_dos_form(int drive, const std::vector<std::string>& parts, char* dos_path, unsigned size,
                  bool controls_allowed = false) {
    std::string text = {static_cast<char>('A' + drive), ':', '\\'};
    std::string directory = table().drives[drive].root;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string part = dos_component(directory, parts[i]);
        if (part.empty()) return false;
        for (unsigned char c : part)
            if (!controls_allowed && (c < 0x20 || c == 0x7F)) return false;
        if (i > 0) text += '\\';
        text += part;
        directory = join_host(directory, parts[i]);
    }
    if (text.size() + 1 > size) return false;
    std::memcpy(dos_path, text.c_str(), text.size() + 1);
    return true;
}

bool is_directory(const std::string& host) {
    struct stat status;
    return stat(host.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// What is wrong with one "D=/directory" entry of QXSET_DRIVES ("" when nothing).
std::string drive_entry_problem(const std::string& entry) {
    if (entry.size() < 2 || entry[1] != '=') return "not of the form LETTER=/directory";
    char letter = fold(entry[0]);
    if (letter < 'A' || letter >= 'A' + drive_count) return "the drive letter is not one of A to J";
    std::string directory = entry.substr(2);
    if (directory.empty()) return "no directory after '='";
    if (directory[0] != '/') return "the directory is not an absolute path";
    struct stat status;
    if (stat(directory.c_str(), &status) != 0) return "the directory does not exist";
    if (!S_ISDIR(status.st_mode)) return "not a directory";
    return "";
}

}  // namespace

bool dos_locate(const char* dos_path, DosLocation* where) {
    if (!dos_path || !*dos_path) return false;
    DriveTable& t = table();
    const char* p = dos_path;
    int drive = t.current;
    if (p[0] && p[1] == ':') {
        char letter = fold(p[0]);
        if (letter < 'A' || letter >= 'A' + drive_count) return false;
        drive = letter - 'A';
        p += 2;
    }
    const Drive& d = t.drives[drive];
    if (!d.mapped) return false;
    std::vector<std::string> parts;
    if (!is_separator(*p)) parts = drive_cwd_parts(drive);
    bool exists = true;  // every component so far names something on the disk
    while (*p) {
        while (is_separator(*p)) ++p;
        const char* end = p;
        while (*end && !is_separator(*end)) end += is_cp932_lead(static_cast<unsigned char>(*end)) && end[1] ? 2 : 1;
        std::string part(p, static_cast<std::size_t>(end - p));
        p = end;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();  // never above the drive's root
            continue;
        }
        std::string found = part;
        if (exists) exists = match_component(host_of(d.root, parts), part, &found);
        parts.push_back(found);
    }
    where->drive = drive;
    where->host = host_of(d.root, parts);
    where->at_root = parts.empty();
    return true;
}

const char* drive_root(int drive) {
    if (drive < 0 || drive >= drive_count || !table().drives[drive].mapped) return nullptr;
    return table().drives[drive].root.c_str();
}

bool drives_init_from_environment(std::string* problem) {
    dos_reset_drives();
    const char* setting = std::getenv("QXSET_DRIVES");
    if (!setting) return true;
    std::string text = setting;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find(';', at);
        if (end == std::string::npos) end = text.size();
        std::string entry = text.substr(at, end - at);
        at = end + 1;
        if (entry.empty()) continue;
        std::string what = drive_entry_problem(entry);
        if (!what.empty()) {
            std::string shown = entry;
            for (char& c : shown)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
            *problem = "QXSET_DRIVES entry \"" + shown + "\": " + what;
            dos_reset_drives();
            return false;
        }
        dos_map_drive(entry[0], entry.c_str() + 2);
    }
    return true;
}

void dos_map_drive(char letter, const char* host_directory) {
    int drive = fold(letter) - 'A';
    if (drive < 0 || drive >= drive_count || !host_directory || !*host_directory) return;
    std::string root;
    if (!real_path(host_directory, &root)) {
        root = host_directory;
        while (root.size() > 1 && root.back() == '/') root.pop_back();
    }
    DriveTable& t = table();
    t.drives[drive] = Drive{true, root, root};
    if (drive == t.current && chdir(root.c_str()) != 0) {
        // The process stays where it was; the drive reads as its root.
    }
}

void dos_reset_drives() { table().reset(); }

bool dos_to_host_path(const char* dos_path, char* host_path, unsigned size) {
    DosLocation where;
    if (!dos_locate(dos_path, &where) || where.host.size() + 1 > size) {
        if (size > 0) host_path[0] = '\0';
        return false;
    }
    std::memcpy(host_path, where.host.c_str(), where.host.size() + 1);
    return true;
}

bool host_to_dos_path(const char* host_path, char* dos_path, unsigned size) {
    if (size > 0) dos_path[0] = '\0';
    if (!host_path || !*host_path) return false;
    std::string absolute = host_path;
    if (absolute[0] != '/') {
        std::string cwd;
        if (!process_cwd(&cwd)) return false;
        absolute = join_host(cwd, absolute);
    }
    // Lexical clean-up of "." and "..", then the most specific drive holding it.
    std::vector<std::string> parts, clean;
    components_below(absolute, "/", &parts);
    for (const std::string& part : parts) {
        if (part == ".") continue;
        if (part == "..") {
            if (!clean.empty()) clean.pop_back();
            continue;
        }
        clean.push_back(part);
    }
    absolute = host_of("/", clean);
    DriveTable& t = table();
    int best = -1;
    for (int drive = 0; drive < drive_count; ++drive) {
        const Drive& d = t.drives[drive];
        std::vector<std::string> below;
        if (!d.mapped || !components_below(absolute, d.root, &below)) continue;
        if (best < 0 || d.root.size() > t.drives[best].root.size()) best = drive;
    }
    if (best < 0) return false;
    components_below(absolute, t.drives[best].root, &parts);
    return put_dos_form(best, parts, dos_path, size);
}

int dos_get_current_dir(char* buffer, unsigned size) {
    if (size > 0) buffer[0] = '\0';
    DriveTable& t = table();
    std::string cwd;
    if (!process_cwd(&cwd)) return -1;
    std::vector<std::string> parts;
    bool fits = components_below(cwd, t.drives[t.current].root, &parts)
                    ? put_dos_form(t.current, parts, buffer, size, true)
                    : host_to_dos_path(cwd.c_str(), buffer, size);
    if (!fits) {
        if (size > 0) buffer[0] = '\0';
        return -1;
    }
    return 0;
}

int dos_listed_name(const char* path, char* name, unsigned size) {
    DosLocation where;
    if (size > 0) name[0] = '\0';
    if (!dos_locate(path, &where) || where.at_root) return -1;
    std::size_t slash = where.host.rfind('/');
    std::string directory = slash == 0 ? "/" : where.host.substr(0, slash);
    std::string host_name = where.host.substr(slash + 1);
    DirectoryNames names;
    if (!names.read(directory)) return -1;
    std::string listed = names.listed_name_of(host_name);
    if (listed.empty() || listed.size() + 1 > size) return -1;
    std::memcpy(name, listed.c_str(), listed.size() + 1);
    return 0;
}

int dos_change_dir(const char* path) {
    DosLocation where;
    if (!dos_locate(path, &where) || !is_directory(where.host)) return -1;
    // A link may point anywhere; the current directory stays inside its drive.
    std::string real;
    std::vector<std::string> parts;
    DriveTable& t = table();
    if (!real_path(where.host, &real) ||
        !components_below(real, t.drives[where.drive].root, &parts))
        return -1;
    if (where.drive == t.current) return chdir(real.c_str()) == 0 ? 0 : -1;
    t.drives[where.drive].cwd = real;
    return 0;
}

int dos_select_drive(int drive) {
    DriveTable& t = table();
    int index = drive - 1;
    if (index < 0 || index >= drive_count || !t.drives[index].mapped) return -1;
    if (index == t.current) return 0;
    // The drive left keeps the directory the process is in, when it lies there.
    Drive& left = t.drives[t.current];
    std::string cwd;
    std::vector<std::string> parts;
    if (process_cwd(&cwd) && components_below(cwd, left.root, &parts)) left.cwd = cwd;
    Drive& target = t.drives[index];
    if (chdir(target.cwd.c_str()) != 0) {
        if (chdir(target.root.c_str()) != 0) return -1;
        target.cwd = target.root;
    }
    t.current = index;
    return 0;
}

int dos_current_drive() { return table().current + 1; }

void host_arguments(char* const dos_argv[], HostArguments* out) {
    out->texts.clear();
    out->argv.clear();
    out->tail_length = 0;
    std::string cwd;
    bool have_cwd = process_cwd(&cwd);
    // The current directory's names, read once for all the arguments that do
    // not name a file as they stand.
    DirectoryNames names;
    bool names_read = false, names_readable = false;
    for (char* const* argument = dos_argv; *argument; ++argument) {
        std::string text = *argument;
        bool bare = argument != dos_argv && have_cwd && !text.empty();
        for (std::size_t i = 0; bare && i < text.size(); ++i) {
            if (is_cp932_lead(static_cast<unsigned char>(text[i]))) ++i;
            else if (is_separator(text[i]) || text[i] == ':') bare = false;
        }
        struct stat status;
        if (bare && lstat(join_host(cwd, text).c_str(), &status) != 0) {
            if (!names_read) names_readable = names.read(cwd);
            names_read = true;
            std::string host;
            if (names_readable && names.host_name_of(text, &host)) text = host;
        }
        if (argument != dos_argv) {
            std::string cp932;
            out->tail_length += 1 + static_cast<unsigned>(cp932_form(text, &cp932) ? cp932.size() : std::strlen(*argument));
        }
        out->texts.push_back(std::move(text));
    }
    for (std::string& text : out->texts) out->argv.push_back(text.data());
    out->argv.push_back(nullptr);
}
