// The process-wide records of the core, one instance each, are defined together in records.cpp;
// each is declared in the header of the one part that writes it. This is their one reset.
#pragma once

// Every record back to its value at program start, the pen and brush of the canvas released. For
// runs of several flights in one process (tests, fuzzing); the program itself never needs it.
void reset_records();
