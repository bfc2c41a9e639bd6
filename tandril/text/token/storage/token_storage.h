#pragma once
// TokenStorage: the text of one document as interned token runs in a block
// tree (see token_block_tree.h), with the lookups from character positions to
// runs, rows, columns and UTF-8/UTF-16 offsets, and the document's line
// ending and encoding with which its text is copied out and saved. Every
// lookup descends the tree by the blocks' counts; none walks the runs of the
// whole text.
//
// Edits lex the lines they touch at once. Where the lexer's state after them
// may disagree with the tokens that follow, a re-lex point is left, and the
// later tokens are brought up to date only when a reader asks for them
// (lex_up_to); one keystroke therefore lexes one line, whatever the size of
// the text.
//
// Used by one thread at a time; only the reference counts it holds are
// atomic. Every lexer call holds the syntax handle's mutex, because the
// compiled syntax is shared by all storages and threads.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/memory_arena.h"
#include "core/ref_counted.h"
#include "core/u32substring.h"
#include "tandril/text/lexer/branch_state.h"
#include "tandril/text/lexer/cached_selector.h"
#include "tandril/text/lexer/compiled_selector.h"
#include "tandril/text/lexer/context_frame.h"
#include "tandril/text/lexer/lexed_token.h"
#include "tandril/text/lexer/lexer_scratch.h"
#include "tandril/text/lexer/scope_answers.h"
#include "tandril/text/lexer/scope_selector.h"
#include "tandril/text/lexer/selector_set.h"
#include "tandril/text/syntax/spell_checker.h"
#include "tandril/text/syntax/syntax_handle.h"
#include "tandril/text/token/selection/selection_region.h"
#include "tandril/text/token/storage/layout_extent.h"
#include "tandril/text/token/storage/layout_hit_test.h"
#include "tandril/text/token/storage/layout_locate.h"
#include "tandril/text/token/storage/layout_set.h"
#include "tandril/text/token/storage/layout_tracker.h"
#include "tandril/text/token/storage/loaded_run_cache.h"
#include "tandril/text/token/storage/phantom_entry.h"
#include "tandril/text/token/storage/phantom_list.h"
#include "tandril/text/token/storage/relex_point_set.h"
#include "tandril/text/token/storage/relex_state.h"
#include "tandril/text/token/storage/run_position.h"
#include "tandril/text/token/storage/run_widths.h"
#include "tandril/text/token/storage/scoped_word.h"
#include "tandril/text/token/storage/selector_cache.h"
#include "tandril/text/token/storage/spelling_state.h"
#include "tandril/text/token/storage/text_format.h"
#include "tandril/text/token/storage/token_block_tree.h"
#include "tandril/text/token/storage/token_run.h"
#include "tandril/text/token/storage/token_run_set.h"

class OutStream;
class SelectionSet;
struct completion_word_text;
class notification_target;
class task_pool;

// A stretch of text with the scope of its first run.
struct scoped_region {
    SelectionRegion region;
    ScopeName const* scope = nullptr;
};

// A stretch of text with the index of the selector that matched it.
struct selector_region {
    SelectionRegion region;
    int index = -1;
};

struct row_column {
    int64_t row = 0;
    int64_t column = 0;
    friend bool operator==(row_column const&, row_column const&) = default;
};

struct row_column_units {
    int64_t row = 0;
    int64_t column = 0;
    int64_t column_utf16 = 0;
    int64_t column_utf8 = 0;
    friend bool operator==(row_column_units const&, row_column_units const&) = default;
};

struct code_unit_offsets {
    int64_t utf8 = 0;
    int64_t utf16 = 0;
    friend bool operator==(code_unit_offsets const&, code_unit_offsets const&) = default;
};

class TokenStorage : public LayoutTracker {
public:
    // A bidirectional walk over the characters (token_storage_iterator.h).
    class iterator;

    explicit TokenStorage(SP<SyntaxHandle> syntax);
    // Starts with the tokens as runs, without lexing.
    TokenStorage(SP<SyntaxHandle> syntax, LexedToken const* tokens, unsigned long count);
    ~TokenStorage() override;

    // Back to one empty block without runs; the syntax stays.
    void clear();
    // Keeps the runs there are now alive for as long as the result lives:
    // runs this storage lets go of meanwhile move into it (text_snapshot).
    std::shared_ptr<memory_arena> keep_runs();
    bool has_phantoms() const { return !phantoms.empty(); }

    // Characters of the text.
    int64_t size() const { return tree.totals().characters; }
    // Run pointers in the text, phantom runs included.
    unsigned long run_count() const;
    void all_runs(std::vector<TokenRun const*>* out) const;
    void all_run_texts(std::vector<u32substring>* out) const;
    // Logs one line per block, in tree order, indented by depth.
    void dump() const;
    int64_t text_node_offset(TokenBlock const* block) const { return tree.text_node_offset(block); }

    // The interned run of a token; `trailing_blank` gives flag bit 1.
    TokenRun const* make_run(LexedToken const& token, bool trailing_blank);
    // The same with the token's token_run_set::hash_of already computed.
    TokenRun const* make_run(LexedToken const& token, bool trailing_blank, unsigned long hash);
    // Inserts run pointers before run `index` of `block`; gives the place
    // just after the last one inserted.
    RunPosition insert_runs(TokenBlock* block, uint32_t index, std::span<TokenRun const* const> runs);
    // Removes the runs from `first` up to `end` (block and run of each);
    // gives the place just after the removed ones.
    RunPosition erase_runs(RunPosition first, RunPosition end);
    // Turns tokens into runs before run `index` of `block`: flag bit 1 is
    // worked out from the tokens, and tokens holding a line break or more
    // than 255 characters are cut so that no run breaks the rules. The
    // phantoms starting in the tokens' text, both ends included, are put
    // among them (cutting a token a phantom falls inside), so the caller
    // must have taken their runs out first. Gives the place after the last
    // run. `blanks_follow`: only blanks follow the tokens on their line.
    RunPosition add_tokens(TokenBlock* block, uint32_t index, LexedToken const* tokens, unsigned long count,
                           bool blanks_follow = true);

    // Edits. Each lexes the lines it touches and leaves re-lex points where
    // the text after them may need lexing again. Positions outside
    // [0, size] and empty texts or regions change nothing; regions may come
    // in either order and are clamped to the text.
    void insert(int64_t position, u32substring text, lexer_scratch* scratch);
    void replace(SelectionRegion const& region, u32substring text, lexer_scratch* scratch);
    void erase(SelectionRegion const& region, lexer_scratch* scratch);

    // Brings every token that ends at or before the position up to date,
    // lexing no line past the one that reaches it.
    void lex_up_to(int64_t position);
    // The lexer context the line holding the position starts in, with the
    // whole text lexed first; the syntax's main context at the start of the
    // text or when none is stored.
    lexer_context context_at(int64_t position);
    // Where an inline lex of other text, starting at the position in the
    // context, must restart after `state` reported a failed branch; -1 when
    // nowhere.
    int64_t find_restart(BranchState const& state, int64_t position, lexer_context context);
    // Lexes the text again with another syntax; the same handle again does
    // nothing.
    void set_syntax(SP<SyntaxHandle> handle);
    void relex_all();
    // Positions whose preceding line must be lexed again, ascending.
    std::vector<int64_t> relex_points() const { return relex.points.values(); }
    relex_point_set const& relex_point_store() const { return relex.points; }
    relex_state const& relex_state_of() const { return relex; }
    // What an edit inside a line of plain text found of its line, kept for
    // the next such edit while no run of the storage has changed since.
    struct plain_line_memo {
        bool valid = false;
        uint64_t version = 0;  // the count index's version it holds for
        int64_t line_start = 0;
        int64_t clear_end = 0;  // no line break in [line_start, clear_end)
        TokenRun const* line_break = nullptr;  // the run before line_start
        lexer_context context = nullptr;       // stored with the line's first run
    };
    plain_line_memo const& plain_line_memo_of() const { return plain_line; }
    BranchState const& branches() const { return relex.branch_state; }

    // The run holding a position; positions below 1 give the first ordinary
    // run, positions at or past the end the end of the text.
    RunPosition locate(int64_t position) const;
    // 0 outside [0, size).
    char32_t char_at(int64_t position) const;
    // Rows and columns of positions clamped to [0, size].
    int64_t row_of(int64_t position) const;
    row_column row_col(int64_t position) const;
    row_column_units row_col_units(int64_t position) const;
    int64_t count_line_breaks(int64_t a, int64_t b) const;
    int64_t line_break_count() const { return tree.totals().line_breaks; }
    code_unit_offsets code_units_at(int64_t position) const;
    code_unit_offsets total_code_units() const;
    // Positions of a row and a column in characters, UTF-8 bytes or UTF-16
    // units. A column past the line's end runs on into the next lines unless
    // `clamp` stops it at the line break; a missing row gives the size.
    int64_t text_point(int64_t row, int64_t column, bool clamp) const;
    int64_t text_point_utf8(int64_t row, int64_t column, bool clamp) const;
    int64_t text_point_utf16(int64_t row, int64_t column, bool clamp) const;
    // The characters of the position's run before the position.
    u32substring token_text_before(int64_t position) const;

    // Text out of the storage. Regions may come in either order and are
    // clamped to the text; phantom runs add nothing.
    std::u32string substr(SelectionRegion const& region) const;
    // Appends the characters of a region to `out`.
    void append_text(SelectionRegion const& region, std::u32string* out) const;
    std::u32string text() const;
    std::string substr_utf8(SelectionRegion const& region) const;
    // Copies the clamped region into `out`, which holds at least end - start
    // bytes: characters below 128 as themselves, others as `replacement`.
    // With replacement 0 the first character of 128 or above stops the copy
    // and the result is 0; otherwise the result is end - start.
    int64_t copy_ascii(SelectionRegion const& region, uint8_t* out, uint8_t replacement) const;

    // Writes the whole text to `stream` and commits it; the result is the
    // commit's. The encoding is `requested`, else the storage's encoding,
    // else its default encoding, else UTF-8; it becomes the storage's
    // encoding. Line breaks are written as the storage's line ending.
    //
    // A single-byte code page that cannot write some character is replaced
    // by UTF-8, and the user is told once through `notices` (null: the
    // process-wide notification manager, or the log when there is none).
    // "Hexadecimal" writes each pair of hex digits (either case) as a byte
    // and a last digit alone as a byte of its value; text that holds
    // anything but hex digits, spaces and line breaks is not a dump and is
    // not saved.
    //
    // Failing before the commit (no stream, an unknown encoding, a text that
    // is not a dump, a character the encoder cannot write) gives false,
    // fills *error and sets *code to out_stream_failed, and leaves the
    // stream uncommitted so that a file stream keeps the old file.
    bool encode(OutStream* stream, text_encoding requested, std::string* error, int* code,
                notification_target* notices = nullptr);
    // Bytes collected before each write to the stream.
    static constexpr size_t save_buffer_size = 0x40000;

    // The line ending that line breaks are saved as. Setting it decides it;
    // until then it is the default, which the buffer's "default_line_ending"
    // setting may replace through set_default_line_endings.
    line_ending line_endings() const { return format.line_endings(); }
    void set_line_endings(line_ending ending) { format.set_line_endings(ending); }
    bool line_endings_are_default() const { return format.line_endings_are_default(); }
    // Replaces the line ending only while it is still the default.
    void set_default_line_endings(line_ending ending) { format.set_default_line_endings(ending); }
    // 0 ("Undefined") until the text is read or saved in an encoding.
    text_encoding encoding() const { return format.encoding(); }
    void set_encoding(text_encoding code) { format.set_encoding(code); }
    // Saves use it while the encoding is 0.
    text_encoding default_encoding() const { return format.default_encoding(); }
    void set_default_encoding(text_encoding code) { format.set_default_encoding(code); }
    text_format const& text_format_state() const { return format; }

    // Word scans; each lexes the whole text first. Separators are space, tab
    // and line break, then the caller's `separators`. A position in
    // [0, size] weights candidates by how near it they occur; others count
    // every occurrence as 1. Candidates come out by descending score, equal
    // scores by descending text.
    //
    // The distinct runs, cut of trailing separators, longer than `prefix`
    // and starting with it; a run the position lies strictly inside is
    // left out.
    void extract_completions(int64_t position, u32substring prefix, u32substring separators,
                             std::vector<std::u32string>* out);
    // The distinct words of the document of `minimum_length` to 255
    // characters, copied into `arena`. Text between separators, cut of
    // hyphens at both ends, makes words; the stretch up to a run ending in a
    // separator that holds the position adds none.
    void collect_completion_words(std::vector<u32substring>* out, unsigned long minimum_length, int64_t position,
                                  u32substring separators, memory_arena* arena);
    // What collect_completion_words picks the words out of, copied so that
    // a worker can do that part (completion_word_text.h).
    void copy_completion_word_text(u32substring separators, completion_word_text* out);
    // Every run split into scoped words (see scoped_word.h), in text order.
    // The pieces point into the runs and live until the next edit.
    std::vector<ScopedWord> words_with_scopes();
    // The same, leaving out runs that end inside or after the current region
    // of `regions` (sorted by position); a run passing a region's end moves
    // on to the first later region ending at or after the run's end.
    std::vector<ScopedWord> words_with_scopes_outside(std::span<SelectionRegion const> regions);
    // Up to 10 pieces of the characters before the position on its line
    // (the line break before it included), in text order; one empty piece
    // in the base scope when there are none.
    std::vector<ScopedWord> words_before(int64_t position);

    // Scopes. The scope at a position is its run's; the end of the text, an
    // empty text and phantom runs have the base scope, the syntax's
    // main-context scope.
    //
    // After lexing up to the position, clamped to [0, size]; the size of a
    // non-empty text gives the last character's scope.
    ScopeName const* scope_name_at(int64_t position);
    substring scope_name(int64_t position);
    // Without lexing.
    ScopeName const* scope_at(RunPosition place) const;
    // The runs around the position (the character before it unless
    // `at_point`) whose scope names begin with that character's; the whole
    // text at its end.
    SelectionRegion extract_scope(int64_t position, bool at_point);
    // Each non-phantom run from the one holding the region's smaller end up
    // to the first ending at or past its larger end; none from the end of
    // the text.
    std::vector<scoped_region> extract_tokens_with_scopes(SelectionRegion const& region);
    // The start of the nearest run matching the selector within `distance`
    // of the position: backward from the position's run, runs starting
    // after position - distance; forward, runs starting in
    // [position, position + distance). A lone "/" never counts, nor forward
    // a lone space. -1 when none.
    int64_t find_token_by_selector(int64_t position, CompiledSelector const& selector, bool forward,
                                   int64_t distance);
    // Stretches of runs by the best-matching selector of `include` that no
    // selector of `exclude` (may be null) matches; touching runs with the
    // same index form one stretch.
    void find_by_selector(SelectorSet const& include, SelectorSet const* exclude,
                          std::vector<selector_region>* out);
    // Stretches of consecutive runs matching `include` and not `exclude`
    // (may be null), with the scope of each stretch's first run. `verdicts`
    // (may be null: this call's own) holds the answer per scope for these
    // two sets; a caller keeps it across calls over one syntax's scopes.
    void regions_matching(SelectorSet const& include, SelectorSet const* exclude, std::vector<scoped_region>* out,
                          scope_answers<uint8_t, 255>* verdicts = nullptr);
    // The score of the selector text against the scope at the position (the
    // position rule of scope_name_at), 0 for no match. Each text is parsed
    // once for the storage's life.
    uint64_t score_selector(int64_t position, substring selector);
    bool match_selector(int64_t position, substring selector) { return score_selector(position, selector) != 0; }
    // The consecutive runs around the position whose scopes match the
    // selector: the position's run and its matching neighbours, or, when
    // that run does not match and the position is its start, the matching
    // runs before it. False when there are none, and at the end of the text.
    bool expand_to_scope(int64_t position, substring selector, SelectionRegion* out);
    unsigned long selector_cache_size() const { return selectors.size(); }
    selector_cache const& selector_cache_state() const { return selectors; }
    // The lexer contexts active at the position, outermost first; the
    // syntax's main context when the lexer names none.
    std::vector<context_stack_frame> context_backtrace(int64_t position);

    // Spelling. Each run keeps a mask of its words (find_spell_words.h)
    // that no dictionary accepts, checked only where the spelling selector
    // matches the run's scope; blocks count the marked words.
    //
    // Adopts dictionaries that differ (as pointers) from the current ones and
    // a selector text that differs; either re-checks every run.
    void set_spelling(std::vector<SP<SpellChecker>> const& checkers, substring selector);
    // Checks every run again (a dictionary's words changed).
    void recheck_spelling();
    std::vector<SP<SpellChecker>> const& spelling_dictionaries() const { return spelling.dictionaries(); }
    std::string const& spelling_selector_source() const { return spelling.selector_source(); }
    spelling_state const& spelling_state_of() const { return spelling; }
    // After lexing up to the position: false at the end of the text or when
    // its run has no marked word. Otherwise true, with the region of the
    // run's marked word holding the position and every dictionary's
    // suggestions for it; when no marked word holds the position the region
    // is empty there and the suggestions are those for the empty word.
    bool misspelling_at(int64_t position, std::vector<std::u32string>* suggestions, SelectionRegion* region);
    int64_t misspelled_count() const { return tree.totals().misspellings; }
    // The marked words' regions in text order.
    void misspelled_regions(SelectionSet* out) const;
    std::vector<SelectionRegion> misspelled_regions() const;

    // Phantoms: objects drawn inside the text, each with a zero-length
    // phantom run at its region's start (see phantom_entry.h). The region is
    // ordered and clamped to the text; the storage holds a reference on the
    // object until the phantom goes.
    void add_phantom(uint64_t key, uint64_t id, SelectionRegion const& region, SP<PhantomObject> object,
                     uint8_t kind);
    void erase_phantoms(uint64_t key);
    void erase_phantom(uint64_t id);
    void erase_empty_phantoms_at(int64_t position);
    // Empty phantoms strictly between the region's ends.
    void erase_empty_phantoms_inside(SelectionRegion const& region);
    // The region of the first phantom with the id (or key); (-1, -1) when
    // there is none.
    SelectionRegion phantom_region(uint64_t id) const;
    SelectionRegion phantom_region_of_key(uint64_t key) const;
    // Lays out again the blocks of phantoms whose size changed; true when
    // there was one.
    bool relayout_phantoms();
    // Moves the phantoms for the replacement of `edit` by `new_length`
    // characters; those that an edit empties go to `removed`, whose runs
    // the caller takes out of the tree before they go. True when phantoms
    // changed places in the vector, so that runs outside the edited lines
    // must follow (order_phantom_runs).
    bool shift_phantoms(SelectionRegion const& edit, int64_t new_length, std::vector<PhantomEntry>* removed);
    std::vector<PhantomEntry> const& phantom_entries() const { return phantoms.entries(); }
    phantom_list const& phantom_list_of() const { return phantoms; }

    // Layouts (token_storage_layout.cc). Every block keeps one record per
    // registered layout, measured again only where runs changed. Each layout
    // measures with its own font: runs cache their width in the measuring
    // font (the last one registered), other fonts have caches of their own.
    // A layout without a font keeps records but lays nothing out, and the
    // queries give zeros for it and for an index without a layout.
    layout_handle insert_item(LayoutItem const& item) override;
    void erase_item(uint32_t index) override;
    // Measures the records of the blocks marked for layout, and of the
    // blocks after them for as long as the state they start in changes.
    void update_layouts();
    // A layout registered over a text of more blocks than this measures the
    // blocks as its queries reach them, beginning at the top, with estimated
    // heights for the rest until measure_deferred_layouts gets to them.
    void set_layout_deferral_blocks(unsigned long blocks) { layout_deferral_blocks = blocks; }
    // Measures up to `blocks` waiting blocks of each layout; true while any
    // layout still has some.
    bool measure_deferred_layouts(unsigned long blocks);
    bool layout_deferred() const;
    // The first block whose record for the layout is estimated; null when
    // every block is measured.
    TokenBlock const* first_estimated_block(uint32_t index) const;
    // The extent includes estimated heights while the layout is deferred.
    LayoutExtent layout_extent(uint32_t index);
    // The point of a position clamped to [0, size]; where a wrap falls at
    // it, the start of the lower row. The hinted form takes the one of the
    // two points whose x is nearer `hint_x` (-1: no hint).
    layout_point text_to_point(uint32_t index, int64_t position);
    layout_point text_to_point_hinted(uint32_t index, int64_t position, double hint_x);
    // The position nearest a point; where the mode lets no row count, 0 for
    // a point at or above the top and the size for one below.
    int64_t point_to_text(uint32_t index, layout_point point, hit_test::mode_t mode);
    // The tree descents of those queries: the points of a position in
    // [0, size), and the candidates of the blocks near the hit test's point.
    located_position point_walk(uint32_t index, int64_t position);
    void hit_test_walk(uint32_t index, hit_test* hit);
    // The layout walk over the blocks whose rows meet [top, bottom], each
    // from its cached start state; the blocks between are passed by their
    // cached heights without reading their runs, and a block's rows below
    // the range are not laid out.
    void walk_layout(uint32_t index, double top, double bottom, layout_observer* observer);
    // The text of those blocks, whole blocks taken.
    SelectionRegion layout_blocks_range(uint32_t index, double top, double bottom);
    // The walk from the block holding `begin` on, stopping before the first
    // run at or past `end`; answers the state it stopped in.
    layout_state walk_layout_range(uint32_t index, int64_t begin, int64_t end, layout_observer* observer);
    // Blocks those walks visited since the storage was made; tests watch
    // what a draw visits with it.
    unsigned long layout_blocks_walked() const { return layouts.blocks_walked; }
    UnicodeFont* measuring_font() const;
    // Block records measured since the storage was made; tests watch how
    // much an edit lays out with it.
    unsigned long layout_recomputations() const { return layouts.records_measured; }
    layout_set const& layout_set_of() const { return layouts; }

    SyntaxHandle* syntax_handle() const { return syntax.get(); }
    // The syntax handle's name and path; empty without a handle.
    substring syntax_name() const { return syntax ? substring(syntax->name) : substring(); }
    substring syntax_path() const { return syntax ? substring(syntax->path) : substring(); }
    token_block_tree const& blocks() const { return tree; }
    unsigned long interned_run_count() const { return run_set.size(); }
    // Heap bytes held by the tree, the runs and the run set.
    unsigned long allocated_bytes() const;

    static constexpr char const* default_spelling_selector =
        "markup.raw, source string.quoted - punctuation - meta.preprocessor.c.include, source comment - source "
        "comment.block.preprocessor, -(source, constant, keyword, storage, support, variable, "
        "markup.underline.link, meta.tag)";

private:
    struct locate_cursor {
        TokenBlock* block = nullptr;
        uint32_t run = 0;
        int64_t run_start = 0;      // position of the run's first character
        int64_t run_in_block = 0;   // the same, counted from the block's start
        bool valid = false;
    };

    // A place found by descending the tree by a metric: the block, and the
    // characters and the metric's units of all text before it.
    using block_place = block_count_index::column_place;

    // In the sanitizer builds, the structure's rules after a public edit.
    void dcheck_sound() const;

    // Moving runs in and out of blocks, keeping their counts.
    void put_runs(TokenBlock* block, uint32_t index, TokenRun const* const* runs, uint32_t n);
    void take_runs(TokenBlock* block, uint32_t index, uint32_t n);
    // Moves runs [index, count) of `from` to the start of `to`.
    void move_tail(TokenBlock* from, uint32_t index, TokenBlock* to);
    // Moves all runs of `from` to the end (or start) of `to`.
    void move_all(TokenBlock* from, TokenBlock* to, bool at_end);
    void changed_runs(TokenBlock* block);
    void merge_around_hint(TokenBlock* keep);
    TokenBlock* new_block_after(TokenBlock* block);
    TokenBlock* new_block_before(TokenBlock* block);
    TokenBlock* prepare_block(TokenBlock* added);
    void delete_block(TokenBlock* block);

    // What relex_from reports: how it ended, where lexing stopped, and after
    // a restart the positions to lex again from.
    enum class relex_result { converged, passed_target, restart };
    struct relex_outcome {
        relex_result result = relex_result::converged;
        int64_t stop = -1;
        int64_t restart = -1;
        int64_t previous = -1;
    };

    // The caller has moved the re-lex points for the new text. `mid_line`:
    // the text starts inside a line of plain text, whose first token then
    // stores no context.
    void lex_text(RunPosition at, int64_t position, lexer_context context, u32substring text,
                  lexer_scratch* scratch, bool mid_line = false);
    int64_t plain_lexing_start(int64_t line_start, int64_t position, lexer_context context) const;
    bool edit_inside_plain_line(int64_t from, int64_t erase_end, int64_t line_end, lexer_context context);
    relex_outcome relex_from(int64_t point, int64_t target);
    // Start of the line holding the position, and the position after its
    // line break (the size on the last line).
    int64_t line_start_of(int64_t position) const;
    int64_t line_end_of(int64_t position) const;
    // The context stored with the first run of a line start; null at the
    // start of the text and where none is stored (lexing then starts in the
    // main context).
    lexer_context stored_context(int64_t line_start) const;
    void walk_back_over_provisional(int64_t line_start);
    int64_t restart_search(BranchState const& state, int64_t line_start, lexer_context context) const;
    int64_t search_back(int64_t line_start, bool want_inside, int32_t branch_id, bool* passed_start) const;
    int64_t restart_before(int64_t branch_point, int64_t line_start, lexer_context context);
    int64_t forget_branches_for_insertion(int64_t position, int64_t length, int64_t line_start);
    void relex_rejected(int64_t rejected, int64_t line_start);
    // Before an edit in the line starting at `line_start`.
    void lex_before_edit(int64_t line_start);
    // make_run for a request whose token_run_set::hash_of is known.
    TokenRun const* intern_run(run_request const& request, unsigned long hash);
    void add_point(int64_t position);
    void add_normalised_point(int64_t position);
    void replace_lines(int64_t line_start, int64_t line_end, u32substring text, lexer_context context,
                       lexer_scratch* scratch, unchanged_ends unchanged);
    void finish_edit();

    // Phantom runs in the tree.
    // The first of the phantom runs just before a place (the place itself
    // when there are none).
    RunPosition first_phantom_before(RunPosition place) const;
    RunPosition phantom_place(PhantomEntry const& entry) const;
    void place_phantom_run(std::size_t index);
    template <class Test>
    void remove_phantoms_if(Test test);
    // Erases the runs of [from, to) with the phantom runs at both ends, which
    // add_tokens puts back; gives the place of the erased runs. The erased
    // ordinary runs are kept in `replaced` for the add_tokens that follows.
    RunPosition erase_lexed_runs(int64_t from, int64_t to);
    // Puts back phantoms taken aside while the tree was rebuilt.
    void restore_phantoms(std::vector<PhantomEntry> kept);
    // Puts the phantom runs of each position into vector order.
    void order_phantom_runs();

    RunPosition end_position() const { return {tree.last, tree.last->run_count, 0}; }
    // The scope of the syntax's main context; loads the syntax.
    ScopeName const* base_scope() const;
    template <class Metric>
    block_place descend(int64_t target, Metric metric) const;
    RunPosition scan_block(TokenBlock* block, int64_t offset, int64_t* run_in_block) const;
    RunPosition locate_near_cursor(int64_t position) const;
    void set_cursor(RunPosition found, int64_t position, int64_t run_in_block) const;
    text_counts counts_before(int64_t position) const;
    int64_t row_start(int64_t row) const;
    int64_t line_end_from(int64_t row) const;
    template <class Units>
    int64_t text_point_units(int64_t row, int64_t column, bool clamp, Units units) const;

    SP<SyntaxHandle> syntax;
    token_run_set run_set;
    memory_arena runs_arena{8192};
    // Where runs go instead of being freed while a snapshot may hold them;
    // shared with the snapshots, dropped once none does.
    std::shared_ptr<memory_arena> run_keeper;
    void retire_runs(memory_arena&& arena);
    mutable token_block_tree tree{this};
    spelling_state spelling{substring(default_spelling_selector)};
    template <class Visit>
    void for_each_misspelling(Visit visit) const;
    selector_cache selectors;
    text_format format;
    mutable locate_cursor cursor;
    relex_state relex;
    plain_line_memo plain_line;
    // Destroyed before the blocks that point to their runs.
    phantom_list phantoms;

    // Layouts.
    bool layout_measurable(uint32_t index) const;
    layout_state initial_state_of(uint32_t index) const;
    void use_measuring_font(std::shared_ptr<UnicodeFont> const& font);
    // The block's runs as the walk reads them for a layout, in layouts.runs.
    void fill_layout_runs(TokenBlock const* block, uint32_t index);
    void measure_record(TokenBlock* block, uint32_t index, layout_params const& params, int64_t first_position);
    void propagate_layout(TokenBlock* block, uint32_t index, layout_params const& params, int64_t first_position);
    void update_layouts_in(TokenBlock* block, std::vector<layout_params> const& params,
                           std::vector<uint32_t> const& measured);
    void update_layout_aggregates(TokenBlock* block);
    void prepare_layout_queries();
    double layout_top_of(TokenBlock const* block, uint32_t index) const;
    template <class Visit>
    void blocks_meeting(TokenBlock* block, uint32_t index, double top, double from, double to, Visit& visit);
    void hit_test_subtree(TokenBlock* block, uint32_t index, layout_params const& params, double top,
                          hit_test* hit);
    void seed_rows_from_above(uint32_t index, layout_params const& params, hit_test* hit);
    void estimate_record(TokenBlock* block, uint32_t index, layout_params const& params);
    // Measure waiting blocks in text order: the next one, up to and
    // including `block`, until the first waiting block starts below `y`, all.
    void measure_next_deferred(uint32_t index, layout_params const& params);
    void settle_layout_through(uint32_t index, TokenBlock const* block);
    void settle_layout_below(uint32_t index, double y);
    void settle_layout(uint32_t index);

    layout_set layouts;
    // Per layout index, the first block whose record is estimated (every
    // block after it is too); null when every block is measured.
    std::vector<TokenBlock*> deferred_from;
    unsigned long layout_deferral_blocks = 256;

    // An edit inside one line of plain text made without lexing the rest of
    // the line (token_storage_plain_edit.cc); false, with nothing changed,
    // when the general path must make it.
    bool edit_plain_line(int64_t s, int64_t e, u32substring text);
    void replace_in_block(TokenBlock* block, uint32_t index, uint32_t count, int64_t position, int64_t unchanged_end,
                          unsigned long kept, bool blanks_follow);
    // erase_lexed_runs for lines whose runs lie in one block, without
    // phantoms: the runs wait in place (relex.waiting) for the tokens that
    // put_lexed_tokens makes of them; gives the place after them.
    // `unchanged` tells what the new text keeps of [from, to).
    RunPosition erase_lexed_runs_later(int64_t from, int64_t to, unchanged_ends unchanged);
    // Erases runs left waiting; gives the place of the erased runs, or `at`.
    RunPosition erase_waiting_runs(RunPosition at);
    // add_tokens of the token buffer at `at`, or in place of the waiting runs.
    void put_lexed_tokens(RunPosition at);
    bool replace_waiting_runs(LexedToken const* tokens, unsigned long count);
    // Building a loaded text on several threads.
public:
    // Whether append_loaded_lines can take the text that follows: the text
    // so far is whole lines, the syntax lexes each line alone as plain
    // text, and nothing measures or checks the runs made.
    bool takes_loaded_lines() const;
    // Appends whole lines (the text ends with a line break) as inserting
    // them at the end would, lexed and interned on the pool in chunks of
    // about `chunk_characters`.
    void append_loaded_lines(u32substring text, task_pool* pool, std::size_t chunk_characters = 1 << 14);
    // The same in steps, so that the caller can go on (decoding the lines
    // that follow) while the pool builds these. queue_loaded_lines appends
    // `previous`, if any, and returns with the pool building `text`, which
    // must stay unchanged until its batch is finished; nothing else may
    // change the storage meanwhile. A batch dropped unfinished is waited for
    // and its lines are not appended; drop it before the storage.
    class loaded_batch;
    struct loaded_batch_deleter {
        void operator()(loaded_batch* batch) const;
    };
    using loaded_batch_ptr = std::unique_ptr<loaded_batch, loaded_batch_deleter>;
    loaded_batch_ptr queue_loaded_lines(u32substring text, task_pool* pool, loaded_batch_ptr previous,
                                        std::size_t chunk_characters = 1 << 14);
    // The same for lines still in UTF-8, which the pool's threads decode:
    // the bytes must be well-formed UTF-8 without carriage returns, in
    // chunks of about `chunk_bytes`.
    loaded_batch_ptr queue_loaded_utf8_lines(substring bytes, task_pool* pool, loaded_batch_ptr previous,
                                             std::size_t chunk_bytes = 1 << 14);
    void finish_loaded_lines(loaded_batch_ptr batch);

private:
    friend class loaded_text_builder;
    // The arenas the pool's threads make loaded runs in, by record; their
    // blocks belong to runs_arena, and they only lend the rest of the last.
    std::vector<memory_arena> loading_arenas;
    // The runs each record met last, kept from chunk to chunk of a load.
    std::vector<loaded_run_cache> loading_cache;
    // The characters each record decodes a chunk of UTF-8 into.
    std::vector<std::vector<char32_t>> loading_text;
    // Starts the pool building the batch's chunks.
    loaded_batch_ptr queue_loaded_chunks(loaded_batch_ptr batch, task_pool* pool, loaded_batch_ptr previous);
    // Waits for the batch's runs, then hands the arenas' blocks to runs_arena.
    void take_loaded_runs(loaded_batch* batch);
    // Fills blocks at the end from the built batch's runs.
    void join_loaded_runs(loaded_batch const& batch);
};
