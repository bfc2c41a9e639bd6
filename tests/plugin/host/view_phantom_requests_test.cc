// Phantoms and annotation callbacks through the editor's dispatcher: ids
// rise, queries follow the ids' order, keys and ids erase, a view that is
// gone answers the defaults; a link followed in a phantom or an annotation
// reaches the plug-in as event 67, a closed annotation as 64, and dropping
// the phantom or the record lets the runner drop its objects (47).

#include "plugin/host/view_phantom_requests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "html/popup/html_phantom.h"
#include "html/popup/html_phantom_container_control.h"
#include "plugin/host/view_region_requests.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/plugin/host/registered_view_rig.h"
#include "tests/plugin/host/runner_answers.h"

namespace {

using host_testing::registered_view_rig;
using host_testing::runner_answers;
using host_testing::serve_request;
using object_id = plugin_api::object_id;

using ends_list = std::vector<std::pair<int64_t, int64_t>>;

// For objects let go together, in no fixed order.
std::vector<std::string> sorted(std::vector<std::string> list) {
    std::sort(list.begin(), list.end());
    return list;
}

// Keeps a and b as they came, without ordering them, so a region answered back to front fails the
// comparison.
ends_list ends(std::vector<SelectionRegion> const& regions) {
    ends_list out;
    for (SelectionRegion const& r : regions) out.emplace_back(r.a, r.b);
    return out;
}

class view_phantom_requests_threads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ask.runners.created) << ask.runners.error;
        // Runner 1 is the one whose events these tests read, so it is marked online before any
        // request is served.
        plugin_runner(1).online = 1;
    }
    // Runner 1's events other than replies, as "id argument".
    std::vector<std::string> events() {
        // Replies carry id 0 and are left out, so a test can compare the whole list even after
        // several requests. An event with an empty argument is its id alone, with no trailing
        // space.
        std::vector<std::string> result;
        for (auto const& e : ask.runners.events(1))
            if (e.id != 0) result.push_back(std::to_string(e.id) + (e.argument.empty() ? "" : " " + e.argument));
        return result;
    }
    // Runs the main work queue until at least count events have arrived. More may have come by
    // then, so callers follow it with a comparison of the full list. The count starts again after
    // ask.runners.forget().
    bool wait_for_events(size_t count) {
        return run_until(&px_main_work_queue(), [&] { return events().size() >= count; });
    }
    int64_t add(uint32_t view, char const* key, SelectionRegion region, int32_t layout = 1,
                object_id on_navigate = 0) {
        return ask.answer<158>(view, std::string(key), region, std::string("<b>p</b>"), layout, on_navigate);
    }
    // Gives null both for an id the buffer does not hold and for an entry whose object is not an
    // html_phantom, so callers assert on it. The pointer is borrowed from the entry's run and must
    // not be used once the phantom is erased.
    html_phantom* phantom_of(registered_view_rig& rig, int64_t id) {
        for (PhantomEntry const& e : rig.buffer->storage().phantom_entries())
            if (int64_t(e.id) == id) return dynamic_cast<html_phantom*>(e.run->object.get());
        return nullptr;
    }

    runner_answers ask;
};

TEST_F(view_phantom_requests_threads, phantoms_are_found_and_erased_by_id_and_by_key) {
    registered_view_rig rig("0123456789");
    int64_t const first = add(rig.id, "lint", {2, 5});
    int64_t const second = add(rig.id, "lint", {8, 8});
    int64_t const other = add(rig.id, "hint", {9, 1});
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    EXPECT_GT(other, second);
    // Out of the text and reversed regions come back clamped and ordered.
    int64_t const far = add(rig.id, "far", {-4, 400});
    // Each answer stands at the place of its id in the query. The unknown 999 keeps its place as
    // {-1, -1}, and {-4, 400} is cut to {0, 10}, the whole ten-character text.
    EXPECT_EQ(ends(ask.answer<161>(rig.id, std::vector<int64_t>{other, first, 999, far, second})),
              (ends_list{{1, 9}, {2, 5}, {-1, -1}, {0, 10}, {8, 8}}));
    // Both phantoms under "lint" go with one request, while "hint" and "far" stay.
    EXPECT_EQ(ask.answer<159>(rig.id, std::string("lint")), 0);
    EXPECT_EQ(ends(ask.answer<161>(rig.id, std::vector<int64_t>{first, second, other})),
              (ends_list{{-1, -1}, {-1, -1}, {1, 9}}));
    EXPECT_EQ(ask.answer<160>(rig.id, other), 0);
    EXPECT_EQ(ends(ask.answer<161>(rig.id, std::vector<int64_t>{other, far})), (ends_list{{-1, -1}, {0, 10}}));
    // A new phantom never takes an erased one's id.
    EXPECT_GT(add(rig.id, "lint", {0, 0}), far);
    // Five phantoms were added and three erased, which leaves "far" and the newest "lint".
    EXPECT_EQ(rig.buffer->storage().phantom_entries().size(), 2u);
}

TEST_F(view_phantom_requests_threads, a_view_that_is_gone_answers_the_defaults_and_releases_the_callback) {
    uint32_t gone = 0;
    {
        // The rig lives only in this block, so its id outlasts the view it named.
        registered_view_rig rig("abc");
        gone = rig.id;
    }
    EXPECT_EQ(add(gone, "k", {0, 1}, 0, 31), 0);
    EXPECT_EQ(ask.answer<159>(gone, std::string("k")), 0);
    EXPECT_EQ(ask.answer<160>(gone, int64_t(1)), 0);
    // The whole list is empty here, unlike an unknown id in a live view, which is answered with
    // {-1, -1}.
    EXPECT_TRUE(ask.answer<161>(gone, std::vector<int64_t>{1, 2}).empty());
    // No phantom was made to hold callback 31, so the runner must still be told to drop it.
    ASSERT_TRUE(wait_for_events(1));
    EXPECT_EQ(events(), (std::vector<std::string>{"47 31"}));
}

TEST_F(view_phantom_requests_threads, the_layout_gives_the_insets) {
    // The insets are in the order x0, y0, x1, y1: layouts 0 and 4 get 4 at the sides, layouts 1, 2
    // and 3 get 2 above and below.
    struct layout_case {
        int32_t layout;
        rect insets;
    } const cases[] = {
        {0, {4, 0, 4, 0}}, {4, {4, 0, 4, 0}}, {1, {0, 2, 0, 2}}, {2, {0, 2, 0, 2}}, {3, {0, 2, 0, 2}},
    };
    registered_view_rig rig("some text");
    for (layout_case const& c : cases) {
        // Phantoms of earlier rows stay in the buffer under the same key, so the lookup goes by
        // the id just returned.
        html_phantom* phantom = phantom_of(rig, add(rig.id, "k", {0, 0}, c.layout));
        ASSERT_TRUE(phantom) << c.layout;
        SP<control> made = phantom->create_control();
        rect const got = static_cast<html_phantom_container_control*>(made.get())->insets();
        EXPECT_EQ((std::vector<double>{got.x0, got.y0, got.x1, got.y1}),
                  (std::vector<double>{c.insets.x0, c.insets.y0, c.insets.x1, c.insets.y1}))
            << c.layout;
    }
}

TEST_F(view_phantom_requests_threads, a_phantom_link_calls_the_plugin_and_erasing_lets_the_callback_go) {
    registered_view_rig rig("some text");
    int64_t const id = add(rig.id, "k", {0, 4}, 1, 77);
    html_phantom* phantom = phantom_of(rig, id);
    ASSERT_TRUE(phantom);
    SP<control> made = phantom->create_control();
    html_control* content = dynamic_cast<html_control*>(made->first_child());
    ASSERT_TRUE(content && content->on_navigate);
    // The link has a space and a non-ASCII letter, to show that the text reaches the plug-in
    // unchanged after the callback's id.
    content->on_navigate(substring("note:go é"));
    ASSERT_TRUE(wait_for_events(1));
    EXPECT_EQ(events(), (std::vector<std::string>{"67 77 note:go é"}));
    // The control's on_navigate leads to callback 77, so the control is let go before the erase;
    // otherwise it could keep the callback alive and hold back event 47.
    made = nullptr;
    ask.answer<160>(rig.id, id);
    ASSERT_TRUE(wait_for_events(2));
    EXPECT_EQ(events(), (std::vector<std::string>{"67 77 note:go é", "47 77"}));
}

TEST_F(view_phantom_requests_threads, annotation_links_and_closes_call_the_plugin_until_the_record_is_replaced) {
    registered_view_rig rig("one two");
    // The key is "notes" on every call, so a later call replaces the record of the one before. The
    // callback ids go last in the request, navigate before close.
    auto const add_regions = [&](std::vector<std::string> const& annotations, object_id navigate, object_id close) {
        serve_request(1, 155, 0, rig.id, std::string("notes"), std::vector<SelectionRegion>{{0, 3}},
                      std::string("markup"), std::string(""), int32_t(0), annotations, std::string(""), navigate,
                      close);
    };
    add_regions({"<a href='x'>one</a>"}, 5, 6);
    region_entry const& entry = rig.view->regions().at(rig.buffer->region_key_atoms().intern32("notes"));
    ASSERT_TRUE(entry.annotations && entry.annotations->callbacks);
    // entry refers into the view's own regions, which the next add_regions changes. This separate
    // hold keeps the callbacks usable after that.
    SP<region_annotation_callbacks> callbacks = entry.annotations->callbacks;
    callbacks->on_navigate("x");
    callbacks->on_close();
    ASSERT_TRUE(wait_for_events(2));
    EXPECT_EQ(events(), (std::vector<std::string>{"67 5 x", "64 6"}));
    // Replaced: the old callbacks go once the last holder lets go.
    add_regions({"two"}, 0, 8);
    EXPECT_EQ(events().size(), 2u) << "still held here";
    ask.runners.forget();
    // The record is already replaced, yet callbacks that are still held go on reaching the plug-in
    // under their old id 5.
    callbacks->on_navigate("late");
    ASSERT_TRUE(wait_for_events(1));
    EXPECT_EQ(events(), (std::vector<std::string>{"67 5 late"}));
    ask.runners.forget();
    callbacks = nullptr;
    ASSERT_TRUE(wait_for_events(2));
    // Callbacks 5 and 6 are released together with the last hold, and 8 stays because the new
    // record has it.
    EXPECT_EQ(sorted(events()), (std::vector<std::string>{"47 5", "47 6"}));
    // Without annotations nothing holds the callbacks.
    ask.runners.forget();
    // Two releases follow: 8, whose record is replaced, and 9, which no record takes up. The close
    // id 0 stands for no callback and sends nothing.
    add_regions({}, 9, 0);
    ASSERT_TRUE(wait_for_events(2));
    EXPECT_EQ(sorted(events()), (std::vector<std::string>{"47 8", "47 9"}));
}

TEST_F(view_phantom_requests_threads, the_style_follows_the_first_view_and_clears_the_sizes) {
    registered_view_rig rig("some text");
    rig.view->get_settings()->set("font_face", value("Fixed Bold"));
    rig.view->get_settings()->set("font_options", value(value_array{value("no_antialias")}));
    // The changed settings are read into the view before the style is made from it.
    rig.view->read_settings();
    html_stylesheet const style = plugin_phantom_style(*rig.buffer);
    // The face "Fixed Bold" comes out as the family "Fixed". The prefix stops before the number,
    // so the check does not depend on the default font size.
    std::string const prefix = "html { font-family: \"Fixed\"; font-size: ";
    EXPECT_EQ(style.css.substr(0, prefix.size()), prefix) << style.css;
    EXPECT_NE(style.css.find(" } body { margin: 0 }"), std::string::npos) << style.css;
    EXPECT_NE(style.font_flags, 0u) << "the rendering options reach the phantoms";
    html_phantom* phantom = phantom_of(rig, add(rig.id, "k", {0, 0}));
    ASSERT_TRUE(phantom);
    EXPECT_FALSE(phantom->refresh_style()) << "made with the style of now";
    rig.view->get_settings()->set("font_size", value::make_double(20.5));
    rig.view->read_settings();
    // refresh_style answers true when the style differs from the one the phantom has, and takes
    // the new one over, so the second call finds nothing to change.
    EXPECT_TRUE(phantom->refresh_style());
    EXPECT_FALSE(phantom->refresh_style());
}

TEST_F(view_phantom_requests_threads, huge_and_deeply_nested_html_is_measured_without_harm) {
    registered_view_rig rig("some text");
    std::string deep;
    // None of these 100000 elements is closed, so the text lies at the full depth. The second
    // input is one word of 4194304 letters, with no space to break at.
    for (int i = 0; i < 100000; ++i) deep += "<div>";
    deep += "deep";
    std::string const wide(4 << 20, 'w');
    for (std::string const& content : {deep, wide, std::string("<b><i>unclosed")}) {
        int64_t const id = ask.answer<158>(rig.id, std::string("k"), SelectionRegion(0, 0), content, int32_t(1),
                                           object_id(0));
        html_phantom* phantom = phantom_of(rig, id);
        ASSERT_TRUE(phantom) << content.size();
        // Measured without a first argument and at a width of 400. The exact size does not matter
        // here: the call has to return, with neither side negative.
        auto const [width, height] = phantom->measure(nullptr, 400, 0);
        EXPECT_GE(width, 0);
        EXPECT_GE(height, 0);
    }
}

}  // namespace
