/*
 * Reads git's list of borrowed object stores into `alternates`, as folders that hold an "objects"
 * folder. The parser works on text alone; the record's method supplies the text and the base
 * folder.
 */
#include "zgit/scan/alternates.h"

#include "core/path_functions.h"
#include "core/string_buffer.h"
#include "zgit/scan/change_test.h"
#include "zgit/scan/repository_record.h"

namespace zgit {

std::vector<std::string> parse_alternates(substring text, std::string const& objects_dir) {
    std::vector<std::string> out;
    char const* line = text.begin;
    while (line < text.end) {
        char const* end = line;
        while (end < text.end && *end != '\n') ++end;
        substring raw(line, end);
        line = end + 1;
        while (!raw.empty() && (raw.end[-1] == '\r' || raw.end[-1] == '\n')) raw.end--;
        if (raw.empty() || raw.begin[0] == '#') continue;
        std::string path = convert_from_native_path(raw);
        if (path.empty()) continue;
        // With the base "/r/.git/objects", the line "../x/objects" is first joined to
        // "/r/.git/objects/../x/objects".
        if (path[0] != '/') path = objects_dir + "/" + path;
        string_buffer compressed;
        substring const clean = compress_path(path, &compressed);
        if (leaf_name(clean) != substring("objects")) continue;
        substring const folder = branch_path(clean);
        if (!folder.empty()) out.push_back(folder.str());
    }
    return out;
}

void repository_record::read_alternates() {
    alternates.clear();
    if (is_absent(alternates_stat)) return;
    auto contents = read_repo_file("objects/info/alternates", true, nullptr);
    if (!contents) {
        // Forgetting the stamp makes the file look newly appeared at the next scan, so a failed
        // read is tried again.
        alternates_stat = {};
        return;
    }
    file_contents const& c = *contents.value();
    alternates = parse_alternates(substring(c.data(), c.data() + c.size()), repo->common_dir + "/objects");
}

}  // namespace zgit
