// The whole program on the simulated machine under a fuzzed key script, from
// start-up to F10, in a directory of its own that holds QXSET.ENV, three
// QXW.EXE (one accepted in place, one in A\, one of a refused version in B\)
// and two text files. Afterwards: the reserved words and the heading `extra`
// words of every record came whole from a record that was loaded (or are the
// defaults of F9 F9), every heading text has its NUL, a finished run wrote a
// QXSET.ENV of 2532 bytes, and every file that F2 did not open is as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "app/lifecycle.hpp"
#include "app/option_block.hpp"
#include "fuzz/checks.hpp"
#include "fuzz/checks/key_script.hpp"
#include "fuzz/checks/scratch_dir.hpp"
#include "fuzz/checks/write_guard.hpp"
#include "platform/dos_dirs.hpp"
#include "platform/dos_files.hpp"
#include "platform/host/files/drives.hpp"
#include "platform/fault_seam.hpp"
#include "platform/sim/sim.hpp"
#include "tools/sample_exe_image.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t max_keys = 3000;
constexpr std::size_t settings_size = sizeof(PresetTable) + sizeof(OptionBlock);
static_assert(settings_size == 2532);

struct Reserved {
    std::uint16_t w12, w28, w68;
    bool operator<(const Reserved& o) const {
        return std::memcmp(this, &o, sizeof *this) < 0;
    }
};
struct Extras {
    std::uint16_t word[8];
    bool operator<(const Extras& o) const { return std::memcmp(this, &o, sizeof *this) < 0; }
};

Reserved reserved_of(const OptionBlock& b) { return {b.reserved_12, b.reserved_28, b.reserved_68}; }
Extras extras_of(const OptionBlock& b) {
    Extras e{};
    for (int i = 0; i < 8; ++i) e.word[i] = b.headings[i].extra;
    return e;
}

// A record marked by `tag` in its reserved and extra words, with text remnants.
OptionBlock tagged_record(unsigned tag) {
    OptionBlock b = builtin_options;
    b.reserved_12 = static_cast<std::uint16_t>(tag << 8 | 0x12);
    b.reserved_28 = static_cast<std::uint16_t>(tag << 8 | 0x28);
    b.reserved_68 = static_cast<std::uint16_t>(tag << 8 | 0x68);
    b.chars_per_line = static_cast<std::uint16_t>(80 + tag);
    for (int i = 0; i < 8; ++i) {
        HeadingLine& h = b.headings[i];
        h.extra = static_cast<std::uint16_t>(tag << 8 | i);
        std::size_t length = std::strlen(h.text);
        std::memset(h.text + length + 1, 'R', sizeof h.text - length - 1);
    }
    return b;
}

std::string bytes_of(const void* p, std::size_t n) { return std::string(static_cast<const char*>(p), n); }

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Stage {
    std::string root;  // real path
    std::map<std::string, std::string> before;  // relative path: bytes
    std::map<std::string, std::size_t> block_offset;  // each QXW.EXE: where its block lies
    std::set<Reserved> reserved_allowed;
    std::set<Extras> extras_allowed;
};

Stage& stage() {
    static Stage s = [] {
        Stage made;
        made.root = scratch_directory("program");
        std::string settings;
        for (unsigned slot = 0; slot < 6; ++slot) {
            OptionBlock b = tagged_record(0x10 + slot);
            settings += bytes_of(&b, sizeof b);
            made.reserved_allowed.insert(reserved_of(b));
            made.extras_allowed.insert(extras_of(b));
        }
        made.before["QXSET.ENV"] = settings;
        struct Exe {
            const char* name;
            unsigned tag;
            const char* version;
            bool readable;
        } exes[] = {{"QXW.EXE", 0x70, "1.33 ", true}, {"A/QXW.EXE", 0x71, "2.00 ", true},
                    {"B/QXW.EXE", 0x72, "1.20 ", false}};
        for (const Exe& e : exes) {
            OptionBlock b = tagged_record(e.tag);
            SampleExeShape shape;
            shape.version_text = e.version;
            std::string image = sample_exe_image(&b, shape);
            made.before[e.name] = image;
            made.block_offset[e.name] = image.find("QXW FLAGS") + 9 + shape.gap.size() + 2;
            if (e.readable) {
                made.reserved_allowed.insert(reserved_of(b));
                made.extras_allowed.insert(extras_of(b));
            }
        }
        made.before["DATA.TXT"] = "some text\r\n";
        made.before["A/NOTE.TXT"] = "a note\r\n";
        // F9 F9 puts the default heading words in.
        Extras defaults{};
        defaults.word[0] = 3;
        defaults.word[1] = 3;
        made.extras_allowed.insert(defaults);
        return made;
    }();
    return s;
}

void lay_out(const Stage& s) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(s.root)) fs::remove_all(entry.path(), ignored);
    fs::create_directory(s.root + "/A");
    fs::create_directory(s.root + "/B");
    for (const auto& [name, bytes] : s.before) write_file(s.root + "/" + name, bytes);
}

std::map<std::string, std::string> files_now(const Stage& s) {
    std::map<std::string, std::string> now;
    for (const auto& entry : fs::recursive_directory_iterator(s.root))
        if (!entry.is_directory()) now[fs::relative(entry.path(), s.root).string()] = read_file(entry.path());
    return now;
}

std::string record_failure(const Stage& s, const OptionBlock& b, const std::string& which) {
    if (!s.reserved_allowed.count(reserved_of(b))) return which + ": reserved words not from any loaded record";
    if (!s.extras_allowed.count(extras_of(b))) return which + ": heading extra words not from any loaded record";
    for (int i = 0; i < 8; ++i)
        if (!std::memchr(b.headings[i].text, 0, sizeof b.headings[i].text))
            return which + ": heading text " + std::to_string(i) + " without its NUL";
    return {};
}

unsigned word_sum(const std::string& image) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < image.size(); ++i)
        sum = (sum + (i & 1 ? static_cast<unsigned char>(image[i]) << 8 : static_cast<unsigned char>(image[i]))) & 0xFFFF;
    return sum;
}

// A QXW.EXE that F2 opened: the old file, or the old one with a new block and
// checksum and nothing else changed.
std::string exe_failure(const Stage& s, const std::string& name, const std::string& old_bytes,
                        const std::string& new_bytes) {
    if (new_bytes == old_bytes) return {};
    if (new_bytes.size() != old_bytes.size()) return name + ": length changed";
    std::size_t block = s.block_offset.at(name);
    for (std::size_t i = 0; i < new_bytes.size(); ++i) {
        bool in_block = i >= block && i < block + sizeof(OptionBlock);
        bool in_checksum = i == 18 || i == 19;
        if (!in_block && !in_checksum && new_bytes[i] != old_bytes[i])
            return name + ": byte " + std::to_string(i) + " changed outside the block and the checksum";
    }
    if (word_sum(new_bytes) != 0xFFFF) return name + ": MZ checksum wrong after F2";
    OptionBlock written;
    std::memcpy(&written, new_bytes.data() + block, sizeof written);
    return record_failure(s, written, name + " block");
}

std::string files_failure(const Stage& s, bool finished) {
    std::map<std::string, std::string> now = files_now(s);
    for (const auto& [name, bytes] : now)
        if (!s.before.count(name)) return "file left behind: " + name;
    const std::set<std::string>& opened = write_guard_opened();
    for (const auto& [name, old_bytes] : s.before) {
        auto it = now.find(name);
        if (it == now.end()) return "file gone: " + name;
        const std::string& bytes = it->second;
        if (name == "QXSET.ENV") {
            if (!finished) {
                if (bytes != old_bytes) return "QXSET.ENV changed by a run that did not end";
                continue;
            }
            if (bytes.size() != settings_size) return "QXSET.ENV is " + std::to_string(bytes.size()) + " bytes";
            std::string expected = bytes_of(presets, sizeof presets) + bytes_of(&current_options, sizeof(OptionBlock));
            if (bytes != expected) return "QXSET.ENV differs from the records in memory";
            continue;
        }
        if (opened.count(s.root + "/" + name)) {
            std::string failure = exe_failure(s, name, old_bytes, bytes);
            if (!failure.empty()) return failure;
        } else if (bytes != old_bytes) {
            return "file changed that no F2 opened: " + name;
        }
    }
    return {};
}

int record_child(const std::vector<std::string>&) { return 0; }

}  // namespace

std::string check_program(const std::uint8_t* data, std::size_t size) {
    Stage& s = stage();
    lay_out(s);
    char saved_cwd[PATH_MAX];
    if (!getcwd(saved_cwd, sizeof saved_cwd)) return "getcwd failed";
    if (chdir(s.root.c_str()) != 0) return "chdir failed";
    // F1, F2 and F6 look along PATH: only the run's own directory is on it.
    const char* user_path = std::getenv("PATH");
    std::string saved_path = user_path ? user_path : "";
    setenv("PATH", s.root.c_str(), 1);
    dos_reset_drives();
    fault_clear();
    write_guard_clear();
    write_guard_confine(s.root);
    sim::reset();
    sim::set_child(record_child);

    push_fuzz_keys(data, size, max_keys);
    // Ways out of every screen: Enter ends the Yes/No prompt and the line
    // editor, Esc the prompts, the choosers and the selector, F10 the program;
    // a pause before each group stops a flush of the keyboard from taking them all.
    for (int i = 0; i < 8; ++i) {
        sim::push_pause();
        sim::push_keys({key_enter, key_esc, key_f(10)});
    }

    std::string program = "C:" + s.root + "/QXSET.EXE";
    for (char& c : program)
        if (c == '/') c = '\\';
    char* argv[] = {program.data(), nullptr};
    bool finished = !sim::run([&] { qxset_main(1, argv); });

    // A run cut short in a prompt may hold files open; nothing else does.
    for (int handle = 0; handle < 64; ++handle) dos_close(handle);
    write_guard_confine("");
    dos_set_critical_error_handler(nullptr);
    setenv("PATH", saved_path.c_str(), 1);
    if (chdir(saved_cwd) != 0) return "chdir back failed";
    dos_reset_drives();

    // QXSET_FUZZ_TRACE=1 shows how a run ended, for looking into an input.
    if (std::getenv("QXSET_FUZZ_TRACE")) {
        std::fprintf(stderr, "finished %d, keys left %zu, child runs %zu, opened for writing %zu\n", finished,
                     sim::keys_left(), sim::child_runs().size(), write_guard_opened().size());
        for (int r = 0; r < 25; ++r) std::fprintf(stderr, "|%s|\n", sim::row(r).c_str());
    }
    std::string failure;
    for (int slot = 0; slot < 5 && failure.empty(); ++slot)
        failure = record_failure(s, presets[slot], "preset " + std::to_string(slot + 1));
    if (failure.empty()) failure = record_failure(s, current_options, "current_options");
    if (failure.empty()) failure = files_failure(s, finished);
    for (const sim::ChildRun& run : sim::child_runs())
        if (failure.empty() && (run.argv.size() < 2 || run.argv.size() > 17 || run.argv[1].compare(0, 2, "/\x1b") != 0))
            failure = "child run with a malformed argument vector";
    return failure;
}
