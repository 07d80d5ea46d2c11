// The dos_open wrapper behind write_guard.hpp (linked with
// -Wl,--wrap=_Z8dos_openPKci, the mangled name of dos_open(const char*, int)).
#include "fuzz/checks/write_guard.hpp"

#include <climits>
#include <cstdlib>

#include "platform/dos_files.hpp"
#include "platform/host/files/drives.hpp"

namespace {

std::string confining_root;
std::set<std::string> opened_for_writing;

// The real host path of an existing file named by a DOS path, or "".
std::string real_host_path(const char* dos_path) {
    char host[PATH_MAX];
    if (!dos_to_host_path(dos_path, host, sizeof host)) return {};
    char real[PATH_MAX];
    if (!realpath(host, real)) return {};
    return real;
}

}  // namespace

void write_guard_confine(const std::string& host_root) { confining_root = host_root; }
const std::set<std::string>& write_guard_opened() { return opened_for_writing; }
void write_guard_clear() { opened_for_writing.clear(); }

extern "C" int __real__Z8dos_openPKci(const char* path, int mode);
extern "C" int __wrap__Z8dos_openPKci(const char* path, int mode);

extern "C" int __wrap__Z8dos_openPKci(const char* path, int mode) {
    if (mode != dos_read_only && !confining_root.empty()) {
        std::string real = real_host_path(path);
        if (real.compare(0, confining_root.size() + 1, confining_root + "/") != 0) return -1;
        opened_for_writing.insert(real);
    }
    return __real__Z8dos_openPKci(path, mode);
}
