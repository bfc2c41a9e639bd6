#include "core/path_functions.h"

#include <cstring>

#include "core/string_buffer.h"

substring compress_path(substring path, string_buffer* out) {
    unsigned long const size = path.length();
    out->resize(size);
    if (size == 0) return substring(out->data, out->data);

    // The kept components are written backwards from the end of the buffer,
    // walking the path from its last component to its first, so a ".." is
    // seen before the components it cancels. The result is never longer
    // than the path: each "/" written stands for one "/" of the input.
    char* const end = out->data + size;
    char* write = end;
    bool wrote_any = false;
    unsigned long pending_parents = 0;
    char const* component_end = path.end;
    for (;;) {
        char const* component_begin = component_end;
        while (component_begin != path.begin && component_begin[-1] != '/') --component_begin;
        bool const is_first = component_begin == path.begin;
        bool const is_last = component_end == path.end;
        substring const component(component_begin, component_end);

        bool const inside_slash_run = component.empty() && !is_first && !is_last;
        if (inside_slash_run || component == ".") {
            // Names nothing.
        } else if (component == "..") {
            ++pending_parents;
        } else if (component.empty() && is_first) {
            // The root: ".." cannot climb above it, so an absolute path
            // stays absolute.
            *--write = '/';
            wrote_any = true;
        } else if (pending_parents > 0) {
            --pending_parents;
        } else {
            if (wrote_any) *--write = '/';
            write -= component.length();
            std::memcpy(write, component.begin, component.length());
            wrote_any = true;
        }

        if (is_first) break;
        component_end = component_begin - 1;
    }

    unsigned long const kept = static_cast<unsigned long>(end - write);
    std::memmove(out->data, write, kept);
    out->resize(kept);
    return substring(out->data, out->data + kept);
}

std::string make_full_path(substring dir, substring path) {
    string_buffer joined;
    if (path.empty() || path.begin[0] != '/') {
        joined.append(dir);
        if (!dir.empty() && dir.end[-1] != '/') joined += '/';
    }
    joined.append(path);
    string_buffer compressed;
    return compress_path(substring(joined.data, joined.data + joined.length), &compressed).str();
}
