/*
 * Walks two trees side by side and appends a change for each differing path that the filter lets
 * through. compare loads both trees and merges their sorted entries; pair decides what becomes of
 * two entries and descends through compare or one_side until emit writes a change. Listing a tree
 * is the same walk against an empty old side. The shared prefix buffer grows by one folder on the
 * way down and is cut back on the way up, so emit can build full paths from it.
 */
#include "zgit/trees/compare_trees.h"

#include "core/read_write_lock.h"
#include "zgit/repository/path_order.h"

namespace zgit {

namespace {

constexpr uint16_t tree_mode = 0x4000;
constexpr uint16_t gitlink_mode = 0xE000;

bool is_tree(tree_entry const& e) { return e.mode == tree_mode; }
bool is_file(tree_entry const& e) { return e.mode == 0100644 || e.mode == 0100755; }
substring name_of(tree_entry const& e) { return substring(e.name, e.name + e.name_length); }

bool cancelled(tree_walk const& walk) { return walk.cancel && walk.cancel->load(std::memory_order_relaxed); }

// A loaded tree keeps its object alive while its entries point into it.
struct loaded_tree {
    object_data object;
    parsed_tree tree;
};

bool fail(tree_walk const& walk, std::string message) {
    log_error(walk.errors, basic_error{CURRENT_SOURCE_LOCATION, std::move(message)});
    return false;
}

bool load_tree(tree_walk const& walk, oid const& id, loaded_tree* out) {
    // A zero id is not looked up: it yields no entries, which leaves every entry on the other side
    // without a partner.
    if (id == oid()) {
        out->tree.ok = true;
        return true;
    }
    object_result found = walk.store->find_object(id, walk.cache, size_limit::object_limit);
    if (!found.ok() || found.value().type != object_type::tree)
        return fail(walk, "Tree not readable: " + oid_to_hex(id, walk.store->object_format_in_use()));
    out->object = found.value();
    char const* data = out->object.content->data();
    out->tree = parse_tree(data, data + out->object.content->size(), walk.store->object_format_in_use());
    if (!out->tree.ok) return fail(walk, "Tree damaged: " + oid_to_hex(id, walk.store->object_format_in_use()));
    return true;
}

class tree_comparison {
public:
    tree_comparison(tree_walk const& walk, string_buffer* prefix, std::vector<change>* out)
        : walk(walk), prefix(prefix), out(out) {}

    bool compare(oid const& old_tree, oid const& new_tree, int depth) {
        // Checked once per tree, not per entry; a cancelled walk logs nothing.
        if (cancelled(walk)) return false;
        // The root is depth 0, so a folder at depth 4096 is still read and one at 4097 fails. This
        // bounds the recursion.
        if (depth > deepest_tree_nesting) return fail(walk, "Trees nested too deeply");
        // Both stay alive as locals while the recursion below uses references to their entries.
        loaded_tree a, b;
        if (!load_tree(walk, old_tree, &a) || !load_tree(walk, new_tree, &b)) return false;
        auto const& olds = a.tree.entries;
        auto const& news = b.tree.entries;
        size_t i = 0, j = 0;
        while (i < olds.size() || j < news.size()) {
            if (i < olds.size() && j < news.size()) {
                tree_entry const& o = olds[i];
                tree_entry const& n = news[j];
                // Equal ids mean equal content all the way down, so an unchanged folder is not
                // loaded, and the filter is not asked about it.
                if (o.id == n.id && o.mode == n.mode && name_of(o) == name_of(n)) {
                    ++i, ++j;
                    continue;
                }
                // The merge needs both lists sorted in this order. Git sorts a folder as if its
                // name ended in "/", so "a.c" comes before a folder "a"; hence the is_tree
                // arguments.
                int const order = compare_paths(name_of(o), name_of(n), is_tree(o), is_tree(n), false);
                bool ok = true;
                // The lower name has no partner: old a, c against new b, c gives a deleted, b
                // added, then c paired.
                if (order < 0) ok = pair(&o, nullptr, depth), ++i;
                else if (order > 0) ok = pair(nullptr, &n, depth), ++j;
                else ok = pair(&o, &n, depth), ++i, ++j;
                if (!ok) return false;
            } else if (i < olds.size()) {
                if (!pair(&olds[i++], nullptr, depth)) return false;
            } else {
                if (!pair(nullptr, &news[j++], depth)) return false;
            }
        }
        return true;
    }

    // Every entry below a tree on one side, the other side empty.
    bool one_side(tree_entry const& e, bool added, int depth) {
        if (!is_tree(e)) {
            emit(added ? nullptr : &e, added ? &e : nullptr);
            return true;
        }
        unsigned long const length = prefix->length;
        prefix->append(name_of(e));
        *prefix += '/';
        bool const ok = added ? compare(oid(), e.id, depth + 1) : compare(e.id, oid(), depth + 1);
        // Cut back on failure too, so the caller gets its prefix back unchanged.
        prefix->resize(length);
        return ok;
    }

private:
    bool pair(tree_entry const* o, tree_entry const* n, int depth) {
        // Skipping counts as success, so the walk goes on with the next entry.
        if (walk.filter && !walk.filter(walk.filter_user, substring(prefix->data, prefix->data + prefix->length), o, n)) return true;
        if (!o) return one_side(*n, true, depth);
        if (!n) return one_side(*o, false, depth);
        if (is_tree(*o) && is_tree(*n)) {
            unsigned long const length = prefix->length;
            prefix->append(name_of(*o));
            *prefix += '/';
            bool const ok = compare(o->id, n->id, depth + 1);
            prefix->resize(length);
            return ok;
        }
        if ((is_file(*o) && is_file(*n)) || (o->mode == gitlink_mode && n->mode == gitlink_mode)) {
            emit(o, n);
            return true;
        }
        // Everything else becomes a deletion followed by an addition of the same path. That covers
        // a file replaced by a symbolic link, and also a link whose target changed, because
        // is_file accepts only modes 0100644 and 0100755.
        return one_side(*o, false, depth) && one_side(*n, true, depth);
    }

    void emit(tree_entry const* o, tree_entry const* n) {
        change c;
        tree_entry const& e = o ? *o : *n;
        std::string path = prefix->str();
        path.append(e.name, e.name_length);
        if (o) c.old_id = o->id, c.old_mode = o->mode;
        if (n) c.new_id = n->id, c.new_mode = n->mode;
        // Relies on the read lock that compare_trees or list_tree took before the walk began.
        if (walk.attribute_rules) c.encoding = blob_encoding(walk.attribute_rules->attributes_for_path(path));
        c.old_path = path;
        c.new_path = std::move(path);
        out->push_back(std::move(c));
    }

    tree_walk const& walk;
    string_buffer* prefix;
    std::vector<change>* out;
};

// Holds the attribute rules' read lock for the whole walk.
class attributes_read_lock {
public:
    explicit attributes_read_lock(attributes* a) : a(a) {
        if (a) a->lock()->lock_read();
    }
    ~attributes_read_lock() {
        if (a) a->lock()->unlock_read();
    }
    // A copy would release the lock a second time.
    attributes_read_lock(attributes_read_lock const&) = delete;
    attributes_read_lock& operator=(attributes_read_lock const&) = delete;

private:
    attributes* a;
};

}  // namespace

bool compare_trees(tree_walk const& walk, string_buffer* prefix, oid const& old_tree, oid const& new_tree,
                   std::vector<change>* out) {
    attributes_read_lock held(walk.attribute_rules);
    return tree_comparison(walk, prefix, out).compare(old_tree, new_tree, 0);
}

bool list_tree(tree_walk const& walk, string_buffer* prefix, oid const& tree, std::vector<change>* out) {
    attributes_read_lock held(walk.attribute_rules);
    return tree_comparison(walk, prefix, out).compare(oid(), tree, 0);
}

}  // namespace zgit
