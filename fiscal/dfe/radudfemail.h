#pragma once
// What a fiscal-document component needs of an e-mail sender: a message that
// can be cleared, its recipient, copy, blind-copy and reply-to lists, subject,
// HTML body and plain body, file and stream attachments, and sending. The
// printing subsystem's SMTP sender implements it. A component links to one
// through a QPointer, so the link is cleared when the sender is destroyed.
#include <QObject>
#include <QString>

class QIODevice;

class TRADuMail : public QObject
{
  public:
    using QObject::QObject;
    ~TRADuMail() override = default;

    // Clears recipients, copies, blind copies, reply-to addresses, subject,
    // bodies and attachments.
    virtual void Clear() = 0;
    virtual void AddAddress(const QString &endereco) = 0;
    virtual void AddCC(const QString &endereco) = 0;
    virtual void AddBCC(const QString &endereco) = 0;
    virtual void AddReplyTo(const QString &endereco) = 0;
    virtual void setSubject(const QString &assunto) = 0;
    virtual void setBody(const QString &corpo) = 0;
    virtual void setAltBody(const QString &corpoTexto) = 0;
    virtual void ClearAttachments() = 0;
    // A missing file fails here, in the sender.
    virtual void AddAttachment(const QString &arquivo) = 0;
    // The stream's content under the given name.
    virtual void AddAttachment(QIODevice *stream, const QString &nome) = 0;
    // Errors of the sender propagate as its exceptions.
    virtual void Send() = 0;
};
