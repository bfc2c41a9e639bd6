#pragma once
// The usable size of a heap block, which growable containers take as their
// capacity so they never regrow while the allocator's slack suffices.

// The allocator's usable size of `block`, or `requested` itself when the
// environment variable MALLOC_CHECK_ (read once per process) is above 0.
unsigned long get_allocated_size(unsigned long requested, void const* block);
