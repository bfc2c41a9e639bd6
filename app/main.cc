// The editor program's entry.

#include <cstdio>
#include <cstring>

#include "app/build_info.h"
#include "app/command_line_args.h"
#include "core/init_core.h"
#include "core/path_functions.h"
#include "index/crawl_worker_main.h"
#include "tandril/text/uregex/snippet_transform.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "zgit/files/sigbus_guard.h"

int main(int argc, char** argv) {
    init_core();
    install_snippet_transforms();
    register_plist_keys();
    zgit::install_sigbus_handler();
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--crawl") == 0) return crawl_worker_main(argc, argv);

    command_line_args args;
    parse_command_line(argc, argv, &args);
    if (args.help) {
        print_usage(args.argv0 ? leaf_name(args.argv0) : substring("corvane_text"));
        return 0;
    }
    if (args.version) {
        std::printf("%s Build %s\n", product_name, build_number);
        return 0;
    }
    return 0;
}
