#pragma once
// The events of a note (correction letter, cancellation, cancellation by
// substitution, EPEC, recipient manifests) built and sent through the data
// module's NF-e component, and on top of them the cancellation of the
// current invoice (NTF), its NFC-e cancellation by substitution and its
// consult at the tax service.
#include <QDateTime>
#include <QString>
#include <QStringList>

// The operation every line of the event sender is logged under.
inline const char *kOperacaoEvento = "ENVIAR EVENTO";

// Builds one event of the kind (the component's event-type value: 1 letter,
// 2 cancellation, 3 to 6 manifests, 13 EPEC, 53 cancellation by
// substitution; any other gets batch 0 and no fields of its own) and sends
// it. True when the service registered it (128, 135, 136 or 155 in the
// first answer). Errors are caught: their message comes back in erro. The
// event list is empty on return; the answer stays in the event service.
bool NFeRADU_EnviaEvento(int tipo, int sequencia, const QString &chave, QString &erro,
                         const QDateTime &dataHora, const QString &justificativa, const QString &correcao,
                         const QString &descricao, const QString &protocolo,
                         const QString &chaveSubstituta = QString());

// Cancels the current note. silencioso (the pending-notes screen) leaves
// out the sales question and the final dialog, never the warning question;
// justificativa blank asks for one.
bool NFeRADU_CancelaNotaFiscal(bool silencioso, const QString &justificativa);
// Cancels the current NFC-e by substitution.
bool NFeRADU_CancelaSubstituicao();
// Consults the current note by its key; manterCarregada keeps the note the
// component holds instead of loading the archived XML. Errors of the
// component and of the service reach the caller before anything is written.
void NFeRADU_ConsultNotaFiscal(bool silencioso, bool manterCarregada);

// A reason's length is counted in characters, accents included.
bool NFeJustificativaValida(const QString &justificativa);

// Why an event is refused on a note the service never authorised (no
// protocol): what the note can still go through instead. acao is what it
// cannot do ("ser cancelada", "receber carta de correção").
QString NFeNotaNaoAutorizada(const QString &numero, const QString &acao);

// Registers the call "NFeRADU_ConsultNotaFiscal" ("Silencioso", "Recarregar"
// in), the calls "NFeRADU_CancelaNotaFiscal" ("Silencioso", "Justificativa"
// in, "Result" out), "NFeRADU_CancelaSubstituicao" ("Result" out) and
// "NFeRADU_EnviaEvento" ("Tipo", "Sequencia", "Chave", "DataHora",
// "Justificativa", "Correcao", "Descricao", "Protocolo", "ChaveSubstituta"
// in, "Erro", "Result" out).
void InstallEventosEntryPoints();
QStringList EventosEntryPoints();
