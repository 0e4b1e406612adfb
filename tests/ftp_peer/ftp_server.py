"""A loopback FTP server for the tests: one user, a root folder, a port of the system's choice.

Prints the port on the first line of standard output once it listens. --no-active refuses PORT and
EPRT, as a server behind a firewall does; --no-mlsd answers MLSD as an unknown command. --logins FILE
gets a line for every successful login.
"""
import argparse
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--no-active", action="store_true")
    parser.add_argument("--no-mlsd", action="store_true")
    parser.add_argument("--logins")
    args = parser.parse_args()

    logging.basicConfig(level=logging.CRITICAL)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")

    class Handler(FTPHandler):
        def on_login(self, username):
            if args.logins:
                with open(args.logins, "a") as log:
                    log.write(username + "\n")

    Handler.authorizer = authorizer
    Handler.banner = "test server ready."
    # A refused login answers at once: the tests need no three-second wait.
    Handler.auth_failed_timeout = 0.1
    commands = dict(FTPHandler.proto_cmds)
    if args.no_active:
        for name in ("PORT", "EPRT"):
            commands.pop(name, None)
    if args.no_mlsd:
        commands.pop("MLSD", None)
    Handler.proto_cmds = commands

    server = FTPServer(("127.0.0.1", 0), Handler)
    print(server.address[1], flush=True)
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    sys.exit(main())
