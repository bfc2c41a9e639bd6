// Starts, opens one file into a plain-text storage through the file source
// a buffer loads with, and exits: the whole process that the file load
// benchmark times beside tools that also start, read a file and exit.
// Exit status 0 when the load completed. It ends as the editor's quit
// does: the storage goes as its closed window's buffer would, then the
// process ends in _exit, running no static destructors and joining no
// worker.

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "core/init_core.h"
#include "core/main_thread_queue.h"
#include "core/task_pool.h"
#include "tandril/text/token/source/file_read_queue.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/core/run_queue_until.h"
#include "tests/tandril/text/token/source/kept_storage_source.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    init_core();
    init_task_pool();
    open_file_read_gate();
    {
        SP<SyntaxHandle> const plain(new SyntaxHandle("Packages/Text/Plain text.corvane-syntax", "Plain Text"));
        kept_storage_source source(argv[1], 0, 16777216);
        source.load(nullptr, std::make_unique<TokenStorage>(plain));
        if (!run_until(&px_main_work_queue(), [&] { return source.done; }) || !source.storage) return 1;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(0);
}
