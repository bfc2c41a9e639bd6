/*
 * Runs the start-up steps one after another, processor features first.
 */
#include "core/init_core.h"

#include "core/compression.h"
#include "core/cpu_features.h"
#include "core/hash_bytes.h"

void init_core() {
    init_cpu_features();
    init_hash();
    init_compression();
}
