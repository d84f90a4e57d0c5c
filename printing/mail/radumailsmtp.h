#pragma once
// The program's e-mail sender: the mail component the fiscal components send
// through, over the SMTP client of the platform. The account is set field by
// field, or read from the store's settings (section SENDMAIL) before each
// send when it is the program's own sender.
#include "radudfemail.h"

#include "platform/net/smtp.h"

#include <QString>
#include <QStringList>

class TRADuMailSMTP : public TRADuMail
{
  public:
    using TRADuMail::TRADuMail;

    // The account.
    QString Host;
    QString Port;
    QString Username;
    QString Password; // in clear in memory only; never logged or shown
    QString From;
    QString FromName;
    bool SetSSL = false; // TLS from the first byte
    bool SetTLS = false; // STARTTLS required
    bool ReadingConfirmation = false;
    // Trusted beside the system's authorities; empty: the system's only.
    QString CAFile;
    int TimeoutMs = 60000;
    // Before each send, the account comes from section SENDMAIL.
    bool ContaDoPrograma = false;

    // The message.
    QString Subject;
    QString Body;
    QString AltBody;
    // Sent as HTML with its plain alternative; also when the body looks like
    // HTML ("<HTM" or "<P" in upper case).
    bool IsHTML = false;
    QStringList Addresses, CC, BCC, ReplyTo;
    QList<net::MailAttachment> Attachments;

    // The last send's error text; empty after a success.
    QString Error;

    void Clear() override;
    void AddAddress(const QString &endereco) override { Addresses << endereco; }
    void AddCC(const QString &endereco) override { CC << endereco; }
    void AddBCC(const QString &endereco) override { BCC << endereco; }
    void AddReplyTo(const QString &endereco) override { ReplyTo << endereco; }
    void setSubject(const QString &assunto) override { Subject = assunto; }
    void setBody(const QString &corpo) override { Body = corpo; }
    void setAltBody(const QString &corpoTexto) override { AltBody = corpoTexto; }
    void ClearAttachments() override { Attachments.clear(); }
    // rtl::Exception "Add Attachment: File not Exists." for a missing file.
    void AddAttachment(const QString &arquivo) override;
    void AddAttachment(QIODevice *stream, const QString &nome) override;
    // Sends; a failure raises rtl::Exception with the server's reply (never
    // the password) and leaves it in Error.
    void Send() override;

    // The account of section SENDMAIL (the password unscrambled).
    void LerConta();
};

// The store's account in section SENDMAIL, the password unscrambled in
// memory and scrambled in the file.
struct TContaEmail
{
    QString Mail, Nome, Host, Porta, Usuario, Senha;
    bool SSL = false, TLS = false, Confirmacao = false;
};
TContaEmail LerContaEmail();
void GravarContaEmail(const TContaEmail &conta);

// The authorities' file the store trusts beside the system's (key
// CONTACAFILE of section SENDMAIL); empty: the system's only.
QString EmailArquivoCA();

// True when the text holds "<HTM" or "<P" in upper case.
bool PareceHTML(const QString &texto);

// The program's one sender (ContaDoPrograma set), created on first use and
// freed at exit.
TRADuMailSMTP &RemetentePrograma();
