// A plug-in's questions about a view's syntax over the wire get the answers
// the editor's own process gives for the team-written Tern package: the
// symbol lists of every kind and the meta information at every point; the
// style of a scope is the colour scheme's, with the rule it came from; and
// a syntax named by its scope is looked up in the catalogue.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/host/plugin_view_registry.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/syntax/meta_info_value.h"
#include "tandril/text/syntax/selector_styler.h"
#include "tandril/text/syntax/styler.h"
#include "tandril/text/token/buffer/symbol_requests.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/plugin/host/runner_answers.h"
#include "tests/tandril/text/token/buffer/tern_buffer.h"
#include "tests/tandril/text/view/fixed_font_factory.h"

namespace {

using host_testing::runner_answers;
using named_regions = std::vector<std::pair<SelectionRegion, std::string>>;

// The Tern sample in a real text control that has the package's meta
// information and catalogue, under a plug-in view id.
class view_syntax_requests_threads : public ::testing::Test {
protected:
    // The control is handed the sample's own store and catalogue, the same objects the tests
    // question directly. Both sides of each comparison therefore work from the same data, and a
    // difference must come from the request path. Registering the control gives the id that the
    // requests use.
    void SetUp() override {
        ASSERT_TRUE(ask.runners.created) << ask.runners.error;
        view = tern.buffer->create_view(&fonts, false);
        TextServicesContext context;
        context.meta_info = tern.store.get();
        context.catalogue = tern.catalogue.get();
        control = SP<tandril_text_control>(new tandril_text_control(view, context));
        id = plugin_views().register_control(control.get());
    }
    // The registry was given a plain pointer, so the control is taken out of it while the fixture
    // still holds a reference.
    void TearDown() override { plugin_views().unregister_control(control.get()); }

    // Puts a local result into the shape that a plug-in receives, with the kind and type narrowed
    // to single bytes. The values are listed by position, so their order has to match the fields
    // of the wire struct.
    std::vector<plugin_api::symbol_region> wire_form(std::vector<symbol_region> const& symbols) {
        std::vector<plugin_api::symbol_region> result;
        for (symbol_region const& s : symbols)
            result.push_back({s.name, s.region, s.syntax, uint8_t(s.kind), s.letter, uint8_t(s.type)});
        return result;
    }

    runner_answers ask;
    // Declared before the view and the control, and so destroyed after them; the control's context
    // holds plain pointers into this object.
    tern_test::tern_buffer tern;
    fixed_font_factory fonts;
    SP<TextBufferView> view;
    SP<tandril_text_control> control;
    uint32_t id = 0;
};

// An ordinary function despite its name, so == does not use it and it has to be called. It
// compares six fields; a field added to the wire struct is not compared until it is added here.
bool operator_equal(plugin_api::symbol_region const& x, plugin_api::symbol_region const& y) {
    return x.name == y.name && x.region == y.region && x.syntax == y.syntax && x.kind_id == y.kind_id &&
           x.kind_letter == y.kind_letter && x.type == y.type;
}

void expect_same(std::vector<plugin_api::symbol_region> const& got,
                 std::vector<plugin_api::symbol_region> const& wanted) {
    // The size check also keeps the loop from reading past the end of wanted. A failure here ends
    // only this helper, and the calling test goes on. Order counts, since entries are compared
    // index by index.
    ASSERT_EQ(got.size(), wanted.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(operator_equal(got[i], wanted[i])) << i << " " << got[i].name;
}

TEST_F(view_syntax_requests_threads, symbol_lists_equal_the_buffers_own) {
    TextBuffer* buffer = tern.buffer.get();
    std::vector<plugin_api::symbol_region> const listed = ask.answer<164>(id);
    // Two empty lists would compare equal, so the sample must be shown to give some symbols before
    // the comparison means anything.
    ASSERT_FALSE(listed.empty());
    expect_same(listed, wire_form(api_view_symbol_regions(buffer, *tern.store, *tern.catalogue)));
    // Every kind of indexed symbol, and a type past the last answers none.
    for (uint32_t type : {0u, 1u, 2u, 3u, 200u}) {
        SCOPED_TRACE(type);
        // Type 0 asks for the whole index, 1 and 2 each for a part of it, and 3 and 200 lie past
        // the last type. The checks after the loop make sure that 1 and 2 are not empty, as
        // matching empty answers would pass here.
        expect_same(ask.answer<165>(id, type),
                    wire_form(api_view_indexed_symbol_regions(buffer, *tern.store, *tern.catalogue, type)));
    }
    EXPECT_TRUE(ask.answer<165>(id, 3u).empty());
    EXPECT_FALSE(ask.answer<165>(id, 1u).empty());
    EXPECT_FALSE(ask.answer<165>(id, 2u).empty());
    EXPECT_EQ(ask.answer<166>(id), api_view_symbols(buffer, *tern.store, *tern.catalogue));
    named_regions const definitions = ask.answer<167>(id);
    named_regions const references = ask.answer<168>(id);
    EXPECT_EQ(definitions, api_view_indexed_symbols(buffer, *tern.store, *tern.catalogue));
    EXPECT_EQ(references, api_view_indexed_references(buffer, *tern.store, *tern.catalogue));
    // The two halves make up the whole index, in the order found.
    std::vector<plugin_api::symbol_region> const both = ask.answer<165>(id, 0u);
    // Only the sizes are compared: definitions and references together must account for each entry
    // of the whole index, with none lost or counted twice.
    EXPECT_EQ(both.size(), definitions.size() + references.size());
}

TEST_F(view_syntax_requests_threads, meta_information_at_every_point_equals_the_stores_answer) {
    TextBuffer& buffer = *tern.buffer;
    bool some_applies = false;
    // Every third offset is tried, which keeps the number of requests down. The end of the text is
    // included only when its size divides by 3.
    for (int64_t p = 0; p <= buffer.size(); p += 3) {
        std::string const scope = buffer.scope_name(p).str();
        for (char const* key : {"showInSymbolList", "shellVariables", "noSuchKey"}) {
            value const got = ask.answer<92>(id, std::string(key), p);
            // The local answer is worked out from the scope name at the same offset, while the
            // request sends only the offset. The plug-in side must therefore arrive at the same
            // scope by itself.
            EXPECT_EQ(got, meta_info_value(*tern.store, substring(key), substring(scope))) << key << " at " << p;
            std::string const name = key;
            // Remembers whether the key had a value anywhere. Without this the comparisons would
            // also hold if both sides answered null at each point.
            if (name == "showInSymbolList" && !got.is_null()) some_applies = true;
            if (name == "shellVariables") {
                // The answer is an array at each point tried, even where no variables apply, so a
                // plug-in can loop over it without testing for null first.
                EXPECT_EQ(got.kind(), vkARRAY);
            }
            if (name == "noSuchKey") {
                EXPECT_TRUE(got.is_null());
            }
        }
    }
    EXPECT_TRUE(some_applies);
    // Points far outside the text read as its ends.
    EXPECT_EQ(ask.answer<92>(id, std::string("showInSymbolList"), int64_t(-1) << 62),
              ask.answer<92>(id, std::string("showInSymbolList"), int64_t(0)));
}

// A missing member comes back as a null value, so a comparison fails with a message instead of
// following a null pointer. The member is copied out, which lets callers pass a temporary object.
value member(value const& object, char const* key) {
    value const* found = nullptr;
    return object.find_member(substring(key), &found) ? *found : value();
}

// One row holds what a colour scheme rule sets together with the place it was written, given as
// row and column.
struct scheme_rule {
    char const* selector;
    color foreground;
    color selection_foreground;
    color background;
    uint8_t bold, italic, glow, underline;
    int16_t row, column;
};

TEST_F(view_syntax_requests_threads, the_style_of_a_scope_names_its_colours_flags_and_rule) {
    SP<SelectorStyler> scheme(new SelectorStyler());
    // The default colour is what a scope without a matching rule must show: int(0.5 * 255) is 127,
    // or 7f, in each channel.
    scheme->default_rule.foreground = color{0.5f, 0.5f, 0.5f, 1};
    std::vector<scheme_rule> const rules = {
        {"keyword", {1, 0, 0, 1}, {}, {}, 1, 0, 0, underline_squiggly, 3, 7},
        {"string", {0, 1, 0, 0.5f}, {0, 0, 1, 1}, {0.2f, 0.2f, 0.2f, 1}, 0, 1, 1, underline_stippled, 11, 2},
        {"comment", {0, 0, 1, 1}, {}, {}, 0, 0, 0, underline_plain, 20, 4},
    };
    for (scheme_rule const& r : rules) {
        RuleStyle rule;
        rule.foreground = r.foreground;
        rule.selection_foreground = r.selection_foreground;
        rule.background = r.background;
        // Marks the rule as one that sets the font style, along with the bold, italic, glow and
        // underline values that follow.
        rule.font_style_set = 1;
        rule.bold = r.bold;
        rule.italic = r.italic;
        rule.glow = r.glow;
        rule.underline = r.underline;
        // Each rule gets a source name of its own, so the style's source_file shows exactly which
        // rule was matched.
        rule.foreground_source = std::string("Packages/Scheme/Rules ") + r.selector + ".corvane-color-scheme";
        rule.foreground_position = {r.row, r.column};
        scheme->add_rule(substring(r.selector), rule);
    }
    view->color_scheme = SP<Styler>(new Styler(scheme));
    // Sends the scope name through request 101 and returns the style object as a plug-in would see
    // it.
    auto style = [&](char const* scope) { return ask.answer<101>(id, std::string(scope)); };

    value const keyword = style("keyword.control.tern");
    // The seven are foreground, bold, italic, squiggly_underline, source_file, source_line and
    // source_column. The count catches a member that should have been left out.
    EXPECT_EQ(keyword.as_object().size(), 7u);
    EXPECT_EQ(member(keyword, "foreground"), value("#ff0000"));
    EXPECT_EQ(member(keyword, "bold"), value::make_bool(true));
    // Bold and italic are reported even when they are false. Glow, the underline kinds and the two
    // optional colours appear only when they are set, as the has_member checks below show.
    EXPECT_EQ(member(keyword, "italic"), value::make_bool(false));
    EXPECT_EQ(member(keyword, "squiggly_underline"), value::make_bool(true));
    EXPECT_EQ(member(keyword, "source_file"), value("Packages/Scheme/Rules keyword.corvane-color-scheme"));
    EXPECT_EQ(member(keyword, "source_line"), value::make_int(3));
    EXPECT_EQ(member(keyword, "source_column"), value::make_int(7));
    EXPECT_FALSE(keyword.has_member("glow"));
    EXPECT_FALSE(keyword.has_member("background"));
    EXPECT_FALSE(keyword.has_member("selection_foreground"));

    value const string = style("string.quoted.tern");
    // Alpha 0.5: int(127.5) & 0xff is 0x7f.
    EXPECT_EQ(member(string, "foreground"), value("#00ff007f"));
    // A full alpha is left out of the text, so this has six digits where the foreground above has
    // eight.
    EXPECT_EQ(member(string, "selection_foreground"), value("#0000ff"));
    // 0.2 * 255 is 51, which is 33 in hexadecimal.
    EXPECT_EQ(member(string, "background"), value("#333333"));
    EXPECT_EQ(member(string, "glow"), value::make_bool(true));
    EXPECT_EQ(member(string, "stippled_underline"), value::make_bool(true));
    EXPECT_FALSE(string.has_member("squiggly_underline"));
    EXPECT_EQ(member(string, "source_line"), value::make_int(11));

    EXPECT_EQ(member(style("comment.line"), "underline"), value::make_bool(true));

    // No rule: the default's colour, no source.
    value const plain = style("no.rule.here");
    EXPECT_EQ(member(plain, "foreground"), value("#7f7f7f"));
    EXPECT_EQ(member(plain, "source_file"), value(""));
    // Without a rule there is no place to name, so line and column are -1 beside an empty file
    // name.
    EXPECT_EQ(member(plain, "source_line"), value::make_int(-1));
    EXPECT_EQ(member(plain, "source_column"), value::make_int(-1));
    // One fewer than for the keyword: the default has no underline, and the other six members are
    // present even when no rule matched.
    EXPECT_EQ(plain.as_object().size(), 6u);
}

TEST_F(view_syntax_requests_threads, a_syntax_named_by_scope_is_the_catalogues_and_an_unknown_one_is_kept) {
    // The catalogue has no syntax with this scope, so the text is stored just as it was given. The
    // answer is 0 in all three cases, which is why the setting is read back each time.
    EXPECT_EQ(ask.answer<162>(id, std::string("scope:text.plain.nothing")), 0);
    EXPECT_EQ(view->buffer->get_settings()->get("syntax")->as_string(), "scope:text.plain.nothing");
    // This scope is found, and the setting receives the path of the syntax instead of the scope. A
    // value without the "scope:" prefix, as in the last case, is stored as it stands.
    EXPECT_EQ(ask.answer<162>(id, std::string("scope:source.tern")), 0);
    EXPECT_EQ(view->buffer->get_settings()->get("syntax")->as_string(), tern_test::tern_buffer::syntax_path);
    EXPECT_EQ(ask.answer<162>(id, std::string("Packages/Other/Other.corvane-syntax")), 0);
    EXPECT_EQ(view->buffer->get_settings()->get("syntax")->as_string(), "Packages/Other/Other.corvane-syntax");
}

}  // namespace
