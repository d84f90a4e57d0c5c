// The last groups of an NF-e's infNFe: payments (pag), the sales
// intermediary (infIntermed), additional information (infAdic), export
// (exporta), public purchase (compra), sugar-cane supply (cana) and the
// technical responsible (infRespTec). Each writes nothing when its data is
// absent.
#include "dfeconversao.h"
#include "dfeconversaonfe.h"
#include "dfeconversaopagamento.h"
#include "dfenfe.h"
#include "dfenfecomum.h"
#include "dfenfew.h"
#include "radudfeutil.h"
#include "strutils.h"

namespace {

using dfenfecomum::atributoXML;
using dfenfecomum::emBranco;
using dfenfecomum::kInvalido;
using dfenfecomum::kNenhumValor;
using dfenfecomum::moeda;

// IDs and tags in this file are plain ASCII literals, so the Latin-1 conversion yields the same
// text.
QString idFecho(const char *s)
{
    return QString::fromLatin1(s);
}

// The layout version is a double, so it is scaled and rounded before it is compared: 3.10 becomes
// 310 and 4.00 becomes 400. The integer keeps a value that binary cannot hold exactly, such as
// 3.10, from landing on the wrong side of a limit.
int versaoFecho(double versao)
{
    return qRound(versao * 100);
}

// Shared by the obsCont and obsFisco alerts. Their xCampo is an attribute, so its checks are made
// by gerarObservacao and not by the field writer.
const QString kDescXCampo = QStringLiteral("Identificação do Campo");
const QString kXCampoLongo = QStringLiteral("Tamanho maior que o máximo permitido");

} // namespace

// ---- pag -----------------------------------------------------------------------

void TNFeW::GerarPag()
{
    const TpagCollection &lista = NFe.pag;
    // From 4.00 the outer group is opened before the loop and closed after it even for an empty
    // list; below 4.00 an empty list writes nothing.
    const bool v4 = versaoFecho(NFe.InfNFe.GetVersao()) >= 400;
    TGerador &g = Gerador;
    // From 4.00 one "pag" holds a "detPag" per payment; before, every payment
    // is a "pag" of its own.
    if (v4)
        g.wGrupo(QStringLiteral("pag"), idFecho("YA01"));
    for (int i = 0; i < lista.Count(); ++i) {
        const TpagCollectionItem &p = *lista.Items(i);
        if (v4) {
            g.wGrupo(QStringLiteral("detPag"), idFecho("YA01a"));
            g.wCampo(tcStr, idFecho("YA01b"), idFecho("indPag"), 1, 1, 0, IndPagToStr(p.indPag),
                     QStringLiteral("Indicador da forma de pagamento"));
        } else {
            // The end of the loop has to make the same choice of tag as this branch, or the groups
            // would no longer nest.
            g.wGrupo(QStringLiteral("pag"), idFecho("YA01"));
        }
        g.wCampo(tcStr, idFecho("YA02"), idFecho("tPag"), 2, 2, 1, TPagToStr(p.tPag),
                 QStringLiteral("Forma de Pagamento"));
        g.wCampo(tcStr, idFecho("YA02a"), idFecho("xPag"), 2, 60, 0, p.xPag,
                 QStringLiteral("Descrição da forma de Pagamento"));
        g.wCampo(tcDe2, idFecho("YA03"), idFecho("vPag"), 1, 15, 1, moeda(p.vPag),
                 QStringLiteral("Valor do Pagamento"));
        g.wCampo(tcDat, idFecho("YA03a"), idFecho("dPag"), 10, 10, 0, p.dPag,
                 QStringLiteral("Data de pagamento do Documento de Arrecadação"));
        // The CNPJ and the UF describe one establishment, so either of them filled brings in both
        // as required fields.
        if (!p.CNPJPag.isEmpty() || !p.UFPag.isEmpty()) {
            g.wCampo(tcStr, idFecho("YA03c"), idFecho("CNPJPag"), 14, 14, 1, p.CNPJPag,
                     QStringLiteral("CNPJ Transacional do Pagamento"));
            g.wCampo(tcStr, idFecho("YA03d"), idFecho("UFPag"), 2, 2, 1, p.UFPag,
                     QStringLiteral("UF do CNPJ do estabelecimento onde o pagamento foi "
                                    "processado/transacionado/recebido"));
        }
        // tpIntegra decides on the whole card group: with tintVazio the CNPJ, brand, authorisation
        // and terminal of the payment are left out even when they are filled. Inside the group
        // tpIntegra is the one required field.
        if (p.tpIntegra != tintVazio) {
            g.wGrupo(QStringLiteral("card"), idFecho("YA04"));
            g.wCampo(tcStr, idFecho("YA04a"), idFecho("tpIntegra"), 1, 1, 1, TpIntegraToStr(p.tpIntegra),
                     QStringLiteral("Tipo de Integração para pagamento"));
            g.wCampo(tcStr, idFecho("YA05"), idFecho("CNPJ"), 14, 14, 0, p.CNPJ, QStringLiteral("CNPJ(MF)"));
            g.wCampo(tcStr, idFecho("YA06"), idFecho("tBand"), 2, 2, 0, TBandToStr(p.tBand),
                     QStringLiteral("Bandeira da Operadora de Cartão"));
            g.wCampo(tcStr, idFecho("YA07"), idFecho("cAut"), 1, 128, 0, p.cAut,
                     QStringLiteral("Número da Autorização"));
            g.wCampo(tcStr, idFecho("YA07a"), idFecho("CNPJReceb"), 14, 14, 0, p.CNPJReceb,
                     QStringLiteral("CNPJ do beneficiário do pagamento"));
            g.wCampo(tcStr, idFecho("YA07b"), idFecho("idTermPag"), 0, 40, 0, p.idTermPag,
                     QStringLiteral("Identificador do terminal de pagamento"));
            g.wGrupo(QStringLiteral("/card"));
        }
        g.wGrupo(v4 ? QStringLiteral("/detPag") : QStringLiteral("/pag"));
    }
    // The change belongs to the list and not to one payment, so it follows the last detPag and
    // stands just inside the closing pag.
    if (v4) {
        g.wCampo(tcDe2, idFecho("YA09"), idFecho("vTroco"), 1, 15, 0, moeda(lista.vTroco),
                 QStringLiteral("Valor do Pagamento"));
        g.wGrupo(QStringLiteral("/pag"));
    }
    // The limit cuts nothing off, because the payments are already written. 100 entries pass, 101
    // raise the alert and so make GerarXml return false.
    if (lista.Count() > 100)
        AlertarOcorrencias(idFecho("YA01"), idFecho("pag"), QString(), 100);
}

// ---- infIntermed ---------------------------------------------------------------

void TNFeW::GerarinfIntermed()
{
    const TinfIntermed &i = NFe.infIntermed;
    // Blanks count as empty. One non-blank field opens the group, and then both fields are passed
    // as required.
    if ((rtl::Trim(i.CNPJ) + rtl::Trim(i.idCadIntTran)).isEmpty())
        return;
    TGerador &g = Gerador;
    g.wGrupo(QStringLiteral("infIntermed"), idFecho("YB01"));
    g.wCampo(tcStr, idFecho("YB02"), idFecho("CNPJ"), 14, 14, 1, i.CNPJ,
             QStringLiteral("CNPJ do Intermediador da Transação"));
    g.wCampo(
        tcStr, idFecho("YB03"), idFecho("idCadIntTran"), 2, 60, 1, i.idCadIntTran,
        QStringLiteral("Nome do usuário ou identificação do perfil do vendedor no site do intermediador"));
    g.wGrupo(QStringLiteral("/infIntermed"));
}

// ---- infAdic -------------------------------------------------------------------

void TNFeW::GerarInfAdic()
{
    const TInfAdic &a = NFe.InfAdic;
    // Blank texts together with three empty lists leave the group out; a single list entry is
    // enough to open it.
    if (emBranco(a.infAdFisco) && emBranco(a.infCpl) && a.obsCont.Count() == 0 && a.obsFisco.Count() == 0 &&
        a.procRef.Count() == 0)
        return;
    TGerador &g = Gerador;
    g.wGrupo(QStringLiteral("infAdic"), idFecho("Z01"));
    g.wCampo(tcStr, idFecho("Z02"), idFecho("infAdFisco"), 1, 2000, 0, a.infAdFisco,
             QStringLiteral("Informações adicionais de interesse do Fisco"));
    g.wCampo(tcStr, idFecho("Z03"), idFecho("infCpl"), 1, 5000, 0, a.infCpl,
             QStringLiteral("Informações complementares de interesse do Contribuinte"));
    // Each of the three writes nothing for an empty list, so they need no test here. Their order
    // is the element order inside infAdic.
    GerarInfAdicObsCont();
    GerarInfAdicObsFisco();
    GerarInfAdicProcRef();
    g.wGrupo(QStringLiteral("/infAdic"));
}

namespace {

// One observation group; the attribute value is escaped (a quote in it would
// end the attribute and break the signed document).
void gerarObservacao(TGerador &g, const QString &grupo, const QString &idGrupo, const QString &idAlerta,
                     const QString &idTexto, const QString &xCampoAtributo, const QString &xCampo,
                     const QString &xTexto)
{
    // The attribute is part of the opening tag's text, while the closing call takes the bare group
    // name.
    g.wGrupo(grupo + QStringLiteral(" xCampo=\"") + atributoXML(xCampoAtributo) + QLatin1Char('"'), idGrupo);
    // An attribute does not pass through wCampo, so its length and emptiness are tested by hand on
    // the trimmed text. A name of 20 characters passes, 21 raise the alert, and blanks alone count
    // as no value. The group is written in each of these cases.
    const QString campo = rtl::Trim(xCampo);
    if (campo.size() > 20)
        g.wAlerta(idAlerta, idFecho("xCampo"), kDescXCampo, kXCampoLongo);
    if (campo.isEmpty())
        g.wAlerta(idAlerta, idFecho("xCampo"), kDescXCampo, kNenhumValor);
    g.wCampo(tcStr, idTexto, idFecho("xTexto"), 1, 60, 1, xTexto, QStringLiteral("Conteúdo do Campo"));
    g.wGrupo(QLatin1Char('/') + grupo);
}

} // namespace

// The alert for more than 10 entries comes before the groups and stops nothing: an eleventh
// observation is still written.
void TNFeW::GerarInfAdicObsCont()
{
    const TobsContCollection &lista = NFe.InfAdic.obsCont;
    if (lista.Count() > 10)
        AlertarOcorrencias(idFecho("Z04"), idFecho("obsCont"),
                           QStringLiteral("Observações de interesse do Contribuite"), 10);
    // The taxpayer's field name goes as stored, blanks included.
    for (int i = 0; i < lista.Count(); ++i) {
        const TobsContCollectionItem &o = *lista.Items(i);
        // xCampo goes in twice: first as the attribute text, then as the value that
        // gerarObservacao trims and checks.
        gerarObservacao(Gerador, QStringLiteral("obsCont"), idFecho("Z04"), idFecho("ZO5"), idFecho("Z06"),
                        o.xCampo, o.xCampo, o.xTexto);
    }
}

// Takes the same path as obsCont with its own IDs, but hands over the trimmed name as the
// attribute: " Lote " becomes "Lote" here and keeps its blanks in obsCont.
void TNFeW::GerarInfAdicObsFisco()
{
    const TobsFiscoCollection &lista = NFe.InfAdic.obsFisco;
    if (lista.Count() > 10)
        AlertarOcorrencias(idFecho("Z07"), idFecho("obsFisco"),
                           QStringLiteral("Observações de interesse do Fisco"), 10);
    for (int i = 0; i < lista.Count(); ++i) {
        const TobsFiscoCollectionItem &o = *lista.Items(i);
        gerarObservacao(Gerador, QStringLiteral("obsFisco"), idFecho("Z07"), idFecho("ZO8"), idFecho("Z09"),
                        rtl::Trim(o.xCampo), o.xCampo, o.xTexto);
    }
}

void TNFeW::GerarInfAdicProcRef()
{
    const TprocRefCollection &lista = NFe.InfAdic.procRef;
    TGerador &g = Gerador;
    for (int i = 0; i < lista.Count(); ++i) {
        const TprocRefCollectionItem &p = *lista.Items(i);
        g.wGrupo(QStringLiteral("procRef"), idFecho("Z10"));
        g.wCampo(tcStr, idFecho("Z11"), idFecho("nProc"), 1, 60, 1, p.nProc,
                 QStringLiteral("Identificador do processo ou ato concessório"));
        g.wCampo(tcStr, idFecho("Z12"), idFecho("indProc"), 1, 1, 1, IndProcToStr(p.indProc),
                 QStringLiteral("Indicador da origem do processo"));
        // The type of act is passed on only for a process whose origin is iprSEFAZ; with another
        // origin a filled tpAto is ignored.
        if (p.indProc == iprSEFAZ)
            g.wCampo(tcStr, idFecho("Z13"), idFecho("tpAto"), 2, 2, 0, TpAtoToStr(p.tpAto),
                     QStringLiteral("Tipo do Ato Concessório"));
        g.wGrupo(QStringLiteral("/procRef"));
    }
    // As with the payments, the count is checked after the groups are written, so the alert does
    // not shorten the list.
    if (lista.Count() > 100)
        AlertarOcorrencias(idFecho("Z10"), idFecho("procRef"), QString(), 100);
}

// ---- exporta, compra -----------------------------------------------------------

void TNFeW::GerarExporta()
{
    const TExporta &e = NFe.Exporta;
    const bool v310 = versaoFecho(NFe.InfNFe.GetVersao()) >= 310;
    // From 3.10 the group reads another pair of model fields under other tags. The two references
    // point into the model, and the pair of the other layout is not consulted: a 3.10 document
    // with only UFEmbarq filled writes no exporta.
    const QString &uf = v310 ? e.UFSaidaPais : e.UFEmbarq;
    const QString &local = v310 ? e.xLocExporta : e.xLocEmbarq;
    // One non-blank field of the pair opens the group and makes both required. xLocDespacho alone
    // does not open it.
    if ((rtl::Trim(uf) + rtl::Trim(local)).isEmpty())
        return;
    const QString tagUF = v310 ? QStringLiteral("UFSaidaPais") : QStringLiteral("UFEmbarq");
    const QString descUF = QStringLiteral("Sigla da UF onde ocorrerá o embarque dos produtos");
    const QString descLocal = QStringLiteral("Local onde ocorrerá o embarque dos produtos");
    TGerador &g = Gerador;
    g.wGrupo(QStringLiteral("exporta"), idFecho("ZA01"));
    g.wCampo(tcStr, idFecho("ZA02"), tagUF, 2, 2, 1, uf, descUF);
    // The field call is given only a length of 2, so the state code itself needs this separate
    // check. The field is already written when the alert is raised.
    if (!ValidarUF(uf))
        g.wAlerta(idFecho("ZA02"), tagUF, descUF, kInvalido);
    g.wCampo(tcStr, idFecho("ZA03"), v310 ? QStringLiteral("xLocExporta") : QStringLiteral("xLocEmbarq"), 1,
             60, 1, local, descLocal);
    if (v310)
        g.wCampo(tcStr, idFecho("ZA04"), idFecho("xLocDespacho"), 1, 60, 0, e.xLocDespacho,
                 QStringLiteral("Local de Despacho"));
    g.wGrupo(QStringLiteral("/exporta"));
}

void TNFeW::GerarCompra()
{
    const TCompra &c = NFe.Compra;
    // One filled field is enough for the group, and inside it each of the three stays optional.
    if ((rtl::Trim(c.xNEmp) + rtl::Trim(c.xPed) + rtl::Trim(c.xCont)).isEmpty())
        return;
    TGerador &g = Gerador;
    g.wGrupo(QStringLiteral("compra"), idFecho("ZB01"));
    g.wCampo(tcStr, idFecho("ZB02"), idFecho("xNEmp"), 1, 22, 0, c.xNEmp, QStringLiteral("Nota de Empenho"));
    g.wCampo(tcStr, idFecho("ZB03"), idFecho("xPed"), 1, 60, 0, c.xPed, QStringLiteral("Pedido"));
    g.wCampo(tcStr, idFecho("ZB04"), idFecho("xCont"), 1, 60, 0, c.xCont, QStringLiteral("Contrato"));
    g.wGrupo(QStringLiteral("/compra"));
}

// ---- cana ----------------------------------------------------------------------

void TNFeW::GerarCana()
{
    const TCana &c = NFe.Cana;
    // The quantities and totals take no part in this test, so they do not open the group by
    // themselves. Once it is open they are passed as required fields.
    if (emBranco(c.safra) && emBranco(c.ref) && c.ForDia.Count() == 0 && c.Deduc.Count() == 0)
        return;
    TGerador &g = Gerador;
    g.wGrupo(QStringLiteral("cana"), idFecho("ZC01"));
    g.wCampo(tcStr, idFecho("ZC02"), idFecho("safra"), 4, 9, 0, c.safra,
             QStringLiteral("Identificação da safra"));
    g.wCampo(tcStr, idFecho("ZC03"), idFecho("ref"), 4, 9, 0, c.ref,
             QStringLiteral("Mês e ano de referência"));
    // The daily entries stand between ref and the month's quantities, and the deductions between
    // the quantities and the values. Moving either call would change the element order.
    GerarCanaForDia();
    g.wCampo(tcDe10, idFecho("ZC07"), idFecho("qTotMes"), 1, 21, 1, c.qTotMes,
             QStringLiteral("Quantidade Total do Mês"));
    g.wCampo(tcDe10, idFecho("ZC08"), idFecho("qTotAnt"), 1, 21, 1, c.qTotAnt,
             QStringLiteral("Quantidade Total Anterior"));
    g.wCampo(tcDe10, idFecho("ZC09"), idFecho("qTotGer"), 1, 21, 1, c.qTotGer,
             QStringLiteral("Quantidade Total Geral"));
    GerarCanaDeduc();
    g.wCampo(tcDe2, idFecho("ZC13"), idFecho("vFor"), 1, 15, 1, moeda(c.vFor),
             QStringLiteral("Valor dos Fornecimentos"));
    g.wCampo(tcDe2, idFecho("ZC14"), idFecho("vTotDed"), 1, 15, 1, moeda(c.vTotDed),
             QStringLiteral("Valor Total da Dedução"));
    g.wCampo(tcDe2, idFecho("ZC15"), idFecho("vLiqFor"), 1, 15, 1, moeda(c.vLiqFor),
             QStringLiteral("Valor Líquido dos Fornecimentos"));
    g.wGrupo(QStringLiteral("/cana"));
}

// The limit is the 31 days of the longest month. It counts entries only: two entries for the same
// day are both written.
void TNFeW::GerarCanaForDia()
{
    const TForDiaCollection &lista = NFe.Cana.ForDia;
    TGerador &g = Gerador;
    if (lista.Count() > 31)
        AlertarOcorrencias(idFecho("ZC04"), idFecho("forDia"),
                           QStringLiteral("Grupo de Fornecimento diário de cana"), 31);
    for (int i = 0; i < lista.Count(); ++i) {
        const TForDiaCollectionItem &f = *lista.Items(i);
        // The day is an attribute, so it is placed in the tag text: a dia of 5 opens forDia
        // dia="5". The closing tag carries the name alone.
        g.wGrupo(QStringLiteral("forDia dia=\"%1\"").arg(f.dia), idFecho("ZC04"));
        g.wCampo(tcDe10, idFecho("ZC06"), idFecho("qtde"), 11, 21, 1, moeda(f.qtde),
                 QStringLiteral("Quantidade"));
        g.wGrupo(QStringLiteral("/forDia"));
    }
}

// Same pattern as the daily entries with a limit of 10: the alert comes first, then the whole list
// is written.
void TNFeW::GerarCanaDeduc()
{
    const TDeducCollection &lista = NFe.Cana.Deduc;
    TGerador &g = Gerador;
    if (lista.Count() > 10)
        AlertarOcorrencias(idFecho("ZC10"), idFecho("deduc"),
                           QStringLiteral("Grupo de Deduções – Taxas e Contribuições"), 10);
    for (int i = 0; i < lista.Count(); ++i) {
        const TDeducCollectionItem &d = *lista.Items(i);
        g.wGrupo(QStringLiteral("deduc"), idFecho("ZC10"));
        g.wCampo(tcStr, idFecho("ZC11"), idFecho("xDed"), 1, 60, 1, d.xDed,
                 QStringLiteral("Descrição da Dedução"));
        g.wCampo(tcDe2, idFecho("ZC12"), idFecho("vDed"), 1, 15, 1, moeda(d.vDed),
                 QStringLiteral("Valor da Dedução"));
        g.wGrupo(QStringLiteral("/deduc"));
    }
}

// ---- infRespTec ----------------------------------------------------------------

void TNFeW::GerarInfRespTec()
{
    const TinfRespTec &r = NFe.infRespTec;
    // The CNPJ alone decides on the group; a contact, e-mail or telephone without it is ignored.
    if (r.CNPJ.isEmpty())
        return;
    TGerador &g = Gerador;
    g.wGrupo(QStringLiteral("infRespTec"), idFecho("#081"));
    g.wCampoCNPJ(idFecho("#82"), r.CNPJ, 1058, true);
    g.wCampo(tcStr, idFecho("#083"), idFecho("xContato"), 2, 60, 1, r.xContato,
             QStringLiteral("Nome da pessoa a ser contatada"));
    g.wCampo(tcStr, idFecho("#084"), idFecho("email"), 6, 60, 1, r.email,
             QStringLiteral("Endereço de E-mail"));
    g.wCampo(tcStr, idFecho("#085"), idFecho("fone"), 7, 12, 1, r.fone, QStringLiteral("Telefone"));
    // Only the hash of the CSRT goes into the document; the code itself is a
    // secret and appears in no field, alert or message.
    if (IdCSRT != 0 && !CSRT.isEmpty()) {
        // The number tells which code the hash was made with, so the two fields are written
        // together or not at all.
        g.wCampo(tcInt, idFecho("#086"), idFecho("idCSRT"), 2, 2, 1, IdCSRT,
                 QStringLiteral("Identificador do código de segurança do responsável técnico"));
        // The hash takes in the access key, so the key must be computed before this group is
        // written.
        g.wCampo(tcStr, idFecho("#087"), idFecho("hashCSRT"), 28, 28, 1, CalcularHashCSRT(CSRT, ChaveNFe()),
                 QStringLiteral("Hash do token do código de segurança do responsável técnico"));
    }
    g.wGrupo(QStringLiteral("/infRespTec"));
}
