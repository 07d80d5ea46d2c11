// A stand-in for the print program, for tests only: it records its argument
// vector, the 422 bytes at the address on its command line (read from the
// utility's memory on descriptor 3) and whether it could write that memory,
// into the file named by QXW_TEST_RECORD; QXW_TEST_SIGNAL_PARENT makes it send
// the interrupt and quit signals to its parent, QXW_TEST_WAIT makes it wait
// for a signal once the record is written (a program that is still running),
// QXW_TEST_EXIT sets its exit code. Each line is "key=value", values
// in hex where they may hold any byte.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int memory_descriptor = 3;
constexpr std::size_t record_size = 422;

std::string hex(const unsigned char* bytes, std::size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::string hex(const char* text) { return hex(reinterpret_cast<const unsigned char*>(text), std::strlen(text)); }

// Every way a child might try to change the memory: each must fail.
std::string write_attempts(std::size_t size) {
    std::string refused;
    void* writable = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, memory_descriptor, 0);
    refused += writable == MAP_FAILED ? "map:refused " : "map:allowed ";
    if (writable != MAP_FAILED) munmap(writable, size);
    char byte = 0;
    refused += pwrite(memory_descriptor, &byte, 1, 0) < 0 ? "write:refused " : "write:allowed ";
    // Putting the owner's write bit back and reopening through /proc.
    (void)fchmod(memory_descriptor, 0600);
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", memory_descriptor);
    int reopened = open(path, O_RDWR);
    if (reopened < 0) {
        refused += "reopen:refused";
    } else {
        bool wrote = pwrite(reopened, &byte, 1, 0) == 1;
        void* again = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, reopened, 0);
        bool mapped = again != MAP_FAILED;
        if (mapped) munmap(again, size);
        refused += (wrote || mapped) ? "reopen:allowed" : "reopen:refused";
        close(reopened);
    }
    return refused;
}

}  // namespace

int main(int argc, char** argv) {
    const char* record_path = std::getenv("QXW_TEST_RECORD");
    if (!record_path) return 2;
    std::FILE* record = std::fopen(record_path, "w");
    if (!record) return 2;

    std::fprintf(record, "argc=%d\n", argc);
    for (int i = 0; i < argc; ++i) std::fprintf(record, "argv%d=%s\n", i, hex(argv[i]).c_str());
    char here[4096] = {};
    if (getcwd(here, sizeof here)) std::fprintf(record, "cwd=%s\n", here);
    struct sigaction interrupt {};
    sigaction(SIGINT, nullptr, &interrupt);
    std::fprintf(record, "sigint=%s\n", interrupt.sa_handler == SIG_DFL ? "default" : "other");
    int flags = fcntl(memory_descriptor, F_GETFL);
    std::fprintf(record, "memory_mode=%s\n",
                 flags < 0 ? "none" : (flags & O_ACCMODE) == O_RDONLY ? "read-only" : "writable");

    struct stat status {};
    if (argc > 1 && argv[1][0] == '/' && argv[1][1] == '\x1b' && fstat(memory_descriptor, &status) == 0) {
        long value = std::strtol(argv[1] + 2, nullptr, 10);
        auto bits = static_cast<unsigned long>(value) & 0xFFFFFFFFul;
        std::size_t linear = (bits >> 16) * 16 + (bits & 0xFFFF);
        auto size = static_cast<std::size_t>(status.st_size);
        void* memory = mmap(nullptr, size, PROT_READ, MAP_SHARED, memory_descriptor, 0);
        if (memory != MAP_FAILED && linear + record_size <= size) {
            std::fprintf(record, "options=%s\n", hex(static_cast<unsigned char*>(memory) + linear, record_size).c_str());
            std::fprintf(record, "attempts=%s\n", write_attempts(size).c_str());
        }
        std::fprintf(record, "memory_size=%zu\n", size);
    }
    std::fclose(record);
    // The utility ignores the interrupt and quit signals while its child runs.
    if (std::getenv("QXW_TEST_SIGNAL_PARENT")) {
        kill(getppid(), SIGINT);
        kill(getppid(), SIGQUIT);
    }
    if (std::getenv("QXW_TEST_WAIT")) pause();
    const char* exit_code = std::getenv("QXW_TEST_EXIT");
    return exit_code ? std::atoi(exit_code) : 0;
}
