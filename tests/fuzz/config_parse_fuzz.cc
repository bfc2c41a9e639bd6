// Arbitrary bytes as configuration text: the parse ends, every stored key is
// already in its normalised form and is found again by the lookups, and a
// failure leaves exactly one message.
//
// The same bytes, cut at each NUL, are also a repository's files in memory:
// the first its own "config", the others "1", "2", ... beside it, so that
// include lines can name them. The load ends within its budget, reads each
// file once, and only a load that ran out of budget logs so.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/init_core.h"
#include "tests/fuzz/fuzz_expect.h"
#include "tests/fuzz/memory_file_system.h"
#include "zgit/config/load_config.h"

namespace {

constexpr char const* git_dir = "/repo/.git";

void expect_local_entries(zgit::config const& c) {
    for (auto const& entry : c.entries()) {
        fuzz_expect(zgit::normalize_key(entry.first) == entry.first, "stored keys are normalised");
        std::string value;
        fuzz_expect(zgit::get_string(c, entry.first, &value) && value == entry.second.value,
                    "a stored key is found with its value");
        fuzz_expect(entry.second.level == zgit::config_level_local, "the repository's values are local");
    }
}

void check_text(substring text) {
    SP<zgit::error_log> log(new zgit::error_log(4));
    SP<zgit::config> const parsed = zgit::parse_config_text(text, log.get());
    if (!parsed) {
        fuzz_expect(log->entries().size() == 1, "a failed parse leaves one message");
        return;
    }
    fuzz_expect(log->entries().empty(), "a parse that succeeds logs nothing");
    expect_local_entries(*parsed);
}

void check_repository(substring bytes) {
    fuzz_support::memory_file_system fs;
    char const* at = bytes.begin;
    for (int n = 0;; ++n) {
        char const* end = std::find(at, bytes.end, '\0');
        fs.files[std::string(git_dir) + "/" + (n ? std::to_string(n) : "config")] = std::string(at, end);
        if (end == bytes.end) break;
        at = end + 1;
    }
    SP<zgit::error_log> log(new zgit::error_log(4));
    SP<zgit::config> const loaded = zgit::load_config(&fs, log.get(), {}, git_dir, "/repo");
    // Each file once, and the probe for "commondir".
    fuzz_expect(fs.reads <= fs.files.size() + 1, "a load reads each file from memory once");
    std::vector<basic_error> const errors = log->entries();
    std::string const over_budget = std::string("Config includes over budget in ") + git_dir;
    bool const ran_out = !errors.empty() && errors.back().message == over_budget;
    for (size_t i = 0; i + 1 < errors.size(); ++i)
        fuzz_expect(errors[i].message != over_budget, "the budget is logged once, last");
    if (!loaded) {
        fuzz_expect(!errors.empty() && !ran_out, "a refused load says why, and not the budget");
        return;
    }
    expect_local_entries(*loaded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), true);
    (void)ready;
    char const* begin = reinterpret_cast<char const*>(data);
    check_text(substring(begin, begin + size));
    check_repository(substring(begin, begin + size));
    return 0;
}
