/*
 * Turns the package folders and the ignored names into an ordered list of mounts and hands it to
 * the packages loader. A second loader only lists the package zips; that listing and the read of
 * the cached names run side by side, and whichever ends last makes the first mounts. Later changes
 * go straight to mount_packages, which plans everything again from the current listing and names.
 * Reads and scans that may outlive the catalogue hold a shared cell that its destructor clears.
 */
#include "app/loader/package_catalogue.h"

#include <algorithm>
#include <strings.h>

#include "core/async_file_system.h"
#include "core/json_reader.h"
#include "core/json_writer.h"
#include "core/log.h"
#include "core/memory_arena.h"
#include "core/parsed_pattern.h"
#include "core/path_functions.h"
#include "core/string_buffer.h"
#include "core/value.h"
#include "core/work_queue.h"
#include "core/write_file.h"

namespace {

// Every whole-file read of the loader.
constexpr unsigned long max_read_size = 1ul << 30;

constexpr char package_extension[] = ".corvane-package";

// All share the Dictionaries/ prefix, so a file in a later folder overrides its namesake in an
// earlier one.
char const* const dictionary_folders[] = {"/usr/share/hunspell", "/usr/share/myspell", "/usr/share/myspell/dicts"};

bool is_ignored(std::vector<std::string> const& ignored, substring name) {
    return std::find(ignored.begin(), ignored.end(), name) != ignored.end();
}

// Case counts here, unlike in the comparison below: "default" ranks 1, with the ordinary packages.
int rank(substring name) { return name == "Default" ? 0 : name == "User" ? 2 : 1; }

}  // namespace

std::vector<std::string> zip_package_folders(package_folders const& folders) {
    std::vector<std::string> result = {folders.builtin_packages};
    // Skipped when empty, or the concatenation would name "/Installed Packages" at the root of the
    // disk.
    if (!folders.secondary_data.empty()) result.push_back(folders.secondary_data + "/Installed Packages");
    result.push_back(folders.data + "/Installed Packages");
    return result;
}

bool package_name_before(substring a, substring b) {
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    size_t const shorter = std::min(a.length(), b.length());
    // A substring need not end in a null, so the comparison is bounded by the shorter length. "Go"
    // and "golang" tie over 2 characters and the length puts "Go" first; "Ada" and "ada" tie in
    // length too, and byte 65 before 97 puts "Ada" first.
    if (int c = strncasecmp(a.begin, b.begin, shorter); c != 0) return c < 0;
    if (a.length() != b.length()) return a.length() < b.length();
    return std::lexicographical_compare(a.begin, a.end, b.begin, b.end);
}

package_mount_plan plan_package_mounts(package_folders const& folders, std::vector<std::string> const& zip_packages,
                                       std::vector<std::string> const& ignored) {
    package_mount_plan plan;
    plan.mounts.push_back({"Packages/", folders.builtin_packages, {}});
    for (std::string const& zip : zip_packages) {
        std::string const name = base_name(zip).str();
        if (is_ignored(ignored, name)) continue;
        plan.mounts.push_back({"Packages/" + name + "/", zip, {}});
        plan.package_names.push_back(name);
        plan.package_files.push_back(zip);
    }
    if (!folders.secondary_data.empty()) plan.mounts.push_back({"Packages/", folders.secondary_data + "/Packages", {}});
    if (!folders.extra_packages.empty()) plan.mounts.push_back({"Packages/", folders.extra_packages, {}});
    plan.mounts.push_back({"Packages/", folders.packages, {}});
    plan.mounts.push_back({"Cache/", folders.cache, {}});
    include_exclude_filter dictionaries;
    dictionaries.include = {parse_pattern("*.dic"), parse_pattern("*.aff")};
    for (char const* folder : dictionary_folders) plan.mounts.push_back({"Dictionaries/", folder, dictionaries});
    // The mounts keep their order, which decides what overrides what. The two lists are sorted
    // separately, so one index in both need not mean the same package.
    std::sort(plan.package_names.begin(), plan.package_names.end());
    std::sort(plan.package_files.begin(), plan.package_files.end());
    return plan;
}

include_exclude_filter ignored_packages_filter(std::vector<std::string> const& ignored) {
    include_exclude_filter filter;
    for (std::string const& name : ignored) filter.exclude.push_back(parse_pattern(name + "/"));
    filter.exclude.push_back(parse_pattern(".git"));
    return filter;
}

// One entry that is not a string rejects the whole list. An empty array is a valid list and
// replaces the names in use, where nothing leaves them as they are.
std::optional<std::vector<std::string>> parse_ignored_packages(substring text) {
    value parsed;
    int line = 0, column = 0;
    char const* message = nullptr;
    if (!parse_value(text, &parsed, &line, &column, &message) || parsed.kind() != vkARRAY) return std::nullopt;
    std::vector<std::string> names;
    for (value const& v : parsed.as_array()) {
        if (v.kind() != vkSTRING) return std::nullopt;
        names.push_back(v.as_string());
    }
    return names;
}

// Runs a callback of the catalogue once a set of mounts has loaded, unless
// the catalogue went first.
class package_catalogue::mounts_done final : public resources_scanned_callback {
public:
    mounts_done(std::shared_ptr<package_catalogue*> self, function<void(package_catalogue*)> then)
        : self(std::move(self)), then(std::move(then)) {}
    void resources_scanned(resource_loader*) override {
        if (*self && then) then(*self);
    }

private:
    std::shared_ptr<package_catalogue*> const self;
    function<void(package_catalogue*)> then;
};

package_catalogue::package_catalogue(package_folders folders, std::vector<std::string> ignored,
                                     async_file_system* files, work_queue* main_queue)
    : folders(std::move(folders)),
      ignored(std::move(ignored)),
      files(files),
      main_queue(main_queue),
      package_resources(package_extension, files, detect_path_functions),
      zip_files(".zip", files, detect_path_functions),
      self(std::make_shared<package_catalogue*>(this)) {}

// Clearing the cell makes a read or scan that ends later return without touching the destroyed
// catalogue.
package_catalogue::~package_catalogue() {
    *self = nullptr;
    // The listener captures a bare `this` and does not look at the cell, so it has to be removed
    // by hand.
    zip_files.remove_listeners(this);
}

void package_catalogue::start(function<void()> mounted) {
    on_mounted = std::move(mounted);
    pending_steps = 2;
    files->read_file(folders.cache + "/Default/Ignored Packages.cache", max_read_size)
        .then(main_queue, [held = self](std::optional<std::string> const& text) {
            if (*held) (*held)->ignored_packages_read(text);
        });
    std::vector<mount_spec> zip_mounts;
    for (std::string const& folder : zip_package_folders(folders)) {
        CORVANE_LOG_HERE << "zip path: " << folder;
        zip_mounts.push_back({"/", folder, {}});
    }
    zip_files.set_mounts(zip_mounts, new mounts_done(self, [](package_catalogue* c) { c->zips_listed(); }));
}

// A missing or malformed cache keeps the names given to the constructor.
void package_catalogue::ignored_packages_read(std::optional<std::string> const& text) {
    if (text) {
        if (std::optional<std::vector<std::string>> names = parse_ignored_packages(*text)) {
            ignored = std::move(*names);
            std::string shown;
            for (std::string const& name : ignored) shown += (shown.empty() ? "" : ", ") + name;
            CORVANE_LOG_HERE << "ignored_packages: [" << shown << "]";
        }
    }
    // The step counts even when the read failed; otherwise the count would stop at 1 and start's
    // callback would never run.
    if (--pending_steps == 0) mount_packages(std::move(on_mounted));
}

void package_catalogue::zips_listed() {
    // These later mounts carry no callback: what start was given belongs to the first mounts
    // alone.
    zip_files.add_coalesced_listener(this, {std::string("*") + package_extension}, [this] { mount_packages(nullptr); });
    if (--pending_steps == 0) mount_packages(std::move(on_mounted));
}

std::vector<std::string> package_catalogue::listed_zip_packages() {
    memory_arena arena;
    std::vector<file_info> found;
    zip_files.find_resources(std::string("*") + package_extension, &found, &arena);
    std::vector<std::string> zips;
    // The search for a slash begins after the leading one: "/Vim.corvane-package" is kept,
    // "/Vim/more.corvane-package" is passed over.
    for (file_info const& f : found) {
        // Only the zips lying directly in a folder, not those inside its packages.
        if (substring(f.path.begin + 1, f.path.end).find('/') != nullptr) continue;
        string_buffer full;
        if (zip_files.resolve_path(f.path, &full)) zips.push_back(full.str());
    }
    // This becomes the mount order, so a "User" zip overrides the other zips.
    std::sort(zips.begin(), zips.end(),
              [](std::string const& a, std::string const& b) { return package_name_before(base_name(a), base_name(b)); });
    return zips;
}

// The new names apply to this run even when the cache cannot be written; the failure is only
// logged, and the next start then lacks them.
void package_catalogue::set_ignored_packages(std::vector<std::string> names) {
    ignored = std::move(names);
    value list;
    value_array& entries = list.set_array();
    for (std::string const& name : ignored) entries.push_back(value(name));
    string_buffer text;
    write_value(list, &text);
    std::string const path = folders.cache + "/Default/Ignored Packages.cache";
    if (!write_file(path.c_str(), text.data, text.length, write_file_atomic))
        CORVANE_LOG_HERE << "Unable to write " << path;
    mount_packages(nullptr);
}

void package_catalogue::mount_packages(function<void()> mounted) {
    // Ignoring takes both halves: the filter hides loose package folders, while the plan leaves
    // out the zips. The filter is set first so that the new mounts are made under it.
    package_resources.set_filters(ignored_packages_filter(ignored));
    package_mount_plan plan = plan_package_mounts(folders, listed_zip_packages(), ignored);
    names = std::move(plan.package_names);
    files_of_names = std::move(plan.package_files);
    resources_scanned_callback* done = nullptr;
    if (mounted) {
        done = new mounts_done(self, [mounted = std::move(mounted)](package_catalogue*) mutable { mounted(); });
    }
    package_resources.set_mounts(plan.mounts, done);
}
