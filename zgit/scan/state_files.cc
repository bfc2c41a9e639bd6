// The state files of operations in progress and the reflogs: each is read
// only when its stamp said so, and a file that is missing or cannot be read
// leaves its value empty.

#include "zgit/refs/rebase_done.h"
#include "zgit/refs/reflog.h"
#include "zgit/scan/change_test.h"
#include "zgit/scan/repository_record.h"

namespace zgit {

namespace {

substring text_of(file_contents const& c) { return substring(c.data(), c.data() + c.size()); }

}  // namespace

// Each reader starts from the stamp the listing gave: a file the git folder
// does not list is absent, even where the common folder has one of that
// name (the main work tree's merge is not a linked one's).
void repository_record::read_merge_message() {
    merge_message.clear();
    if (is_absent(merge_msg_stat)) return;
    auto contents = read_repo_file("MERGE_MSG", true, nullptr);
    if (contents) merge_message = text_of(*contents.value()).str();
    // A file that is listed but would not read is tried again next scan.
    else merge_msg_stat = {};
}

void repository_record::read_merge_heads() {
    merge_heads.clear();
    if (is_absent(merge_head_stat)) return;
    auto contents = read_repo_file("MERGE_HEAD", true, nullptr);
    if (!contents) {
        merge_head_stat = {};
        return;
    }
    substring const text = text_of(*contents.value());
    unsigned long const digits = oid_length(repo->hash_kind) * 2;
    char const* line = text.begin;
    while (line < text.end) {
        char const* end = line;
        while (end < text.end && *end != '\n') ++end;
        if (static_cast<unsigned long>(end - line) == digits) {
            oid const id = parse_oid(substring(line, end));
            if (id != oid()) merge_heads.push_back(id);
        }
        line = end + 1;
    }
}

void repository_record::resolve_state_head(char const* name, file_stat const& stamp, oid* id, head_state* head) {
    *head = head_state();
    *id = oid();
    if (!is_absent(stamp)) *id = resolve_ref(sources(), name, head, nullptr);
}

void repository_record::read_rebase_done() {
    rebase_break = false;
    if (is_absent(rebase_done_stat)) return;
    auto contents = read_repo_file("rebase-merge/done", false, nullptr);
    if (!contents) {
        rebase_done_stat = {};
        return;
    }
    rebase_break = last_line_starts_with_break(text_of(*contents.value()));
}

void repository_record::read_reflog(char const* name, std::vector<reflog_entry>* log) {
    log->clear();
    file_stat& stamp = substring(name) == substring("logs/HEAD") ? head_log_stat : stash_log_stat;
    if (is_absent(stamp)) return;
    auto contents = read_repo_file(name, true, nullptr);
    if (!contents) {
        stamp = {};
        return;
    }
    *log = parse_reflog(text_of(*contents.value()), &pool, repo->hash_kind);
}

}  // namespace zgit
