#pragma once
// inline_diff_phantom: the old text of a modified hunk, laid out between the
// lines of the buffer in a read-only text control of its own. Its reference
// text lives in a buffer and view of its own that go with the phantom.
//
// Without word wrap the buffer holds the old text only as far down as it has
// been shown, and a margin: the rows below count one base line each, as the
// main text counts the rows it has not measured yet. What needs the whole
// text (the control's input, commands and text) stores the rest first.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "tandril/text/services/text_services_context.h"
#include "tandril/text/token/changes/inline_diff_phantom_maker.h"
#include "tandril/text/token/storage/phantom_object.h"

class SyntaxHandle;
class TextBuffer;
class TextBufferView;

class inline_diff_phantom : public PhantomObject {
public:
    inline_diff_phantom(TextBuffer* buffer, int64_t hunk_point, SP<TextBuffer> reference, SP<old_text_tokens> old,
                        TextServicesContext const& context);
    ~inline_diff_phantom() override;

    std::pair<double, double> measure(TokenRun const* run, double available_width, double start_x) override;
    bool size_changed() override { return false; }
    SP<control> create_control() override;

    TextBufferView& reference_view() const { return *view; }
    // How many sizes were laid out rather than taken from the cache.
    int layouts() const { return layouts_; }

    // Stores the old text through the row at `bottom` of its layout and a
    // margin below it.
    void reach(double bottom);
    // Stores all of the old text.
    void complete();
    bool whole() const;

private:
    // Laying out the reference text is dear: the last four widths are kept,
    // replaced in turn.
    struct size_entry {
        double available = -1;
        double width = 0;
        double height = 0;
    };

    // Stores the tokens through `count` line breaks of the old text.
    void store_line_breaks(int64_t count);

    TextBuffer* buffer;
    int64_t hunk_point;
    SP<TextBuffer> reference;
    SP<old_text_tokens> old;
    // The buffer's syntax, which the runs' scopes come from.
    SP<SyntaxHandle> syntax;
    SP<TextBufferView> view;
    TextServicesContext context;
    // Tokens and line breaks of the old text in the reference buffer.
    size_t stored_tokens = 0;
    int64_t stored_breaks = 0;
    std::array<size_entry, 4> sizes;
    uint32_t next_entry = 0;
    int layouts_ = 0;
};

// The old text at `hunk_point` of `buffer` as a phantom: a read-only buffer of
// the already lexed tokens without gutter, numbers, centring or line
// highlight, its settings over those of the buffer's first view.
SP<inline_diff_phantom> make_inline_diff_phantom(TextBuffer& buffer, TextServicesContext const& context,
                                                 int64_t hunk_point, SP<old_text_tokens> old);

// What a text control registers with its buffer to make these phantoms.
SP<inline_diff_phantom_maker> text_control_phantom_maker(TextBuffer& buffer, TextServicesContext const& context);
