#pragma once
// A text sheet's diff base: the file's text as git keeps it, in the index or
// in the HEAD commit, handed to the buffer as its reference document so the
// change marks show the difference against git. It hears its repository
// through the sheet's vcs_sheet_proxy. Lookups, reads, decoding and the diff
// against a copy of the text run on the git thread; the main thread only
// copies the text and installs the result, and every answer holds a weak
// reference, so a sheet closed meanwhile is skipped.

#include <cstdint>
#include <optional>
#include <string>

#include "core/function.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "core/text_encoding.h"
#include "vcs/git_repo.h"
#include "vcs/git_repo_listener.h"

class ChangeTracker;
class TextBuffer;

// Whether a "git_diff_target" value means HEAD: "head" in any ASCII case.
bool diff_target_is_head(substring target);

// A blob's bytes as reference text: decoded with `encoding` and with CR and
// CR LF turned into LF; nothing when the bytes do not decode.
std::optional<std::u32string> decode_diff_base(substring bytes, text_encoding encoding);

class text_sheet_diff_base final : public ref_counted, public git_repo_listener {
public:
    // Objects this large are never read into a buffer.
    static constexpr uint64_t largest_blob = 0x40000000;

    text_sheet_diff_base(std::string file_path, SP<TextBuffer> buffer);
    ~text_sheet_diff_base() override;

    // The proxy that binds the file to its repository; this hears it.
    SP<vcs_sheet_proxy> const& proxy() const { return proxy_; }
    // Against the index until a "git_diff_target" of "head" is read; a
    // change of target looks the base up again.
    void set_target(substring git_diff_target);
    bool against_head() const { return against_head_; }
    // Looks the file up again (after binding, or on a notification).
    void refresh();
    // Reads the known base again without a new lookup: after the buffer
    // loaded, got a new source, or before saving a dirty buffer.
    void reload();
    zgit::oid const& base_id() const { return base_id_; }
    // Lookups and reads started, for tests.
    uint64_t lookups() const { return lookups_; }

    // Told when the file's git status changes value (its tab is tinted
    // anew), never when an update leaves it as it was.
    void set_status_listener(function<void()>&& listener) { status_listener_ = std::move(listener); }

    void repo_detached() override;
    void status_updated() override;
    void head_commit_changed(zgit::oid const& id) override;
    void index_changed() override;

private:
    void take_id(zgit::oid const& id);
    void install(ChangeTracker&& tracker, zgit::oid const& id, uint64_t request, uint32_t at_change_count);

    SP<vcs_sheet_proxy> proxy_;
    SP<TextBuffer> buffer_;
    bool against_head_ = false;
    zgit::oid base_id_;
    uint64_t lookups_ = 0;
    uint64_t requests_ = 0;
    function<void()> status_listener_;
};
