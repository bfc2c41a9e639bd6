#pragma once
// A sheet: what one tab of a layout group shows (a text, HTML or image
// document). The window and the tab strip ask any sheet for its name, file,
// state and colours through this base; the sheet reports its own changes to
// the group that holds it through `sheet::handler`.

#include <cstdint>
#include <string>

#include "app/window/sheets/sheet_session.h"
#include "core/function.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "core/value.h"
#include "render/color.h"

class control;
class window;

inline constexpr uint32_t sheet_semi_transient = 1;
inline constexpr uint32_t sheet_unlisted = 2;

class sheet : public ref_counted {
public:
    // What a sheet tells the group holding it (or its transient slot).
    class handler {
    public:
        virtual ~handler() = default;
        virtual void on_sheet_focused(sheet* s) = 0;
        virtual void on_sheet_modified(sheet* s) = 0;
        virtual void on_sheet_status_changed(sheet* s) = 0;
        virtual void on_sheet_renamed(sheet* s) = 0;
        virtual void schedule_session_save(sheet* s) = 0;
        virtual void schedule_session_save_soon(sheet* s) = 0;
        virtual void on_sheet_saved(sheet* s) = 0;
        virtual void close_sheet(sheet* s) = 0;
    };

    sheet() = default;
    ~sheet() override = default;

    virtual substring name() = 0;
    virtual void set_name(substring name) = 0;
    // The tab's tool tip: the file name with the home folder as "~".
    virtual std::string display_path();
    virtual std::string file_name() = 0;
    // The key the window finds an open file under.
    virtual std::string file_name_or_untitled() { return file_name(); }
    // 0 clean, 1 added, 2 added and dirty, 3 modified, 4 deleted.
    virtual unsigned modified_state() = 0;
    virtual packed_color tint_color() = 0;
    virtual packed_color text_color() = 0;
    virtual packed_color accent_color() = 0;
    virtual void save(window*, function<void(bool) &&> done) { std::move(done)(true); }
    virtual void finish_background_work() {}
    virtual SP<sheet> clone() = 0;
    virtual bool is_loading() = 0;
    virtual void add_on_loaded(control* owner, function<void()> f) = 0;
    virtual void remove_on_loaded(control* owner) = 0;
    virtual void add_on_close(function<void()> f) = 0;
    virtual void run_on_close() = 0;
    virtual control* container_control() = 0;
    // Carries "highlighted" while the sheet is its active group's current one.
    virtual control* content_control() = 0;
    virtual bool can_store_in_session() { return true; }
    // The sheet's entry; false leaves the sheet out of the session.
    virtual bool to_session(value* entry, sheet_session_writer& writer) = 0;
    virtual void from_session(value const& entry, sheet_session_reader const& reader) = 0;
    virtual void refresh_status() = 0;
    virtual bool can_close_without_prompt() { return true; }
    virtual void close(window*, function<void(bool) &&> done) { std::move(done)(true); }

    substring label_suffix() const { return label_suffix_; }
    // Tells the handler of a change.
    void set_label_suffix(substring suffix);
    bool is_semi_transient() const { return flags_ & sheet_semi_transient; }
    bool is_unlisted() const { return flags_ & sheet_unlisted; }
    uint32_t flags() const { return flags_; }
    void set_flags(uint32_t f) { flags_ = f; }
    // The group holding the sheet, null when none does; only the groups and
    // the list set it.
    sheet::handler* holder() const { return handler_; }
    void set_holder(sheet::handler* h) { handler_ = h; }

private:
    sheet::handler* handler_ = nullptr;
    uint32_t flags_ = 0;
    std::string label_suffix_;
};
