// Attributed text output over the console driver's escape sequences.
#include "console/text_out.hpp"

#include <cstdio>
#include <cstring>

#include "platform/console_io.hpp"

namespace {

// A control byte inside a text (one loaded from a file, say) would be taken by
// the console as a command: it is shown as this byte instead, in its one
// column. The box glyphs 0x01-0x06 are characters and stay.
constexpr char control_substitute = '?';

char shown_byte(char b) {
    unsigned char u = static_cast<unsigned char>(b);
    return u >= 0x07 && u < 0x20 ? control_substitute : b;
}

void write_bytes(const char* bytes, std::size_t count) { console_write(bytes, count); }

// SGR n: ESC "[%dm".
void write_sgr(int n) {
    char sequence[16];
    int length = std::snprintf(sequence, sizeof sequence, "\x1b[%dm", n);
    write_bytes(sequence, static_cast<std::size_t>(length));
}

}  // namespace

void console_print(const char* text) { write_bytes(text, std::strlen(text)); }

void move_cursor(int column, int row) {
    char sequence[24];
    int length = std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dH", row + 1, column + 1);
    write_bytes(sequence, static_cast<std::size_t>(length));
}

void show_cursor() { console_print("\x1b[>5l"); }
void hide_cursor() { console_print("\x1b[>5h"); }

void put_text(int column, int row, int colour, const char* text, int reverse, int blink) {
    // The text as the console receives it: at most 256 bytes of it, and no more
    // than fit in 255 bytes once every '%' is counted twice (the room its
    // escaped form takes); the bytes go out unchanged but for control bytes,
    // which the console would act on.
    char copy[256] = {};
    std::size_t length = std::strlen(text);
    std::size_t out = 0, doubled = 0;
    for (std::size_t i = 0; i < length && i < 256; ++i) {
        doubled += text[i] == '%' ? 2 : 1;
        if (doubled > sizeof copy - 1) break;
        copy[out++] = shown_byte(text[i]);
    }
    write_bytes("\x1b[s", 3);
    write_sgr(0);
    int shown = colour;
    if (reverse == 1) {
        shown = colour + 10;
        write_sgr(30);
        write_sgr(7);
    } else if (colour >= 40) {
        write_sgr(30);
        write_sgr(7);
    } else if (blink == 1) {
        write_sgr(5);
    }
    if (blink == 1) write_sgr(4);
    write_sgr(shown);
    move_cursor(column, row);
    write_bytes(copy, out);
    write_bytes("\x1b[u", 3);
}

void fill_chars(int column, int row, int ch, int colour, unsigned count) {
    move_cursor(column, row);
    write_sgr(0);
    write_sgr(colour);
    char byte = static_cast<char>(ch & 0xFF);
    for (unsigned i = 0; i < count; ++i) write_bytes(&byte, 1);
}

void beep(unsigned count) {
    for (unsigned i = 0; i < count; ++i) write_bytes("\a", 1);
}

void set_cursor_shape(int start, int end) { bios_set_cursor_shape(start, end); }

void trim_blanks(char* text) {
    std::size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
}
