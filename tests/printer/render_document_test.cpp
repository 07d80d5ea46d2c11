// Whole documents from text to PDF: pages per lines_per_page and columns,
// copies, the text read back equal to the file (UTF-8 and CP932 alike), the
// booklet and odd/even passes, a missing face standing in, and no file left
// when writing fails.
#include <gtest/gtest.h>
#include <fontconfig/fontconfig.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "printer/render/document.hpp"
#include "platform/fault_seam.hpp"
#include "tests/printer/layout_support.hpp"
#include "tests/printer/page_fixture.hpp"
#include "tests/printer/pdf_readback.hpp"

namespace {

// Numbers count from 1 and every line ends in a newline, so with 20 lines a page the first line of
// page n carries the number 20(n-1)+1. A count of 0 gives an empty text.
std::string numbered_lines(int count, const char* word = "行") {
    std::string text;
    for (int i = 1; i <= count; ++i) text += std::string(word) + std::to_string(i) + "\n";
    return text;
}

// The page counts expected below rest on these 20 lines a page. The value 1 leaves headings and
// line numbers out: the read-back test finds nothing but the file's own text, and the heading test
// sets heading_print to 0 to get its heading.
OptionBlock document_options() {
    OptionBlock options = builtin_options;
    options.heading_print = 1;
    options.line_number_print = 1;
    options.chars_per_line = 40;
    options.lines_per_page = 20;
    return options;
}

// Every record passes through check_options first, so a test may hand over raw values. Each call
// has a FontSet of its own, closed on success and failure alike; a second call therefore looks its
// faces up afresh, which the fallback test needs after changing the font configuration.
bool render(const std::vector<const SourceText*>& files, const OptionBlock& options, unsigned copies,
            const std::string& pdf, RenderReport& report, std::string& error, const RenderProgress& progress = {}) {
    FontSet fonts;
    bool ok = render_document(files, check_options(options), copies, 0, pdf.c_str(), progress, fonts, report, error);
    fonts_close(fonts);
    return ok;
}

TEST(RenderDocument, PagesPerLinesColumnsAndCopies) {
    struct Case {
        int lines;
        unsigned columns, copies;
        int pages;
    } cases[] = {
        {20, 1, 1, 1}, {21, 1, 1, 2}, {45, 1, 1, 3}, {45, 2, 1, 2}, {45, 3, 1, 1}, {45, 1, 3, 9}, {0, 1, 1, 1},
        {45, 0, 1, 2},  // booklet: three pages on two sheet faces
    };
    for (const Case& c : cases) {
        OptionBlock options = document_options();
        options.columns = static_cast<std::uint16_t>(c.columns);
        SourceText text = layout_test::utf8_text(numbered_lines(c.lines));
        ScratchDir dir;
        std::string pdf = dir.file("out.pdf"), error;
        RenderReport report;
        ASSERT_TRUE(render({&text}, options, c.copies, pdf, report, error)) << error;
        EXPECT_EQ(page_count(pdf), c.pages) << c.lines << " lines, " << c.columns << " columns, " << c.copies;
        // The report counts the faces of all copies together, 9 for the case with three copies,
        // not those of one copy.
        EXPECT_EQ(report.faces, static_cast<unsigned>(c.pages));
    }
}

TEST(RenderDocument, TextReadsBackAsTheFile) {
    const std::string japanese =
        "吾輩は猫である。名前はまだ無い。\n"
        "どこで生れたかとんと見当がつかぬ。ABC abc 123 ｶﾀｶﾅ\n"
        "┌─┬─┐\n"
        "│日│文│\n"
        "└─┴─┘\n";
    SourceText as_utf8 = layout_test::utf8_text(japanese);
    SourceText as_cp932 = layout_test::cp932_text(japanese);
    for (const SourceText* text : {&as_utf8, &as_cp932}) {
        for (unsigned typeface = 0; typeface <= 5; ++typeface) {
            OptionBlock options = document_options();
            options.typeface = static_cast<std::uint16_t>(typeface);
            ScratchDir dir;
            std::string pdf = dir.file("out.pdf"), error;
            RenderReport report;
            ASSERT_TRUE(render({text}, options, 1, pdf, report, error)) << error;
            // Spaces are dropped on both sides, so this checks the characters and their order, not
            // the spacing the layout gave them.
            EXPECT_EQ(without_spaces(text_of(pdf, "-raw")), without_spaces(japanese))
                << "typeface " << typeface << (text->utf8 ? " UTF-8" : " CP932");
        }
    }
}

// The 25 lines of the first file take two pages. The 5 lines of the second would fit below them
// but start a page of their own, so the pages are numbered 7, 8 and 9.
TEST(RenderDocument, ContinuousPrintNumbersPagesOnAcrossFiles) {
    OptionBlock options = document_options();
    options.heading_print = 0;
    set_heading(options, 0, 3, "P%P");
    options.first_page_number = 7;
    SourceText a = layout_test::utf8_text(numbered_lines(25, "a"));
    SourceText b = layout_test::utf8_text(numbered_lines(5, "b"));
    ScratchDir dir;
    std::string pdf = dir.file("out.pdf"), error;
    RenderReport report;
    ASSERT_TRUE(render({&a, &b}, options, 1, pdf, report, error)) << error;
    ASSERT_EQ(page_count(pdf), 3);
    const char* expected[] = {"P7", "P8", "P9"};
    for (int page = 1; page <= 3; ++page)
        EXPECT_NE(find_word(words_of(pdf, page), expected[page - 1]), nullptr) << page;
    EXPECT_NE(find_word(words_of(pdf, 3), "b1"), nullptr);
}

// 60 lines make three pages but four faces, since the second pass also has one for the back of
// page 3.
TEST(RenderDocument, OddEvenSplitTurnsTheStackOnceAndReportsEachFace) {
    OptionBlock options = document_options();
    options.odd_even_split = 1;
    SourceText text = layout_test::utf8_text(numbered_lines(60));
    int turns = 0;
    std::vector<unsigned> faces;
    RenderProgress progress;
    // This handler reads the list that on_face fills, so the size of 2 also proves that both faces
    // of the first pass were reported before the turn.
    progress.on_turn_stack = [&] {
        ++turns;
        EXPECT_EQ(faces.size(), 2u);  // pages 1 and 3 went first
    };
    progress.on_face = [&](const SourceText& file, unsigned face, unsigned done) {
        EXPECT_EQ(&file, &text);
        // The count includes the face being reported, so it is compared before the face is added
        // to the list.
        EXPECT_EQ(done, faces.size() + 1);
        faces.push_back(face);
    };
    ScratchDir dir;
    std::string pdf = dir.file("out.pdf"), error;
    RenderReport report;
    ASSERT_TRUE(render({&text}, options, 1, pdf, report, error, progress)) << error;
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(faces.size(), 4u);
    EXPECT_NE(find_word(words_of(pdf, 2), "行41"), nullptr);  // the second face is page 3
}

TEST(RenderDocument, NamesTheFaceItUsed) {
    SourceText text = layout_test::utf8_text("文字\n");
    OptionBlock options = document_options();
    options.typeface = 3;
    ScratchDir dir;
    std::string pdf = dir.file("out.pdf"), error;
    RenderReport report;
    ASSERT_TRUE(render({&text}, options, 1, pdf, report, error)) << error;
    EXPECT_EQ(report.font_wanted, "Klee One");
    EXPECT_EQ(report.font_used[0], "Klee One");

    // Only the mincho installed: the textbook face falls back to it.
    std::ofstream(dir.file("fonts.conf"))
        << "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>"
           "<dir>/usr/share/fonts/opentype/ipaexfont-mincho</dir><cachedir>"
        << dir.file("cache") << "</cachedir></fontconfig>";
    const char* saved = std::getenv("FONTCONFIG_FILE");
    // The value is copied because a later setenv may invalidate the pointer that getenv returned.
    std::string saved_value = saved != nullptr ? saved : "";
    setenv("FONTCONFIG_FILE", dir.file("fonts.conf").c_str(), 1);
    // Fontconfig keeps the configuration it has loaded; without this call the new variable would
    // have no effect on the next render.
    FcInitReinitialize();
    // The result is kept and asserted only after the environment is restored, because a failing
    // ASSERT leaves the function at once and later tests would see just the one font.
    bool ok = render({&text}, options, 1, pdf, report, error);
    if (saved != nullptr)
        setenv("FONTCONFIG_FILE", saved_value.c_str(), 1);
    else
        unsetenv("FONTCONFIG_FILE");
    FcInitReinitialize();
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(report.font_used[0], "IPAexMincho");
    // In a PDF font name the plus sign follows the tag of a subset, so the match shows that the
    // face was embedded as a subset.
    EXPECT_NE(fonts_of(pdf).find("+IPAexMincho "), std::string::npos) << fonts_of(pdf);
    EXPECT_EQ(without_spaces(text_of(pdf)), "文字");
}

TEST(RenderDocument, AFullDiskLeavesNoFileBehind) {
    SourceText text = layout_test::utf8_text(numbered_lines(100));
    ScratchDir dir;
    std::string pdf = dir.file("out.pdf"), error;
    RenderReport report;
    fault_arm(FaultPoint::write, 3);
    EXPECT_FALSE(render({&text}, document_options(), 1, pdf, report, error));
    // Disarmed before the checks, so that the fault cannot reach the writes of later tests.
    fault_clear();
    EXPECT_EQ(error, pdf + ": write error: No space left on device");
    EXPECT_TRUE(dir.names().empty());
}

// Any record a file may hold gives a whole PDF, or no file and the one
// message of margins that leave no room.
TEST(RenderDocument, AnyRecordRendersOrSaysWhyNot) {
    // Mixes box drawing, a tab, a control byte, a form feed and half-width katakana, so that each
    // record meets more than plain text.
    SourceText text = layout_test::utf8_text("┌─┐\n│日│ abc\t\x01\f└─┘ ｶﾅ\n");
    std::vector<OptionBlock> records;
    OptionBlock zeros, ones;
    std::memset(&zeros, 0, sizeof zeros);
    std::memset(&ones, 0xFF, sizeof ones);
    records.push_back(zeros);
    records.push_back(ones);
    // The fixed seed makes the records the same on every run, so the index printed on failure
    // identifies one: 0 is all zeros, 1 all ones, 2 to 31 random.
    unsigned seed = 12345;
    for (int i = 0; i < 30; ++i) {
        OptionBlock random;
        auto* bytes = reinterpret_cast<unsigned char*>(&random);
        for (std::size_t b = 0; b < sizeof random; ++b) {
            seed = seed * 1103515245u + 12345u;
            // Takes bits 16 to 23, because the low bits of such a generator repeat after short
            // periods.
            bytes[b] = static_cast<unsigned char>(seed >> 16);
        }
        records.push_back(random);
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        ScratchDir dir;
        std::string pdf = dir.file("out.pdf"), error;
        RenderReport report;
        bool ok = render({&text}, records[i], 1, pdf, report, error);
        if (ok) {
            EXPECT_GE(page_count(pdf), 1) << i;
        } else {
            EXPECT_EQ(error, "the margins leave no room on the paper") << i;
            EXPECT_TRUE(dir.names().empty()) << i;
        }
    }
}

// A real full disk: a tmpfs of 64 KiB holding an older PDF, where the
// machine lets a test mount one.
TEST(RenderDocument, ARealFullDiskKeepsTheOldPdf) {
    ScratchDir dir;
    std::string disk = dir.file("disk");
    ASSERT_EQ(mkdir(disk.c_str(), 0755), 0);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "this machine does not let the test mount a tmpfs (" << std::strerror(errno) << ")";
    // Destroyed before the scratch directory, which was declared earlier, so the disk is unmounted
    // before its mount point is removed, even when an ASSERT ends the test early.
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    std::string pdf = disk + "/out.pdf";
    { std::ofstream(pdf) << "old contents"; }
    // 3000 lines make 150 pages, meant to outgrow the 64 KiB.
    SourceText text = layout_test::utf8_text(numbered_lines(3000, "全角の文字で埋める行"));
    std::string error;
    RenderReport report;
    EXPECT_FALSE(render({&text}, document_options(), 1, pdf, report, error));
    EXPECT_EQ(error, pdf + ": write error: No space left on device");
    std::ifstream in(pdf);
    std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(contents, "old contents");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(disk)) names.push_back(entry.path().filename());
    // The old PDF must be the only entry, so a partly written file under another name would fail
    // here too.
    EXPECT_EQ(names, std::vector<std::string>{"out.pdf"});
}

}  // namespace
