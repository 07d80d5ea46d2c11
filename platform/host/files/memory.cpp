// Conventional memory as a memfd mapping: owner-only, with no name anyone can
// open, sealed so that nothing but the utility's own mapping can change it,
// and gone with the last process that holds it.
#include "platform/host/files/memory.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/dos_programs.hpp"

namespace {

struct Memory {
    unsigned char* base = nullptr;
    int descriptor = -1;
};

Memory& memory() {
    static Memory m = [] {
        Memory made;
        int fd = memfd_create("qxset-conventional-memory", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (fd >= 0 && fchmod(fd, 0600) == 0 && ftruncate(fd, conventional_memory_size) == 0) {
            void* p = mmap(nullptr, conventional_memory_size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            // From here on the object can be opened read-only alone, and the
            // seals refuse every new write and writable mapping whatever the
            // mode (a child could change the mode of its descriptor back):
            // only the mapping made above still writes.
            constexpr int seals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_FUTURE_WRITE | F_SEAL_SEAL;
            if (p != MAP_FAILED && fchmod(fd, 0400) == 0 && fcntl(fd, F_ADD_SEALS, seals) == 0) {
                made.base = static_cast<unsigned char*>(p);
                made.descriptor = fd;
                return made;
            }
        }
        if (fd >= 0) close(fd);
        std::fputs("qxset: cannot set up its memory\n", stderr);
        std::exit(1);
    }();
    return m;
}

}  // namespace

void* dos_memory_at(std::uint32_t linear) { return memory().base + (linear % conventional_memory_size); }

int host_memory_readonly_descriptor() {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", memory().descriptor);
    return open(path, O_RDONLY | O_CLOEXEC);
}
