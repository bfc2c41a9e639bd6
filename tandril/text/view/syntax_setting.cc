#include "tandril/text/view/syntax_setting.h"

#include "tandril/text/token/buffer/text_buffer_view.h"

std::string syntax_setting(TextBufferView const& view) {
    value const* syntax = view.get_settings()->get("syntax");
    return syntax && syntax->kind() == vkSTRING ? syntax->as_string() : std::string();
}
