#pragma once
// BufferSource: where a TextBuffer's text comes from and where it is saved.
// The buffer owns its source and calls it from the main thread only.
//
// A load fills a fresh TokenStorage that no buffer holds yet (possibly on
// another thread) and then hands it to the buffer on the main thread.

#include <memory>
#include <string>

#include "core/text_encoding.h"

class OutStream;
class TextBuffer;
class TokenStorage;
struct file_info;

class BufferSource {
public:
    virtual ~BufferSource() = default;

    // "" for a buffer without a file.
    virtual std::string const& path() const = 0;
    virtual std::string const& display_name() const = 0;
    // The encoding to read with; 0 detects.
    virtual text_encoding encoding() const = 0;
    virtual void set_encoding(text_encoding code) = 0;

    // Fills `storage` and then hands it (or null, when the file could not be
    // opened) to the buffer's finish_load on the main thread. A load still
    // running is cancelled first.
    virtual void load(TextBuffer* buffer, std::unique_ptr<TokenStorage> storage) = 0;
    // Detaches the running load; its result is dropped when it completes.
    virtual void cancel() = 0;
    // 0 to 1 while loading; 0 when nothing is known.
    virtual float progress() const = 0;
    // A new stream that saves to the source's file.
    virtual std::unique_ptr<OutStream> create_out_stream(int flags) = 0;
    // Makes the running load the next one read.
    virtual void prioritize_load() = 0;
    // The file's state after a write, `known` false when its stat failed.
    virtual void reset_file_info(bool known, file_info const& info) = 0;
};
