/*
 * Computes a working file's blob id, from the cache when nothing it depends on has changed, else
 * from the file. The content goes through the filter, then the encoding change, then the removal
 * of carriage returns, and each step works on the result of the one before. A new id is stored
 * together with the inputs that led to it, which the next call compares.
 */
#include "zgit/status/read_object_hash_from_disk.h"

#include "core/convert_encoding_to_utf8.h"
#include "zgit/objects/object_hash.h"
#include "zgit/objects/would_convert_crlf.h"

namespace zgit {

namespace {

bool same_stat(working_hash_entry const& cached, dir_entry const& stat) {
    return cached.size == stat.size && cached.mtime == stat.mtime && cached.ctime == stat.ctime &&
           cached.inode == stat.inode && cached.device == stat.device && cached.kind == stat.kind;
}

// Overwrites or creates the path's entry. The filter name is copied into the entry because a
// substring only points at the caller's text.
void remember(status_run& run, std::string const& path, dir_entry const& stat, oid const& id, oid const& index_id,
              substring filter_name, uint32_t encoding, uint8_t text_state) {
    working_hash_entry& e = (*run.in.hash_cache)[path];
    e.size = stat.size;
    e.mtime = stat.mtime;
    e.ctime = stat.ctime;
    e.inode = stat.inode;
    e.device = stat.device;
    e.kind = stat.kind;
    e.working_id = id;
    e.index_id = index_id;
    e.filter = filter_name.str();
    e.encoding = encoding;
    e.text_state = text_state;
}

std::string without_carriage_returns(substring content) {
    std::string out;
    out.reserve(content.length());
    for (char const* at = content.begin; at != content.end; ++at)
        if (*at != '\r') out += *at;
    return out;
}

}  // namespace

oid read_object_hash_from_disk(status_run& run, dir_entry const& stat, std::string const& path, oid const& index_id,
                               substring filter_name, content_filter const* filter, uint32_t working_encoding,
                               uint8_t text_state) {
    working_hash_cache& cache = *run.in.hash_cache;
    auto const found = cache.find(path);
    if (found != cache.end()) {
        working_hash_entry const& e = found->second;
        if (same_stat(e, stat) && e.index_id == index_id && substring(e.filter) == filter_name &&
            e.encoding == working_encoding && e.text_state == text_state)
            return e.working_id;
        // The stale entry goes before the file is read, because the returns after a failed filter
        // or conversion store nothing and would otherwise leave the old id behind.
        cache.erase(found);
    }
    // Counts cache misses, including files that then turn out to be unreadable; a null counter is
    // skipped.
    if (run.in.files_hashed) ++*run.in.files_hashed;
    auto read = run.repo.fs->read_file_beneath(run.repo.work_tree, path, size_limit::object_limit);
    if (!read.ok()) {
        log_error(run.repo.log.get(), basic_error{{"read_object_hash_from_disk", "git_diff_working_dir", 261},
                                                  "Failed to read object hash from disk: " + path});
        // The zero id is stored like a real one, so a later call with the same stat data and
        // inputs returns it without another read or log line.
        remember(run, path, stat, oid(), index_id, filter_name, working_encoding, text_state);
        return oid();
    }
    file_contents const& file = *read.value();
    // From here content views either the file's bytes or converted, so both must live until the
    // hash is made.
    substring content(file.data(), file.data() + file.size());
    std::string converted;
    if (filter) {
        filter_result cleaned = filter->clean(path, content);
        if (cleaned.kind != filter_result::applied) return oid();
        converted = std::move(cleaned.output);
        content = substring(converted);
    }
    if (working_encoding != 0 && working_encoding != encoding_utf8) {
        // A separate string takes the output, since content may still point into converted after a
        // filter has run.
        std::string utf8;
        if (!convert_encoding_to_utf8(content, static_cast<text_encoding>(working_encoding), &utf8)) return oid();
        converted = std::move(utf8);
        content = substring(converted);
    }
    // The outcome can depend on index_id and text_state, which is why a cached id counts only
    // while both are the same.
    if (would_convert_crlf(content.begin, content.length(), text_state, index_id, run.repo.objects.get(),
                           run.in.objects_cache)) {
        converted = without_carriage_returns(content);
        content = substring(converted);
    }
    oid const id = hash_blob(content.begin, content.length(), run.repo.hash_kind);
    remember(run, path, stat, id, index_id, filter_name, working_encoding, text_state);
    return id;
}

}  // namespace zgit
