// simulator_pc_headless: the simulator without a window, on a virtual clock.
#include "hosts/headless/headless_program.h"
#include "hosts/headless/stop_request.h"

int main(int argc, char** argv) {
    // A Ctrl+C, a kill or the terminal's end closes the window and ends the run as a close does.
    watch_stop_requests();
    return headless_main(argc, argv);
}
