/*
 * Wraps a manifest text and its protocol text in one mdfeProc document. When neither text is
 * given, they are first made from files: the key comes from the manifest's Id, and the protocol
 * from a receipt answer, a situation answer or the object's own fields, depending on which paths
 * are set. Problems are collected as alerts in Gerador, and that list both stops the assembly and
 * decides the result.
 */
#include "mdfeprocmdfe.h"

#include "dfeconversao.h"
#include "dfedatahora.h"
#include "dfeleitor.h"
#include "dfeprocdocumento.h"

namespace mdfe {

namespace {

const QString kNamespaceProcMDFe = QStringLiteral("http://www.portalfiscal.inf.br/mdfe");
const QString kProcArquivoNaoEncontrado = QStringLiteral("Arquivo não encontrado");
const QString kProcNenhumValor = QStringLiteral("Nenhum valor informado");

using dfeproc::Elemento;
using dfeproc::EscaparTexto;
using dfeproc::MontarTag;

// Spaces alone count as blank, so a padded key or protocol number is treated as missing.
bool emBrancoProc(const QString &s)
{
    return s.trimmed().isEmpty();
}

} // namespace

TProcMDFe::TProcMDFe()
{
    // The declaration and the envelope never show in alert paths.
    Gerador.IgnorarTagNivel = QStringLiteral("?xml|mdfeProc");
}

bool TProcMDFe::GerarXML()
{
    // The result is read from this list, so an alert left from an earlier call would turn a good
    // run into false.
    Gerador.ListaDeAlertas.clear();

    // One given text is enough to skip file mode; the paths are then not looked at.
    if (XML_MDFe.isEmpty() && XML_Prot.isEmpty()) {
        // File mode: whatever protocol number a caller left is not this
        // file's.
        nProt.clear();
        QString xmlMDFe, protMDFe;

        // A failed load does not end the method. It goes on with an empty text, so that one call
        // can report several problems together.
        if (!dfeproc::CarregarXML(PathMDFe, xmlMDFe))
            Gerador.wAlerta(QStringLiteral("XR04"), QStringLiteral("MDFe"), QStringLiteral("MDFe"),
                            kProcArquivoNaoEncontrado);

        // The key read from the manifest replaces whatever the caller had put in chMDFe; the
        // receipt groups below are matched against it.
        chMDFe = dfeproc::ChaveDoId(xmlMDFe, QStringLiteral("MDFe"));
        if (emBrancoProc(chMDFe))
            Gerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("ID/MDFe"),
                            QStringLiteral("Numero da chave do MDFe"), kProcNenhumValor);

        // The object's own fields serve as the protocol only when neither answer file is named.
        bool protocoloDosCampos = PathRetConsReciMDFe.isEmpty() && PathRetConsSitMDFe.isEmpty();
        if (protocoloDosCampos && emBrancoProc(chMDFe) && emBrancoProc(nProt)) {
            Gerador.wAlerta(QStringLiteral("XR06"), QStringLiteral("RECIBO/SITUAÇÃO"),
                            QStringLiteral("RECIBO/SITUAÇÃO"), kProcArquivoNaoEncontrado);
            protocoloDosCampos = false;
        }

        if (!PathRetConsReciMDFe.isEmpty() && PathRetConsSitMDFe.isEmpty()) {
            QString resposta;
            if (dfeproc::CarregarXML(PathRetConsReciMDFe, resposta)) {
                TLeitor leitor;
                leitor.Arquivo = resposta;
                // The protMDFe groups are asked for by number, from 1, until an empty one comes
                // back.
                for (int i = 1;; ++i) {
                    const QString grupo = leitor.rExtrai(1, QStringLiteral("protMDFe"), QString(), i);
                    if (grupo.isEmpty())
                        break;
                    // Only the group of this key gives the protocol.
                    if (leitor.rCampo(tcStr, QStringLiteral("chMDFe")).toString() == chMDFe)
                        nProt = leitor.rCampo(tcStr, QStringLiteral("nProt")).toString();
                    // nProt was cleared on entry, so it has a value only once the group of this
                    // key has been met. Groups passed before that each leave an XR01 alert, which
                    // the match wipes out: with the key in the second of three groups, the first
                    // adds an alert, the second clears the list and ends the loop.
                    if (!emBrancoProc(nProt)) {
                        protMDFe = grupo;
                        Gerador.ListaDeAlertas.clear();
                        break;
                    }
                    Gerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("PROTOCOLO/MDFe"),
                                    QStringLiteral("Numero do protocolo"), kProcNenhumValor);
                }
            } else {
                Gerador.wAlerta(QStringLiteral("XR06"), QStringLiteral("PROTOCOLO"),
                                QStringLiteral("PROTOCOLO"), kProcArquivoNaoEncontrado);
            }
        }

        if (!PathRetConsSitMDFe.isEmpty() && PathRetConsReciMDFe.isEmpty()) {
            QString resposta;
            if (dfeproc::CarregarXML(PathRetConsSitMDFe, resposta)) {
                const QString cStatSit =
                    dfeproc::Entre(resposta, QStringLiteral("<cStat>"), QStringLiteral("</cStat>")).trimmed();
                // A cancelled manifest carries its protocol in infCanc.
                const QString parte =
                    cStatSit == QLatin1String("101")
                        ? dfeproc::Entre(resposta, QStringLiteral("<infCanc"), QStringLiteral("</infCanc>"))
                        : dfeproc::Entre(resposta, QStringLiteral("<infProt"), QStringLiteral("</infProt>"));
                // The group is rebuilt tag by tag. Only dhRecbto and nProt are looked up in the
                // part chosen above; the other values are looked up in the whole answer.
                protMDFe = QStringLiteral("<protMDFe versao=\"") + Versao + QStringLiteral("\"><infProt>") +
                           MontarTag(QStringLiteral("tpAmb"), resposta) +
                           MontarTag(QStringLiteral("verAplic"), resposta) +
                           MontarTag(QStringLiteral("chMDFe"), resposta) +
                           MontarTag(QStringLiteral("dhRecbto"), parte) +
                           MontarTag(QStringLiteral("nProt"), parte) +
                           MontarTag(QStringLiteral("digVal"), resposta) +
                           MontarTag(QStringLiteral("cStat"), resposta) +
                           MontarTag(QStringLiteral("xMotivo"), resposta) + QStringLiteral("</infProt>");
                // The infFisco group is added only when the answer has text in cMsg.
                if (!dfeproc::Entre(resposta, QStringLiteral("<cMsg>"), QStringLiteral("</cMsg>")).isEmpty())
                    protMDFe += QStringLiteral("<infFisco>") + MontarTag(QStringLiteral("cMsg"), resposta) +
                                MontarTag(QStringLiteral("xMsg"), resposta) + QStringLiteral("</infFisco>");
                protMDFe += QStringLiteral("</protMDFe>");
            } else {
                Gerador.wAlerta(QStringLiteral("XR06"), QStringLiteral("SITUAÇÃO"),
                                QStringLiteral("SITUAÇÃO"), kProcArquivoNaoEncontrado);
            }
        }

        if (protocoloDosCampos) {
            // These values are plain fields, not XML, so the texts must be escaped here. The first
            // two digits of the key are the state code that selects the time zone of dhRecbto: a
            // key starting with 35 gives SP. An invalid date is passed on as an empty text.
            protMDFe = QStringLiteral("<protMDFe versao=\"") + EscaparTexto(Versao) +
                       QStringLiteral("\"><infProt>") + Elemento(QStringLiteral("tpAmb"), TpAmbToStr(tpAmb)) +
                       Elemento(QStringLiteral("verAplic"), EscaparTexto(verAplic)) +
                       Elemento(QStringLiteral("chMDFe"), EscaparTexto(chMDFe)) +
                       Elemento(QStringLiteral("dhRecbto"),
                                dhRecbto.isValid()
                                    ? dfedatahora::DataHoraComFuso(dhRecbto, CUFtoUF(chMDFe.left(2).toInt()))
                                    : QString()) +
                       Elemento(QStringLiteral("nProt"), EscaparTexto(nProt)) +
                       Elemento(QStringLiteral("digVal"), EscaparTexto(digVal)) +
                       Elemento(QStringLiteral("cStat"), QString::number(cStat)) +
                       Elemento(QStringLiteral("xMotivo"), EscaparTexto(xMotivo)) +
                       QStringLiteral("</infProt>");
            if (cMsg > 0 || !xMsg.isEmpty())
                protMDFe +=
                    QStringLiteral("<infFisco>") + Elemento(QStringLiteral("cMsg"), QString::number(cMsg)) +
                    Elemento(QStringLiteral("xMsg"), EscaparTexto(xMsg)) + QStringLiteral("</infFisco>");
            protMDFe += QStringLiteral("</protMDFe>");
        }

        // Both texts are stored even after an alert. A later call that finds either one filled
        // skips the files, so a caller reusing the object for other files must empty both first.
        XML_MDFe = xmlMDFe;
        XML_Prot = protMDFe;
    }

    // With a text missing and no alert raised, nothing is written and the result is still true;
    // true alone does not prove that there is output.
    if (!Gerador.ListaDeAlertas.isEmpty() || XML_MDFe.isEmpty() || XML_Prot.isEmpty())
        return Gerador.ListaDeAlertas.isEmpty();

    // A text without a whole MDFe element would give a document that was
    // never made.
    const QString elementoMDFe = dfeproc::RecortarElemento(XML_MDFe, QStringLiteral("MDFe"));
    if (elementoMDFe.isEmpty()) {
        Gerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("MDFe"), QStringLiteral("XML do MDFe"),
                        kProcNenhumValor);
        return false;
    }

    // The previous output is dropped only here, after the checks, which is why the early returns
    // leave it untouched.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.wGrupo(QStringLiteral("?xml version=\"1.0\" encoding=\"UTF-8\"?"), QString(), false);
    Gerador.wGrupo(QStringLiteral("mdfeProc versao=\"") + Versao + QStringLiteral("\" xmlns=\"") +
                   kNamespaceProcMDFe + QLatin1Char('"'));
    // The element cut out above is written, not XML_MDFe itself, so a declaration or envelope
    // around the manifest does not end up nested inside mdfeProc.
    Gerador.wTexto(elementoMDFe);
    Gerador.wTexto(XML_Prot);
    Gerador.wGrupo(QStringLiteral("/mdfeProc"));
    return Gerador.ListaDeAlertas.isEmpty();
}

} // namespace mdfe
