#include "tests/tandril/text/uregex/engine/onig_oracle.h"

#include <oniguruma.h>

namespace regex_testing {
namespace {

void init_onig() {
    static bool const ready = [] {
        OnigEncoding encodings[] = {ONIG_ENCODING_UTF8};
        onig_initialize(encodings, 1);
        return true;
    }();
    (void)ready;
}

long code_points_before(std::string const& text, long byte) {
    long n = 0;
    for (long i = 0; i < byte; ++i) n += (static_cast<unsigned char>(text[static_cast<size_t>(i)]) & 0xC0) != 0x80;
    return n;
}

// Compiles the pattern and, when text is given, searches all of it.
}  // namespace

onig_match onig_search_text(std::string const& pattern, std::string const* text) {
    init_onig();
    onig_match result;
    regex_t* reg = nullptr;
    OnigErrorInfo info;
    auto const* p = reinterpret_cast<OnigUChar const*>(pattern.data());
    int const r = onig_new(&reg, p, p + pattern.size(), ONIG_OPTION_NONE, ONIG_ENCODING_UTF8, ONIG_SYNTAX_RUBY, &info);
    if (r != ONIG_NORMAL) return result;
    result.compiled = true;
    if (text) {
        OnigRegion* region = onig_region_new();
        auto const* s = reinterpret_cast<OnigUChar const*>(text->data());
        auto const* e = s + text->size();
        int const at = onig_search(reg, s, e, s, e, region, ONIG_OPTION_NONE);
        if (at >= 0) {
            result.found = true;
            result.start = code_points_before(*text, region->beg[0]);
            result.end = code_points_before(*text, region->end[0]);
            for (int g = 1; g < static_cast<int>(region->num_regs); ++g) {
                result.registers.push_back(region->beg[g] < 0 ? -1 : code_points_before(*text, region->beg[g]));
                result.registers.push_back(region->end[g] < 0 ? -1 : code_points_before(*text, region->end[g]));
            }
        }
        onig_region_free(region, 1);
    }
    onig_free(reg);
    return result;
}

}  // namespace regex_testing
