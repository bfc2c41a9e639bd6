#include "tandril/text/uregex/engine/machine/regex_match_state.h"

#include <cstdlib>

RegexMatchState::~RegexMatchState() { std::free(store_entries); }

regex_lazy_dfa* RegexMatchState::lazy_dfa(uint64_t program_id, uint8_t const* code, CharClass const* classes,
                                          uint32_t start_pc) {
    if (!dfa_) dfa_ = std::make_unique<regex_lazy_dfa>();
    if (!dfa_->serves(program_id)) dfa_->start(program_id, code, classes, start_pc);
    return dfa_->worthwhile() ? dfa_.get() : nullptr;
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
