// The fault seam: countdowns, one per kind of call.
#include "platform/fault_seam.hpp"

namespace {

constexpr int point_count = 6;
int countdown[point_count];  // 0: not armed; n: the nth call from now fails
int calls[point_count];      // calls since the last clear

}  // namespace

void fault_arm(FaultPoint point, int nth) {
    countdown[static_cast<int>(point)] = nth > 0 ? nth : 0;
}

void fault_clear() {
    for (int& left : countdown) left = 0;
    for (int& count : calls) count = 0;
}

int fault_calls(FaultPoint point) { return calls[static_cast<int>(point)]; }

bool fault_hit(FaultPoint point) {
    ++calls[static_cast<int>(point)];
    int& left = countdown[static_cast<int>(point)];
    if (left == 0) return false;
    return --left == 0;
}
