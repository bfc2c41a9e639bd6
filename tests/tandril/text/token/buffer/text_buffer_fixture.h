/*
 * Gives buffer tests a ready TextBuffer, with conversions between UTF-8 and UTF-32 strings. Making
 * the fixture runs the core setup, builds the services in declaration order and hands their
 * addresses, with a settings layer, to a new buffer. A test then edits the buffer directly,
 * changes settings through that layer and reads the text back from the buffer's storage. A
 * separate source type can be loaded to hold a buffer in its loading state.
 */
#pragma once
// A TextBuffer with its services for tests, and text helpers.

#include <memory>
#include <string>

#include "core/init_core.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "tandril/text/syntax/dictionary_manager.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/buffer_source.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_selection.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/support/memory_resource_loader.h"
#include "tandril/text/token/encoding/out_stream.h"

namespace text_buffer_testing {

inline std::u32string u32(std::string const& text) { return convert_utf8_to_utf32(substring(text)); }
inline std::string utf8(std::u32string const& text) { return convert_utf32_to_utf8(u32substring(text)); }

// Hashing must be ready before the first buffer interns its region keys.
struct core_ready {
    core_ready() { init_core(); }
};

// A source that only names a file: its loads never finish.
class named_source : public BufferSource {
public:
    named_source(std::string path, std::string name) : path_(std::move(path)), name_(std::move(name)) {}
    std::string const& path() const override { return path_; }
    std::string const& display_name() const override { return name_; }
    text_encoding encoding() const override { return encoding_undefined; }
    void set_encoding(text_encoding) override {}
    // Returns at once without telling the buffer anything, so the buffer stays loading; the
    // storage handed over is destroyed on return.
    void load(TextBuffer*, std::unique_ptr<TokenStorage>) override {}
    void cancel() override {}
    float progress() const override { return 0; }
    std::unique_ptr<OutStream> create_out_stream(int) override { return nullptr; }
    void prioritize_load() override {}
    void reset_file_info(bool, file_info const&) override {}

private:
    std::string path_;
    std::string name_;
};

struct buffer_fixture {
    explicit buffer_fixture(SP<settings> layer_in = SP<settings>(new settings)) : layer(layer_in) {
        // layer has already copied layer_in, so moving it here still leaves the fixture a
        // reference to the same settings.
        buffer = SP<TextBuffer>(new TextBuffer(std::move(layer_in), &loader, nullptr, &meta_info, &dictionaries));
    }

    // Sets keys on the buffer's layer and announces the change once.
    void set(char const* key, value v) {
        layer->set(key, std::move(v));
        layer->notify_changed();
    }

    std::u32string text() const { return buffer->storage().text(); }

    // Order matters from here down: core is built before the services, resources before the
    // meta_info that points at it, and buffer, declared last, is released first.
    core_ready core;
    SyntaxLoader loader;
    test_support::memory_resource_loader resources;
    MetaInfoStore meta_info{&resources};
    DictionaryManager dictionaries;
    SP<settings> layer;
    SP<TextBuffer> buffer;
};

}  // namespace text_buffer_testing
