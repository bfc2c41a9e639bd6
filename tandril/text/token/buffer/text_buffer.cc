/*
 * Ties a text storage to the settings, syntax, folding and spelling services that interpret it. A
 * change in the settings layer runs read_settings, which decodes the values and passes them on to
 * the storage and the folding rules. Whenever the syntax is replaced here, the same steps follow:
 * cached scope answers are dropped, the views are told and the inline diff is rebuilt. Setters for
 * the name, scratch state, encoding and line endings finish by firing the info listeners.
 */
#include "tandril/text/token/buffer/text_buffer.h"

#include <algorithm>

#include "core/path_functions.h"
#include "core/utf_conversions.h"
#include "core/value.h"
#include "tandril/text/syntax/dictionary_manager.h"
#include "tandril/text/syntax/folding_rules.h"
#include "tandril/text/syntax/next_buffer_id.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/buffer_source.h"
#include "tandril/text/token/buffer/text_buffer_selection.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

// The region keys with fixed ids, in id order.
constexpr char const* fixed_region_keys[] = {
    "",
    "auto_complete",
    "autows",
    "bookmark",
    "drag_area",
    "find",
    "findarea",
    "input_client",
    "jump_ignore_selection",
    "jump_last_ignored",
    "last_find_under",
    "match",
    "popup",
    "primary",
    "scroll_position",
};
// One name per fixed id of region_key, the last one included.
static_assert(std::size(fixed_region_keys) == region_key_scroll_position + 1);

// A reference text longer than this is not tracked.
constexpr uint64_t tracking_limit = 0x100000;

}  // namespace

TextBuffer::TextBuffer(SP<settings>&& layer, SyntaxLoader* syntax_loader, ColorSchemeStore* color_schemes,
                       MetaInfoStore* meta_info, DictionaryManager* dictionaries)
    : id_(next_buffer_id()),
      indentation_rules_(meta_info),
      folding_rules_(std::make_unique<FoldingRules>(meta_info)),
      syntax_loader(syntax_loader),
      color_schemes_(color_schemes),
      dictionaries(dictionaries),
      settings_(std::move(layer)),
      batched_edits(std::make_unique<batched_edit_list>()),
      storage_(std::make_unique<TokenStorage>(syntax_loader->default_syntax())) {
    // Runs before other keys are interned, so that the ids follow the order of the array, which
    // the region_key constants count on.
    for (char const* key : fixed_region_keys) region_key_atoms_.intern32(key);
    non_source_selector_.parse("-source");
    if (!settings_) settings_ = SP<settings>(new settings);
    if (dictionaries) dictionaries->add_listener(this);
    settings_->add_on_change(this, [this] { read_settings(); });
    // Picks up the values the layer already holds. It writes to storage_ and folding_rules_, so
    // both must exist by now.
    read_settings();
}

TextBuffer::~TextBuffer() {
    // Unregistered first, so that a settings change during the rest of the teardown cannot run
    // read_settings on a buffer being destroyed.
    settings_->clear_on_change(this);
    // A save still writing delivers its result before the buffer goes.
    wait_for_save();
    if (dictionaries) dictionaries->remove_listener(this);
    if (loading && source_) source_->cancel();
    loading = false;
    load_start = 0;
}

void TextBuffer::detach_services() {
    // A null loader marks a buffer already detached, so a second call does nothing.
    if (!syntax_loader) return;
    if (dictionaries) dictionaries->remove_listener(this);
    dictionaries = nullptr;
    color_schemes_ = nullptr;
    indentation_rules_.detach_store();
    folding_rules_->detach_store();
    // The loader's plain text is shared and outlives the loader.
    if (storage_->syntax_handle() != syntax_loader->default_syntax().get()) {
        storage_->set_syntax(syntax_loader->default_syntax());
        forget_scope_answers();
        for (TextBufferView* view : views_) view->syntax_changed();
        rebuild_inline_diff();
    }
    // Cleared only after default_syntax has been used above. With the loader and the dictionaries
    // null, read_settings leaves the plain syntax in place and passes the storage an empty list of
    // checkers.
    syntax_loader = nullptr;
    read_settings();
}

void TextBuffer::read_settings() {
    read_text_buffer_settings(*settings_, &settings_values);
    text_buffer_settings const& read = settings_values;

    if (!read.syntax.empty() && syntax_loader) {
        SP<SyntaxHandle> handle = syntax_loader->get_syntax(read.syntax);
        // Compared by identity. This runs on every settings change, so without the test a new fold
        // style alone would set the syntax again, empty the caches and rebuild the diff.
        if (handle.get() != storage_->syntax_handle()) {
            storage_->set_syntax(handle);
            forget_scope_answers();
            for (TextBufferView* view : views_) view->syntax_changed();
            rebuild_inline_diff();
        }
    }

    std::vector<SP<SpellChecker>> checkers;
    if (read.spell_check && dictionaries) {
        for (std::string const& path : read.dictionaries) {
            // Dictionaries that do not load are passed over.
            if (SP<SpellChecker> checker = dictionaries->get_checker(convert_from_native_path(path))) {
                checkers.push_back(std::move(checker));
            }
        }
    }
    storage_->set_spelling(checkers, read.spelling_selector);
    storage_->set_default_line_endings(read.default_line_ending);
    storage_->set_default_encoding(read.default_encoding);
    // Any other value, the empty one included, selects fold_by_meta_info.
    folding_rules_->set_mode(read.fold_style == "force_indentation" ? fold_force_indentation
                             : read.fold_style == "scope_only"      ? fold_scope_only
                                                                    : fold_by_meta_info);
}

void TextBuffer::forget_scope_answers() {
    indentation_rules_.clear_caches();
    folding_rules_->clear_caches();
}

void TextBuffer::set_settings(SP<settings> layer) {
    // Ignoring null keeps settings_ non-null for the buffer's whole life, which the unchecked uses
    // of it rely on.
    if (layer == settings_ || !layer) return;
    settings_->clear_on_change(this);
    settings_ = std::move(layer);
    settings_->add_on_change(this, [this] { read_settings(); });
    read_settings();
    for (TextBufferView* view : views_) {
        // Each view gets a new layer whose parent is the buffer's new one. Values set in the
        // view's former layer are not copied into it.
        SP<settings> fresh(new settings);
        fresh->add_parent(settings_);
        view->set_settings(std::move(fresh));
    }
}

void TextBuffer::set_name(std::string name) {
    name_ = std::move(name);
    fire_info_listeners();
}

void TextBuffer::set_scratch(bool value) {
    // Listeners hear only of real changes here, whereas set_name fires even when the name stays
    // the same.
    if (scratch == value) return;
    scratch = value;
    fire_info_listeners();
}

text_encoding TextBuffer::encoding() const { return storage_->encoding(); }

void TextBuffer::set_encoding(text_encoding code) {
    storage_->set_encoding(code);
    fire_info_listeners();
}

text_encoding TextBuffer::default_encoding() const { return storage_->default_encoding(); }

line_ending TextBuffer::line_endings() const { return storage_->line_endings(); }

void TextBuffer::set_line_endings(line_ending ending) {
    storage_->set_line_endings(ending);
    fire_info_listeners();
}

std::string TextBuffer::display_name(uint32_t flags) const {
    std::string title;
    if (source_ && !source_->path().empty()) {
        // 0x10 wins when 0x01 is set as well.
        if (flags & 0x10) {
            title = display_path(source_->path());
        } else if (flags & 0x01) {
            title = source_->path();
        } else {
            title = source_->display_name();
        }
    } else {
        // The given name counts only without a file path and with 0x04 set. With flags 0x06, a
        // modified buffer named "notes" gives "notes" and the bullet; with 0x02 alone it gives
        // "untitled" and the bullet.
        title = (flags & 0x04) && !name_.empty() ? name_ : "untitled";
    }
    if ((flags & 0x02) && is_dirty()) title += " \u2022";
    if ((flags & 0x08) && encoding() != encoding_undefined) {
        title += " (";
        title += encoding_name(encoding()).str();
        title += ")";
    }
    return title;
}

void TextBuffer::remove_view(TextBufferView* view) {
    std::erase(views_, view);
    // The requester is a plain pointer and would otherwise outlast the view it names.
    if (revert_requester == view) revert_requester = nullptr;
}

SP<TextBufferSelection> TextBuffer::create_selection() {
    SP<TextBufferSelection> selection(new TextBufferSelection(SP<TextBuffer>(this)));
    // The list keeps a bare pointer, which does not hold the selection alive, so remove_selection
    // must take it out before the selection is gone.
    view_selections_.push_back(selection.get());
    return selection;
}

void TextBuffer::remove_selection(TextBufferSelection* selection) { std::erase(view_selections_, selection); }

void TextBuffer::spelling_changed() {
    // A running load fills a different storage, so rechecking the present one would be wasted
    // work.
    if (loading) return;
    storage_->recheck_spelling();
    fire_info_listeners();
}

bool TextBuffer::is_tracking() const {
    // The limit itself is still tracked: a reference length of 1048576 passes, 1048577 does not.
    return (source_ || reference_set) && change_tracker_.reference_length() <= tracking_limit;
}

void TextBuffer::reset_reference_document() {
    // From here on is_tracking can hold for a buffer without a source too, as long as the length
    // taken below is within the limit.
    reference_set = true;
    change_tracker_.reset(static_cast<uint64_t>(size()));
    rebuild_inline_diff();
    fire_reference_listeners();
}
