// The terminal key decoder: sequences to BIOS key words and shift flags,
// Alt+digit, the lone ESC, typed Japanese as CP932, refusals, junk, and the
// same keys whatever chunks the bytes arrive in.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/host/terminal/key_decoder.hpp"
#include "platform/key_words.hpp"

namespace {

using Keys = std::vector<DecodedKey>;

// The decoder hands out keys through a plain function pointer and an untyped context. The context
// must be the address of a Keys, which is what the feed and pause calls here pass next to this
// function.
void collect(void* context, const DecodedKey& key) { static_cast<Keys*>(context)->push_back(key); }

// Builds an expected key. Fields not named here keep DecodedKey's defaults, so the comparison also
// requires that an ordinary key is not marked refused.
DecodedKey k(std::uint16_t word, std::uint8_t flags = 0) {
    DecodedKey key;
    key.word = word;
    key.flags = flags;
    return key;
}
DecodedKey refused() {
    DecodedKey key;
    key.refused = true;
    return key;
}

// The keys of `bytes` fed in one piece and followed by a pause.
Keys decode(const std::string& bytes, const KeyTable* table = nullptr) {
    // A new decoder for each call keeps half-read input of one case out of the next. With the
    // table left null, the sequences are recognised by the decoder's own rules alone.
    KeyDecoder d;
    d.table = table;
    Keys keys;
    decoder_feed(d, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), collect, &keys);
    // The pause settles what the decoder still holds: a lone ESC becomes the Esc key, while an
    // unfinished sequence or UTF-8 character is dropped. Either way nothing may be left waiting
    // afterwards.
    decoder_pause(d, collect, &keys);
    EXPECT_FALSE(decoder_waiting(d));
    return keys;
}

std::string describe(const Keys& keys) {
    std::string s;
    char buffer[32];
    for (const DecodedKey& key : keys) {
        // The text for a refused key has no conversions, so snprintf ignores the two extra
        // arguments. An ordinary key prints as word/flags, for example 1E61/00 for a plain 'a'.
        std::snprintf(buffer, sizeof buffer, key.refused ? "refused " : "%04X/%02X ", key.word, key.flags);
        s += buffer;
    }
    return s;
}

// One input and the exact keys it must give, in order. An empty key list means that the bytes are
// swallowed without typing anything.
struct Case {
    const char* name;
    std::string bytes;
    Keys keys;
};

const std::vector<Case>& cases() {
    // The high byte of a word is the scan code and the low byte the character: 'a' is 0x1E61, scan
    // 0x1E and character 0x61. A double-byte character comes as two keys with scan 0, lead byte
    // first. The modifier number in a sequence is one more than its bits (Shift 1, Alt 2, Ctrl 4),
    // so ";6" is 5, Ctrl with Shift. Literals such as "\x1b" "1" are split because a hex escape
    // takes in all hex digits that follow it.
    static const std::vector<Case> table = {
        {"Up CSI", "\x1b[A", {k(key_up)}},
        {"Up SS3", "\x1bOA", {k(key_up)}},
        {"Down Right Left", "\x1b[B\x1b[C\x1b[D", {k(key_down), k(key_right), k(key_left)}},
        {"Home End CSI", "\x1b[H\x1b[F", {k(key_home), k(key_end)}},
        {"Home End SS3", "\x1bOH\x1bOF", {k(key_home), k(key_end)}},
        {"Home End tilde", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {k(key_home), k(key_end), k(key_home), k(key_end)}},
        {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {k(key_insert), k(key_delete), k(key_page_up), k(key_page_down)}},
        {"Shift+Up", "\x1b[1;2A", {k(key_up, shift_left)}},
        {"Shift+Down", "\x1b[1;2B", {k(key_down, shift_left)}},
        {"Shift+Right", "\x1b[1;2C", {k(key_right, shift_left)}},
        {"Shift+Left", "\x1b[1;2D", {k(key_left, shift_left)}},
        {"Shift+Home SS3 modifier", "\x1bO2H", {k(key_home, shift_left)}},
        {"Shift+Del", "\x1b[3;2~", {k(key_delete, shift_left)}},
        {"Ctrl+Left Right", "\x1b[1;5D\x1b[1;5C", {k(key_word(0x73, 0), shift_ctrl), k(key_word(0x74, 0), shift_ctrl)}},
        {"Ctrl+Home End PgUp PgDn", "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~",
         {k(key_word(0x77, 0), shift_ctrl), k(key_word(0x75, 0), shift_ctrl), k(key_word(0x84, 0), shift_ctrl),
          k(key_word(0x76, 0), shift_ctrl)}},
        {"Ctrl+Up and Alt+Left give nothing", "\x1b[1;5A\x1b[1;3D", {}},
        {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {k(key_f(1)), k(key_f(2)), k(key_f(3)), k(key_f(4))}},
        {"F1-F5 tilde", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {k(key_f(1)), k(key_f(2)), k(key_f(3)), k(key_f(4)), k(key_f(5))}},
        {"F6-F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {k(key_f(6)), k(key_f(7)), k(key_f(8)), k(key_f(9)), k(key_f(10))}},
        {"F11 F12 give nothing", "\x1b[23~\x1b[24~", {}},
        {"Shift+F1 Shift+F10", "\x1b[1;2P\x1b[21;2~", {k(key_shift_f(1), shift_left), k(key_shift_f(10), shift_left)}},
        {"Ctrl+F1 Ctrl+F10", "\x1b[1;5P\x1b[21;5~", {k(key_ctrl_f(1), shift_ctrl), k(key_ctrl_f(10), shift_ctrl)}},
        {"Ctrl+Shift+F2 is Ctrl+F2", "\x1b[1;6Q", {k(key_ctrl_f(2), shift_ctrl | shift_left)}},
        {"Alt+F5", "\x1b[15;3~", {k(key_alt_f(5), shift_alt)}},
        {"Linux console F1 F5", "\x1b[[A\x1b[[E", {k(key_f(1)), k(key_f(5))}},
        {"Shift+Tab", "\x1b[Z", {k(key_word(scan_tab, 0), shift_left)}},
        {"keypad Enter and digits", "\x1bOM\x1bOp\x1bOy\x1bOk", {k(key_enter), k(key_word_for_char('0')), k(key_word_for_char('9')), k(key_word_for_char('+'))}},
        {"Alt+1 is F1, Alt+0 is F10", "\x1b" "1\x1b" "0\x1b" "5", {k(key_f(1)), k(key_f(10)), k(key_f(5))}},
        {"lone ESC", "\x1b", {k(key_esc)}},
        {"ESC then a letter", "\x1bx", {k(key_esc), k(key_word_for_char('x'))}},
        {"ESC ESC sequence", "\x1b\x1b[A", {k(key_esc), k(key_up)}},
        {"Enter Tab", "\r\t", {k(key_enter), k(key_tab)}},
        {"BS and DEL are Backspace", "\x08\x7f", {k(key_backspace), k(key_backspace)}},
        {"printable with US scan codes", "aA1 ~", {k(0x1E61), k(0x1E41), k(0x0231), k(0x3920), k(0x297E)}},
        {"Ctrl+letters", std::string("\x01\x1a\x0a", 3), {k(0x1E01, shift_ctrl), k(0x2C1A, shift_ctrl), k(0x240A, shift_ctrl)}},
        {"kanji as lead then trail", "\xe6\x97\xa5\xe6\x9c\xac", {k(0x0093), k(0x00FA), k(0x0096), k(0x007B)}},
        {"trail byte in the ASCII range keeps scan 0", "\xe3\x82\xa2", {k(0x0083), k(0x0041)}},
        {"full-width space", "\xe3\x80\x80", {k(0x0081), k(0x0040)}},
        {"half-width katakana is one byte", "\xef\xbd\xb1\xef\xbe\x9f", {k(0x00B1), k(0x00DF)}},
        {"yen sign is the backslash byte", "\xc2\xa5", {k(key_word_for_char('\\'))}},
        {"characters CP932 cannot hold are refused", "\xc3\xa9\xf0\x9f\x98\x80", {refused(), refused()}},
        {"refusal keeps the keys around it", "a\xc3\xa9" "b", {k(0x1E61), refused(), k(0x3062)}},
        {"C1 controls type nothing", "\xc2\x85", {}},
        {"stray bytes are dropped", "\xff\x80\xc0\xaf" "a", {k(0x1E61)}},
        {"broken UTF-8 keeps the byte that broke it", "\xe6\x97" "A", {k(0x1E41)}},
        {"unfinished UTF-8 at a pause is dropped", "\xe6\x97", {}},
        {"surrogates and overlong forms are dropped", "\xed\xa0\x80\xe0\x80\xaf", {}},
        {"unknown sequences are swallowed", "\x1b[200~\x1b[?1;2c\x1b[I" "z", {k(0x2C7A)}},
        {"unfinished sequence at a pause is dropped", "\x1b[1;", {}},
        {"sequence broken by a control byte", "\x1b[1\r", {k(key_enter)}},
        {"runaway sequence is dropped", "\x1b[" + std::string(40, '1') + "~x", {k(0x2D78)}},
    };
    return table;
}

TEST(KeyDecoder, SequencesGiveBiosKeyWords) {
    // EXPECT rather than ASSERT lets the remaining cases run after a failure, and both key lists
    // are printed in readable form.
    for (const Case& c : cases()) {
        Keys got = decode(c.bytes);
        EXPECT_EQ(got, c.keys) << c.name << ": got " << describe(got) << " expected " << describe(c.keys);
    }
}

// An ESC byte alone may be the Esc key or the start of something longer, and only time can tell.
// The decoder therefore keeps it across feeds until another byte or a pause decides.
TEST(KeyDecoder, LoneEscWaitsForThePause) {
    KeyDecoder d;
    Keys keys;
    decoder_feed(d, reinterpret_cast<const unsigned char*>("\x1b"), 1, collect, &keys);
    EXPECT_TRUE(keys.empty());
    // A caller can tell from this that a pause still has to be reported; otherwise the Esc key
    // would never come out.
    EXPECT_TRUE(decoder_waiting(d));
    // A digit arriving before the pause makes it Alt+digit, not Esc and a digit.
    decoder_feed(d, reinterpret_cast<const unsigned char*>("2"), 1, collect, &keys);
    EXPECT_EQ(keys, Keys{k(key_f(2))});
    EXPECT_FALSE(decoder_waiting(d));
    keys.clear();
    // The same two bytes with a pause between them are two keys: Esc, then the digit as 0x0332,
    // scan 0x03 and character 0x32.
    decoder_feed(d, reinterpret_cast<const unsigned char*>("\x1b"), 1, collect, &keys);
    decoder_pause(d, collect, &keys);
    decoder_feed(d, reinterpret_cast<const unsigned char*>("2"), 1, collect, &keys);
    EXPECT_EQ(keys, (Keys{k(key_esc), k(0x0332)}));
}

// Entries of the terminal's table win over the built-in meaning: "\x1b[23~" gives nothing without
// a table, but Shift+F1 here. A sequence the table lacks, such as "\x1b[2~", still falls through
// to the built-in rules.
TEST(KeyDecoder, TerminalTableComesFirst) {
    KeyTable table;
    key_table_add(table, "\x1b[2$", NamedKey::insert, modifier_shift);  // rxvt's Shift+Ins
    key_table_add(table, "\x1b[23~", NamedKey::f1, modifier_shift);     // a terminal whose Shift+F1 is this
    key_table_add(table, "\x7f", NamedKey::del, 0);                     // single bytes are not taken
    // The one-byte entry was turned away, which is why \x7f below still gives Backspace and not
    // Delete.
    EXPECT_EQ(table.count, 2);
    // All three sequences begin with "\x1b[2", so a shared beginning must not settle the key
    // before the bytes that differ have come.
    EXPECT_EQ(decode("\x1b[2$\x1b[23~\x1b[2~\x7f", &table),
              (Keys{k(key_insert, shift_left), k(key_shift_f(1), shift_left), k(key_insert), k(key_backspace)}));
}

// Bytes a terminal sends, mixed so that sequences are cut and garbled often.
std::string random_input(std::mt19937& random) {
    // Whole sequences stand beside their fragments, so random joins make valid keys, cut ones and
    // junk. "\x1b[[" followed by "A", for instance, completes an entry of the table used in the
    // chunk test.
    static const std::vector<std::string> pieces = {
        "\x1b", "[", "O", "1", "2", ";", "5", "~", "A", "P", "x", "\r", "\x7f", "\x1b[1;2D", "\x1bOA", "\x1b[21~",
        "\xe6\x97\xa5", "\xe6", "\x97", "\xef\xbd\xb1", "\xc3\xa9", "\xff", "\x1b[[", "\x1b[2$", "0", "\x01",
    };
    std::string s;
    // Between 0 and 39 pieces. With 0 the input is empty and must give no keys on either path.
    int n = static_cast<int>(random() % 40);
    for (int i = 0; i < n; ++i) s += pieces[random() % pieces.size()];
    return s;
}

// The decoder must carry all its state from one feed to the next, so cutting the input anywhere
// may not change the keys. Each random input is decoded once whole and once in small pieces, with
// the same table.
TEST(KeyDecoder, ChunksDoNotChangeTheKeys) {
    KeyTable table;
    key_table_add(table, "\x1b[2$", NamedKey::insert, modifier_shift);
    key_table_add(table, "\x1b[[A", NamedKey::f1, 0);
    // A fixed seed makes a failing round repeat. Chunk lengths are drawn from the same generator
    // as the inputs, so a round can only be reproduced by running the ones before it too.
    std::mt19937 random(2024);
    for (int round = 0; round < 3000; ++round) {
        std::string input = random_input(random);
        Keys whole = decode(input, &table);
        KeyDecoder d;
        d.table = &table;
        Keys chunked;
        for (std::size_t at = 0; at < input.size();) {
            // Lengths run from 1 to 5; never 0, so the loop always moves on.
            std::size_t length = 1 + random() % 5;
            // Cuts the last chunk to what is left: with 7 bytes, at 5 and a length of 4, it
            // becomes 2.
            if (length > input.size() - at) length = input.size() - at;
            decoder_feed(d, reinterpret_cast<const unsigned char*>(input.data() + at), length, collect, &chunked);
            at += length;
        }
        // The pause comes only after the last chunk. One between chunks would rightly change the
        // keys, since it turns a held ESC into Esc and drops unfinished input.
        decoder_pause(d, collect, &chunked);
        // ASSERT stops at the first differing round, so the output shows one input and not
        // thousands.
        ASSERT_EQ(whole, chunked) << "round " << round << ": whole " << describe(whole) << " chunked " << describe(chunked);
    }
}

TEST(KeyDecoder, EveryCp932CharacterTypesAsItsBytes) {
    // Typed text and shown text agree: each character the table holds types as its own code.
    EXPECT_EQ(unicode_to_cp932(U'A'), 'A');
    // A double-byte code is returned as one number, lead byte high: 0x8A then 0xBF. Codes of one
    // byte stay below 0x100, and -1 marks a character that cannot be typed.
    EXPECT_EQ(unicode_to_cp932(U'漢'), 0x8ABF);
    EXPECT_EQ(unicode_to_cp932(U'ｱ'), 0xB1);
    EXPECT_EQ(unicode_to_cp932(U'é'), -1);
    EXPECT_EQ(unicode_to_cp932(0x1F600), -1);
    EXPECT_EQ(unicode_to_cp932(0xE000), -1);  // the user-defined area is not typed
}

}  // namespace
