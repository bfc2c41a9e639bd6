/*
 * Tests layers of key/value settings that inherit from parents and announce changes to children.
 * Lookups climb from a layer to its parents, while notify_changed runs the layer's own listeners
 * and then walks down to its children; add_parent and clear_parents have to keep the links for the
 * two directions in step. The first tests build small graphs by hand and compare exact values and
 * logs, the next let listeners alter the lists or drop the layers being walked, and the last
 * drives random graphs against layer_model, a plain model of the same rules.
 */
#include "core/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

SP<settings> layer_with(std::vector<std::pair<std::string, value>> entries) {
    SP<settings> layer(new settings);
    for (auto& [key, v] : entries) layer->set(key, std::move(v));
    return layer;
}

value int_value(int64_t n) { return value::make_int(n); }

// Each layer gets one listener that writes its name into a shared log.
void log_changes(SP<settings> const& layer, std::string name, std::vector<std::string>* log) {
    // The log's address doubles as the listener's key, so clear_on_change(log) on a layer later
    // removes what was registered here. The name is captured by value because the parameter is
    // gone by the time the listener runs.
    layer->add_on_change(log, [log, name] { log->push_back(name); });
}

TEST(settings, lookups_take_the_own_entry_then_the_last_added_parent) {
    // Both parents hold x. b is added last, so its 2 hides a's 1, while only_a is still found by
    // going on to a.
    SP<settings> a = layer_with({{"x", int_value(1)}, {"only_a", int_value(10)}});
    SP<settings> b = layer_with({{"x", int_value(2)}});
    SP<settings> layer(new settings);
    EXPECT_TRUE(layer->add_parent(a));
    EXPECT_TRUE(layer->add_parent(b));

    ASSERT_NE(layer->get("x"), nullptr);
    EXPECT_EQ(*layer->get("x"), int_value(2));
    EXPECT_EQ(*layer->get("only_a"), int_value(10));
    EXPECT_EQ(layer->get_own("x"), nullptr);
    EXPECT_EQ(*layer->get_from_parents("x"), int_value(2));
    EXPECT_EQ(layer->get("missing"), nullptr);
    EXPECT_FALSE(layer->has("missing"));
    EXPECT_TRUE(layer->has("only_a"));

    // An own entry hides the parents' value without touching it: get now gives 3, get_from_parents
    // still 2.
    layer->set("x", int_value(3));
    EXPECT_EQ(*layer->get("x"), int_value(3));
    EXPECT_EQ(*layer->get_from_parents("x"), int_value(2));
}

TEST(settings, erasing_a_key_held_only_by_a_parent_changes_nothing) {
    SP<settings> parent = layer_with({{"x", int_value(1)}});
    SP<settings> layer = layer_with({{"y", int_value(2)}});
    layer->add_parent(parent);

    // The result tells whether an own entry was removed. The inherited x stays visible, since
    // erase does not reach into parents or leave a marker that hides them.
    EXPECT_FALSE(layer->erase("x"));
    EXPECT_EQ(*layer->get("x"), int_value(1));
    EXPECT_EQ(*parent->get("x"), int_value(1));
    EXPECT_TRUE(layer->erase("y"));
    EXPECT_FALSE(layer->has("y"));
    EXPECT_FALSE(layer->erase("y"));
}

TEST(settings, a_parent_added_twice_is_recorded_and_notified_once) {
    SP<settings> parent(new settings);
    SP<settings> layer(new settings);
    std::vector<std::string> log;
    log_changes(layer, "layer", &log);

    EXPECT_TRUE(layer->add_parent(parent));
    // A repeat counts as success but must add no second link; with two links the announcement
    // below would be logged twice.
    EXPECT_TRUE(layer->add_parent(parent));
    EXPECT_TRUE(layer->has_parent(parent.get()));
    parent->notify_changed();
    EXPECT_EQ(log, (std::vector<std::string>{"layer"}));
}

TEST(settings, parents_that_would_close_a_cycle_are_refused) {
    SP<settings> root(new settings);
    SP<settings> middle(new settings);
    SP<settings> leaf(new settings);
    middle->add_parent(root);
    leaf->add_parent(middle);

    // The three refusals cover a layer under itself, under a grandchild and under a direct child.
    // Finding the second takes a search of all ancestors, because leaf reaches root only through
    // middle.
    EXPECT_FALSE(root->add_parent(root));
    EXPECT_FALSE(root->add_parent(leaf));
    EXPECT_FALSE(middle->add_parent(leaf));
    EXPECT_FALSE(leaf->add_parent(nullptr));
    EXPECT_FALSE(root->has_parent(leaf.get()));
    // A second path to an ancestor is no cycle.
    EXPECT_TRUE(leaf->add_parent(root));

    // A missing key makes the lookup visit each ancestor, so it would never return if one of the
    // refused links had been recorded.
    EXPECT_EQ(root->get("anything"), nullptr);
}

TEST(settings, flatten_holds_the_effective_values_and_no_parents) {
    SP<settings> parent = layer_with({{"a", int_value(1)}, {"p", value("from parent")}});
    SP<settings> layer = layer_with({{"a", int_value(2)}, {"b", int_value(3)}});
    layer->add_parent(parent);

    // The nearest value wins in the flat copy: a is the layer's 2, not the parent's 1, and p comes
    // from the parent.
    SP<settings> flat = layer->flatten();
    value_map expected;
    expected.emplace("a", int_value(2));
    expected.emplace("b", int_value(3));
    expected.emplace("p", value("from parent"));
    EXPECT_EQ(flat->own_values(), expected);
    EXPECT_FALSE(flat->has_parent(parent.get()));

    // Later changes to the chain do not reach the flat copy.
    parent->set("p", value("changed"));
    EXPECT_EQ(*flat->get("p"), value("from parent"));
}

TEST(settings, collect_values_keeps_keys_already_collected) {
    SP<settings> parent = layer_with({{"a", int_value(1)}, {"b", int_value(2)}});
    SP<settings> layer = layer_with({{"b", int_value(3)}});
    layer->add_parent(parent);

    value_map out;
    out.emplace("a", value("caller's"));
    // Values are added only where the key is still free, nearest layer first. The caller's a
    // therefore survives the parent's 1, and the layer's b of 3 blocks the parent's 2.
    layer->collect_values(&out);
    EXPECT_EQ(out.at("a"), value("caller's"));
    EXPECT_EQ(out.at("b"), int_value(3));
    EXPECT_EQ(out.size(), 2u);
}

TEST(settings, assign_replaces_the_own_entries_and_empties_the_callers_values) {
    SP<settings> layer = layer_with({{"old", int_value(1)}});
    value_map incoming;
    incoming.emplace("name", value("long enough to live on the heap, not inline"));
    incoming.emplace("n", int_value(5));

    // assign takes an lvalue and moves the values out but leaves the keys, so the caller's map
    // still has two entries, the string one now empty.
    layer->assign(incoming);
    EXPECT_FALSE(layer->has("old"));
    EXPECT_EQ(*layer->get("name"), value("long enough to live on the heap, not inline"));
    EXPECT_EQ(*layer->get("n"), int_value(5));
    ASSERT_EQ(incoming.size(), 2u);
    EXPECT_EQ(incoming.at("name"), value(""));
    EXPECT_EQ(incoming.at("n"), int_value(5));  // numbers are copied by a move

    value_map for_constructor;
    for_constructor.emplace("k", value("v"));
    settings built(std::move(for_constructor));
    EXPECT_EQ(*built.get("k"), value("v"));
}

TEST(settings, a_copy_shares_entries_and_parents_but_not_listeners_or_children) {
    SP<settings> parent = layer_with({{"p", int_value(1)}});
    SP<settings> original = layer_with({{"o", int_value(2)}});
    original->add_parent(parent);
    SP<settings> child(new settings);
    child->add_parent(original);
    std::vector<std::string> log;
    log_changes(original, "original", &log);
    log_changes(child, "child", &log);

    // The copy has to register itself as a child of the parent, not just remember the parent, or
    // it would miss the parent's announcements further down.
    SP<settings> copy(new settings(*original));
    log_changes(copy, "copy", &log);
    EXPECT_TRUE(copy->has_parent(parent.get()));
    EXPECT_EQ(*copy->get("o"), int_value(2));
    EXPECT_EQ(*copy->get("p"), int_value(1));

    // Only "copy" may appear: "original" would mean that listeners were copied, "child" that the
    // children were.
    copy->notify_changed();
    EXPECT_EQ(log, (std::vector<std::string>{"copy"}));
    log.clear();
    parent->notify_changed();
    // The copy joined the parent's children last, so it is heard after the original and the
    // original's whole subtree.
    EXPECT_EQ(log, (std::vector<std::string>{"original", "child", "copy"}));

    // The entries are separate after copying: the original moves on to 9 and the copy keeps 2.
    original->set("o", int_value(9));
    EXPECT_EQ(*copy->get("o"), int_value(2));
}

TEST(settings, prints_parents_first_then_its_own_entries) {
    SP<settings> first = layer_with({{"a", int_value(1)}});
    SP<settings> second = layer_with({{"b", value("x")}});
    // d is given before c, yet the output lists c first, because own entries print in key order.
    SP<settings> layer = layer_with({{"d", int_value(4)}, {"c", value::make_bool(true)}});
    layer->add_parent(first);
    layer->add_parent(second);
    std::ostringstream out;
    out << *layer;
    // Parents print in the order they were added, the reverse of the order in which a lookup asks
    // them.
    EXPECT_EQ(out.str(), "{a: 1}{b: x}{c: true, d: 4}");
}

TEST(settings, setting_and_erasing_announce_nothing) {
    SP<settings> layer(new settings);
    std::vector<std::string> log;
    log_changes(layer, "layer", &log);
    // None of these four ways to change entries runs the listeners. Code that wants them told must
    // call notify_changed afterwards.
    layer->set("a", int_value(1));
    layer->erase("a");
    value_map entries;
    layer->assign(entries);
    layer->clear();
    EXPECT_TRUE(log.empty());
}

TEST(settings, an_empty_callback_is_not_registered) {
    SP<settings> layer(new settings);
    std::vector<std::string> log;
    // Registered under the same key and ahead of "real", an empty callback that was kept would be
    // called first in the announcement.
    layer->add_on_change(&log, function<void()>());
    log_changes(layer, "real", &log);
    layer->notify_changed();
    EXPECT_EQ(log, (std::vector<std::string>{"real"}));
}

// Notification.

TEST(settings, a_change_reaches_children_and_grandchildren_once_depth_first) {
    SP<settings> root(new settings);
    SP<settings> left(new settings);
    SP<settings> right(new settings);
    SP<settings> grandchild(new settings);
    left->add_parent(root);
    right->add_parent(root);
    grandchild->add_parent(left);
    std::vector<std::string> log;
    log_changes(root, "root", &log);
    log_changes(left, "left", &log);
    log_changes(right, "right", &log);
    log_changes(grandchild, "grandchild", &log);
    // A second listener on the root runs after the first.
    root->add_on_change(&root, [&log] { log.push_back("root again"); });

    root->notify_changed();
    // A layer's listeners run in the order they were registered, then its children in the order
    // they were linked. The grandchild precedes right because left's subtree is finished first.
    EXPECT_EQ(log, (std::vector<std::string>{"root", "root again", "left", "grandchild", "right"}));

    log.clear();
    // Announcements only go down: the root above left and its sibling right stay silent.
    left->notify_changed();
    EXPECT_EQ(log, (std::vector<std::string>{"left", "grandchild"}));

    log.clear();
    // Removal goes by key, so the root loses the listener registered under the log and keeps the
    // one registered under &root.
    root->clear_on_change(&log);
    root->notify_changed();
    EXPECT_EQ(log, (std::vector<std::string>{"root again", "left", "grandchild", "right"}));
}

TEST(settings, a_layer_reached_by_two_paths_hears_once_per_path) {
    SP<settings> base(new settings);
    SP<settings> a(new settings);
    SP<settings> b(new settings);
    SP<settings> both(new settings);
    a->add_parent(base);
    b->add_parent(base);
    both->add_parent(a);
    both->add_parent(b);
    std::vector<std::string> log;
    log_changes(both, "both", &log);

    // The walk does not remember which layers it has visited. It reaches the shared layer through
    // a and again through b, so listeners must cope with being called more than once per change.
    base->notify_changed();
    EXPECT_EQ(log, (std::vector<std::string>{"both", "both"}));
}

TEST(settings, a_layer_that_left_its_parents_hears_no_more_from_them) {
    SP<settings> parent(new settings);
    SP<settings> child(new settings);
    child->add_parent(parent);
    std::vector<std::string> log;
    log_changes(child, "child", &log);

    // Both directions of the link must go: the child forgets the parent, and the parent no longer
    // walks to the child.
    child->clear_parents();
    EXPECT_FALSE(child->has_parent(parent.get()));
    parent->notify_changed();
    EXPECT_TRUE(log.empty());

    // A destroyed child leaves no back-link behind either.
    SP<settings> short_lived(new settings);
    short_lived->add_parent(parent);
    log_changes(short_lived, "short lived", &log);
    // A parent does not keep its children alive, so this destroys the layer, and the next walk
    // would follow a dangling link if the parent still listed it.
    short_lived.reset();
    parent->notify_changed();
    EXPECT_TRUE(log.empty());
}

// Listeners that change the lists they are called from.

TEST(settings, a_listener_added_during_an_announcement_runs_from_the_next_one) {
    SP<settings> layer(new settings);
    std::vector<std::string> log;
    std::string const tag = "a capture long enough to need its own heap block";
    int added = 0;
    layer->add_on_change(&added, [&, tag] {
        // Enough listeners to move the list's storage while this one runs;
        // the capture read afterwards must still be this callable's own.
        if (added == 0) {
            for (int i = 0; i < 64; ++i) layer->add_on_change(&log, [&log] { log.push_back("added"); });
            added = 64;
        }
        log.push_back(tag);
    });

    layer->notify_changed();
    // The 64 new listeners are already registered but must wait: an announcement covers only the
    // listeners present when it began.
    EXPECT_EQ(log, (std::vector<std::string>{tag}));

    log.clear();
    layer->notify_changed();
    // One original plus 64 added. The original adds no more this time because the counter is
    // already 64.
    ASSERT_EQ(log.size(), 65u);
    EXPECT_EQ(log.front(), tag);
    EXPECT_EQ(std::count(log.begin(), log.end(), "added"), 64);
}

TEST(settings, a_listener_that_removes_itself_finishes_and_the_next_one_runs) {
    SP<settings> layer(new settings);
    std::vector<std::string> log;
    // Its address is a key of its own, so the removal hits this listener and not the one
    // registered under the log.
    int self_key = 0;
    std::string const tag = "a capture long enough to need its own heap block";
    layer->add_on_change(&self_key, [&, tag] {
        layer->clear_on_change(&self_key);
        log.push_back(tag);  // the capture is still alive after the removal
    });
    layer->add_on_change(&log, [&log] { log.push_back("next"); });

    layer->notify_changed();
    // Removing the running entry must not make the loop step over the one after it.
    EXPECT_EQ(log, (std::vector<std::string>{tag, "next"}));
    log.clear();
    layer->notify_changed();
    EXPECT_EQ(log, (std::vector<std::string>{"next"}));
}

TEST(settings, a_listener_that_removes_others_skips_only_those_not_reached) {
    SP<settings> layer(new settings);
    std::vector<std::string> log;
    int first = 0, remover = 0, later = 0, last = 0;
    layer->add_on_change(&first, [&] { log.push_back("first"); });
    layer->add_on_change(&remover, [&] {
        log.push_back("remover");
        // This one has already run and sits before the remover, so taking it out must not shift
        // the loop past a listener still waiting.
        layer->clear_on_change(&first);
        // One call removes both listeners under this key. Neither has been reached yet, so neither
        // may run in this announcement.
        layer->clear_on_change(&later);
    });
    layer->add_on_change(&later, [&] { log.push_back("later"); });
    layer->add_on_change(&later, [&] { log.push_back("later too"); });
    layer->add_on_change(&last, [&] { log.push_back("last"); });

    layer->notify_changed();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "remover", "last"}));
    log.clear();
    layer->notify_changed();
    EXPECT_EQ(log, (std::vector<std::string>{"remover", "last"}));
}

TEST(settings, a_listener_may_drop_the_last_reference_to_its_own_layer) {
    SP<settings> layer(new settings);
    weak_ref<settings> watch(layer);
    std::vector<std::string> log;
    layer->add_on_change(&log, [&] {
        // This was the last handle the test held. From here the layer lives only if notify_changed
        // itself keeps a reference.
        layer.reset();
        log.push_back("dropped");
    });
    // Runs after the drop and shows that the layer stays alive through the remaining listeners,
    // not just the one that dropped it.
    layer->add_on_change(&log, [&] { log.push_back(watch.resolve() ? "still alive" : "gone"); });

    // The listener empties the handle during the call, and a raw pointer adds no reference that
    // could hide a missing one inside notify_changed.
    settings* raw = layer.get();
    raw->notify_changed();
    EXPECT_EQ(log, (std::vector<std::string>{"dropped", "still alive"}));
    EXPECT_FALSE(watch.resolve());
}

TEST(settings, a_listener_may_destroy_children_during_the_walk) {
    SP<settings> parent(new settings);
    SP<settings> first(new settings);
    SP<settings> second(new settings);
    SP<settings> third(new settings);
    // The order of linking fixes the order of the walk: first, second, third.
    for (SP<settings> const* c : {&first, &second, &third}) (*c)->add_parent(parent);
    weak_ref<settings> first_watch(first), second_watch(second);
    std::vector<std::string> log;
    // The parent's listener destroys a child the walk has not reached.
    parent->add_on_change(&log, [&] {
        log.push_back("parent");
        second.reset();
    });
    // The first child drops its own last reference while it is notified.
    first->add_on_change(&log, [&] {
        log.push_back("first");
        first.reset();
    });
    log_changes(second, "second", &log);
    log_changes(third, "third", &log);

    parent->notify_changed();
    // second was destroyed before its turn and is skipped. first logs, drops itself and must
    // survive until its own notification is over, after which the walk still has to find third.
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "first", "third"}));
    EXPECT_FALSE(first_watch.resolve());
    EXPECT_FALSE(second_watch.resolve());

    log.clear();
    // Without its own listener the parent logs nothing, so the last check shows which children are
    // still linked: third alone.
    parent->clear_on_change(&log);
    parent->notify_changed();
    EXPECT_EQ(log, (std::vector<std::string>{"third"}));
}

TEST(settings, a_listener_may_detach_its_layer_from_the_parent_being_walked) {
    SP<settings> parent(new settings);
    SP<settings> leaving(new settings);
    SP<settings> staying(new settings);
    leaving->add_parent(parent);
    staying->add_parent(parent);
    std::vector<std::string> log;
    leaving->add_on_change(&log, [&] {
        log.push_back("leaving");
        // This takes an entry out of the child list that the parent is walking; the walk must go
        // on to staying without skipping it or reading past the end.
        leaving->clear_parents();
    });
    log_changes(staying, "staying", &log);

    parent->notify_changed();
    EXPECT_EQ(log, (std::vector<std::string>{"leaving", "staying"}));
    log.clear();
    parent->notify_changed();
    EXPECT_EQ(log, (std::vector<std::string>{"staying"}));
}

TEST(settings, a_listener_may_announce_again_from_inside_an_announcement) {
    SP<settings> parent(new settings);
    SP<settings> child(new settings);
    child->add_parent(parent);
    std::vector<std::string> log;
    bool nested = false;
    parent->add_on_change(&log, [&] {
        log.push_back("parent");
        // The flag lets the listener announce again only once; without it the calls would recurse
        // without end.
        if (!nested) {
            nested = true;
            parent->notify_changed();
        }
    });
    log_changes(child, "child", &log);

    parent->notify_changed();
    // The outer call logs "parent", the nested one logs "parent" and "child" in full, and then the
    // outer walk goes on to the child a second time.
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "parent", "child", "child"}));
}

// A model of layer graphs kept in plain containers: random sets, erases,
// parents, copies and dropped handles, checked against every query and
// announcement of the real layers.
class layer_model {
public:
    struct layer {
        std::map<std::string, int64_t> own;
        // Lookups read this from the back, since the last added parent is asked first.
        std::vector<int> parents;   // in the order added
        std::vector<int> children;  // in the order recorded
        bool held = true;           // the test still has a handle
        // Cleared once there is neither a handle nor a child left; the entry itself stays in the
        // vector.
        bool alive = true;
    };

    // A layer's id is its index here. Dead layers are never erased, so ids stay valid and match
    // the test's handles and watches.
    std::vector<layer> layers;

    // The layers a lookup on `id` visits, in order, read off the parent lists
    // rather than by searching for a key.
    std::vector<int> search_order(int id) const {
        // The layer comes first, then each parent with all of its ancestors before the next
        // parent. A layer added under a and then b gives layer, b, a; one reached by two paths is
        // listed twice, which does not change what is visible.
        std::vector<int> order{id};
        auto const& parents = layers[id].parents;
        for (auto p = parents.rbegin(); p != parents.rend(); ++p) {
            std::vector<int> above = search_order(*p);
            order.insert(order.end(), above.begin(), above.end());
        }
        return order;
    }

    std::map<std::string, int64_t> visible(int id) const {
        // Later layers in the search order are overwritten by earlier ones.
        std::vector<int> const order = search_order(id);
        std::map<std::string, int64_t> result;
        for (auto l = order.rbegin(); l != order.rend(); ++l) {
            for (auto const& [key, n] : layers[*l].own) result[key] = n;
        }
        return result;
    }

    // Layers that hear an announcement on `id`, in order, once per path.
    void announcement(int id, std::vector<int>* heard) const {
        heard->push_back(id);
        // This recursion ends only because add_parent refuses cycles.
        for (int c : layers[id].children) announcement(c, heard);
    }

    bool add_parent(int child, int parent) {
        // The search order of the parent starts with the parent itself, so this one test refuses a
        // layer under itself as well as one under its descendant.
        std::vector<int> const above = search_order(parent);
        if (std::find(above.begin(), above.end(), child) != above.end()) return false;
        auto& parents = layers[child].parents;
        // Linking the same parent again succeeds and changes nothing, not even the order of the
        // parents.
        if (std::find(parents.begin(), parents.end(), parent) == parents.end()) {
            parents.push_back(parent);
            layers[parent].children.push_back(child);
        }
        return true;
    }

    void clear_parents(int id) {
        for (int p : layers[id].parents) std::erase(layers[p].children, id);
        layers[id].parents.clear();
        // Parents without a handle may just have lost the last child that kept them alive.
        collect_garbage();
    }

    void drop(int id) {
        layers[id].held = false;
        collect_garbage();
    }

private:
    // A layer lives while the test holds it or a child does.
    void collect_garbage() {
        // One pass is not enough, as a freed layer may release a parent with a lower id that the
        // pass has already gone by. If layer 2 dies and only it kept layer 1 alive, layer 1 goes
        // in the next pass.
        for (bool changed = true; changed;) {
            changed = false;
            for (std::size_t id = 0; id < layers.size(); ++id) {
                layer& l = layers[id];
                // Dead layers must be skipped: they also have no handle and no children, and
                // counting them as a change would keep the outer loop running for ever.
                if (!l.alive || l.held || !l.children.empty()) continue;
                l.alive = false;
                for (int p : l.parents) std::erase(layers[p].children, static_cast<int>(id));
                l.parents.clear();
                changed = true;
            }
        }
    }
};

TEST(settings, random_layer_graphs_match_a_plain_model) {
    std::vector<std::string> const keys = {"a", "b", "c", "d", "e", "f"};
    for (unsigned seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // The seed alone decides the whole run, so the seed in the trace is enough to repeat a
        // failure.
        std::mt19937 rng(seed);
        auto pick = [&](std::size_t n) { return static_cast<int>(rng() % n); };

        // model.layers, handles and watches grow together, and one id indexes all three. Each call
        // of adopt therefore needs a matching new entry in the model.
        layer_model model;
        std::vector<SP<settings>> handles;
        std::vector<weak_ref<settings>> watches;
        std::vector<int> heard;
        auto adopt = [&](SP<settings> layer) {
            int const id = static_cast<int>(handles.size());
            // Each real layer reports its id, so heard can be compared directly with the model's
            // list of ids.
            layer->add_on_change(&heard, [&heard, id] { heard.push_back(id); });
            watches.emplace_back(layer);
            handles.push_back(std::move(layer));
            return id;
        };
        // Picks among the layers the test still has a handle to, or gives -1 when none is left,
        // since pick cannot take a range of zero.
        auto held_layer = [&]() {
            std::vector<int> held;
            for (std::size_t i = 0; i < handles.size(); ++i) {
                if (handles[i]) held.push_back(static_cast<int>(i));
            }
            return held.empty() ? -1 : held[pick(held.size())];
        };

        for (int i = 0; i < 4; ++i) {
            adopt(SP<settings>(new settings));
            model.layers.emplace_back();
        }

        for (int step = 0; step < 300; ++step) {
            int const id = held_layer();
            // With all handles dropped no action is possible, so the step only adds a fresh layer.
            if (id < 0) {
                adopt(SP<settings>(new settings));
                model.layers.emplace_back();
                continue;
            }
            std::string const& key = keys[pick(keys.size())];
            // Few enough layers that the model's path-by-path search stays cheap.
            bool const room = std::count_if(model.layers.begin(), model.layers.end(),
                                            [](auto const& l) { return l.alive; }) < 16;
            int action = pick(100);
            // Actions 77 to 83 copy a layer and 96 to 99 create one. With 16 or more alive they
            // become 0, which sets a value instead.
            if (!room && (action >= 96 || (action >= 77 && action < 84))) action = 0;
            if (action < 35) {
                int64_t const n = pick(1000);
                handles[id]->set(key, int_value(n));
                model.layers[id].own[key] = n;
            } else if (action < 50) {
                bool const had = model.layers[id].own.erase(key) > 0;
                EXPECT_EQ(handles[id]->erase(key), had);
            } else if (action < 70) {
                int const parent = held_layer();
                // The parent is picked without regard to the graph, so it may be the layer itself,
                // a descendant or a parent it already has, and the result must agree in those
                // cases too.
                EXPECT_EQ(handles[id]->add_parent(handles[parent]), model.add_parent(id, parent))
                    << id << " under " << parent;
            } else if (action < 74) {
                handles[id]->clear_parents();
                model.clear_parents(id);
            } else if (action < 77) {
                handles[id]->clear();
                model.layers[id].own.clear();
            } else if (action < 84) {
                layer_model::layer copy;
                // Only the entries are taken over here. Children stay with the original, and the
                // parents are linked below.
                copy.own = model.layers[id].own;
                model.layers.push_back(copy);
                // The model entry was pushed just before, so the id that adopt returns is its
                // index.
                int const copy_id = adopt(SP<settings>(new settings(*handles[id])));
                // Links the parents in their original order, which keeps lookups the same, and
                // puts the copy at the end of each parent's children, where announcements reach it
                // last.
                for (int p : model.layers[id].parents) model.add_parent(copy_id, p);
            } else if (action < 90) {
                // Dropping the handle need not destroy the layer: a child may still hold it, and
                // the watch is compared with the model below.
                handles[id].reset();
                model.drop(id);
            } else if (action < 96) {
                heard.clear();
                handles[id]->notify_changed();
                std::vector<int> expected;
                model.announcement(id, &expected);
                EXPECT_EQ(heard, expected) << "announcement on " << id;
            } else {
                adopt(SP<settings>(new settings));
                model.layers.emplace_back();
            }

            for (std::size_t l = 0; l < handles.size(); ++l) {
                // This catches a layer that lives too long as well as one destroyed too early, and
                // it includes layers that have no handle any more.
                EXPECT_EQ(static_cast<bool>(watches[l].resolve()), model.layers[l].alive) << "layer " << l;
                // A layer without a handle cannot be queried directly, but its values are still
                // checked through the held layers below it.
                if (!handles[l]) continue;
                settings const& real = *handles[l];
                std::map<std::string, int64_t> const expected = model.visible(static_cast<int>(l));
                for (std::string const& k : keys) {
                    auto found = expected.find(k);
                    value const* got = real.get(k);
                    EXPECT_EQ(real.has(k), found != expected.end()) << "layer " << l << " key " << k;
                    if (found == expected.end()) {
                        EXPECT_EQ(got, nullptr) << "layer " << l << " key " << k;
                    } else if (got == nullptr || *got != int_value(found->second)) {
                        ADD_FAILURE() << "layer " << l << " key " << k << " expected " << found->second;
                    }
                }
                value_map flat_expected;
                for (auto const& [k, n] : expected) flat_expected.emplace(k, int_value(n));
                // Comparing whole maps also finds surplus keys, which the lookups by known key
                // would miss.
                EXPECT_EQ(real.flatten()->own_values(), flat_expected) << "layer " << l;
            }
            // Once the real layers and the model disagree, later steps would mostly repeat the
            // same difference, so the run ends at the first bad step.
            if (testing::Test::HasFailure()) return;
        }
    }
}

}  // namespace
