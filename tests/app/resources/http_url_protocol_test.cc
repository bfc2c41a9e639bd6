#include "app/resources/http_url_protocol.h"


#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/basic_queue_runner.h"
#include "core/clock.h"
#include "core/default_file_system.h"
#include "core/http_client.h"
#include "core/string_buffer.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/python_server.h"

namespace {

// A loopback server that prints its port:
//   /bytes/N    200 with N bytes of pattern(i)
//   /agent      200 with the request's User-Agent
//   /path...    200 with the request path, query included
//   /missing    404 with a short body
//   /empty      200 with no body
char const server_script[] = R"(
import http.server

def pattern(n):
    return bytes((i * 31 + 7) % 256 for i in range(n))

class handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def reply(self, status, body):
        self.send_response(status)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path.startswith('/bytes/'):
            self.reply(200, pattern(int(self.path[7:])))
        elif self.path == '/agent':
            self.reply(200, self.headers.get('User-Agent', '').encode())
        elif self.path.startswith('/path'):
            self.reply(200, self.path.encode())
        elif self.path == '/empty':
            self.reply(200, b'')
        else:
            self.reply(404, b'not here')

server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
)";

// Must stay the same formula as pattern() in the server script, as bodies are compared byte for
// byte. It starts 7, 38, 69 and wraps at index 9, where 286 % 256 is 30. The run repeats after 256
// bytes, so a shift by anything but a multiple of that shows.
std::string pattern(size_t n) {
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i) bytes[i] = char((i * 31 + 7) % 256);
    return bytes;
}

// The server above, killed when the test ends.
class test_server : public test_support::python_server {
public:
    // The base class runs the script and provides the printed port; the tests check that it is not
    // empty before using it.
    test_server() : python_server(server_script) {}

    std::string url(std::string const& path) const { return "http://127.0.0.1:" + port + path; }
};

TEST(make_http_request, splits_host_and_path_after_the_scheme) {
    struct split_case {
        char const* url;
        bool https;
        char const* host;
        char const* path;
    };
    // The host keeps its port, the path keeps its query, and a URL without a path gives an empty
    // one, not "/". An empty host is still accepted.
    split_case const cases[] = {
        {"http://example.org/a/b?c=d", false, "example.org", "/a/b?c=d"},
        {"https://example.org/a", true, "example.org", "/a"},
        {"https://example.org", true, "example.org", ""},
        {"http://127.0.0.1:8080/", false, "127.0.0.1:8080", "/"},
        {"http://", false, "", ""},
        {"https:///x", true, "", "/x"},
    };
    for (split_case const& c : cases) {
        SCOPED_TRACE(c.url);
        http_request request;
        // Leftover values, to show that a request object used before has its post flag and body
        // reset.
        request.post = 1;
        request.body = {1, 2};
        ASSERT_TRUE(make_http_request(c.url, &request));
        EXPECT_EQ(request.https != 0, c.https);
        EXPECT_EQ(request.host, c.host);
        EXPECT_EQ(request.path, c.path);
        EXPECT_EQ(request.post, 0);
        EXPECT_TRUE(request.body.empty());
        EXPECT_EQ(request.user_agent, "Corvane/1.0");
    }
    // The scheme is matched exactly: a single slash or capitals are refused.
    for (char const* url : {"ftp://example.org/", "file:///etc/hosts", "http:/x", "HTTP://x/", ""}) {
        http_request request;
        EXPECT_FALSE(make_http_request(url, &request)) << url;
    }
}

TEST(fetch_http_resource, another_scheme_fails_leaving_the_buffer) {
    string_buffer out;
    // Unlike a failed read through http_url_protocol, checked below, a refused scheme must leave
    // the buffer's old contents.
    out.append(substring("kept"));
    read_file_error error = read_file_error::not_found;
    EXPECT_FALSE(fetch_http_resource("ftp://127.0.0.1/", &out, 100, &error));
    EXPECT_EQ(error, read_file_error::io_error);
    EXPECT_EQ(out.str(), "kept");
}

TEST(http_url_protocol, synchronous_reads_return_200_bodies_and_fail_otherwise) {
    test_server server;
    ASSERT_FALSE(server.port.empty());
    // A blocking read needs no file system, so null is enough.
    http_url_protocol http(nullptr);
    struct read_case {
        std::string path;
        unsigned long max_size;
        std::optional<std::string> expected;
    };
    // No expected value stands for a failed read. A body over the limit fails instead of being cut
    // short, and a 200 without a body is treated like a 404.
    std::vector<read_case> const cases = {
        {"/bytes/1", 100, pattern(1)},
        {"/bytes/300000", 1 << 20, pattern(300000)},
        {"/bytes/1000", 1000, pattern(1000)},  // exactly the limit
        {"/bytes/1001", 1000, std::nullopt},   // one byte over it
        {"/agent", 100, "Corvane/1.0"},
        {"/path/x%20y?q=1&r=2", 100, "/path/x%20y?q=1&r=2"},
        {"/missing", 100, std::nullopt},
        {"/empty", 100, std::nullopt},
    };
    for (read_case const& c : cases) {
        SCOPED_TRACE(c.path);
        string_buffer out;
        // Old contents must be replaced on success and cleared on failure, not appended to.
        out.append(substring("stale"));
        read_file_error error = read_file_error::io_error;
        bool const ok = http.read(server.url(c.path), &out, c.max_size, &error);
        ASSERT_EQ(ok, c.expected.has_value());
        if (ok) {
            EXPECT_EQ(out.str(), *c.expected);
        } else {
            EXPECT_EQ(out.length, 0u);
            // The error starts as io_error, so not_found must have been written by the read; it is
            // the answer for a 404, an oversized body and an empty one alike.
            EXPECT_EQ(error, read_file_error::not_found);
        }
    }
}

TEST(https_url_protocol, serves_https_and_speaks_tls) {
    test_server server;
    ASSERT_FALSE(server.port.empty());
    https_url_protocol https(nullptr);
    EXPECT_STREQ(https.scheme(), "https://");
    // The plain server cannot answer a TLS handshake: the request really is
    // made over TLS, where the same URL over plain HTTP succeeds.
    std::string const path = "127.0.0.1:" + server.port + "/bytes/10";
    string_buffer out;
    EXPECT_FALSE(https.read("https://" + path, &out, 100, nullptr));
    // The scheme of the URL decides about TLS, not the class it is handed to.
    EXPECT_TRUE(https.read("http://" + path, &out, 100, nullptr));
    EXPECT_EQ(out.str(), pattern(10));
}

// What the callback saw, on both halves.
struct download {
    std::optional<std::string> worker_data;
    std::optional<std::string> requester_data;
    std::string worker_path;
    std::string requester_path;
    int worker_calls = 0;
    int requester_calls = 0;
    // Set by the callback's destructor: the test hands over a bare new and expects the protocol's
    // side to free it.
    bool deleted = false;
};

class recording_callback final : public read_file_callback {
public:
    explicit recording_callback(download* record) : record(record) {}
    ~recording_callback() override { record->deleted = true; }
    // Runs apart from the test's thread, so the wait loop below looks at requester_calls alone and
    // the worker fields are read after it has ended.
    void on_worker(substring path, char const* data, size_t size) override {
        ++record->worker_calls;
        record->worker_path = path.str();
        if (data) record->worker_data.emplace(data, size);
        if (!data) {
            EXPECT_EQ(size, 0u);
        }
    }
    void on_requester(substring path, char const* data, size_t size) override {
        ++record->requester_calls;
        record->requester_path = path.str();
        if (data) record->requester_data.emplace(data, size);
    }

private:
    download* record;
};

TEST(http_url_protocol_threads, background_reads_deliver_on_both_halves) {
    test_server server;
    ASSERT_FALSE(server.port.empty());
    std::vector<std::string> const paths = {"/bytes/70000", "/missing", "/bytes/5000"};
    // Paired with paths by index; the last is one byte less than the 5000-byte body, so that read
    // fails.
    std::vector<unsigned long> const limits = {1 << 20, 1 << 20, 4999};
    std::vector<download> records(paths.size());
    work_queue queue;
    {
        default_file_system files(&queue, 2);
        http_url_protocol http(&files);
        for (size_t i = 0; i < paths.size(); ++i)
            http.read_async(server.url(paths[i]), new recording_callback(&records[i]), limits[i]);
        ASSERT_TRUE(run_until(&queue, [&] {
            for (download const& d : records)
                if (d.requester_calls == 0) return false;
            return true;
        }));
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        EXPECT_EQ(records[i].worker_calls, 1);
        EXPECT_EQ(records[i].requester_calls, 1);
        EXPECT_TRUE(records[i].deleted);
        // Both halves get the full URL, scheme included.
        EXPECT_EQ(records[i].worker_path, server.url(paths[i]));
        EXPECT_EQ(records[i].requester_path, server.url(paths[i]));
        EXPECT_EQ(records[i].requester_data, records[i].worker_data);
    }
    EXPECT_EQ(records[0].worker_data, pattern(70000));
    EXPECT_FALSE(records[1].worker_data.has_value());
    EXPECT_FALSE(records[2].worker_data.has_value());
}

}  // namespace
