/*
 * Builds one outgoing message in memory and hands it, with an SMTP account, to the platform's mail
 * client in a single blocking call. Attachments are read when they are added, so their files may
 * change or vanish before the send. The account travels between the settings and a plain struct,
 * the password encrypted on the way out and decrypted on the way in. The program's shared sender
 * reloads that account at each send; any other sender uses the fields its caller has set.
 */
#include "radumailsmtp.h"

#include "chavesconfig.h"
#include "vx_cripto.h"
#include "vx_inifile.h"

#include "platform/rtl/exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <memory>

// A prefix test, blind to case: "<pre>" counts as well as "<p>", while a text whose only tag is
// "<b>" stays plain.
bool PareceHTML(const QString &texto)
{
    const QString maiusculo = texto.toUpper();
    return maiusculo.contains(QLatin1String("<HTM")) || maiusculo.contains(QLatin1String("<P"));
}

// The account, IsHTML and Error keep their values, so whoever reuses a sender sets IsHTML again
// for the next message.
void TRADuMailSMTP::Clear()
{
    Addresses.clear();
    CC.clear();
    BCC.clear();
    ReplyTo.clear();
    Subject.clear();
    Body.clear();
    AltBody.clear();
    Attachments.clear();
}

void TRADuMailSMTP::AddAttachment(const QString &arquivo)
{
    QFile f(arquivo);
    // isFile turns directories away; a file that exists but cannot be opened raises the same
    // error.
    if (!QFileInfo(arquivo).isFile() || !f.open(QIODevice::ReadOnly))
        throw rtl::Exception(QStringLiteral("Add Attachment: File not Exists."));
    Attachments << net::MailAttachment{QFileInfo(arquivo).fileName(), f.readAll()};
}

void TRADuMailSMTP::AddAttachment(QIODevice *stream, const QString &nome)
{
    if (!stream)
        return;
    if (!stream->isOpen())
        stream->open(QIODevice::ReadOnly);
    // Rewinds so that a stream the caller has just filled is attached whole, not from its current
    // position. The stream stays the caller's, and stays open.
    stream->seek(0);
    Attachments << net::MailAttachment{nome, stream->readAll()};
}

namespace {

const QString kSecaoEmail = QStringLiteral("SENDMAIL");

} // namespace

TContaEmail LerContaEmail()
{
    auto ler = [](const char *chave) {
        return LoadConfig(kSecaoEmail, QString::fromLatin1(chave), QString()).toString();
    };
    auto sim = [](const char *chave) {
        return LoadConfig(kSecaoEmail, QString::fromLatin1(chave), false).toBool();
    };
    TContaEmail c;
    c.Mail = ler("CONTAMAIL");
    c.Nome = ler("CONTANOME");
    c.Host = ler("CONTAHOST");
    c.Porta = ler("CONTAPORT");
    c.Usuario = ler("CONTAUSER");
    const QString cifrada = ler("CONTAPASS");
    // An empty value means no password and skips the decryption. GravarContaEmail keeps the same
    // convention and must use the same key.
    c.Senha = cifrada.isEmpty() ? QString() : Decripta(cifrada, ChaveConfig(TChaveConfig::Email));
    c.SSL = sim("CONTASSL");
    c.TLS = sim("CONTATLS");
    c.Confirmacao = sim("CONTACONF");
    return c;
}

void GravarContaEmail(const TContaEmail &c)
{
    SaveConfig(kSecaoEmail, QStringLiteral("CONTAMAIL"), c.Mail);
    SaveConfig(kSecaoEmail, QStringLiteral("CONTANOME"), c.Nome);
    SaveConfig(kSecaoEmail, QStringLiteral("CONTAHOST"), c.Host);
    SaveConfig(kSecaoEmail, QStringLiteral("CONTAPORT"), c.Porta);
    SaveConfig(kSecaoEmail, QStringLiteral("CONTAUSER"), c.Usuario);
    SaveConfig(kSecaoEmail, QStringLiteral("CONTAPASS"),
               c.Senha.isEmpty() ? QString() : Encripta(c.Senha, ChaveConfig(TChaveConfig::Email)));
    SaveConfig(kSecaoEmail, QStringLiteral("CONTASSL"), c.SSL);
    SaveConfig(kSecaoEmail, QStringLiteral("CONTATLS"), c.TLS);
    SaveConfig(kSecaoEmail, QStringLiteral("CONTACONF"), c.Confirmacao);
}

void TRADuMailSMTP::LerConta()
{
    const TContaEmail c = LerContaEmail();
    From = c.Mail;
    FromName = c.Nome;
    Host = c.Host;
    Port = c.Porta;
    Username = c.Usuario;
    Password = c.Senha;
    SetSSL = c.SSL;
    SetTLS = c.TLS;
    ReadingConfirmation = c.Confirmacao;
    CAFile = EmailArquivoCA();
}

QString EmailArquivoCA()
{
    return LoadConfig(kSecaoEmail, QStringLiteral("CONTACAFILE"), QString()).toString();
}

void TRADuMailSMTP::Send()
{
    // Comes before the fields are copied below, so changed settings count from the next send and
    // account values set by hand on such a sender are overwritten.
    if (ContaDoPrograma)
        LerConta();
    Error.clear();
    net::SmtpAccount conta;
    conta.host = Host;
    conta.port = Port.trimmed().toInt();
    conta.user = Username;
    conta.password = Password.toUtf8();
    // Without either box and with a user, the upgrade is required all the
    // same: the password never crosses in clear.
    if (SetSSL)
        conta.security = net::SmtpSecurity::implicitTls;
    else if (SetTLS || !Username.isEmpty())
        conta.security = net::SmtpSecurity::startTls;
    else
        conta.security = net::SmtpSecurity::startTlsIfOffered;
    conta.caFile = CAFile;
    conta.timeoutMs = TimeoutMs;

    net::MailMessage m;
    m.fromAddress = From;
    m.fromName = FromName;
    m.to = Addresses;
    m.cc = CC;
    m.bcc = BCC;
    m.replyTo = ReplyTo;
    m.subject = Subject;
    m.html = IsHTML || PareceHTML(Body);
    m.body = Body;
    m.altBody = AltBody.isEmpty() ? Body : AltBody;
    m.attachments = Attachments;
    if (ReadingConfirmation)
        m.readReceiptTo = From;
    const net::SmtpResult r = net::sendMail(conta, m);
    if (!r.ok) {
        // Stored before the throw, so the text is still in the component after the exception has
        // been caught.
        Error = r.error;
        throw rtl::Exception(Error);
    }
}

TRADuMailSMTP &RemetentePrograma()
{
    static const std::unique_ptr<TRADuMailSMTP> remetente = [] {
        auto r = std::make_unique<TRADuMailSMTP>();
        r->ContaDoPrograma = true;
        return r;
    }();
    return *remetente;
}
