#pragma once
// Ready-made resource change listeners that react to resource paths matching
// wildcard patterns ("Packages/*.corvane-keymap"), each pattern matched
// against the whole resource path.
//
// coalesced_change_listener runs its callback once per batch in which any
// matching path changed, at the batch's end; a match outside any batch is
// delivered at the next end of a batch. immediate_change_listener runs its
// callback with each matching path at once.

#include <string>
#include <vector>

#include "core/function.h"
#include "core/parsed_pattern.h"
#include "core/resource_loader.h"

class coalesced_change_listener final : public resource_change_listener {
public:
    coalesced_change_listener(substring pattern, function<void()> callback);
    coalesced_change_listener(std::vector<std::string> const& patterns, function<void()> callback);

    void end_changes() override;
    void on_resource_modified(substring path) override;
    void on_resource_added(substring path) override { on_resource_modified(path); }
    void on_resource_removed(substring path) override { on_resource_modified(path); }

private:
    std::vector<parsed_pattern> patterns;
    function<void()> callback;
    bool changed = false;
};

class immediate_change_listener final : public resource_change_listener {
public:
    immediate_change_listener(substring pattern, function<void(substring)> callback);
    immediate_change_listener(std::vector<std::string> const& patterns, function<void(substring)> callback);

    void on_resource_modified(substring path) override;
    void on_resource_added(substring path) override { on_resource_modified(path); }
    void on_resource_removed(substring path) override { on_resource_modified(path); }

private:
    std::vector<parsed_pattern> patterns;
    function<void(substring)> callback;
};
