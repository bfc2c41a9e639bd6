// Restores arbitrary session values as a buffer's undo and redo stacks, then
// undoes and redoes everything that was kept: no crash, no sanitizer report,
// and the text back where it started once every undo is redone.
//
// Input: a session's JSON text; an array of two values restores the undo
// stack from the first and the redo stack from the second, anything else the
// undo stack alone.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/init_core.h"
#include "core/json_reader.h"
#include "core/settings.h"
#include "core/substring.h"
#include "core/value.h"
#include "tandril/text/syntax/dictionary_manager.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/support/memory_resource_loader.h"

namespace {

struct services {
    // The hashing is ready before any member interns a name.
    bool const core_ready = (init_core(), true);
    SyntaxLoader loader;
    test_support::memory_resource_loader resources;
    MetaInfoStore meta_info{&resources};
    DictionaryManager dictionaries;
};

// Enough steps to walk any history a session value can hold here.
constexpr int max_steps = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static services* shared = new services;
    value stored;
    char const* text = reinterpret_cast<char const*>(data);
    if (!parse_value(substring(text, text + size), &stored, nullptr, nullptr, nullptr)) return 0;

    SP<TextBuffer> buffer(new TextBuffer(SP<settings>(new settings), &shared->loader, nullptr, &shared->meta_info,
                                         &shared->dictionaries));
    SP<TextBufferView> view = buffer->create_view(nullptr, false);
    buffer->begin_edit(substring("insert"));
    buffer->insert(0, U"one two\nthree\n\tfour é😀\n", true, false);
    buffer->end_edit(view.get(), false, false);
    buffer->clear_undo_stack();
    std::u32string const start = buffer->storage().text();

    bool const pair = stored.kind() == vkARRAY && stored.as_array().size() == 2;
    buffer->restore_undo_stack(pair ? stored.as_array()[0] : stored);
    if (pair) buffer->restore_redo_stack(stored.as_array()[1]);

    int undone = 0;
    for (; undone < max_steps && buffer->can_undo(); ++undone) buffer->undo(view.get());
    for (int i = 0; i < max_steps && buffer->can_redo(); ++i) buffer->redo(view.get());
    for (int i = 0; i < max_steps && buffer->can_undo(); ++i) buffer->undo(view.get());
    for (int i = 0; i < undone + max_steps && buffer->can_redo(); ++i) buffer->redo(view.get());
    if (!pair && undone < max_steps && buffer->storage().text() != start) __builtin_trap();
    view.reset();
    return 0;
}
