// Saving a buffer through its source: small documents are encoded into
// memory and written by a writer thread of their own, large ones directly;
// the bookkeeping after a write; and the trimming a save asks for.

#include <algorithm>

#include "core/file_info.h"
#include "core/main_thread_queue.h"
#include "core/named_notifications.h"
#include "core/thread.h"
#include "core/value.h"
#include "tandril/text/token/buffer/buffer_source.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/encoding/memory_out_stream.h"
#include "tandril/text/token/encoding/out_stream.h"

// A threaded save, owned by the buffer from its start to wait_for_save. The
// writer thread fills the result fields; the main thread reads them after
// joining it.
struct TextBuffer::save_job {
    thread_handle thread = 0;
    bool written = false;
    std::string error_text;
    int32_t error_code = 0;
    bool stat_known = false;
    file_info info;
    save_completion completion;
};

void TextBuffer::save_job_deleter::operator()(save_job* job) const {
    if (job->thread) join_thread(job->thread);
    delete job;
}

namespace {

// What the writer thread owns. The buffer reference keeps the buffer alive
// until the completion has run on the main thread, which releases it.
struct save_write {
    SP<TextBuffer> buffer;
    TextBuffer::save_job* job = nullptr;
    std::vector<char> bytes;
    std::unique_ptr<OutStream> stream;
    std::string path;
};

void* write_saved_bytes(void* argument) {
    std::unique_ptr<save_write> write(static_cast<save_write*>(argument));
    TextBuffer::save_job& job = *write->job;
    if (!write->bytes.empty()) write->stream->write(write->bytes.data(), write->bytes.size());
    int code = out_stream_ok;
    job.written = write->stream->commit(&job.error_text, &code);
    job.error_code = code;
    job.stat_known = stat_file(write->path.c_str(), &job.info);
    job.info.path = substring();
    write->stream.reset();
    px_run_on_main_thread([buffer = std::move(write->buffer)]() mutable { buffer->wait_for_save(); }, 0);
    return nullptr;
}

bool is_blank(char32_t c) { return c == U' ' || c == U'\t'; }

}  // namespace

void TextBuffer::save(TextBufferView* view, text_encoding code, int flags, save_completion completion) {
    if (loading) {
        if (completion) completion(false, std::string(), 0);
        return;
    }
    wait_for_save();
    end_lines_left_for_save();
    trim_for_save(view);
    if (ensure_newline_at_eof_on_save()) ensure_newline_at_eof();

    fire_pre_save_listeners();
    text_encoding const encoding_before = encoding();
    int32_t const id = history.newest_text_group_id();
    auto finish = [&](bool written, std::string const& error, int32_t error_code) {
        did_write_file(written, encoding_before, id);
        if (completion) completion(written, error, error_code);
    };

    if (!source_) return finish(false, std::string(), 0);

    std::string error;
    int error_code = out_stream_ok;
    if (size() > threaded_save_limit) {
        std::unique_ptr<OutStream> stream = source_->create_out_stream(flags);
        bool const committed = storage_->encode(stream.get(), code, &error, &error_code);
        stream.reset();
        did_write_file(committed, encoding_before, id);
        if (source_) {
            file_info info;
            bool const known = stat_file(source_->path().c_str(), &info);
            info.path = substring();
            source_->reset_file_info(known, info);
        }
        if (completion) completion(committed, error, error_code);
        return;
    }

    memory_out_stream memory(static_cast<size_t>(size()));
    if (!storage_->encode(&memory, code, &error, &error_code)) return finish(false, error, error_code);

    auto write = std::make_unique<save_write>();
    write->buffer = SP<TextBuffer>(this);
    write->bytes = std::move(memory.bytes);
    write->stream = source_->create_out_stream(flags);
    write->path = source_->path();
    std::unique_ptr<save_job, save_job_deleter> job(new save_job);
    job->completion = [this, encoding_before, id, completion = std::move(completion)](
                          bool written, std::string const& error_text, int32_t error_code) mutable {
        did_write_file(written, encoding_before, id);
        if (completion) completion(written, error_text, error_code);
    };
    write->job = job.get();
    thread_handle const thread = create_thread(&write_saved_bytes, write.get());
    if (!thread) {
        save_completion done = std::move(job->completion);
        return done(false, "thread constructor failed", out_stream_failed);
    }
    write.release();
    job->thread = thread;
    save_job_ = std::move(job);
}

void TextBuffer::wait_for_save() {
    if (!save_job_) return;
    join_thread(save_job_->thread);
    save_job_->thread = 0;
    if (source_) source_->reset_file_info(save_job_->stat_known, save_job_->info);
    std::unique_ptr<save_job, save_job_deleter> job = std::move(save_job_);
    if (job->completion) job->completion(job->written, job->error_text, job->error_code);
}

void TextBuffer::did_write_file(bool written, text_encoding encoding_before, int32_t saved_id) {
    // Edits made while a threaded save ran are newer than saved_id and keep
    // the buffer dirty; a save that wrote nothing leaves it as it was, also
    // its text that a session kept but no file holds.
    if (written) {
        history.set_saved_id(saved_id);
        unsaved = false;
    }
    history.break_merge();
    fire_post_save_listeners();
    if (encoding() != encoding_before) fire_info_listeners();
    if (source_) {
        value_map argument;
        argument["file"] = value(source_->path());
        post_notification_later("did_write_file", value(std::move(argument)));
    }
}

void TextBuffer::end_lines_left_for_save() {
    if (!has_automatic_white_space()) return;
    begin_edit("trim_automatic_white_space");
    fire_lines_left_listeners();
    end_edit(nullptr, false, false);
}

void TextBuffer::trim_for_save(TextBufferView* view) {
    uint8_t const mode = trim_trailing_white_space_on_save();
    if (mode == 0) return;
    trim_trailing_white_space(trim_only_modified_white_space(), mode == 2 ? view : nullptr);
}

namespace {

// A blank run that reaches a caret starts at that caret instead, so the
// white space before the caret stays: the caret is the first region ending
// at or after the run's start.
void keep_white_space_before_carets(SelectionSet const& selection, std::vector<SelectionRegion>* blanks) {
    std::vector<SelectionRegion> kept;
    for (SelectionRegion blank : *blanks) {
        auto caret = std::lower_bound(selection.begin(), selection.end(), blank.begin(),
                                      [](SelectionRegion const& r, int64_t p) { return r.end() < p; });
        if (caret != selection.end() && blank.end() >= caret->end()) blank = SelectionRegion(caret->end(), blank.end());
        if (!blank.empty()) kept.push_back(blank);
    }
    *blanks = std::move(kept);
}

}  // namespace

void TextBuffer::trim_trailing_white_space(bool only_modified, TextBufferView const* keep_caret_lines) {
    // Without tracking the modified lines are unknown: nothing is trimmed
    // rather than every line.
    if (only_modified && !is_tracking()) return;
    std::vector<int64_t> rows;
    if (only_modified) {
        for (SelectionRegion const& hunk : hunks(SelectionRegion(0, size()))) {
            if (hunk.empty()) continue;
            int64_t const last = row_col(hunk.end() - 1).row;
            for (int64_t row = row_col(hunk.begin()).row; row <= last; ++row) rows.push_back(row);
        }
    } else {
        for (int64_t row = 0; row <= line_break_count(); ++row) rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<SelectionRegion> blanks;
    for (int64_t row : rows) {
        int64_t const start = text_point(row, 0, true);
        int64_t const end = line_end(start);
        int64_t blank = end;
        while (blank > start && is_blank(char_at(blank - 1))) --blank;
        if (blank < end) blanks.emplace_back(blank, end);
    }
    if (keep_caret_lines) keep_white_space_before_carets(keep_caret_lines->selection(), &blanks);
    if (blanks.empty()) return;
    begin_edit("trim_trailing_white_space");
    // From the last line up, so that the earlier regions stay where they are.
    for (size_t i = blanks.size(); i-- > 0;) erase(blanks[i]);
    end_edit(nullptr, false, false);
}

void TextBuffer::ensure_newline_at_eof() {
    if (size() == 0 || char_at(size() - 1) == U'\n') return;
    begin_edit("ensure_newline_at_eof");
    insert(size(), U"\n", true, false);
    end_edit(nullptr, false, false);
}
