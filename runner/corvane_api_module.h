#pragma once
// The built-in module corvane_api: one method per editor request, the local
// functions and set_timeout_async. Registered under "corvane_api" before the
// interpreter starts; the first import makes it.

struct _object;

// The new module, or null with the interpreter's error set.
_object* init_corvane_api();
