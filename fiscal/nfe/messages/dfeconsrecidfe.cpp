/*
 * Asks for the result of a batch by its receipt number and reads the answer with the protocols of
 * its documents. The same code serves several document types, because SufixoTag completes the
 * element names: with "NFe" they are consReciNFe, retConsReciNFe, protNFe and chNFe. LerXml reads
 * the general fields first and the protocols after them, and TextoLog turns the general fields
 * into text for a log.
 */
#include "dfeconsrecidfe.h"

#include "dfeauxiliar.h"
#include "vx_string.h"

// ---------------------------------------------------------------------------
// Request

TConsReciDFe::TConsReciDFe(const QString &AVersao, const QString &ADeclaracaoNamespace,
                           const QString &ASufixoTag)
    : Versao(AVersao), DeclaracaoNamespace(ADeclaracaoNamespace), SufixoTag(ASufixoTag)
{
}

// Clears the alerts and the text of an earlier call first, so the result speaks for this request
// alone.
bool TConsReciDFe::GerarXML()
{
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    // DeclaracaoNamespace is inserted as it stands, so it must be the complete xmlns attribute,
    // not just the address.
    Gerador.wGrupo(QStringLiteral("consReci") + SufixoTag + QLatin1Char(' ') + DeclaracaoNamespace +
                   QStringLiteral(" versao=\"") + Versao + QLatin1Char('"'));
    Gerador.wCampo(tcStr, QStringLiteral("BP03"), QStringLiteral("tpAmb"), 1, 1, 1, TpAmbToStr(tpAmb),
                   QStringLiteral("Identificação do Ambiente"));
    Gerador.wCampo(tcEsp, QStringLiteral("BP04"), QStringLiteral("nRec"), 15, 15, 1, nRec,
                   QStringLiteral("Numero do recibo"));
    Gerador.wGrupo(QStringLiteral("/consReci") + SufixoTag);
    return Gerador.ListaDeAlertas.isEmpty();
}

// ---------------------------------------------------------------------------
// Answer

TRetConsReciDFe::TRetConsReciDFe(const QString &ASufixoTag) : SufixoTag(ASufixoTag) {}

// True means that the answer could be read, not that the batch was accepted. That is told by
// cStat, and for each document by the cStat of its own item.
bool TRetConsReciDFe::LerXml()
{
    try {
        TLeitor &l = Leitor;
        // Puts the reader back on the whole answer, so the search doesn't start in a group left
        // from an earlier read.
        l.Grupo = l.Arquivo;
        if (l.rExtrai(1, QStringLiteral("retConsReci") + SufixoTag).isEmpty())
            return false;
        bool ok = false;
        versao = l.rAtributo(QStringLiteral("versao")).toString();
        tpAmb = StrToTpAmb(ok, l.rCampo(tcStr, QStringLiteral("tpAmb")).toString());
        verAplic = l.rCampo(tcStr, QStringLiteral("verAplic")).toString();
        nRec = l.rCampo(tcStr, QStringLiteral("nRec")).toString();
        cStat = l.rCampo(tcInt, QStringLiteral("cStat")).toInt();
        xMotivo = TrechoParaMensagem(l.rCampo(tcStr, QStringLiteral("xMotivo")).toString());
        cUF = l.rCampo(tcInt, QStringLiteral("cUF")).toInt();
        cMsg = l.rCampo(tcInt, QStringLiteral("cMsg")).toInt();
        xMsg = TrechoParaMensagem(l.rCampo(tcStr, QStringLiteral("xMsg")).toString());

        // Only a processed batch carries protocols worth reading.
        if (cStat == 104) {
            // The general fields must be read before this loop, since each rExtrai changes the
            // group rCampo reads from. With another status, such as 105 for a batch still being
            // processed, no item is added and the result is still true.
            for (int n = 1;; ++n) {
                const QString prot = l.rExtrai(1, QStringLiteral("prot") + SufixoTag, QString(), n);
                if (prot.isEmpty())
                    break;
                // The item is added before infProt is looked for. A protocol without that group
                // thus stays in the list, with its text in XMLprot and the other fields at their
                // defaults.
                TProtDFeCollectionItem *item = ProtDFe.New();
                item->XMLprot = prot;
                // Level 2 searches inside the protocol just extracted at level 1, so the fields
                // below belong to this document and not to a neighbour.
                if (l.rExtrai(2, QStringLiteral("infProt")).isEmpty())
                    continue;
                item->Id = l.rAtributo(QStringLiteral("Id")).toString();
                item->tpAmb = StrToTpAmb(ok, l.rCampo(tcStr, QStringLiteral("tpAmb")).toString());
                item->verAplic = l.rCampo(tcStr, QStringLiteral("verAplic")).toString();
                // The name of the key element also depends on the document type: "ch" and "NFe"
                // make chNFe.
                item->chDFe = l.rCampo(tcStr, QStringLiteral("ch") + SufixoTag).toString();
                item->dhRecbto = l.rCampo(tcDatHor, QStringLiteral("dhRecbto")).toDateTime();
                item->nProt = l.rCampo(tcStr, QStringLiteral("nProt")).toString();
                item->digVal = l.rCampo(tcStr, QStringLiteral("digVal")).toString();
                item->cStat = l.rCampo(tcInt, QStringLiteral("cStat")).toInt();
                item->xMotivo = TrechoParaMensagem(l.rCampo(tcStr, QStringLiteral("xMotivo")).toString());
                item->cMsg = l.rCampo(tcInt, QStringLiteral("cMsg")).toInt();
                item->xMsg = TrechoParaMensagem(l.rCampo(tcStr, QStringLiteral("xMsg")).toString());
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

// Gives one line for each general field, each ended by a space and a line break; the protocols are
// not listed.
QString TRetConsReciDFe::TextoLog(bool comMensagem) const
{
    // Joined piece by piece: an answer's text may hold "%1" itself.
    QString log = QStringLiteral("Versão Layout: ") + versao + QStringLiteral(" \r\nAmbiente: ") +
                  TpAmbToStr(tpAmb) + QStringLiteral(" \r\nVersão Aplicativo: ") + verAplic +
                  QStringLiteral(" \r\nRecibo: ") + nRec + QStringLiteral(" \r\nStatus Código: ") +
                  QString::number(cStat) + QStringLiteral(" \r\nStatus Descrição: ") + xMotivo +
                  QStringLiteral(" \r\nUF: ") + CodigoParaUF(cUF) + QStringLiteral(" \r\n");
    // The service's extra message is written only on request, even when it is empty and cMsg is 0.
    if (comMensagem)
        log += QStringLiteral("cMsg: ") + QString::number(cMsg) + QStringLiteral(" \r\nxMsg: ") + xMsg +
               QStringLiteral(" \r\n");
    return log;
}
