// Reading files for printing: the encoding settled from the bytes, the
// reason when a file cannot be read, the name and date the headings show.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "printer/layout/typeset.hpp"
#include "printer/program/source_text.hpp"
#include "tests/printer/page_fixture.hpp"

namespace {

namespace fs = std::filesystem;

class LoadSource : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fs::is_directory(dir)); }
    std::string write(const char* name, const std::string& bytes) {
        std::string path = scratch.file(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    ScratchDir scratch;
    const std::string dir = scratch.path();
};

TEST_F(LoadSource, EncodingFromTheBytes) {
    struct Case {
        std::string bytes;
        bool utf8;
    };
    const Case cases[] = {{"plain ascii\n", true},
                          {"\xEF\xBB\xBF\xE3\x81\x82", true},
                          {"\xE3\x81\x82\xE3\x81\x84", true},
                          {"\x82\xA0\x82\xA2", false},
                          {"\xB1\xB2\xB3", false},
                          {"", true}};
    for (const Case& c : cases) {
        SourceText t;
        std::string reason;
        ASSERT_TRUE(load_source(write("f.txt", c.bytes).c_str(), t, reason)) << reason;
        EXPECT_EQ(t.utf8, c.utf8) << c.bytes;
        EXPECT_EQ(std::string(t.bytes.begin(), t.bytes.end()), c.bytes);
    }
}

// A long file is checked a window of 4 MiB at a time: a character across
// the edge of a window is whole, a bad byte past the first window is found.
TEST_F(LoadSource, EncodingOfALongFileAcrossItsWindows) {
    struct Case {
        std::size_t at;      // where the three bytes go
        const char* bytes;
        bool utf8;
    };
    const std::size_t edge = 4u << 20;
    const Case cases[] = {
        {edge - 1, "\xE3\x81\x82", true},
        {edge - 2, "\xE3\x81\x82", true},
        {edge + 5, "\x82\xA0\x20", false},
        {3 * edge + 1, "\xE3\x81\x20", false},
    };
    for (const Case& c : cases) {
        std::string text(3 * edge + 100, 'a');
        text.replace(c.at, 3, c.bytes);
        SourceText t;
        std::string reason;
        ASSERT_TRUE(load_source(write("long.txt", text).c_str(), t, reason)) << reason;
        EXPECT_EQ(t.utf8, c.utf8) << c.at;
        ASSERT_EQ(t.bytes.size(), text.size());
        EXPECT_EQ(std::memcmp(t.bytes.data() + c.at, c.bytes, 3), 0);
    }
}

// Text saved as "Unicode" (UTF-16 with its byte order mark, either order)
// is read as the characters it holds; a unit that is no character prints
// as the substitute mark, and a character across the edge of a read is whole.
TEST_F(LoadSource, Utf16WithItsMarkIsRecodedIntoUtf8) {
    auto little = [](const std::u16string& units) {
        std::string out;
        for (char16_t u : units) {
            out += static_cast<char>(u & 0xFF);
            out += static_cast<char>(u >> 8);
        }
        return out;
    };
    auto big = [](const std::u16string& units) {
        std::string out;
        for (char16_t u : units) {
            out += static_cast<char>(u >> 8);
            out += static_cast<char>(u & 0xFF);
        }
        return out;
    };
    const std::string window_edge(0x8000 - 2, 'a');  // after the mark, puts the pair of 𠮷 across the first 64 KiB read
    struct Case {
        std::string bytes;
        std::string utf8;
    };
    const Case cases[] = {
        {little(u"\uFEFF日本語\r\nC:\\DOS"), "日本語\r\nC:\\DOS"},
        {big(u"\uFEFF日本語\r\nC:\\DOS"), "日本語\r\nC:\\DOS"},
        {little(u"\uFEFF𠮷野家"), "𠮷野家"},
        {little(u"\uFEFFa\xDC00" u"b"), "a〓b"},      // a lone low surrogate
        {little(u"\uFEFFa\xD800"), "a〓"},            // a high one at the end
        {little(u"\uFEFFab") + "x", "ab〓"},           // an odd last byte
        {"\xFF\xFE", ""},
        {little(u"\uFEFF" + std::u16string(window_edge.begin(), window_edge.end()) + u"𠮷z"), window_edge + "𠮷z"},
    };
    for (const Case& c : cases) {
        SourceText t;
        std::string reason;
        ASSERT_TRUE(load_source(write("unicode.txt", c.bytes).c_str(), t, reason)) << reason;
        EXPECT_TRUE(t.utf8);
        const std::string read(t.bytes.begin(), t.bytes.end());
        EXPECT_TRUE(read == c.utf8) << read.substr(0, 40) << " for " << c.utf8.substr(0, 40);
    }
}

TEST_F(LoadSource, NameAndDate) {
    std::string path = write("memo.txt", "x");
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    SourceText t;
    std::string reason;
    ASSERT_TRUE(load_source(path.c_str(), t, reason));
    EXPECT_EQ(t.path, path);
    EXPECT_EQ(t.name, path);
    EXPECT_EQ(t.mtime, status.st_mtime);
    // a CP932 name shows as its characters
    std::string sjis = write("\x83\x81\x83\x82.txt", "x");
    ASSERT_TRUE(load_source(sjis.c_str(), t, reason));
    EXPECT_EQ(t.name, dir + "/メモ.txt");
}

TEST_F(LoadSource, ReasonWhenUnreadable) {
    SourceText t;
    std::string reason;
    EXPECT_FALSE(load_source((dir + "/missing.txt").c_str(), t, reason));
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_FALSE(load_source(dir.c_str(), t, reason));
    EXPECT_EQ(reason, "Is a directory");
    if (geteuid() != 0) {
        std::string locked = write("locked.txt", "x");
        chmod(locked.c_str(), 0);
        EXPECT_FALSE(load_source(locked.c_str(), t, reason));
        EXPECT_EQ(reason, "Permission denied");
    }
}

}  // namespace
