// Key sequences read from real terminfo entries: xterm's modified keys by
// their extended names, the Linux console's own function keys.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "platform/host/terminal/key_table.hpp"
#include "platform/host/terminal/terminfo_text.hpp"
#include "platform/key_words.hpp"

namespace {

using Keys = std::vector<DecodedKey>;
void collect(void* context, const DecodedKey& key) { static_cast<Keys*>(context)->push_back(key); }

// The decoder keeps only a pointer to the table, so the table must outlive it. The closing pause
// settles anything still held.
Keys decode(const KeyTable& table, const std::string& bytes) {
    KeyDecoder d;
    d.table = &table;
    Keys keys;
    decoder_feed(d, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), collect, &keys);
    decoder_pause(d, collect, &keys);
    return keys;
}

DecodedKey k(std::uint16_t word, std::uint8_t flags = 0) {
    DecodedKey key;
    key.word = word;
    key.flags = flags;
    return key;
}

// Must succeed before key_table_from_terminfo, which is not told the terminal and reads the entry
// loaded here. A false result makes the tests skip, as not every system has these entries.
bool load(const char* terminal) { return terminfo_load(terminal, STDERR_FILENO); }

TEST(KeyTable, XtermModifiedKeysByName) {
    if (!load("xterm-256color") && !load("xterm")) GTEST_SKIP() << "no xterm terminfo entry";
    KeyTable table;
    key_table_from_terminfo(table);
    // Shift+Up and Ctrl+F1 decode even without a table, so the keys below would not show that the
    // entry was read; the count does.
    EXPECT_GT(table.count, 40);
    EXPECT_EQ(decode(table, "\x1bOA\x1b[1;2A\x1b[1;2P\x1b[15;2~\x1b[1;5P"),
              (Keys{k(key_up), k(key_up, shift_left), k(key_shift_f(1), shift_left), k(key_shift_f(5), shift_left),
                    k(key_ctrl_f(1), shift_ctrl)}));
}

TEST(KeyTable, LinuxConsoleFunctionKeys) {
    if (!load("linux")) GTEST_SKIP() << "no linux terminfo entry";
    KeyTable table;
    key_table_from_terminfo(table);
    // F1 and F5 here have a second '[' where xterm's sequences have none.
    EXPECT_EQ(decode(table, "\x1b[[A\x1b[[E\x1b[1~\x1b[4~"), (Keys{k(key_f(1)), k(key_f(5)), k(key_home), k(key_end)}));
}

}  // namespace
