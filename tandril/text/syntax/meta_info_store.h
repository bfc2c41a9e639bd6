#pragma once
// MetaInfoStore: the per-scope language settings of the packages'
// "*.tmPreferences" files (indentation patterns, folding switches, symbol
// list switches, shell variables, icons, any key a file defines): for a key
// and a scope text it answers which value applies there.
//
// Every file is read once; a compressed summary of all of them in
// "Cache/Default/Meta Info Summary.cache" lets later starts skip the parsing
// while every file's modification time is unchanged. A change of any
// "*.tmPreferences" resource reloads the store 250 ms after the last batch
// of changes. The store is itself the change counter: its value is the
// digest of the summary, and it notifies its observers only when that
// digest changes. Values handed out stay valid until the next notification.
//
// Main thread only.

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ref_counted.h"
#include "core/resource_loader.h"
#include "core/substring.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/lexer/plist_value.h"
#include "tandril/text/lexer/selector_set.h"
#include "ui/observe/stream_source.h"

class px_timeout_work_proxy;
class timer_scheduler;

// One file that loaded: where its settings apply and the settings
// dictionary itself (keys are ids of the store's key table).
struct meta_info_file {
    std::string scope;
    plist_value settings;
};

class MetaInfoStore : public observable<unsigned long> {
public:
    static constexpr char const cache_path[] = "Cache/Default/Meta Info Summary.cache";
    static constexpr uint64_t cache_key1 = 0xb7024ea66c33eb27ull;
    static constexpr uint64_t cache_key2 = 0;
    static constexpr int reload_delay_ms = 250;

    // Reads everything at once. Both must outlive the store; without a
    // scheduler reloads are timed on the main work queue.
    explicit MetaInfoStore(resource_loader* resources, timer_scheduler* timers = nullptr);
    ~MetaInfoStore() override;
    MetaInfoStore(MetaInfoStore const&) = delete;
    MetaInfoStore& operator=(MetaInfoStore const&) = delete;

    // Reads every file again (or the summary, when it is current).
    void load();
    // Puts off the next load until reload_delay_ms from now.
    void schedule_reload();

    // The value of the key at the scope, null when no file's selector
    // matches it. The best score wins; on equal scores the file found first.
    plist_value const* lookup(substring key, substring scope) const;
    // The merged name/value pairs of the arrays under the key (callers pass
    // "shellVariables") that match the scope, better matches applied later.
    // On equal scores the file found later wins. A file that sets a
    // TM_COMMENT_START drops the TM_COMMENT_END of less specific files.
    std::map<std::string, std::string> shell_variables(substring key, substring scope) const;

    // Every file that loaded, in the order they were found.
    std::vector<meta_info_file> const& files() const;
    // Names the keys of every dictionary the store hands out.
    plist_key_table const& key_table() const;

private:
    struct loaded_state;
    friend std::string check_meta_info_store(MetaInfoStore const& store);

    resource_loader* const resources;
    timer_scheduler* const timers;
    SP<px_timeout_work_proxy> pending_reload;
    std::unique_ptr<loaded_state> state;
};

// The first broken invariant of the store's loaded state, or empty.
std::string check_meta_info_store(MetaInfoStore const& store);
