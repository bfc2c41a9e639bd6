#pragma once
// Sources, a text mirror and file helpers for tests of loading, reverting
// and saving a TextBuffer.

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/file_info.h"
#include "core/tempfile.h"
#include "core/utf_conversions.h"
#include "tandril/text/lexer/lexer_scratch.h"
#include "tandril/text/token/buffer/buffer_source.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/encoding/file_out_stream.h"
#include "tandril/text/token/encoding/out_stream.h"
#include "tandril/text/token/source/file_buffer_source.h"
#include "tandril/text/token/storage/token_storage.h"

namespace buffer_io_testing {

inline std::string read_file_bytes(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A FileBufferSource that hands its loads to the buffer, as the editor's does.
class file_source : public FileBufferSource {
public:
    explicit file_source(std::string const& path, bool synchronous = true) : FileBufferSource(path, 0, 0) {
        set_load_synchronously(synchronous);
    }

protected:
    void finish_load(TextBuffer* buffer, std::unique_ptr<TokenStorage> storage) override {
        buffer->finish_load(std::move(storage));
    }
};

// A stream whose commit fails the way a full disk makes a file's fail.
class failing_stream : public OutStream {
public:
    size_t write(void const*, size_t size) override { return size; }
    bool commit(std::string* error, int* code) override {
        *error = "no space left";
        *code = out_stream_failed;
        return false;
    }
};

// A source whose load waits until the test finishes it; saves go to `path`
// through a FileOutStream, or fail when `fail_writes` is set.
class held_source : public BufferSource {
public:
    explicit held_source(std::string path) : file_path(std::move(path)) {}

    std::string const& path() const override { return file_path; }
    std::string const& display_name() const override { return file_path; }
    text_encoding encoding() const override { return read_encoding; }
    void set_encoding(text_encoding code) override { read_encoding = code; }
    void load(TextBuffer* to, std::unique_ptr<TokenStorage> storage) override {
        buffer = to;
        pending = std::move(storage);
    }
    void cancel() override {
        pending.reset();
        ++cancels;
    }
    float progress() const override { return 0.25f; }
    std::unique_ptr<OutStream> create_out_stream(int flags) override {
        if (fail_writes) return std::make_unique<failing_stream>();
        return std::make_unique<FileOutStream>(file_path, flags);
    }
    void prioritize_load() override {}
    void reset_file_info(bool known, file_info const&) override {
        ++file_info_resets;
        last_info_known = known;
    }

    bool holds_load() const { return pending != nullptr; }
    // Hands the held storage over with `text` in it.
    void finish(std::u32string const& text) {
        lexer_scratch scratch;
        pending->insert(0, text, &scratch);
        buffer->finish_load(std::move(pending));
    }
    // The file could not be read.
    void fail() {
        pending.reset();
        buffer->finish_load(nullptr);
    }

    bool fail_writes = false;
    int cancels = 0;
    int file_info_resets = 0;
    bool last_info_known = false;

private:
    std::string file_path;
    text_encoding read_encoding = 0;
    TextBuffer* buffer = nullptr;
    std::unique_ptr<TokenStorage> pending;
};

// Follows the text listeners' records the way a plug-in's copy of the text
// would; it equals the buffer's text when no record was lost.
struct text_mirror {
    explicit text_mirror(TextBuffer& buffer) : text(buffer.text()) {
        buffer.add_text_listener(this, [this](std::vector<text_change> const& changes) {
            for (text_change const& change : changes) {
                text.replace(static_cast<size_t>(change.a), static_cast<size_t>(change.b - change.a),
                             convert_utf8_to_utf32(substring(change.text)));
            }
        });
    }
    std::u32string text;
};

// Counts of the load, revert and save lists of one buffer.
struct list_counts {
    explicit list_counts(TextBuffer& buffer) {
        buffer.add_early_load_listener(this, [this] { ++early_load; });
        buffer.add_each_load_listener(this, [this] { ++each_load; });
        buffer.add_load_listener(this, [this] { ++load; });
        buffer.add_revert_listener(this, [this] { ++revert; });
        buffer.add_reload_listener(this, [this] { ++reload; });
        buffer.add_pre_save_listener(this, [this] { ++pre_save; });
        buffer.add_post_save_listener(this, [this] { ++post_save; });
        buffer.add_info_listener(this, [this] { ++info; });
        buffer.add_modified_listener(this, [this] { ++modified; });
    }
    int early_load = 0, each_load = 0, load = 0, revert = 0, reload = 0;
    int pre_save = 0, post_save = 0, info = 0, modified = 0;
};

inline std::unique_ptr<tempfile> make_folder() { return std::unique_ptr<tempfile>(create_tempdir()); }

}  // namespace buffer_io_testing
