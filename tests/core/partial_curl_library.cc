// A library that has libcurl's global set-up and one easy function but not
// the others, for the test that every missing function is reported.

extern "C" int curl_global_init(long) { return 0; }
extern "C" void* curl_easy_init() { return nullptr; }
