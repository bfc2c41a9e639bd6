/*
 * Looks up a snippet's body by path, checks that it parses and only then has it expanded in the
 * view.
 */
#include "tandril/text/view/insert_named_snippet.h"

#include <string>

#include "core/log.h"
#include "core/notification_manager.h"
#include "tandril/text/view/expand_snippet.h"
#include "tandril/text/view/snippet_manager.h"

void insert_named_snippet(TextBufferView& view, SnippetManager const& manager, substring path,
                          snippet_variables const& variables, MetaInfoStore const* meta) {
    std::u32string body;
    if (!manager.content_for_path(path, &body)) return;
    snippet_level root;
    // The parse serves only as a check, as expand_snippet is given the body text and not `root`.
    // Checking first means a bad body is reported before the view is touched.
    if (int const parsed = tokenize_snippet(body, &root); parsed != snippet_parsed) {
        std::string const text = "Error parsing content for snippet " + std::string(path.begin, path.length()) +
                                 ": " + snippet_parse_message(parsed);
        // Without a notification manager the message goes to the log.
        if (has_notification_manager()) {
            notification_manager()->show_error(text);
        } else {
            log_helper() << text;
        }
        return;
    }
    expand_snippet(view, 0, body, variables, meta);
}
