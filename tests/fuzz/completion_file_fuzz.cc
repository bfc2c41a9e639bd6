// Loads one completions file of arbitrary bytes, the text after the first
// line feed, and looks it up with the first line as the typed prefix: no
// crash, a sound store, texts that stay readable, and matches for the
// prefix that are, in order, among those for no prefix.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/memory_arena.h"
#include "core/resource_loader.h"
#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/syntax/completion_loader.h"
#include "tests/fuzz/fuzz_expect.h"
#include "tests/support/empty_resource_loader.h"

namespace {

char const file_path[] = "Packages/F/F.corvane-completions";

// One file whose asynchronous read finishes at once.
class one_file_loader final : public test_support::empty_resource_loader {
public:
    explicit one_file_loader(std::string bytes) : bytes(std::move(bytes)) {}

    void read_resource_async(substring path, read_file_callback* callback, unsigned long) override {
        callback->on_worker(path, bytes.data(), bytes.size());
        callback->on_requester(path, bytes.data(), bytes.size());
        delete callback;
    }
    void find_resources(substring, std::vector<file_info>* results, memory_arena* arena) override {
        file_info info;
        info.path = dupstr(file_path, arena);
        results->push_back(info);
    }

private:
    std::string bytes;
};

unsigned long text_sum(completion_file_entry const& entry) {
    unsigned long sum = 0;
    for (substring text : {entry.trigger, entry.annotation, entry.details, entry.contents, entry.kind_name}) {
        for (char const* p = text.begin; p != text.end; ++p) sum += static_cast<unsigned char>(*p);
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), true);
    (void)ready;
    std::string const input(reinterpret_cast<char const*>(data), size);
    std::string::size_type const line_end = input.find('\n');
    std::string const prefix = line_end == std::string::npos ? std::string() : input.substr(0, line_end);
    one_file_loader loader(line_end == std::string::npos ? input : input.substr(line_end + 1));
    completion_loader store(&loader);
    fuzz_expect(check_completion_loader(store).empty(), "the store is sound");

    ScopeNameTable names;
    ScopeName const& scope = *names.intern("source.fuzz string.quoted");
    std::vector<completion_file_entry> every;
    store.completions_for("", scope, &every);
    std::vector<completion_file_entry> matched;
    store.completions_for(prefix, scope, &matched);
    unsigned long at = 0;
    for (completion_file_entry const& entry : matched) {
        while (at < every.size() && every[at].trigger.begin != entry.trigger.begin) ++at;
        fuzz_expect(at < every.size(), "matches for a prefix are among those for none, in order");
        ++at;
    }
    volatile unsigned long sum = 0;
    for (completion_file_entry const& entry : every) sum = sum + text_sum(entry);
    return 0;
}
