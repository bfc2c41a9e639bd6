// The text services container: the buffers it makes are wired to its
// services, a container without editing services leaves those slots empty,
// the user's "ignored_snippets" are followed while the editor runs, and
// buffers and views that outlive the container carry on without it.

#include "tandril/text/services/text_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/main_thread_queue.h"
#include "core/notification_manager.h"
#include "core/settings_loader.h"
#include "core/utf_conversions.h"
#include "render/mock_fonts.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/renderer/text_token_renderer.h"
#include "tandril/text/view/layout_token_renderer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/core/run_queue_until.h"
#include "tests/tandril/text/services/services_test_loader.h"
#include "tests/tandril/text/syntax/spelling_rig.h"

namespace {

// Builds a TextServices container over a loader of files in memory and checks what its buffers,
// context and snippet manager answer. Each test may add files to `resources`, then calls make(),
// which creates the settings loader and the container that points to it. Effects that travel
// through the main thread queue are let through with drain(), which make() and save_preferences()
// call themselves. Tear-down runs the other way round: the container goes first, then its settings
// loader, and the files in memory last.
constexpr char preferences_path[] = "Packages/User/Preferences.corvane-settings";
constexpr char dictionary_path[] = "Packages/Words/tiny.dic";
constexpr char snippet_a[] = "Packages/A/one.corvane-snippet";
constexpr char snippet_b[] = "Packages/B/two.corvane-snippet";

// Indentation after an opening brace in plain text, so that a buffer's
// answer shows whether it reads the container's meta information.
constexpr char plain_text_indent[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>scope</key><string>text.plain</string>
<key>settings</key><dict><key>increaseIndentPattern</key><string>^.*\{\s*$</string></dict>
</dict></plist>)";

// The trigger goes into the XML as it stands, so it must hold no markup characters. The scope
// element stays empty, and the tests expect such a snippet to be found under text.plain.
std::string snippet(std::string const& trigger) {
    return "<snippet><content>body of " + trigger + "</content><tabTrigger>" + trigger +
           "</tabTrigger><scope></scope></snippet>";
}

// Posts a marker to the main queue and waits until it has run, four times over. One round would
// miss work that is itself posted by queued work; a later round's marker is queued after it.
void drain() {
    for (int round = 0; round < 4; ++round) {
        bool ran = false;
        px_run_on_main_thread([&ran] { ran = true; }, 0);
        // A fatal assertion leaves only this function, not the test that called it, so a caller
        // goes on to its own expectations after a failed round.
        ASSERT_TRUE(run_until(&px_main_work_queue(), [&ran] { return ran; }));
    }
}

// Keeps the order in which the manager reports its snippets, so comparing with a list checks the
// order as well as the content.
std::vector<std::string> snippet_paths(SnippetManager const& manager) {
    std::vector<Snippet const*> found;
    manager.snippets_for_scope("text.plain", &found);
    std::vector<std::string> paths;
    for (Snippet const* s : found) paths.push_back(s->path.str());
    return paths;
}

class TextServicesTest : public ::testing::Test {
protected:
    // Puts the files in place before any test calls make(), so they are there from the moment the
    // container exists.
    void SetUp() override {
        register_plist_keys();
        set_notification_manager(new NotificationManager(true));
        test_support::serve_res_urls(&resources);
        resources.files["Packages/Text/Indent.tmPreferences"].bytes = plain_text_indent;
        // A .dic file opens with its word count, here 1, followed by the words.
        resources.files[dictionary_path].bytes = "1\nzyxwv\n";
        resources.files["Packages/Words/tiny.aff"].bytes = "SET UTF-8\n";
        resources.files[snippet_a].bytes = snippet("one");
        resources.files[snippet_b].bytes = snippet("two");
    }
    // The container holds a plain pointer to the settings loader, so it has to be destroyed first.
    void TearDown() override {
        services.reset();
        settings_files.reset();
        // Anything the two destructors posted runs here, while there is still a notification
        // manager to receive it.
        drain();
        // Back to the views' recording renderer for the next test.
        set_token_renderer_maker(nullptr);
        // SetUp handed out the address of a member of this fixture, which is about to die.
        test_support::serve_res_urls(nullptr);
        destroy_notification_manager();
    }

    // A test that calls this twice must first reset the container and then the settings loader.
    // Otherwise the first assignment would destroy a settings loader that the old container still
    // points to.
    void make(bool with_editing_services) {
        settings_files = std::make_unique<settings_loader>(&resources, nullptr);
        services = std::make_unique<TextServices>(&resources, settings_files.get(), nullptr, nullptr,
                                                  with_editing_services);
        drain();
    }

    // Writes the user's preferences and announces the change, as a save does.
    void save_preferences(std::string const& json) {
        resources.save(preferences_path, json);
        drain();
    }

    // Each call gives a fresh layer, so buffers don't share one. A null syntax leaves the key out
    // altogether, which is how the tests ask for the default syntax.
    static SP<settings> buffer_settings(char const* syntax) {
        SP<settings> layer(new settings);
        layer->set("spell_check", value::make_bool(true));
        layer->set("dictionary", value(std::string(dictionary_path)));
        if (syntax) layer->set("syntax", value(std::string(syntax)));
        return layer;
    }

    // Members are destroyed in reverse order, so the loader outlasts the two below, which were
    // given its address.
    services_test::loader resources;
    std::unique_ptr<settings_loader> settings_files;
    std::unique_ptr<TextServices> services;
};

// Compares addresses rather than contents: the buffer has to use the container's own objects, not
// equal copies of them.
TEST_F(TextServicesTest, create_buffer_wires_every_service) {
    make(true);
    char const syntax[] = "Packages/Demo/Demo.corvane-syntax";
    SP<TextBuffer> buffer = services->create_buffer(buffer_settings(syntax));

    EXPECT_TRUE(buffer->has_services());
    EXPECT_EQ(buffer->storage().syntax_handle(), services->syntax_loader->get_syntax(syntax).get());
    EXPECT_EQ(buffer->color_schemes(), services->color_schemes.get());
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(buffer->storage().spelling_dictionaries().size(), 1u);
    EXPECT_EQ(buffer->storage().spelling_dictionaries()[0], services->dictionaries->get_checker(dictionary_path));

    // Without a syntax the buffer stays on the loader's own plain text, whose
    // scope the meta information answers for.
    SP<TextBuffer> plain = services->create_buffer(buffer_settings(nullptr));
    EXPECT_EQ(plain->storage().syntax_handle(), services->syntax_loader->default_syntax().get());
    plain->insert(0, U"if {", true, true);
    // The pattern in plain_text_indent wants a brace with nothing but white space after it, so "if
    // {" matches and "if (" doesn't.
    EXPECT_TRUE(plain->indentation_rules().increases_indent(U"if {", plain->scope_name_at(0), true));
    EXPECT_FALSE(plain->indentation_rules().increases_indent(U"if (", plain->scope_name_at(0), true));

    // Made on no settings at all, a buffer still gets a layer of its own.
    SP<TextBuffer> bare = services->create_buffer(nullptr);
    ASSERT_TRUE(bare->get_settings());
    EXPECT_EQ(bare->storage().syntax_handle(), services->syntax_loader->default_syntax().get());
}

TEST_F(TextServicesTest, context_holds_the_services) {
    struct context_case {
        bool with_editing_services;
    };
    for (context_case c : {context_case{true}, context_case{false}}) {
        SCOPED_TRACE(c.with_editing_services ? "with editing services" : "without editing services");
        make(c.with_editing_services);
        TextServicesContext const context = services->context();
        EXPECT_EQ(context.resources, &resources);
        EXPECT_EQ(context.settings, settings_files.get());
        EXPECT_EQ(context.owner, nullptr);
        EXPECT_EQ(context.catalogue, services->catalogue.get());
        EXPECT_EQ(context.meta_info, services->meta_info.get());
        EXPECT_EQ(context.fonts, services->font_factory.get());
        EXPECT_NE(context.fonts, nullptr);
        // Without editing services both slots must be null; the equalities below then compare null
        // with null.
        EXPECT_EQ(context.snippets != nullptr, c.with_editing_services);
        EXPECT_EQ(context.completions != nullptr, c.with_editing_services);
        EXPECT_EQ(context.snippets, services->snippets.get());
        EXPECT_EQ(context.completions, services->completions.get());
        // Starting without a snippet manager has nobody to tell.
        services->start();
        save_preferences(R"({"ignored_snippets": ["A/*"]})");
        // Clears the pair in the order make() needs before the next round builds another.
        services.reset();
        settings_files.reset();
    }
}

TEST_F(TextServicesTest, ignored_snippets_follow_the_preferences) {
    // Written straight into the files before the container exists, so no change is announced. The
    // first expectation thus covers a list already in force at start, and the rows below cover
    // later changes.
    resources.files[preferences_path].bytes = R"({"ignored_snippets": ["Packages/A/one.corvane-snippet"]})";
    make(true);
    services->snippets->load_all();
    drain();
    services->start();
    EXPECT_EQ(snippet_paths(*services->snippets), std::vector<std::string>{snippet_b});

    struct change_case {
        char const* name;
        char const* preferences;
        // The paths still offered after the save, not the ignored ones.
        std::vector<std::string> left;
    };
    // Each save replaces the whole file, so a row depends only on its own text.
    // "B/two.corvane-snippet" hides Packages/B/two.corvane-snippet and leaves snippet_a, while
    // "*.corvane-snippet" also reaches across folders and leaves nothing.
    change_case const cases[] = {
        {"the other file, without the packages folder", R"({"ignored_snippets": ["B/two.corvane-snippet"]})",
         {snippet_a}},
        {"a wildcard over both", R"({"ignored_snippets": ["*.corvane-snippet"]})", {}},
        {"entries that are not texts are passed over", R"({"ignored_snippets": [1, "A/*", null]})", {snippet_b}},
        {"a value that is not a list ignores nothing", R"({"ignored_snippets": "A/*"})", {snippet_a, snippet_b}},
        {"the key removed", R"({})", {snippet_a, snippet_b}},
    };
    for (change_case const& c : cases) {
        SCOPED_TRACE(c.name);
        save_preferences(c.preferences);
        EXPECT_EQ(snippet_paths(*services->snippets), c.left);
        // Run after every save, so the trace names the first row that upsets the manager's own
        // bookkeeping.
        EXPECT_EQ(check_snippet_manager(*services->snippets), "");
    }
}

TEST_F(TextServicesTest, added_words_are_saved_to_the_preferences) {
    make(true);
    services->start();
    services->dictionaries->add_word(U"qqword");
    drain();
    // SetUp makes no preferences file, so finding one shows that adding the word wrote it. Looking
    // it up with find() matters, as indexing the map would create the entry.
    auto const saved = resources.files.find(preferences_path);
    ASSERT_NE(saved, resources.files.end());
    EXPECT_NE(saved->second.bytes.find("qqword"), std::string::npos) << saved->second.bytes;
}

TEST_F(TextServicesTest, views_lay_out_and_draw_through_the_text_renderer) {
    // Declared before the view that uses it, and so destroyed after it.
    MockFontFactory fonts;
    make(true);
    SP<TextBuffer> buffer = services->create_buffer(buffer_settings(nullptr));
    buffer->insert(0, U"one\ntwo\n", true, true);
    SP<TextBufferView> view = buffer->create_view(&fonts, true);
    view->acquire_renderer();
    // The renderer's type shows which maker was installed when the view acquired it; TearDown
    // takes that maker out again.
    ASSERT_TRUE(dynamic_cast<text_token_renderer*>(view->renderer.get()));
    EXPECT_GT(view->layout_extents().y, 0);
    EXPECT_EQ(buffer->storage().layout_count(), 1u);
}

TEST_F(TextServicesTest, buffers_and_views_outlive_the_container) {
    make(true);
    services->start();
    char const syntax[] = "Packages/Demo/Demo.corvane-syntax";
    MockFontFactory fonts;
    SP<TextBuffer> buffer = services->create_buffer(buffer_settings(syntax));
    SP<TextBufferView> view = buffer->create_view(&fonts, true);
    buffer->insert(0, U"if {\n", true, true);
    // A counted reference keeps the default syntax alive past the container, so its address can
    // still be compared after the reset.
    SP<SyntaxHandle> const plain = services->syntax_loader->default_syntax();
    // These two fail early if the buffer already looked detached, in which case the checks after
    // the reset would prove nothing.
    ASSERT_NE(buffer->storage().syntax_handle(), plain.get());
    ASSERT_TRUE(buffer->indentation_rules().increases_indent(U"if {", buffer->scope_name_at(0), true));
    // A buffer already gone is only a dead reference to the container.
    services->create_buffer(nullptr);

    services.reset();

    EXPECT_FALSE(buffer->has_services());
    EXPECT_EQ(buffer->color_schemes(), nullptr);
    EXPECT_TRUE(buffer->storage().spelling_dictionaries().empty());
    EXPECT_EQ(buffer->storage().syntax_handle(), plain.get());
    EXPECT_FALSE(buffer->indentation_rules().increases_indent(U"if {", buffer->scope_name_at(0), true));

    // The buffer still reads its settings, edits and serves its view.
    buffer->get_settings()->set("syntax", value(std::string("Packages/Other/Other.corvane-syntax")));
    buffer->get_settings()->set("tab_size", value::make_int(3));
    // The new tab size takes effect, but the new syntax path doesn't: with the container gone the
    // buffer stays on plain text.
    buffer->get_settings()->notify_changed();
    EXPECT_EQ(buffer->tab_size(), 3);
    EXPECT_EQ(buffer->storage().syntax_handle(), plain.get());
    buffer->insert(buffer->size(), U"more", true, true);
    // Five characters of "if {" with its line break, and four of "more".
    EXPECT_EQ(buffer->size(), 9);
    // The container has already detached this buffer, so this is a repeated call and must do no
    // harm.
    buffer->detach_services();
    view = nullptr;
    buffer = nullptr;
}

}  // namespace
