// The fault seam of the output file: countdowns, one per kind of call.
#include "printer/program/output_faults.hpp"

namespace {

constexpr int point_count = 3;
int countdown[point_count];  // 0: not armed; n: the nth call from now fails
int calls[point_count];      // calls since the last clear

}  // namespace

void output_fault_arm(OutputFault point, int nth) {
    countdown[static_cast<int>(point)] = nth > 0 ? nth : 0;
}

void output_fault_clear() {
    for (int& left : countdown) left = 0;
    for (int& count : calls) count = 0;
}

int output_fault_calls(OutputFault point) { return calls[static_cast<int>(point)]; }

bool output_fault_hit(OutputFault point) {
    ++calls[static_cast<int>(point)];
    int& left = countdown[static_cast<int>(point)];
    if (left == 0) return false;
    return --left == 0;
}
