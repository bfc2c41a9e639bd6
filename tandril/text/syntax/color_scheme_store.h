#pragma once
// ColorSchemeStore: the one place colour schemes are loaded and shared.
// Each path is loaded once into a SelectorStyler; every request gets a new
// Styler over it. An empty or failing path gives the empty default scheme
// (the failure shown to the user), retired scheme paths are redirected to
// their new package, and a scheme whose files change is forgotten so the
// next request loads it again. Main thread only.

#include <map>
#include <string>

#include "core/ref_counted.h"
#include "core/resource_loader.h"
#include "tandril/text/syntax/selector_styler.h"
#include "tandril/text/syntax/styler.h"

class ColorSchemeStore {
public:
    // Registers the store's change listeners with the loader, which must
    // outlive the store.
    explicit ColorSchemeStore(resource_loader* loader);
    ~ColorSchemeStore();
    ColorSchemeStore(ColorSchemeStore const&) = delete;
    ColorSchemeStore& operator=(ColorSchemeStore const&) = delete;

    // Never null. A failure is shown to the user, or only logged when
    // `tell_user` is false (for readers whose text views report it).
    SP<Styler> get_styler(std::string const& path, bool tell_user = true);
    SP<Styler> default_styler();
    // Drops every cached scheme of the path's base name and posts
    // "reload_file_settings".
    void on_scheme_changed(substring path);

private:
    resource_loader* const loader;
    SP<SelectorStyler> default_scheme;
    std::map<std::string, SP<SelectorStyler>> schemes;
};
