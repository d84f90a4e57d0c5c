#pragma once
// What the manifest's tax-service calls share among their units: the texts
// of their messages and errors, the names that answers may give to files,
// the manifests found by key and the mdfeProc built from a protocol. Not a
// public header of the library: only its web-service units include it.
#include <QDateTime>
#include <QString>
#include <exception>
#include <initializer_list>

namespace mdfe {

class TManifesto;
class TManifestos;
class TMDFeWebService;
class TRADuMDFe;
class TConfiguracoesMDFe;

namespace mdfews {

// CR LF + "- Inativo ou Inoperante tente novamente.".
const QString &Inoperante();
QString DataHoraLog(const QDateTime &dh);
// The error text of a call that has one: the service's name + CR LF + "- Inativo
// ou Inoperante tente novamente.", whatever failed; the cause follows it.
QString MsgErro(const QString &servico);
// Raises "Erro ao obter resposta do webservice." with the answer's start.
[[noreturn]] void RespostaIlegivel(const QString &retWS);
// The MDFe element of a manifest's text, from "<MDFe" to "</MDFe>": no
// declaration and no mdfeProc around it.
QString ElementoMDFe(const QString &xml);
// A text that names a saved request or answer file: only digits may do so,
// since a receipt comes from the answer and a "../" would write outside the
// folder. Anything else raises ERADuMDFeException "<oQue> inválido para
// nome de arquivo: \"<texto>\"".
QString PrefixoDeArquivo(const QString &texto, const QString &oQue);
// A text the caller gives (a batch number) names the files as it is, even
// empty; only a folder separator, which would write outside the folder, is
// refused with the same message.
QString PrefixoDoChamador(const QString &texto, const QString &oQue);
// A name taken from an answer (a key, an event Id, a CNPJ or CPF): digits
// only, of one of the lengths given; anything else raises
// ERADuMDFeException "<oQue> não serve como nome de arquivo: \"<texto>\"".
QString DigitosParaArquivo(const QString &texto, std::initializer_list<qsizetype> comprimentos,
                           const QString &oQue);
// The first manifest whose key is the digits of chave; none gives nullptr.
TManifesto *ManifestoDaChave(TManifestos &manifestos, const QString &chave);
// With ValidarDigest on and a digest in the protocol, the manifest's own must
// be the same, or ERADuMDFeException "DigestValue do documento <NumID> não
// confere.". The send and the result query compare them exactly; the key
// query only when the manifest has a digest, ignoring letter case.
enum class TConferencia { Exata, SemCaixa };
void ConferirDigest(TConfiguracoesMDFe &conf, TManifesto &m, const QString &digVal,
                    TConferencia modo = TConferencia::Exata);
// The manifest after its protocol: over its own file when it has one, then
// under its standard name when that is another file; as the settings say.
void SalvarManifesto(TRADuMDFe &componente, TManifesto &m);
// The manifest becomes its mdfeProc (the signed MDFe element and the
// protocol as it came); saved when salvar is on.
void MontarProcMDFe(TMDFeWebService &ws, TManifesto &m, const QString &XMLprot, bool salvar);
// The n-th element of that name in the text (from 1), whole; empty when none.
QString ElementoN(const QString &texto, const QString &tag, int n);

} // namespace mdfews
} // namespace mdfe
