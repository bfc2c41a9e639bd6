// Reads arbitrary bytes as a snippet file, the first byte choosing the XML
// or the property-list form: no crash, no sanitizer report, and every
// record sound, an XML one never empty.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/init_core.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/view/parse_snippet_file.h"
#include "tests/fuzz/fuzz_expect.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), register_plist_keys(), true);
    (void)ready;
    if (size == 0) return 0;
    bool const as_list = data[0] & 1;
    std::string const path = as_list ? "Packages/F/f.tmSnippet" : "Packages/F/f.corvane-snippet";
    std::string const text(reinterpret_cast<char const*>(data) + 1, size - 1);
    snippet_ptr snippet = parse_snippet_xml(path, text);
    if (!snippet) return 0;
    fuzz_expect(check_snippet(*snippet).empty(), "the record is sound");
    fuzz_expect(snippet->path.str() == path, "the record keeps its path");
    fuzz_expect(as_list || !snippet->content.empty(), "an XML snippet has content");
    fuzz_expect(!snippet->description.empty(), "a description, at worst the file's own name");
    return 0;
}
