#include "tandril/text/view/tab_trigger_bindings.h"

#include "core/command_string.h"
#include "core/log.h"
#include "core/utf_conversions.h"
#include "platform/interfaces/key_codes.h"

namespace {

// With the tab key, a binding holds at most 16 keys.
constexpr unsigned long max_trigger_length = 15;

}  // namespace

void add_tab_trigger_bindings(std::vector<Snippet const*> const& snippets, key_binding_table* table) {
    for (Snippet const* snippet : snippets) {
        u32substring const trigger = snippet->tab_trigger;
        if (trigger.empty()) continue;
        if (trigger.length() > max_trigger_length) {
            CORVANE_LOG_HERE << "tab trigger too long: " << convert_utf32_to_utf8(trigger);
            continue;
        }
        key_binding binding;
        for (char32_t c : std::u32string_view(trigger.begin, trigger.length()))
            binding.keys.push_back({0, 0, static_cast<int32_t>(c)});
        binding.keys.push_back({key_codes::tab, 0, 0});
        binding.contexts.push_back({"selector", context_equal, value(snippet->scope), true});
        value args;
        args.set_object()["name"] = value(snippet->path);
        binding.command = format_command_string("insert_snippet", args);
        table->add(std::move(binding));
    }
}
