#include "index/shared_crawl_storage.h"

#include "core/application_paths.h"
#include "index/leveldb_crawl_storage.h"

SP<crawl_storage> shared_crawl_storage() {
    // Never destroyed: threads of jobs still running at exit may use it.
    static crawl_storage* const storage = [] {
        crawl_storage* made = new leveldb_crawl_storage(get_local_data_path() + "/Index");
        made->retain();
        return made;
    }();
    return SP<crawl_storage>(storage);
}
