// Phantoms: the sorted phantom vector, the phantom runs it puts into the
// block tree (splitting a run a phantom falls inside, joining it again when
// the phantom goes), and the moves of phantoms for edits.

#include <algorithm>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "tandril/text/lexer/plain_tokenise.h"
#include "tandril/text/token/storage/block_layout_flags.h"
#include "tandril/text/token/storage/run_walk.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

TokenRun const* run_at(RunPosition p) { return p.run < p.block->run_count ? p.block->runs[p.run] : nullptr; }

// The run before a place, or a place without a block at the start.
RunPosition before(RunPosition p) {
    TokenBlock const* block = p.block;
    uint32_t index = p.run;
    step_back(&block, &index);
    return {const_cast<TokenBlock*>(block), index, 0};
}

// The place after the run at a place: the next run, or the end of the text
// after the last one (only a lone block is ever empty).
RunPosition after(RunPosition p) {
    TokenBlock const* block = p.block;
    uint32_t index = p.run;
    step_forward(&block, &index);
    if (!block) return {p.block, p.run + 1, 0};
    return {const_cast<TokenBlock*>(block), index, 0};
}

// Visits the phantom runs from a place on; returns the place after them.
template <class Visit>
RunPosition walk_phantom_runs(RunPosition place, Visit visit) {
    for (TokenRun const* run = run_at(place); run && run->is_phantom(); run = run_at(place)) {
        visit(run);
        place = after(place);
    }
    return place;
}

// The piece of an ordinary run, as a token that keeps the run's scope,
// context and flags.
LexedToken piece_of(TokenRun const* run, unsigned from, unsigned to) {
    LexedToken token;
    token.characters = u32substring(run->characters() + from, run->characters() + to);
    token.scope = run->scope;
    token.context = run->context();
    token.provisional = run->flags & run_provisional ? 1 : 0;
    token.resume_barrier = run->flags & run_resume_barrier ? 1 : 0;
    return token;
}

// The first character of the text from a place on, phantoms skipped; 0 at
// the end of the text.
char32_t character_at(RunPosition p) {
    TokenBlock const* block = p.block;
    uint32_t index = p.run;
    while (block && index < block->run_count && block->runs[index]->is_phantom()) step_forward(&block, &index);
    return block && index < block->run_count ? block->runs[index]->characters()[0] : 0;
}

// Whether the line starting at a place is lexed without rules: its first
// run holds a context without the resume barrier, which only lines lexed
// by rules keep.
bool is_plain_line(RunPosition line_start) {
    TokenRun const* first = run_at(walk_phantom_runs(line_start, [](TokenRun const*) {}));
    return first && first->context() && !(first->flags & run_resume_barrier);
}

bool is_line_break(TokenRun const* run) { return run->length == 1 && run->characters()[0] == U'\n'; }

// Whether a run may be cut again together with the runs from `head` on
// that a phantom kept apart: it continues head's token text, and only a
// piece of head's own token keeps head's context.
bool cuts_with(TokenRun const* head, TokenRun const* run) {
    if (!run || run->is_phantom() || run->scope != head->scope ||
        (run->flags & run_provisional) != (head->flags & run_provisional))
        return false;
    uint8_t const kept_flags = run_has_context | run_resume_barrier;
    return (run->flags & kept_flags) == 0 ||
           ((run->flags & kept_flags) == (head->flags & kept_flags) && run->context() == head->context());
}

// The lengths of the tokens a lexing of `text` gives, `next` being the
// character after it (0 at the end); false when the last token would run
// on past the text.
bool cut_tokens(std::u32string* text, char32_t next, std::vector<unsigned long>* lengths) {
    std::size_t const length = text->size();
    if (next) text->push_back(next);
    lengths->clear();
    std::size_t at = 0;
    while (at < length) {
        lengths->push_back(split_token(u32substring(text->data() + at, text->data() + text->size())));
        at += lengths->back();
    }
    text->resize(length);
    return at == length;
}

std::size_t total(std::vector<unsigned long> const& lengths) {
    return std::accumulate(lengths.begin(), lengths.end(), std::size_t{0});
}

// The entries at the end of a sorted span that start where the last one
// does.
std::span<PhantomEntry const> entries_at_last_start(std::span<PhantomEntry const> entries) {
    std::size_t first = entries.size() - 1;
    while (first > 0 && entries[first - 1].a == entries.back().a) --first;
    return entries.subspan(first);
}

// Collects the phantom runs from `first` on but those of `removed`;
// returns the place after all of them.
RunPosition kept_phantom_runs(RunPosition first, std::span<PhantomEntry const> removed,
                              std::vector<TokenRun const*>* kept) {
    kept->clear();
    return walk_phantom_runs(first, [&](TokenRun const* run) {
        if (std::none_of(removed.begin(), removed.end(), [run](PhantomEntry const& e) { return e.token_run() == run; }))
            kept->push_back(run);
    });
}

// Runs that a phantom kept apart, joined into one text, and the lengths of
// the tokens a lexing of that text gives.
struct joined_cut {
    std::vector<TokenRun const*> taken;
    std::u32string text;
    std::vector<unsigned long> lengths;
    RunPosition stop;  // after the last run taken
};

// Joins `head` with the run at `end` and cuts their text again with the
// character after it, taking in the runs after while the last token runs on
// into them. A line lexed by rules has cuts of its own between the runs, so
// there only two runs that are one token join.
void cut_joined_runs(TokenRun const* head, RunPosition end, bool plain_line, joined_cut* cut) {
    cut->taken.assign(1, head);
    cut->text.assign(head->characters(), head->length);
    cut->stop = end;
    do {
        TokenRun const* run = run_at(cut->stop);
        cut->taken.push_back(run);
        cut->text.append(run->characters(), run->length);
        cut->stop = after(cut->stop);
    } while (!cut_tokens(&cut->text, character_at(cut->stop), &cut->lengths) && plain_line &&
             cuts_with(head, run_at(cut->stop)));
    // A phantom still there cuts the last token, as lexing does.
    std::size_t const cut_length = total(cut->lengths);
    TokenRun const* next = run_at(cut->stop);
    if (cut_length > cut->text.size() && next && next->is_phantom())
        cut->lengths.back() -= cut_length - cut->text.size();
}

// Whether the new cuts replace the runs taken: they differ from them (only
// the line's first run keeps its context), cover the text exactly, and on
// a line lexed by rules make one token.
bool cut_replaces_runs(joined_cut const& cut, bool plain_line) {
    bool const same_cuts =
        cut.lengths.size() == cut.taken.size() &&
        std::equal(cut.lengths.begin(), cut.lengths.end(), cut.taken.begin(),
                   [](unsigned long n, TokenRun const* run) { return n == run->length; }) &&
        std::none_of(cut.taken.begin() + 1, cut.taken.end(), [](TokenRun const* run) { return run->context(); });
    return !same_cuts && (plain_line || cut.lengths.size() == 1) && total(cut.lengths) == cut.text.size();
}

// The runs of the new cuts, with the scope and flags of the first run
// taken; only the first keeps the line's context. Made backwards, so that
// each run knows whether only blanks follow it on its line.
void make_cut_runs(TokenStorage* storage, joined_cut const& cut, std::vector<TokenRun const*>* runs) {
    TokenRun const* last = cut.taken.back();
    bool trailing = (last->flags & run_trailing_blank) || is_line_break(last);
    std::size_t at = cut.text.size();
    runs->resize(cut.lengths.size());
    for (std::size_t t = cut.lengths.size(); t-- > 0;) {
        at -= cut.lengths[t];
        LexedToken token = piece_of(cut.taken.front(), 0, 0);
        token.characters = u32substring(cut.text.data() + at, cut.text.data() + at + cut.lengths[t]);
        if (t > 0) {
            token.context = nullptr;
            token.resume_barrier = 0;
        }
        bool const line_break = cut.lengths[t] == 1 && cut.text[at] == U'\n';
        (*runs)[t] = storage->make_run(token, trailing && !line_break);
        trailing = line_break || (trailing && ((*runs)[t]->flags & run_all_blank));
    }
}

}  // namespace

RunPosition TokenStorage::first_phantom_before(RunPosition place) const {
    for (;;) {
        RunPosition previous = before(place);
        if (!previous.block || !previous.block->runs[previous.run]->is_phantom()) return place;
        place = previous;
    }
}

RunPosition TokenStorage::erase_lexed_runs(int64_t from, int64_t to) {
    RunPosition const first = first_phantom_before(locate(from));
    RunPosition const end = locate(to);
    relex.replaced.clear();
    int64_t at = 0;
    TokenBlock const* block = first.block;
    for (uint32_t i = first.run; block && !(block == end.block && i == end.run);) {
        if (i == block->run_count) {
            block = block->next;
            i = 0;
            continue;
        }
        TokenRun const* run = block->runs[i++];
        if (run->is_phantom()) continue;
        relex.replaced.push_back({run, at});
        at += run->length;
    }
    relex.replaced_length = at;
    return erase_runs(first, end);
}

RunPosition TokenStorage::phantom_place(PhantomEntry const& entry) const {
    RunPosition const first = first_phantom_before(locate(entry.a));
    TokenBlock const* block = first.block;
    uint32_t index = first.run;
    while (block->runs[index] != entry.token_run()) step_forward(&block, &index);
    return {const_cast<TokenBlock*>(block), index, 0};
}

void TokenStorage::place_phantom_run(std::size_t index) {
    PhantomEntry const& entry = phantoms[index];
    TokenRun const* const phantom = entry.token_run();
    RunPosition at = locate(entry.a);
    if (at.offset > 0) {
        // Inside a run: the run is cut in two around the phantom. The part
        // before it has only blanks after it when the part after is blank
        // and the run was.
        TokenRun const* run = at.block->runs[at.run];
        auto const u = static_cast<unsigned>(at.offset);
        TokenRun const* tail = make_run(piece_of(run, u, run->length), run->flags & run_trailing_blank);
        TokenRun const* head =
            make_run(piece_of(run, 0, u), (run->flags & run_trailing_blank) && (tail->flags & run_all_blank));
        TokenRun const* const pieces[] = {head, phantom, tail};
        RunPosition place = erase_runs({at.block, at.run, 0}, {at.block, at.run + 1, 0});
        insert_runs(place.block, place.run, pieces);
        return;
    }
    // On a boundary: right after the phantom before it in the vector when
    // that one starts here too, else before every phantom run here.
    RunPosition place = first_phantom_before(at);
    if (index > 0 && phantoms[index - 1].a == entry.a) {
        place = phantom_place(phantoms[index - 1]);
        ++place.run;
    }
    insert_runs(place.block, place.run, std::span(&phantom, 1));
}

void TokenStorage::add_phantom(uint64_t key, uint64_t id, SelectionRegion const& region, SP<PhantomObject> object,
                               uint8_t kind) {
    int64_t const length = size();
    PhantomEntry entry;
    entry.a = std::clamp<int64_t>(region.begin(), 0, length);
    entry.b = std::clamp<int64_t>(region.end(), 0, length);
    entry.non_empty = entry.a != entry.b;
    entry.key = key;
    entry.id = id;
    entry.run = std::make_unique<phantom_run>(base_scope(), kind, std::move(object));
    place_phantom_run(phantoms.insert(std::move(entry)));
    dcheck_sound();
}

template <class Test>
void TokenStorage::remove_phantoms_if(Test test) {
    std::vector<PhantomEntry> removed = phantoms.remove_if(test);
    if (removed.empty()) return;

    std::vector<TokenRun const*> runs;
    joined_cut cut;
    // From the last to the first, one stretch of phantom runs per start.
    for (std::span<PhantomEntry const> left(removed); !left.empty();) {
        std::span<PhantomEntry const> const here = entries_at_last_start(left);
        left = left.first(left.size() - here.size());
        int64_t const a = here.front().a;
        RunPosition from = first_phantom_before(locate(a));
        RunPosition end = kept_phantom_runs(from, here, &runs);
        RunPosition const previous = before(from);
        TokenRun const* head = previous.block ? run_at(previous) : nullptr;
        if (runs.empty() && head && !is_line_break(head) && cuts_with(head, run_at(end))) {
            bool const plain_line = is_plain_line(locate(line_start_of(a)));
            cut_joined_runs(head, end, plain_line, &cut);
            if (cut_replaces_runs(cut, plain_line)) {
                make_cut_runs(this, cut, &runs);
                from = previous;
                end = cut.stop;
            }
        }
        RunPosition place = erase_runs(from, end);
        insert_runs(place.block, place.run, runs);
    }
    dcheck_sound();
}

void TokenStorage::erase_phantoms(uint64_t key) {
    remove_phantoms_if([key](PhantomEntry const& e) { return e.key == key; });
}

void TokenStorage::erase_phantom(uint64_t id) {
    remove_phantoms_if([id](PhantomEntry const& e) { return e.id == id; });
}

void TokenStorage::erase_empty_phantoms_at(int64_t position) {
    remove_phantoms_if([position](PhantomEntry const& e) { return e.a == e.b && e.a == position; });
}

void TokenStorage::erase_empty_phantoms_inside(SelectionRegion const& region) {
    int64_t const low = region.begin();
    int64_t const high = region.end();
    remove_phantoms_if([=](PhantomEntry const& e) { return e.a == e.b && low < e.a && e.a < high; });
}

SelectionRegion TokenStorage::phantom_region(uint64_t id) const { return phantoms.region_of_id(id); }

SelectionRegion TokenStorage::phantom_region_of_key(uint64_t key) const { return phantoms.region_of_key(key); }

bool TokenStorage::relayout_phantoms() {
    bool marked = false;
    for (PhantomEntry const& e : phantoms.entries()) {
        PhantomObject* object = e.run->object.get();
        if (!object || !object->size_changed()) continue;
        mark_layout_dirty(phantom_place(e).block);
        marked = true;
    }
    if (marked) update_layouts();
    return marked;
}

bool TokenStorage::shift_phantoms(SelectionRegion const& edit, int64_t new_length, std::vector<PhantomEntry>* removed) {
    return phantoms.shift(edit, new_length, removed);
}

// Phantoms whose regions became equal by an edit may change places in the
// vector while their runs lie outside the lines the edit lexed again.
void TokenStorage::order_phantom_runs() {
    std::vector<TokenRun const*> stretch;
    for (std::size_t first = 0, last; first < phantoms.size(); first = last) {
        last = first + 1;
        while (last < phantoms.size() && phantoms[last].a == phantoms[first].a) ++last;
        if (last - first < 2) continue;
        RunPosition const from = first_phantom_before(locate(phantoms[first].a));
        stretch.clear();
        RunPosition const end = walk_phantom_runs(from, [&](TokenRun const* run) { stretch.push_back(run); });
        bool in_order = true;
        for (std::size_t i = first; i < last; ++i) in_order = in_order && stretch[i - first] == phantoms[i].token_run();
        if (in_order) continue;
        for (std::size_t i = first; i < last; ++i) stretch[i - first] = phantoms[i].token_run();
        RunPosition place = erase_runs(from, end);
        insert_runs(place.block, place.run, stretch);
    }
}

void TokenStorage::restore_phantoms(std::vector<PhantomEntry> kept) {
    ScopeName const* scope = kept.empty() ? nullptr : base_scope();
    phantoms.adopt(std::move(kept));
    for (std::size_t i = 0; i < phantoms.size(); ++i) {
        phantoms[i].run->header.scope = scope;
        place_phantom_run(i);
    }
}
