#pragma once
// settings_loader: turns a settings file name ("Preferences.corvane-settings")
// into a chain of settings layers, one per copy of the file in the mounted
// packages, in merge order, with the user's copy under "Packages/User/" on
// top (an empty layer stands for it when the user has none). Chains are
// cached by file path; a copy that changes on disk is read again into its
// layer, which then announces the change. save writes the user's layer back
// into the user's file, keeping its comments and layout.
//
// Everything here runs on the main thread, except the parsing of
// asynchronous reads, which happens on the I/O worker.

#include <map>
#include <string>

#include "core/ref_counted.h"
#include "core/resource_loader.h"
#include "core/settings.h"
#include "core/value.h"

class notification_target;

// Receives the top layer of an asynchronous load.
class load_settings_callback {
public:
    virtual ~load_settings_callback() = default;
    virtual void settings_loaded(SP<settings> top) = 0;
};

// One settings file's layer, and whether the file's last read failed to
// parse. Shared with the reads in flight, which may finish after the loader
// is gone.
struct settings_file : ref_counted {
    std::string path;
    SP<settings> layer{new settings()};
    bool unparsed = false;
};

struct pending_settings_load;

// Reads one copy into its layer: parses on the worker, applies the value on
// the requester's thread, then counts down its pending load, or, when it
// belongs to none (a reload), announces the change on the layer.
class read_settings_callback final : public read_file_callback {
public:
    // `pending` and `notifications` may be null.
    read_settings_callback(pending_settings_load* pending, notification_target* notifications,
                           SP<settings_file> file);
    void on_worker(substring path, char const* data, size_t size) override;
    void on_requester(substring path, char const* data, size_t size) override;

private:
    pending_settings_load* const pending;
    notification_target* const notifications;
    SP<settings_file> const file;
    bool parsed = false;
    bool parse_failed = false;
    value parsed_value;
};

class settings_loader final : public resource_change_listener {
public:
    // Registers with the resource loader, which must outlive this loader.
    // Errors go to `notifications` when given, else to the log.
    settings_loader(resource_loader* resources, notification_target* notifications);
    ~settings_loader() override;
    settings_loader(settings_loader const&) = delete;
    settings_loader& operator=(settings_loader const&) = delete;

    // The top layer of the name's chain, built and cached on first use.
    SP<settings> load(char const* name);
    SP<settings> load_settings(char const* name) { return load(name); }
    // The same, reading the copies in the background; the callback (owned)
    // receives the top layer once every copy has been applied, at once when
    // the chain is already cached.
    void load(char const* name, load_settings_callback* callback);
    // Writes the user layer's own entries into "Packages/User/" + name,
    // atomically, keeping the file's comments. Refused, with an error shown,
    // while the user's file does not parse or cannot be read, so that keys
    // the user wrote are never lost to a rewrite.
    bool save(char const* name);

    void on_resource_modified(substring path) override;
    void on_resource_added(substring path) override;
    void on_resource_removed(substring path) override;

private:
    SP<settings_file> make_file(std::string const& path, SP<settings> const& parent);

    resource_loader* const resources;
    notification_target* const notifications;
    std::map<std::string, SP<settings_file>> files;  // every layer made, by path
};
