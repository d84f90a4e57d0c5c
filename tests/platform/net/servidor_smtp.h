/*
 * Drives the external programs behind the e-mail tests through blocking QProcess calls with time
 * limits. Certificados has OpenSSL write a CA and a server certificate into a folder; Servidor
 * hands the certificate and key to the Python script and reads the port from the script's first
 * line of output. ler() runs a separate Python process on a message file and returns its headers,
 * bodies and attachments as JSON, so a test can compare them with what an independent parser sees.
 */
#pragma once
// The loopback SMTP server of the e-mail tests (servidor_smtp.py on Python's
// aiosmtpd), the certificates of a CA made for the test with OpenSSL, and a
// received message read back by Python's email package.
#include "testutil.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace smtpteste {

inline const QString kPython = QStringLiteral("/usr/bin/python3");
// True when the program ends within 60 seconds with exit code 0; one that cannot be started gives
// false too. Relative file names are resolved in pasta.
inline bool openssl(const QString &pasta, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(pasta);
    p.start(QStringLiteral("openssl"), args);
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

// A CA and a server certificate it signs for 127.0.0.1, made with OpenSSL.
struct Certificados
{
    // Full paths of PEM files. The prefix nome keeps several sets apart in one folder.
    QString ca, cert, chave;
    Certificados(const QString &pasta, const QString &nome)
    {
        ca = pasta + QLatin1Char('/') + nome + QString::fromUtf8("-ca.pem");
        cert = pasta + QLatin1Char('/') + nome + QString::fromUtf8("-srv.pem");
        chave = pasta + QLatin1Char('/') + nome + QString::fromUtf8("-srv.key");
        const QString caKey = pasta + QLatin1Char('/') + nome + QString::fromUtf8("-ca.key");
        const QString csr = pasta + QLatin1Char('/') + nome + QString::fromUtf8("-srv.csr");
        const QString ext = pasta + QLatin1Char('/') + nome + QString::fromUtf8("-ext.cnf");
        QFile f(ext);
        // The IP entry lets a client that connects by address match the certificate, which a DNS
        // entry alone would not do.
        if (f.open(QIODevice::WriteOnly))
            f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
        f.close();
        // Makes the self-signed CA. -nodes leaves its key without a passphrase, so the signing
        // step below does not stop to ask for one. EXPECT is used because GoogleTest's ASSERT
        // macros return from the function and cannot be used in a constructor; a failed step is
        // recorded and the next ones still run.
        EXPECT_TRUE(openssl(
            pasta, {QString::fromUtf8("req"), QString::fromUtf8("-x509"), QString::fromUtf8("-newkey"),
                    QString::fromUtf8("rsa:2048"), QString::fromUtf8("-nodes"), QString::fromUtf8("-keyout"),
                    caKey, QString::fromUtf8("-out"), ca, QString::fromUtf8("-days"), QString::fromUtf8("2"),
                    QString::fromUtf8("-subj"), QString::fromUtf8("/CN=CA ") + nome}));
        // Makes the server's key and a signing request, which the next step needs.
        EXPECT_TRUE(openssl(pasta, {QString::fromUtf8("req"), QString::fromUtf8("-newkey"),
                                    QString::fromUtf8("rsa:2048"), QString::fromUtf8("-nodes"),
                                    QString::fromUtf8("-keyout"), chave, QString::fromUtf8("-out"), csr,
                                    QString::fromUtf8("-subj"), QString::fromUtf8("/CN=127.0.0.1")}));
        // The names from the extension file enter the certificate here, through -extfile, as they
        // are not part of the request.
        EXPECT_TRUE(openssl(pasta, {QString::fromUtf8("x509"), QString::fromUtf8("-req"),
                                    QString::fromUtf8("-in"), csr, QString::fromUtf8("-CA"), ca,
                                    QString::fromUtf8("-CAkey"), caKey, QString::fromUtf8("-CAcreateserial"),
                                    QString::fromUtf8("-out"), cert, QString::fromUtf8("-days"),
                                    QString::fromUtf8("2"), QString::fromUtf8("-extfile"), ext}));
    }
};

// The Python server for one test; stopped when its stdin closes.
class Servidor
{
  public:
    Servidor(const QString &modo, const Certificados &c, const QString &pasta, const QString &usuario,
             const QByteArray &senha)
    {
        // The script receives these by position, so their order must match what it reads.
        m_p.start(kPython, {testutil::sourcePath(QStringLiteral("tests/platform/net/servidor_smtp.py")), modo,
                            c.cert, c.chave, pasta, usuario, QString::fromUtf8(senha)});
        // If nothing is printed within 30 seconds, or the line is not a number, porta() returns 0.
        if (m_p.waitForReadyRead(30000))
            m_porta = m_p.readLine().trimmed().toInt();
    }
    ~Servidor()
    {
        m_p.closeWriteChannel();
        // A script that has not ended after 10 seconds is killed, so that it does not outlive the
        // test.
        if (!m_p.waitForFinished(10000))
            m_p.kill();
    }
    int porta() const { return m_porta; }

  private:
    QProcess m_p;
    int m_porta = 0;
};

// What Python's email package reads of a saved message.
inline QJsonObject ler(const QString &arquivo)
{
    // A missing header becomes null in the JSON, which keeps it apart from an empty one.
    // Attachments are written as hex because JSON has no type for raw bytes.
    const char *script = R"(
import json, sys, email
from email import policy
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=policy.default)
def texto(tipo):
    p = m.get_body(preferencelist=(tipo,))
    return p.get_content() if p is not None and p.get_content_type() == 'text/' + tipo else None
out = {k: str(m[k]) if m[k] is not None else None for k in ('From', 'To', 'Cc', 'Bcc', 'Subject', 'Reply-To',
       'Disposition-Notification-To', 'Message-ID', 'Date')}
out['type'] = m.get_content_type()
body = m.get_body(preferencelist=('related', 'html', 'plain'))
out['bodytype'] = body.get_content_type() if body is not None else None
alt = [p for p in m.walk() if p.get_content_type() == 'multipart/alternative']
out['alternative'] = len(alt) > 0
out['plain'] = texto('plain')
out['html'] = texto('html')
out['anexos'] = [{'nome': a.get_filename(), 'hex': a.get_content().hex()} for a in m.iter_attachments()]
print(json.dumps(out))
)";
    QProcess p;
    p.start(kPython, {QString::fromUtf8("-c"), QString::fromUtf8(script), arquivo});
    p.waitForFinished(30000);
    // If the script fails or prints no valid JSON, the object is empty, and the test sees missing
    // keys rather than an error.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace smtpteste
