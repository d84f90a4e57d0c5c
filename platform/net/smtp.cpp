/*
 * Builds a MIME message in memory and uploads it over SMTP with libcurl. sendMail refuses a
 * missing host or an empty envelope before it touches the network, then has buildMailMessage join
 * the headers with the parts made by the small helpers. Each part starts with its own Content-Type
 * header, which lets parts nest or follow the main headers directly. During curl_easy_perform the
 * callbacks share one Envio: they take the message and the anchors from it and leave the server's
 * last reply there for the error text.
 */
#include "smtp.h"

#include "curlcomum.h"

#include <QFile>
#include <QLocale>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QTimeZone>
#include <QUuid>
#include <memory>

namespace {

// Control characters count as not ASCII, so a subject with a line break in it is encoded by
// palavraCodificada and cannot start a new header line. An empty text passes.
bool soAscii(const QString &texto)
{
    for (QChar c : texto)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// A header text as it goes: ASCII as typed, anything else as UTF-8 encoded
// words of at most 39 bytes each (so a folded line stays under 78 columns).
QByteArray palavraCodificada(const QString &texto)
{
    if (soAscii(texto))
        return texto.toUtf8();
    // Whole characters gather in pedaco until the next would pass 39 bytes: after 19 letters of
    // two bytes (38) the twentieth would make 40, so it opens a new word. A full 39 bytes give 52
    // base64 characters without padding, 64 with the markers.
    QByteArray saida;
    QByteArray pedaco;
    // The line break and space before every word but the first fold the header. A reader drops the
    // space between two encoded words, so the text joins again without a gap.
    auto fechar = [&] {
        if (pedaco.isEmpty())
            return;
        if (!saida.isEmpty())
            saida += "\r\n ";
        saida += "=?UTF-8?B?" + pedaco.toBase64() + "?=";
        pedaco.clear();
    };
    for (qsizetype i = 0; i < texto.size(); ++i) {
        // A surrogate pair stays in one word.
        const qsizetype n = texto.at(i).isHighSurrogate() && i + 1 < texto.size() ? 2 : 1;
        const QByteArray c = texto.mid(i, n).toUtf8();
        if (pedaco.size() + c.size() > 39)
            fechar();
        pedaco += c;
        i += n - 1;
    }
    fechar();
    return saida;
}

// "Name" <address>, the name encoded when it needs to be.
QByteArray enderecoComNome(const QString &nome, const QString &endereco)
{
    const QByteArray addr = endereco.trimmed().toUtf8();
    if (nome.trimmed().isEmpty())
        return addr;
    QByteArray n;
    if (soAscii(nome)) {
        // Backslashes are doubled before the quotes get theirs; the other way round, the backslash
        // added for a quote would be doubled too and the quote would end the string early.
        QString escapado = nome;
        escapado.replace(QLatin1String("\\"), QLatin1String("\\\\"))
            .replace(QLatin1String("\""), QLatin1String("\\\""));
        n = '"' + escapado.toUtf8() + '"';
    } else {
        n = palavraCodificada(nome);
    }
    return n + " <" + addr + ">";
}

// The typed addresses of a header, blank ones left out.
QByteArray listaDeEnderecos(const QStringList &lista)
{
    QByteArrayList partes;
    for (const QString &e : lista)
        if (!e.trimmed().isEmpty())
            partes << palavraCodificada(e);
    return partes.join(", ");
}

// Cuts the base64 at 76 characters, the longest line MIME allows for it. 100 bytes give 136
// characters, sent as lines of 76 and 60 with CR LF: 140, just what is reserved. Empty data gives
// no line.
QByteArray base64EmLinhas(const QByteArray &dados)
{
    const QByteArray b = dados.toBase64();
    QByteArray saida;
    saida.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76)
        saida += b.mid(i, 76) + "\r\n";
    return saida;
}

QByteArray parteTexto(const char *tipo, const QString &texto)
{
    return QByteArray("Content-Type: ") + tipo +
           "; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" + base64EmLinhas(texto.toUtf8());
}

// The underscores are outside the base64 alphabet, so no line of an encoded body can be taken for
// the boundary.
QByteArray novaFronteira()
{
    return "=_vx_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) +
           QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

// Expects parts that carry their own headers. The result begins with Content-Type as well, so an
// alternative block can be a part of a mixed one; each call draws its own boundary, which keeps
// the two levels apart.
QByteArray multipart(const char *subtipo, const QByteArrayList &partes)
{
    const QByteArray fronteira = novaFronteira();
    QByteArray saida =
        QByteArray("Content-Type: multipart/") + subtipo + "; boundary=\"" + fronteira + "\"\r\n\r\n";
    for (const QByteArray &p : partes)
        saida += "--" + fronteira + "\r\n" + p + "\r\n";
    saida += "--" + fronteira + "--\r\n";
    return saida;
}

QByteArray parteAnexo(const net::MailAttachment &anexo)
{
    const QByteArray nome = palavraCodificada(anexo.name);
    // The type by the name's extension, so the recipient's program opens a
    // PDF or an XML as one.
    const QByteArray tipo =
        QMimeDatabase().mimeTypeForFile(anexo.name, QMimeDatabase::MatchExtension).name().toLatin1();
    return "Content-Type: " + tipo + "; name=\"" + nome +
           "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" + nome +
           "\"\r\n\r\n" + base64EmLinhas(anexo.data);
}

// Mail dates need English day and month names, hence the C locale, and a numeric zone. The zone's
// digits come from the absolute value: -180 minutes gives "-0300", 330 gives "+0530".
QByteArray dataRfc(const QDateTime &data)
{
    const QDateTime local = data.toLocalTime();
    const int offset = local.offsetFromUtc() / 60;
    const QString sinal = offset < 0 ? QStringLiteral("-") : QStringLiteral("+");
    const int a = std::abs(offset);
    return (QLocale::c().toString(local, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + sinal +
            QStringLiteral("%1%2").arg(a / 60, 2, 10, QLatin1Char('0')).arg(a % 60, 2, 10, QLatin1Char('0')))
        .toLatin1();
}

// What the callbacks of one send share.
struct Envio
{
    QByteArray mensagem;
    qsizetype lido = 0;
    QByteArray ultimaResposta; // the server's last reply line
    QList<QByteArray> ancoras;
};

// Copies the next slice, at most what libcurl's buffer takes. Once lido has reached the end this
// returns 0, which libcurl reads as the end of the message.
size_t lerMensagem(char *buffer, size_t size, size_t count, void *user)
{
    auto *e = static_cast<Envio *>(user);
    const qsizetype n =
        std::min<qsizetype>(static_cast<qsizetype>(size * count), e->mensagem.size() - e->lido);
    memcpy(buffer, e->mensagem.constData() + e->lido, static_cast<size_t>(n));
    e->lido += n;
    return static_cast<size_t>(n);
}

// Only what the server says is kept: the client's lines (AUTH among them)
// never reach an error text.
int depurar(CURL *, curl_infotype tipo, char *dados, size_t tamanho, void *user)
{
    if (tipo == CURLINFO_HEADER_IN) {
        // dados has no terminating zero, so its length must be given. Each reply overwrites the
        // one before; blank lines do not.
        const QByteArray linha = QByteArray(dados, static_cast<qsizetype>(tamanho)).trimmed();
        if (!linha.isEmpty())
            static_cast<Envio *>(user)->ultimaResposta = linha;
    }
    return 0;
}

// libcurl calls this once its TLS context is set up and before the handshake, while further
// anchors can still be added.
CURLcode contextoTls(CURL *, void *sslContext, void *user)
{
    net::curlcomum::addAnchors(sslContext, static_cast<Envio *>(user)->ancoras);
    return CURLE_OK;
}

struct SmtpSlistDeleter
{
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};
struct SmtpCurlDeleter
{
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};

} // namespace

namespace net {

// Blind copies reach the server only through this list. An address typed twice stays in it twice.
QStringList mailEnvelope(const MailMessage &message)
{
    QStringList saida;
    for (const QStringList *lista : {&message.to, &message.cc, &message.bcc})
        for (const QString &e : *lista)
            if (!e.trimmed().isEmpty())
                saida << e.trimmed();
    return saida;
}

// HTML with one attachment becomes mixed(alternative(plain, html), file); plain text alone is a
// single part. No blank line follows MIME-Version, because the block appended there still begins
// with headers.
QByteArray buildMailMessage(const MailMessage &message, const QDateTime &date, const QString &messageId)
{
    QByteArray m;
    m += "Date: " + dataRfc(date) + "\r\n";
    m += "From: " + enderecoComNome(message.fromName, message.fromAddress) + "\r\n";
    if (!listaDeEnderecos(message.to).isEmpty())
        m += "To: " + listaDeEnderecos(message.to) + "\r\n";
    if (!listaDeEnderecos(message.cc).isEmpty())
        m += "Cc: " + listaDeEnderecos(message.cc) + "\r\n";
    if (!listaDeEnderecos(message.replyTo).isEmpty())
        m += "Reply-To: " + listaDeEnderecos(message.replyTo) + "\r\n";
    m += "Subject: " + palavraCodificada(message.subject) + "\r\n";
    m += "Message-ID: <" + messageId.toUtf8() + ">\r\n";
    if (!message.readReceiptTo.trimmed().isEmpty())
        m += "Disposition-Notification-To: " + message.readReceiptTo.trimmed().toUtf8() + "\r\n";
    m += "MIME-Version: 1.0\r\n";

    // Readers prefer the last alternative they can show, so the HTML must come after the plain
    // text. An empty altBody still sends an empty plain part.
    const QByteArray corpo = message.html
                                 ? multipart("alternative", {parteTexto("text/plain", message.altBody),
                                                             parteTexto("text/html", message.body)})
                                 : parteTexto("text/plain", message.body);
    if (message.attachments.isEmpty())
        return m + corpo;
    QByteArrayList partes{corpo};
    for (const MailAttachment &a : message.attachments)
        partes << parteAnexo(a);
    return m + multipart("mixed", partes);
}

SmtpResult sendMail(const SmtpAccount &account, const MailMessage &message)
{
    SmtpResult r;
    const QStringList envelope = mailEnvelope(message);
    if (account.host.trimmed().isEmpty()) {
        r.error = QStringLiteral("Servidor SMTP não configurado. Informe o servidor de envio de e-mails nas "
                                 "configurações do sistema.");
        return r;
    }
    if (envelope.isEmpty()) {
        r.error = QStringLiteral("Nenhum destinatário informado para o e-mail.");
        return r;
    }
    curlcomum::globalInit();
    std::unique_ptr<CURL, SmtpCurlDeleter> handle(curl_easy_init());
    CURL *c = handle.get();
    if (!c) {
        r.error = curlcomum::errorText(CURLE_FAILED_INIT);
        return r;
    }
    Envio e;
    // What follows the first @ of the sender becomes the right side of the Message-ID; without an
    // @ it is localhost.
    const QString dominio = message.fromAddress.section(QLatin1Char('@'), 1).trimmed();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('@') +
                       (dominio.isEmpty() ? QStringLiteral("localhost") : dominio);
    e.mensagem = buildMailMessage(message, QDateTime::currentDateTime(), id);
    if (!account.caFile.isEmpty()) {
        QFile f(account.caFile);
        if (f.open(QIODevice::ReadOnly))
            e.ancoras << f.readAll();
    }

    const bool implicito = account.security == SmtpSecurity::implicitTls;
    // A port set in the account wins: implicitTls with port 0 gives 465, startTls with port 2525
    // keeps 2525.
    const int porta = account.port > 0 ? account.port : (implicito ? 465 : 587);
    const QByteArray url = (implicito ? QByteArray("smtps://") : QByteArray("smtp://")) +
                           account.host.trimmed().toUtf8() + ':' + QByteArray::number(porta);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, curlcomum::openSocket);
    // The smtps scheme is under TLS already and needs no upgrade. CURLUSESSL_ALL ends the transfer
    // when the upgrade fails, CURLUSESSL_TRY goes on without it.
    if (!implicito)
        curl_easy_setopt(c, CURLOPT_USE_SSL,
                         account.security == SmtpSecurity::startTls ? long(CURLUSESSL_ALL)
                                                                    : long(CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    // Zero turns off libcurl's cache of the parsed certificate store, so anchors added for one
    // account are not mixed into a store kept for other connections.
    curl_easy_setopt(c, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, contextoTls);
    curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &e);
    const QByteArray usuario = account.user.toUtf8();
    const QByteArray senha = account.password;
    // Without a user no login is set up, even if the account holds a password.
    if (!account.user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
    }
    if (account.timeoutMs > 0)
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(account.timeoutMs));
    const QByteArray de = '<' + message.fromAddress.trimmed().toUtf8() + '>';
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.constData());
    // curl_slist_append copies each string, so the temporaries may go. The option set below does
    // not copy the list itself, so destinatarios must hold it until the transfer is over.
    curl_slist *lista = nullptr;
    for (const QString &a : envelope)
        lista = curl_slist_append(lista, ('<' + a.toUtf8() + '>').constData());
    std::unique_ptr<curl_slist, SmtpSlistDeleter> destinatarios(lista);
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, lista);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, lerMensagem);
    curl_easy_setopt(c, CURLOPT_READDATA, &e);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(e.mensagem.size()));
    // libcurl calls the debug function only in verbose mode; without this line ultimaResposta
    // would stay empty and errors would lack the server's reply.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, depurar);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &e);

    const CURLcode codigo = curl_easy_perform(c);
    if (codigo == CURLE_OK) {
        r.ok = true;
        return r;
    }
    // The user's words for the failure; the library's own text is English.
    r.error = curlcomum::errorText(codigo);
    if (!e.ultimaResposta.isEmpty())
        r.error += QStringLiteral(" (") + QString::fromUtf8(e.ultimaResposta) + QLatin1Char(')');
    // A server that echoes what it was sent must not make the password visible.
    if (!senha.isEmpty())
        r.error.replace(QString::fromUtf8(senha), QStringLiteral("****"));
    return r;
}

} // namespace net
