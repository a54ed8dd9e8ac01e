// The Win32 API, without the 16-bit era's `near` and `far` macros, which would
// rewrite ordinary names of this code.
#pragma once

#include <windows.h>

#undef near
#undef far
