#pragma once
// FileBufferSource: a buffer's text read from and saved to one file. A load
// runs on a reader thread (file_read_queue.h): the file is read in 32 KiB
// pieces, its encoding detected and decoded, its line endings detected and
// turned into line feeds, its syntax chosen from the first line, and the
// text appended, lexed as it arrives, to a fresh TokenStorage that the main
// thread then hands to the buffer. A load may instead take UTF-8 text held
// by the source (unsaved contents restored from a session), and may run
// synchronously on the calling thread.

#include <cstdint>
#include <memory>
#include <string>

#include "core/file_info.h"
#include "tandril/text/token/buffer/buffer_source.h"
#include "tandril/text/token/source/syntax_chooser.h"

struct file_load;

class FileBufferSource : public BufferSource {
public:
    // `syntax_detection_size_limit`: files larger than this many bytes are not
    // matched by their first line; 0 means no limit.
    FileBufferSource(std::string const& path, text_encoding encoding, uint64_t syntax_detection_size_limit);
    // Cancels a running load, which then completes without touching the
    // source.
    ~FileBufferSource() override;
    FileBufferSource(FileBufferSource const&) = delete;
    FileBufferSource& operator=(FileBufferSource const&) = delete;

    std::string const& path() const override { return file_path; }
    std::string const& display_name() const override { return name; }
    text_encoding encoding() const override { return read_encoding; }
    void set_encoding(text_encoding code) override { read_encoding = code; }

    void load(TextBuffer* buffer, std::unique_ptr<TokenStorage> storage) override;
    void cancel() override;
    float progress() const override;
    std::unique_ptr<OutStream> create_out_stream(int flags) override;
    void prioritize_load() override;
    void reset_file_info(bool known, ::file_info const& info) override;

    // The next load takes this UTF-8 text instead of the file.
    void set_contents(std::string&& text);
    // The text a load still holds: the running load's when there is one,
    // else the source's.
    std::string const& pending_contents() const;
    // Set by whoever opens the file; the next load takes it over.
    void set_syntax_chooser(syntax_chooser choose) { chooser = std::move(choose); }
    // Loads on the calling thread, reading the whole file at once.
    void set_load_synchronously(bool on) { load_synchronously = on; }

    // What is known of the file on disk.
    static constexpr uint32_t file_state_unknown = 0;  // never looked at
    static constexpr uint32_t file_state_failed = 1;   // the stat failed
    static constexpr uint32_t file_state_valid = 2;    // file_info holds the stat
    uint32_t file_state() const { return state; }
    // Size and write time are what change detection compares; `path` is empty.
    ::file_info const& file_info() const { return info; }
    // With `known` false only the state changes, to file_state_failed.
    void set_file_info(bool known, ::file_info const& stat);
    // A state and info pair as another source kept them.
    void restore_file_state(uint32_t file_state, ::file_info const& stat);

protected:
    // The buffer's side of a load, both on the main thread: the encoding to
    // read with when detection gives up, asked when the load starts, and the
    // hand-over when it is done, with null when the file could not be read.
    virtual text_encoding fallback_encoding_of(TextBuffer* buffer);
    virtual void finish_load(TextBuffer* buffer, std::unique_ptr<TokenStorage> storage);

private:
    friend struct file_load;

    std::string file_path;
    std::string name;
    text_encoding read_encoding;  // 0 detects
    uint64_t syntax_detection_size_limit;
    file_load* current_load = nullptr;  // running or queued; null when none
    uint32_t state = file_state_unknown;
    ::file_info info;
    syntax_chooser chooser;
    bool load_synchronously = false;
    bool has_contents = false;
    std::string contents;
};
