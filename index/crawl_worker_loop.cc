/*
 * Serves an indexing worker's requests one at a time over two shared-memory channels, while a
 * monitor thread watches for the end of the editor.
 */
#include "index/crawl_worker_loop.h"

#include <cstdlib>
#include <string>

#include "core/current_process.h"
#include "core/log.h"
#include "core/process_monitor.h"
#include "core/shared_memory.h"
#include "core/shm_channel.h"
#include "core/string_buffer.h"
#include "index/file_indexer.h"

namespace {

shm_channel* open_and_unlink(char const* name) {
    std::string error;
    shm_channel* channel = open_shm_channel(name, &error);
    if (!channel) {
        CORVANE_LOG_HERE << "indexing worker: unable to open channel " << name << ": " << error;
        return nullptr;
    }
    // The name has done its work once both ends have the channel open; with it gone, no named
    // memory stays behind if either process is killed.
    unlink_shared_memory(name);
    return channel;
}

}  // namespace

int crawl_worker_loop(char** argv, file_indexer* indexer) {
    shm_channel* requests = open_and_unlink(argv[2]);
    shm_channel* replies = requests ? open_and_unlink(argv[3]) : nullptr;
    if (!requests || !replies) {
        close_shm_channel(requests);
        return 1;
    }
    start_process_monitor_thread(static_cast<unsigned int>(std::strtoul(argv[4], nullptr, 10)),
                                 [] { terminate_current_process(1); });

    string_buffer request;
    while (shm_read(requests, &request, 0, 0)) {
        char reply_space[512];
        binary_output_stream reply(reply_space, sizeof reply_space, false);
        // The crawler sends the path's bytes without a closing zero, and index_file gets just the
        // pointer.
        request.add_terminator();
        indexer->index_file(request.data, reply);
        if (!shm_write(replies, reply.begin, static_cast<unsigned long>(reply.end - reply.begin))) break;
    }
    close_shm_channel(requests);
    close_shm_channel(replies);
    return 0;
}
