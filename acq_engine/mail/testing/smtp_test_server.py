#!/usr/bin/python3
"""A real SMTP server on loopback for the mail client's tests (aiosmtpd).

Prints "PORT <n>" once it listens (or "REFUSED <errno>" and ends when it cannot listen where it
was asked to), then one line per event:
  AUTH <mechanism>                   the client started a log-in
  MAIL {"from":..,"to":[..],"tls":..,"user":..,"data":..}   a mail was accepted
Runs until it is killed.
"""
import argparse
import asyncio
import json
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult


def say(line):
    print(line, flush=True)


class Recording_Handler:
    async def handle_DATA(self, server, session, envelope):
        user = None
        if session.authenticated and session.auth_data is not None:
            user = session.auth_data.login.decode("utf-8", "replace")
        say("MAIL " + json.dumps({
            "from": envelope.mail_from,
            "to": envelope.rcpt_tos,
            "tls": session.ssl is not None,
            "user": user,
            "data": envelope.original_content.decode("latin-1"),
        }))
        return "250 OK"


class Test_Smtp(SMTP):
    def __init__(self, *args, refuse_ehlo=False, **kwargs):
        super().__init__(*args, **kwargs)
        self._refuse_ehlo = refuse_ehlo

    async def smtp_EHLO(self, hostname):
        if self._refuse_ehlo:
            await self.push("502 5.5.1 EHLO not implemented")
            return
        await super().smtp_EHLO(hostname)

    async def smtp_AUTH(self, arg):
        say("AUTH " + (arg.split()[0] if arg else ""))
        await super().smtp_AUTH(arg)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", help="certificate: offer STARTTLS")
    parser.add_argument("--key")
    parser.add_argument("--user", help="offer AUTH and accept this user")
    parser.add_argument("--password", default="")
    parser.add_argument("--only-mechanism", help="offer only this AUTH mechanism")
    parser.add_argument("--auth-without-tls", action="store_true",
                        help="offer AUTH on a plain connection too")
    parser.add_argument("--refuse-ehlo", action="store_true")
    parser.add_argument("--host", default="127.0.0.1", help="loopback address to listen on")
    parser.add_argument("--port", type=int, default=0, help="port to listen on; 0: any free one")
    options = parser.parse_args()

    tls_context = None
    if options.cert:
        tls_context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls_context.load_cert_chain(options.cert, options.key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (options.user is not None
              and auth_data.login == options.user.encode()
              and auth_data.password == options.password.encode())
        # handled=False: the server itself answers a refusal with 535.
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

    exclude = []
    if options.only_mechanism:
        exclude = [m for m in ("PLAIN", "LOGIN") if m != options.only_mechanism]

    def factory():
        return Test_Smtp(
            Recording_Handler(),
            hostname="mail.test",
            tls_context=tls_context,
            authenticator=authenticator if options.user is not None else None,
            auth_require_tls=not options.auth_without_tls,
            auth_exclude_mechanism=exclude,
            refuse_ehlo=options.refuse_ehlo,
            timeout=60,
        )

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    try:
        server = loop.run_until_complete(loop.create_server(factory, options.host, options.port))
    except OSError as error:
        say("REFUSED %d" % (error.errno or 0))
        return 2
    say("PORT %d" % server.sockets[0].getsockname()[1])
    loop.run_forever()


if __name__ == "__main__":
    sys.exit(main())
