"""A pyftpdlib server on 127.0.0.1 for the FTP tests and benchmark.

Users: "user"/"pass" may do everything; "ro"/"ro" may list and read only.
Prints "PORT <n>" once listening on a port the system chose.
"""
import argparse
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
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
    if args.read_limit > 0:
        dtp = ThrottledDTPHandler
        dtp.read_limit = args.read_limit
        handler.dtp_handler = dtp

    server = FTPServer(("127.0.0.1", 0), handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
