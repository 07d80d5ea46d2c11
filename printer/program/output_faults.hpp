// A seam over the print program's output file for tests: make the nth write,
// sync or rename from now fail, a write as a full disk does.
#pragma once

enum class OutputFault { write, sync, rename };

void output_fault_arm(OutputFault point, int nth);
void output_fault_clear();
// Called by the output file: true when this call is to fail.
bool output_fault_hit(OutputFault point);
