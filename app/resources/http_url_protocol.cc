/*
 * Downloads HTTP and HTTPS resources, either directly on the calling thread or as a request on an
 * I/O worker. Both routes end in fetch_http_resource, which has make_http_request split the URL
 * and then receives the body into the caller's buffer under a size limit. In the background route
 * the request owns a copy of the URL and the callback, and the result holds the request, so both
 * last as long as the result does.
 */
#include "app/resources/http_url_protocol.h"

#include <memory>
#include <string>

#include "core/http_client.h"
#include "core/io_scheduler.h"
#include "core/result_helper.h"
#include "core/string_buffer.h"

namespace {

constexpr char user_agent[] = "Corvane/1.0";

// One background download; the callback goes with the request.
class http_io_request final : public io_request {
public:
    http_io_request(substring url, read_file_callback* callback, unsigned long max_size)
        : url(url.str()), callback(callback), max_size(max_size) {}
    void run(io_worker_context* context) override;

    std::string const url;
    std::unique_ptr<read_file_callback> const callback;
    unsigned long const max_size;
};

// The download happens in the constructor, which run calls on the worker, so the body is complete
// before dispatch. No error pointer is passed, because the callback learns of a failure through
// null data.
class http_io_result final : public result_helper {
public:
    explicit http_io_result(http_io_request* request) : request(request) {
        ok = fetch_http_resource(request->url, &body, request->max_size, nullptr);
    }
    void on_worker() override { request->callback->on_worker(request->url, data(), body.length); }
    void on_requester() override { request->callback->on_requester(request->url, data(), body.length); }

private:
    char const* data() const { return ok ? body.data : nullptr; }
    SP<http_io_request> const request;
    string_buffer body;
    bool ok = false;
};

void http_io_request::run(io_worker_context* context) { (new http_io_result(this))->dispatch(context); }

}  // namespace

bool make_http_request(substring url, http_request* out) {
    bool secure;
    if (url.begins_with("http://")) {
        secure = false;
    } else if (url.begins_with("https://")) {
        secure = true;
    } else {
        return false;
    }
    char const* host_begin = url.begin + (secure ? 8 : 7);
    char const* host_end = host_begin;
    while (host_end != url.end && *host_end != '/') ++host_end;
    out->https = secure;
    out->post = 0;
    out->host.assign(host_begin, host_end);
    out->path.assign(host_end, url.end);
    out->user_agent = user_agent;
    out->body.clear();
    return true;
}

bool fetch_http_resource(substring url, string_buffer* out, unsigned long max_size, read_file_error* error) {
    http_request request;
    if (!make_http_request(url, &request)) {
        if (error) *error = read_file_error::io_error;
        return false;
    }
    out->resize(0);
    string_buffer_http_connection_handler handler(out, max_size);
    // A transfer that fails empties the buffer; one with no body (a
    // bodiless status the client does not check) never fills it.
    if (http_perform(request, &handler) && out->length > 0) return true;
    out->resize(0);
    if (error) *error = read_file_error::not_found;
    return false;
}

bool http_url_protocol::read(substring url, string_buffer* out, unsigned long max_size, read_file_error* error) {
    return fetch_http_resource(url, out, max_size, error);
}

// Takes ownership of the callback, which must therefore come from new. The URL is copied into the
// request, so the caller's text may go once this returns.
void http_url_protocol::read_async(substring url, read_file_callback* callback, unsigned long max_size) {
    files->scheduler()->push_request(new http_io_request(url, callback, max_size), 0);
}
