#pragma once
// Opening URIs and folders with the desktop's handlers. Main thread only;
// what the handler then does is not reported.

// Where px_show_uri sends a URI. Tests install one to see what would have
// been opened without a desktop.
class uri_backend {
public:
    virtual ~uri_backend() = default;
    virtual void show_uri(char const* uri) = 0;
};

// The backend px_show_uri goes through from now on, not owned; null gives
// the desktop's handlers back.
void px_set_uri_backend(uri_backend* backend);

// Opens the URI with the installed backend, or the handler GTK finds for it.
void px_show_uri(char const* uri);
// Opens the folder as a file URI; nothing for a null or empty path or one
// that cannot be made a URI.
void px_open_folder(char const* path);
