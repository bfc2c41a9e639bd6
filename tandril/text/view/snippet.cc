#include "tandril/text/view/snippet.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr size_t align_up(size_t n, size_t to) { return (n + to - 1) / to * to; }

substring place(substring text, char** cursor) {
    char* const begin = *cursor;
    if (!text.empty()) std::memcpy(begin, text.begin, text.length());
    begin[text.length()] = 0;
    *cursor = begin + text.length() + 1;
    return substring(begin, begin + text.length());
}

}  // namespace

void snippet_deleter::operator()(Snippet* snippet) const {
    snippet->~Snippet();
    std::free(snippet);
}

snippet_ptr make_snippet(substring description, substring content, substring path, u32substring tab_trigger,
                         substring scope) {
    // The trigger comes first after the record so its code units stay aligned.
    size_t const trigger_offset = align_up(sizeof(Snippet), alignof(char32_t));
    size_t const texts_offset = trigger_offset + (tab_trigger.length() + 1) * sizeof(char32_t);
    size_t const size =
        texts_offset + description.length() + content.length() + path.length() + scope.length() + 4;
    void* block = std::malloc(size);
    if (!block) std::abort();
    Snippet* snippet = new (block) Snippet;
    char* const base = static_cast<char*>(block);
    auto* trigger = reinterpret_cast<char32_t*>(base + trigger_offset);
    if (!tab_trigger.empty()) std::memcpy(trigger, tab_trigger.begin, tab_trigger.length() * sizeof(char32_t));
    trigger[tab_trigger.length()] = 0;
    snippet->tab_trigger = u32substring(trigger, trigger + tab_trigger.length());
    char* cursor = base + texts_offset;
    snippet->description = place(description, &cursor);
    snippet->content = place(content, &cursor);
    snippet->path = place(path, &cursor);
    snippet->scope = place(scope, &cursor);
    return snippet_ptr(snippet);
}

std::string check_snippet(Snippet const& snippet) {
    char const* const first = reinterpret_cast<char const*>(&snippet + 1);
    char const* const last = snippet.scope.end;
    struct named {
        char const* name;
        substring text;
    };
    for (named const& text : {named{"description", snippet.description}, named{"content", snippet.content},
                              named{"path", snippet.path}, named{"scope", snippet.scope}}) {
        if (!text.text.begin || text.text.begin < first || text.text.end > last || text.text.begin > text.text.end) {
            return std::string("the ") + text.name + " lies outside the record's block";
        }
        if (*text.text.end != 0) return std::string("the ") + text.name + " has no terminator";
    }
    auto const* trigger_begin = reinterpret_cast<char const*>(snippet.tab_trigger.begin);
    if (!trigger_begin || trigger_begin < first || trigger_begin > snippet.description.begin) {
        return "the tab trigger lies outside the record's block";
    }
    if (*snippet.tab_trigger.end != 0) return "the tab trigger has no terminator";
    return std::string();
}
