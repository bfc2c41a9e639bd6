#pragma once
// The Python type MultiCompletionList of corvane_api: one answer to one
// completion query of the editor (event 38). It counts the completion lists
// appended to it, turns each list's entries into wire-form items as they
// arrive, and sends everything collected with request 197 once no list is
// outstanding and ready() has been called.

struct _typeobject;

// The type, made ready; null with the interpreter's error set.
_typeobject* multi_completion_list_type();
