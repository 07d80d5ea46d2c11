// The order of a document's logical pages on the sheets: copies, the two
// passes of odd/even printing, and the folded booklet's imposition.
#include "printer/layout/typeset.hpp"

#include <algorithm>
#include <cstddef>

#include "app/form_rules.hpp"

void order_pages(std::size_t pages, const CheckedOptions& checked, unsigned copies, PrintOrder& order) {
    const OptionBlock& options = checked.record();
    // The copies asked for (the record's, or 1 when the spooler makes them)
    // keep to the rule of the record's word.
    const FormRule& copies_rule = *form_rule_at(offsetof(OptionBlock, copies));
    copies = std::clamp(copies, unsigned{copies_rule.low}, unsigned{copies_rule.high});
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
