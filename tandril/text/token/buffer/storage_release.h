#pragma once
// release_storage_later: frees a large storage on a thread of its own.
// Freeing a large text walks every block of it (tens of milliseconds for
// 100 MB), time the main thread would take from the keys typed meanwhile; a
// small one is freed at once, which costs less than handing it over. The
// storage must be the caller's alone: nothing refers to it any more.

#include <cstdint>
#include <memory>

class TokenStorage;

// Storages of fewer characters are freed at once.
constexpr int64_t storage_freed_in_place_below = 1 << 20;

void release_storage_later(std::unique_ptr<TokenStorage> storage);

// Returns once every storage handed over before the call is freed: the
// freeing thread is never joined, so a process that must end with nothing
// left allocated (a leak check) waits here first.
void wait_for_released_storages();
