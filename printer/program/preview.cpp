// The preview's loop: the documents paginated up front (marks only), one
// sheet face drawn when it is shown, keys taken in batches so that a key
// held down draws once for all it sent, a resize drawing again at the new
// size, and the terminal given back on every way out.
#include "printer/program/preview.hpp"

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "printer/program/messages.hpp"
#include "printer/program/preview_keys.hpp"
#include "printer/program/preview_status.hpp"
#include "printer/program/preview_terminal.hpp"
#include "printer/render/face_image.hpp"
#include "printer/render/fonts.hpp"
#include "printer/render/sheet_faces.hpp"

namespace {

constexpr double zoom_levels[] = {1, 1.5, 2, 3, 4, 6, 8};
constexpr int zoom_count = sizeof zoom_levels / sizeof zoom_levels[0];
constexpr int esc_wait_ms = 60;  // a lone ESC: the Esc key, unless more follows this soon
constexpr int default_cell_w = 10, default_cell_h = 20;

// The cells a picture covers.
struct CellBox {
    int col = 0, row = 0, cols = 0, rows = 0;
    bool operator!=(const CellBox& o) const { return col != o.col || row != o.row || cols != o.cols || rows != o.rows; }
};

// One sheet face of the run: its document and its place in that document's order.
struct Sheet {
    std::size_t document;
    std::size_t face;
};

struct Preview {
    std::vector<PagedDocument> docs;
    std::vector<Sheet> sheets;
    std::vector<std::size_t> first_sheet;  // of each document
    FontSet fonts;
    FaceImages images;
    PreviewTerminal term;
    TerminalReport report;
    Picture picture;
    std::size_t current = 0;
    int zoom = 0;
    double centre_x = 0.5, centre_y = 0.5;
    std::string typed;    // digits of a sheet number being typed
    std::string message;  // shown once in the status line
    bool clear_first = true;
    CellBox last_box;     // where the last picture went
};

// The box of pixels the picture takes (all rows but the status line's) and
// the view of the paper in it.
FaceView view_now(const Preview& p, const TerminalSize& size) {
    FaceView view;
    view.width = size.cols * (size.cell_w > 0 ? size.cell_w : default_cell_w);
    view.height = (size.rows - 1) * (size.cell_h > 0 ? size.cell_h : default_cell_h);
    view.zoom = zoom_levels[p.zoom];
    view.centre_x = p.centre_x;
    view.centre_y = p.centre_y;
    return view;
}

std::string status_text(const Preview& p, const TerminalSize& size) {
    const Sheet& s = p.sheets[p.current];
    StatusFacts facts;
    facts.doc = &p.docs[s.document];
    facts.face = s.face;
    facts.document = s.document;
    facts.documents = p.docs.size();
    facts.zoom = zoom_levels[p.zoom];
    facts.typed = p.typed;
    facts.message = p.message;
    return "\x1b[" + std::to_string(size.rows) + ";1H\x1b[0;7m" + for_terminal(status_line(facts, size.cols)) +
           "\x1b[0m";
}

// In a graphics mode only the cells the paper covers are sent (the bytes
// go with the picture's area); symbols fill the whole box, ground and all.
CellBox paper_cells(const Preview& p, const FaceView& view, int cols, int rows, int cell_w, int cell_h) {
    CellBox box{0, 0, cols, rows};
    if (p.picture.mode == PictureMode::symbols) return box;
    FacePlacement at = place_face(p.images.grid, view);
    box.col = std::clamp(static_cast<int>(at.x / cell_w), 0, cols - 1);
    box.cols = std::clamp(static_cast<int>(std::ceil((at.x + at.w) / cell_w)), box.col + 1, cols) - box.col;
    box.row = std::clamp(static_cast<int>(at.y / cell_h), 0, rows - 1);
    box.rows = std::clamp(static_cast<int>(std::ceil((at.y + at.h) / cell_h)), box.row + 1, rows) - box.row;
    return box;
}

// The picture of the current sheet and the status line under it.
void draw(Preview& p) {
    TerminalSize size = terminal_size(p.term, p.report);
    int cell_w = size.cell_w > 0 ? size.cell_w : default_cell_w;
    int cell_h = size.cell_h > 0 ? size.cell_h : default_cell_h;
    int rows = size.rows - 1;
    std::string picture;
    CellBox box;
    if (rows >= 1 && size.cols >= 2) {
        const Sheet& s = p.sheets[p.current];
        const FaceView view = view_now(p, size);
        std::string error;
        cairo_surface_t* image = face_image(p.images, p.docs[s.document], s.face, view, error);
        if (image == nullptr) {
            p.message = translated_reason(error);
        } else {
            box = paper_cells(p, view, size.cols, rows, cell_w, cell_h);
            int stride = cairo_image_surface_get_stride(image);
            cairo_surface_t* part = cairo_image_surface_create_for_data(
                cairo_image_surface_get_data(image) + box.row * cell_h * stride + box.col * cell_w * 4,
                CAIRO_FORMAT_ARGB32, box.cols * cell_w, box.rows * cell_h, stride);
            picture = "\x1b[" + std::to_string(box.row + 1) + ";" + std::to_string(box.col + 1) + "H" +
                      picture_encode(p.picture, part, box.cols, box.rows, cell_w, cell_h);
            cairo_surface_destroy(part);
            cairo_surface_destroy(image);
        }
    }
    // A picture of another place or size leaves nothing of the last one behind.
    std::string out = picture_clear(p.picture);
    if (p.clear_first || box != p.last_box) out += "\x1b[0m\x1b[2J";
    p.clear_first = false;
    p.last_box = box;
    out += picture + status_text(p, size);
    p.message.clear();
    terminal_write(p.term, out);
}

// Keeps the view's centre where the paper still fills the box.
void settle_centre(Preview& p) {
    if (p.zoom == 0) {
        p.centre_x = p.centre_y = 0.5;
        return;
    }
    const FaceView view = view_now(p, terminal_size(p.term, p.report));
    FacePlacement at = place_face(p.images.grid, view);
    p.centre_x = at.w > view.width ? (view.width / 2.0 - at.x) / at.w : 0.5;
    p.centre_y = at.h > view.height ? (view.height / 2.0 - at.y) / at.h : 0.5;
}

// Moves the view by a quarter of the box.
void pan(Preview& p, double dx, double dy) {
    const FaceView view = view_now(p, terminal_size(p.term, p.report));
    FacePlacement at = place_face(p.images.grid, view);
    p.centre_x += dx * view.width / 4 / at.w;
    p.centre_y += dy * view.height / 4 / at.h;
    settle_centre(p);
}

void go_to(Preview& p, std::size_t sheet) {
    p.current = std::min(sheet, p.sheets.size() - 1);
}

enum class Step { stay, draw, quit, print };

Step apply(Preview& p, const PreviewInput& in) {
    const std::size_t last = p.sheets.size() - 1;
    const bool zoomed = p.zoom > 0;
    switch (in.key) {
    case PreviewKey::next: go_to(p, p.current < last ? p.current + 1 : last); break;
    case PreviewKey::previous: go_to(p, p.current > 0 ? p.current - 1 : 0); break;
    case PreviewKey::down:
    case PreviewKey::right:
        if (zoomed) pan(p, in.key == PreviewKey::right ? 1 : 0, in.key == PreviewKey::down ? 1 : 0);
        else go_to(p, p.current < last ? p.current + 1 : last);
        break;
    case PreviewKey::up:
    case PreviewKey::left:
        if (zoomed) pan(p, in.key == PreviewKey::left ? -1 : 0, in.key == PreviewKey::up ? -1 : 0);
        else go_to(p, p.current > 0 ? p.current - 1 : 0);
        break;
    case PreviewKey::first: go_to(p, 0); break;
    case PreviewKey::last: go_to(p, last); break;
    case PreviewKey::zoom_in:
    case PreviewKey::zoom_out:
        p.zoom = std::clamp(p.zoom + (in.key == PreviewKey::zoom_in ? 1 : -1), 0, zoom_count - 1);
        settle_centre(p);
        break;
    case PreviewKey::digit:
        if (p.typed.size() < 9) p.typed += in.digit;
        break;
    case PreviewKey::backspace:
        if (!p.typed.empty()) p.typed.pop_back();
        break;
    case PreviewKey::enter: {
        if (p.typed.empty()) break;
        // A sheet of the document shown.
        const Sheet& s = p.sheets[p.current];
        unsigned long n = std::stoul(p.typed);
        std::size_t faces = p.docs[s.document].order.faces.size();
        p.typed.clear();
        if (n < 1 || n > faces) {
            p.message = message_text(Message::preview_no_sheet, {std::to_string(n), std::to_string(faces)});
            break;
        }
        go_to(p, p.first_sheet[s.document] + n - 1);
        break;
    }
    case PreviewKey::quit:
        if (p.typed.empty()) return Step::quit;
        p.typed.clear();
        break;
    case PreviewKey::print: return Step::print;
    case PreviewKey::interrupt: terminal_die_by(p.term, SIGINT);
    case PreviewKey::suspend:
        terminal_suspend(p.term);
        p.clear_first = true;
        break;
    case PreviewKey::redraw: p.clear_first = true; break;
    }
    return Step::draw;
}

bool prepare(Preview& p, const std::vector<std::vector<const SourceText*>>& documents, const CheckedOptions& options,
             std::time_t now, std::string& error) {
    p.docs.resize(documents.size());
    for (std::size_t d = 0; d < documents.size(); ++d) {
        // One copy: the copies repeat the same sheets.
        paginate_document(documents[d], options, 1, now, p.docs[d]);
        p.first_sheet.push_back(p.sheets.size());
        for (std::size_t f = 0; f < p.docs[d].order.faces.size(); ++f) p.sheets.push_back({d, f});
    }
    if (p.sheets.empty()) {
        error = "nothing to show";
        return false;
    }
    return face_images_open(p.images, p.fonts, p.docs.front(), error);
}

}  // namespace

PreviewResult preview_documents(const std::vector<std::vector<const SourceText*>>& documents,
                                const CheckedOptions& options, std::time_t now, PictureMode mode) {
    PreviewResult result;
    if (!picture_library_open()) {
        result.status = 1;
        return result;
    }
    Preview p;
    std::string error;
    if (!prepare(p, documents, options, now, error) || !terminal_take(p.term, error)) {
        report(Message::preview_failed, {translated_reason(error)});
        fonts_close(p.fonts);
        result.status = 1;
        return result;
    }
    std::string input;
    // The terminal is asked unless the mode is forced and the kernel knows the cell size.
    TerminalSize known = terminal_size(p.term, p.report);
    if (mode == PictureMode::detect || known.cell_w == 0) terminal_ask(p.term, p.report, input);
    picture_open(p.picture, mode, p.report.answered ? (p.report.sixel ? 1 : 0) : -1);
    p.term.tail = picture_clear(p.picture);
    draw(p);
    bool done = false;
    while (!done) {
        int sig = 0;
        // A lone ESC waits a moment for the rest of its sequence.
        int timeout = !input.empty() && input.back() == '\x1b' ? esc_wait_ms : -1;
        TerminalEvent event = terminal_wait(p.term, input, timeout, sig);
        if (event == TerminalEvent::closed) break;
        bool redraw = false;
        if (event == TerminalEvent::signal) {
            if (sig == SIGWINCH || sig == SIGCONT) {
                if (sig == SIGCONT) terminal_resume(p.term);
                p.clear_first = true;
                settle_centre(p);
                redraw = true;
            } else if (sig != SIGTSTP) {
                terminal_die_by(p.term, sig);
            }
        }
        std::vector<PreviewInput> keys;
        decode_keys(input, event == TerminalEvent::timeout, keys);
        for (const PreviewInput& key : keys) {
            Step step = apply(p, key);
            if (step == Step::quit || step == Step::print) {
                result.print = step == Step::print;
                result.document = p.sheets[p.current].document;
                done = true;
                break;
            }
            redraw = redraw || step == Step::draw;
        }
        if (!done && redraw) draw(p);
    }
    terminal_give_back(p.term);
    picture_close(p.picture);
    fonts_close(p.fonts);
    return result;
}
