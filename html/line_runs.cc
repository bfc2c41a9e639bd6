/*
 * Turns an HTML snippet into a flat list of styled text runs in two stages. The tokeniser drives a
 * sink that builds a small element tree, then a walk over that tree emits its texts in document
 * order with the flags and link in force at each point. Tag ids come from a per-thread name table
 * shared by successive snippets, and joined strings go into the caller's arena, so the runs
 * outlast the tree. A first error freezes the tree, and the walk still emits what it holds.
 */
#include "html/line_runs.h"

#include <memory>
#include <string>

#include "core/string_table.h"
#include "html/dom_node.h"
#include "html/html_names.h"
#include "html/html_token_sink.h"

namespace minihtml {

namespace {

// Destroys a tree bottom-up without recursion, however deep it is.
void destroy_tree(std::unique_ptr<element_node> root) {
    std::vector<std::unique_ptr<dom_node>> pending;
    pending.push_back(std::move(root));
    while (!pending.empty()) {
        std::unique_ptr<dom_node> node = std::move(pending.back());
        pending.pop_back();
        if (auto* e = dynamic_cast<element_node*>(node.get())) {
            for (auto& child : e->children) pending.push_back(std::move(child));
            // The node is released at the end of this pass with its child list already empty, so
            // its destructor has nothing to descend into.
            e->children.clear();
        }
    }
}

// The names of the thread's snippets: the built-in ones registered once,
// since every snippet would otherwise hash them all again, and emptied once
// unknown tag names from outside text have added this many.
constexpr unsigned long most_unknown_names = 1024;

// Interned ids are compared with the name_ constants, so the built-in names must go in first after
// a clear. The size is checked only when a builder starts: one snippet may pass the limit, and the
// next on the thread empties the table. That voids earlier ids, so two builders must not overlap
// on one thread.
string_table& snippet_names() {
    thread_local string_table names;
    if (names.empty() || names.size() > builtin_name_count + most_unknown_names) {
        names.clear();
        preload_html_names(&names);
    }
    return names;
}

// A second tree builder: no modes, no depth limit, and of the attributes
// only the href of an a element.
class snippet_builder : public html_token_sink {
public:
    snippet_builder(substring source, line_run_list* out) : source(source), out(out) {
        root = std::make_unique<element_node>(name_body);
        current = root.get();
    }
    ~snippet_builder() override { destroy_tree(std::move(root)); }

    void error(char const* at, parse_error_kind kind) override {
        if (stopped) return;
        log_parse_error(source, at, kind);
        stopped = true;
    }
    void open_element(substring name) override {
        // The pending attribute belongs to last_made, so it has to be stored before that pointer
        // moves to the new element.
        finish_attribute();
        if (stopped) return;
        uint16_t const tag = intern_lower(name);
        auto* element = static_cast<element_node*>(current->append(std::make_unique<element_node>(tag)));
        last_made = element;
        if (!is_void_tag(tag)) current = element;
    }
    void text(substring piece) override {
        if (stopped || piece.empty()) return;
        current->append(std::make_unique<text_node>(piece));
    }
    void close_element(substring name) override {
        if (stopped) return;
        substring const open = names.string16(current->tag);
        if (open.icompare(name) != 0) {
            log_mismatched_close(source, name, open);
            stopped = true;
            return;
        }
        current = current->parent;
        // A closing body tag can match the root, which has no parent. Going back to the root keeps
        // current from ever being null, and whatever follows is ignored.
        if (!current) {
            current = root.get();
            stopped = true;
        }
    }
    void new_attribute(substring name) override {
        finish_attribute();
        if (stopped) return;
        attribute = intern_lower(name);
        reading = true;
    }
    void add_value(substring piece) override {
        if (stopped || !reading || attribute != name_href || !last_made || last_made->tag != name_a) return;
        if (piece.empty()) return;
        // A value in one piece is kept by reference. With the pieces "x", "&" and "y", value
        // becomes "x", the second piece copies it and makes the buffer "x&", and the third makes
        // it "x&y".
        if (!joined && value.empty()) {
            value = piece;
            return;
        }
        if (!joined) buffer.assign(value.begin, value.length());
        joined = true;
        buffer.append(piece.begin, piece.length());
    }
    void commit() override { finish_attribute(); }
    void drop_attributes() override {
        reading = false;
        joined = false;
        value = {};
    }
    void finish() override { finish_attribute(); }
    memory_arena* arena() override { return out->strings(); }

    std::unique_ptr<element_node> root;
    string_table& names = snippet_names();

private:
    void finish_attribute() {
        if (reading && !stopped && attribute == name_href && last_made && last_made->tag == name_a) {
            // The buffer is reused for the next value and dies with the builder, so joined text is
            // copied to the arena, where a run's link can point to it.
            substring const href = joined ? dupstr(substring(buffer), out->strings()) : value;
            if (!href.empty()) last_made->set_attribute(name_href, href, &names);
        }
        drop_attributes();
    }
    uint16_t intern_lower(substring name) {
        lower.assign(name.begin, name.length());
        for (char& c : lower) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return names.intern16(substring(lower));
    }

    substring source;
    line_run_list* out;
    element_node* current = nullptr;
    element_node* last_made = nullptr;
    uint16_t attribute = 0;
    bool reading = false;
    substring value;     // the first piece, where it lies
    std::string buffer;  // the joined pieces once a second arrives
    bool joined = false;
    bool stopped = false;
    std::string lower;
};

uint8_t flags_of(uint16_t tag) {
    switch (tag) {
        case name_a: return run_link;
        case name_b:
        case name_strong: return run_bold;
        case name_i:
        case name_em: return run_italic;
        case name_tt:
        case name_code: return run_monospace;
        case name_u: return run_underline;
    }
    return 0;
}

// A tab becomes a blank by pointing its run here, which needs static storage because the run
// outlives the call.
char const single_space[] = " ";

bool ends_in_space(substring s) { return !s.empty() && s.end[-1] == ' '; }

// Cuts a text into runs with its blanks collapsed.
void add_collapsed_text(substring text, uint8_t flags, substring link, line_run_list* out) {
    // Each pass cuts off at least one character, up to the nearer of the next tab and the first
    // blank of the next pair. Two blanks between a and b, then a tab and c, give the runs "a ",
    // "b", " " and "c": the second blank is left at the head of the next piece and stripped there.
    while (!text.empty()) {
        if (text.length() >= 2 && text.begin[0] == ' ' && text.begin[1] == ' ') {
            while (text.length() >= 2 && text.begin[1] == ' ') text.begin++;
        }
        char const* tab = text.find('\t');
        char const* pair = text.find(substring("  "));
        substring run;
        if (tab && (!pair || tab < pair)) {
            if (tab == text.begin) {
                run = single_space;
                text.begin++;
            } else {
                run = substring(text.begin, tab);
                text.begin = tab;
            }
        } else if (!pair) {
            run = text;
            text.begin = text.end;
        } else {
            run = substring(text.begin, pair + 1);
            text.begin = pair + 1;
        }
        // The previous run may come from another element: a plain "a " followed by a bold " c"
        // gives "a " and "c". After a monospace run the leading blank stays.
        if (out->runs.empty() || (!(out->runs.back().flags & run_monospace) && ends_in_space(out->runs.back().text))) {
            while (!run.empty() && *run.begin == ' ') run.begin++;
        }
        while (run.length() >= 2 && run.end[-1] == ' ' && run.end[-2] == ' ') run.end--;
        if (!run.empty()) out->runs.push_back({run, link, flags});
    }
}

}  // namespace

memory_arena* line_run_list::strings() {
    if (!arena) arena = std::make_unique<memory_arena>(4096);
    return arena.get();
}

void line_run_list::clear() {
    // Runs go first because their texts and links may point into the arena.
    runs.clear();
    arena.reset();
}

void extract_line_runs(char const* begin, char const* end, line_run_list* out) {
    substring const source(begin, end);
    snippet_builder builder(source, out);
    tokenise_html(source, &builder);

    struct level {
        element_node const* element;
        size_t next;
        uint8_t flags;  // before the element
    };
    std::vector<level> stack{{builder.root.get(), 0, 0}};
    uint8_t flags = 0;
    substring link;
    while (!stack.empty()) {
        level& top = stack.back();
        if (top.next == top.element->children.size()) {
            if (top.element->tag == name_a) link = {};
            // Restores the flags saved at the push. With an i inside a b they go from 0 to 1 to 3,
            // then back to 1 and 0.
            flags = top.flags;
            stack.pop_back();
            continue;
        }
        // The index moves on before a child is pushed, because the push may reallocate the stack
        // and leave top dangling.
        dom_node const* child = top.element->children[top.next++].get();
        if (auto const* t = dynamic_cast<text_node const*>(child)) {
            if (flags & run_monospace) {
                out->runs.push_back({t->text, link, flags});
            } else {
                add_collapsed_text(t->text, flags, link, out);
            }
            continue;
        }
        auto const* e = static_cast<element_node const*>(child);
        stack.push_back({e, 0, flags});
        flags |= flags_of(e->tag);
        if (e->tag == name_a) {
            if (substring const* href = e->attribute(name_href)) link = *href;
        }
    }
    // Collapsing leaves one trailing blank for a following run to lean on, and the last run has
    // none after it. If it was a single blank, it stays in the list with an empty text.
    if (!out->runs.empty() && !(out->runs.back().flags & run_monospace)) {
        substring& last = out->runs.back().text;
        while (!last.empty() && last.end[-1] == ' ') last.end--;
    }
}

}  // namespace minihtml
