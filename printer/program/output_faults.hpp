// A seam over the print program's output file for tests: make the nth write,
// sync or rename from now fail, a write as a full disk does; and how many
// such calls a run makes.
#pragma once

enum class OutputFault { write, sync, rename };

void output_fault_arm(OutputFault point, int nth);
// Disarms every point and sets the call counts to 0.
void output_fault_clear();
// How many calls of that kind were made since the last clear.
int output_fault_calls(OutputFault point);
// Called by the output file: true when this call is to fail.
bool output_fault_hit(OutputFault point);
