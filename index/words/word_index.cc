#include "index/words/word_index.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

#include "core/binary_stream.h"
#include "core/path_functions.h"
#include "core/string_buffer.h"
#include "index/crawl_storage.h"
#include "index/index_records.h"
#include "index/word_table_io.h"

namespace {

// The catalogued directory at `path` below the root, or null.
catalogue_dir const* find_dir_below(word_folder const& folder, substring path) {
    catalogue_dir const* dir = folder.root;
    substring rest = path.substr(folder.root->path.length());
    while (!rest.empty()) {
        if (rest.begin[0] == '/') {
            rest = rest.substr(1);
            continue;
        }
        char const* slash = std::find(rest.begin, rest.end, '/');
        substring const component(rest.begin, slash);
        catalogue_dir const* next = nullptr;
        for (catalogue_dir const* sub : dir->subdirs)
            if (folder.names.compare(sub->name(), component) == 0) next = sub;
        if (!next) return nullptr;
        dir = next;
        rest = substring(slash, rest.end);
    }
    return dir;
}

struct starting_dir {
    word_folder const* folder;
    catalogue_dir const* dir;
    uint32_t distance;
};

}  // namespace

word_index::word_index() { word_list.push_back(" "); }

word_index::word_index(std::vector<word_folder> folders, SP<crawl_storage> storage, SP<file_id_table> file_ids)
    : folders(std::move(folders)), has_folders(true), storage(std::move(storage)), file_ids(std::move(file_ids)) {
    word_list.push_back(" ");
}

void word_index::clear_file(uint32_t file) {
    if (file < syntax_hashes.size()) syntax_hashes[file] = 0;
}

void word_index::set_file_syntax_hash(uint32_t file, uint32_t hash) {
    if (file >= syntax_hashes.size()) syntax_hashes.resize(std::size_t(file) + 1, 0);
    syntax_hashes[file] = hash;
}

std::vector<chosen_file> word_index::choose_files(substring current_path, uint32_t syntax_hash,
                                                  memory_arena* out_arena) {
    std::vector<chosen_file> chosen;
    chosen.push_back({dupstr(current_path, out_arena), 0});
    if (!has_folders || !file_ids) return chosen;

    std::vector<starting_dir> starts;
    catalogue_file const* current_entry = nullptr;
    for (word_folder const& folder : folders) {
        if (!folder.root) continue;
        substring const root = folder.root->path;
        bool placed = false;
        if (current_path.length() > root.length() && current_path.begin[root.length()] == '/' &&
            folder.names.compare(current_path.substr(0, root.length()), root) == 0) {
            substring dir_path = branch_path(current_path);
            for (uint32_t up = 0;; ++up) {
                if (catalogue_dir const* dir = find_dir_below(folder, dir_path)) {
                    if (up == 0 && !current_entry) {
                        substring const leaf = leaf_name(current_path);
                        for (catalogue_file const* file : dir->files)
                            if (folder.names.compare(file->name, leaf) == 0) current_entry = file;
                    }
                    starts.push_back({&folder, dir, up});
                    placed = true;
                    break;
                }
                if (dir_path.length() <= root.length()) break;
                dir_path = branch_path(dir_path);
            }
        }
        if (!placed)
            starts.push_back({&folder, folder.root, static_cast<uint32_t>(path_distance(current_path, root))});
    }

    std::size_t const limit = std::max<std::size_t>(1, std::min<std::size_t>(most_files, file_ids->live()));
    chosen.reserve(limit);
    std::stable_sort(starts.begin(), starts.end(),
                     [](starting_dir const& a, starting_dir const& b) { return a.distance < b.distance; });

    std::lock_guard<std::mutex> held(keys_guard);
    string_buffer path;
    auto walk = [&](starting_dir const& start, bool same_syntax, uint32_t first_distance) {
        std::deque<std::pair<catalogue_dir const*, uint32_t>> queue{{start.dir, first_distance}};
        std::unordered_set<catalogue_dir const*> queued{start.dir};
        while (!queue.empty() && chosen.size() < limit) {
            auto const [dir, distance] = queue.front();
            queue.pop_front();
            for (catalogue_file const* file : dir->files) {
                if (chosen.size() >= limit) return;
                uint32_t const id = file_ids->find(file);
                if (id >= syntax_hashes.size() || file == current_entry) continue;
                if ((syntax_hashes[id] == syntax_hash) != same_syntax) continue;
                file->path(&path);
                chosen.push_back({path.copy_to(out_arena), distance});
            }
            for (catalogue_dir const* sub : dir->subdirs)
                if (queued.insert(sub).second) queue.push_back({sub, distance + 1});
        }
    };
    for (starting_dir const& start : starts) {
        if (chosen.size() >= limit) break;
        walk(start, true, start.distance);
        walk(start, false, start.distance + other_syntax_distance);
    }
    return chosen;
}

char const* word_index::intern(substring text) {
    auto const found = interned.find(std::string_view(text.begin, text.length()));
    if (found != interned.end()) return found->second;
    auto const id = static_cast<uint32_t>(interned.size() + 1);
    auto* block = static_cast<char*>(arena.alloc(4, sizeof(id) + text.length() + 1));
    std::memcpy(block, &id, sizeof(id));
    char* copy = block + sizeof(id);
    std::memcpy(copy, text.begin, text.length());
    copy[text.length()] = 0;
    interned.emplace(std::string_view(copy, text.length()), copy);
    word_list.push_back(copy);
    return copy;
}

void word_index::intern_table(word_table* table) {
    for (word_entry& word : table->words) word.text = intern(substring(word.text, word.text + word.length));
}

std::vector<word_table const*> word_index::load_tables(std::vector<chosen_file> const& files, word_table* current) {
    ++query_count;
    std::vector<word_table const*> tables;
    tables.reserve(files.size());
    intern_table(current);
    tables.push_back(current);
    string_buffer value;
    for (std::size_t i = 1; i < files.size(); ++i) {
        cache_entry& entry = cache[files[i].path.str()];
        if (!entry.table) {
            entry.table = std::make_unique<word_table>();
            if (storage && storage->get(word_table_key(files[i].path), &value)) {
                binary_input_stream in(value.data, value.data + value.length);
                if (!read_word_table(in, entry.table.get())) entry.table->clear();
                cache_bytes += entry.table->memory_bytes();
                intern_table(entry.table.get());
            }
        }
        entry.last_query = query_count;
        tables.push_back(entry.table.get());
    }
    if (cache_bytes > cache_bound) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (it->second.last_query == query_count) {
                ++it;
                continue;
            }
            cache_bytes -= it->second.table->memory_bytes();
            it = cache.erase(it);
        }
    }
    return tables;
}
