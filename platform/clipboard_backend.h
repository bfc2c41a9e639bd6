#pragma once
// Where the clipboard functions of clipboard.h send their work. None is
// installed normally and they reach the desktop; tests install one that keeps
// the text in the process. Main thread.

#include <string>

#include "core/function.h"
#include "core/substring.h"

enum px_clipboard_kind : int;

using clipboard_text_callback = function<void(std::string const& text, std::string const& extra) &&>;

class clipboard_backend {
public:
    virtual ~clipboard_backend() = default;

    // Empty MIME type, key or data mean none.
    virtual void set_text(px_clipboard_kind kind, substring text, substring mime_type, substring extra_key,
                          substring extra_data) = 0;
    // False when the read is refused (`done` is dropped uncalled); otherwise
    // `done` runs later, exactly once.
    virtual bool request_text(px_clipboard_kind kind, substring extra_key, clipboard_text_callback&& done) = 0;
};

// Null goes back to the desktop's clipboard. The backend is not owned and
// must outlive its installation.
void install_clipboard_backend(clipboard_backend* backend);
clipboard_backend* installed_clipboard_backend();
