// What the Windows drawing surface tells of the GDI objects it could not release: a pen deleted
// while it is still selected into its device context, or a DeleteObject that failed. Such an
// object is lost until the program ends, and a program that loses one with every window message
// reaches the system's limit of GDI objects and can no longer draw.
#pragma once

#include <cstdint>

// How many objects could not be released so far; each is also told on standard error.
int32_t gdi_release_failures();
