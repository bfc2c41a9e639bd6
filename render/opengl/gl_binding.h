#pragma once
// OpenGL is opened at run time: libGL by file name, then every function of
// the table through glXGetProcAddressARB. Nothing of GL is linked.

#include <string>

// True when every required function was found. Otherwise `error` (when not
// null) gets the reason: the library that did not open, or the name of the
// first missing function. Binds once; later calls give the same answer.
bool bind_gl_library(std::string* error);
