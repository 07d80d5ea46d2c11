// The print program's reporter: the worst message decides the exit status,
// names are shown with their control characters made visible (on standard
// error and on the status line), never raw.
#include <gtest/gtest.h>

#include <cstdlib>

#include "printer/program/messages.hpp"
#include "tests/printer/page_fixture.hpp"
#include "tests/printer/qxw_run.hpp"

namespace {

TEST(Reporter, TheWorstMessageDecidesTheExitStatus) {
    struct Case {
        std::vector<Message> reported;
        int status;
    };
    const Case cases[] = {
        {{}, 0},
        {{Message::wrote_no_destination}, 0},
        {{Message::typeface_missing, Message::job}, 0},
        {{Message::file_unreadable, Message::job}, 1},
        {{Message::job, Message::not_printed, Message::wrote_no_destination}, 1},
        {{Message::file_unreadable, Message::no_file}, 2},
        {{Message::no_file, Message::file_unreadable}, 2},
        {{Message::status_line, Message::status_line}, 0},
    };
    for (const Case& c : cases) {
        messages_reset();
        for (Message id : c.reported) report(id, {"x", "y", "z", "w"});
        EXPECT_EQ(messages_exit_status(), c.status) << c.reported.size();
    }
    messages_reset();
}

TEST(Reporter, ControlCharactersInNamesAreShownVisibly) {
    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"notes.txt", "notes.txt"},
        {"\xE8\xA1\xA8\xE7\xA4\xBA.txt", "\xE8\xA1\xA8\xE7\xA4\xBA.txt"},  // Japanese stays as it is
        {"\x1b]0;owned\a.txt", "\\x1b]0;owned\\x07.txt"},
        {"\x1b[2J", "\\x1b[2J"},
        {"tab\there\nnext\r", "tab\\x09here\\x0anext\\x0d"},
        {"del\x7f", "del\\x7f"},
        {"c1 \xC2\x9B" "2J", "c1 \\xc2\\x9b2J"},   // U+009B, the 8-bit CSI
        {"cp932 \x95\x5C", "cp932 \\x95\\"},       // not UTF-8: the byte shown
    };
    for (const Case& c : cases) EXPECT_EQ(visible(c.name), c.shown) << c.shown;
    // Through the table: every argument, the status line's as well.
    EXPECT_EQ(message_text(Message::status_line, {"\x1b[2J.txt", "1", "1"}), "\\x1b[2J.txt  page 1  (1 pages so far)");
}

TEST(Reporter, TheProgramWritesNoRawEscapeForAHostileName) {
    ScratchDir dir;
    const std::string hostile = "\x1b]0;retitled\a\x1b[2J.txt";
    write_file(dir.file(hostile), "text\n");
    setenv("CUPS_SERVER", dir.file("no-spooler.sock").c_str(), 1);
    QxwRun run = run_qxw({hostile, "missing\x1b[2J.txt"}, dir.path());
    unsetenv("CUPS_SERVER");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\a'), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("missing\\x1b[2J.txt: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("wrote \\x1b]0;retitled\\x07\\x1b[2J.txt.pdf"), std::string::npos) << run.err;
}

}  // namespace

namespace {

TEST(Reporter, LongMessagesBreakBetweenWordsNotInThem) {
    struct Case {
        std::string text;
        unsigned width;
        std::string wrapped;
    };
    const Case cases[] = {
        {"short enough", 20, "short enough"},
        {"QXW.EXE: notes.txt: not printed: the spooler does not answer", 24,
         "QXW.EXE: notes.txt: not\nprinted: the spooler\ndoes not answer"},
        {"one\ntwo three four", 9, "one\ntwo three\nfour"},
        {"averyveryverylongword tail", 10, "averyveryv\nerylongwor\nd tail"},
        // Japanese breaks between its characters, by the page's kinsoku
        // classes: not before 、 or 。, nor before a small kana (ァ).
        {"QXW.EXE: 印刷するファイルがありません。", 20, "QXW.EXE: 印刷する\nファイルがありませ\nん。"},
        {"あいうえ、かき", 8, "あいう\nえ、かき"},
        // nor after an opening bracket: it goes down with what it opens
        {"あいう (かきく", 9, "あいう\n(かきく"},
        {"出力先「かきくけ」", 8, "出力先\n「かきく\nけ」"},
    };
    for (const Case& c : cases) EXPECT_EQ(wrap_to_columns(c.text, c.width), c.wrapped) << c.text;
}

}  // namespace
