/*
 * Assembles the nfeProc envelope from a signed NFe element and its protNFe. GerarXML uses the two
 * texts when at least one is filled; with both empty it loads the NFe from its file and takes the
 * protocol from the receipt answer, the situation answer or the object's own fields. Problems
 * gather in Gerador.ListaDeAlertas, which decides after each stage whether the work goes on. The
 * envelope is written last, once both parts are known to be there.
 */
#include "dfeprocnfe.h"

#include "dfedatahora.h"
#include "dfeleitor.h"
#include "dfenfecomum.h"
#include "dfeprocdocumento.h"

namespace {

const QString kNamespaceNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
using dfenfecomum::elemento;
using dfenfecomum::kNenhumValor;
using dfeproc::Entre;
using dfeproc::EscaparTexto;

const QString kArquivoNaoEncontrado = QStringLiteral("Arquivo não encontrado");

} // namespace

TProcNFe::TProcNFe()
{
    // The declaration and the envelope never show in alert paths.
    Gerador.IgnorarTagNivel = QStringLiteral("?xml|nfeProc");
    nProt.clear();
}

// For content cut out of an answer: it is already escaped there, so it is passed on without
// escaping it again.
QString TProcNFe::MontarTag(const QString &Tag, const QString &Texto)
{
    return dfeproc::MontarTag(Tag, Texto);
}

bool TProcNFe::GerarXML()
{
    Gerador.ListaDeAlertas.clear();

    // One filled text is enough to skip the files. The missing one is then reported by the checks
    // further down, not looked up on disk.
    if (XMLNFe.isEmpty() && XMLProt.isEmpty()) {
        bool protocoloDosCampos = false;
        QString xmlNFe, protNFe;

        // A failed load does not end the call. The later steps add their own alerts, so the caller
        // sees all that is missing at once, and nothing is written.
        if (!dfeproc::CarregarXML(ArqNFe, xmlNFe))
            Gerador.wAlerta(QStringLiteral("XR04"), QStringLiteral("NFE"), QStringLiteral("NFE"),
                            kArquivoNaoEncontrado);

        // The key comes from the Id of the NFe element and replaces whatever chNFe held. It has to
        // be set before the protocol is looked for, because the receipt search compares against
        // it.
        chNFe = dfeproc::ChaveDoId(xmlNFe, QStringLiteral("NFe")).trimmed();
        if (chNFe.isEmpty())
            Gerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("ID/NFE"),
                            QStringLiteral("Numero da chave da NFe"), kNenhumValor);

        // Without an answer file the protocol is built from the fields. With both file names
        // filled, neither file branch below runs and the missing protocol is reported before the
        // envelope is written.
        if (ArqRetConsReci.isEmpty() && ArqRetConsSit.isEmpty()) {
            if (!chNFe.isEmpty() || !nProt.isEmpty())
                protocoloDosCampos = true;
            else
                Gerador.wAlerta(QStringLiteral("XR06"), QStringLiteral("RECIBO/SITUAÇÃO"),
                                QStringLiteral("RECIBO/SITUAÇÃO"), kArquivoNaoEncontrado);
        }

        if (!ArqRetConsReci.isEmpty() && ArqRetConsSit.isEmpty() && !protocoloDosCampos) {
            if (dfeproc::ArquivoExiste(ArqRetConsReci)) {
                TLeitor leitor;
                leitor.CarregarArquivo(ArqRetConsReci);
                for (int i = 1;; ++i) {
                    // Takes the i-th protNFe of the batch; an empty result means there are no
                    // more. The rCampo calls that follow read from the group just extracted.
                    const QString grupo = leitor.rExtrai(1, QStringLiteral("protNFe"), QString(), i);
                    if (grupo.isEmpty())
                        break;
                    // Only the group of this key may give the protocol, even
                    // when nProt was already filled before the call.
                    bool desta =
                        !chNFe.isEmpty() && leitor.rCampo(tcStr, QStringLiteral("chNFe")).toString() == chNFe;
                    if (desta)
                        nProt = leitor.rCampo(tcStr, QStringLiteral("nProt")).toString();
                    // A group of the right key but with a blank number counts as a miss: it raises
                    // an alert and the search goes on.
                    if (desta && !nProt.trimmed().isEmpty()) {
                        protNFe = grupo;
                        // Drops the alerts raised for the groups passed on the way. If the key is
                        // in the third group, the first two have each left one, and these would
                        // make the call fail.
                        Gerador.ListaDeAlertas.clear();
                        break;
                    }
                    Gerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("PROTOCOLO/NFe"),
                                    QStringLiteral("Numero do protocolo"), kNenhumValor);
                }
            } else {
                Gerador.wAlerta(QStringLiteral("XR06"), QStringLiteral("PROTOCOLO"),
                                QStringLiteral("PROTOCOLO"), kArquivoNaoEncontrado);
            }
        }

        if (!ArqRetConsSit.isEmpty() && ArqRetConsReci.isEmpty() && !protocoloDosCampos) {
            QString resposta;
            if (dfeproc::CarregarXML(ArqRetConsSit, resposta)) {
                // The first cStat in the text is that of the answer itself, ahead of those in the
                // groups nested in it.
                const QString cStatSit =
                    Entre(resposta, QStringLiteral("<cStat>"), QStringLiteral("</cStat>"));
                // Cancelled documents carry their protocol in infCanc.
                const bool cancelada = cStatSit == QLatin1String("101") || cStatSit == QLatin1String("151") ||
                                       cStatSit == QLatin1String("155");
                // The opening markers stop before the ">" because these elements may carry an Id
                // attribute.
                const QString parte =
                    cancelada ? Entre(resposta, QStringLiteral("<infCanc"), QStringLiteral("</infCanc>"))
                              : Entre(resposta, QStringLiteral("<infProt"), QStringLiteral("</infProt>"));
                // The date and the number are cut from the chosen group, the other fields from
                // their first occurrence in the whole answer. A field the answer lacks still
                // yields an empty element.
                protNFe =
                    QStringLiteral("<protNFe versao=\"") + versao + QStringLiteral("\">") +
                    QStringLiteral("<infProt Id=\"ID") +
                    Entre(parte, QStringLiteral("<nProt>"), QStringLiteral("</nProt>")) +
                    QStringLiteral("\">") + MontarTag(QStringLiteral("tpAmb"), resposta) +
                    MontarTag(QStringLiteral("verAplic"), resposta) +
                    MontarTag(QStringLiteral("chNFe"), resposta) +
                    MontarTag(QStringLiteral("dhRecbto"), parte) + MontarTag(QStringLiteral("nProt"), parte) +
                    MontarTag(QStringLiteral("digVal"), resposta) +
                    MontarTag(QStringLiteral("cStat"), resposta) +
                    MontarTag(QStringLiteral("xMotivo"), resposta) +
                    MontarTag(QStringLiteral("cMsg"), resposta) +
                    MontarTag(QStringLiteral("xMsg"), resposta) + QStringLiteral("</infProt></protNFe>");
            } else {
                Gerador.wAlerta(QStringLiteral("XR06"), QStringLiteral("SITUAÇÃO"),
                                QStringLiteral("SITUAÇÃO"), kArquivoNaoEncontrado);
            }
        }

        if (protocoloDosCampos) {
            // An application version beginning with "SV" selects "SV" for the time offset.
            // Otherwise the first two digits of the key, the state code, do: a key beginning with
            // 35 gives 35.
            const QString uf = verAplic.startsWith(QLatin1String("SV")) ? QStringLiteral("SV")
                                                                        : CUFtoUF(chNFe.left(2).toInt());
            // The Id attribute needs the "ID" prefix, which is added only when absent: 135 becomes
            // ID135, and ID135 stays as it is.
            const QString id = nProt.contains(QLatin1String("ID")) ? nProt : QStringLiteral("ID") + nProt;
            // The offset entered the layout with version 3.10; before it only
            // the 19 characters of date and time are written.
            QString recebimento = dfedatahora::DataHoraComFuso(dhRecbto, uf);
            // This compares text, not numbers: "2.00" sorts before "3.10" and is cut, "4.00" sorts
            // after it and keeps the offset.
            if (versao < QLatin1String("3.10"))
                recebimento.truncate(19);
            // The fields hold plain text, so those that may contain "<" or "&" are escaped here,
            // unlike the parts copied from an answer.
            protNFe = QStringLiteral("<protNFe versao=\"") + versao + QStringLiteral("\">") +
                      QStringLiteral("<infProt Id=\"") + EscaparTexto(id) + QStringLiteral("\">") +
                      elemento(QStringLiteral("tpAmb"), TpAmbToStr(tpAmb)) +
                      elemento(QStringLiteral("verAplic"), EscaparTexto(verAplic)) +
                      elemento(QStringLiteral("chNFe"), EscaparTexto(chNFe)) +
                      elemento(QStringLiteral("dhRecbto"), recebimento) +
                      elemento(QStringLiteral("nProt"), EscaparTexto(nProt)) +
                      elemento(QStringLiteral("digVal"), EscaparTexto(digVal)) +
                      elemento(QStringLiteral("cStat"), QString::number(cStat)) +
                      elemento(QStringLiteral("xMotivo"), EscaparTexto(xMotivo)) +
                      elemento(QStringLiteral("cMsg"), QString::number(cMsg)) +
                      elemento(QStringLiteral("xMsg"), EscaparTexto(xMsg)) +
                      QStringLiteral("</infProt></protNFe>");
        }

        // Both are stored even when alerts were raised. As one filled text is enough to skip the
        // files, a caller who wants them read again must empty both first.
        XMLNFe = xmlNFe;
        XMLProt = protNFe;
    }

    if (!Gerador.ListaDeAlertas.isEmpty())
        return false;

    // Both parts are needed; building the envelope from one of them would
    // report a document that was never made.
    const QString elementoNFe = dfeproc::RecortarElemento(XMLNFe, QStringLiteral("NFe"));
    if (elementoNFe.isEmpty())
        Gerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("NFE"), QStringLiteral("XML da NFe"),
                        kNenhumValor);
    if (XMLProt.isEmpty())
        Gerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("PROTNFE"), QStringLiteral("XML do protocolo"),
                        kNenhumValor);
    if (!Gerador.ListaDeAlertas.isEmpty())
        return false;

    // Cleared only now that both checks have passed; an earlier clear would lose the previous
    // output on a failed call.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.wGrupo(QStringLiteral("?xml version=\"1.0\" encoding=\"UTF-8\"?"), QString(), false);
    Gerador.wGrupo(QStringLiteral("nfeProc versao=\"") + versao + QStringLiteral("\" xmlns=\"") +
                   kNamespaceNFe + QLatin1Char('"'));
    // Only the NFe element goes in, without what surrounded it in the file: an XML declaration
    // inside nfeProc would not be well-formed.
    Gerador.wTexto(elementoNFe);
    Gerador.wTexto(XMLProt);
    Gerador.wGrupo(QStringLiteral("/nfeProc"));
    return Gerador.ListaDeAlertas.isEmpty();
}
