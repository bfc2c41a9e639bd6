#include "tandril/text/view/status_bar_text.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/selection_description.h"

std::string status_bar_text(TextBufferView const& view) {
    std::string out;
    for (auto const& [key, text] : view.status_texts()) out += text + ", ";
    std::string const description = selection_description(view);
    if (description.empty() && !out.empty()) out.resize(out.size() - 2);
    return out + description;
}
