#pragma once
// A minimal blocking HTTP and HTTPS client over libcurl's easy interface.
// libcurl is not linked: it is loaded by name at run time, so the program
// still runs (without network features) where it is missing.

#include <cstdint>
#include <string>
#include <vector>

class string_buffer;

struct http_request {
    int32_t https = 0;  // non-zero: use HTTPS
    int32_t post = 0;   // non-zero: POST `body`; zero: GET
    std::string host;   // host name, possibly with a port
    std::string path;   // path and query, starting with "/" (may be empty)
    std::string user_agent;
    std::vector<uint8_t> body;  // the POST body
    // Certificates to trust in place of the system's (a test's own
    // authority); empty: the system's.
    std::string ca_file;
};

// Receives one response: the status first, then the body in pieces, then
// whether the transfer succeeded. A response with no body never reaches
// on_response.
class http_connection_handler {
public:
    virtual ~http_connection_handler() = default;
    // Called once before the first piece with the status and the announced
    // length (0 when unknown); false aborts the transfer.
    virtual bool on_response(int status, long content_length) = 0;
    // One piece of the body; false aborts the transfer.
    virtual bool on_data(void const* data, unsigned long length) = 0;
    // Called once after the transfer; true only when it completed without
    // error and with a status below 400.
    virtual void on_complete(bool success) = 0;
};

// Collects a status 200 body into a string. A body longer than `limit`
// aborts the transfer instead of growing without bound. On failure the
// string is emptied.
class string_http_connection_handler : public http_connection_handler {
public:
    static constexpr uint64_t default_limit = uint64_t(64) << 20;

    explicit string_http_connection_handler(std::string* out, uint64_t limit = default_limit)
        : out(out), limit(limit) {}

    bool on_response(int status, long content_length) override;
    bool on_data(void const* data, unsigned long length) override;
    void on_complete(bool success) override;

private:
    std::string* out;
    uint64_t limit;
};

// The same into a string_buffer.
class string_buffer_http_connection_handler : public http_connection_handler {
public:
    string_buffer_http_connection_handler(string_buffer* out, uint64_t limit) : out(out), limit(limit) {}

    bool on_response(int status, long content_length) override;
    bool on_data(void const* data, unsigned long length) override;
    void on_complete(bool success) override;

private:
    string_buffer* out;
    uint64_t limit;
};

// Limits that end a transfer which cannot connect or has stalled.
struct http_timeouts {
    long connect_timeout_ms = 30000;
    // Abort when fewer than `low_speed_limit` bytes per second arrive for
    // `low_speed_time_s` seconds in a row (waiting for the response too).
    long low_speed_limit = 1;
    long low_speed_time_s = 60;
};

// The libcurl functions in use, looked up in one loaded library.
struct curl_api;

// Loads `library_name` (kept loaded for the life of the process) and looks
// the functions up. Returns null when the library does not open or lacks a
// function, after writing "Unable to load NAME\n", or "Unable to load
// FUNCTION from NAME\n" for each missing function, to standard error; NAME
// is `reported_name`, by default the library's own.
curl_api const* load_curl_api(char const* library_name);
curl_api const* load_curl_api(char const* library_name, char const* reported_name);

// The process-wide "libcurl.so.4", reported as "libcurl.so"; null without
// it. Loaded by the first call, on whichever thread makes it; a call made
// meanwhile on another thread waits for that load.
curl_api const* default_curl_api();

// Loads the process-wide library on a thread of its own, so that a missing
// libcurl is reported while the program starts rather than at its first
// request, without the main thread waiting for the library and the many it
// pulls in. Does nothing more once the library is loaded.
void load_default_curl_api_in_background();

// Performs the request on the calling thread; true when the transfer
// succeeded with a status below 400. With no library (null `curl`) or no
// easy handle it returns false and calls no handler operation.
bool http_perform(http_request const& request, http_connection_handler* handler);
bool http_perform(http_request const& request, http_connection_handler* handler, http_timeouts const& timeouts,
                  curl_api const* curl);
