// The items of the NF-e writer: det, prod with every list and sub-group, and
// the imposto frame that calls the tax-group writers.
#include "dfenfe.h"
#include "dfenfecomum.h"
#include "dfenfew.h"
#include "dfeutil.h"
#include "radudfeutil.h"
#include "strutils.h"

namespace {

using dfenfecomum::digitos;
using dfenfecomum::emBranco;
using dfenfecomum::kInvalido;
using dfenfecomum::moeda;

const QString kSemGTIN = QStringLiteral("SEM GTIN");
const QString kDescricaoHomologacao =
    QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
const QString kNumeroItem = QStringLiteral("Numero do item");
constexpr int kGLP = 210203001;

QString id(const char *s)
{
    return QString::fromLatin1(s);
}

} // namespace

bool TNFeW::ValidarcProdANVISA(const QString &cProdANVISA)
{
    return cProdANVISA.size() != 6 || cProdANVISA == QLatin1String("ISENTO");
}

void TNFeW::GerarDet()
{
    const int n = NFe.Det.Count();
    for (int i = 0; i < n; ++i) {
        TDetCollectionItem &det = *NFe.Det.Items(i);
        Gerador.wGrupo(QStringLiteral("det nItem=\"%1\"").arg(det.Prod.nItem), id("H01"));
        GerarDetProd(det);
        GerarDetImposto(det);
        if (det.pDevol > rtl::Currency())
            GerarDetImpostoDevol(det);
        Gerador.IDNivel = id("H01");
        Gerador.wCampo(tcStr, id("V01"), id("infAdProd"), 1, 500, 0, det.infAdProd,
                       QStringLiteral("Informações adicionais do Produto"));
        GerarDetObsItem(det);
        Gerador.wGrupo(QStringLiteral("/det"));
    }
    if (n > 990)
        AlertarOcorrencias(id("H02"), id("nItem"), kNumeroItem, 990);
}

void TNFeW::GerarDetImposto(TDetCollectionItem &det)
{
    const TImposto &imp = det.Imposto;
    const double versao = NFe.InfNFe.GetVersao();
    Gerador.wGrupo(QStringLiteral("imposto"), id("M01"));
    Gerador.wCampo(tcDe2, id("M02"), id("vTotTrib"), 1, 15, 0, moeda(imp.vTotTrib),
                   QStringLiteral("Valor Aproximado Total de Tributos"));
    const bool servico = imp.ISSQN.cSitTrib != ctissVazio || (versao > 3 && !imp.ISSQN.cListServ.isEmpty());
    if (servico) {
        if (versao >= 3)
            GerarDetImpostoIPI(det);
        GerarDetImpostoISSQN(det);
    } else {
        GerarDetImpostoICMS(det);
        GerarDetImpostoIPI(det);
        GerarDetImpostoII(det);
    }
    GerarDetImpostoPIS(det);
    GerarDetImpostoPISST(det);
    GerarDetImpostoCOFINS(det);
    GerarDetImpostoCOFINSST(det);
    if (imp.ICMSUFDest.pICMSInterPart > rtl::Currency())
        GerarDetImpostoICMSUFDest(det);
    Gerador.wGrupo(QStringLiteral("/imposto"));
}

// GTIN rule of cEAN and cEANTrib: a blank becomes "SEM GTIN" in the model from
// 4.00; a filled code other than "SEM GTIN" is checked after it is written.
void TNFeW::GerarDetProdGTIN(QString &gtin, const QString &ID, const QString &TAG, const QString &Descricao)
{
    if (NFe.InfNFe.GetVersao() >= 4 && emBranco(gtin))
        gtin = kSemGTIN;
    Gerador.wCampo(tcStr, ID, TAG, 0, 14, 1, gtin, Descricao);
    if (!gtin.isEmpty() && gtin != kSemGTIN) {
        const QString msg = ValidarGTIN(gtin);
        if (!msg.isEmpty())
            Gerador.wAlerta(ID, TAG, Descricao, msg);
    }
}

void TNFeW::GerarDetProd(TDetCollectionItem &det)
{
    TProd &p = det.Prod;
    TGerador &g = Gerador;
    const double versao = NFe.InfNFe.GetVersao();
    const bool v4 = versao >= 4;

    g.wGrupo(QStringLiteral("prod"), id("I01"));
    g.wCampo(tcStr, id("I02"), id("cProd"), 1, 60, 1, p.cProd,
             QStringLiteral("Código do produto ou serviço"));
    GerarDetProdGTIN(p.cEAN, id("I03"), id("cEAN"), QStringLiteral("Código de Barra do Item"));
    g.wCampo(tcStr, id("I03a"), id("cBarra"), 3, 30, 0, p.cBarra,
             QStringLiteral("Código de Barras próprio ou de terceiros"));
    const bool homologacaoNFCe = NFe.Ide.mod == 65 && NFe.Ide.tpAmb == taHomologacao && p.nItem == 1;
    g.wCampo(tcStr, id("I04"), id("xProd"), 1, 120, 1, homologacaoNFCe ? kDescricaoHomologacao : p.xProd,
             QStringLiteral("Descrição do Produto ou Serviço"));
    g.wCampo(tcStr, id("I05"), id("NCM"), 2, 8, versao >= 2 ? 1 : 0, p.NCM, QStringLiteral("Código NCM"));
    const qsizetype digitosNCM = digitos(p.NCM).size();
    if (digitosNCM != 2 && digitosNCM != 8)
        g.wAlerta(id("I05"), id("NCM"), QStringLiteral("Código NCM"), kInvalido);
    GerarDetProdNVE(p);
    const QString cest = digitos(p.CEST);
    if (v4) {
        if (!cest.isEmpty()) {
            g.wCampo(tcStr, id("I05c"), id("CEST"), 7, 7, 1, cest,
                     QStringLiteral("Código Identificador da Substitução Tributária"));
            g.wCampo(tcStr, id("I05d"), id("indEscala"), 1, 1, 0, IndEscalaToStr(p.indEscala),
                     QStringLiteral("Indicador de Escala de Produção"));
            g.wCampo(tcStr, id("I05e"), id("CNPJFab"), 14, 14, 0, p.CNPJFab,
                     QStringLiteral("CNPJ do Fabricante da Mercadoria"));
        }
        g.wCampo(tcStr, id("I05f"), id("cBenef"), 8, 10, 0, p.cBenef,
                 QStringLiteral("Código de Benefício Fiscal na UF aplicado ao item"));
        GerarDetProdgCred(p);
    } else {
        g.wCampo(tcStr, id("I05w"), id("CEST"), 7, 7, 0, cest,
                 QStringLiteral("Código Identificador da Substitução Tributária"));
    }
    g.wCampo(tcStr, id("I06"), id("EXTIPI"), 2, 3, 0, p.EXTIPI, QStringLiteral("EX_TIPI"));
    g.wCampo(tcEsp, id("I08"), id("CFOP"), 4, 4, 1, digitos(p.CFOP), QStringLiteral("CFOP"));
    g.wCampo(tcStr, id("I09"), id("uCom"), 1, 6, 1, p.uCom, QStringLiteral("Unidade Comercial"));
    g.wCampo(tcDe4, id("I10"), id("qCom"), 0, 15, 1, moeda(p.qCom), QStringLiteral("Quantidade Comercial"));
    g.wCampo(TipoValorUnitario(), id("I10a"), id("vUnCom"), 0, 21, 1, p.vUnCom,
             QStringLiteral("Valor Unitário de Comercialização"));
    g.wCampo(tcDe2, id("I11"), id("vProd"), 0, 15, 1, moeda(p.vProd),
             QStringLiteral("Valor Total Bruto dos Produtos ou Serviços"));
    GerarDetProdGTIN(p.cEANTrib, id("I12"), id("cEANTrib"),
                     QStringLiteral("Código de Barra do Item Tributação"));
    g.wCampo(tcStr, id("I12a"), id("cBarraTrib"), 3, 30, 0, p.cBarraTrib,
             QStringLiteral("Código de Barras próprio ou de terceiros (Tributação)"));
    g.wCampo(tcStr, id("I13"), id("uTrib"), 1, 6, 1, p.uTrib, QStringLiteral("Unidade Tributável"));
    g.wCampo(tcDe4, id("I14"), id("qTrib"), 0, 15, 1, moeda(p.qTrib),
             QStringLiteral("Quantidade Tributável"));
    g.wCampo(TipoValorUnitario(), id("I14a"), id("vUnTrib"), 0, 21, 1, p.vUnTrib,
             QStringLiteral("Valor unitário de Tributação"));
    g.wCampo(tcDe2, id("I15"), id("vFrete"), 0, 15, 0, moeda(p.vFrete),
             QStringLiteral("Valor Total do Frete"));
    g.wCampo(tcDe2, id("I16"), id("vSeg"), 0, 15, 0, moeda(p.vSeg), QStringLiteral("Valor Total do Seguro"));
    g.wCampo(tcDe2, id("I17"), id("vDesc"), 0, 15, 0, moeda(p.vDesc), QStringLiteral("Valor do desconto"));
    g.wCampo(tcDe2, id("I17a"), id("vOutro"), 0, 15, 0, moeda(p.vOutro),
             QStringLiteral("Outras Despesas Acessórias"));
    if (versao >= 2)
        g.wCampo(tcStr, id("I17b"), id("indTot"), 1, 1, 1, IndTotToStr(p.indTot),
                 QStringLiteral("Indicador de soma no total da NFe"));
    GerarDetProdDI(p);
    GerarDetProddetExport(p);
    g.wCampo(tcStr, id("I30"), id("xPed"), 1, 15, 0, p.xPed, QStringLiteral("Pedido"));
    g.wCampo(tcStr, id("I31"), id("nItemPed"), 1, 6, 0, digitos(p.nItemPed),
             QStringLiteral("Item do Pedido de Compra da DI – adição"));
    g.wCampo(tcStr, id("I70"), id("nFCI"), 36, 36, 0, p.nFCI, QStringLiteral("Número de Controle da FCI"));
    if (v4)
        GerarDetProdRastro(p);
    GerarDetProdVeicProd(p);
    GerarDetProdMed(p);
    GerarDetProdArma(p);
    GerarDetProdComb(p);
    g.wCampo(tcStr, id("L109"), id("nRECOPI"), 20, 20, 0, p.nRECOPI, QStringLiteral("Número do RECOPI"));
    if (!emBranco(p.nRECOPI) && !ValidarRECOPI(p.nRECOPI))
        g.wAlerta(id("L109"), id("nRECOPI"), QStringLiteral("Número do RECOPI"), kInvalido);
    g.wGrupo(QStringLiteral("/prod"));
}

void TNFeW::GerarDetProdNVE(const TProd &p)
{
    const QString desc = QStringLiteral("Nomenclatura de Valor Aduaneiro e Estatística");
    const int n = p.NVE.Count();
    for (int i = 0; i < n; ++i) {
        const QString &nve = p.NVE.Items(i)->NVE;
        Gerador.wCampo(tcStr, id("I05a"), id("NVE"), 6, 6, 0, nve, desc);
        if (!ValidarNVE(nve))
            Gerador.wAlerta(id("I05a"), id("NVE"), desc, kInvalido);
    }
    if (n > 8)
        AlertarOcorrencias(id("I05a"), id("NVE"), kNumeroItem, 8);
}

void TNFeW::GerarDetProdgCred(const TProd &p)
{
    const int n = p.CredPresumido.Count();
    for (int i = 0; i < n; ++i) {
        const TCredPresumidoCollectionItem &c = *p.CredPresumido.Items(i);
        Gerador.wGrupo(QStringLiteral("gCred"), id("I05g"));
        Gerador.wCampo(
            tcStr, id("I05h"), id("cCredPresumido"), 8, 10, 1, c.cCredPresumido,
            QStringLiteral("Código de Benefício Fiscal de Crédito Presumido na UF aplicado ao item"));
        Gerador.wCampo(TipoPercentual(), id("I05i"), id("pCredPresumido"), 1, TamanhoPercentual(), 1,
                       c.pCredPresumido, QStringLiteral("Percentual do Crédito Presumido"));
        Gerador.wCampo(tcDe2, id("I05j"), id("vCredPresumido"), 1, 15, 1, c.vCredPresumido,
                       QStringLiteral("Valor do Crédito Presumido"));
        Gerador.wGrupo(QStringLiteral("/gCred"));
    }
    if (n > 4)
        AlertarOcorrencias(id("I05g"), id("gCred"), kNumeroItem, 4);
}

void TNFeW::GerarDetProdDI(const TProd &p)
{
    TGerador &g = Gerador;
    const bool v3 = NFe.InfNFe.GetVersao() >= 3;
    const QString descDrawback = QStringLiteral("Número do Drawback");
    const int n = p.DI.Count();
    for (int i = 0; i < n; ++i) {
        const TDICollectionItem &di = *p.DI.Items(i);
        g.wGrupo(QStringLiteral("DI"), id("I18"));
        g.wCampo(tcStr, id("I19"), id("nDI"), 1, 15, 1, di.nDI,
                 QStringLiteral("Numero do Documento de Importação DI/DSI/DA"));
        g.wCampo(tcDat, id("I20"), id("dDI"), 10, 10, 1, di.dDI,
                 QStringLiteral("Data de registro da DI/DSI/DA"));
        g.wCampo(tcStr, id("I21"), id("xLocDesemb"), 1, 60, 1, di.xLocDesemb,
                 QStringLiteral("Local de Desembaraço"));
        const QString descUF = QStringLiteral("Sigla da UF onde ocorreu o Desembaraço Aduaneiro");
        g.wCampo(tcStr, id("I22"), id("UFDesemb"), 2, 2, 1, di.UFDesemb, descUF);
        if (!ValidarUF(di.UFDesemb))
            g.wAlerta(id("I22"), id("UFDesemb"), descUF, kInvalido);
        g.wCampo(tcDat, id("I23"), id("dDesemb"), 10, 10, 1, di.dDesemb,
                 QStringLiteral("Data do Desembaraço Aduaneiro"));
        if (v3) {
            g.wCampo(tcStr, id("I23a"), id("tpViaTransp"), 1, 2, 1, TpViaTranspToStr(di.tpViaTransp),
                     QStringLiteral("Via de Transporte Internacional"));
            // The AFRMM is due on sea transport only, and then even when zero.
            g.wCampo(tcDe2, id("I23b"), id("vAFRMM"), 0, 15, di.tpViaTransp == tvt1 ? 1 : 0, moeda(di.vAFRMM),
                     QStringLiteral("Valor da AFRMM"));
            g.wCampo(tcStr, id("I23c"), id("tpIntermedio"), 1, 1, 1, TpIntermedioToStr(di.tpIntermedio),
                     QStringLiteral("Forma de Importação"));
            g.wCampoCNPJCPF(id("I23d"), id("I23d1"), di.CNPJ, false, true);
            g.wCampo(tcStr, id("I23e"), id("UFTerceiro"), 2, 2, 0, di.UFTerceiro,
                     QStringLiteral("Sigla da UF"));
            if (!di.UFTerceiro.isEmpty() && !ValidarUF(di.UFTerceiro))
                g.wAlerta(id("I23e"), id("UFTerceiro"), QStringLiteral("Sigla da UF"), kInvalido);
        }
        g.wCampo(tcStr, id("I24"), id("cExportador"), 1, 60, 1, di.cExportador,
                 QStringLiteral("Código do exportador"));

        const int nAdi = di.Adi.Count();
        for (int j = 0; j < nAdi; ++j) {
            const TAdiCollectionItem &a = *di.Adi.Items(j);
            g.wGrupo(QStringLiteral("adi"), id("I25"));
            g.wCampo(tcInt, id("I26"), id("nAdicao"), 1, 3, 0, a.nAdicao, QStringLiteral("Numero da Adição"));
            g.wCampo(tcInt, id("I27"), id("nSeqAdic"), 1, 5, 1, a.nSeqAdic,
                     QStringLiteral("Numero seqüencial do item dentro da adição"));
            g.wCampo(tcStr, id("I28"), id("cFabricante"), 1, 60, 1, a.cFabricante,
                     QStringLiteral("Fabricante"));
            g.wCampo(tcDe2, id("I29"), id("vDescDI"), 0, 15, 0, moeda(a.vDescDI),
                     QStringLiteral("Valor do desconto do item da DI – adição"));
            g.wCampo(tcStr, id("I29a"), id("nDraw"), 1, 20, 0, a.nDraw, descDrawback);
            if (!emBranco(a.nDraw) && !ValidarDrawback(a.nDraw))
                g.wAlerta(id("I29a"), id("nDraw"), descDrawback, kInvalido);
            g.wGrupo(QStringLiteral("/adi"));
        }
        if (nAdi > 999)
            AlertarOcorrencias(id("I25"), id("adi"), kNumeroItem, 999);
        g.wGrupo(QStringLiteral("/DI"));
    }
    if (n > 100)
        AlertarOcorrencias(id("I18"), id("DI"), kNumeroItem, 100);
}

void TNFeW::GerarDetProddetExport(const TProd &p)
{
    TGerador &g = Gerador;
    const QString descDrawback = QStringLiteral("Número do Drawback");
    const int n = p.detExport.Count();
    for (int i = 0; i < n; ++i) {
        const TdetExportCollectionItem &e = *p.detExport.Items(i);
        g.wGrupo(QStringLiteral("detExport"), id("I50"));
        g.wCampo(tcStr, id("I51"), id("nDraw"), 1, 20, 0, e.nDraw, descDrawback);
        if (!emBranco(e.nDraw) && !ValidarDrawback(e.nDraw))
            g.wAlerta(id("I51"), id("nDraw"), descDrawback, kInvalido);
        if (!e.nRE.isEmpty() || !e.chNFe.isEmpty()) {
            g.wGrupo(QStringLiteral("exportInd"), id("I52"));
            const QString descRE = QStringLiteral("Número do Registro de Exportação");
            g.wCampo(tcStr, id("I53"), id("nRE"), 0, 12, 1, e.nRE, descRE);
            if (!ValidarNumeroRE(e.nRE))
                g.wAlerta(id("I53"), id("nRE"), descRE, kInvalido);
            const QString descChave = QStringLiteral("Chave de acesso das NF-e referenciadas");
            g.wCampo(tcEsp, id("I54"), id("chNFe"), 44, 44, 1, digitos(e.chNFe), descChave);
            if (!ValidarChave(e.chNFe))
                g.wAlerta(id("I54"), id("chNFe"), descChave, kInvalido);
            g.wCampo(tcDe4, id("I55"), id("qExport"), 0, 15, 1, moeda(e.qExport),
                     QStringLiteral("Qtde Exportada"));
            g.wGrupo(QStringLiteral("/exportInd"));
        }
        g.wGrupo(QStringLiteral("/detExport"));
    }
    if (n > 500)
        AlertarOcorrencias(id("I50"), id("detExport"), kNumeroItem, 500);
}

void TNFeW::GerarDetProdRastro(const TProd &p)
{
    TGerador &g = Gerador;
    const int n = p.Rastro.Count();
    for (int i = 0; i < n; ++i) {
        const TRastroCollectionItem &r = *p.Rastro.Items(i);
        g.wGrupo(QStringLiteral("rastro"), id("I80"));
        g.wCampo(tcStr, id("I81"), id("nLote"), 1, 20, 1, r.nLote,
                 QStringLiteral("Número do Lote do medicamento"));
        g.wCampo(tcDe3, id("I82"), id("qLote"), 0, 11, 1, moeda(r.qLote),
                 QStringLiteral("Quantidade de produto no Lote do medicamento"));
        g.wCampo(tcDat, id("I83"), id("dFab"), 10, 10, 1, r.dFab, QStringLiteral("Data de fabricação"));
        g.wCampo(tcDat, id("I84"), id("dVal"), 10, 10, 1, r.dVal, QStringLiteral("Data de validade"));
        g.wCampo(tcStr, id("I85"), id("cAgreg"), 1, 20, 0, r.cAgreg, QStringLiteral("Código de Agregação"));
        g.wGrupo(QStringLiteral("/rastro"));
    }
    if (n > 500)
        AlertarOcorrencias(id("I80"), id("rastro"), kNumeroItem, 500);
}

void TNFeW::GerarDetProdVeicProd(const TProd &p)
{
    const TveicProd &v = p.veicProd;
    if (emBranco(v.chassi))
        return;
    TGerador &g = Gerador;
    const bool v2 = NFe.InfNFe.GetVersao() >= 2;
    g.wGrupo(QStringLiteral("veicProd"), id("J01"));
    g.wCampo(tcStr, id("J02"), id("tpOp"), 1, 1, 1, TpOpToStr(v.tpOp), QStringLiteral("Tipo da operação"));
    g.wCampo(tcStr, id("J03"), id("chassi"), 17, 17, 1, v.chassi, QStringLiteral("Número do chassi"));
    g.wCampo(tcStr, id("J04"), id("cCor"), 1, 4, 1, v.cCor, QStringLiteral("Cor do Veículo"));
    g.wCampo(tcStr, id("J05"), id("xCor"), 1, 40, 1, v.xCor, QStringLiteral("Descrição da Cor"));
    g.wCampo(tcStr, id("J06"), id("pot"), 1, 4, 1, v.pot, QStringLiteral("Potência Motor"));
    if (v2)
        g.wCampo(tcStr, id("J07"), id("cilin"), 1, 4, 1, v.cilin, QStringLiteral("Cilindradas"));
    else
        g.wCampo(tcStr, id("J07"), id("CM3"), 4, 4, 1, v.cilin, QStringLiteral("Cilindradas"));
    g.wCampo(tcStr, id("J08"), id("pesoL"), 0, 9, 1, v.pesoL, QStringLiteral("Peso Líquido (em kg)"));
    g.wCampo(tcStr, id("J09"), id("pesoB"), 0, 9, 1, v.pesoB, QStringLiteral("Peso Bruto (em kg)"));
    g.wCampo(tcStr, id("J10"), id("nSerie"), 0, 9, 1, v.nSerie, QStringLiteral("Número de série"));
    g.wCampo(tcStr, id("J11"), id("tpComb"), 1, 2, 1, v.tpComb, QStringLiteral("Tipo de combustível"));
    g.wCampo(tcStr, id("J12"), id("nMotor"), 0, 21, 1, v.nMotor, QStringLiteral("Número de Motor"));
    if (v2)
        g.wCampo(tcStr, id("J13"), id("CMT"), 1, 9, 1, v.CMT, QStringLiteral("Capacidade Máxima de Tração"));
    else
        g.wCampo(tcStr, id("J13"), id("CMKG"), 9, 9, 1, v.CMT, QStringLiteral("Capacidade Máxima de Tração"));
    g.wCampo(tcStr, id("J14"), id("dist"), 0, 4, 1, v.dist, QStringLiteral("Distância entre os eixos"));
    g.wCampo(tcInt, id("J16"), id("anoMod"), 0, 4, 1, v.anoMod,
             QStringLiteral("Ano do Modelo de Fabricação"));
    g.wCampo(tcInt, id("J17"), id("anoFab"), 0, 4, 1, v.anoFab, QStringLiteral("Ano de Fabricação"));
    g.wCampo(tcStr, id("J18"), id("tpPint"), 0, 1, 1, v.tpPint, QStringLiteral("Tipo de Pintura"));
    g.wCampo(tcInt, id("J19"), id("tpVeic"), 0, 2, 1, v.tpVeic, QStringLiteral("Tipo de Veículo"));
    g.wCampo(tcInt, id("J20"), id("espVeic"), 0, 1, 1, v.espVeic, QStringLiteral("Espécie de veículo"));
    g.wCampo(tcStr, id("J21"), id("VIN"), 0, 1, 1, v.VIN, QStringLiteral("Condição do VIN"));
    g.wCampo(tcStr, id("J22"), id("condVeic"), 0, 1, 1, CondVeicToStr(v.condVeic),
             QStringLiteral("Condições do Veículo"));
    g.wCampo(tcStr, id("J23"), id("cMod"), 0, 6, 1, v.cMod, QStringLiteral("Modelo do Veículo"));
    if (v2) {
        g.wCampo(tcStr, id("J24"), id("cCorDENATRAN"), 0, 2, 1, v.cCorDENATRAN,
                 QStringLiteral("Código da Cor DENATRAN"));
        g.wCampo(tcInt, id("J25"), id("lota"), 1, 3, 1, v.lota, QStringLiteral("Indicador de lotação"));
        g.wCampo(tcInt, id("J26"), id("tpRest"), 1, 1, 1, v.tpRest, QStringLiteral("Restrição"));
    }
    g.wGrupo(QStringLiteral("/veicProd"));
}

void TNFeW::GerarDetProdMed(const TProd &p)
{
    TGerador &g = Gerador;
    const bool v4 = NFe.InfNFe.GetVersao() >= 4;
    const QString descANVISA = QStringLiteral("Código de Produto da ANVISA");
    const int n = p.med.Count();
    for (int i = 0; i < n; ++i) {
        const TmedCollectionItem &m = *p.med.Items(i);
        g.wGrupo(QStringLiteral("med"), id("K01"));
        if (v4) {
            g.wCampo(tcStr, id("K01a"), id("cProdANVISA"), 6, 13, 1, m.cProdANVISA, descANVISA);
            if (!ValidarcProdANVISA(m.cProdANVISA))
                g.wAlerta(id("K01a"), id("cProdANVISA"), descANVISA, QStringLiteral("Valor inválido."));
            g.wCampo(tcStr, id("K01b"), id("xMotivoIsencao"), 1, 255, 0, m.xMotivoIsencao, descANVISA);
        } else {
            g.wCampo(tcStr, id("K02"), id("nLote"), 1, 20, 1, m.nLote,
                     QStringLiteral("Número do Lote do medicamento"));
            g.wCampo(tcDe3, id("K03"), id("qLote"), 0, 11, 1, moeda(m.qLote),
                     QStringLiteral("Quantidade de produto no Lote do medicamento"));
            g.wCampo(tcDat, id("K04"), id("dFab"), 10, 10, 1, m.dFab, QStringLiteral("Data de fabricação"));
            g.wCampo(tcDat, id("K05"), id("dVal"), 10, 10, 1, m.dVal, QStringLiteral("Data de validade"));
        }
        g.wCampo(tcDe2, id("K06"), id("vPMC"), 0, 15, 1, moeda(m.vPMC),
                 QStringLiteral("Preço Máximo ao Consumidor"));
        g.wGrupo(QStringLiteral("/med"));
    }
    const int maximo = v4 ? 1 : 500;
    if (n > maximo)
        AlertarOcorrencias(id("K01"), id("med"), kNumeroItem, maximo);
}

void TNFeW::GerarDetProdArma(const TProd &p)
{
    TGerador &g = Gerador;
    const int n = p.arma.Count();
    for (int i = 0; i < n; ++i) {
        const TarmaCollectionItem &a = *p.arma.Items(i);
        g.wGrupo(QStringLiteral("arma"), id("L01"));
        g.wCampo(tcStr, id("L02"), id("tpArma"), 1, 1, 1, TpArmaToStr(a.tpArma),
                 QStringLiteral("Indicador do tipo de arma de fogo"));
        g.wCampo(tcStr, id("L03"), id("nSerie"), 1, 15, 1, a.nSerie, QStringLiteral("Número de série"));
        g.wCampo(tcStr, id("L04"), id("nCano"), 1, 15, 1, a.nCano, QStringLiteral("Numero de série do cano"));
        g.wCampo(tcStr, id("L05"), id("descr"), 1, 256, 1, a.descr, QStringLiteral("Descrição completa"));
        g.wGrupo(QStringLiteral("/arma"));
    }
    if (n > 500)
        AlertarOcorrencias(id("L01"), id("arma"), kNumeroItem, 500);
}

void TNFeW::GerarDetProdComb(const TProd &p)
{
    const TComb &c = p.Comb;
    if (c.cProdANP <= 0)
        return;
    TGerador &g = Gerador;
    const double versao = NFe.InfNFe.GetVersao();
    const rtl::Currency zero;
    const QString descUFCons = QStringLiteral("Sigla da UF de consumo");

    g.wGrupo(QStringLiteral("comb"), id("L01"));
    g.wCampo(tcInt, id("L102"), id("cProdANP"), 9, 9, 1, c.cProdANP, QStringLiteral("Código do produto ANP"));
    if (versao >= 4) {
        g.wCampo(tcStr, id("LA03"), id("descANP"), 2, 95, 1, c.descANP,
                 QStringLiteral("Descrição do produto conforme ANP"));
        if (c.cProdANP == kGLP) {
            // A whole 100 is written short; any other share with four places.
            const auto percentual = [&](const char *ID, const char *TAG, rtl::Currency valor,
                                        const char *desc) {
                const bool cem = valor == rtl::Currency::fromRaw(100 * 10000);
                g.wCampo(cem ? tcDe2 : tcDe4, id(ID), id(TAG), 1, 7, cem ? 0 : 1, moeda(valor),
                         QString::fromUtf8(desc));
            };
            percentual("LA03a", "pGLP", c.pGLP, "Percentual do GLP derivado do petróleo no produto GLP");
            percentual("LA03b", "pGNn", c.pGNn,
                       "Percentual de Gás Natural Nacional – GLGNn para o produto GLP");
            percentual("LA03c", "pGNi", c.pGNi,
                       "Percentual de Gás Natural Importado – GLGNi para o produto GLP");
            g.wCampo(tcDe2, id("LA03d"), id("vPart"), 1, 15, 1, moeda(c.vPart),
                     QStringLiteral("Valor de partida"));
        }
    } else {
        g.wCampo(tcDe4, id("L102a"), id("pMixGN"), 0, 6, 0, moeda(c.pMixGN),
                 QStringLiteral("Percentual de Gás Natural"));
    }
    if (!emBranco(c.CODIF))
        g.wCampo(tcEsp, id("L103"), id("CODIF"), 0, 21, 1, c.CODIF,
                 QStringLiteral("Código de autorização / registro do CODIF"));
    if (c.qTemp != zero)
        g.wCampo(tcDe4, id("L104"), id("qTemp"), 1, 16, 1, moeda(c.qTemp),
                 QStringLiteral("Quantidade de combustível faturada à temperatura ambiente."));

    const auto gerarCIDE = [&] {
        if (c.CIDE.qBCProd <= zero && c.CIDE.vAliqProd <= zero && c.CIDE.vCIDE <= zero)
            return;
        g.wGrupo(QStringLiteral("CIDE"), id("L105"));
        g.wCampo(tcDe4, id("L106"), id("qBCProd"), 1, 16, 1, moeda(c.CIDE.qBCProd),
                 QStringLiteral("BC da CIDE"));
        g.wCampo(tcDe4, id("L107"), id("vAliqProd"), 1, 15, 1, moeda(c.CIDE.vAliqProd),
                 QStringLiteral("Valor da alíquota (em reais)"));
        g.wCampo(tcDe2, id("L108"), id("vCIDE"), 1, 15, 1, moeda(c.CIDE.vCIDE),
                 QStringLiteral("Valor da CIDE"));
        g.wGrupo(QStringLiteral("/CIDE"));
    };
    const auto gerarUFCons = [&](const QString &uf) {
        g.wCampo(tcStr, id("L120"), id("UFCons"), 2, 2, 1, uf, descUFCons);
        if (!ValidarUF(uf))
            g.wAlerta(id("L120"), id("UFcons"), descUFCons, kInvalido);
    };

    const TICMSComb &ic = c.ICMSComb;
    const TICMSInter &ii = c.ICMSInter;
    const TICMSCons &ico = c.ICMSCons;
    const bool semICMS = ic.vBCICMS <= zero && ic.vICMS <= zero && ic.vBCICMSST <= zero &&
                         ic.vICMSST <= zero && ii.vBCICMSSTDest <= zero && ii.vICMSSTDest <= zero &&
                         ico.vBCICMSSTCons <= zero && ico.vICMSSTCons <= zero;
    if (versao >= 2 || semICMS) {
        gerarUFCons(c.UFCons);
        gerarCIDE();
        if (c.encerrante.nBico > 0) {
            const Tencerrante &e = c.encerrante;
            g.wGrupo(QStringLiteral("encerrante"), id("LA11"));
            g.wCampo(tcInt, id("LA12"), id("nBico"), 1, 3, 1, e.nBico,
                     QStringLiteral("Número de identificação do bico"));
            g.wCampo(tcInt, id("LA13"), id("nBomba"), 1, 3, 0, e.nBomba,
                     QStringLiteral("Número de identificação da bomba"));
            g.wCampo(tcInt, id("LA14"), id("nTanque"), 1, 3, 1, e.nTanque,
                     QStringLiteral("Número de identificação do tanque"));
            g.wCampo(tcDe3, id("LA15"), id("vEncIni"), 1, 15, 1, moeda(e.vEncIni),
                     QStringLiteral("Valor do Encerrante no início do abastecimento"));
            g.wCampo(tcDe3, id("LA16"), id("vEncFin"), 1, 15, 1, moeda(e.vEncFin),
                     QStringLiteral("Valor do Encerrante no final do abastecimento"));
            g.wGrupo(QStringLiteral("/encerrante"));
        }
        g.wCampo(tcDe4, id("LA17"), id("pBio"), 1, 7, 0, moeda(c.pBio),
                 QStringLiteral("Percentual do índice de mistura do Biodiesel"));
        const int n = c.origComb.Count();
        for (int i = 0; i < n; ++i) {
            const TorigCombCollectionItem &o = *c.origComb.Items(i);
            g.wGrupo(QStringLiteral("origComb"), id("LA18"));
            g.wCampo(tcStr, id("LA19"), id("indImport"), 1, 1, 1, IndImportToStr(o.indImport));
            g.wCampo(tcInt, id("LA20"), id("cUFOrig"), 2, 2, 1, o.cUFOrig,
                     QStringLiteral("Código IBGE da UF"));
            g.wCampo(tcDe4, id("LA21"), id("pOrig"), 1, 7, 1, moeda(o.pOrig),
                     QStringLiteral("Percentual originário para a UF"));
            g.wGrupo(QStringLiteral("/origComb"));
        }
        if (n > 30)
            AlertarOcorrencias(id("LA18"), id("origComb"), kNumeroItem, 30);
    } else {
        gerarCIDE();
        g.wGrupo(QStringLiteral("ICMSComb"), id("L109"));
        g.wCampo(tcDe2, id("L110"), id("vBCICMS"), 1, 15, 1, moeda(ic.vBCICMS), QStringLiteral("BC do ICMS"));
        g.wCampo(tcDe2, id("L111"), id("vICMS"), 1, 15, 1, moeda(ic.vICMS), QStringLiteral("Valor do ICMS"));
        g.wCampo(tcDe2, id("L112"), id("vBCICMSST"), 1, 15, 1, moeda(ic.vBCICMSST),
                 QStringLiteral("BC do ICMS ST retido"));
        g.wCampo(tcDe2, id("L113"), id("vICMSST"), 1, 15, 1, moeda(ic.vICMSST),
                 QStringLiteral("Valor do ICMS Substituição Tributaria"));
        g.wGrupo(QStringLiteral("/ICMSComb"));
        if (ii.vBCICMSSTDest > zero || ii.vICMSSTDest > zero) {
            g.wGrupo(QStringLiteral("ICMSInter"), id("L114"));
            g.wCampo(tcDe2, id("L115"), id("vBCICMSSTDest"), 1, 15, 1, moeda(ii.vBCICMSSTDest),
                     QStringLiteral("BC do ICMS ST da UF de destino"));
            g.wCampo(tcDe2, id("L116"), id("vICMSSTDest"), 1, 15, 1, moeda(ii.vICMSSTDest),
                     QStringLiteral("Valor do ICMS Substituição Tributaria da UF de Destino"));
            g.wGrupo(QStringLiteral("/ICMSInter"));
        }
        if (ico.vBCICMSSTCons > zero || ico.vICMSSTCons > zero || !emBranco(ico.UFCons)) {
            g.wGrupo(QStringLiteral("ICMSCons"), id("L117"));
            g.wCampo(tcDe2, id("L118"), id("vBCICMSSTCons"), 1, 15, 1, moeda(ico.vBCICMSSTCons),
                     QStringLiteral("Valor do ICMS ST da UF de consumo"));
            g.wCampo(tcDe2, id("L119"), id("vICMSSTCons"), 1, 15, 1, moeda(ico.vICMSSTCons),
                     QStringLiteral("Valor do ICMS Substituição Tributaria da UF de Consumo"));
            gerarUFCons(ico.UFCons);
            g.wGrupo(QStringLiteral("/ICMSCons"));
        }
    }
    g.wGrupo(QStringLiteral("/comb"));
}
