#pragma once
// IndentationRules: one buffer's indentation rules, built from the meta
// information. They follow the store: every change of it makes them read it
// again, until they are destroyed.

#include <cstdint>

#include "ui/observe/observer.h"

class MetaInfoStore;

class IndentationRules {
public:
    // A null store gives rules that never change.
    explicit IndentationRules(MetaInfoStore* store);
    ~IndentationRules();
    IndentationRules(IndentationRules const&) = delete;
    IndentationRules& operator=(IndentationRules const&) = delete;

    // How often the rules were read from the store, the first time included.
    uint32_t generation() const { return reads; }

private:
    void read();

    MetaInfoStore* store;
    observer store_changes;
    uint32_t reads = 0;
};
