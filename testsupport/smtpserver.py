#!/usr/bin/python3
"""A throw-away SMTP server for tests, on aiosmtpd: listens on a free port of 127.0.0.1, prints
"PORT <n>" once it listens, and writes every message it takes into DIR as <n>.eml (the DATA bytes
as they arrived, dot-unstuffed, CRLF line ends) and <n>.json (envelope sender and recipients, the
login mechanism and user; written last, so its presence means the message is complete). It stops
when its standard input closes, so a test that dies takes it along."""

import argparse
import asyncio
import json
import os
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult


class Handler:
    def __init__(self, directory, refused, drop, hold, closing=()):
        self.directory = directory
        self.refused = {address.lower() for address in refused}
        self.closing = {address.lower() for address in closing}
        self.drop = drop
        self.hold = hold
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.closing:
            # A server going down says so, then hangs up (RFC 5321 3.8): the answer is written
            # first, the connection closed right after.
            asyncio.get_running_loop().call_later(0.05, server.transport.close)
            return "421 4.3.2 Service shutting down, closing transmission channel"
        if address.lower() in self.refused:
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.drop:
            # The connection breaks off after the message was sent, before the server answers.
            server.transport.abort()
            return "451 never seen"
        if self.hold:
            # The message is here; the answer waits until the test writes "release".
            open(os.path.join(self.directory, "held"), "w").close()
            while not os.path.exists(os.path.join(self.directory, "release")):
                await asyncio.sleep(0.02)
        self.count += 1
        base = os.path.join(self.directory, str(self.count))
        with open(base + ".eml", "wb") as out:
            out.write(envelope.original_content)
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "mail_options": envelope.mail_options,
            "auth_mechanism": getattr(session, "zuvo_mechanism", None),
            "auth_login": getattr(session, "zuvo_login", None),
            "tls": session.ssl is not None
            or server.transport.get_extra_info("ssl_object") is not None,
        }
        with open(base + ".json.part", "w") as out:
            json.dump(record, out)
        os.rename(base + ".json.part", base + ".json")
        return "250 2.0.0 Ok: queued as %d" % self.count


def main():
    # Logins over plain text are wanted here (to test them); aiosmtpd's warnings about it are noise.
    warnings.simplefilter("ignore")
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--mode", choices=["plain", "starttls", "tls"], default="plain")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--login", help="user:password the server asks for")
    parser.add_argument("--refuse", action="append", default=[])
    parser.add_argument("--close-on", action="append", default=[],
                        help="a recipient answered 421, after which the server hangs up")
    parser.add_argument("--drop-on-data", action="store_true")
    parser.add_argument("--hold-data", action="store_true")
    args = parser.parse_args()

    context = None
    if args.mode != "plain":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    login = None
    if args.login:
        user, _, password = args.login.partition(":")
        login = (user.encode(), password.encode())

    def authenticator(server, session, envelope, mechanism, auth_data):
        if login is None or (auth_data.login, auth_data.password) != login:
            return AuthResult(success=False, handled=False)
        session.zuvo_mechanism = mechanism
        session.zuvo_login = auth_data.login.decode()
        return AuthResult(success=True)

    handler = Handler(args.dir, args.refuse, args.drop_on_data, args.hold_data, args.close_on)

    def factory():
        return SMTP(
            handler,
            hostname="localhost",
            enable_SMTPUTF8=True,
            tls_context=context if args.mode == "starttls" else None,
            require_starttls=args.mode == "starttls",
            authenticator=authenticator if login else None,
            auth_required=login is not None,
            # Plain-text logins are allowed only to test them; the starttls mode still requires TLS.
            # Without a login to ask for, a plain server offers none (as aiosmtpd does unless told).
            auth_require_tls=args.mode == "starttls" or login is None,
        )

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(
        loop.create_server(factory, host="127.0.0.1", port=0,
                           ssl=context if args.mode == "tls" else None))
    port = server.sockets[0].getsockname()[1]
    print("PORT %d" % port, flush=True)

    def stdin_closed():
        if not sys.stdin.buffer.read1(4096):
            loop.stop()

    loop.add_reader(sys.stdin.fileno(), stdin_closed)
    loop.run_forever()
    server.close()


if __name__ == "__main__":
    main()
