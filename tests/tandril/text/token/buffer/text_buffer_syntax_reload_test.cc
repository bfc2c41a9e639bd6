// A buffer and the syntax loader across a change of its syntax file: the
// buffer asks again after "reload_file_settings", as the application makes
// every buffer do, and shows what the file now gives. (The loader runs
// without a catalogue here: the catalogue's header and the buffer's cannot
// meet in one file yet, as both declare a `listener_list`.)

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/main_thread_queue.h"
#include "core/named_notifications.h"
#include "core/notification_manager.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/core/run_queue_until.h"
#include "tests/tandril/text/syntax/loader_resources.h"

namespace {

using loader_testing::change_kind;

char const host_path[] = "Packages/Host/Host.corvane-syntax";

std::vector<std::string> shown_texts;
void show_text(std::string const& text) { shown_texts.push_back(text); }

struct reload_world {
    reload_world() {
        init_core();
        register_plist_keys();
        shown_texts.clear();
        set_notification_manager(new NotificationManager(false, show_text));
        resources.add_fixtures();
        // The application's part: every settings layer hears of the reload.
        add_notification_listener(this, SyntaxLoader::reload_notification, [this](void*) {
            ++reloads;
            layer->notify_changed();
        });
        layer->set("syntax", value(host_path));
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(layer), &loader, nullptr, nullptr, nullptr));
    }
    ~reload_world() {
        buffer.reset();
        remove_notification_listeners(this);
        destroy_notification_manager();
    }
    // Runs the main queue until the reload and what it posted have run.
    void settle(int reloads_expected) {
        ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return reloads == reloads_expected; }));
        bool ran = false;
        px_run_on_main_thread([&ran] { ran = true; }, 0);
        ASSERT_TRUE(run_until(&px_main_work_queue(), [&ran] { return ran; }));
    }
    std::string scope_at(int64_t position) { return buffer->scope_name_at(position)->text().str(); }

    loader_testing::loader_resources resources;
    SyntaxLoader loader{&resources};
    SP<settings> layer{new settings};
    SP<TextBuffer> buffer;
    int reloads = 0;
};

TEST(text_buffer_syntax_reload, a_deleted_syntax_leaves_the_buffer_plain_with_the_error_shown_until_it_returns) {
    reload_world world;
    world.buffer->insert(0, convert_utf8_to_utf32(substring("abc [12]\n")), true, true);
    EXPECT_EQ(world.scope_at(1), "source.host keyword.host ");

    std::string const definition = world.resources.bytes(host_path);
    world.resources.erase(host_path);
    world.resources.deliver({{change_kind::removed, host_path}});
    world.settle(1);
    EXPECT_EQ(world.scope_at(1), "text.plain ");
    EXPECT_EQ(world.scope_at(5), "text.plain ");
    ASSERT_EQ(shown_texts.size(), 1u);
    EXPECT_EQ(shown_texts[0].rfind(std::string("Error loading syntax file \"") + host_path + "\": ", 0), 0u)
        << shown_texts[0];

    world.resources.put(host_path, definition);
    world.resources.deliver({{change_kind::added, host_path}});
    world.settle(2);
    EXPECT_EQ(world.scope_at(1), "source.host keyword.host ");
    EXPECT_EQ(shown_texts.size(), 1u);
}

}  // namespace
