#pragma once

// The core library's start-up: records the processor features and marks the
// hash functions ready. Every program calls it first, before any hashing and
// before starting threads.
void init_core();
