#include "tandril/text/syntax/syntax_loader.h"

#include <algorithm>

#include "core/log.h"
#include "tandril/text/lexer/compiler/load_compiled_syntax.h"

namespace {

// "Packages/Python/Python.corvane-syntax" is named "Python".
std::string name_of_path(std::string const& path) {
    size_t slash = path.rfind('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = file.rfind('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

void log_load_error(std::string const& path, parse_error const& failure) {
    log_helper line;
    line << "Error loading syntax file \"" << path << "\": " << to_string(failure);
}

}  // namespace

SyntaxLoader::SyntaxLoader(resource_loader* resources, syntax_scope_table scopes)
    : default_handle(get_syntax(plain_text_path)), resources(resources), scopes(std::move(scopes)) {}

SyntaxLoader::~SyntaxLoader() {
    lock_guard hold(&lock);
    for (auto& [path, handle] : handles) {
        lock_guard hold_handle(&handle->lock);
        handle->loader = nullptr;
        if (handle->compiled()) handle->compiled()->load_reference = nullptr;
    }
}

SP<SyntaxHandle> SyntaxLoader::get_syntax(std::string const& path) {
    lock_guard hold(&lock);
    SP<SyntaxHandle>& handle = handles[path];
    if (!handle) {
        handle = SP<SyntaxHandle>(new SyntaxHandle(path, name_of_path(path)));
        handle->loader = this;
    }
    return handle;
}

void SyntaxLoader::record(std::string const& path, SyntaxCompileContext const& context) {
    std::vector<std::string>& list = recorded[path];
    auto add = [&](std::string const& item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    };
    for (SyntaxDependency const& dependency : context.dependencies)
        add(dependency.resolved_path.empty() ? dependency.path : dependency.resolved_path);
    for (ScopeLookup const& lookup : context.scope_lookups) add("scope:" + lookup.scope);
}

std::vector<std::string> SyntaxLoader::dependencies(std::string const& path) {
    lock_guard hold(&load_lock);
    auto found = recorded.find(path);
    return found == recorded.end() ? std::vector<std::string>() : found->second;
}

void SyntaxLoader::load_syntax(SyntaxHandle& handle) {
    lock_guard hold(&load_lock);
    if (!resources) {
        handle.compiled_syntax = std::make_unique<CompiledSyntax>(handle.path);
        return;
    }
    SyntaxCompileContext context(resources, &scopes);
    context.use_cache = use_cache;
    bool const plain = handle.path == plain_text_path;
    // A minimal package set has no plain-text syntax: that is no error.
    if (plain && !find_syntax_file(&context, substring(handle.path)).ok()) {
        handle.compiled_syntax = std::make_unique<CompiledSyntax>(handle.path);
        return;
    }
    auto loaded = load_compiled_syntax(&context, substring(handle.path));
    record(handle.path, context);
    if (!loaded.ok()) {
        log_load_error(handle.path, loaded.error());
        handle.compiled_syntax = std::make_unique<CompiledSyntax>(handle.path);
        return;
    }
    handle.compiled_syntax = std::move(loaded.value());
    SyntaxHandle* owner = &handle;
    handle.compiled_syntax->load_reference = [this, owner](CompiledSyntax& syntax, CompiledPattern& pattern) {
        load_reference(owner, syntax, pattern);
    };
}

void SyntaxLoader::load_reference(SyntaxHandle* handle, CompiledSyntax& syntax, CompiledPattern& pattern) {
    // The lexer calls this with the handle's lock held.
    lock_guard hold(&load_lock);
    SyntaxCompileContext context(resources, &scopes);
    context.use_cache = use_cache;
    std::optional<parse_error> failed = load_syntax_reference(&context, &syntax, &pattern);
    record(handle->path, context);
    if (failed) log_load_error(pattern.embed->target_reference, *failed);
}
