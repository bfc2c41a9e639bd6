#include "app/window/sheet_kinds/text_sheet_diff_base.h"

#include <memory>

#include "core/main_thread_queue.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/track_reference_changes.h"
#include "tandril/text/token/encoding/decode_text.h"
#include "tandril/text/token/encoding/normalize_line_endings.h"

bool diff_target_is_head(substring target) { return target.length() == 4 && target.begins_with_ignore_case("head"); }

std::optional<std::u32string> decode_diff_base(substring bytes, text_encoding encoding) {
    // Hexadecimal writes 40 characters for 16 bytes; the rest one a byte.
    size_t const capacity = bytes.length() * 5 / 2 + 64;
    std::unique_ptr<char32_t[]> out(new char32_t[capacity]);
    char const* in = bytes.begin;
    char32_t* end = out.get();
    decode_text(&encoding, 0, false, &in, bytes.end, &end, capacity, true);
    if (in != bytes.end) return std::nullopt;
    std::u32string text(out.get(), end);
    normalize_line_endings(&text);
    return text;
}

text_sheet_diff_base::text_sheet_diff_base(std::string file_path, SP<TextBuffer> buffer)
    : proxy_(new vcs_sheet_proxy(std::move(file_path), this)), buffer_(std::move(buffer)) {}

text_sheet_diff_base::~text_sheet_diff_base() { proxy_->set_sheet(nullptr); }

void text_sheet_diff_base::set_target(substring git_diff_target) {
    bool const head = diff_target_is_head(git_diff_target);
    if (head == against_head_) return;
    against_head_ = head;
    refresh();
}

void text_sheet_diff_base::refresh() {
    SP<git_repo> const& repo = proxy_->repo();
    if (!repo) return;
    std::string key = repo->relative_path(proxy_->status_path());
    if (key.empty()) return;
    ++lookups_;
    auto answer = [self = weak_ref<text_sheet_diff_base>(this)](zgit::oid const& id) {
        if (SP<text_sheet_diff_base> const base = self.resolve()) base->take_id(id);
    };
    // A repository without commits has only its index to offer.
    if (against_head_ && !repo->head_commit_id().is_zero())
        repo->tree_blob_id(std::move(key), repo->head_commit_id(), std::move(answer));
    else repo->index_blob_id(std::move(key), std::move(answer));
}

void text_sheet_diff_base::take_id(zgit::oid const& id) {
    if (id == base_id_) return;
    bool const had_base = !base_id_.is_zero();
    base_id_ = id;
    // The file left the index or HEAD: a base kept from before would mark
    // changes against text git no longer has.
    if (id.is_zero()) {
        if (had_base && !buffer_->is_loading()) buffer_->reset_reference_document();
        return;
    }
    reload();
}

void text_sheet_diff_base::reload() {
    SP<git_repo> const& repo = proxy_->repo();
    // A load under way reloads once it has finished.
    if (!repo || base_id_.is_zero() || buffer_->is_loading()) return;
    // The text as it is now goes with the read: the git thread measures it
    // against the blob, and the tracker is installed only if the text has
    // not changed by then.
    uint64_t const request = ++requests_;
    repo->read_blob(base_id_, [self = weak_ref<text_sheet_diff_base>(this), id = base_id_, request,
                               encoding = buffer_->encoding(), at = buffer_->change_count(),
                               current = buffer_->text_utf8()](zgit::object_result&& read) mutable {
        if (!read.ok() || read.value().type != zgit::object_type::blob || !read.value().content) return;
        zgit::buffer const& content = *read.value().content;
        if (content.size() >= largest_blob) return;
        std::optional<std::u32string> text =
            decode_diff_base(substring(content.data(), content.data() + content.size()), encoding);
        if (!text) return;
        ChangeTracker tracker = track_reference_changes(u32substring(*text), substring(current));
        px_run_on_main_thread(
            [self = std::move(self), id, request, at, tracker = std::move(tracker)]() mutable {
                if (SP<text_sheet_diff_base> const base = self.resolve()) base->install(std::move(tracker), id, request, at);
            },
            0);
    });
}

void text_sheet_diff_base::install(ChangeTracker&& tracker, zgit::oid const& id, uint64_t request, uint32_t at) {
    // A later lookup, read or load wins over this answer.
    if (id != base_id_ || request != requests_ || buffer_->is_loading()) return;
    // The text moved on while the git thread measured it: measure again.
    if (!buffer_->install_reference_tracker(std::move(tracker), at)) reload();
}

void text_sheet_diff_base::repo_detached() { base_id_ = zgit::oid(); }

// The proxy passes this on only when the cached status changed.
void text_sheet_diff_base::status_updated() {
    if (status_listener_) status_listener_();
}

void text_sheet_diff_base::head_commit_changed(zgit::oid const&) {
    if (against_head_) refresh();
}

void text_sheet_diff_base::index_changed() {
    if (!against_head_) refresh();
}
