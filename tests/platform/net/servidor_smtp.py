#!/usr/bin/python3
"""Loopback SMTP server of the e-mail tests.

Usage: servidor_smtp.py MODE CERT KEY OUTDIR USER PASSWORD
MODE: starttls (upgrade required), implicit (TLS from the first byte) or
plain (no TLS offered). Authentication is required (over TLS where there
is TLS). Each message received is saved as OUTDIR/N.eml with its envelope
in OUTDIR/N.env. Prints the port on one line once ready; stops when stdin
closes.
"""
import os
import socket
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, SMTP


def porta_livre():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    p = s.getsockname()[1]
    s.close()
    return p


class Guardar:
    def __init__(self, pasta):
        self.pasta = pasta
        self.n = 0

    async def handle_DATA(self, server, session, envelope):
        self.n += 1
        base = os.path.join(self.pasta, str(self.n))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".env", "w") as f:
            f.write(envelope.mail_from + "\n" + "\n".join(envelope.rcpt_tos) + "\n")
        return "250 Message accepted for delivery"


def main():
    modo, cert, chave, pasta, usuario, senha = sys.argv[1:7]

    def autenticar(server, session, envelope, mechanism, auth_data):
        ok = auth_data.login.decode() == usuario and auth_data.password.decode() == senha
        return AuthResult(success=ok, handled=False)

    contexto = None
    if modo != "plain":
        contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        contexto.load_cert_chain(cert, chave)
    kwargs = dict(authenticator=autenticar, auth_required=True)
    if modo == "starttls":
        kwargs.update(tls_context=contexto, require_starttls=True, auth_require_tls=True)
    else:
        kwargs.update(auth_require_tls=False)
    porta = porta_livre()
    controller = Controller(
        Guardar(pasta),
        hostname="127.0.0.1",
        port=porta,
        ssl_context=contexto if modo == "implicit" else None,
        server_hostname="localhost",
        **kwargs,
    )
    controller.start()
    print(porta, flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
