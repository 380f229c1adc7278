"""A pyftpdlib server on 127.0.0.1 for the FTP tests and benchmark.

Users: "user"/"pass" may do everything; "ro"/"ro" may list and read only.
Prints "PORT <n>" once listening on a port the system chose.
"""
import argparse
import socket
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--password", default="pass")
    parser.add_argument("--read-limit", type=int, default=0,
                        help="bytes per second the server reads (0: no limit)")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user("user", args.password, args.root, perm="elradfmwMT")
    authorizer.add_user("ro", "ro", args.root, perm="elr")

    handler = FTPHandler
    handler.authorizer = authorizer
    # A refused log-in is answered at once, not after the usual pause.
    handler.auth_failed_timeout = 0.1
    if args.read_limit > 0:
        # Reads a small piece every 20 ms: a steady slow link.
        piece = max(1024, args.read_limit // 50)

        class SlowDTPHandler(DTPHandler):
            def __init__(self, sock, cmd_channel):
                # A small receive buffer, so the client sees the slow reading.
                sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 32768)
                super().__init__(sock, cmd_channel)
                self._pause = None

            def recv(self, buffer_size):
                chunk = super().recv(min(buffer_size, piece))
                if chunk and self.connected:
                    self.del_channel()
                    self._pause = self.ioloop.call_later(
                        0.02, lambda: self.add_channel(events=self.ioloop.READ),
                        _errback=self.handle_error)
                return chunk

            def close(self):
                if self._pause is not None and not self._pause.cancelled:
                    self._pause.cancel()
                super().close()

        handler.dtp_handler = SlowDTPHandler

    server = FTPServer(("127.0.0.1", 0), handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
