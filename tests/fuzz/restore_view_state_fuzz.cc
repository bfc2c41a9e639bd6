// Restores arbitrary JSON as a view state: no crash, no sanitizer report,
// and afterwards the view keeps a valid, non-empty selection and named sets
// inside the text. Saving the restored view and restoring that again gives
// the same selection and persistent sets.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/init_core.h"
#include "core/json_reader.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "tandril/text/syntax/dictionary_manager.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/selection/check_selection_set.h"
#include "tandril/text/view/view_state.h"
#include "tests/fuzz/fuzz_expect.h"
#include "tests/support/memory_resource_loader.h"

namespace {

// One buffer serves every input, and its text is not edited after construction; only the views are
// new each time. The buffer is declared last because it is given pointers to the members above it,
// which are destroyed after it.
struct document {
    SyntaxLoader loader;
    test_support::memory_resource_loader resources;
    MetaInfoStore meta_info{&resources};
    DictionaryManager dictionaries;
    SP<TextBuffer> buffer;

    document() {
        // Runs before the settings and the buffer are created below.
        init_core();
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, &meta_info, &dictionaries));
        buffer->insert(0, U"first line\n\tsecond line\nthird and last line\n", true, false);
    }
};

// An empty result from the checker means the set is sound. A region may end at size itself, the
// position after the last character, but not beyond it.
void expect_inside(SelectionSet const& set, int64_t size, char const* what) {
    fuzz_expect(check_selection_set(set).empty(), what);
    for (SelectionRegion const& r : set) fuzz_expect(r.begin() >= 0 && r.end() <= size, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static document doc;
    char const* begin = reinterpret_cast<char const*>(data);
    value state;
    int line = -1, column = -1;
    char const* message = nullptr;
    // Input that does not parse as JSON is dropped, so restore_state only sees well-formed values,
    // though of any shape.
    if (!parse_value(substring(begin, begin + size), &state, &line, &column, &message)) return 0;

    SP<TextBufferView> view = doc.buffer->create_view(nullptr, false);
    restore_state(*view, state);
    // The load listeners run after each restore and before its result is looked at, so the checks
    // see the state they leave behind.
    doc.buffer->fire_load_listeners();
    int64_t const text_size = doc.buffer->size();
    // Needed apart from the next check, whose loop over regions has nothing to test in an empty
    // set.
    fuzz_expect(!view->selection().empty(), "the selection keeps a region");
    expect_inside(view->selection(), text_size, "the selection is ordered and inside the text");
    for (auto const& [key, entry] : view->regions()) expect_inside(entry.regions, text_size, "named sets inside the text");

    value const saved = save_state(*view, true);
    // A fresh view on the same buffer, so what it ends up with comes from the saved value and not
    // from the first restore.
    SP<TextBufferView> again = doc.buffer->create_view(nullptr, false);
    restore_state(*again, saved);
    doc.buffer->fire_load_listeners();
    fuzz_expect(again->selection() == view->selection(), "a saved selection restores to itself");
    for (auto const& [key, entry] : view->regions()) {
        // Sets without the persistent flag are not expected to survive saving. The loop follows
        // the first view's sets, so an extra set in the second would go unnoticed.
        if (!(entry.flags & region_persistent)) continue;
        fuzz_expect(again->regions()[key].regions == entry.regions, "a saved set restores to itself");
    }
    return 0;
}
