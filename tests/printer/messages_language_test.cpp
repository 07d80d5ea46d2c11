// The print program in the user's language: the Japanese catalogue holds
// every message of the table, and every text of the utility's own, with the
// same placeholders, its lines fit an 80-column terminal, and the program
// speaks Japanese in a Japanese locale and English otherwise.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "platform/host/utility_texts.hpp"
#include "printer/program/messages.hpp"
#include "tests/printer/qxw_run.hpp"

namespace {

// msgid -> msgstr of a .po file (plain strings, as ours are written).
std::map<std::string, std::string> read_po(const std::string& path) {
    std::ifstream in(path);
    std::map<std::string, std::string> entries;
    std::string line, id, str, *into = nullptr;
    auto unquote = [](const std::string& s) {
        std::string out;
        std::size_t open = s.find('"'), close = s.rfind('"');
        for (std::size_t i = open + 1; i < close; ++i) {
            if (s[i] == '\\' && i + 1 < close) {
                char c = s[++i];
                out += c == 'n' ? '\n' : c;
            } else {
                out += s[i];
            }
        }
        return out;
    };
    auto flush = [&] {
        if (!id.empty()) entries[id] = str;
        id.clear();
        str.clear();
        into = nullptr;
    };
    while (std::getline(in, line)) {
        if (line.rfind("msgid ", 0) == 0) {
            flush();
            id = unquote(line);
            into = &id;
        } else if (line.rfind("msgstr ", 0) == 0) {
            str = unquote(line);
            into = &str;
        } else if (!line.empty() && line[0] == '"' && into) {
            *into += unquote(line);
        }
    }
    flush();
    return entries;
}

std::set<char> placeholders(const std::string& text) {
    std::set<char> found;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') found.insert(text[i + 1]);
    return found;
}

// Columns on a terminal: two for a double-width character.
std::size_t columns(const std::string& utf8) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        if ((b & 0xC0) == 0x80) continue;
        width += b >= 0xE3 ? 2 : 1;  // kana, kanji and fullwidth forms
    }
    return width;
}

struct CatalogueText {
    std::string english;
    std::string prefix;  // what the program writes before the text's first line
};

// Every text either program puts through the catalogue.
std::vector<CatalogueText> catalogue_texts() {
    std::vector<CatalogueText> texts;
    for (int i = 0; i < message_count; ++i) {
        const auto id = static_cast<Message>(i);
        bool own_line = id == Message::help || id == Message::try_help;
        texts.push_back({message_english(id), own_line ? "" : "QXW.EXE: "});
    }
    for (const char* english : utility_texts) {
        bool error = english == unknown_option_error || english == unexpected_argument_error;
        texts.push_back({english, error ? "qxset: " : ""});
    }
    return texts;
}

TEST(Catalogue, EveryTextIsTranslatedWithItsPlaceholders) {
    auto po = read_po(std::string(QXSET_SOURCE_DIR) + "/po/ja.po");
    for (const CatalogueText& text : catalogue_texts()) {
        auto found = po.find(text.english);
        ASSERT_NE(found, po.end()) << "not in po/ja.po: " << text.english;
        EXPECT_FALSE(found->second.empty()) << text.english;
        EXPECT_EQ(placeholders(found->second), placeholders(text.english)) << text.english;
    }
}

// A message is its program's name and its text; names put in may make it
// longer, the text itself never breaks an 80-column line.
TEST(Catalogue, EveryLineFitsEightyColumns) {
    auto po = read_po(std::string(QXSET_SOURCE_DIR) + "/po/ja.po");
    for (const CatalogueText& text : catalogue_texts()) {
        for (const std::string& language : {text.english, po[text.english]}) {
            std::istringstream lines(language);
            std::string line;
            bool first = true;
            while (std::getline(lines, line)) {
                EXPECT_LE(columns((first ? text.prefix : "") + line), 80u) << line;
                first = false;
            }
        }
    }
}

bool have_japanese_locale() {
    const char* before = std::setlocale(LC_ALL, nullptr);
    std::string saved = before ? before : "C";
    bool ok = std::setlocale(LC_ALL, "ja_JP.UTF-8") != nullptr;
    std::setlocale(LC_ALL, saved.c_str());
    return ok;
}

TEST(Language, JapaneseInAJapaneseLocaleEnglishOtherwise) {
    if (!have_japanese_locale()) GTEST_SKIP() << "no ja_JP.UTF-8 locale (scripts/setup.sh makes it)";
    struct Case {
        const char* locale;
        const char* help_starts;
        const char* unknown;
        const char* hint;
    };
    const Case cases[] = {
        {"ja_JP.UTF-8", "使い方: QXW.EXE", "QXW.EXE: -q というオプションはありません\n",
         "詳しくは 'QXW.EXE --help' を見てください。\n"},
        {"C.UTF-8", "Usage: QXW.EXE", "QXW.EXE: unknown option -q\n", "Try 'QXW.EXE --help'.\n"},
    };
    for (const Case& c : cases) {
        qxw_run_locale = c.locale;
        QxwRun help = run_qxw({"--help"});
        QxwRun wrong = run_qxw({"-q", "a.txt"});
        qxw_run_locale = "C.UTF-8";
        EXPECT_EQ(help.out.rfind(c.help_starts, 0), 0u) << help.out;
        EXPECT_EQ(wrong.status, 2);
        EXPECT_EQ(wrong.err, std::string(c.unknown) + c.hint);
    }
    // Why a record is refused, in Japanese too, whatever names or numbers
    // it holds.
    char dir[] = "/tmp/qxw-refused-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string cut = std::string(dir) + "/QXSET.ENV";
    write_file(cut, std::string(2000, '\0'));
    const struct {
        std::vector<std::string> args;
        std::string starts;
    } refused[] = {
        {{"/\x1b" "12x", "a.txt"}, "QXW.EXE: アドレス引数"},
        {{"/K9", "a.txt"}, "QXW.EXE: /K9: kinsoku は 0 から 3 までです\n"},
        {{"--options", cut, "a.txt"}, "QXW.EXE: " + cut + ": QXSET.ENV (2532 バイト) でも"},
        {{"--options", dir, "a.txt"}, std::string("QXW.EXE: ") + dir + ": 通常のファイルではありません\n"},
    };
    qxw_run_locale = "ja_JP.UTF-8";
    for (const auto& r : refused) {
        QxwRun run = run_qxw(r.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.rfind(r.starts, 0), 0u) << run.err;
    }
    qxw_run_locale = "C.UTF-8";
    unlink(cut.c_str());
    rmdir(dir);
}

// A copy of the program in a directory of the user's own (as the README
// suggests for a customised record) still finds its catalogue.
TEST(Language, ACopyElsewhereSpeaksJapaneseToo) {
    if (!have_japanese_locale()) GTEST_SKIP() << "no ja_JP.UTF-8 locale (scripts/setup.sh makes it)";
    char dir[] = "/tmp/qxw-copy-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string copy = std::string(dir) + "/QXW.EXE";
    write_file(copy, read_file(QXW_EXE));
    ASSERT_EQ(chmod(copy.c_str(), 0755), 0);
    qxw_run_program = copy;
    qxw_run_locale = "ja_JP.UTF-8";
    QxwRun help = run_qxw({"--help"});
    qxw_run_locale = "C.UTF-8";
    qxw_run_program = QXW_EXE;
    unlink(copy.c_str());
    rmdir(dir);
    EXPECT_EQ(help.out.rfind("使い方: QXW.EXE", 0), 0u) << help.out.substr(0, 80);
}

}  // namespace
