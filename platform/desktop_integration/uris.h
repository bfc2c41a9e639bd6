#pragma once
// Opening URIs and folders with the desktop's handlers. Main thread only;
// what the handler then does is not reported.

// Opens the URI with the handler GTK finds for it.
void px_show_uri(char const* uri);
// Opens the folder as a file URI; nothing for a null or empty path or one
// that cannot be made a URI.
void px_open_folder(char const* path);
