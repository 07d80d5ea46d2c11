// A seam in the host file services for tests: make the nth call of one kind
// from now fail, or make a directory search step meet a critical error (the
// step still answers, the critical-error hook is called during it).
#pragma once

enum class FaultPoint { write, flush, close, rename, find_step };

void fault_arm(FaultPoint point, int nth);
void fault_clear();
// Called by the file services: true when this call is to fail.
bool fault_hit(FaultPoint point);
