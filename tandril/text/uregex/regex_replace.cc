/*
 * Copies both substrings into owned strings, runs uregex::replace on them and flattens its result
 * into a plain struct.
 */
#include "tandril/text/uregex/regex_replace.h"

regex_replace_result regex_replace(uregex const& expression, u32substring text, u32substring format,
                                   int32_t flags) {
    result<std::u32string> replaced =
        uregex::replace(expression, text.str(), format.str(), static_cast<uint32_t>(flags));
    // An empty expression also ends here.
    if (!replaced.ok()) return {false, std::u32string(), replaced.error().message};
    return {true, std::move(replaced.value()), std::string()};
}
