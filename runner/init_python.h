#pragma once
// The embedded interpreter's start-up, once, on the main thread: search
// path, bytecode cache, switches (no site, optimisation level 1, no
// environment), the corvane_api module, then the import of corvane and the
// lookup of its CompletionItem and FileTooLargeError. Never finalised.

#include <string>

// False when configuring or initialising failed (the reason printed). On
// return the calling thread no longer holds the interpreter lock.
bool init_python(bool python33_disabled);

// Runs "import corvane", then finds its CompletionItem slots and its
// FileTooLargeError; each error is printed. Holds the interpreter lock.
void import_corvane();

// A new block from the C allocator holding the text as wide characters and
// a terminating 0; aborts when memory runs out.
wchar_t* dupwcstr(std::string const& text);
