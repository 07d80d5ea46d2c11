// Placeholder: the module's routines, still to be written.
#include "platform/host/files/faults.hpp"
void fault_arm(FaultPoint, int) {}
void fault_clear() {}
bool fault_hit(FaultPoint) { return false; }
