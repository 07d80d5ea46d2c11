// The console and BIOS services the system is built on: standard output through
// the console driver, the BIOS keyboard (key words with shift flags), the BIOS
// cursor shape and the DOS console byte without echo. host/ serves them on a
// real terminal, sim/ on a scripted machine.
#pragma once
#include <cstddef>
#include <cstdint>

// Standard output: the bytes reach the console driver in call order.
void console_write(const char* bytes, std::size_t count);

// BIOS keyboard, function 01h: true when a key is waiting, with its key word
// (scan code high, character low) in *word; the key stays in the buffer.
// Answers at once; an idle caller that keeps asking is made to wait a little.
bool bios_key_ready(std::uint16_t* word);

// BIOS keyboard, function 00h: takes the next key word out of the buffer.
// Only called after bios_key_ready said a key is waiting.
std::uint16_t bios_take_key();

// BIOS keyboard, function 02h: the shift-flag byte (bit 0 right Shift, bit 1
// left Shift, bit 2 Ctrl, bit 3 Alt) held with the key last reported: the key
// bios_key_ready last found waiting, else the key last taken. Looking at a key
// and then taking it therefore read the same flags.
std::uint8_t bios_shift_flags();

// BIOS video, function 01h: the first and last scan line of the cursor.
void bios_set_cursor_shape(int start_line, int end_line);

// DOS function 08h: waits for one key, takes it and gives its character byte.
int dos_console_input();

// Called now and then by long work that does not poll the keyboard: the screen
// is shown as it stands and a terminating signal that came meanwhile ends the
// program as it would at a key wait. Costs next to nothing when nothing changed.
void console_busy();
