#include "tandril/text/uregex/engine/machine/regex_match_state.h"

#include <algorithm>
#include <cstdlib>

RegexMatchState::~RegexMatchState() { std::free(store_entries); }

regex_lazy_dfa* RegexMatchState::lazy_dfa(uint64_t program_id, uint8_t const* code, CharClass const* classes,
                                          uint32_t start_pc) {
    auto it = std::find_if(dfas_.begin(), dfas_.end(), [&](auto const& d) { return d->serves(program_id); });
    if (it == dfas_.end()) {
        if (dfas_.size() < kept_dfa_count) dfas_.push_back(std::make_unique<regex_lazy_dfa>());
        it = dfas_.end() - 1;
        (*it)->start(program_id, code, classes, start_pc);
    }
    (*it)->bind(code, classes);
    std::rotate(dfas_.begin(), it, it + 1);
    return dfas_.front()->worthwhile() ? dfas_.front().get() : nullptr;
}

RegexMatchState& RegexMatchState::nested() {
    if (!nested_) nested_ = std::make_unique<RegexMatchState>();
    return *nested_;
}

void RegexMatchState::grow_store_log(regex_store_log& log, size_t entries) {
    if (entries <= log.capacity) return;
    void* grown = std::realloc(log.entries, entries * sizeof(regex_store_entry));
    if (!grown) std::abort();
    log.entries = static_cast<regex_store_entry*>(grown);
    log.capacity = entries;
}
