#pragma once
// What goto anything asks of its window: the files to list (open sheets
// first, then the files of the project folders), showing and opening them,
// the transient preview, and the find pattern goto word leaves behind. The
// window's goto add-on answers it.

#include <memory>
#include <string>
#include <vector>

#include "app/window/sheets/sheet.h"
#include "core/memory_arena.h"
#include "core/ref_counted.h"
#include "core/substring.h"

struct goto_file_entry {
    substring display;  // in the list's arena
    substring path;
    SP<::sheet> sheet;  // only for entries made from an open sheet
};

struct goto_file_entries {
    std::vector<goto_file_entry> entries;
    std::unique_ptr<memory_arena> arena = std::make_unique<memory_arena>(4096);
};

class goto_anything_file_handler {
public:
    virtual ~goto_anything_file_handler() = default;
    virtual void add_file_entries(goto_file_entries* out) = 0;
    virtual void on_show() {}
    // Transient: the sheet (null: none) becomes the active group's preview.
    // Otherwise its tab is selected, with `extend` added to the selection.
    virtual void show_sheet(::sheet* s, bool transient, bool extend) = 0;
    virtual SP<::sheet> open_file(substring path, bool transient, bool extend, bool replace, bool clear_to_right) = 0;
    // Promotes `keep` to a tab, or without one drops the preview.
    virtual void end_preview(::sheet* keep) = 0;
    virtual SP<::sheet> transient_sheet() = 0;
    virtual void set_find_text(std::string const& text) = 0;
};
