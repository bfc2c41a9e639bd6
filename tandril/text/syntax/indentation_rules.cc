#include "tandril/text/syntax/indentation_rules.h"

#include "tandril/text/syntax/meta_info_store.h"

IndentationRules::IndentationRules(MetaInfoStore* store) : store(store) {
    store_changes.set_callback([this] { read(); });
    if (store) store_changes.observe(store);
    read();
}

IndentationRules::~IndentationRules() = default;

void IndentationRules::read() { ++reads; }
