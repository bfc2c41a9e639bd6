/*
 * Converts the store's answer for a key and scope into a `value`: "shellVariables" goes through
 * the merge over the matching files, any other key through the single best match, whose key ids
 * the store's table turns back into names.
 */
#include "tandril/text/syntax/meta_info_value.h"

#include "tandril/text/lexer/plist_to_value.h"

value meta_info_value(MetaInfoStore const& store, substring key, substring scope) {
    if (key == substring("shellVariables")) {
        value_array pairs;
        for (auto const& [name, text] : store.shell_variables(key, scope)) {
            value_map pair;
            pair.emplace("name", value(substring(name)));
            pair.emplace("value", value(substring(text)));
            pairs.push_back(value(std::move(pair)));
        }
        return value(std::move(pairs));
    }
    plist_value const* found = store.lookup(key, scope);
    return found ? to_value(*found, store.key_table()) : value();
}
