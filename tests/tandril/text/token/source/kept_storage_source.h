#pragma once
// A file source that keeps the storage a load finishes with, instead of
// handing it to a buffer.

#include <memory>

#include "tandril/text/token/source/file_buffer_source.h"
#include "tandril/text/token/storage/token_storage.h"

class kept_storage_source : public FileBufferSource {
public:
    using FileBufferSource::FileBufferSource;
    std::unique_ptr<TokenStorage> storage;
    bool done = false;

protected:
    text_encoding fallback_encoding_of(TextBuffer*) override { return encoding_windows_1252; }
    void finish_load(TextBuffer*, std::unique_ptr<TokenStorage> loaded) override {
        storage = std::move(loaded);
        done = true;
    }
};
