#pragma once
// The request loop of an indexing worker: opens its two channels (argv[2]
// requests, argv[3] replies) and unlinks their names at once, ends the
// process with status 1 as soon as the editor (argv[4]) is gone, and then
// answers each requested path with one reply until a read or a write
// fails.

class file_indexer;

// 0 after the channels fail; 1 when a channel cannot be opened.
int crawl_worker_loop(char** argv, file_indexer* indexer);
