#pragma once
// The program's entry hands its whole command line here when "--crawl"
// stands anywhere on it: the process becomes an indexing worker and none of
// the editor's start-up runs. Its command line is the program, "--crawl",
// the request and reply channel names, the editor's process id and the
// three root folders.

int crawl_worker_main(int argc, char** argv);
