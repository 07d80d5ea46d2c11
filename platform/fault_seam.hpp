// A seam for tests in the code that writes files, shared by the utility's
// host file services and the print program's output file: make the nth call
// of one kind from now fail (a write as a full disk does), or make a
// directory search step meet a critical error (the step still answers, the
// critical-error hook is called during it).
#pragma once

enum class FaultPoint {
    write,      // a write to a file
    flush,      // the host file services: a buffered file's flush
    close,      // the host file services: a file's close
    rename,     // a rename
    find_step,  // the host file services: a directory search step
    sync,       // the print program's output file: its sync to the disk
};

void fault_arm(FaultPoint point, int nth);
// Disarms every point and sets the call counts to 0.
void fault_clear();
// How many calls of that kind reached the seam since the last clear.
int fault_calls(FaultPoint point);
// Called by the code behind the seam: true when this call is to fail.
bool fault_hit(FaultPoint point);
