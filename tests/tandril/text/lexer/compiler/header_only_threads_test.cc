// Header-only compiles of many syntaxes at once on the task pool, as the
// catalogue builds its summaries: each worker with its own compile context
// and string table gives what a compile alone gives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/parallel_for.h"
#include "core/task_pool.h"
#include "tests/tandril/text/lexer/compiler/compile_fixture.h"

namespace {

// Compiles the header of one file with a context and table of its own, so calls on several threads
// share just the loader. The ids in the result mean something only in the local table, so they are
// turned into text before it goes away. A failed compile becomes an "error " line and is compared
// like any other summary.
std::string summary(test_support::memory_resource_loader* loader, std::string const& path) {
    SyntaxCompileContext context(loader, nullptr);
    context.use_cache = false;  // the loader's files are only read
    string_table table;
    make_compile_string_table(&table);
    auto header = compile_syntax(&context, &table, path, compile_header_only);
    if (!header.ok()) return "error " + header.error().message;
    ResolvedSyntax const& s = header.value();
    return table.string16(s.name).str() + "|" + table.string16(s.scope).str() + "|" +
           table.string16(s.first_line_match).str() + "|" + compiler_test::joined(table, s.file_extensions) + "|" +
           (s.hidden ? "hidden" : "shown");
}

TEST(header_only_compileThreads, parallel_summaries_equal_the_ones_made_alone) {
    compiler_test::compile_files files;
    std::vector<std::string> paths;
    for (int i = 0; i < 64; ++i) {
        std::string const n = std::to_string(i);
        std::string const path = "Packages/S" + n + "/s" + n + ".corvane-syntax";
        // The first line match uses bang before the file defines it, so the summary also shows
        // that the order of these keys does not matter.
        std::string body = "name: S" + n + "\nscope: source.s" + n + "\nfile_extensions: [s" + n + "]\n" +
                           "first_line_match: '^#{{bang}}" + n + "'\nvariables:\n  bang: '!+'\n" +
                           (i % 3 ? "" : "hidden: true\n") + "contexts:\n  main:\n";
        // Two hundred rules make each file much longer than its header; none of them appears in
        // the summary.
        for (int k = 0; k < 200; ++k) body += "    - match: w" + std::to_string(k) + "\n      scope: s.k" + std::to_string(k) + "\n";
        // Replaces the whole body with an unclosed list for 0, 7, 14 and so on, which mixes
        // failing compiles among the good ones.
        if (i % 7 == 0) body = "name: [broken\n";
        files.write(path, body);
        paths.push_back(path);
    }
    std::vector<std::string> alone;
    for (std::string const& path : paths) alone.push_back(summary(&files.loader, path));
    // Sized beforehand so that each call writes its own element and the vector never grows while
    // workers write to it.
    std::vector<std::string> together(paths.size());
    task_pool pool(4);
    parallel_for<1>(&pool, size_t{0}, paths.size(), [&](size_t i) { together[i] = summary(&files.loader, paths[i]); });
    EXPECT_EQ(together, alone);
    // Fixed answers, since two equally wrong lists would still compare equal. File 1 is neither
    // hidden nor broken, and its {{bang}} has become "!+".
    EXPECT_EQ(alone[1], "S1|source.s1|^#!+1|s1|shown");
    // File 0 is one of the broken ones; rfind from position 0 matches only at the start of the
    // text.
    EXPECT_EQ(alone[0].rfind("error ", 0), 0u);
}

}  // namespace
