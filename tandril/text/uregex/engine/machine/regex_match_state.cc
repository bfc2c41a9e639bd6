#include "tandril/text/uregex/engine/machine/regex_match_state.h"

#include <cstdlib>

RegexMatchState::~RegexMatchState() { std::free(store_entries); }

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
