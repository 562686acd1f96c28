// The system's own words for an error of Windows (of its files, COM ports or sockets), for the
// messages of the position links. Defined with the Windows lines (lines_windows.cpp).
#pragma once

#include <string>

namespace link_system {

std::string windows_reason(unsigned long error);

}  // namespace link_system
