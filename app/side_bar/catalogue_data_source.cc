/*
 * Mirrors a catalogue's folders as tree nodes and turns the catalogue's reports into row notices
 * for the tree's subscriber. A node's children are its subfolder nodes followed by shown_files
 * file rows. Reports that carry a position are recorded on the node concerned, and end_changes
 * replays them down the tree through apply_changes; until then children and shown_files describe
 * the old rows. A folder's tree_node points back to its node, which is how reports and lookups
 * find it. Children are created on expansion or when a lookup asks for them.
 */
#include "app/side_bar/catalogue_data_source.h"

#include "core/sorted_index_list.h"
#include "ui/rows/tree_node_changes.h"

namespace {

// The visible index of a position, false for a hidden one.
bool visible_index(std::vector<uint64_t> const& hidden, int64_t position, int* out) {
    // Tested before the cast, which would turn a negative position into a huge one.
    if (position < 0) return false;
    uint64_t rank = 0;
    // The rank counts only positions that are not hidden: with positions 1 and 3 hidden, 4 has
    // rank 2, and 3 gives false.
    if (!unlisted_rank(hidden, static_cast<uint64_t>(position), &rank)) return false;
    *out = static_cast<int>(rank);
    return true;
}

bool is_kept(uint32_t flags) { return (flags & catalogue_flags::kept) != 0; }

}  // namespace

catalogue_dir_data_source::catalogue_dir_data_source(SP<catalogue> owner, catalogue_dir* dir,
                                                     catalogue_dir_data_source* parent_node)
    : owner(std::move(owner)), dir(dir) {
    parent = parent_node;
    dir->tree_node = this;
}

catalogue_dir_data_source::~catalogue_dir_data_source() {
    // A newer node may have taken the folder over, and its link must stay. The folder is read
    // here, so a removed one must stay allocated until end_changes has dropped its node.
    if (dir->tree_node == this) dir->tree_node = nullptr;
}

int catalogue_dir_data_source::visible_dirs() const {
    return static_cast<int>(dir->subdirs.size() - dir->hidden_dirs.size());
}

int catalogue_dir_data_source::visible_files() const {
    return static_cast<int>(dir->files.size() - dir->hidden_files.size());
}

int catalogue_dir_data_source::child_count() const {
    // Until loaded, the node has no children to show rows for.
    return loaded ? static_cast<int>(children.size()) + shown_files : 0;
}

tree_node_data_source* catalogue_dir_data_source::child(int index) const {
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return children[static_cast<size_t>(index)].get();
}

// Passes the request up to the topmost catalogue node, so one place makes the controls for the
// whole tree. The climb stops at a parent of another type. For the topmost node itself the answer
// is null, which also keeps the call from recursing.
SP<control> catalogue_dir_data_source::create_control(row_request const& request) {
    catalogue_dir_data_source* root = this;
    while (auto* up = dynamic_cast<catalogue_dir_data_source*>(root->parent)) root = up;
    return root == this ? nullptr : root->create_control(request);
}

void catalogue_dir_data_source::on_expand() {
    if (!loaded) load_children();
}

std::unique_ptr<catalogue_dir_data_source> catalogue_dir_data_source::make_child(catalogue_dir* subdir) {
    return std::make_unique<catalogue_dir_data_source>(owner, subdir, this);
}

void catalogue_dir_data_source::load_children() {
    if (loaded) return;
    for (catalogue_dir* subdir : dir->subdirs) {
        // Kept folders get no node. visible_dirs leaves out hidden_dirs instead of testing this
        // flag, so both must name the same folders or check_nodes reports a mismatch.
        if (!is_kept(subdir->flags)) children.push_back(make_child(subdir));
    }
    // A snapshot: from here on apply_changes moves it step by step, so that it matches the rows
    // already told rather than the folder's newest state.
    shown_files = visible_files();
    loaded = true;
    // Rows counted before the children were known are stale.
    row_count_cache = -1;
    adjust_row_counts(this, 0);
}

// Binary search by name, so files must be sorted by the same compare function that names()
// supplies. The result counts the subfolder nodes first: with 3 of them and file 0 hidden, the
// file at position 2 has visible index 1 and gives 4.
int catalogue_dir_data_source::file_row(catalogue_file* file) const {
    if (!file || file->dir != dir) return -1;
    auto const& files = dir->files;
    int64_t position = -1;
    size_t lo = 0, hi = files.size();
    path_compare_function const compare = owner->names().compare;
    while (lo < hi) {
        size_t const mid = (lo + hi) / 2;
        int const c = compare(files[mid]->name, file->name);
        if (c == 0) {
            position = static_cast<int64_t>(mid);
            break;
        }
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    int v = 0;
    // Another file object of the same name may stand in the list; only the very one asked for
    // counts.
    if (position < 0 || files[static_cast<size_t>(position)] != file) return -1;
    if (!visible_index(dir->hidden_files, position, &v)) return -1;
    return static_cast<int>(children.size()) + v;
}

// Gives the place among the nodes, not in dir->subdirs, where kept folders shift the numbers. A
// folder without a node here gives -1.
int catalogue_dir_data_source::child_index(catalogue_dir* subdir) const {
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i]->dir == subdir) return static_cast<int>(i);
    }
    return -1;
}

void catalogue_dir_data_source::entry_at(int index, catalogue_dir** subdir, catalogue_file** file) const {
    *subdir = nullptr;
    *file = nullptr;
    if (index < 0) return;
    int const dirs = static_cast<int>(children.size());
    if (index < dirs) {
        *subdir = children[static_cast<size_t>(index)]->dir;
        return;
    }
    // Bounded by the rows told so far, not by the folder's current count, which may be ahead
    // during a batch.
    if (index - dirs >= shown_files) return;
    // The reverse of visible_index: with positions 1 and 3 hidden, the file with rank 2 is at
    // position 4.
    uint64_t const position = nth_unlisted_index(dir->hidden_files, static_cast<uint64_t>(index - dirs));
    if (position < dir->files.size()) *file = dir->files[position];
}

void catalogue_dir_data_source::record(uint32_t kind, void* entry, int position, bool is_dir) {
    // Marks the path to the top so that apply_changes can find this node. A dirty node's ancestors
    // are dirty already, so the climb stops at the first one.
    for (catalogue_dir_data_source* n = this; n && !n->dirty; n = dynamic_cast<catalogue_dir_data_source*>(n->parent))
        n->dirty = true;
    (is_dir ? dir_changes : file_changes).push_back({kind, entry, position});
}

int catalogue_dir_data_source::apply_changes(tree_node_data_source::subscriber* s, bool animate, bool shown) {
    // Nothing was recorded in this node or below it, so the whole subtree is skipped.
    if (!dirty) return row_count(this);
    dirty = false;
    // Rows below a collapsed node are out of view: its lists follow the
    // changes untold, and its counts are found again when it expands.
    bool const tell = shown && expanded;
    std::vector<std::unique_ptr<catalogue_dir_data_source>> old;
    // children is rebuilt by merging the old nodes with the changes, so its size is the position
    // reached in the new list.
    old.swap(children);
    size_t next_old = 0;
    // The offset of the next child's first row within this node; row 0 is the node's own.
    int r = 1;
    auto move_one = [&] {
        // The child's own changes are applied first, so r moves on by its new row count and later
        // offsets fit the updated rows.
        int const n = old[next_old]->apply_changes(s, animate, tell);
        children.push_back(std::move(old[next_old++]));
        r += n;
    };
    // One forward pass, so folder changes must come in ascending position, counted in the new
    // list. Old A, B, C with a removal at 1 and then X added at 1: A is moved, B is dropped, X is
    // appended, and the loop after this one moves C, giving A, X, C.
    for (pending_change const& change : dir_changes) {
        while (change.position > static_cast<int>(children.size()) && next_old < old.size()) move_one();
        if (change.kind == change_added) {
            children.push_back(make_child(static_cast<catalogue_dir*>(change.entry)));
            int const n = row_count(children.back().get());
            if (tell) notify_rows_inserted(s, this, n, r, animate);
            r += n;
        } else if (next_old < old.size()) {
            if (change.kind == change_changed) {
                // Taken before move_one, which advances r past this child.
                int const at = r;
                move_one();
                if (tell) notify_rows_changed(s, this, 1, at);
            } else {
                std::unique_ptr<catalogue_dir_data_source> gone = std::move(old[next_old++]);
                int const n = gone->apply_changes(s, animate, false);
                if (tell) notify_rows_removed_at(s, this, n, r, animate);
            }
        }
    }
    while (next_old < old.size()) move_one();
    dir_changes.clear();
    // File rows follow all the folders, so this must wait until r has passed the last of them.
    // With r at 5, a change at visible position 2 is row 7.
    for (pending_change const& change : file_changes) {
        int const at = r + change.position;
        if (change.kind == change_added) {
            // Counted before the notice, so a subscriber that asks for child_count during it gets
            // the new number.
            ++shown_files;
            if (tell) notify_rows_inserted(s, this, 1, at, animate);
        } else if (change.kind == change_changed) {
            if (tell) notify_rows_changed(s, this, 1, at);
        } else {
            --shown_files;
            if (tell) notify_rows_removed_at(s, this, 1, at, animate);
        }
    }
    file_changes.clear();
    if (!tell) {
        // The cached count may still stand for the old rows, so it is dropped before row_count is
        // asked below.
        row_count_cache = -1;
        adjust_row_counts(this, 0);
    }
    return row_count(this);
}

// owner is copied into the base rather than moved, because owner->root_dir() is evaluated in the
// same argument list, in no fixed order. The parameter hides the member, hence this->owner in the
// body.
catalogue_data_source::catalogue_data_source(SP<catalogue> owner, bool animate_first)
    : catalogue_dir_data_source(owner, owner->root_dir(), nullptr), animate(animate_first) {
    this->owner->add_listener(this);
}

// The base class still holds the catalogue at this point, so it is alive to be called.
catalogue_data_source::~catalogue_data_source() { owner->remove_listener(this); }

// Climbs from the target to the nearest loaded folder, then loads downwards, since loading a
// folder is what creates the nodes of the next level. With the root loaded and a/b wanted, `way`
// holds b, a; loading a makes the node of b, which is loaded next. A kept folder on the way has no
// node, so the answer is false.
bool catalogue_data_source::ensure_loaded_to(catalogue_dir* target) {
    std::vector<catalogue_dir*> way;
    for (catalogue_dir* d = target; d; d = d->parent) {
        auto* node = static_cast<catalogue_dir_data_source*>(d->tree_node);
        if (node && node->is_loaded()) break;
        if (is_kept(d->flags)) return false;
        way.push_back(d);
    }
    for (auto it = way.rbegin(); it != way.rend(); ++it) {
        auto* node = static_cast<catalogue_dir_data_source*>((*it)->tree_node);
        // The folder may be known to the catalogue while its node still waits for end_changes.
        if (!node) return false;
        node->load_children();
    }
    return true;
}

// Without `ensure` nothing is loaded, so the result may be null for a known folder, or a node
// whose children are not there yet.
catalogue_dir_data_source* catalogue_data_source::node_for_dir(substring path, bool ensure) {
    catalogue_dir* const d = owner->find_dir(path);
    if (!d) return nullptr;
    if (ensure && !ensure_loaded_to(d)) return nullptr;
    return static_cast<catalogue_dir_data_source*>(d->tree_node);
}

catalogue_data_source::file_row_answer catalogue_data_source::row_for_file(substring path, bool ensure) {
    catalogue_file* const file = owner->find_file(path);
    if (!file || (file->flags & catalogue_flags::directory)) return {};
    if (ensure && !ensure_loaded_to(file->dir)) return {};
    auto* node = static_cast<catalogue_dir_data_source*>(file->dir->tree_node);
    if (!node) return {};
    // The node with -1 says that the folder is known but collapsed. With `ensure` the file's index
    // is given even then, so the caller can expand the node afterwards.
    if (!ensure && !node->expanded) return {node, -1};
    return {node, node->file_row(file)};
}

void catalogue_data_source::expanded_dirs(std::vector<catalogue_dir*>* out) {
    walk_expanded(
        this,
        [](tree_node_data_source* n, void* data) {
            if (n->expanded) {
                // The walker passes `out` through as untyped data. The downcast relies on this
                // tree holding catalogue nodes only.
                static_cast<std::vector<catalogue_dir*>*>(data)->push_back(
                    static_cast<catalogue_dir_data_source*>(n)->directory());
            }
        },
        out, nullptr, nullptr);
}

bool catalogue_data_source::entry_at_row(int row, catalogue_file** file, catalogue_dir** subdir) {
    *file = nullptr;
    *subdir = nullptr;
    if (row < 0) return false;
    if (row == 0) {
        *subdir = dir;
        return true;
    }
    // Row 0 is the root itself, so the search below it starts one lower. The node found is the
    // folder that holds the entry, and index is the entry's place among that folder's children.
    row_location const where = find_row(row - 1, 0);
    if (!where.node || where.index < 0) return false;
    auto* node = static_cast<catalogue_dir_data_source*>(where.node);
    if (!node->expanded) return false;
    node->entry_at(where.index, subdir, file);
    return *subdir || *file;
}

void catalogue_data_source::record_file(uint32_t kind, catalogue_file* file, int64_t position) {
    auto* node = static_cast<catalogue_dir_data_source*>(file->dir->tree_node);
    int v = 0;
    // An unloaded node records nothing: load_children reads the folder as it is by then, and a
    // recorded change would be counted twice.
    if (!node || !node->is_loaded() || is_kept(file->flags)) return;
    // Worked out now, since later reports in the same batch may alter hidden_files.
    if (!visible_index(file->dir->hidden_files, position, &v)) return;
    node->record(kind, file, v, false);
}

void catalogue_data_source::record_dir(uint32_t kind, catalogue_dir* subdir, int64_t position) {
    // The root has no parent, so there is no list of children in which it could change.
    if (!subdir->parent || is_kept(subdir->flags)) return;
    auto* node = static_cast<catalogue_dir_data_source*>(subdir->parent->tree_node);
    int v = 0;
    if (!node || !node->is_loaded()) return;
    if (!visible_index(subdir->parent->hidden_dirs, position, &v)) return;
    node->record(kind, subdir, v, true);
}

void catalogue_data_source::begin_changes() {
    if (subscriber* s = node_subscriber()) s->begin_changes(this);
}

void catalogue_data_source::end_changes() {
    subscriber* const s = node_subscriber();
    // Runs without a subscriber too, so the nodes keep up with the catalogue. It must come before
    // the subscriber's end_changes, which closes the batch the row notices belong to.
    apply_changes(s, animate, true);
    if (s) s->end_changes(this);
    // animate_first governs the first batch only.
    animate = true;
}

void catalogue_data_source::file_changed(catalogue_file* file, int64_t position, uint64_t) {
    // A report with a position belongs to a batch and waits for end_changes; one with a negative
    // position is told at once.
    if (position >= 0) {
        record_file(change_changed, file, position);
        return;
    }
    auto* node = static_cast<catalogue_dir_data_source*>(file->dir->tree_node);
    if (!node || !node->expanded) return;
    if (int const row = node->file_row(file); row >= 0) notify_rows_changed(node_subscriber(), node, 1, row + 1);
}

void catalogue_data_source::file_added(catalogue_file* file, int64_t position, uint64_t) {
    record_file(change_added, file, position);
}

void catalogue_data_source::file_removed(catalogue_file* file, int64_t position, uint64_t) {
    record_file(change_removed, file, position);
}

void catalogue_data_source::dir_changed(catalogue_dir* subdir, int64_t position, uint64_t) {
    if (subdir == dir) {
        // This root may hang below a node of a larger tree; its own row is then reported through
        // that parent. Without a parent nothing is told.
        if (parent) notify_rows_changed(node_subscriber(), parent, 1, parent->row_offset(this));
        return;
    }
    if (position >= 0) {
        record_dir(change_changed, subdir, position);
        return;
    }
    auto* node = subdir->parent ? static_cast<catalogue_dir_data_source*>(subdir->parent->tree_node) : nullptr;
    if (!node || !node->expanded) return;
    if (int const index = node->child_index(subdir); index >= 0) {
        // rows_of_first_children turns the child index into a row offset, and 1 is added for the
        // node's own row.
        notify_rows_changed(node_subscriber(), node, 1, rows_of_first_children(node, index) + 1);
    }
}

void catalogue_data_source::dir_added(catalogue_dir* subdir, int64_t position, uint64_t) {
    record_dir(change_added, subdir, position);
}

void catalogue_data_source::dir_removed(catalogue_dir* subdir, int64_t position, uint64_t) {
    record_dir(change_removed, subdir, position);
}

void catalogue_data_source::refresh_tree() {
    if (subscriber* s = node_subscriber()) s->reload(this);
}

// Returns a description of the first broken rule it meets. Call it outside a batch only: between a
// recorded change and end_changes the nodes rightly lag behind the catalogue.
std::string catalogue_data_source::check_nodes() {
    std::vector<catalogue_dir_data_source*> stack{this};
    while (!stack.empty()) {
        catalogue_dir_data_source* const n = stack.back();
        stack.pop_back();
        if (n->directory()->tree_node != n) return "the node of " + n->directory()->path.str() + " is not its own";
        if (!n->is_loaded()) continue;
        if (n->child_count() != n->visible_dirs() + n->visible_files())
            return "the children of " + n->directory()->path.str() + " are out of step";
        int seen = 0;
        // `seen` counts only folders that are not kept, so it is the expected child index: for a,
        // a kept b, and c, the node of c must be child 1.
        for (catalogue_dir* subdir : n->directory()->subdirs) {
            if (is_kept(subdir->flags)) continue;
            auto* child_node = static_cast<catalogue_dir_data_source*>(n->child(seen));
            if (!child_node || child_node->directory() != subdir)
                return "child " + std::to_string(seen) + " of " + n->directory()->path.str() + " is out of place";
            stack.push_back(child_node);
            ++seen;
        }
    }
    // Left until the shape of the tree is known to be right, as the row counts are built on it.
    return check_row_counts(this);
}
