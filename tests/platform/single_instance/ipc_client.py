"""A single-instance client for the server tests.

usage: ipc_client.py SOCKET MODE [TEXT...]
  frames TEXT...  sends each text as a frame back to back, waits for the
                  server to close, prints "closed"
  last SIZE       one frame of SIZE bytes "x", then closes at once
  short           a length of 100, then 50 bytes, then closes
  stall           half a frame, then waits until its standard input closes
  huge            a length above the cap, then prints "closed" once the
                  server ends the connection
  echo TEXT       sends one frame and prints the answer frame
  deaf COUNT SIZE sends COUNT frames of SIZE bytes and reads nothing; prints
                  "dropped" once the server ends the connection
  crowd COUNT     opens COUNT more connections without reading or writing
                  (for three seconds at most), prints "held N" (those that connected) and "ready", keeps them until
                  its standard input closes
Prints "connected" once connected.
"""
import errno
import resource
import select
import socket
import struct
import sys
import time


def frame(data):
    return struct.pack("=Q", len(data)) + data


def read_exactly(sock, count):
    data = b""
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            return None
        data += chunk
    return data


def wait_for_close(sock):
    while sock.recv(4096):
        pass
    print("closed", flush=True)


def main():
    path, mode, texts = sys.argv[1], sys.argv[2], sys.argv[3:]
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.connect(path)
    print("connected", flush=True)
    if mode == "frames":
        sock.sendall(b"".join(frame(t.encode()) for t in texts))
        wait_for_close(sock)
    elif mode == "last":
        sock.sendall(frame(b"x" * int(texts[0])))
        sock.close()
    elif mode == "short":
        sock.sendall(struct.pack("=Q", 100) + b"x" * 50)
        sock.close()
    elif mode == "stall":
        sock.sendall(struct.pack("=Q", 100) + b"x" * 10)
        sys.stdin.read()
    elif mode == "huge":
        sock.sendall(struct.pack("=Q", 1 << 40))
        wait_for_close(sock)
    elif mode == "echo":
        sock.sendall(frame(texts[0].encode()))
        header = read_exactly(sock, 8)
        (length,) = struct.unpack("=Q", header)
        print(read_exactly(sock, length).decode(), flush=True)
    elif mode == "deaf":
        request = frame(b"r" * int(texts[1]))
        try:
            for _ in range(int(texts[0])):
                sock.sendall(request)
            # All of it went out before the server gave up: wait, still
            # reading nothing, for the server to end the connection.
            poller = select.poll()
            poller.register(sock, select.POLLRDHUP)
            poller.poll()
        except (BrokenPipeError, ConnectionResetError):
            pass
        print("dropped", flush=True)
    elif mode == "crowd":
        count = int(texts[0])
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, min(hard, count + 64)), hard))
        held = []
        # A full backlog refuses at once: try again until the server took
        # the connections or three seconds passed.
        deadline = time.monotonic() + 3
        while len(held) < count and time.monotonic() < deadline:
            peer = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            peer.setblocking(False)
            if peer.connect_ex(path) in (0, errno.EINPROGRESS):
                held.append(peer)
            else:
                peer.close()
                time.sleep(0.001)
        print("held %d\nready" % len(held), flush=True)
        sys.stdin.read()


main()
