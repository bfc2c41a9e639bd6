#pragma once

// The core library's start-up: records the processor features, marks the
// hash functions ready and prepares the compression libraries. Every program
// calls it first, before any hashing and before starting threads.
void init_core();
