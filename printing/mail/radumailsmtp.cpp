#include "radumailsmtp.h"

#include "chavesconfig.h"
#include "vx_cripto.h"
#include "vx_inifile.h"

#include "platform/rtl/exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <memory>

bool PareceHTML(const QString &texto)
{
    const QString maiusculo = texto.toUpper();
    return maiusculo.contains(QLatin1String("<HTM")) || maiusculo.contains(QLatin1String("<P"));
}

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
    stream->seek(0);
    Attachments << net::MailAttachment{nome, stream->readAll()};
}

void TRADuMailSMTP::LerConta()
{
    auto ler = [](const char *chave) {
        return LoadConfig(QStringLiteral("SENDMAIL"), QString::fromLatin1(chave), QString()).toString();
    };
    auto sim = [](const char *chave) {
        return LoadConfig(QStringLiteral("SENDMAIL"), QString::fromLatin1(chave), false).toBool();
    };
    From = ler("CONTAMAIL");
    FromName = ler("CONTANOME");
    Host = ler("CONTAHOST");
    Port = ler("CONTAPORT");
    Username = ler("CONTAUSER");
    const QString cifrada = ler("CONTAPASS");
    Password = cifrada.isEmpty() ? QString() : Decripta(cifrada, ChaveConfig(TChaveConfig::Email));
    SetSSL = sim("CONTASSL");
    SetTLS = sim("CONTATLS");
    ReadingConfirmation = sim("CONTACONF");
    CAFile = EmailArquivoCA();
}

QString EmailArquivoCA()
{
    return LoadConfig(QStringLiteral("SENDMAIL"), QStringLiteral("CONTACAFILE"), QString()).toString();
}

void TRADuMailSMTP::Send()
{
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
