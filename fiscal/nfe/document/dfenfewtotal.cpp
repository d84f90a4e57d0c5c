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
using dfenfecomum::escreverValores;
using dfenfecomum::kInvalido;
using dfenfecomum::LinhaValor;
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
    TGerador &g = Gerador;

    g.wGrupo(QStringLiteral("ICMSTot"), idTotal("W02"));
    // clang-format off
    static constexpr LinhaValor<TICMSTot> kLinhas[] = {
        {"W03", "vBC", false, 15, 0, 1, &TICMSTot::vBC, u"Valor da BC do ICMS"},
        {"W04", "vICMS", false, 15, 0, 1, &TICMSTot::vICMS, u"Valor do ICMS"},
        {"W04a", "vICMSDeson", false, 15, 310, 1, &TICMSTot::vICMSDeson, u"Valor do ICMS Desoneração"},
        {"W04c", "vFCPUFDest", false, 15, 310, 0, &TICMSTot::vFCPUFDest, u"Valor do ICMS"},
        {"W04e", "vICMSUFDest", false, 15, 310, 0, &TICMSTot::vICMSUFDest, u"Valor do ICMS"},
        {"W04g", "vICMSUFRemet", false, 15, 310, 0, &TICMSTot::vICMSUFRemet, u"Valor do ICMS"},
        {"W04h", "vFCP", false, 15, 400, 1, &TICMSTot::vFCP, u"Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
        {"W05", "vBCST", false, 15, 0, 1, &TICMSTot::vBCST, u"Valor da BC do ICMS ST"},
        {"W06", "vST", false, 15, 0, 1, &TICMSTot::vST, u"Valor TOTAL Icms substituição Tributária"},
        {"W06a", "vFCPST", false, 15, 400, 1, &TICMSTot::vFCPST, u"Valor do FCP retido por Substituição Tributária"},
        {"W06b", "vFCPSTRet", false, 15, 400, 1, &TICMSTot::vFCPSTRet, u"Valor do FCP retido por Substituição Tributária"},
        // The single-phase quantities go with two places, as the values.
        {"W06b1", "qBCMono", false, 15, 400, 0, &TICMSTot::qBCMono, u"Quantidade tributada"},
        {"W06c", "vICMSMono", false, 15, 400, 0, &TICMSTot::vICMSMono, u"Valor do ICMS próprio"},
        {"W06c1", "qBCMonoReten", false, 15, 400, 0, &TICMSTot::qBCMonoReten, u"Quantidade tributada sujeita a retenção"},
        {"W06d", "vICMSMonoReten", false, 15, 400, 0, &TICMSTot::vICMSMonoReten, u"Valor do ICMS com retenção"},
        {"W06d1", "qBCMonoRet", false, 15, 400, 0, &TICMSTot::qBCMonoRet, u"Quantidade tributada retida anteriormente"},
        {"W06e", "vICMSMonoRet", false, 15, 400, 0, &TICMSTot::vICMSMonoRet, u"Valor do ICMS retido anteriormente"},
        {"W07", "vProd", false, 15, 0, 1, &TICMSTot::vProd, u"Valor Total Bruto dos Produtos ou Serviços"},
        {"W08", "vFrete", false, 15, 0, 1, &TICMSTot::vFrete, u"Valor Total do Frete"},
        {"W09", "vSeg", false, 15, 0, 1, &TICMSTot::vSeg, u"Valor Total do Seguro"},
        {"W10", "vDesc", false, 15, 0, 1, &TICMSTot::vDesc, u"Valor do desconto"},
        {"W11", "vII", false, 15, 0, 1, &TICMSTot::vII, u"Valor do Imposto de Importação"},
        {"W12", "vIPI", false, 15, 0, 1, &TICMSTot::vIPI, u"Valor do Imposto sobre Produtos Industrializados"},
        {"W12a", "vIPIDevol", false, 15, 400, 1, &TICMSTot::vIPIDevol, u"Valor do IPI Devolvido"},
        {"W13", "vPIS", false, 15, 0, 1, &TICMSTot::vPIS, u"Valor do PIS"},
        {"W14", "vCOFINS", false, 15, 0, 1, &TICMSTot::vCOFINS, u"Valor do COFINS"},
        {"W15", "vOutro", false, 15, 0, 1, &TICMSTot::vOutro, u"Outras Despesas Acessórias"},
        {"W16", "vNF", false, 15, 0, 1, &TICMSTot::vNF, u"Valor Total do DF-e"},
        {"W16a", "vTotTrib", false, 15, 0, 0, &TICMSTot::vTotTrib, u"Valor Aproximado Total de Tributos"},
    };
    // clang-format on
    escreverValores(g, t, kLinhas, versao, TipoPercentual(), TamanhoPercentual());
    g.wGrupo(QStringLiteral("/ICMSTot"));
}

void TNFeW::GerarTotalISSQNtot()
{
    const TISSQNtot &t = NFe.Total.ISSQNtot;
    if (!algumTotalPositivo({t.vServ, t.vBC, t.vISS, t.vPIS, t.vCOFINS}))
        return;
    const int versao = versaoTotal(NFe.InfNFe.GetVersao());
    const bool v310 = versao >= 310;
    TGerador &g = Gerador;
    // clang-format off
    static constexpr LinhaValor<TISSQNtot> kLinhas[] = {
        {"W18", "vServ", false, 15, 0, 0, &TISSQNtot::vServ, u"Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço"},
        {"W19", "vBC", false, 15, 0, 0, &TISSQNtot::vBC, u"Valor da BC do ICMS"},
        {"W20", "vISS", false, 15, 0, 0, &TISSQNtot::vISS, u"Valor do Imposto sobre Serviço"},
        {"W21", "vPIS", false, 15, 0, 0, &TISSQNtot::vPIS, u"Valor do PIS"},
        {"W22", "vCOFINS", false, 15, 0, 0, &TISSQNtot::vCOFINS, u"Valor do COFINS"},
    };
    static constexpr LinhaValor<TISSQNtot> kLinhas310[] = {
        {"W22b", "vDeducao", false, 15, 310, 0, &TISSQNtot::vDeducao, u"Valor da Dedução"},
        {"W22c", "vOutro", false, 15, 310, 0, &TISSQNtot::vOutro, u"Valor Outras Deduções"},
        {"W22d", "vDescIncond", false, 15, 310, 0, &TISSQNtot::vDescIncond, u"Valor Desconto Incondicionado"},
        {"W22e", "vDescCond", false, 15, 310, 0, &TISSQNtot::vDescCond, u"Valor Desconto Condicionado"},
        {"W22f", "vISSRet", false, 15, 310, 0, &TISSQNtot::vISSRet, u"Valor Retenção ISS"},
    };
    // clang-format on

    g.wGrupo(QStringLiteral("ISSQNtot"), idTotal("W17"));
    escreverValores(g, t, kLinhas, versao, TipoPercentual(), TamanhoPercentual());
    if (v310) {
        g.wCampo(tcDat, idTotal("W22a"), idTotal("dCompet"), 10, 10, 1, t.dCompet,
                 QStringLiteral("Data da Prestação do Serviço"));
        escreverValores(g, t, kLinhas310, versao, TipoPercentual(), TamanhoPercentual());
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
    // clang-format off
    static constexpr LinhaValor<TretTrib> kLinhas[] = {
        {"W24", "vRetPIS", false, 15, 0, 0, &TretTrib::vRetPIS, u"Valor Retido do PIS"},
        {"W25", "vRetCOFINS", false, 15, 0, 0, &TretTrib::vRetCOFINS, u"Valor Retido do COFINS"},
        {"W26", "vRetCSLL", false, 15, 0, 0, &TretTrib::vRetCSLL, u"Valor Retido da CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO"},
        {"W27", "vBCIRRF", false, 15, 0, 0, &TretTrib::vBCIRRF, u"Base de Cálculo do IRRF"},
        {"W28", "vIRRF", false, 15, 0, 0, &TretTrib::vIRRF, u"Valor do Imposto de Renda Retido na Fonte"},
        {"W29", "vBCRetPrev", false, 15, 0, 0, &TretTrib::vBCRetPrev, u"Base de Cálculo da Retenção da Previdência Social"},
        {"W30", "vRetPrev", false, 15, 0, 0, &TretTrib::vRetPrev, u"Valor da Retenção da Previdência Social"},
    };
    // clang-format on
    TGerador &g = Gerador;
    g.wGrupo(QStringLiteral("retTrib"), idTotal("W23"));
    escreverValores(g, r, kLinhas, versaoTotal(NFe.InfNFe.GetVersao()), TipoPercentual(),
                    TamanhoPercentual());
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
