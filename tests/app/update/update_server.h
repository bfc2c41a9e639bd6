#pragma once
// The update server of the tests: loopback HTTPS with a certificate made
// for the run, which the client is told to trust.

#include <memory>
#include <string>
#include <vector>

#include "core/http_client.h"
#include "tests/support/python_server.h"
#include "tests/support/temporary_folder.h"

namespace update_testing {

// Answers each path's first component with a manifest: /newer, /same,
// /no_url, /plain_url, /damaged, /huge (4 MiB), /empty. The certificate is
// written into the folder given, for the client to trust.
inline char const server_script[] = R"(
import http.server, os, ssl, subprocess, sys

answers = {
    'newer': b'{"latest_version": 4216, "update_url": "https://example.invalid/download"}',
    'same': b'{"latest_version": 4215, "update_url": "https://example.invalid/download"}',
    'hidden': b'{"latest_version": 4216, "update_url": "https://example.invalid/d", "show_linux": false}',
    'no_url': b'{"latest_version": 4216}',
    'plain_url': b'{"latest_version": 4216, "update_url": "http://example.invalid/download"}',
    'damaged': b'{"latest_version": 4216, "update_url": ',
    'huge': b'{"pad": "' + b'x' * (4 << 20) + b'"}',
    'empty': b'',
}

class handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def do_GET(self):
        body = answers.get(self.path.split('?')[0].strip('/'), b'')
        self.send_response(200)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

folder = sys.argv[1]
key, cert = os.path.join(folder, 'key.pem'), os.path.join(folder, 'cert.pem')
subprocess.run(['openssl', 'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-subj', '/CN=127.0.0.1',
                '-addext', 'subjectAltName=IP:127.0.0.1', '-days', '1', '-keyout', key, '-out', cert],
               check=True, capture_output=True)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
server.daemon_threads = True
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)";

class update_server {
public:
    update_server() : server(server_script, std::vector<std::string>{folder.path()}) {}
    // Empty when the server did not start.
    std::string const& port() const { return server.port; }
    // The request for one answer, its path without the time.
    http_request request(std::string const& answer) const {
        http_request r;
        r.https = 1;
        r.host = "127.0.0.1:" + server.port;
        r.path = "/" + answer + "?version=4215&platform=linux";
        r.ca_file = folder.path() + "/cert.pem";
        return r;
    }

private:
    test_support::temporary_folder folder;
    test_support::python_server server;
};

}  // namespace update_testing
