// The order of a document's logical pages on the sheets: copies, the two
// passes of odd/even printing, and the folded booklet's imposition.
#include "printer/layout/typeset.hpp"

void order_pages(std::size_t pages, const OptionBlock& raw, unsigned copies, PrintOrder& order) {
    const OptionBlock options = clamp_to_form(raw);
    copies = copies < 1 ? 1 : copies > 16 ? 16 : copies;
    order.faces.clear();
    const long count = static_cast<long>(pages);
    if (options.columns == 0) {
        // Each sheet, printed on one side, carries two pages side by side.
        for (unsigned copy = 0; copy < copies; ++copy)
            for (long p = 0; p < count; p += 2) order.faces.push_back(SheetFace{p, p + 1 < count ? p + 1 : -1});
        order.second_pass = order.faces.size();
        return;
    }
    if (options.odd_even_split == 0 || pages < 2) {
        for (unsigned copy = 0; copy < copies; ++copy)
            for (long p = 0; p < count; ++p) order.faces.push_back(SheetFace{p, -1});
        order.second_pass = order.faces.size();
        return;
    }
    for (unsigned copy = 0; copy < copies; ++copy)
        for (long p = 0; p < count; p += 2) order.faces.push_back(SheetFace{p, -1});
    order.second_pass = order.faces.size();
    // The backs, in the order the turned-over stack feeds the sheets again.
    for (unsigned copy = 0; copy < copies; ++copy)
        for (long p = 1; p <= count; p += 2) order.faces.push_back(SheetFace{p < count ? p : -1, -1});
}
