// simulator_pc: the simulator on the Linux desktop. It takes no arguments and no settings: the
// data files in the working directory are all there is to configure.
#include <cstdio>

#include "hosts/gtk/gtk_window.h"

int main() {
    const int32_t result = run_main_dialog();
    if (result < 0) {
        std::fputs("simulator_pc: no display to show the window on\n", stderr);
        return 1;
    }
    return result;
}
