/*
 * Loads a property list from its cache file when that is usable and from the XML otherwise. The
 * cache is looked up by size and write time and must decode completely; after a successful parse
 * it is written anew. Both ways fill the caller's key table, which the returned value depends on.
 */
#include "tandril/text/lexer/read_plist.h"

#include "core/binary_stream.h"
#include "core/file_info.h"
#include "core/string_buffer.h"
#include "tandril/text/lexer/compiled_cache_path.h"
#include "tandril/text/lexer/parse_plist_xml.h"
#include "tandril/text/lexer/plist_binary.h"
#include "tandril/text/lexer/plist_getters.h"

namespace {

// A value only when the whole cache reads back consistently.
bool read_cached_plist(std::string const& bytes, plist_value* item, plist_key_table* table) {
    binary_input_stream in(bytes.data(), bytes.data() + bytes.size());
    return read_plist_value(in, item, table) && in.ok() && in.remaining() == 0;
}

}  // namespace

plist_result read_plist(resource_loader* resources, substring path, plist_key_table* table, bool use_cache) {
    std::string cache_path = use_cache ? syntax_cache_path(path, ".cache") : std::string();
    uint64_t key1 = 0;
    uint64_t key2 = 0;
    if (!cache_path.empty()) {
        file_info info;
        // A failed stat does not end the read: read_resource below decides whether the file can be
        // opened.
        if (!resources->stat_resource(path, &info, nullptr)) info.size = info.write_time = -1;
        // A file of 4096 bytes gives 0xa7fc43c200001000. The keys are taken before the text is
        // read, so a file that gets a new size or time in between is cached under the old ones and
        // parsed again next time.
        key1 = static_cast<uint64_t>(info.size) ^ plist_cache_size_mark;
        key2 = static_cast<uint64_t>(info.write_time);
        std::string cached;
        if (resources->read_cache_file(cache_path, key1, key2, &cached, max_plist_bytes)) {
            plist_value item;
            if (read_cached_plist(cached, &item, table)) return item;
        }
    }
    string_buffer text;
    if (!resources->read_resource(path, &text, max_plist_bytes, nullptr)) {
        return plist_error("Unable to open " + path.str());
    }
    text.add_terminator();
    plist_result read = parse_plist_xml(path, text.data, table);
    if (read.ok() && !cache_path.empty()) {
        binary_output_stream out;
        write_plist_value(out, read.value(), *table);
        resources->write_cache_file(cache_path, key1, key2, out.begin, static_cast<unsigned long>(out.end - out.begin));
    }
    return read;
}
