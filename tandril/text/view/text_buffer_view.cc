// A view's life, settings, listeners, selection, status texts and
// activation.
#include "tandril/text/token/buffer/text_buffer_view.h"

#include <algorithm>

#include "core/default_directory.h"
#include "core/path_functions.h"
#include "core/points_to_pixels.h"
#include "tandril/text/control/interfaces/default_text_font.h"
#include "tandril/text/syntax/color_scheme_store.h"
#include "tandril/text/token/buffer/buffer_source.h"
#include "tandril/text/view/automatic_white_space.h"
#include "tandril/text/view/buffer_level_settings.h"

// The buffer records only a raw pointer, so the returned SP is what keeps the view alive; the
// destructor takes the pointer back out through remove_view. When read_view_settings is true, the
// constructor has already read the settings and built a renderer before the view joins views_.
SP<TextBufferView> TextBuffer::create_view(FontFactory* fonts, bool read_view_settings) {
    SP<TextBufferView> view(new TextBufferView(SP<TextBuffer>(this), fonts, read_view_settings));
    views_.push_back(view.get());
    return view;
}

// Links the view's own settings layer under the buffer's, so that a change in either can end in
// read_settings. With read_now false no renderer exists yet, and the layout queries answer with
// zero or empty values until the settings are read.
TextBufferView::TextBufferView(SP<TextBuffer> viewed, FontFactory* fonts, bool read_now)
    : id(next_buffer_id()), style(fonts), buffer(std::move(viewed)) {
    if (ColorSchemeStore* schemes = buffer->color_schemes()) color_scheme = schemes->default_styler();
    view_selection = buffer->create_selection();
    settings_ = SP<settings>(new settings);
    settings_->add_parent(buffer->get_settings());
    settings_->add_on_change(this, [this] { read_settings(); });
    buffer->add_lines_left_listener(this, [this] { prune_automatic_white_space(*this); });
    if (read_now) read_settings();
}

// The callbacks hold a raw this, and both the buffer and the settings layer may outlive the view,
// so each registration is dropped here under the key it was made with.
TextBufferView::~TextBufferView() {
    if (buffer) {
        buffer->remove_listeners(this);
        buffer->remove_view(this);
    }
    release_renderer();
    if (settings_) settings_->clear_on_change(this);
}

// The old layer loses its callback first, or a later change to it would still reach this view. No
// parent is added here: the new layer falls back to the buffer's settings only if it already has
// that link. A null layer leaves style and renderer as they were.
void TextBufferView::set_settings(SP<settings> layer) {
    if (settings_) settings_->clear_on_change(this);
    settings_ = std::move(layer);
    if (settings_) settings_->add_on_change(this, [this] { read_settings(); });
    read_settings();
}

// Rebuilds everything derived from settings, in dependency order: keys move to the buffer, the
// style is computed, the styler chosen, the renderer laid out from the style, and listeners called
// last so they see the finished state.
void TextBufferView::read_settings() {
    if (!settings_) return;
    // Moving keys notifies the buffer's settings, which reach this layer and
    // read it again: that nested read, when it ran, did the rest.
    uint64_t const reads_before = settings_reads;
    // Say settings_reads is 4: the nested read finds no keys left to move, finishes and makes it
    // 5, so the outer one returns and listeners are called once. If the count is still 4, no
    // nested read ran and this one must go on.
    if (move_buffer_settings() && settings_reads != reads_before) return;
    // Taken before update_view_style overwrites the style, because only a switch from unwrapped to
    // wrapped resets the horizontal scroll further down.
    bool const wrapped_before = style.word_wrap;
    TokenStorage& storage = buffer->storage();
    update_view_style(style, *buffer->get_settings(), *settings_, storage.scope_name(storage.size()),
                      buffer->color_schemes());
    if (ColorSchemeStore* schemes = buffer->color_schemes()) {
        SP<Styler> styler = style.color_scheme.empty() ? schemes->default_styler() : schemes->get_styler(style.color_scheme);
        if (styler != color_scheme) color_scheme = std::move(styler);
    }
    rebuild_renderer();
    if (style.word_wrap && !wrapped_before && viewport_target.x != 0) set_viewport_x(true, 0);
    ++settings_reads;
    settings_listeners.call();
}

// Hands the keys listed by buffer_level_settings from this view's layer to the buffer's settings,
// overwriting the value there. Returns whether a key moved.
bool TextBufferView::move_buffer_settings() {
    SP<settings> const& shared = buffer->get_settings();
    bool moved = false;
    for (char const* key : buffer_level_settings()) {
        value const* own = settings_->get_own(key);
        if (!own) continue;
        // The value is copied before the erase, since own points into the layer. Erasing before
        // the notification is also what ends the recursion: the nested read_settings finds nothing
        // to move.
        shared->set(key, value(*own));
        settings_->erase(key);
        moved = true;
    }
    // One notification after the whole batch, so no listener sees half of the keys moved.
    if (moved) shared->notify_changed();
    return moved;
}

// The style depends on the scope name at the text's end, which a new syntax can change, so the
// settings are read in full again.
void TextBufferView::syntax_changed() { read_settings(); }

// Renderers are built on the buffer's storage and must be gone before it is exchanged. Until
// storage_swap_ended the view has none, and position queries return zero.
void TextBufferView::storage_swap_begins() { release_renderer(); }

void TextBufferView::storage_swap_ended() { acquire_renderer(); }

// A missing setting or one of the wrong kind leaves the default in place. The size is clamped in
// points before the conversion, so a font_size of 200 gives the pixels of 128 points.
std::pair<std::string, float> TextBufferView::font_face_and_size() const {
    std::string face = default_text_font_face;
    double size = default_text_font_size;
    if (value const* v = settings_->get("font_face"); v && v->kind() == vkSTRING) face = v->as_string();
    if (value const* v = settings_->get("font_size"); v && v->is_number()) {
        size = v->kind() == vkINT ? static_cast<double>(v->as_int()) : v->as_double();
    }
    size = std::clamp(size, 2.0, 128.0);
    return {face, points_to_pixels(static_cast<float>(size))};
}

void TextBufferView::add_activated_listener(void const* owner, function<void()>&& callback) {
    activated_listeners.add(owner, std::move(callback));
}

void TextBufferView::add_settings_listener(void const* owner, function<void()>&& callback) {
    settings_listeners.add(owner, std::move(callback));
}

void TextBufferView::add_folds_listener(void const* owner, function<void()>&& callback) {
    folds_listeners.add(owner, std::move(callback));
}

void TextBufferView::add_status_listener(void const* owner, function<void()>&& callback) {
    status_listeners.add(owner, std::move(callback));
}

// An owner may sit in several lists, so one call clears it from all four.
void TextBufferView::remove_listeners(void const* owner) {
    activated_listeners.remove(owner);
    settings_listeners.remove(owner);
    folds_listeners.remove(owner);
    status_listeners.remove(owner);
}

void TextBufferView::notify_settings_listeners() { settings_listeners.call(); }

void TextBufferView::notify_status_listeners() { status_listeners.call(); }

void TextBufferView::notify_folds_listeners() { folds_listeners.call(); }

void TextBufferView::notify_highlight_listeners() { view_selection->notify_highlight_listeners(); }

SelectionSet& TextBufferView::edit_selection() { return view_selection->edit_selection(); }

// From here on both views use one selection object, folds included, so an edit through either
// shows in both. The renderer is rebuilt because the folds it lays out may differ.
void TextBufferView::share_selection(TextBufferView const& other) {
    if (other.view_selection == view_selection) return;
    view_selection = other.view_selection;
    rebuild_renderer();
}

void TextBufferView::set_folds(SP<FoldData> folds) {
    view_selection->set_folds(std::move(folds));
    // Every view on this selection object lays out the new folds.
    for (TextBufferView* view : buffer->views()) {
        if (view->view_selection == view_selection) view->rebuild_renderer();
    }
    // A second pass, so that no listener runs while a sibling view still has a renderer for the
    // old folds.
    for (TextBufferView* view : buffer->views()) {
        if (view->view_selection == view_selection) view->notify_folds_listeners();
    }
}

// Empty text means removal, so status never stores an empty string and status_text can return one
// for a missing key. Setting the same text again notifies nobody.
void TextBufferView::set_status(std::string const& key, std::string const& text) {
    if (text.empty()) {
        erase_status(key);
        return;
    }
    auto found = status.find(key);
    if (found != status.end() && found->second == text) return;
    status[key] = text;
    notify_status_listeners();
}

void TextBufferView::erase_status(std::string const& key) {
    if (status.erase(key) != 0) notify_status_listeners();
}

std::string TextBufferView::status_text(std::string const& key) const {
    auto found = status.find(key);
    return found == status.end() ? std::string() : found->second;
}

// The file's own directory wins over the default_dir setting, which serves buffers without a path.
// The directory is set before the listeners run, so they can rely on it.
void TextBufferView::activate() {
    BufferSource* source = buffer->source();
    if (source && !source->path().empty()) {
        set_default_directory(branch_path(source->path()));
        source->prioritize_load();
    } else if (value const* dir = settings_->get("default_dir");
               dir && dir->kind() == vkSTRING && !dir->as_string().empty()) {
        set_default_directory(convert_from_native_path(dir->as_string()));
    }
    activated_listeners.call();
}
