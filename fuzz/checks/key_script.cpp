// Fuzz bytes as a key script: one byte per key from the table, or 0xE0-0xFF
// followed by a key word (low byte first) with shift flags from the low nibble.
#include "fuzz/checks/key_script.hpp"

#include "platform/key_words.hpp"
#include "platform/sim/sim.hpp"

namespace {

// The keys the screens act on, and the characters that reach the prompts and
// the line editor: digits, path characters, Shift-JIS lead and trail bytes.
const std::uint16_t table[] = {
    key_f(1), key_f(2), key_f(3), key_f(4), key_f(5), key_f(6), key_f(7), key_f(8), key_f(9), key_f(10),
    key_shift_f(1), key_shift_f(9), key_ctrl_f(2), key_ctrl_f(10), key_alt_f(1), key_alt_f(10),
    key_up, key_down, key_left, key_right, key_home, key_end, key_page_up, key_page_down, key_insert, key_delete,
    key_enter, key_esc, key_backspace, key_tab, key_space,
    key_word_for_char('0'), key_word_for_char('1'), key_word_for_char('2'), key_word_for_char('3'),
    key_word_for_char('5'), key_word_for_char('9'), key_word_for_char('-'), key_word_for_char('+'),
    key_word_for_char('.'), key_word_for_char('\\'), key_word_for_char(':'), key_word_for_char('/'),
    key_word_for_char('A'), key_word_for_char('C'), key_word_for_char('S'), key_word_for_char('U'),
    key_word_for_char('B'), key_word_for_char('y'), key_word_for_char('n'), key_word_for_char('%'),
    key_word(0, 0x82), key_word(0, 0xA0), key_word(0, 0x83), key_word(0, 0x5C), key_word(0, 0x88), key_word(0, 0x9F),
    key_word(0, 0xE0), key_word(0, 0x40), key_word(0, 0xEB), key_word(0, 0xFC), key_word(0, 0xEC), key_word(0, 0x7F),
    key_word(0, 0xB1), key_word(0, 0x80), key_word(0, 0xFF), key_word(0, 0x00), key_word(0, 0x01),
};
constexpr std::size_t table_size = sizeof table / sizeof table[0];

}  // namespace

void push_fuzz_keys(const std::uint8_t* data, std::size_t size, std::size_t max_keys) {
    std::size_t i = 0;
    for (std::size_t keys = 0; i < size && keys < max_keys; ++keys) {
        std::uint8_t b = data[i++];
        if (b < 0xC0) {
            sim::push_key(table[b % table_size]);
        } else if (b < 0xDF) {
            // The same keys with a Shift held (Shift+Right and Shift+Left act).
            sim::push_key(table[b % table_size], b & 1 ? shift_left : shift_right);
        } else if (b == 0xDF) {
            sim::push_pause();
        } else {
            std::uint16_t word = 0;
            if (i < size) word = data[i++];
            if (i < size) word = static_cast<std::uint16_t>(word | data[i++] << 8);
            sim::push_key(word, static_cast<std::uint8_t>(b & 0x0F));
        }
    }
}
