/*
 * Builds the layout tree from styled DOM elements. Each block element becomes a block context;
 * neighbouring text and inline children share one inline context, which ends at the next block or
 * list item. Inline elements are flattened recursively into the item list, and those needing a box
 * keep their content nested. List items get their marker once their own subtree is built. Blocks
 * and items point at styles inside the DOM elements, so the tree must not outlive them or be used
 * after they change places.
 */
#include "html/render_tree.h"

#include "html/dom_node.h"
#include "html/engine_interfaces.h"
#include "html/html_names.h"

namespace minihtml {

namespace {

// Each marker ends in a no-break space, which is no blank.
char const disc_marker[] = "\xE2\x80\xA2\xC2\xA0";
char const circle_marker[] = "\xE2\x97\xA6\xC2\xA0";
char const square_marker[] = "\xE2\x96\xAA\xC2\xA0";

substring marker_text(uint32_t list_style_type) {
    switch (list_style_type) {
        case list_style_disc: return disc_marker;
        case list_style_circle: return circle_marker;
        case list_style_square: return square_marker;
    }
    // Any other list style gives an empty marker.
    return {};
}

inline_item text_item(substring text, computed_style const* style, dom_node* element) {
    inline_item item;
    item.kind = item_text;
    item.text = text;
    item.style = style;
    item.element = element;
    return item;
}

// An inline element for which this is false leaves no item of its own: its content joins the
// surrounding list, each text still carrying the style of the element it stood in.
bool needs_inline_box(computed_style const& s) {
    bool const padded = s.padding_top != 0 || s.padding_right != 0 || s.padding_bottom != 0 || s.padding_left != 0;
    return padded || s.needs_box() || s.position == position_relative || !s.wraps();
}

void flatten_inline(element_node* element, image_loader* images, std::vector<inline_item>* items);

void flatten_content(element_node* element, image_loader* images, std::vector<inline_item>* items) {
    for (auto const& child : element->children) {
        if (auto* text = dynamic_cast<text_node*>(child.get())) {
            items->push_back(text_item(text->text, &element->style, text));
            continue;
        }
        // Relies on each child that is not a text node being an element.
        auto* e = static_cast<element_node*>(child.get());
        if (e->style.display == display_inline) {
            flatten_inline(e, images, items);
        } else if (e->style.display == display_inline_block) {
            inline_item item;
            item.kind = item_inline_block;
            item.style = &e->style;
            item.element = e;
            // An inline block takes part in the line as one item, while its content is a separate
            // block tree.
            item.block = build_block(e, images);
            items->push_back(std::move(item));
        }
    }
}

void flatten_inline(element_node* element, image_loader* images, std::vector<inline_item>* items) {
    inline_item item;
    item.style = &element->style;
    item.element = element;
    if (element->tag == name_br) {
        item.kind = item_line_break;
    } else if (element->tag == name_wbr) {
        item.kind = item_break_opportunity;
    } else if (element->tag == name_img) {
        item.kind = item_image;
        item.image_width = element->style.width;
        item.image_height = element->style.height;
        substring const* src = element->attribute(name_src);
        // A negative side means no size was given. Each side is filled on its own: a width of 100
        // with no height, for an image of 200 by 50, gives 100 by 50. The loader is not asked when
        // both sides are set, and may be null.
        if ((item.image_width < 0 || item.image_height < 0) && src && images) {
            image_extent const natural = images->image_size(*src);
            if (item.image_width < 0) item.image_width = natural.width;
            if (item.image_height < 0) item.image_height = natural.height;
        }
        // A side that is still negative, for instance without a source or a loader, becomes 0 so
        // that layout never sees a negative size.
        if (item.image_width < 0) item.image_width = 0;
        if (item.image_height < 0) item.image_height = 0;
    } else if (needs_inline_box(element->style)) {
        item.kind = item_inline_box;
        flatten_content(element, images, &item.children);
    } else {
        flatten_content(element, images, items);
        // Returns before the push below, since the content is already in the list.
        return;
    }
    items->push_back(std::move(item));
}

bool is_blank_text(inline_item const& item) {
    // Images, line breaks and boxes count as content whatever they hold; an empty text counts as
    // blank.
    if (item.kind != item_text) return false;
    for (char const* p = item.text.begin; p != item.text.end; ++p) {
        if (!is_blank_byte(*p)) return false;
    }
    return true;
}

// The first inline context with more than blanks, else the first at all.
inline_context* find_marker_context(render_node* node, bool need_content) {
    if (auto* context = dynamic_cast<inline_context*>(node)) {
        if (!need_content) return context;
        for (auto const& item : context->items) {
            if (!is_blank_text(item)) return context;
        }
        return nullptr;
    }
    // A node that is not an inline context must be a block context. The search goes depth first in
    // document order, so it reaches the first line of a nested paragraph.
    for (auto const& child : static_cast<block_context*>(node)->children) {
        if (auto* found = find_marker_context(child.get(), need_content)) return found;
    }
    return nullptr;
}

}  // namespace

// Only these four bytes are blank, so the bytes of a no-break space count as content.
bool is_blank_byte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::unique_ptr<block_context> build_block(element_node* element, image_loader* images) {
    auto block = std::make_unique<block_context>();
    block->style = &element->style;
    block->element = element;
    inline_context* current = nullptr;
    auto ensure_inline = [&] {
        if (!current) {
            auto context = std::make_unique<inline_context>();
            // The plain pointer stays valid as the children vector grows, because the vector moves
            // the owning pointers and not the context itself.
            current = context.get();
            block->children.push_back(std::move(context));
        }
        return current;
    };
    for (auto const& child : element->children) {
        if (auto* text = dynamic_cast<text_node*>(child.get())) {
            ensure_inline()->items.push_back(text_item(text->text, &element->style, element));
            continue;
        }
        auto* e = static_cast<element_node*>(child.get());
        switch (e->style.display) {
            case display_inline:
                flatten_inline(e, images, &ensure_inline()->items);
                break;
            case display_inline_block: {
                inline_item item;
                item.kind = item_inline_block;
                item.style = &e->style;
                item.element = e;
                item.block = build_block(e, images);
                ensure_inline()->items.push_back(std::move(item));
                break;
            }
            case display_block:
                block->children.push_back(build_block(e, images));
                // Later text starts a new inline context, which keeps document order: text, a
                // block, then text give three children.
                current = nullptr;
                break;
            case display_list_item: {
                auto item_block = build_block(e, images);
                // Blank text before a paragraph forms its own context; skipping it puts the marker
                // on the paragraph's line.
                inline_context* context = find_marker_context(item_block.get(), true);
                // An item holding only blanks still gets its marker in the first context; one
                // without an inline context gets none.
                if (!context) context = find_marker_context(item_block.get(), false);
                if (context) {
                    substring const marker = marker_text(e->style.list_style_type);
                    context->items.insert(context->items.begin(), text_item(marker, &e->style, e));
                    // The indent is the marker's width in the list item's own font, or 0 when the
                    // style has no face.
                    context->marker_indent = e->style.face ? e->style.face->text_width(marker.begin, marker.end) : 0;
                }
                block->children.push_back(std::move(item_block));
                current = nullptr;
                break;
            }
            // A child with another display value is left out together with its subtree, and does
            // not end the current inline context.
            default:
                break;
        }
    }
    return block;
}

}  // namespace minihtml
