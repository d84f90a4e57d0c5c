#pragma once
// Documents leave the store by e-mail: the sending routine, the dialog's
// entry points for one or several attachments, and the registry entries the
// other areas reach them through.
#include <QString>
#include <QStringList>

// The error text of the last send; cleared before each send.
QString EmailUltimoErro();

// Sends one message through the given account. The message is HTML when its
// text holds "<HTM" or "<P" in upper case, or when forced; its lines are the
// body and the plain alternative. With wait the send runs here under the
// wait cursor; otherwise in a worker thread whose result reaches this
// thread's event loop. Then "Erro ao Enviar" with the error text, or
// "Concluído" / "Envio concluído!". A failure of the send itself (connection,
// authentication, refusal) and a missing attachment ("Add Attachment: File
// not Exists.", before any connection) raise rtl::Exception to the caller.
void EnviarEmail(const QString &host, const QString &porta, const QString &usuario, const QString &senha,
                 const QString &remetente, const QString &destinatario, const QString &assunto,
                 const QStringList &mensagem, bool ssl, const QStringList &copias, const QStringList &anexos,
                 bool confirmacaoLeitura, bool aguardar, const QString &nomeRemetente, bool tls,
                 bool forcarHTML);

// The e-mail dialog with the file as its only attachment, for the kind of
// document ("danfe", ...); freed afterwards.
void EnviarAnexoFormEmail(const QString &arquivo, const QString &destinatario, const QString &tipo);
// The same with several attachments, in the order given.
void EnviarAnexoFormMultiplos(const QString &destinatario, const QString &tipo, const QStringList &arquivos);

// Assigns the preview's e-mail hook and registers:
//   call "RemetenteEmail": "Remetente" out (the program's TRADuMail * as
//       quintptr), for the fiscal components;
//   call "EnviarAnexoForm": "Arquivo", "Destinatario", "Tipo" in;
//   call "EnviarAnexoFormMultiplos": "Destinatario", "Tipo", "Arquivos" in.
void InstallEmail();
