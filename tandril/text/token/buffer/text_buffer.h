#pragma once
// TextBuffer: one open document. It owns the document's TokenStorage and
// applies every change to it as a named edit inside an undo group, keeps the
// change tracker against the reference text, the per-buffer settings that
// editing commands read, the listener lists through which the rest of the
// editor follows the document, and the lists of views and view selections
// that every edit shifts. Buffers are reference counted; views hold them.
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/function.h"
#include "core/line_ending.h"
#include "core/memory_arena.h"
#include "core/ref_counted.h"
#include "core/settings.h"
#include "core/string_pool.h"
#include "core/string_table.h"
#include "core/substring.h"
#include "core/text_encoding.h"
#include "core/u32substring.h"
#include "tandril/text/lexer/cached_selector.h"
#include "tandril/text/lexer/lexer_scratch.h"
#include "tandril/text/syntax/indentation_rules.h"
#include "tandril/text/syntax/spelling_listener.h"
#include "tandril/text/token/selection/batched_edit_list.h"
#include "tandril/text/token/changes/change_hunks.h"
#include "tandril/text/token/changes/change_tracker.h"
#include "tandril/text/token/changes/inline_diff.h"
#include "tandril/text/token/changes/inline_diff_phantom_maker.h"
#include "tandril/text/token/selection/selection_region.h"
#include "tandril/text/token/selection/selection_set.h"
#include "tandril/text/token/buffer/symbol_region.h"
#include "tandril/text/token/buffer/text_buffer_listeners.h"
#include "tandril/text/token/buffer/text_buffer_settings.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tandril/text/token/storage/token_storage_except.h"
#include "tandril/text/token/buffer/undo_change_id.h"
#include "tandril/text/token/buffer/undo_history.h"
#include "tandril/text/token/buffer/undo_stack.h"
#include "tandril/text/uregex/uregex.h"

class BufferSource;
class ColorSchemeStore;
class DictionaryManager;
class FoldingRules;
class FontFactory;
class MetaInfoStore;
class SyntaxHandle;
class SymbolSettings;
class SyntaxLoader;
class TextBufferSelection;
struct completion_word_text;
class TextBufferView;
struct text_edit;
struct tag_info;
struct undo_snapshot;

// A snippet field whose text is derived from another field by a regular
// expression; rewritten when an edit touched the source.
struct active_transform {
    SelectionRegion source;
    SelectionRegion target;
    uregex regex;
    std::u32string format;
    int32_t flags = 0;
    bool pending = false;
    // The target region ends before the source region ends.
    bool target_before_source = false;
};

inline bool operator==(active_transform const& x, active_transform const& y) {
    return x.source == y.source && x.target == y.target && x.regex == y.regex && x.format == y.format &&
           x.flags == y.flags && x.pending == y.pending && x.target_before_source == y.target_before_source;
}

class TextBuffer : public SpellingListener, public ref_counted {
public:
    // Takes the settings layer over (the caller's pointer is left empty).
    // `dictionaries` may be null.
    TextBuffer(SP<settings>&& layer, SyntaxLoader* syntax_loader, ColorSchemeStore* color_schemes,
               MetaInfoStore* meta_info, DictionaryManager* dictionaries);
    ~TextBuffer() override;

    // Lets go of the services the buffer was made with, which are about to
    // be destroyed: from now on it is plain text, unchecked for spelling and
    // without meta information or colour schemes, as if made without them.
    void detach_services();
    bool has_services() const { return syntax_loader != nullptr; }

    uint32_t id() const { return id_; }

    // Settings.
    void read_settings();
    // The same layer again does nothing; another one is watched instead of
    // the old one, read, and every view gets a fresh layer over it.
    void set_settings(SP<settings> layer);
    SP<settings> const& get_settings() const { return settings_; }

    // Name, flags and the title.
    std::string const& name() const { return name_; }
    void set_name(std::string name);
    bool is_scratch() const { return scratch; }
    void set_scratch(bool value);
    bool is_unsaved() const { return unsaved; }
    void set_unsaved(bool value) { unsaved = value; }
    text_encoding encoding() const;
    void set_encoding(text_encoding code);
    text_encoding default_encoding() const;
    text_encoding fallback_encoding() const { return settings_values.fallback_encoding; }
    line_ending line_endings() const;
    void set_line_endings(line_ending ending);
    // Flags: 0x01 the full path, 0x02 a dirty mark, 0x04 the name of a buffer
    // without a file, 0x08 the encoding, 0x10 the path with the home folder
    // as "~".
    std::string display_name(uint32_t flags) const;
    BufferSource* source() const { return source_.get(); }
    bool is_loading() const { return loading; }

    // Views and their selection objects, in creation order, not owned.
    // Defined by the views' library (tandril/text/view/), which a program
    // that makes views links.
    SP<TextBufferView> create_view(FontFactory* fonts, bool read_view_settings);
    void remove_view(TextBufferView* view);
    SP<TextBufferSelection> create_selection();
    void remove_selection(TextBufferSelection* selection);
    std::vector<TextBufferView*> const& views() const { return views_; }
    std::vector<TextBufferSelection*> const& view_selections() const { return view_selections_; }

    // Atoms of the views' region keys; ids 0 to 14 are fixed (region_key).
    string_table& region_key_atoms() { return region_key_atoms_; }

    void spelling_changed() override;

    // Per-buffer settings the editing commands read.
    std::u32string const& word_separators() const { return settings_values.word_separators; }
    std::u32string const& sub_word_separators() const { return settings_values.sub_word_separators; }
    bool auto_indent() const { return settings_values.auto_indent; }
    bool smart_indent() const { return settings_values.smart_indent; }
    bool indent_to_bracket() const { return settings_values.indent_to_bracket; }
    bool trim_automatic_white_space() const { return settings_values.trim_automatic_white_space; }
    bool translate_tabs_to_spaces() const { return settings_values.translate_tabs_to_spaces; }
    bool use_tab_stops() const { return settings_values.use_tab_stops; }
    // 0 "none", 1 "all", 2 "not_on_caret".
    uint8_t trim_trailing_white_space_on_save() const { return settings_values.trim_trailing_white_space_on_save; }
    bool trim_only_modified_white_space() const { return settings_values.trim_only_modified_white_space; }
    bool ensure_newline_at_eof_on_save() const { return settings_values.ensure_newline_at_eof_on_save; }
    // Always 1 to 1024.
    int32_t tab_size() const { return settings_values.tab_size; }
    // Bit 0 parentheses, 1 square brackets, 2 braces, 3 angle brackets.
    uint32_t bracket_mask() const { return settings_values.bracket_mask; }
    // Their answers are cached per scope, so asking may fill the caches.
    IndentationRules& indentation_rules() { return indentation_rules_; }
    FoldingRules& folding_rules() { return *folding_rules_; }
    cached_selector const& non_source_selector() const { return non_source_selector_; }
    ColorSchemeStore* color_schemes() const { return color_schemes_; }
    SyntaxLoader* syntaxes() const { return syntax_loader; }

    TokenStorage& storage() { return *storage_; }
    TokenStorage const& storage() const { return *storage_; }
    int64_t size() const { return storage_->size(); }
    ChangeTracker const& change_tracker() const { return change_tracker_; }
    // The tracker follows the text: the buffer has a source or a reference
    // document, and the reference is short enough to track.
    bool is_tracking() const;
    // A reference document was given (set_reference_document or
    // reset_reference_document), not only taken from the source.
    bool reference_document_set() const { return reference_set; }
    // The current text becomes the reference the tracker measures against.
    void reset_reference_document();

    // Edits. Each is refused (no edit, no listener, 0) while the buffer is
    // read only or loading.
    //
    // Inserts at pos in [0, size]; gives the characters inserted after tab
    // translation. A caret at pos moves behind the text when move_at_point
    // is set, else it stays in front.
    int64_t insert(int64_t pos, u32substring text, bool no_translate, bool move_at_point);
    // Ends in either order, clamped; `region` becomes the erased range.
    void erase(SelectionRegion& region);
    // The same clamping, but an empty region inserts; gives the net change
    // in length.
    int64_t replace(SelectionRegion& region, u32substring text, bool no_translate);

    // Between these, view selections and inline-diff regions are shifted
    // once, by the whole list of the edits made in between.
    void begin_batched_shift();
    void end_batched_shift();

    // Snippet transforms.
    void add_transform(SelectionRegion source, SelectionRegion target, uregex regex, std::u32string format,
                       int32_t flags);
    void clear_transforms() { transforms.clear(); }
    size_t transform_count() const { return transforms.size(); }
    std::vector<active_transform> const& active_transforms() const { return transforms; }
    void set_active_transforms(std::vector<active_transform> list) { transforms = std::move(list); }
    // Rewrites the targets of the pending transforms inside the open group.
    void rewrite_transforms();

    // Listeners.
    void add_early_load_listener(void const* owner, function<void()>&& callback);
    void add_each_load_listener(void const* owner, function<void()>&& callback);
    void add_load_listener(void const* owner, function<void()>&& callback);
    void add_revert_listener(void const* owner, function<void()>&& callback);
    void add_reload_listener(void const* owner, function<void()>&& callback);
    void add_pre_save_listener(void const* owner, function<void()>&& callback);
    void add_post_save_listener(void const* owner, function<void()>&& callback);
    // Called inside the group of an edit that moved carets and changed no
    // text, and inside a group of its own before a save, where the views end
    // the automatic white space of lines no caret is on any more.
    void add_lines_left_listener(void const* owner, function<void()>&& callback);
    void add_modified_listener(void const* owner, function<void()>&& callback);
    void add_modified_view_listener(void const* owner, function<void(TextBufferView*)>&& callback);
    void add_selection_modified_listener(void const* owner, function<void()>&& callback);
    void add_view_selection_listener(void const* owner, TextBufferView* view, function<void()>&& callback);
    void add_text_listener(void const* owner, function<void(std::vector<text_change> const&)>&& callback);
    // As a text listener, for those that read where edits went and never the
    // whole text a load puts in: that change may be left out (they hear of a
    // load from the load listeners), so a large file is not copied for them.
    void add_edit_listener(void const* owner, function<void(std::vector<text_change> const&)>&& callback);
    void add_source_changed_listener(void const* owner, function<void()>&& callback);
    void add_load_start_listener(void const* owner, function<void()>&& callback);
    void add_info_listener(void const* owner, function<void()>&& callback);
    void add_phantom_listener(void const* owner, function<void()>&& callback);
    void add_reference_listener(void const* owner, function<void()>&& callback);
    // Removes the owner's entries from every list.
    void remove_listeners(void const* owner);

    // The selection modified list, then the view selection list for the
    // view (all of it for null).
    void fire_selection_modified(TextBufferView* view);
    void notify_selection_modified(TextBufferView* view) { fire_selection_modified(view); }
    void fire_info_listeners();
    void fire_modified_listeners(TextBufferView* view);
    // Hands the collected text changes to the text listeners and forgets
    // them; nothing while an edit is open or when there are none.
    void fire_text_listeners();
    void fire_source_changed_listeners();
    void fire_phantom_listeners();
    void fire_reference_listeners();
    void fire_pre_save_listeners();
    void fire_post_save_listeners();
    void fire_lines_left_listeners();
    void fire_revert_listeners();
    void fire_reload_listeners();
    // Fires the early load, each load and load lists; the first and the last
    // are emptied.
    void fire_load_listeners();
    // Once after a listener was added.
    void fire_load_start_listeners();
    // The buffer is dirty until saved.
    void mark_modified(TextBufferView* view);
    uint32_t change_count() const { return change_counter; }

    // Read and written directly by its users; edits check it.
    bool read_only = false;

    // Undo groups
    //
    // An edit opens with begin_edit and closes with end_edit; edits nest and
    // the outermost one owns the undo group. Selection-only groups are kept
    // too: soft undo steps through them one at a time, undo goes back to the
    // previous text change.
    void begin_edit(substring command);
    void end_edit(TextBufferView* view, bool merge_next, bool keep_unchanged);
    // Called by the views when a selection changes outside an edit.
    void break_undo_merge() { history.break_merge(); }
    bool undo_merge_open() const { return history.may_merge(); }
    bool edit_open() const { return nesting_depth > 0; }
    void clear_undo_stack();
    void undo(TextBufferView* view);
    void redo(TextBufferView* view);
    void soft_undo(TextBufferView* view);
    void soft_redo(TextBufferView* view);
    bool can_undo() const;
    bool can_redo() const;
    bool can_soft_undo() const;
    bool can_soft_redo() const;
    bool is_dirty() const;
    void mark_saved_state();
    // Whether the last undo or redo restored text; cleared by the next edit.
    bool is_text_restored() const { return text_restored; }

    undo_change_id change_id() const;
    // The region carried over every edit made since the change id; (-1, -1)
    // when the id names no current group.
    SelectionRegion transform_region_from(SelectionRegion region, undo_change_id id) const;
    // Puts back the text as it was at the change id, as new edits.
    void restore_text_at_change(undo_change_id id);

    // Index 0 is the newest group of the undo history, -1 the one before;
    // 1 is the next redo, 2 the one after.
    undo_command_record command_history(int32_t index, bool modifying_only) const;
    undo_command_record last_command() const;
    undo_command_record next_redo_command() const;
    undo_command_record last_modifying_command() const;
    undo_command_record next_modifying_redo_command() const;

    void begin_macro_recording();
    std::vector<std::string> end_macro_recording();
    bool is_recording_macro() const { return history.is_recording_macro(); }

    // The groups made after the mark become one "sequence" group.
    void mark_undo_groups_for_gluing();
    void maybe_mark_undo_groups_for_gluing();
    void unmark_undo_groups_for_gluing() { history.unmark_for_gluing(); }
    void glue_marked_undo_groups();

    // Around input-method composition: the group made after the mark can
    // join the one before it, or be undone without a redo.
    void mark_for_merge();
    void merge_marked_group();
    void undo_to_merge_mark(TextBufferView* view);

    // The millisecond clock that merging measures with.
    void set_undo_clock(int64_t (*clock)()) { history.set_clock(clock); }

    // What the primitive edits record: whether a group is open, what a
    // primitive replaced (nothing when no group is open), and the lexer
    // scratch the edits share, made by the first one.
    bool has_open_group() const { return history.open_group() != nullptr; }
    void record_modification(int64_t a, int64_t b, u32substring old_text);
    lexer_scratch* edit_scratch() { return edit_lexer_scratch.get(); }

private:
    // The views' selections, regions and the active transforms now, as a
    // group records them; region sets an undo leaves alone are left out.
    void capture_snapshot(undo_snapshot* out) const;
    // Undoes the group's modifications and puts back its state before.
    void apply_backwards(undo_group const& group);
    // Undoes the source group of the step as the step's own group; true when
    // text changed.
    bool undo_step(undo_step_kind kind, TextBufferView* view);
    bool soft_step(undo_step_kind kind, TextBufferView* view);
    void discard_pending_groups();
    bool refuses_undo() const { return read_only || loading; }
    bool has_automatic_white_space() const;
    // The lines left listeners, when the open group moved carets and changed
    // no text.
    void end_lines_left_by_carets();

    undo_history history;
    int32_t nesting_depth = 0;
    std::unique_ptr<lexer_scratch> edit_lexer_scratch;
    bool text_restored = false;

public:
    // Session state
    //
    // The buffer's size, name, flags, encoding and line ending, as a session
    // keeps them.
    void write_session_settings(settings& layer) const;
    // Name, scratch and unsaved at once; the read-only flag and the line
    // ending when the next load has finished, and only when the loaded text
    // has the stored size.
    void read_session_settings(SP<settings> layer);
    // Replaces the stack by the groups of a value from undo_stack_to_value
    // (nothing inside an edit). A malformed value leaves the stack empty;
    // a group whose edits do not fit the text as it is now is dropped with
    // every older one.
    void restore_undo_stack(value const& stored);
    void restore_redo_stack(value const& stored);
    // What a session writes with undo_stack_to_value.
    undo_stack const& undo_stack_for_session() const { return history.undo_groups(); }
    undo_stack const& redo_stack_for_session() const { return history.redo_groups(); }

private:
    // Pushes the stored groups, oldest first, on `target`; false at the
    // first malformed entry.
    bool read_undo_entries(value const& stored, string_pool& pool, undo_stack& target);
    // Moves the groups of `read` that fit the current text onto `target`.
    void keep_fitting_groups(undo_stack& read, undo_stack& target);
    // End of the session state section.

public:
    // Queries
    //
    // Most are the storage's own; positions outside the text are clamped or
    // get the storage's neutral answers.
    char32_t char_at(int64_t position) const { return storage_->char_at(position); }
    std::u32string substr(SelectionRegion const& region) const { return storage_->substr(region); }
    std::u32string text() const { return storage_->text(); }
    std::string substr_utf8(SelectionRegion const& region) const { return storage_->substr_utf8(region); }
    std::string text_utf8() const { return storage_->substr_utf8({0, size()}); }
    int64_t copy_ascii(SelectionRegion const& region, uint8_t* out, uint8_t replacement) const {
        return storage_->copy_ascii(region, out, replacement);
    }
    int64_t count_line_breaks(SelectionRegion const& region) const {
        return storage_->count_line_breaks(region.a, region.b);
    }
    int64_t line_break_count() const { return storage_->line_break_count(); }
    row_column row_col(int64_t position) const { return storage_->row_col(position); }
    // Search of the text (token_storage_except.h).
    result<SelectionRegion> find_from(std::u32string const& pattern, uint32_t flags, int64_t point,
                                      std::u32string const* format, std::vector<std::u32string>* formatted) const {
        return findFrom(*storage_, pattern, flags, point, format, formatted);
    }
    result<SelectionSet> find_all(std::u32string const& pattern, uint32_t flags, std::u32string const* format,
                                  std::vector<std::u32string>* formatted) const {
        return findAll(*storage_, pattern, flags, format, formatted);
    }
    result<SelectionRegion> find_last_before(std::u32string const& pattern, uint32_t flags, int64_t point,
                                             std::u32string const* format,
                                             std::vector<std::u32string>* formatted) const {
        return findLastBefore(*storage_, pattern, flags, point, format, formatted);
    }
    result<SelectionSet> find_all_within(std::u32string const& pattern, uint32_t flags, SelectionSet const& regions,
                                         std::u32string const* format,
                                         std::vector<std::u32string>* formatted) const {
        return findAllWithin(*storage_, pattern, flags, regions, format, formatted);
    }
    // The row with the column in UTF-8 bytes or UTF-16 units.
    row_column row_col_utf8(int64_t position) const;
    row_column row_col_utf16(int64_t position) const;
    int64_t text_point(int64_t row, int64_t column, bool clamp) const {
        return storage_->text_point(row, column, clamp);
    }
    int64_t text_point_utf8(int64_t row, int64_t column, bool clamp) const {
        return storage_->text_point_utf8(row, column, clamp);
    }
    int64_t text_point_utf16(int64_t row, int64_t column, bool clamp) const {
        return storage_->text_point_utf16(row, column, clamp);
    }
    code_unit_offsets code_units_at(int64_t position) const { return storage_->code_units_at(position); }
    code_unit_offsets total_code_units() const { return storage_->total_code_units(); }
    bool misspelling_at(int64_t position, std::vector<std::u32string>* suggestions, SelectionRegion* region) {
        return storage_->misspelling_at(position, suggestions, region);
    }
    int64_t misspelled_count() const { return storage_->misspelled_count(); }
    void misspelled_regions(SelectionSet* out) const { storage_->misspelled_regions(out); }
    bool has_dictionaries() const { return !storage_->spelling_dictionaries().empty(); }
    // The manager that checks this buffer's spelling and takes its added
    // and ignored words; null without one or once detached.
    DictionaryManager* dictionary_manager() const { return dictionaries; }
    substring scope_name(int64_t position) { return storage_->scope_name(position); }
    ScopeName const* scope_name_at(int64_t position) { return storage_->scope_name_at(position); }
    uint64_t score_selector(int64_t position, substring selector) {
        return storage_->score_selector(position, selector);
    }
    bool match_selector(int64_t position, substring selector) { return score_selector(position, selector) != 0; }
    bool expand_to_scope(int64_t position, substring selector, SelectionRegion* out) {
        return storage_->expand_to_scope(position, selector, out);
    }
    SelectionRegion extract_scope(int64_t position, bool at_point) {
        return storage_->extract_scope(position, at_point);
    }
    std::vector<scoped_region> extract_tokens_with_scopes(SelectionRegion const& region) {
        return storage_->extract_tokens_with_scopes(region);
    }
    void find_by_selector(SelectorSet const& include, SelectorSet const* exclude, std::vector<selector_region>* out) {
        storage_->find_by_selector(include, exclude, out);
    }
    // Lexes the whole text; the stretches of runs the show set matches and
    // the hide set does not, each with its first run's scope. `verdicts` as
    // TokenStorage::regions_matching takes it.
    void find_scope_regions(SelectorSet const& show, SelectorSet const& hide, std::vector<scoped_region>* out,
                            scope_answers<uint8_t, 255>* verdicts = nullptr) {
        storage_->regions_matching(show, &hide, out, verdicts);
    }
    // The symbol list (goto symbol): every stretch of runs the settings
    // show for it, named through its transformation, all definitions.
    std::vector<symbol_region> symbol_regions(SymbolSettings& settings);
    // Appends the indexed definitions (which 1), references (2) or both
    // (255, definitions first); any other value appends nothing.
    void indexed_symbols(SymbolSettings& settings, uint8_t which, std::vector<symbol_region>* out);
    substring syntax_name() const { return storage_->syntax_name(); }
    std::vector<ScopedWord> words_with_scopes() { return storage_->words_with_scopes(); }
    std::vector<ScopedWord> words_with_scopes_outside(std::span<SelectionRegion const> regions) {
        return storage_->words_with_scopes_outside(regions);
    }
    std::vector<ScopedWord> words_before(int64_t position) { return storage_->words_before(position); }
    bool relayout_phantoms() { return storage_->relayout_phantoms(); }
    // Completion candidates split at the word separators.
    void extract_completions(int64_t position, u32substring prefix, std::vector<std::u32string>* out);
    // Words of the document for completion; hyphens join words here.
    void collect_completion_words(int64_t position, unsigned long minimum_length, std::vector<u32substring>* out,
                                  memory_arena* arena);
    // What those words are picked out of, for a worker to pick them
    // (completion_word_text.h).
    void copy_completion_word_text(completion_word_text* out);
    // The resource path of the compiled syntax; false, leaving out alone,
    // before the syntax is compiled.
    bool compiled_syntax_path(std::string* out) const;

    // Brackets of the kinds in `mask` (bracket_mask_bits), outside comments
    // and strings.
    SelectionRegion find_enclosing_brackets(int64_t point, uint32_t mask, int64_t distance);
    int32_t bracket_balance(SelectionRegion const& region, uint32_t mask, int64_t* out);
    // "-(comment, string)", parsed on first use.
    cached_selector& bracket_exclusion_selector();

    // Tags (tag_search.h). tag_at searches the whole text; a match_tag
    // limit of 0 means the whole text.
    bool tag_at(int64_t position, bool forward, tag_info* out);
    bool match_tag(int64_t position, int64_t limit, tag_info* opening, tag_info* closing,
                   bool skip_enclosing_opening);
    bool find_closing_tag(int64_t limit, tag_info const& opening, tag_info* closing);
    bool unclosed_tag_before(int64_t position, tag_info* opening);

    // Lines end at their newline or at the end of the text.
    int64_t line_start(int64_t position) const;
    int64_t line_end(int64_t position) const;
    bool is_line_start(int64_t position) const;
    int64_t full_line_end(int64_t position) const;
    SelectionRegion full_line(int64_t position) const;
    SelectionSet split_by_newlines(SelectionRegion const& region) const;

    // Differences from the reference text, meaningful while tracking.
    SelectionRegion changed_lines_extent(SelectionRegion const& region) const;
    SelectionSet hunks(SelectionRegion const& region, std::vector<hunk_record>* records = nullptr) const;
    void modified_regions(SelectionSet* out) const;
    // The modified regions that meet the region, cut to it; an empty one
    // (deleted text) is kept where it lies inside or at an end.
    SelectionSet modified_regions_within(SelectionRegion const& region) const;
    // The cover of the changed-line hunks around the region; the region
    // itself when there is none.
    SelectionRegion hunk_around(SelectionRegion const& region) const;
    // What gives the modifications meeting the regions their reference
    // text back, in position order; nothing while not tracking.
    std::vector<RevertEdit> revert_pieces(SelectionSet const& regions) const;
    // Whether a line of the region differs from the reference text.
    bool has_hunk_in(SelectionRegion const& lines) const;

    // Phantoms. Ids start at 1 and are never given twice; each change fires
    // the phantom listeners.
    int64_t add_phantom(uint64_t key, SelectionRegion const& region, SP<PhantomObject> object, uint8_t layout_kind);
    void erase_phantoms(uint64_t key);
    void erase_phantom(int64_t id);
    void erase_empty_phantoms_at(int64_t position);
    void erase_empty_phantoms_inside(SelectionRegion const& region);
    // (-1, -1) for an unknown id.
    SelectionRegion query_phantoms(int64_t id) const;

private:
    bool bracket_exclusion_parsed = false;
    cached_selector bracket_exclusion;
    // Its answers are cached by scope id, which another syntax numbers anew.
    SyntaxHandle const* bracket_exclusion_syntax = nullptr;

public:
    // Loading, saving and the reference document
    //
    // Takes the source over, empties the buffer and starts loading it into
    // a fresh storage; the source hands that to finish_load.
    void load(std::unique_ptr<BufferSource> source);
    // On the main thread; null when the file could not be read.
    void finish_load(std::unique_ptr<TokenStorage> storage);
    void cancel_load();
    // 0 to 1; 1 when not loading.
    float load_progress() const;
    // Seconds since the load started; 0 when none did.
    double load_elapsed() const;
    bool can_revert() const { return source_ && !loading; }
    void clear(bool notify);
    // Replaces the source without loading; the current text becomes the
    // reference.
    void set_source(std::unique_ptr<BufferSource> source);
    // Undoable: one "revert" group erases the text, the load puts in the
    // file's. A file that cannot be read leaves the text and a dirty buffer.
    void revert(TextBufferView* view);
    void reload(TextBufferView* view);
    void reopen_with_encoding(text_encoding code, TextBufferView* view);

    // Called once on the main thread with (written, error text, error code).
    using save_completion = function<void(bool, std::string const&, int32_t)>;
    // Encoding 0 keeps the document's; `flags` go to the source's stream.
    // Documents up to threaded_save_limit characters are written on a
    // thread of their own, larger ones at once.
    void save(TextBufferView* view, text_encoding code, int flags, save_completion completion);
    static constexpr int64_t threaded_save_limit = 0x1FFFFFF;
    // Finishes a threaded save; nothing when none runs.
    void wait_for_save();
    bool is_saving() const { return save_job_ != nullptr; }
    void did_write_file(bool written, text_encoding encoding_before, int32_t saved_id);

    // Installs a storage without telling any listener.
    void replace_storage(std::unique_ptr<TokenStorage> storage);
    // Puts `storage` in place of the current one, which it returns, and lets
    // the views lay it out.
    std::unique_ptr<TokenStorage> swap_storage(std::unique_ptr<TokenStorage> storage);
    void set_syntax(SP<SyntaxHandle> handle);
    // The tracker measures the text against `reference` from now on.
    void set_reference_document(u32substring reference);
    // The same with a tracker built elsewhere (track_reference_changes) for
    // the text as it was at that change count; refused, false, when the
    // text has changed since.
    bool install_reference_tracker(ChangeTracker&& tracker, uint32_t at_change_count);

    // One "trim_trailing_white_space" edit erasing the spaces and tabs at
    // line ends: of the modified lines only, or of every line; the white
    // space before each of `keep_caret_lines`'s carets stays when given.
    void trim_trailing_white_space(bool only_modified, TextBufferView const* keep_caret_lines);
    // One "ensure_newline_at_eof" edit when the text does not end with one.
    void ensure_newline_at_eof();

    struct save_job;
    struct save_job_deleter {
        void operator()(save_job* job) const;
    };

private:
    // A storage for loading with the current one's syntax, line ending and
    // default encoding.
    std::unique_ptr<TokenStorage> make_load_storage() const;
    // An empty storage with the current one's syntax, text format and
    // spelling.
    std::unique_ptr<TokenStorage> make_empty_storage() const;
    void start_source_load();
    void install_loaded_storage(std::unique_ptr<TokenStorage> storage);
    // The revert's load came back empty handed: its group is undone.
    void keep_text_of_failed_revert();
    void take_loaded_text_into_revert_group();
    // Trims as a save or a source change asks.
    void trim_for_save(TextBufferView* view);
    // The lines left listeners in an edit of their own.
    void end_lines_left_for_save();

    std::unique_ptr<save_job, save_job_deleter> save_job_;
    // From the start of a revert (before its erase) to its finish_load or
    // cancel_load.
    bool reverting = false;
    int32_t revert_group_id = 0;
    // Removes the text a revert erased, for text listeners, which do not
    // hear of that erase; the loaded text completes it.
    text_change revert_removal;

public:
    // Inline diff
    //
    // The text control that shows the inline diff makes its phantoms; its
    // address keys the shown hunks and their phantoms.
    void set_inline_diff_phantom_maker(SP<inline_diff_phantom_maker> maker);
    // Flips which hunks touching `regions` are shown; exclusive shows only
    // those (or hides them when they are all that is shown).
    void toggle_inline_diff(SelectionSet const& regions, bool exclusive);
    SelectionSet inline_diff_regions() const;
    std::vector<inline_diff_style_run> const& inline_diff_styles() const { return inline_diff_runs; }
    // Recomputes the hunks shown inline and what is derived from them.
    void rebuild_inline_diff();
    // The region sets by owner key.
    SelectionSet regions_of(void const* key) const;
    void set_regions_of(void const* key, SelectionSet regions);
    void erase_regions_of(void const* key);

private:
    // Scope ids are numbered per syntax: answers cached by id under another
    // syntax would be wrong.
    void forget_scope_answers();
    void const* inline_diff_key() const { return inline_diff_maker.get(); }
    void clear_inline_diff();
    // Shows the hunks with their records: style runs and old-text phantoms.
    void build_inline_diff(SelectionSet const& shown, std::vector<hunk_record> const& records);
    void build_inline_diff_hunk(SelectionRegion const& hunk, hunk_record const& record,
                                inline_diff_style_names const& styles);

    // The hunks shown inline, by owner key; every edit shifts them.
    std::map<void const*, SelectionSet> inline_diff_regions_by_key;
    SP<inline_diff_phantom_maker> inline_diff_maker;
    std::vector<inline_diff_style_run> inline_diff_runs;
    // End of the inline diff section.
    // `text` with its tabs as spaces when the settings translate them and
    // the caller does not refuse it; stops are counted from the column of
    // `position`.
    std::u32string translated(u32substring text, int64_t position, bool no_translate) const;
    // Applies one primitive edit: refusal, the group opened, transforms,
    // the followers shifted, the listener record, the storage, the change
    // tracker, the undo record, the group closed, the counter.
    void apply_edit(text_edit const& edit);
    // Moves everything that follows the text over a change of d characters
    // at p (d > 0 inserts, d < 0 erases [p, p - d]).
    void shift(int64_t p, int64_t d, bool stay);
    void shift_transforms(int64_t p, int64_t d);
    void mark_transforms(SelectionRegion const& edited);
    bool refuses_edits() const { return read_only || loading; }

    uint32_t id_;
    IndentationRules indentation_rules_;
    cached_selector non_source_selector_;
    std::unique_ptr<FoldingRules> folding_rules_;
    SyntaxLoader* syntax_loader;
    ColorSchemeStore* color_schemes_;
    DictionaryManager* dictionaries;
    std::string name_;
    std::unique_ptr<BufferSource> source_;
    double load_start = 0;
    bool loading = false;
    bool load_start_fired = true;
    bool scratch = false;
    bool unsaved = false;
    bool reference_set = false;
    SP<settings> settings_;
    // What read_settings took from the layer.
    text_buffer_settings settings_values;
    std::vector<TextBufferView*> views_;
    std::vector<TextBufferSelection*> view_selections_;
    std::unique_ptr<batched_edit_list> batched_edits;
    std::unique_ptr<TokenStorage> storage_;
    string_table region_key_atoms_;
    std::vector<active_transform> transforms;
    bool rewriting = false;
    ChangeTracker change_tracker_;
    std::vector<text_change> text_changes;
    // Whether any text or edit listener hears of the changes.
    bool records_changes() const { return !listeners.text.empty() || !listeners.edit.empty(); }
    uint32_t change_counter = 0;
    int32_t phantom_id_counter = 0;
    bool batching = false;
    TextBufferView* revert_requester = nullptr;
    bool revert_is_reload = false;

    text_buffer_listener_lists listeners;
};

// The fixed ids of the region key atoms.
enum region_key : uint32_t {
    region_key_empty = 0,
    region_key_auto_complete,
    region_key_autows,
    region_key_bookmark,
    region_key_drag_area,
    region_key_find,
    region_key_findarea,
    region_key_input_client,
    region_key_jump_ignore_selection,
    region_key_jump_last_ignored,
    region_key_last_find_under,
    region_key_match,
    region_key_popup,
    region_key_primary,
    region_key_scroll_position,
};
