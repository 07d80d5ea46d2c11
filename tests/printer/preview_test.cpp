// The preview's parts that need no terminal: the keys decoded from what a
// terminal sends, a sheet face drawn as an image matching the PDF of the
// same face (coarse tiles of ink), and the paper's place in a zoomed view.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "printer/program/preview_keys.hpp"
#include "printer/program/preview_status.hpp"
#include "printer/render/document.hpp"
#include "printer/render/face_image.hpp"
#include "tests/printer/command_output.hpp"
#include "tests/printer/layout_support.hpp"
#include "tests/printer/page_fixture.hpp"

namespace {

std::string keys_of(std::string bytes, bool final) {
    std::vector<PreviewInput> keys;
    decode_keys(bytes, final, keys);
    std::string names;
    for (const PreviewInput& k : keys) {
        static const char* name[] = {"next", "previous", "down",     "up",        "left",  "right",
                                     "first", "last",    "zoom_in",  "zoom_out",  "digit", "enter",
                                     "backspace", "print", "quit",   "interrupt", "suspend", "redraw"};
        names += std::string(name[static_cast<int>(k.key)]) + (k.key == PreviewKey::digit ? std::string(1, k.digit) : "") + " ";
    }
    return names + "|" + bytes;  // what is left for later after the bar
}

TEST(PreviewKeys, SequencesOfTheUsualTerminals) {
    struct Case {
        const char* bytes;
        bool final;
        const char* keys;
    } cases[] = {
        {" jk", false, "next next previous |"},
        {"\x1b[6~\x1b[5~", false, "next previous |"},
        {"\x1b[A\x1b[B\x1b[C\x1b[D", false, "up down right left |"},
        {"\x1bOA\x1bOB", false, "up down |"},  // application cursor keys
        {"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1bOH", false, "first last first last first |"},
        {"12\r", false, "digit1 digit2 enter |"},
        {"+-=\x7f", false, "zoom_in zoom_out zoom_in backspace |"},
        {"\x1b[21~", false, "quit |"},  // F10
        {"q", false, "quit |"},
        {"p\x03\x1a\x0c", false, "print interrupt suspend redraw |"},
        // A lone ESC may be the start of a sequence until the wait is over.
        {"\x1b", false, "|\x1b"},
        {"\x1b", true, "quit |"},
        {"j\x1b[", false, "next |\x1b["},
        {"\x1b[6", true, "|"},  // an unfinished sequence after the wait: dropped
        {"\x1b\x1b[6~", false, "quit next |"},
        {"\x1b[2~x\x1b[15~", false, "|"},  // keys the preview does not use
    };
    for (const Case& c : cases) EXPECT_EQ(keys_of(c.bytes, c.final), c.keys) << testing::PrintToString(c.bytes);
}

// The share of dark pixels in each tile of a grey image, row by row.
std::vector<double> ink_of_tiles(const unsigned char* grey, int w, int h, int stride, int pixel, int across,
                                 int down) {
    std::vector<double> tiles;
    for (int ty = 0; ty < down; ++ty)
        for (int tx = 0; tx < across; ++tx) {
            int dark = 0, all = 0;
            for (int y = ty * h / down; y < (ty + 1) * h / down; ++y)
                for (int x = tx * w / across; x < (tx + 1) * w / across; ++x, ++all)
                    dark += grey[y * stride + x * pixel] < 160;
            tiles.push_back(static_cast<double>(dark) / all);
        }
    return tiles;
}

// The tiles as a picture: '#' inked, '+' a little, '.' none.
std::string picture(const std::vector<double>& tiles, int across) {
    std::string out;
    for (std::size_t i = 0; i < tiles.size(); ++i)
        out += std::string(tiles[i] > 0.02 ? "#" : tiles[i] > 0 ? "+" : ".") + ((i + 1) % across ? "" : "\n");
    return out;
}

// The image face and the PDF's face, rendered at the same size, ink the same
// tiles: text, line numbers and headings where they print, on an upright
// sheet and on a folded booklet sheet.
TEST(FaceImage, InksTheTilesThePdfInks) {
    ScratchDir dir;
    std::string text;
    for (int i = 1; i <= 70; ++i) text += std::string(static_cast<std::size_t>(i % 37 + 3), 'W') + "漢字\n";
    SourceText source = layout_test::utf8_text(text);
    source.name = "tiles.txt";
    struct Case {
        unsigned columns, orientation;
    } cases[] = {{1, 0}, {2, 1}, {0, 0}};
    for (const Case& c : cases) {
        OptionBlock options = builtin_options;
        options.columns = static_cast<std::uint16_t>(c.columns);
        options.orientation = static_cast<std::uint16_t>(c.orientation);
        options.lines_per_page = 40;
        options.chars_per_line = 60;
        std::vector<const SourceText*> files{&source};
        const std::string pdf = dir.file("face.pdf");
        FontSet fonts;
        RenderReport report;
        std::string error;
        ASSERT_TRUE(render_document(files, check_options(options), 1, 0, pdf.c_str(), {}, fonts, report, error)) << error;

        PagedDocument doc;
        paginate_document(files, check_options(options), 1, 0, doc);
        FaceImages images;
        ASSERT_TRUE(face_images_open(images, fonts, doc, error)) << error;
        FaceView view;
        view.width = static_cast<int>(images.grid.sheet_w);
        view.height = static_cast<int>(images.grid.sheet_h);
        cairo_surface_t* image = face_image(images, doc, 0, view, error);
        ASSERT_NE(image, nullptr) << error;
        const int across = 12, down = 16;
        // Green of each pixel stands for its grey: the page is black on white.
        std::vector<double> ours = ink_of_tiles(cairo_image_surface_get_data(image) + 1, view.width, view.height,
                                            cairo_image_surface_get_stride(image), 4, across, down);
        cairo_surface_destroy(image);
        fonts_close(fonts);

        command_output("pdftoppm -gray -r 72 -singlefile -f 1 -l 1 -scale-to-x " + std::to_string(view.width) +
                       " -scale-to-y " + std::to_string(view.height) + " " + shell_quoted(pdf) + " " +
                       shell_quoted(dir.file("face")));
        std::ifstream in(dir.file("face.pgm"), std::ios::binary);
        std::string magic;
        int w = 0, h = 0, max = 0;
        in >> magic >> w >> h >> max;
        in.get();
        ASSERT_EQ(w, view.width);
        ASSERT_EQ(h, view.height);
        std::string grey(static_cast<std::size_t>(w * h), '\xff');
        in.read(grey.data(), static_cast<std::streamsize>(grey.size()));
        std::vector<double> theirs =
            ink_of_tiles(reinterpret_cast<const unsigned char*>(grey.data()), w, h, w, 1, across, down);
        int differ = 0, inked = 0, blank = 0;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            // Ink against (nearly) none: the blocks of text are not where they print.
            differ += std::max(ours[i], theirs[i]) > 0.02 && std::min(ours[i], theirs[i]) < 0.002;
            inked += theirs[i] > 0.05;
            blank += theirs[i] == 0;
        }
        EXPECT_EQ(differ, 0) << "columns " << c.columns << "\n"
                             << picture(ours, across) << "\n" << picture(theirs, across);
        EXPECT_GT(inked, 10);
        EXPECT_GT(blank, 10);
    }
}

// The paper fits the box whole at zoom 1 and is centred in it; zoomed, the
// view's centre moves with the point asked for but never past the paper's edge.
TEST(FaceImage, ZoomedViewStaysOnThePaper) {
    PageGrid grid;
    grid.sheet_w = 595;
    grid.sheet_h = 842;
    struct Case {
        double zoom, cx, cy;
        double x, y;  // where the paper's top left lands
    } cases[] = {
        {1, 0.5, 0.5, (1000 - 500 * 595 / 842.0) / 2, 0},
        {1, 0.0, 1.0, (1000 - 500 * 595 / 842.0) / 2, 0},  // the centre means nothing unzoomed
        {4, 0.0, 0.0, 0, 0},                                 // the top left corner, not past it
        {4, 1.0, 1.0, 1000 - 4 * 500 * 595 / 842.0, 500 - 2000},
        {4, 0.5, 0.5, 500 - 1000 * 595 / 842.0, 250 - 1000},
    };
    for (const Case& c : cases) {
        FaceView view;
        view.width = 1000;
        view.height = 500;
        view.zoom = c.zoom;
        view.centre_x = c.cx;
        view.centre_y = c.cy;
        FacePlacement at = place_face(grid, view);
        EXPECT_NEAR(at.h, 500 * c.zoom, 1e-6);
        EXPECT_NEAR(at.x, c.x, 1e-6) << c.zoom << " " << c.cx;
        EXPECT_NEAR(at.y, c.y, 1e-6) << c.zoom << " " << c.cy;
    }
}

// The status line takes exactly the width less one cell: a double-width
// character that would straddle the end is left out whole, and a control
// character in a file name is shown as '?', never sent to the terminal.
TEST(PreviewStatus, CutToTheWidthWithoutSplittingACharacter) {
    SourceText source = layout_test::utf8_text("x\n");
    OptionBlock options = builtin_options;
    options.columns = 0;  // the booklet: a second slot, blank
    PagedDocument doc;
    std::vector<const SourceText*> files{&source};
    struct Case {
        const char* name;
        int cols;
        const char* line;
    } cases[] = {
        {"a.txt", 40, " a.txt  sheet 1 of 1: pages 1, blank  A"},
        {"日本.txt", 5, " 日 "},  // 本 would take cells 4-5 of 4
        {"日本.txt", 6, " 日本"},
        // A name too long for the line gives way from its start, so the
        // sheet shows; the keys are cut first.
        {"長い名前のファイル_2026年12月_第三四半期の報告書.txt", 72,
         " ...期の報告書.txt  sheet 1 of 1: pages 1, blank  A4 landscape booklet "},
        {"長い名前のファイル_2026年12月_第三四半期の報告書.txt", 30, " ...告書.txt  sheet 1 of 1: p"},
        {"a\x1b[2J", 12, " a?[2J  she"},
    };
    for (const Case& c : cases) {
        source.name = c.name;
        paginate_document(files, check_options(options), 1, 0, doc);
        StatusFacts facts;
        facts.doc = &doc;
        EXPECT_EQ(status_line(facts, c.cols), c.line) << c.name << " " << c.cols;
    }
    {
        StatusFacts facts;
        facts.doc = &doc;
        facts.zoom = 1.5;
        facts.documents = 2;
        facts.typed = "12";
        const std::string line = status_line(facts, 200);
        EXPECT_EQ(line.size(), 199u);
        EXPECT_NE(line.find("  A4 landscape booklet  x1.5  document 1 of 2  go to sheet: 12_ "), std::string::npos)
            << line;
    }
}

}  // namespace
