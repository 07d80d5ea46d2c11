// The simulated machine: key script, screen, console output record, children.
#include <deque>

#include "platform/console_io.hpp"
#include "platform/dos_programs.hpp"
#include "platform/host/files/drives.hpp"
#include "platform/sim/sim.hpp"

namespace {

// One entry of the key script. With pause set it is a gap, not a key, and its word is not used by
// bios_key_ready.
struct ScriptedKey {
    std::uint16_t word;
    std::uint8_t shift;
    bool pause = false;
};

struct Machine {
    ScreenModel screen;
    std::deque<ScriptedKey> keys;
    std::uint8_t shift = 0;
    std::string output;
    std::vector<std::pair<int, int>> shapes;
    sim::Child child;
    ExecOutcome refusal = ExecOutcome::not_found;  // dos_exec's answer without a child
    std::vector<sim::ChildRun> runs;
    long empty_polls = 0;
    long busy_calls = 0;
    long terminate_at = 0;  // console_busy call that meets a signal, 0: none
};

Machine& machine() {
    static Machine m;
    return m;
}

// Consecutive empty polls after which a dry script counts as a hang.
constexpr long poll_limit = 100000;

}  // namespace

namespace sim {

void reset() {
    Machine& m = machine();
    screen_reset(m.screen);
    m.keys.clear();
    m.shift = 0;
    m.output.clear();
    m.shapes.clear();
    m.child = nullptr;
    m.refusal = ExecOutcome::not_found;
    m.runs.clear();
    m.empty_polls = 0;
    m.busy_calls = 0;
    m.terminate_at = 0;
}

void push_key(std::uint16_t word, std::uint8_t shift_flags) { machine().keys.push_back({word, shift_flags}); }

void push_keys(std::initializer_list<std::uint16_t> words) {
    for (std::uint16_t w : words) push_key(w);
}

// The text ends at its NUL; every key is pushed with no shift flags.
void type_text(const char* cp932) {
    for (const char* p = cp932; *p; ++p) push_key(key_word_for_char(static_cast<std::uint8_t>(*p)));
}

void push_pause() { machine().keys.push_back({0, 0, true}); }

// Pauses not yet reached count too.
std::size_t keys_left() { return machine().keys.size(); }

const ScreenModel& screen() { return machine().screen; }
std::string row(int r) { return screen_row_bytes(machine().screen, r); }
std::string text_at(int column, int r, int count) { return screen_text(machine().screen, column, r, count); }
const Cell& cell(int column, int r) { return machine().screen.cells[r][column]; }

const std::string& output() { return machine().output; }
void clear_output() { machine().output.clear(); }

const std::vector<std::pair<int, int>>& cursor_shapes() { return machine().shapes; }

bool run(const std::function<void()>& body) {
    try {
        body();
    } catch (const KeysExhausted&) {
        return true;
    }
    return false;
}

// Turned into an absolute call number: after 3 calls, nth 2 stores 5, which the second call from
// now reaches.
void terminate_at_busy(long nth) { machine().terminate_at = nth > 0 ? machine().busy_calls + nth : 0; }
long busy_calls() { return machine().busy_calls; }

void set_child(Child c) {
    machine().child = std::move(c);
    machine().refusal = ExecOutcome::not_found;
}
void set_no_child(ExecOutcome why) {
    machine().child = nullptr;
    machine().refusal = why;
}
const std::vector<ChildRun>& child_runs() { return machine().runs; }

}  // namespace sim

void console_write(const char* bytes, std::size_t count) {
    Machine& m = machine();
    // The record keeps the raw bytes, escape sequences included; the screen holds their
    // interpreted result.
    m.output.append(bytes, count);
    screen_feed(m.screen, bytes, count);
}

// Looks at the next key without removing it; bios_take_key does that. The key's shift flags take
// effect already here.
bool bios_key_ready(std::uint16_t* word) {
    Machine& m = machine();
    if (m.keys.empty()) {
        if (++m.empty_polls > poll_limit) {
            // Cleared before the throw so that a later run gets the full number of polls again.
            m.empty_polls = 0;
            throw sim::KeysExhausted{};
        }
        return false;
    }
    m.empty_polls = 0;
    // The pause is used up by this one poll, so the next poll sees the key behind it.
    if (m.keys.front().pause) {
        m.keys.pop_front();
        return false;
    }
    *word = m.keys.front().word;
    m.shift = m.keys.front().shift;
    return true;
}

void console_busy() {
    Machine& m = machine();
    if (++m.busy_calls == m.terminate_at) {
        // Disarmed first, so one arrangement ends the program once.
        m.terminate_at = 0;
        throw sim::Terminated{};
    }
}

std::uint16_t bios_take_key() {
    Machine& m = machine();
    // An empty script gives 0 at once instead of waiting for a key.
    if (m.keys.empty()) return 0;
    ScriptedKey k = m.keys.front();
    m.keys.pop_front();
    m.shift = k.shift;
    return k.word;
}

std::uint8_t bios_shift_flags() { return machine().shift; }

void bios_set_cursor_shape(int start_line, int end_line) {
    Machine& m = machine();
    m.shapes.emplace_back(start_line, end_line);
    m.screen.cursor_start = start_line;
    m.screen.cursor_end = end_line;
}

// Returns 0 when the child ran, whatever its status, and -1 when it was refused; dos_exec_report
// has the details. The program name is ignored, as the test's function stands in for any child.
int dos_exec(const char* program, char* const argv[]) {
    (void)program;
    Machine& m = machine();
    dos_exec_report = ExecReport{ExecOutcome::not_started, 0, 0, 0};
    // As on the host: the child is given the host names of the files.
    HostArguments host;
    host_arguments(argv, &host);
    dos_exec_report.tail_length = host.tail_length;
    // Checked before the child is looked for, so a tail too long is reported even when no child is
    // set, and no run is recorded.
    if (host.tail_length > dos_command_tail_limit) {
        dos_exec_report.outcome = ExecOutcome::tail_too_long;
        return -1;
    }
    if (!m.child) {
        dos_exec_report.outcome = m.refusal;
        return -1;
    }
    std::vector<std::string> args = host.texts;
    // Recorded before the call, so a child that throws still appears in child_runs().
    m.runs.push_back({args});
    int status = m.child(args);
    dos_exec_report.outcome = ExecOutcome::ran;
    // A result of 3 is exit code 3; -15 means ended by signal 15.
    if (status >= 0) dos_exec_report.exit_code = status & 0xFF;
    else dos_exec_report.signal = -status;
    return 0;
}
