#pragma once
// The temporary tree layout works on: blocks stacked vertically and inline
// contexts whose items flow into lines. Built from a styled element tree and
// destroyed when the layout is done.

#include <memory>
#include <vector>

#include "core/substring.h"
#include "html/computed_style.h"

namespace minihtml {

class dom_node;
class element_node;
class image_loader;

class render_node {
public:
    virtual ~render_node() = default;
};

class block_context;

enum inline_item_kind : uint32_t {
    item_text = 0,
    item_line_break = 1,
    item_break_opportunity = 2,
    item_image = 3,
    item_inline_box = 4,
    item_inline_block = 5,
};

struct inline_item {
    uint32_t kind = item_text;
    substring text;
    computed_style const* style = nullptr;
    dom_node* element = nullptr;
    double image_width = 0;
    double image_height = 0;
    std::vector<inline_item> children;     // inline boxes
    std::unique_ptr<block_context> block;  // inline blocks
};

class block_context : public render_node {
public:
    computed_style const* style = nullptr;
    std::vector<std::unique_ptr<render_node>> children;
    element_node* element = nullptr;
};

class inline_context : public render_node {
public:
    std::vector<inline_item> items;
    double marker_indent = 0;  // the list marker hung left of the first line
};

// The block for an element and its subtree, whatever its display; images
// are measured through `images` where their style leaves a size auto.
std::unique_ptr<block_context> build_block(element_node* element, image_loader* images);

bool is_blank_byte(char c);

}  // namespace minihtml
