// The console driver in small scripts: bytes in, cells out. Each script in
// tests/driver/ holds lines of
//   write BYTES                 (C escapes: \xNN, \n, \r)
//   cells ROW COLUMN "BYTES"    the bytes of the cells from there
//   attr ROW COLUMN key=value.. colour, reverse, blink, underline, part
//   cursor ROW COLUMN / visible 0|1 / bells N / function_line 0|1
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/screen_model.hpp"

namespace {

// Each script runs on a freshly reset ScreenModel: `write` feeds bytes to the screen and the other
// verbs compare what all the writes so far have left, so the order of the lines matters. Escapes
// go through one decoder for both the bytes sent and the bytes expected. Mismatches don't stop a
// script; it runs on to its last line, and the trace names the script, line number and text of
// each failure. An unknown verb or attribute is a failure, so a misspelt check can't pass
// unnoticed.
std::string unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as an ordinary character.
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        char e = text[++i];
        if (e == 'x') {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            // Leaves i on the second hex digit, and the loop's own step moves past it: "\x1b["
            // gives the byte 0x1B, then "[".
            i += 2;
        } else if (e == 'n') {
            out += '\n';
        } else if (e == 'r') {
            out += '\r';
        } else {
            out += e;
        }
    }
    return out;
}

int attribute(const Cell& c, const std::string& key) {
    if (key == "colour") return c.colour;
    if (key == "reverse") return c.reverse;
    if (key == "blink") return c.blink;
    if (key == "underline") return c.underline;
    if (key == "part") return c.part;
    ADD_FAILURE() << "unknown attribute " << key;
    return -1;
}

// Scripts may name a cell part or give its number; std::stoi throws on anything else.
int part_number(const std::string& value) {
    if (value == "single") return cell_single;
    if (value == "lead") return cell_lead;
    if (value == "trail") return cell_trail;
    return std::stoi(value);
}

void run_script(const std::filesystem::path& path) {
    ScreenModel screen;
    screen_reset(screen);
    std::ifstream in(path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        SCOPED_TRACE(path.filename().string() + ":" + std::to_string(number) + ": " + line);
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb == "write") {
            // Cut from the raw line just after "write ", not read with >>, so that leading,
            // repeated and trailing blanks reach the screen.
            std::string bytes = unescape(line.substr(6));
            screen_feed(screen, bytes.data(), bytes.size());
        } else if (verb == "cells") {
            int row, column;
            words >> row >> column;
            std::string rest;
            std::getline(words, rest);
            std::string quoted = rest.substr(rest.find('"') + 1);
            // Runs from the first quote to the last, so the expected text may hold quotes and
            // blanks itself. The quotes come off before the escapes are decoded.
            std::string expected = unescape(quoted.substr(0, quoted.rfind('"')));
            // Scripts give the row first, screen_text takes the column first. The count is in
            // bytes after decoding, one per cell, so a double-byte character counts as two.
            EXPECT_EQ(screen_text(screen, column, row, static_cast<int>(expected.size())), expected);
        } else if (verb == "attr") {
            int row, column;
            words >> row >> column;
            std::string pair;
            while (words >> pair) {
                std::string key = pair.substr(0, pair.find('='));
                std::string value = pair.substr(pair.find('=') + 1);
                int want = key == "part" ? part_number(value) : std::stoi(value);
                EXPECT_EQ(attribute(screen.cells[row][column], key), want) << key;
            }
        } else if (verb == "cursor") {
            int row, column;
            words >> row >> column;
            EXPECT_EQ(screen.cursor_row, row);
            EXPECT_EQ(screen.cursor_column, column);
        } else if (verb == "visible") {
            int v;
            words >> v;
            EXPECT_EQ(screen.cursor_visible, v == 1);
        } else if (verb == "bells") {
            std::uint64_t n;
            words >> n;
            EXPECT_EQ(screen.bells, n);
        } else if (verb == "function_line") {
            int v;
            words >> v;
            EXPECT_EQ(screen.function_line_hidden, v == 1);
        } else {
            ADD_FAILURE() << "unknown verb " << verb;
        }
    }
}

TEST(ConsoleDriver, Scripts) {
    std::filesystem::path dir = std::filesystem::path(QXSET_SOURCE_DIR) / "tests" / "driver";
    int scripts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".script") continue;
        ++scripts;
        run_script(entry.path());
    }
    // Without this a missing or renamed set of scripts would let the test pass having checked
    // nothing.
    EXPECT_GT(scripts, 0);
}

}  // namespace
