#pragma once
// TextBufferView: one view on a buffer, with its own settings layer over the
// buffer's and its selection object. The buffer lists its views and tells
// them of settings, syntax and storage changes.
//
// What the buffer calls is inline or virtual here, so that the buffer's
// library does not link the views'.

#include <cstdint>

#include "core/ref_counted.h"
#include "core/settings.h"
#include "tandril/text/syntax/next_buffer_id.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_selection.h"

class FontFactory;

class TextBufferView : public ref_counted {
public:
    // Made by TextBuffer::create_view, which lists it.
    TextBufferView(SP<TextBuffer> viewed, FontFactory* fonts, bool read_now)
        : id(next_buffer_id()), fonts(fonts), buffer(std::move(viewed)) {
        view_selection = buffer->create_selection();
        own_settings = SP<settings>(new settings);
        own_settings->add_parent(buffer->get_settings());
        own_settings->add_on_change(this, [this] { read_settings(); });
        if (read_now) read_settings();
    }
    ~TextBufferView() override {
        if (buffer) {
            buffer->remove_listeners(this);
            buffer->remove_view(this);
        }
        if (own_settings) own_settings->clear_on_change(this);
    }

    uint32_t const id;
    FontFactory* const fonts;
    SP<TextBuffer> const buffer;
    SP<TextBufferSelection> view_selection;
    // Cleared by every edit the buffer begins.
    bool find_highlights_current = false;

    SP<settings> const& get_settings() const { return own_settings; }
    // The buffer's layer was replaced: this view reads a fresh layer over it.
    virtual void set_settings(SP<settings> layer) {
        if (own_settings) own_settings->clear_on_change(this);
        own_settings = std::move(layer);
        if (own_settings) own_settings->add_on_change(this, [this] { read_settings(); });
        read_settings();
    }
    virtual void read_settings() {}
    // The buffer's syntax changed.
    virtual void syntax_changed() {}
    // Around the buffer's replacing its storage by a loaded one.
    virtual void storage_swap_begins() {}
    virtual void storage_swap_ended() {}

    SelectionSet const& selection() const { return view_selection->selection; }

private:
    SP<settings> own_settings;
};
