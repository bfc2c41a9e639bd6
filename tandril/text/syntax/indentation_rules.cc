#include "tandril/text/syntax/indentation_rules.h"

#include "tandril/text/syntax/meta_info_store.h"

IndentationRules::IndentationRules(MetaInfoStore* store) : store(store) {
    if (store) store->add_observer(this, [this] { read(); });
    read();
}

IndentationRules::~IndentationRules() {
    if (store) store->remove_observers(this);
}

void IndentationRules::read() { ++reads; }
