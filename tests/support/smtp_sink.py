#!/usr/bin/python3
# A mail server for the tests on 127.0.0.1: keeps every message it accepts in a folder (the raw
# message, its envelope and its parts decoded), and can require a login, STARTTLS or TLS, refuse a
# recipient, stay silent, or break off a mail's data. Prints its port on the first line of standard output.
import argparse
import asyncio
import email
import email.policy
import json
import os
import signal
import socket
import ssl
import sys
import threading
import time


def parse_args():
    p = argparse.ArgumentParser()
    p.add_argument("--folder", required=True)
    p.add_argument("--login", help="user:password the server requires")
    p.add_argument("--starttls", nargs=2, metavar=("CERT", "KEY"))
    p.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    p.add_argument("--refuse", action="append", default=[], help="a recipient answered with 550")
    p.add_argument("--silent", action="store_true", help="accept connections and never answer")
    p.add_argument("--drop", choices=["mid-data", "after-dot"],
                   help="close the connection in the middle of the data, or never answer its final dot")
    return p.parse_args()


def save(folder, number, envelope):
    stem = os.path.join(folder, "%04d" % number)
    raw = envelope.original_content or envelope.content
    with open(stem + ".eml", "wb") as f:
        f.write(raw)
    message = email.message_from_bytes(raw, policy=email.policy.default)
    parts = os.path.join(folder, "%04d.parts" % number)
    os.makedirs(parts)
    body = ""
    attachments = []
    for part in message.walk():
        if part.is_multipart():
            continue
        name = part.get_filename()
        if name is None and part.get_content_type() == "text/plain" and not body:
            body = part.get_content()
            continue
        data = part.get_payload(decode=True) or b""
        path = os.path.join(parts, "%02d" % len(attachments))
        with open(path, "wb") as f:
            f.write(data)
        attachments.append({"name": name or "", "type": part.get_content_type(), "file": path})
    info = {
        "mail_from": envelope.mail_from,
        "rcpt_tos": envelope.rcpt_tos,
        "subject": str(message.get("Subject", "")),
        "from": str(message.get("From", "")),
        "to": str(message.get("To", "")),
        "date": str(message.get("Date", "")),
        "message_id": str(message.get("Message-ID", "")),
        "body": body,
        "attachments": attachments,
    }
    # The envelope last: a test waits for it, and by then everything else is there.
    with open(stem + ".tmp", "w", encoding="utf-8") as f:
        json.dump(info, f)
    os.rename(stem + ".tmp", stem + ".json")


class Handler:
    def __init__(self, folder, refused):
        self.folder = folder
        self.refused = [r.lower() for r in refused]
        self.count = 0
        self.lock = threading.Lock()

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.refused:
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            self.count += 1
            number = self.count
        save(self.folder, number, envelope)
        return "250 Message accepted for delivery"


def drop_peer(conn, mode):
    # A plain dialogue up to the data, then the fault: the line-by-line reading is enough for it.
    stream = conn.makefile("rb")
    conn.sendall(b"220 127.0.0.1 ESMTP\r\n")
    while True:
        line = stream.readline()
        if not line:
            break
        verb = line[:4].upper()
        if verb in (b"EHLO", b"HELO"):
            conn.sendall(b"250 127.0.0.1\r\n")
        elif verb == b"QUIT":
            conn.sendall(b"221 Bye\r\n")
            break
        elif verb == b"DATA":
            conn.sendall(b"354 End data with <CR><LF>.<CR><LF>\r\n")
            if mode == "mid-data":
                stream.readline()
                break
            while stream.readline() not in (b".\r\n", b""):
                pass
            time.sleep(3600)
        else:
            conn.sendall(b"250 OK\r\n")
    conn.close()


def context(cert, key):
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(cert, key)
    return ctx


def plain_listener():
    """A socket listening on a free port, its number printed for the test to read."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print(listener.getsockname()[1], flush=True)
    return listener


def main():
    args = parse_args()
    signal.signal(signal.SIGTERM, lambda *a: os._exit(0))
    if args.silent:
        listener = plain_listener()
        held = []
        while True:
            conn, _ = listener.accept()
            held.append(conn)
    if args.drop:
        listener = plain_listener()
        while True:
            conn, _ = listener.accept()
            threading.Thread(target=drop_peer, args=(conn, args.drop), daemon=True).start()

    from aiosmtpd.controller import Controller
    from aiosmtpd.smtp import AuthResult, LoginPassword

    handler = Handler(args.folder, args.refuse)
    kwargs = {}
    if args.login:
        user, password = args.login.split(":", 1)

        def authenticator(server, session, envelope, mechanism, auth_data):
            ok = isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user \
                and auth_data.password.decode() == password
            return AuthResult(success=ok, handled=False)

        kwargs.update(authenticator=authenticator, auth_required=True,
                      auth_require_tls=bool(args.starttls))
    if args.starttls:
        kwargs.update(tls_context=context(*args.starttls), require_starttls=True)
    controller_args = {}
    if args.tls:
        controller_args["ssl_context"] = context(*args.tls)
    # The server gets a socket bound already, on a port the system chose: a number found free and
    # bound later could be taken by another program in between. Its start waits for its own first
    # answer, which a loaded machine gives late.
    sock = socket.socket()
    sock.bind(("127.0.0.1", 0))
    port = sock.getsockname()[1]

    class BoundController(Controller):
        def _create_server(self):
            return self.loop.create_server(self._factory_invoker, sock=sock, ssl=self.ssl_context)

    controller = BoundController(handler, hostname="127.0.0.1", port=port, server_kwargs=kwargs,
                                 ready_timeout=120, **controller_args)
    controller.start()
    print(port, flush=True)
    while True:
        time.sleep(3600)


if __name__ == "__main__":
    main()
