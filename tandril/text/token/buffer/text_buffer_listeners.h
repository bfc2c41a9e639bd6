#pragma once
// The listener lists of a TextBuffer and the record of one text change that
// the text listeners receive.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/function.h"
#include "core/safe_vector.h"

class TextBufferView;

// One primitive edit as the text listeners see it. Rows and columns are
// those of a and b in the text before the change.
struct text_change {
    int64_t a = 0;
    int32_t a_row = 0;
    int32_t a_col = 0;
    int32_t a_col_utf16 = 0;
    int32_t a_col_utf8 = 0;
    // a for an insertion.
    int64_t b = 0;
    int32_t b_row = 0;
    int32_t b_col = 0;
    int32_t b_col_utf16 = 0;
    int32_t b_col_utf8 = 0;
    // The removed text's length; 0 for an insertion.
    int64_t len_utf16 = 0;
    int64_t len_utf8 = 0;
    // The inserted text as UTF-8; empty for an erasure.
    std::string text;

    friend bool operator==(text_change const&, text_change const&) = default;
};

// Callbacks by owner key, called in the order they were added. A callback
// may add or remove entries, its own included, while the list is called:
// entries added during a call are left for the next one, and entries removed
// before their turn are skipped. Entries may name a view, so that a call can
// reach the entries of one view only.
template <class... Args>
class listener_list {
public:
    void add(void const* owner, function<void(Args...)>&& callback, TextBufferView* view = nullptr) {
        if (callback) entries.push_back(std::make_shared<entry>(owner, view, std::move(callback)));
    }

    // Walks from the last entry to the first.
    void remove(void const* owner) {
        for (size_t i = entries.size(); i-- > 0;) {
            if (entries[i]->owner == owner) entries.erase(i);
        }
    }

    // Most lists are empty on most edits: checked inline, so that firing one
    // makes no call and registers no iterator.
    void call(Args... args) {
        if (!entries.empty()) call_matching(nullptr, std::forward<Args>(args)...);
    }
    // The entries naming `view`; every entry for null.
    void call_for_view(TextBufferView* view) {
        if (!entries.empty()) call_matching(view);
    }
    // Calls the list, then drops the entries that were called.
    void call_once() {
        std::vector<std::shared_ptr<entry>> called;
        for (auto it = entries.begin(), end = entries.end(); !(it == end); ++it) {
            std::shared_ptr<entry> held = *it;
            called.push_back(held);
            held->callback();
        }
        for (size_t i = entries.size(); i-- > 0;) {
            for (std::shared_ptr<entry> const& done : called) {
                if (entries[i] == done) {
                    entries.erase(i);
                    break;
                }
            }
        }
    }

    bool empty() const { return entries.empty(); }
    size_t size() const { return entries.size(); }
    bool has_owner(void const* owner) const {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i]->owner == owner) return true;
        }
        return false;
    }

private:
    struct entry {
        entry(void const* o, TextBufferView* v, function<void(Args...)>&& c)
            : owner(o), view(v), callback(std::move(c)) {}
        void const* owner;
        TextBufferView* view;
        function<void(Args...)> callback;
    };

    template <class... Passed>
    void call_matching(TextBufferView* view, Passed&&... args) {
        // The entry is held while it runs, so that removing it from inside
        // its callback does not free the callable.
        for (auto it = entries.begin(), end = entries.end(); !(it == end); ++it) {
            if (view && (*it)->view != view) continue;
            std::shared_ptr<entry> held = *it;
            held->callback(std::forward<Passed>(args)...);
        }
    }

    safe_vector<std::shared_ptr<entry>> entries;
};

// Every listener list of a TextBuffer. for_each_list is the one place that
// names them all, so that removing an owner reaches each list.
struct text_buffer_listener_lists {
    listener_list<> early_load;
    listener_list<> each_load;
    listener_list<> load;
    listener_list<> revert;
    listener_list<> reload;
    listener_list<> pre_save;
    listener_list<> post_save;
    listener_list<> lines_left;
    listener_list<TextBufferView*> modified;
    listener_list<> selection_modified;
    listener_list<> view_selection;
    listener_list<std::vector<text_change> const&> text;
    listener_list<std::vector<text_change> const&> edit;
    listener_list<> source_changed;
    listener_list<> load_start;
    listener_list<> info;
    listener_list<> phantom;
    listener_list<> reference;

    template <class Visit>
    void for_each_list(Visit&& visit) {
        visit(early_load);
        visit(each_load);
        visit(load);
        visit(revert);
        visit(reload);
        visit(pre_save);
        visit(post_save);
        visit(lines_left);
        visit(modified);
        visit(selection_modified);
        visit(view_selection);
        visit(text);
        visit(edit);
        visit(source_changed);
        visit(load_start);
        visit(info);
        visit(phantom);
        visit(reference);
    }

    void remove(void const* owner) {
        for_each_list([owner](auto& list) { list.remove(owner); });
    }
};

// A list added above must be added to for_each_list too; then this count.
static_assert(sizeof(text_buffer_listener_lists) == 18 * sizeof(listener_list<>));
