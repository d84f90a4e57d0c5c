/*
 * Writes the two MDF-e query requests as XML and turns the service answers into fields. A request
 * object fills its own Gerador and reports success by the absence of alerts. An answer object
 * takes the XML that the caller placed in Leitor.Arquivo, and its LerXml hands a root name and a
 * lambda to LerResposta. That shared step reads the common status fields first and then runs the
 * lambda for the part particular to the answer. A true result means the answer could be read, not
 * that the service accepted the request, so callers still have to look at cStat.
 */
#include "mdfemensagens.h"

#include "dfeutil.h"
#include "mdfemdfew.h" // kNamespaceMDFe
#include "radudfeutil.h"
#include "vx_string.h"

namespace mdfe {

namespace {

// Gives the text of the opening tag without its angle brackets: "consSitMDFe" and version "3.00"
// yield consSitMDFe, the xmlns attribute and versao="3.00". The closing wGrupo call passes the
// bare name after a slash, so both names must match.
QString aberturaMensagemMDFe(const char *raiz, const QString &versao)
{
    return QLatin1String(raiz) + QStringLiteral(" xmlns=\"") + QString::fromUtf16(kNamespaceMDFe) +
           QStringLiteral("\" versao=\"") + versao + QLatin1Char('"');
}

} // namespace

// ---------------------------------------------------------------------------
// Requests

bool TConsSitMDFe::GerarXML()
{
    // The result below depends on this list being empty, so an alert left from an earlier call
    // would make a valid request return false.
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    Gerador.wGrupo(aberturaMensagemMDFe("consSitMDFe", Versao));
    Gerador.wCampo(tcStr, QStringLiteral("CP03"), QStringLiteral("tpAmb"), 1, 1, 1, TpAmbToStr(tpAmb),
                   QStringLiteral("Identificação do Ambiente"));
    Gerador.wCampo(tcStr, QStringLiteral("CP04"), QStringLiteral("xServ"), 9, 9, 1,
                   QStringLiteral("CONSULTAR"));
    // Reduced to digits once, so that the key written and the key validated are the same text.
    const QString chave = dfeutil::SomenteDigitos(chMDFe);
    Gerador.wCampo(tcEsp, QStringLiteral("CP05"), QStringLiteral("chMDFe"), 44, 44, 1, chave,
                   QStringLiteral("Chave do DFe"));
    // The key is already in the XML by now; an invalid one stays there and only turns the result
    // false.
    if (!ValidarChave(chave))
        Gerador.wAlerta(QStringLiteral("CP05"), QStringLiteral("chMDFe"), QStringLiteral("Chave do DFe"),
                        QStringLiteral("Chave do MDFe inválida"));
    Gerador.wGrupo(QStringLiteral("/consSitMDFe"));
    return Gerador.ListaDeAlertas.isEmpty();
}

bool TConsMDFeNaoEnc::GerarXML()
{
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    Gerador.wGrupo(aberturaMensagemMDFe("consMDFeNaoEnc", Versao));
    Gerador.wCampo(tcStr, QStringLiteral("CP03"), QStringLiteral("tpAmb"), 1, 1, 1, TpAmbToStr(tpAmb),
                   QStringLiteral("Identificação do Ambiente"));
    // The text has exactly 24 characters (9 + 1 + 3 + 1 + 10), matching both length limits;
    // changing it means changing them too.
    Gerador.wCampo(tcStr, QStringLiteral("CP04"), QStringLiteral("xServ"), 24, 24, 1,
                   QStringLiteral("CONSULTAR NÃO ENCERRADOS"));
    Gerador.wCampoCNPJCPF(QStringLiteral("CP05"), QStringLiteral("CP05a"), dfeutil::SomenteDigitos(CNPJCPF));
    Gerador.wGrupo(QStringLiteral("/consMDFeNaoEnc"));
    return Gerador.ListaDeAlertas.isEmpty();
}

// ---------------------------------------------------------------------------
// Answers

bool TRespostaMDFe::LerResposta(const QString &raiz, const std::function<void(TLeitor &)> &lerCorpo)
{
    // Exceptions thrown by lerCorpo end here as well, so no reading error leaves this method as an
    // exception.
    try {
        TLeitor &l = Leitor;
        // Starts from the whole answer again, whatever block an earlier reading left in Grupo.
        l.Grupo = l.Arquivo;
        // Without the root nothing is assigned, and the fields keep their previous values.
        if (l.rExtrai(1, raiz).isEmpty())
            return false;
        versao = l.rAtributo(QStringLiteral("versao")).toString();
        bool ok = false;
        tpAmb = StrToTpAmb(ok, l.rCampo(tcStr, QStringLiteral("tpAmb")).toString());
        verAplic = l.rCampo(tcStr, QStringLiteral("verAplic")).toString();
        cStat = l.rCampo(tcInt, QStringLiteral("cStat")).toInt();
        xMotivo = TrechoParaMensagem(l.rCampo(tcStr, QStringLiteral("xMotivo")).toString());
        cUF = l.rCampo(tcInt, QStringLiteral("cUF")).toInt();
        // Must come after the status fields: the lambda of TRetConsSitMDFe decides by cStat what
        // to read.
        lerCorpo(l);
        return true;
    } catch (...) {
        return false;
    }
}

bool TretEnvMDFe::LerXml()
{
    return LerResposta(QStringLiteral("retEnviMDFe"), [this](TLeitor &l) {
        InfRec.nRec = l.rCampo(tcStr, QStringLiteral("nRec")).toString();
        InfRec.dhRecbto = l.rCampo(tcDatHor, QStringLiteral("dhRecbto")).toDateTime();
        InfRec.tMed = l.rCampo(tcInt, QStringLiteral("tMed")).toInt();
    });
}

// Created here so that the list can be used, empty, before LerXml has run.
TRetConsSitMDFe::TRetConsSitMDFe() : procEventoMDFe(std::make_unique<TRetEventoMDFeCollection>()) {}

bool TRetConsSitMDFe::LerXml()
{
    return LerResposta(QStringLiteral("retConsSitMDFe"), [this](TLeitor &l) {
        // With another status, such as 999, this block is skipped and the protocol fields keep
        // what they held.
        if (cStat == 100 || cStat == 101 || cStat == 132) {
            const QString prot = l.rExtrai(2, QStringLiteral("protMDFe"));
            if (!prot.isEmpty()) {
                // Kept before infProt is looked for, so the element's text is available even when
                // that group is absent.
                XMLprotMDFe = prot;
                if (!l.rExtrai(3, QStringLiteral("infProt")).isEmpty()) {
                    bool ok = false;
                    protMDFe.tpAmb = StrToTpAmb(ok, l.rCampo(tcStr, QStringLiteral("tpAmb")).toString());
                    protMDFe.verAplic = l.rCampo(tcStr, QStringLiteral("verAplic")).toString();
                    protMDFe.chMDFe = l.rCampo(tcStr, QStringLiteral("chMDFe")).toString();
                    protMDFe.dhRecbto = l.rCampo(tcDatHor, QStringLiteral("dhRecbto")).toDateTime();
                    protMDFe.nProt = l.rCampo(tcStr, QStringLiteral("nProt")).toString();
                    protMDFe.digVal = l.rCampo(tcStr, QStringLiteral("digVal")).toString();
                    // The protocol has its own status, separate from the answer's cStat tested
                    // above.
                    protMDFe.cStat = l.rCampo(tcInt, QStringLiteral("cStat")).toInt();
                    protMDFe.xMotivo =
                        TrechoParaMensagem(l.rCampo(tcStr, QStringLiteral("xMotivo")).toString());
                    protMDFe.cMsg = l.rCampo(tcInt, QStringLiteral("cMsg")).toInt();
                    protMDFe.xMsg = TrechoParaMensagem(l.rCampo(tcStr, QStringLiteral("xMsg")).toString());
                    chMDFe = protMDFe.chMDFe;
                }
            }
            if (!l.rExtrai(2, QStringLiteral("procInfraSA")).isEmpty()) {
                procInfraSA.nProtDTe = l.rCampo(tcStr, QStringLiteral("nProtDTe")).toString();
                procInfraSA.dhProt = l.rCampo(tcDatHor, QStringLiteral("dhProt")).toDateTime();
            }
        }

        // A fresh list keeps a second reading from adding to the first one's events; pointers into
        // the old list become invalid.
        procEventoMDFe = std::make_unique<TRetEventoMDFeCollection>();
        l.ParaCada(1, QStringLiteral("procEventoMDFe"), [&] {
            TRetEventoMDFe &ev = procEventoMDFe->Add()->RetEventoMDFe;
            // Each event parses its element with its own Leitor, leaving the reader that drives
            // this loop alone.
            ev.Leitor.Arquivo = l.Grupo;
            ev.XML = l.Grupo;
            ev.LerXml();
        });
    });
}

TRetConsMDFeNaoEnc::TRetConsMDFeNaoEnc() : InfMDFe(std::make_unique<TRetInfMDFeCollection>()) {}

bool TRetConsMDFeNaoEnc::LerXml()
{
    return LerResposta(QStringLiteral("retConsMDFeNaoEnc"), [this](TLeitor &l) {
        // Replaced on each reading, so an answer without infMDFe gives an empty list and still
        // returns true.
        InfMDFe = std::make_unique<TRetInfMDFeCollection>();
        l.ParaCada(2, QStringLiteral("infMDFe"), [&] {
            TRetInfMDFeCollectionItem &item = *InfMDFe->Add();
            item.chMDFe = l.rCampo(tcStr, QStringLiteral("chMDFe")).toString();
            item.nProt = l.rCampo(tcStr, QStringLiteral("nProt")).toString();
        });
    });
}

} // namespace mdfe
