#pragma once
// The one crawl storage of the process, in the local data folder followed
// by "/Index", made on the first call (without opening the database).
// Thread-safe.

#include "core/ref_counted.h"
#include "index/crawl_storage.h"

SP<crawl_storage> shared_crawl_storage();
