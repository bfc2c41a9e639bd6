#pragma once
// SyntaxLoader: the syntax handle of each resource path, made on first
// request and shared by every buffer that uses the syntax, and the loading
// of handles' compiled syntaxes (from their cache files or from source) and
// of the files their embeds name. A default handle, plain text, is what a
// new buffer starts with.

#include <map>
#include <string>
#include <vector>

#include "core/mutex.h"
#include "core/ref_counted.h"
#include "core/resource_loader.h"
#include "tandril/text/lexer/syntax_compile_context.h"
#include "tandril/text/syntax/syntax_handle.h"

class SyntaxLoader {
public:
    static constexpr char const* plain_text_path = "Packages/Text/Plain text.tmLanguage";

    // Without resources every handle holds plain text. The scope table maps
    // the scopes of the installed syntaxes to their paths.
    explicit SyntaxLoader(resource_loader* resources = nullptr, syntax_scope_table scopes = {});
    SyntaxLoader(SyntaxLoader const&) = delete;
    SyntaxLoader& operator=(SyntaxLoader const&) = delete;
    // Handles that outlive the loader keep what they hold and load no more.
    ~SyntaxLoader();

    // The same handle for the same path every time; never null.
    SP<SyntaxHandle> get_syntax(std::string const& path);
    SP<SyntaxHandle> default_syntax() const { return default_handle; }

    // Gives the handle its compiled syntax, plain text when it cannot be
    // loaded (logged). The caller holds the handle's lock.
    void load_syntax(SyntaxHandle& handle);

    // The files (resolved where found by bare name) and scopes that the
    // syntax of the path and the files loaded into it depend on.
    std::vector<std::string> dependencies(std::string const& path);

    // False: no cache file is read or written.
    bool use_cache = true;

private:
    void record(std::string const& path, SyntaxCompileContext const& context);
    void load_reference(SyntaxHandle* handle, CompiledSyntax& syntax, CompiledPattern& pattern);

    mutex lock;
    std::map<std::string, SP<SyntaxHandle>> handles;
    SP<SyntaxHandle> default_handle;

    // Loading, under its own lock: one load at a time.
    mutex load_lock;
    resource_loader* const resources;
    syntax_scope_table const scopes;
    std::map<std::string, std::vector<std::string>> recorded;
};
