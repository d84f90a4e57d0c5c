#pragma once
// One e-mail message through an SMTP server, on libcurl: sender and name,
// recipients, copies, blind copies, reply-to, subject, a plain body or HTML
// with its plain alternative, attachments, the read-receipt header. Headers
// and names outside ASCII travel as UTF-8 encoded words. The server's
// certificate and host name are always verified.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace net {

struct MailAttachment
{
    QString name;    // as the recipient sees it
    QByteArray data; // the file's bytes
};

struct MailMessage
{
    QString fromAddress;
    QString fromName;
    QStringList to, cc, bcc, replyTo; // as typed; trimmed for the envelope
    QString subject;
    QString body;    // plain text, or HTML when html is set
    QString altBody; // the plain alternative of an HTML body
    bool html = false;
    QList<MailAttachment> attachments;
    QString readReceiptTo; // Disposition-Notification-To; empty: not asked
};

// How the connection is protected. implicitTls connects over TLS from the
// first byte (smtps); startTls requires the upgrade and fails without it;
// startTlsIfOffered upgrades when the server offers it.
enum class SmtpSecurity { implicitTls, startTls, startTlsIfOffered };

struct SmtpAccount
{
    QString host;
    int port = 0; // 0: 465 for implicitTls, else 587
    QString user;
    QByteArray password;
    SmtpSecurity security = SmtpSecurity::startTls;
    QString caFile;        // trusted beside the system's authorities
    int timeoutMs = 60000; // the whole exchange
};

struct SmtpResult
{
    bool ok = false;
    // Why it failed, in the user's language, and the server's last reply.
    // Never holds the password.
    QString error;
};

// The message as it goes on the wire (CR LF lines), with its Date and
// Message-ID. Bcc never appears in it.
QByteArray buildMailMessage(const MailMessage &message, const QDateTime &date, const QString &messageId);

// The addresses of the envelope: trimmed, empty ones dropped.
QStringList mailEnvelope(const MailMessage &message);

// Sends the message. Never raises.
SmtpResult sendMail(const SmtpAccount &account, const MailMessage &message);

} // namespace net
