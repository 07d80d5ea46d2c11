// read_directory over a directory of 1000 files (the most the table takes
// besides the pair), through the host's find-first / find-next; beside it the
// floor of any listing with attributes: one pass of readdir and an fstatat of
// each entry through the directory's descriptor.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/lifecycle.hpp"
#include "launcher/directory.hpp"
#include "platform/dos_dirs.hpp"
#include "platform/host/files/drives.hpp"
#include "platform/sim/sim.hpp"

namespace {

// Times the program's own directory listing against a bare POSIX scan of an equal directory. Each
// benchmark owns a static ThousandFiles, filled on first use outside the timed loop and deleted
// when the process ends. The first one also sets up the simulated DOS side, with the temporary
// directory as drive D:, and undoes the mapping and the change of directory afterwards.
struct ThousandFiles {
    std::string directory;
    ThousandFiles() {
        char pattern[] = "/tmp/qxset-bench-dir-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        directory = pattern;
        std::filesystem::create_directory(directory + "/SUB");
        for (int i = 0; i < 1000; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/F%04d.TXT", i);
            std::FILE* f = std::fopen((directory + name).c_str(), "wb");
            if (!f) std::abort();
            std::fputs("x", f);
            std::fclose(f);
        }
    }
    ~ThousandFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
};

void BM_ReadDirectory1000(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the
    // iteration count; the files are made once.
    static ThousandFiles files;
    char saved[PATH_MAX];
    if (!getcwd(saved, sizeof saved)) std::abort();
    sim::reset();
    // This clears the globals read_directory works with, so it comes before the drive and
    // directory are set.
    reset_program_state();
    install_critical_error_guard();
    dos_map_drive('D', files.directory.c_str());
    dos_select_drive(4);
    dos_change_dir("D:\\SUB");
    // Ends in the root, where the thousand files lie.
    dos_change_dir("D:\\");
    std::uint16_t entries = 0;
    for (auto _ : state) entries = read_directory();
    state.counters["entries"] = entries;
    dos_reset_drives();
    // Later benchmarks start from the process directory this one found.
    if (chdir(saved) != 0) std::abort();
}
BENCHMARK(BM_ReadDirectory1000)->Unit(benchmark::kMillisecond);

void BM_ReadAndStat1000(benchmark::State& state) {
    static ThousandFiles files;
    int statted = 0;
    for (auto _ : state) {
        statted = 0;
        // Opening and closing are part of each timed pass.
        DIR* listing = opendir(files.directory.c_str());
        if (!listing) std::abort();
        struct stat status;
        while (const dirent* entry = readdir(listing))
            if (fstatat(dirfd(listing), entry->d_name, &status, 0) == 0) ++statted;
        closedir(listing);
    }
    // readdir also returns the two dot entries, so a full pass counts 1003: 1000 files, SUB and
    // those two.
    state.counters["entries"] = statted;
}
BENCHMARK(BM_ReadAndStat1000)->Unit(benchmark::kMillisecond);

}  // namespace
