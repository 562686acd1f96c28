// simulator_pc_headless: the simulator without a window, on a virtual clock.
#include "hosts/headless/headless_program.h"

int main(int argc, char** argv) { return headless_main(argc, argv); }
