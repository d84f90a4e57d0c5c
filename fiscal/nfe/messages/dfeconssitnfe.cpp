/*
 * Builds the request that asks for the situation of one access key and reads the answer into plain
 * fields. The two halves share no state: the request is written through Gerador, while the answer
 * must be in Leitor.Arquivo before it is read. Reading moves a single reader from element to
 * element, and the field reads that follow an extraction take their values from the element just
 * extracted. The order of extractions therefore decides which element a repeated name such as
 * cStat comes from.
 */
#include "dfeconssitnfe.h"

#include "dfenfew.h" // kNamespaceNFe
#include "vx_string.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool cStatEntre(int cStat, std::initializer_list<int> valores)
{
    return std::find(valores.begin(), valores.end(), cStat) != valores.end();
}

} // namespace

// ---------------------------------------------------------------------------
// Request

bool TConsSitNFe::GerarXML()
{
    // Alerts and text of an earlier call are dropped first, so the result speaks for this request
    // alone.
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    // The attributes travel inside the group name, which is why the closing call below gives the
    // bare name after the slash.
    Gerador.wGrupo(QStringLiteral("consSitNFe ") + QString::fromUtf16(dfenfew::kNamespaceNFe) +
                   QStringLiteral(" versao=\"") + Versao + QLatin1Char('"'));
    Gerador.wCampo(tcStr, QStringLiteral("EP03"), QStringLiteral("tpAmb"), 1, 1, 1, TpAmbToStr(tpAmb),
                   QStringLiteral("Identificação do Ambiente"));
    Gerador.wCampo(tcStr, QStringLiteral("EP04"), QStringLiteral("xServ"), 9, 9, 1,
                   QStringLiteral("CONSULTAR"));
    Gerador.wCampo(tcEsp, QStringLiteral("EP05"), QStringLiteral("chNFe"), 44, 44, 1, chNFe,
                   QStringLiteral("Chave da NFe"));
    Gerador.wGrupo(QStringLiteral("/consSitNFe"));
    return Gerador.ListaDeAlertas.isEmpty();
}

// ---------------------------------------------------------------------------
// Answer

bool TRetConsSitNFe::LerXml()
{
    // An error of whatever type ends as false, so the caller cannot tell it from an answer without
    // the root element.
    try {
        TLeitor &l = Leitor;
        // The search starts again from the whole answer, not from the element where an earlier
        // read left the reader.
        l.Grupo = l.Arquivo;
        if (l.rExtrai(1, QStringLiteral("retConsSitNFe")).isEmpty())
            return false;
        bool ok = false;
        versao = l.rAtributo(QStringLiteral("versao")).toString();
        tpAmb = StrToTpAmb(ok, l.rCampo(tcStr, QStringLiteral("tpAmb")).toString());
        verAplic = l.rCampo(tcStr, QStringLiteral("verAplic")).toString();
        nRec = l.rCampo(tcStr, QStringLiteral("nRec")).toString();
        // The root's own fields are taken before the inner extractions, because infProt repeats
        // names such as tpAmb, cStat and xMotivo.
        cStat = l.rCampo(tcInt, QStringLiteral("cStat")).toInt();
        xMotivo = TrechoParaMensagem(l.rCampo(tcStr, QStringLiteral("xMotivo")).toString());
        cUF = l.rCampo(tcInt, QStringLiteral("cUF")).toInt();
        dhRecbto = l.rCampo(tcDatHor, QStringLiteral("dhRecbto")).toDateTime();
        chNFe = l.rCampo(tcStr, QStringLiteral("chNFe")).toString();

        // The states in which the answer carries the document's protocol.
        if (cStatEntre(cStat, {100, 101, 104, 110, 150, 151, 155, 301, 302, 303})) {
            // The element is kept as text even when it has no infProt; ProcNFe then keeps the
            // values it had.
            const QString prot = l.rExtrai(1, QStringLiteral("protNFe"));
            if (!prot.isEmpty()) {
                XMLprotNFe = prot;
                if (!l.rExtrai(2, QStringLiteral("infProt")).isEmpty()) {
                    ProcNFe.tpAmb = StrToTpAmb(ok, l.rCampo(tcStr, QStringLiteral("tpAmb")).toString());
                    ProcNFe.verAplic = l.rCampo(tcStr, QStringLiteral("verAplic")).toString();
                    ProcNFe.chNFe = l.rCampo(tcStr, QStringLiteral("chNFe")).toString();
                    ProcNFe.dhRecbto = l.rCampo(tcDatHor, QStringLiteral("dhRecbto")).toDateTime();
                    ProcNFe.nProt = l.rCampo(tcStr, QStringLiteral("nProt")).toString();
                    ProcNFe.digVal = l.rCampo(tcStr, QStringLiteral("digVal")).toString();
                    ProcNFe.cStat = l.rCampo(tcInt, QStringLiteral("cStat")).toInt();
                    ProcNFe.xMotivo =
                        TrechoParaMensagem(l.rCampo(tcStr, QStringLiteral("xMotivo")).toString());
                    ProcNFe.cMsg = l.rCampo(tcInt, QStringLiteral("cMsg")).toInt();
                    ProcNFe.xMsg = TrechoParaMensagem(l.rCampo(tcStr, QStringLiteral("xMsg")).toString());
                }
            }
        }

        // The cancelled states of the layouts that answered with infCanc.
        RetCancNFe.cStat = 0;
        // The zero set just above marks that no infCanc was read, since the other fields keep
        // earlier values. These states are also in the protocol list, so an answer with 101 can
        // fill both ProcNFe and RetCancNFe, while one with 100 can fill only ProcNFe.
        if (cStatEntre(cStat, {101, 151, 155}) && !l.rExtrai(1, QStringLiteral("infCanc")).isEmpty()) {
            RetCancNFe.tpAmb = StrToTpAmb(ok, l.rCampo(tcStr, QStringLiteral("tpAmb")).toString());
            RetCancNFe.verAplic = l.rCampo(tcStr, QStringLiteral("verAplic")).toString();
            RetCancNFe.cStat = l.rCampo(tcInt, QStringLiteral("cStat")).toInt();
            RetCancNFe.xMotivo = TrechoParaMensagem(l.rCampo(tcStr, QStringLiteral("xMotivo")).toString());
            RetCancNFe.cUF = l.rCampo(tcInt, QStringLiteral("cUF")).toInt();
            RetCancNFe.chNFe = l.rCampo(tcStr, QStringLiteral("chNFe")).toString();
            RetCancNFe.dhRecbto = l.rCampo(tcDatHor, QStringLiteral("dhRecbto")).toDateTime();
            RetCancNFe.nProt = l.rCampo(tcStr, QStringLiteral("nProt")).toString();
        }

        RetEventoNFe.Clear();
        // Occurrences count from 1 and the first one not found ends the loop: with two events, n =
        // 3 comes back empty.
        for (int n = 1;; ++n) {
            const QString proc = l.rExtrai(1, QStringLiteral("procEventoNFe"), QString(), n);
            if (proc.isEmpty())
                break;
            // Each event is read by its own reader, which leaves this one in place for the next
            // occurrence. The item is in the list before it is read, so an exception there leaves
            // it in the list and makes the whole read return false.
            TRetEventoNFe &evento = RetEventoNFe.New()->RetEventoNFe;
            evento.Leitor.Arquivo = proc;
            evento.XML = proc;
            evento.LerXml();
        }
        return true;
    } catch (...) {
        return false;
    }
}
