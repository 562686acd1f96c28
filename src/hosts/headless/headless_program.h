// The headless program's whole run, as a library: its main and the fuzz targets share it.
#pragma once

#include "hosts/headless/options.h"

// Flies one flight as the options ask and returns the program's exit status. Each flight starts
// from the core's records as at program start, and the host keeps nothing from one to the next,
// so that one process can fly many. The process works in the options' folder during the run and
// is back in the folder it started in afterwards.
int run_headless(const HeadlessOptions& options);

// The program: its command line, then the run.
int headless_main(int argc, char** argv);
