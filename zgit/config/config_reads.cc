/*
 * Reads configuration files through a cache while holding the load to a limit on files and bytes.
 * Each call takes the file's stat data first, reuses the cached bytes if it still agrees, and
 * charges their size again either way. Once a call is refused, all later ones are too.
 */
#include "zgit/config/config_reads.h"

namespace zgit {

config_reads::outcome config_reads::read(substring path, substring* text) {
    if (exhausted || files_read == most_config_files) return refuse();
    // Counted before the file is looked at, so unreadable files use up the budget as well.
    ++files_read;
    file_stat stamp;
    if (!fs->lstat(path.str().c_str(), &stamp)) return outcome::unreadable;
    // A link's own size is that of its target's name.
    if (!(stamp.kind & kind_symlink) && static_cast<uint64_t>(stamp.size) > most_config_bytes - bytes_read)
        return refuse();
    std::string key = path.str();
    unsigned const index = cache.find(key);
    stamped_contents* entry = index == cache.end().position() ? nullptr : &cache.at(index).second;
    if (!entry || !same_stamp(entry->stamp, stamp)) {
        auto contents = fs->read_file(path, true, size_limit::config_limit);
        if (!contents.ok()) return outcome::unreadable;
        // Kept instead of freed, because a substring given out earlier may still point into these
        // bytes.
        if (entry) replaced.push_back(std::move(entry->contents));
        entry = &cache.insert({std::move(key), stamped_contents{stamp, std::move(contents).value()}}).second;
    }
    file_contents const& bytes = *entry->contents;
    // Checked again on the bytes in hand, since a link was not measured above and a file may have
    // grown since. With 10 MiB used, 6 MiB still fits. It also keeps bytes_read within the limit,
    // so the subtraction cannot wrap.
    if (bytes.size() > most_config_bytes - bytes_read) return refuse();
    bytes_read += bytes.size();
    *text = substring(bytes.data(), bytes.data() + bytes.size());
    return outcome::text;
}

}  // namespace zgit
