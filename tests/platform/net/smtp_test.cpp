// The SMTP sender against a loopback server (Python's aiosmtpd) with
// certificates of a CA made for the test: STARTTLS and implicit TLS with
// authentication, each message received parsed back by Python's email
// package.
#include "platform/net/curlcomum.h"
#include "platform/net/http.h"
#include "platform/net/smtp.h"
#include "tests/platform/net/servidor_smtp.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace smtpteste;

// Sends messages with net::sendMail to a server started for each case, then checks the returned
// result and the numbered .eml and .env files found in that server's folder. The fixture makes its
// certificates once for the whole suite, while conta() and mensagem() give every test fresh values
// to alter. Server and account share this password, so a login fails only where a test changes one
// side. The error texts are checked against closed or missing servers, and the last test calls the
// message builder and the envelope function directly, with no server.
const QByteArray kSenha = "s3nha-Secreta!";

class Smtp : public ::testing::Test
{
  protected:
    // Switched on before each test of the fixture and off after it, so the setting does not leak
    // into tests that do not use the fixture.
    void SetUp() override { net::setLoopbackOnly(true); }
    void TearDown() override { net::setLoopbackOnly(false); }

    static std::unique_ptr<QTemporaryDir> pastaCerts;
    // The account trusts only the CA of certs. estranho is a second set, used to give a server a
    // certificate that the account cannot verify.
    static std::unique_ptr<Certificados> certs, estranho;
    static void SetUpTestSuite()
    {
        // The folder comes first because both certificate sets are given its path. QTemporaryDir
        // deletes its folder when destroyed, so the teardown releases it last.
        pastaCerts = std::make_unique<QTemporaryDir>();
        certs = std::make_unique<Certificados>(pastaCerts->path(), u("loja"));
        estranho = std::make_unique<Certificados>(pastaCerts->path(), u("outra"));
    }
    static void TearDownTestSuite()
    {
        certs.reset();
        estranho.reset();
        pastaCerts.reset();
    }

    net::SmtpAccount conta(int porta, net::SmtpSecurity seguranca) const
    {
        net::SmtpAccount a;
        a.host = u("127.0.0.1");
        a.port = porta;
        a.user = u("loja");
        a.password = kSenha;
        a.security = seguranca;
        // This stays the CA of certs even when the server was built with estranho; that mismatch
        // is what the untrusted certificate case rests on.
        a.caFile = certs->ca;
        a.timeoutMs = 20000;
        return a;
    }
    static net::MailMessage mensagem()
    {
        net::MailMessage m;
        m.fromAddress = u("loja@exemplo.com.br");
        m.fromName = u("Loja São João");
        m.to = {u("cliente@exemplo.com")};
        // The leading space here and the blank entry in Bcc are deliberate: the checks on the Cc
        // header and on the envelope expect the first trimmed and the second dropped.
        m.cc = {u(" contador@exemplo.com")};
        m.bcc = {u("oculto@exemplo.com"), u("  ")};
        m.subject = u("Orçamento nº 12 — DANFE");
        m.body = u("Segue o orçamento.\r\nAtenciosamente.");
        return m;
    }

    QTemporaryDir recebidos;
};

std::unique_ptr<QTemporaryDir> Smtp::pastaCerts;
std::unique_ptr<Certificados> Smtp::certs;
std::unique_ptr<Certificados> Smtp::estranho;

} // namespace

TEST_F(Smtp, BothTlsModesDeliverHeadersBodiesAndAttachments)
{
    // Every byte value once, including NUL, CR, LF and those above 127, so an attachment encoding
    // that drops or converts a byte shows up in the hex comparison.
    QByteArray binario;
    for (int i = 0; i < 256; ++i)
        binario.append(char(i));
    // Bare line feeds and bytes that are not valid UTF-8: treating this attachment as text would
    // change it.
    const QByteArray pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n";

    struct Modo
    {
        const char *nome;
        net::SmtpSecurity seguranca;
    };
    for (const Modo &modo :
         {Modo{"starttls", net::SmtpSecurity::startTls}, Modo{"implicit", net::SmtpSecurity::implicitTls}}) {
        SCOPED_TRACE(modo.nome);
        // Each mode expects its messages as 1.eml and 2.eml, so it needs a folder and a server of
        // its own. Declared before the server, the folder is also destroyed after it.
        QTemporaryDir pasta;
        Servidor servidor(u(modo.nome), *certs, pasta.path(), u("loja"), kSenha);
        ASSERT_GT(servidor.porta(), 0);
        const net::SmtpAccount a = conta(servidor.porta(), modo.seguranca);

        net::MailMessage simples = mensagem();
        // Only the first message asks for a receipt; the second is checked for the absence of that
        // header.
        simples.readReceiptTo = simples.fromAddress;
        const net::SmtpResult r1 = net::sendMail(a, simples);
        ASSERT_TRUE(r1.ok) << r1.error.toStdString();

        net::MailMessage html = mensagem();
        // HTML with an alternative text and attachments needs nested parts: multipart/mixed
        // outside, with the plain and HTML versions as alternatives inside it.
        html.html = true;
        html.body = u("<html><body><p>Segue a <b>nota</b>.</p></body></html>");
        html.altBody = u("Segue a nota.");
        html.attachments = {{u("nota fiscal.pdf"), pdf}, {u("ação.bin"), binario}};
        const net::SmtpResult r2 = net::sendMail(a, html);
        ASSERT_TRUE(r2.ok) << r2.error.toStdString();

        const QJsonObject m1 = ler(pasta.filePath(u("1.eml")));
        EXPECT_EQ(m1[u("From")].toString(), u("Loja São João <loja@exemplo.com.br>"));
        EXPECT_EQ(m1[u("To")].toString(), u("cliente@exemplo.com"));
        EXPECT_EQ(m1[u("Cc")].toString(), u("contador@exemplo.com"));
        // isNull() holds only for an explicit JSON null. A key absent from the object would be
        // undefined and fail here, so ler() has to report a missing header as null.
        EXPECT_TRUE(m1[u("Bcc")].isNull());
        EXPECT_EQ(m1[u("Subject")].toString(), u("Orçamento nº 12 — DANFE"));
        EXPECT_EQ(m1[u("type")].toString(), u("text/plain"));
        EXPECT_EQ(m1[u("plain")].toString(), u("Segue o orçamento.\r\nAtenciosamente."));
        EXPECT_EQ(m1[u("Disposition-Notification-To")].toString(), u("loja@exemplo.com.br"));
        EXPECT_FALSE(m1[u("Message-ID")].toString().isEmpty());
        EXPECT_FALSE(m1[u("Date")].toString().isEmpty());
        // The envelope: trimmed, blind copy included, blank dropped.
        QFile env(pasta.filePath(u("1.env")));
        ASSERT_TRUE(env.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(env.readAll()),
                  u("loja@exemplo.com.br\ncliente@exemplo.com\ncontador@exemplo.com\noculto@exemplo.com\n"));

        const QJsonObject m2 = ler(pasta.filePath(u("2.eml")));
        EXPECT_EQ(m2[u("type")].toString(), u("multipart/mixed"));
        EXPECT_TRUE(m2[u("alternative")].toBool());
        EXPECT_EQ(m2[u("plain")].toString(), u("Segue a nota."));
        EXPECT_TRUE(m2[u("html")].toString().contains(u("<b>nota</b>")));
        EXPECT_TRUE(m2[u("Disposition-Notification-To")].isNull());
        const QJsonArray anexos = m2[u("anexos")].toArray();
        ASSERT_EQ(anexos.size(), 2);
        EXPECT_EQ(anexos[0][u("nome")].toString(), u("nota fiscal.pdf"));
        // Compared as hex because raw attachment bytes, such as NUL or invalid UTF-8, do not
        // travel intact through a JSON string.
        EXPECT_EQ(anexos[0][u("hex")].toString(), QString::fromLatin1(pdf.toHex()));
        EXPECT_EQ(anexos[1][u("nome")].toString(), u("ação.bin"));
        EXPECT_EQ(anexos[1][u("hex")].toString(), QString::fromLatin1(binario.toHex()));
    }
}

TEST_F(Smtp, RefusedConnectionsSendNothingAndNeverShowThePassword)
{
    // A server whose certificate no trusted CA signed.
    {
        QTemporaryDir pasta;
        Servidor servidor(u("implicit"), *estranho, pasta.path(), u("loja"), kSenha);
        ASSERT_GT(servidor.porta(), 0);
        const net::SmtpResult r =
            net::sendMail(conta(servidor.porta(), net::SmtpSecurity::implicitTls), mensagem());
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_FALSE(QFile::exists(pasta.filePath(u("1.eml"))));
    }
    // A wrong password: the server's reply, not the password.
    {
        QTemporaryDir pasta;
        Servidor servidor(u("starttls"), *certs, pasta.path(), u("loja"), kSenha);
        ASSERT_GT(servidor.porta(), 0);
        net::SmtpAccount a = conta(servidor.porta(), net::SmtpSecurity::startTls);
        a.password = "senha-errada-123";
        const net::SmtpResult r = net::sendMail(a, mensagem());
        EXPECT_FALSE(r.ok);
        // 535 is SMTP's reply code for failed authentication. The error must open with the
        // system's own sentence and still carry the server's code.
        EXPECT_TRUE(r.error.contains(u("535"))) << r.error.toStdString();
        EXPECT_TRUE(r.error.startsWith(u("O servidor recusou o usuário ou a senha."))) << r.error.toStdString();
        EXPECT_FALSE(r.error.contains(u("senha-errada-123")));
        EXPECT_FALSE(QFile::exists(pasta.filePath(u("1.eml"))));
    }
    // STARTTLS required against a server that does not offer it: refused
    // before the password is sent.
    {
        QTemporaryDir pasta;
        Servidor servidor(u("plain"), *certs, pasta.path(), u("loja"), kSenha);
        ASSERT_GT(servidor.porta(), 0);
        const net::SmtpResult r =
            net::sendMail(conta(servidor.porta(), net::SmtpSecurity::startTls), mensagem());
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.contains(QString::fromUtf8(kSenha)));
        EXPECT_FALSE(QFile::exists(pasta.filePath(u("1.eml"))));
    }
}

// What the clerk reads when a message does not go: the system's Portuguese,
// never the transfer library's English.
TEST_F(Smtp, FailuresSpeakTheUsersLanguage)
{
    // A null host and one of blanks expect the same text, so blanks count as no host; a blank
    // recipient likewise counts as none.
    const struct
    {
        const char *caso;
        QString host;
        int porta;
        QStringList para;
        QString esperado;
    } casos[] = {
        {"sem servidor", QString(), 587, {u("x@y.z")},
         u("Servidor SMTP não configurado. Informe o servidor de envio de e-mails nas configurações do "
           "sistema.")},
        {"servidor em branco", u("  "), 587, {u("x@y.z")},
         u("Servidor SMTP não configurado. Informe o servidor de envio de e-mails nas configurações do "
           "sistema.")},
        {"sem destinatário", u("127.0.0.1"), 587, {u(" ")}, u("Nenhum destinatário informado para o e-mail.")},
        // Port 1 of the loopback: nobody listens.
        {"porta fechada", u("127.0.0.1"), 1, {u("x@y.z")},
         u("Não foi possível conectar ao servidor. Verifique o endereço, a porta e a conexão com a internet.")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        net::SmtpAccount a = conta(c.porta, net::SmtpSecurity::startTls);
        a.host = c.host;
        net::MailMessage m = mensagem();
        m.to = c.para;
        // mensagem() fills Cc and Bcc with valid addresses. Left in place, they would still be
        // recipients and the case without any could not arise.
        m.cc.clear();
        m.bcc.clear();
        const net::SmtpResult r = net::sendMail(a, m);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.esperado);
    }
    // Every code of the library has a text of the system's own.
    for (int codigo = 1; codigo < CURL_LAST; ++codigo) {
        // Code 0 is CURLE_OK, checked apart below because it must give an empty text. For the
        // others, comparing with curl_easy_strerror catches a fallback to the library's wording.
        const QString texto = net::curlcomum::errorText(static_cast<CURLcode>(codigo));
        EXPECT_FALSE(texto.isEmpty()) << codigo;
        EXPECT_NE(texto, QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(codigo)))) << codigo;
    }
    EXPECT_TRUE(net::curlcomum::errorText(CURLE_OK).isEmpty());
}

TEST(SmtpMensagem, LongAccentedSubjectFoldsAndBlindCopiesStayOut)
{
    net::MailMessage m;
    m.fromAddress = u("a@b.c");
    m.to = {u("x@y.z"), u(" ")};
    m.bcc = {u("oculto@y.z")};
    // Each ç takes two bytes, so the subject alone passes the 78 limit checked below even before
    // it is encoded, and has to be folded.
    m.subject = QString(40, QChar(0x00e7)); // 80 bytes of UTF-8
    // A fixed date and identifier keep the built message independent of the clock and of the
    // machine.
    const QByteArray bruto =
        net::buildMailMessage(m, QDateTime(QDate(2024, 12, 10), QTime(10, 0)), u("1@b.c"));
    EXPECT_FALSE(bruto.contains("oculto"));
    EXPECT_TRUE(bruto.contains("To: x@y.z\r\n"));
    // Splitting at LF leaves the CR on each line, so the limit of 78 counts it: at most 77 other
    // characters fit.
    for (const QByteArray &linha : bruto.split('\n'))
        EXPECT_LE(linha.size(), 78) << linha.constData();
    // The blind copy is absent from the message bytes but must be in the envelope, or it would
    // never be delivered. The blank recipient is dropped.
    EXPECT_EQ(net::mailEnvelope(m), QStringList({u("x@y.z"), u("oculto@y.z")}));
}
