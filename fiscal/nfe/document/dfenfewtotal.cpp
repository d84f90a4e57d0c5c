// The document totals (total), the transport data (transp) and the billing
// group (cobr) of an NF-e. The totals are written as the model holds them:
// nothing is added up here.
#include "dfeconversaonfe.h"
#include "dfenfe.h"
#include "dfenfecomum.h"
#include "dfenfew.h"
#include "radudfeutil.h"
#include "strutils.h"

#include <initializer_list>

namespace {

using dfenfecomum::digitos;
using dfenfecomum::emBranco;
using dfenfecomum::kInvalido;
using dfenfecomum::moeda;

QString idTotal(const char *s)
{
    return QString::fromLatin1(s);
}

bool algumTotalPositivo(std::initializer_list<rtl::Currency> valores)
{
    const rtl::Currency zero;
    for (const rtl::Currency &v : valores)
        if (v > zero)
            return true;
    return false;
}

int versaoTotal(double versao)
{
    return qRound(versao * 100);
}

const QString kDescPlaca = QStringLiteral("Placa do Veículo");
const QString kDescUFTransp = QStringLiteral("Sigla da UF");
const QString kDescRNTC = QStringLiteral("Registro Nacional de Transportador de Carga (ANTT)");

} // namespace

// ---- total ---------------------------------------------------------------------

void TNFeW::GerarTotal()
{
    Gerador.wGrupo(QStringLiteral("total"), idTotal("W01"));
    GerarTotalICMSTotal();
    GerarTotalISSQNtot();
    GerarTotalretTrib();
    Gerador.wGrupo(QStringLiteral("/total"));
}

void TNFeW::GerarTotalICMSTotal()
{
    const TICMSTot &t = NFe.Total.ICMSTot;
    const int versao = versaoTotal(NFe.InfNFe.GetVersao());
    const int v310 = versao >= 310 ? 1 : -1; // a negative occurrence skips the row
    const int v4 = versao >= 400 ? 1 : -1;
    const auto opcional = [](int o) { return o > 0 ? 0 : o; };
    TGerador &g = Gerador;
    const QString descICMS = QStringLiteral("Valor do ICMS");
    const QString descFCPST = QStringLiteral("Valor do FCP retido por Substituição Tributária");

    g.wGrupo(QStringLiteral("ICMSTot"), idTotal("W02"));
    g.wCampo(tcDe2, idTotal("W03"), idTotal("vBC"), 1, 15, 1, moeda(t.vBC),
             QStringLiteral("Valor da BC do ICMS"));
    g.wCampo(tcDe2, idTotal("W04"), idTotal("vICMS"), 1, 15, 1, moeda(t.vICMS), descICMS);
    g.wCampo(tcDe2, idTotal("W04a"), idTotal("vICMSDeson"), 1, 15, v310, moeda(t.vICMSDeson),
             QStringLiteral("Valor do ICMS Desoneração"));
    g.wCampo(tcDe2, idTotal("W04c"), idTotal("vFCPUFDest"), 1, 15, opcional(v310), moeda(t.vFCPUFDest),
             descICMS);
    g.wCampo(tcDe2, idTotal("W04e"), idTotal("vICMSUFDest"), 1, 15, opcional(v310), moeda(t.vICMSUFDest),
             descICMS);
    g.wCampo(tcDe2, idTotal("W04g"), idTotal("vICMSUFRemet"), 1, 15, opcional(v310), moeda(t.vICMSUFRemet),
             descICMS);
    g.wCampo(tcDe2, idTotal("W04h"), idTotal("vFCP"), 1, 15, v4, moeda(t.vFCP),
             QStringLiteral("Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"));
    g.wCampo(tcDe2, idTotal("W05"), idTotal("vBCST"), 1, 15, 1, moeda(t.vBCST),
             QStringLiteral("Valor da BC do ICMS ST"));
    g.wCampo(tcDe2, idTotal("W06"), idTotal("vST"), 1, 15, 1, moeda(t.vST),
             QStringLiteral("Valor TOTAL Icms substituição Tributária"));
    g.wCampo(tcDe2, idTotal("W06a"), idTotal("vFCPST"), 1, 15, v4, moeda(t.vFCPST), descFCPST);
    g.wCampo(tcDe2, idTotal("W06b"), idTotal("vFCPSTRet"), 1, 15, v4, moeda(t.vFCPSTRet), descFCPST);
    // The single-phase quantities go with two places, as the values.
    g.wCampo(tcDe2, idTotal("W06b1"), idTotal("qBCMono"), 1, 15, opcional(v4), moeda(t.qBCMono),
             QStringLiteral("Quantidade tributada"));
    g.wCampo(tcDe2, idTotal("W06c"), idTotal("vICMSMono"), 1, 15, opcional(v4), moeda(t.vICMSMono),
             QStringLiteral("Valor do ICMS próprio"));
    g.wCampo(tcDe2, idTotal("W06c1"), idTotal("qBCMonoReten"), 1, 15, opcional(v4), moeda(t.qBCMonoReten),
             QStringLiteral("Quantidade tributada sujeita a retenção"));
    g.wCampo(tcDe2, idTotal("W06d"), idTotal("vICMSMonoReten"), 1, 15, opcional(v4), moeda(t.vICMSMonoReten),
             QStringLiteral("Valor do ICMS com retenção"));
    g.wCampo(tcDe2, idTotal("W06d1"), idTotal("qBCMonoRet"), 1, 15, opcional(v4), moeda(t.qBCMonoRet),
             QStringLiteral("Quantidade tributada retida anteriormente"));
    g.wCampo(tcDe2, idTotal("W06e"), idTotal("vICMSMonoRet"), 1, 15, opcional(v4), moeda(t.vICMSMonoRet),
             QStringLiteral("Valor do ICMS retido anteriormente"));
    g.wCampo(tcDe2, idTotal("W07"), idTotal("vProd"), 1, 15, 1, moeda(t.vProd),
             QStringLiteral("Valor Total Bruto dos Produtos ou Serviços"));
    g.wCampo(tcDe2, idTotal("W08"), idTotal("vFrete"), 1, 15, 1, moeda(t.vFrete),
             QStringLiteral("Valor Total do Frete"));
    g.wCampo(tcDe2, idTotal("W09"), idTotal("vSeg"), 1, 15, 1, moeda(t.vSeg),
             QStringLiteral("Valor Total do Seguro"));
    g.wCampo(tcDe2, idTotal("W10"), idTotal("vDesc"), 1, 15, 1, moeda(t.vDesc),
             QStringLiteral("Valor do desconto"));
    g.wCampo(tcDe2, idTotal("W11"), idTotal("vII"), 1, 15, 1, moeda(t.vII),
             QStringLiteral("Valor do Imposto de Importação"));
    g.wCampo(tcDe2, idTotal("W12"), idTotal("vIPI"), 1, 15, 1, moeda(t.vIPI),
             QStringLiteral("Valor do Imposto sobre Produtos Industrializados"));
    g.wCampo(tcDe2, idTotal("W12a"), idTotal("vIPIDevol"), 1, 15, v4, moeda(t.vIPIDevol),
             QStringLiteral("Valor do IPI Devolvido"));
    g.wCampo(tcDe2, idTotal("W13"), idTotal("vPIS"), 1, 15, 1, moeda(t.vPIS), QStringLiteral("Valor do PIS"));
    g.wCampo(tcDe2, idTotal("W14"), idTotal("vCOFINS"), 1, 15, 1, moeda(t.vCOFINS),
             QStringLiteral("Valor do COFINS"));
    g.wCampo(tcDe2, idTotal("W15"), idTotal("vOutro"), 1, 15, 1, moeda(t.vOutro),
             QStringLiteral("Outras Despesas Acessórias"));
    g.wCampo(tcDe2, idTotal("W16"), idTotal("vNF"), 1, 15, 1, moeda(t.vNF),
             QStringLiteral("Valor Total do DF-e"));
    g.wCampo(tcDe2, idTotal("W16a"), idTotal("vTotTrib"), 1, 15, 0, moeda(t.vTotTrib),
             QStringLiteral("Valor Aproximado Total de Tributos"));
    g.wGrupo(QStringLiteral("/ICMSTot"));
}

void TNFeW::GerarTotalISSQNtot()
{
    const TISSQNtot &t = NFe.Total.ISSQNtot;
    if (!algumTotalPositivo({t.vServ, t.vBC, t.vISS, t.vPIS, t.vCOFINS}))
        return;
    const bool v310 = versaoTotal(NFe.InfNFe.GetVersao()) >= 310;
    TGerador &g = Gerador;

    g.wGrupo(QStringLiteral("ISSQNtot"), idTotal("W17"));
    g.wCampo(tcDe2, idTotal("W18"), idTotal("vServ"), 1, 15, 0, moeda(t.vServ),
             QStringLiteral("Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / "
                            "Valor do Serviço"));
    g.wCampo(tcDe2, idTotal("W19"), idTotal("vBC"), 1, 15, 0, moeda(t.vBC),
             QStringLiteral("Valor da BC do ICMS"));
    g.wCampo(tcDe2, idTotal("W20"), idTotal("vISS"), 1, 15, 0, moeda(t.vISS),
             QStringLiteral("Valor do Imposto sobre Serviço"));
    g.wCampo(tcDe2, idTotal("W21"), idTotal("vPIS"), 1, 15, 0, moeda(t.vPIS), QStringLiteral("Valor do PIS"));
    g.wCampo(tcDe2, idTotal("W22"), idTotal("vCOFINS"), 1, 15, 0, moeda(t.vCOFINS),
             QStringLiteral("Valor do COFINS"));
    if (v310) {
        g.wCampo(tcDat, idTotal("W22a"), idTotal("dCompet"), 10, 10, 1, t.dCompet,
                 QStringLiteral("Data da Prestação do Serviço"));
        g.wCampo(tcDe2, idTotal("W22b"), idTotal("vDeducao"), 1, 15, 0, moeda(t.vDeducao),
                 QStringLiteral("Valor da Dedução"));
        g.wCampo(tcDe2, idTotal("W22c"), idTotal("vOutro"), 1, 15, 0, moeda(t.vOutro),
                 QStringLiteral("Valor Outras Deduções"));
        g.wCampo(tcDe2, idTotal("W22d"), idTotal("vDescIncond"), 1, 15, 0, moeda(t.vDescIncond),
                 QStringLiteral("Valor Desconto Incondicionado"));
        g.wCampo(tcDe2, idTotal("W22e"), idTotal("vDescCond"), 1, 15, 0, moeda(t.vDescCond),
                 QStringLiteral("Valor Desconto Condicionado"));
        g.wCampo(tcDe2, idTotal("W22f"), idTotal("vISSRet"), 1, 15, 0, moeda(t.vISSRet),
                 QStringLiteral("Valor Retenção ISS"));
        if (t.cRegTrib != RTISSNenhum)
            g.wCampo(tcStr, idTotal("W22g"), idTotal("cRegTrib"), 1, 1, 0, RegTribISSQNToStr(t.cRegTrib),
                     QStringLiteral("Código do Regime Especial de Tributação"));
    }
    g.wGrupo(QStringLiteral("/ISSQNtot"));
}

void TNFeW::GerarTotalretTrib()
{
    const TretTrib &r = NFe.Total.retTrib;
    if (!algumTotalPositivo(
            {r.vRetPIS, r.vRetCOFINS, r.vRetCSLL, r.vBCIRRF, r.vIRRF, r.vBCRetPrev, r.vRetPrev}))
        return;
    TGerador &g = Gerador;
    g.wGrupo(QStringLiteral("retTrib"), idTotal("W23"));
    g.wCampo(tcDe2, idTotal("W24"), idTotal("vRetPIS"), 1, 15, 0, moeda(r.vRetPIS),
             QStringLiteral("Valor Retido do PIS"));
    g.wCampo(tcDe2, idTotal("W25"), idTotal("vRetCOFINS"), 1, 15, 0, moeda(r.vRetCOFINS),
             QStringLiteral("Valor Retido do COFINS"));
    g.wCampo(tcDe2, idTotal("W26"), idTotal("vRetCSLL"), 1, 15, 0, moeda(r.vRetCSLL),
             QStringLiteral("Valor Retido da CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO"));
    g.wCampo(tcDe2, idTotal("W27"), idTotal("vBCIRRF"), 1, 15, 0, moeda(r.vBCIRRF),
             QStringLiteral("Base de Cálculo do IRRF"));
    g.wCampo(tcDe2, idTotal("W28"), idTotal("vIRRF"), 1, 15, 0, moeda(r.vIRRF),
             QStringLiteral("Valor do Imposto de Renda Retido na Fonte"));
    g.wCampo(tcDe2, idTotal("W29"), idTotal("vBCRetPrev"), 1, 15, 0, moeda(r.vBCRetPrev),
             QStringLiteral("Base de Cálculo da Retenção da Previdência Social"));
    g.wCampo(tcDe2, idTotal("W30"), idTotal("vRetPrev"), 1, 15, 0, moeda(r.vRetPrev),
             QStringLiteral("Valor da Retenção da Previdência Social"));
    g.wGrupo(QStringLiteral("/retTrib"));
}

// ---- transp ----------------------------------------------------------------------

void TNFeW::GerarTransp()
{
    const TTransp &t = NFe.Transp;
    TGerador &g = Gerador;
    g.wGrupo(QStringLiteral("transp"), idTotal("X01"));
    g.wCampo(tcStr, idTotal("X02"), idTotal("modFrete"), 1, 1, 1, ModFreteToStr(t.modFrete),
             QStringLiteral("Modalidade do Frete"));
    GerarTranspTransporta();
    GerarTranspRetTransp();
    GerarTranspVeicTransp();
    GerarTranspReboque();
    // Trailers, wagon and ferry exclude one another in the layout; whatever
    // is filled is written, and the authority's validation answers for it.
    g.wCampo(tcStr, idTotal("X25a"), idTotal("vagao"), 1, 20, 0, t.vagao,
             QStringLiteral("Identificação do vagão"));
    g.wCampo(tcStr, idTotal("X25b"), idTotal("balsa"), 1, 20, 0, t.balsa,
             QStringLiteral("Identificação da balsa"));
    GerarTranspVol();
    g.wGrupo(QStringLiteral("/transp"));
}

void TNFeW::GerarTranspTransporta()
{
    const TTransporta &t = NFe.Transp.Transporta;
    if (emBranco(t.CNPJCPF) && emBranco(t.xNome) && emBranco(t.IE) && emBranco(t.xEnder) &&
        emBranco(t.xMun) && emBranco(t.UF))
        return;
    TGerador &g = Gerador;
    g.wGrupo(QStringLiteral("transporta"), idTotal("X03"));
    if (!emBranco(t.CNPJCPF))
        g.wCampoCNPJCPF(idTotal("X04"), idTotal("X05"), t.CNPJCPF, true, true);
    g.wCampo(tcStr, idTotal("X06"), idTotal("xNome"), 1, 60, 0, t.xNome,
             QStringLiteral("Razão social ou Nome"));
    const QString descIE = QStringLiteral("Inscrição Estadual");
    if (rtl::Trim(t.IE) == QLatin1String("ISENTO")) {
        g.wCampo(tcStr, idTotal("X07"), idTotal("IE"), 2, 14, 0, t.IE, descIE);
    } else {
        g.wCampo(tcStr, idTotal("X07"), idTotal("IE"), 2, 14, 0, digitos(t.IE), descIE);
        if (Opcoes.ValidarInscricoes() && !t.IE.isEmpty() && !ValidarIE(t.IE, t.UF))
            g.wAlerta(idTotal("X07"), idTotal("IE"), descIE, kInvalido);
    }
    g.wCampo(tcStr, idTotal("X08"), idTotal("xEnder"), 1, 60, 0, t.xEnder,
             QStringLiteral("Endereço Completo"));
    g.wCampo(tcStr, idTotal("X09"), idTotal("xMun"), 1, 60, 0, t.xMun, QStringLiteral("Nome do município"));
    if (!emBranco(t.UF)) {
        g.wCampo(tcStr, idTotal("X10"), idTotal("UF"), 1, 2, 0, t.UF, kDescUFTransp);
        if (!ValidarUF(t.UF))
            g.wAlerta(idTotal("X10"), idTotal("UF"), kDescUFTransp, kInvalido);
    }
    g.wGrupo(QStringLiteral("/transporta"));
}

void TNFeW::GerarTranspRetTransp()
{
    const TretTransp &r = NFe.Transp.retTransp;
    if (!algumTotalPositivo({r.vServ, r.vBCRet, r.pICMSRet, r.vICMSRet}) && emBranco(r.CFOP) && r.cMunFG <= 0)
        return;
    TGerador &g = Gerador;
    g.wGrupo(QStringLiteral("retTransp"), idTotal("X11"));
    g.wCampo(tcDe2, idTotal("X12"), idTotal("vServ"), 1, 15, 1, moeda(r.vServ),
             QStringLiteral("Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / "
                            "Valor do Serviço"));
    g.wCampo(tcDe2, idTotal("X13"), idTotal("vBCRet"), 1, 15, 1, moeda(r.vBCRet),
             QStringLiteral("BC da Retenção do ICMS"));
    g.wCampo(tcDe2, idTotal("X14"), idTotal("pICMSRet"), 1, 5, 1, moeda(r.pICMSRet),
             QStringLiteral("Alíquota da Retenção"));
    g.wCampo(tcDe2, idTotal("X15"), idTotal("vICMSRet"), 1, 15, 1, moeda(r.vICMSRet),
             QStringLiteral("Valor do ICMS Retido"));
    g.wCampo(tcEsp, idTotal("X16"), idTotal("CFOP"), 4, 4, 1, digitos(r.CFOP), QStringLiteral("CFOP"));
    const QString descMunFG = QStringLiteral("Código do Município FG");
    g.wCampo(tcStr, idTotal("X17"), idTotal("cMunFG"), 7, 7, 1, QString::number(r.cMunFG), descMunFG);
    if (!ValidarMunicipio(r.cMunFG))
        g.wAlerta(idTotal("X17"), idTotal("cMunFG"), descMunFG, kInvalido);
    g.wGrupo(QStringLiteral("/retTransp"));
}

void TNFeW::GerarTranspVeicTransp()
{
    const TveicTransp &v = NFe.Transp.veicTransp;
    if (emBranco(v.placa) && emBranco(v.UF) && emBranco(v.RNTC))
        return;
    TGerador &g = Gerador;
    g.wGrupo(QStringLiteral("veicTransp"), idTotal("X18"));
    g.wCampo(tcStr, idTotal("X19"), idTotal("placa"), 6, 7, 1, v.placa, kDescPlaca);
    g.wCampo(tcStr, idTotal("X20"), idTotal("UF"), 2, 2, 0, v.UF, kDescUFTransp);
    if (!v.UF.isEmpty() && !ValidarUF(v.UF))
        g.wAlerta(idTotal("X20"), idTotal("UF"), kDescUFTransp, kInvalido);
    g.wCampo(tcStr, idTotal("X21"), idTotal("RNTC"), 1, 20, 0, v.RNTC, kDescRNTC);
    g.wGrupo(QStringLiteral("/veicTransp"));
}

void TNFeW::GerarTranspReboque()
{
    const TreboqueCollection &lista = NFe.Transp.reboque;
    TGerador &g = Gerador;
    if (lista.Count() > 5)
        AlertarOcorrencias(idTotal("X22"), idTotal("reboque"), QStringLiteral("Reboque"), 5);
    for (int i = 0; i < lista.Count(); ++i) {
        const TreboqueCollectionItem &r = *lista.Items(i);
        g.wGrupo(QStringLiteral("reboque"), idTotal("X22"));
        g.wCampo(tcStr, idTotal("X23"), idTotal("placa"), 6, 7, 1, r.placa, kDescPlaca);
        g.wCampo(tcStr, idTotal("X24"), idTotal("UF"), 2, 2, 0, r.UF, kDescUFTransp);
        if (!r.UF.isEmpty() && !ValidarUF(r.UF))
            g.wAlerta(idTotal("X24"), idTotal("UF"), kDescUFTransp, kInvalido);
        g.wCampo(tcStr, idTotal("X25"), idTotal("RNTC"), 1, 20, 0, r.RNTC, kDescRNTC);
        g.wGrupo(QStringLiteral("/reboque"));
    }
}

void TNFeW::GerarTranspVol()
{
    const TVolCollection &lista = NFe.Transp.Vol;
    TGerador &g = Gerador;
    for (int i = 0; i < lista.Count(); ++i) {
        const TVolCollectionItem &v = *lista.Items(i);
        g.wGrupo(QStringLiteral("vol"), idTotal("X26"));
        g.wCampo(tcInt, idTotal("X27"), idTotal("qVol"), 1, 15, 1, v.qVol,
                 QStringLiteral("Quantidade de volumes transportados"));
        g.wCampo(tcStr, idTotal("X28"), idTotal("esp"), 1, 60, 0, v.esp,
                 QStringLiteral("Espécie dos volumes transportados"));
        g.wCampo(tcStr, idTotal("X29"), idTotal("marca"), 1, 60, 0, v.marca,
                 QStringLiteral("Marca dos volumes transportados"));
        g.wCampo(tcStr, idTotal("X30"), idTotal("nVol"), 1, 60, 0, v.nVol,
                 QStringLiteral("Numeração dos volumes transportados"));
        g.wCampo(tcDe3, idTotal("X31"), idTotal("pesoL"), 1, 15, 0, moeda(v.pesoL),
                 QStringLiteral("Peso Líquido (em kg)"));
        g.wCampo(tcDe3, idTotal("X32"), idTotal("pesoB"), 1, 15, 0, moeda(v.pesoB),
                 QStringLiteral("Peso Bruto (em kg)"));
        GerarTranspVolLacres(i);
        g.wGrupo(QStringLiteral("/vol"));
    }
}

void TNFeW::GerarTranspVolLacres(int indiceVol)
{
    const TLacresCollection &lacres = NFe.Transp.Vol.Items(indiceVol)->Lacres;
    for (int i = 0; i < lacres.Count(); ++i) {
        Gerador.wGrupo(QStringLiteral("lacres"), idTotal("X33"));
        Gerador.wCampo(tcStr, idTotal("X34"), idTotal("nLacre"), 1, 60, 1, lacres.Items(i)->nLacre,
                       QStringLiteral("Número dos Lacres"));
        Gerador.wGrupo(QStringLiteral("/lacres"));
    }
}

// ---- cobr ------------------------------------------------------------------------

namespace {

bool temFatura(const TFat &f)
{
    return !emBranco(f.nFat) || algumTotalPositivo({f.vOrig, f.vDesc, f.vLiq});
}

} // namespace

void TNFeW::GerarCobr()
{
    const TCobr &c = NFe.Cobr;
    if (!temFatura(c.Fat) && c.Dup.Count() == 0)
        return;
    Gerador.wGrupo(QStringLiteral("cobr"), idTotal("Y01"));
    GerarCobrFat();
    GerarCobrDup();
    Gerador.wGrupo(QStringLiteral("/cobr"));
}

void TNFeW::GerarCobrFat()
{
    const TFat &f = NFe.Cobr.Fat;
    if (!temFatura(f))
        return;
    const int obrigatorio =
        Opcoes.CamposFatObrigatorios && versaoTotal(NFe.InfNFe.GetVersao()) >= 400 ? 1 : 0;
    TGerador &g = Gerador;
    g.wGrupo(QStringLiteral("fat"), idTotal("Y02"));
    g.wCampo(tcStr, idTotal("Y03"), idTotal("nFat"), 1, 60, obrigatorio, f.nFat,
             QStringLiteral("Número da fatura"));
    g.wCampo(tcDe2, idTotal("Y04"), idTotal("vOrig"), 1, 15, obrigatorio, moeda(f.vOrig),
             QStringLiteral("Valor Original da Fatura"));
    g.wCampo(tcDe2, idTotal("Y05"), idTotal("vDesc"), 1, 15, obrigatorio, moeda(f.vDesc),
             QStringLiteral("Valor do desconto"));
    g.wCampo(tcDe2, idTotal("Y06"), idTotal("vLiq"), 1, 15, obrigatorio, moeda(f.vLiq),
             QStringLiteral("Valor Líquido da Fatura"));
    g.wGrupo(QStringLiteral("/fat"));
}

void TNFeW::GerarCobrDup()
{
    const TDupCollection &lista = NFe.Cobr.Dup;
    const int obrigatorio = versaoTotal(NFe.InfNFe.GetVersao()) >= 400 ? 1 : 0;
    TGerador &g = Gerador;
    for (int i = 0; i < lista.Count(); ++i) {
        const TDupCollectionItem &d = *lista.Items(i);
        g.wGrupo(QStringLiteral("dup"), idTotal("Y07"));
        g.wCampo(tcStr, idTotal("Y08"), idTotal("nDup"), 1, 60, obrigatorio, d.nDup,
                 QStringLiteral("Número da duplicata"));
        g.wCampo(tcDat, idTotal("Y09"), idTotal("dVenc"), 10, 10, obrigatorio, d.dVenc,
                 QStringLiteral("Data de vencimento"));
        g.wCampo(tcDe2, idTotal("Y10"), idTotal("vDup"), 1, 15, 1, moeda(d.vDup),
                 QStringLiteral("Valor da duplicata"));
        g.wGrupo(QStringLiteral("/dup"));
    }
    if (lista.Count() > 120)
        AlertarOcorrencias(idTotal("Y07"), idTotal("dup"), QStringLiteral("Numero do item"), 120);
}
