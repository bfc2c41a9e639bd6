#pragma once
// release_storage_later: frees a storage on a thread of its own. Freeing a
// large text walks every block of it (tens of milliseconds for 100 MB), time
// the main thread would take from the keys typed meanwhile. The storage must
// be the caller's alone: nothing refers to it any more.

#include <memory>

class TokenStorage;

void release_storage_later(std::unique_ptr<TokenStorage> storage);
