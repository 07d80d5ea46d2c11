// The BIOS keyboard on the real terminal: the key buffer (each word with its
// shift flags), reading and decoding the terminal's bytes, and the wait that
// keeps an idle utility off the processor: the first empty answer comes at
// once; when the next one finds nothing drawn in between, the screen is shown
// and the check waits on the terminal until a key, a resize or a signal comes
// (only a lone ESC still waiting for the escape delay bounds the wait).
// Long work between polls calls console_busy, which shows the screen and acts
// on signals as a poll does.
#include <langinfo.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/console_io.hpp"
#include "platform/host/terminal/key_decoder.hpp"
#include "platform/host/terminal/key_table.hpp"
#include "platform/host/terminal/render.hpp"
#include "platform/host/terminal/terminal_state.hpp"

namespace {

constexpr int buffer_size = 256;
constexpr long escape_delay_ms = 25;

struct BufferedKey {
    std::uint16_t word;
    std::uint8_t flags;
};

struct Keyboard {
    BufferedKey keys[buffer_size];
    int first = 0;
    int count = 0;
    std::uint8_t last_flags = 0;
    KeyTable table;
    KeyDecoder decoder;
    long last_input_ms = 0;
    int empty_answers = 0;
    int refused = 0;
};

Keyboard& keyboard() {
    static Keyboard k;
    return k;
}

long now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

void take_decoded(void*, const DecodedKey& key) {
    Keyboard& k = keyboard();
    if (key.refused) {
        ++k.refused;
        return;
    }
    if (k.count == buffer_size) return;
    k.keys[(k.first + k.count) % buffer_size] = {key.word, key.flags};
    ++k.count;
}

// A typed character CP932 cannot hold: two bells, nothing typed.
void ring_refusals() {
    Keyboard& k = keyboard();
    if (k.refused == 0) return;
    k.refused = 0;
    TerminalState& t = terminal_state();
    if (t.mode == TerminalMode::full_screen) {
        terminal_flush();
        render_bells(2);
    } else if (t.mode == TerminalMode::plain) {
        ssize_t ignored = write(STDOUT_FILENO, "\a\a", 2);
        (void)ignored;
    }
}

void drain_wake_pipe() {
    char sink[64];
    while (read(wake_pipe[0], sink, sizeof sink) > 0) {
    }
}

// Reads what the terminal has sent, waiting up to timeout_ms for it (-1: until
// something comes).
void service_terminal(int timeout_ms) {
    Keyboard& k = keyboard();
    terminal_handle_signals();
    if (decoder_waiting(k.decoder)) {
        long left = escape_delay_ms - (now_ms() - k.last_input_ms);
        if (left <= 0) decoder_pause(k.decoder, take_decoded, nullptr);
        else if (timeout_ms < 0 || timeout_ms > left) timeout_ms = static_cast<int>(left);
    }
    int room = buffer_size - k.count - k.decoder.pending_length - 1;
    if (room <= 0) return;
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
    int ready = poll(fds, wake_pipe[0] >= 0 ? 2 : 1, timeout_ms);
    if (ready < 0) {
        if (errno != EINTR) terminal_lost();
    } else if (ready > 0) {
        if (fds[1].revents) drain_wake_pipe();
        if (fds[0].revents & POLLNVAL) terminal_lost();
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            unsigned char bytes[buffer_size];
            ssize_t n = read(STDIN_FILENO, bytes, static_cast<std::size_t>(room));
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) terminal_lost();
            if (n > 0) {
                k.last_input_ms = now_ms();
                k.empty_answers = 0;
                decoder_feed(k.decoder, bytes, static_cast<std::size_t>(n), take_decoded, nullptr);
            }
        }
    } else if (decoder_waiting(k.decoder) && now_ms() - k.last_input_ms >= escape_delay_ms) {
        decoder_pause(k.decoder, take_decoded, nullptr);
    }
    terminal_handle_signals();
    ring_refusals();
}

}  // namespace

void keyboard_start() {
    Keyboard& k = keyboard();
    key_table_from_terminfo(k.table);
    k.decoder = KeyDecoder{};
    k.decoder.table = &k.table;
    const char* codeset = nl_langinfo(CODESET);
    k.decoder.utf8 = codeset && std::strcmp(codeset, "UTF-8") == 0;
    k.first = k.count = 0;
    k.empty_answers = 0;
}

bool bios_key_ready(std::uint16_t* word) {
    Keyboard& k = keyboard();
    if (k.count > 0) {
        terminal_handle_signals();
    } else if (terminal_flush() || k.empty_answers == 0) {
        // Something new on the screen, or the first look: answer at once.
        service_terminal(0);
        k.empty_answers = 1;
    } else {
        service_terminal(-1);
    }
    if (k.count == 0) return false;
    k.empty_answers = 0;
    *word = k.keys[k.first].word;
    k.last_flags = k.keys[k.first].flags;
    return true;
}

std::uint16_t bios_take_key() {
    Keyboard& k = keyboard();
    if (k.count == 0) return 0;
    BufferedKey key = k.keys[k.first];
    k.first = (k.first + 1) % buffer_size;
    --k.count;
    k.last_flags = key.flags;
    return key.word;
}

std::uint8_t bios_shift_flags() { return keyboard().last_flags; }

void console_busy() {
    terminal_handle_signals();
    terminal_flush();
}
