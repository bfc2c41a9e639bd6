#pragma once
// A running instance played by Python, for the tests of a second start: it
// decodes the forwarded command line on its own and answers a chosen status.

// argv: socket path, status to answer, user to run as (or "-"). Prints
// "ready", then the decoded record's files, new_window, read_stdin,
// write_stdout and activation token, then
// the length, the count of "x" and the last three bytes of what arrived on
// standard input; answers the status and, when asked for, the
// input upper-cased as the resulting file; removes its socket at the end.
inline char const instance_script[] = R"(
import os, socket, struct, sys
path, status, user = sys.argv[1], int(sys.argv[2]), sys.argv[3]
if user != '-':
    os.setgroups([])
    os.setgid(int(user))
    os.setuid(int(user))
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(path)
os.chmod(path, 0o666 if user != '-' else 0o600)
server.listen(1)
print('ready', flush=True)
server.settimeout(20)
c, _ = server.accept()
def exact(n):
    data = b''
    while len(data) < n:
        part = c.recv(n - len(data))
        if not part:
            raise SystemExit('short')
        data += part
    return data
def frame():
    return exact(struct.unpack('<Q', exact(8))[0])
m = frame()
pos = 4
def u32():
    global pos
    pos += 4
    return struct.unpack('<I', m[pos - 4:pos])[0]
def text():
    global pos
    n = u32()
    pos += n
    return m[pos - n:pos].decode()
lists = [[text() for _ in range(u32())] for _ in range(4)]
token = text()
flags = m[pos:pos + 12]
print('files', lists[0])
print('new_window', flags[2], 'read_stdin', flags[10], 'write_stdout', flags[11], 'token', repr(token))
data = b''
if flags[10]:
    while True:
        block = frame()
        if not block:
            break
        data += block
print('stdin', len(data), data.count(b'x'), repr(data[-3:]), flush=True)
c.sendall(struct.pack('<QI', 4, status))
if status == 0 and flags[11]:
    c.sendall(struct.pack('<Q', len(data)) + data.upper())
c.recv(1)
try:
    os.unlink(path)
except FileNotFoundError:
    pass
)";
