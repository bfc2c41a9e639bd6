#pragma once
// A catalogue as tree rows: one node per shown directory, its rows being
// its own, then its visible subdirectories' (each a child node), then one
// leaf row per visible file. Entries flagged kept never show. The root
// node hears the catalogue's changes, keeps them per node through a merge,
// and at its end turns them into row insertions, removals and redraws in
// one walk that skips the nodes without changes. Main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "ui/rows/tree_node_data_source.h"
#include "vcs/vcs_data_source.h"

class catalogue_dir_data_source : public tree_node_data_source {
public:
    catalogue_dir_data_source(SP<catalogue> owner, catalogue_dir* dir, catalogue_dir_data_source* parent_node);
    ~catalogue_dir_data_source() override;

    // Links and repeats of other directories do not expand.
    bool is_expandable() const override { return !dir->is_alias(); }
    int child_count() const override;
    // The node of a subdirectory; null for a file's row.
    tree_node_data_source* child(int index) const override;
    void on_expand() override;
    // The folder's root node makes every row's control.
    SP<control> create_control(row_request const& request) override;

    catalogue_dir* directory() const { return dir; }
    bool is_loaded() const { return loaded; }
    // Makes the child nodes once.
    void load_children();
    int visible_dirs() const;
    int visible_files() const;
    // Index of the file's row among this node's children, -1 when hidden or
    // not in this directory.
    int file_row(catalogue_file* file) const;
    // Index of a subdirectory's node among the children, -1 when none.
    int child_index(catalogue_dir* subdir) const;
    // The subdirectory or the file of a child index; both null past the end.
    void entry_at(int index, catalogue_dir** subdir, catalogue_file** file) const;

protected:
    friend class catalogue_data_source;
    struct pending_change {
        uint32_t kind;  // 0 added, 1 changed, 2 removed
        void* entry;
        int position;  // visible
    };
    enum { change_added = 0, change_changed = 1, change_removed = 2 };

    // Brings the children up to the changes recorded and tells the rows
    // (unless `shown` is false: the node's rows are out of view); gives the
    // node's row count.
    int apply_changes(tree_node_data_source::subscriber* s, bool animate, bool shown);
    void record(uint32_t kind, void* entry, int position, bool is_dir);
    // Made for a subdirectory; the folder tree's own kinds of node differ
    // only at the root.
    std::unique_ptr<catalogue_dir_data_source> make_child(catalogue_dir* subdir);

    SP<catalogue> owner;
    catalogue_dir* const dir;

private:
    bool loaded = false;
    int shown_files = 0;  // the files the rows show, in step with the changes applied
    std::vector<std::unique_ptr<catalogue_dir_data_source>> children;
    bool dirty = false;
    std::vector<pending_change> dir_changes;
    std::vector<pending_change> file_changes;
};

class catalogue_data_source : public catalogue_dir_data_source, public vcs_data_source {
public:
    // Listens to the catalogue from now on. `animate_first`: the first
    // batch of changes animates its rows too.
    catalogue_data_source(SP<catalogue> owner, bool animate_first);
    ~catalogue_data_source() override;

    catalogue* folder() const { return owner.get(); }

    // The node of a directory; with `ensure`, the nodes on the way down are
    // made. Null when none.
    catalogue_dir_data_source* node_for_dir(substring path, bool ensure);
    struct file_row_answer {
        catalogue_dir_data_source* node = nullptr;
        int row = -1;  // among the node's children
    };
    file_row_answer row_for_file(substring path, bool ensure);
    // The directories of the expanded nodes, depth first.
    void expanded_dirs(std::vector<catalogue_dir*>* out);
    // What a row of this node's block shows (0 the root directory); false
    // for a row that shows nothing.
    bool entry_at_row(int row, catalogue_file** file, catalogue_dir** subdir);

    // file_change_listener
    void begin_changes() override;
    void end_changes() override;
    void file_changed(catalogue_file* file, int64_t position, uint64_t tag) override;
    void file_added(catalogue_file* file, int64_t position, uint64_t tag) override;
    void file_removed(catalogue_file* file, int64_t position, uint64_t tag) override;
    void dir_changed(catalogue_dir* subdir, int64_t position, uint64_t tag) override;
    void dir_added(catalogue_dir* subdir, int64_t position, uint64_t tag) override;
    void dir_removed(catalogue_dir* subdir, int64_t position, uint64_t tag) override;
    // vcs_data_source: every row drawn again.
    void refresh_tree() override;

    // Empty when every loaded node's children match its directory's
    // visible subdirectories and the row caches are right.
    std::string check_nodes();

private:
    void record_file(uint32_t kind, catalogue_file* file, int64_t position);
    void record_dir(uint32_t kind, catalogue_dir* subdir, int64_t position);
    bool ensure_loaded_to(catalogue_dir* target);

    bool animate;
};
