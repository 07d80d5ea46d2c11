// F1 and F2 on a 64 MiB QXW.EXE whose version tag, marker and block lie at its
// end (the longest search there is), against `cat` of the very same file to
// /dev/null (less the time `cat` takes to start and end: `cat` of /dev/null)
// and against reading it once in 64 KiB blocks through the DOS handle services.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/option_block.hpp"
#include "exchange/exe_read.hpp"
#include "exchange/exe_write.hpp"
#include "platform/dos_files.hpp"
#include "platform/host/files/drives.hpp"
#include "platform/key_words.hpp"
#include "platform/sim/sim.hpp"
#include "tools/sample_exe_image.hpp"

namespace {

constexpr std::size_t file_size = 64u << 20;

// A temporary directory as drive D: holding the large QXW.EXE.
struct LargeExe {
    std::string directory;
    std::string file;
    LargeExe() {
        char pattern[] = "/tmp/qxset-bench-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        directory = pattern;
        file = directory + "/QXW.EXE";
        SampleExeShape shape;
        shape.filler = file_size;
        std::string image = sample_exe_image(&builtin_options, shape);
        // Move the tag behind the filler too, so that both searches run to the end.
        std::size_t tag = image.find("Version");
        std::string tag_text = image.substr(tag, 13);
        image.replace(tag, 13, std::string(13, 'v'));
        image.insert(image.find("QXW FLAGS"), tag_text);
        std::FILE* out = std::fopen(file.c_str(), "wb");
        if (!out || std::fwrite(image.data(), 1, image.size(), out) != image.size() || std::fclose(out) != 0)
            std::abort();
        dos_map_drive('D', directory.c_str());
    }
    ~LargeExe() {
        unlink(file.c_str());
        rmdir(directory.c_str());
        dos_reset_drives();
    }
};

LargeExe& large_exe() {
    static LargeExe exe;
    return exe;
}

// `cat` of `path` with its output to /dev/null, as a shell would run it.
void run_cat(const char* path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char cat[] = "cat";
    char* argv[] = {cat, const_cast<char*>(path), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "cat", &actions, nullptr, argv, environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

void BM_CatSameFile(benchmark::State& state) {
    const std::string& file = large_exe().file;
    for (auto _ : state) run_cat(file.c_str());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file_size));
}
BENCHMARK(BM_CatSameFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CatNothing(benchmark::State& state) {
    for (auto _ : state) run_cat("/dev/null");
}
BENCHMARK(BM_CatNothing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadOnce(benchmark::State& state) {
    large_exe();
    static char block[64 * 1024];
    for (auto _ : state) {
        int handle = dos_open("D:\\QXW.EXE", dos_read_only);
        long total = 0;
        int got = 0;
        while ((got = dos_read(handle, block, sizeof block)) > 0) total += got;
        dos_close(handle);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file_size));
}
BENCHMARK(BM_ReadOnce)->Unit(benchmark::kMillisecond);

// F1 once the directory is accepted: the version check and the block read.
void BM_F1Read(benchmark::State& state) {
    large_exe();
    sim::reset();
    for (auto _ : state) {
        read_version_and_block("D:\\QXW.EXE");
        if (version_mismatch != 0) state.SkipWithError("version refused");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file_size));
}
BENCHMARK(BM_F1Read)->Unit(benchmark::kMillisecond);

// F2's write into the MZ file: version check, block search and whole-file
// checksum in one pass, then the writes.
void BM_F2Write(benchmark::State& state) {
    large_exe();
    sim::reset();
    std::strcpy(target_path, "D:\\QXW.EXE");
    for (auto _ : state) {
        sim::push_key(key_enter);  // for the closing message
        write_options_into_exe();
        if (sim::keys_left() != 0) state.SkipWithError("the write was refused");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file_size));
}
BENCHMARK(BM_F2Write)->Unit(benchmark::kMillisecond);

}  // namespace
