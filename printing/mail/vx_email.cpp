/*
 * Turns one call with loose parameters into a filled mail component, sends it on the calling
 * thread or on a worker, and shows the outcome. The last error text sits in one process-wide
 * string, cleared when a send starts; the worker does not touch it, but queues a closure that
 * does. The dialog routines only open the e-mail form, which comes back to the send routine with
 * its fields. The install step publishes the dialog and the program's shared sender under the
 * names other areas call.
 */
#include "vx_email.h"

#include "entrypoints.h"
#include "radumailsmtp.h"
#include "vx_dialog.h"
#include "vx_email_form.h"
#include "vx_previewfr.h"
#include "vx_trataerros.h"

#include "platform/rtl/exceptions.h"
#include "platform/ui/waitcursor.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QThread>
#include <QVariant>
#include <memory>

namespace {

QString &ultimoErro()
{
    static QString erro;
    return erro;
}

void mostrarResultado(const QString &erro)
{
    ultimoErro() = erro;
    if (!erro.isEmpty())
        MsgErro(QStringLiteral("Erro ao Enviar"), erro);
    else
        MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Envio concluído!"));
}

} // namespace

QString EmailUltimoErro()
{
    return ultimoErro();
}

void EnviarEmail(const QString &host, const QString &porta, const QString &usuario, const QString &senha,
                 const QString &remetente, const QString &destinatario, const QString &assunto,
                 const QStringList &mensagem, bool ssl, const QStringList &copias, const QStringList &anexos,
                 bool confirmacaoLeitura, bool aguardar, const QString &nomeRemetente, bool tls,
                 bool forcarHTML)
{
    // Shared ownership, because the worker and the queued closure still hold the component after
    // this function has returned.
    auto mail = std::make_shared<TRADuMailSMTP>();
    ultimoErro().clear();
    mail->Host = host;
    mail->Port = porta;
    mail->Username = usuario;
    mail->Password = senha;
    mail->From = remetente;
    mail->FromName = nomeRemetente;
    mail->Subject = assunto;
    mail->AddAddress(destinatario);
    mail->ReadingConfirmation = confirmacaoLeitura;
    for (const QString &c : copias)
        mail->AddCC(c);
    // Files are read here, before the two paths part, so a missing one raises to the caller even
    // when the send would run in the worker.
    for (const QString &a : anexos)
        mail->AddAttachment(a);
    mail->CAFile = EmailArquivoCA();
    mail->SetSSL = ssl;
    mail->SetTLS = tls;
    const QString texto = mensagem.join(QStringLiteral("\r\n"));
    // Send tests the body again, so passing false for forcarHTML does not keep a text with "<p>"
    // plain.
    mail->IsHTML = forcarHTML || PareceHTML(texto);
    mail->Body = texto;
    mail->AltBody = texto;

    if (aguardar) {
        ui::WaitCursor espera;
        mail->Send();
        mostrarResultado(mail->Error);
        return;
    }
    // The send runs apart; its result, or its failure for the global handler,
    // comes back to this thread's event loop. The component lives until then.
    QObject *contexto = QCoreApplication::instance();
    QThread *trabalho = QThread::create([mail, contexto] {
        QString falha;
        try {
            mail->Send();
        } catch (const std::exception &e) {
            // An exception leaving the thread's function would end the program, so only its text
            // is carried over; the closure below rebuilds an exception from it for the handler.
            falha = vxtrataerros::messageOf(e);
        }
        // The application object as context makes the closure run in the GUI thread, the only one
        // where Qt allows windows.
        QMetaObject::invokeMethod(
            contexto,
            [mail, falha] {
                if (!falha.isEmpty()) {
                    ultimoErro() = falha;
                    if (TVXApplicationEvents *h = vxtrataerros::handler())
                        h->TrataErro(nullptr, rtl::Exception(falha));
                    else
                        vxtrataerros::showError(QStringLiteral("Erro"), falha);
                    return;
                }
                mostrarResultado(mail->Error);
            },
            Qt::QueuedConnection);
    });
    // Connected before the start, so that even a very short send cannot finish unnoticed; the
    // thread object then frees itself.
    QObject::connect(trabalho, &QThread::finished, trabalho, &QObject::deleteLater);
    trabalho->start();
}

void EnviarAnexoFormMultiplos(const QString &destinatario, const QString &tipo, const QStringList &arquivos)
{
    TFrmEmailSend form(tipo);
    form.EdtMailDest->setText(destinatario);
    form.Anexos = arquivos;
    form.ShowModal();
}

void EnviarAnexoFormEmail(const QString &arquivo, const QString &destinatario, const QString &tipo)
{
    EnviarAnexoFormMultiplos(destinatario, tipo, {arquivo});
}

void InstallEmail()
{
    EnviarAnexoForm = EnviarAnexoFormEmail;
    entrypoints::RegisterCall(QStringLiteral("RemetenteEmail"), [](QVariantMap &v) {
        // Converted to the base pointer before it becomes a number: whoever turns the number back
        // into a TRADuMail * needs the base's address. The sender stays owned by
        // RemetentePrograma.
        TRADuMail *remetente = &RemetentePrograma();
        v.insert(QStringLiteral("Remetente"), QVariant::fromValue(reinterpret_cast<quintptr>(remetente)));
    });
    entrypoints::RegisterCall(QStringLiteral("EnviarAnexoForm"), [](QVariantMap &v) {
        EnviarAnexoFormEmail(v.value(QStringLiteral("Arquivo")).toString(),
                             v.value(QStringLiteral("Destinatario")).toString(),
                             v.value(QStringLiteral("Tipo")).toString());
    });
    entrypoints::RegisterCall(QStringLiteral("EnviarAnexoFormMultiplos"), [](QVariantMap &v) {
        EnviarAnexoFormMultiplos(v.value(QStringLiteral("Destinatario")).toString(),
                                 v.value(QStringLiteral("Tipo")).toString(),
                                 v.value(QStringLiteral("Arquivos")).toStringList());
    });
}
