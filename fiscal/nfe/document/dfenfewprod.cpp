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

// Shared by both halves of the GTIN rule: it is the text put in place of a blank code, and the one
// filled value that skips the check, so the two must stay the same constant.
const QString kSemGTIN = QStringLiteral("SEM GTIN");
// Replaces the description of item 1 in an NFC-e issued in the homologation environment; see
// GerarDetProd.
const QString kDescricaoHomologacao =
    QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
// Description passed with every occurrence alert here, whichever list ran over its limit; the ID
// and tag next to it tell the lists apart.
const QString kNumeroItem = QStringLiteral("Numero do item");
// The cProdANP value that makes GerarDetProdComb add the GLP shares and vPart from 4.00 on.
constexpr int kGLP = 210203001;

// Meant for the plain ASCII IDs and tags. fromLatin1 turns each byte into one character, so a
// UTF-8 literal with an accent would come out garbled; the accented descriptions go through
// QStringLiteral or fromUtf8 instead.
QString doLatin1(const char *s)
{
    return QString::fromLatin1(s);
}

} // namespace

// "ISENTO" has six letters, so a six-character value is accepted here only if it is exactly that
// word: "ISENTO" gives true, "123456" gives false. Values of other lengths give true, and the
// bounds of 6 to 13 are passed to wCampo by GerarDetProdMed.
bool TNFeW::ValidarcProdANVISA(const QString &cProdANVISA)
{
    return cProdANVISA.size() != 6 || cProdANVISA == QLatin1String("ISENTO");
}

// Writes one det element per item, in list order: the product, the taxes, the returned-goods tax
// if there is one, then the additional text and the observations. Output follows the order of the
// calls, and the NF-e schema fixes the sequence of elements, so the calls cannot be swapped
// freely.
void TNFeW::GerarDet()
{
    const int n = NFe.Det.Count();
    for (int i = 0; i < n; ++i) {
        // A non-const reference, because GerarDetProd may store "SEM GTIN" in the item while
        // writing it.
        TDetCollectionItem &det = *NFe.Det.Items(i);
        // The attribute is part of the group name when opening, while the closing call below
        // passes the bare name. The number comes from the item's own nItem and not from the loop
        // index, so a caller has to have numbered the items beforehand.
        Gerador.wGrupo(QStringLiteral("det nItem=\"%1\"").arg(det.Prod.nItem), doLatin1("H01"));
        GerarDetProd(det);
        GerarDetImposto(det);
        // A default Currency is zero, so the group appears only for a positive returned
        // percentage.
        if (det.pDevol > rtl::Currency())
            GerarDetImpostoDevol(det);
        // The product and tax writers open groups under IDs of their own, such as I01 and M01.
        // This sets the level back to the item's ID before its remaining fields are written.
        Gerador.IDNivel = doLatin1("H01");
        Gerador.wCampo(tcStr, doLatin1("V01"), doLatin1("infAdProd"), 1, 500, 0, det.infAdProd,
                       QStringLiteral("Informações adicionais do Produto"));
        GerarDetObsItem(det);
        Gerador.wGrupo(QStringLiteral("/det"));
    }
    // The limit does not cut the list: with 991 items all 991 are already written at this point,
    // and one alert is added. The other lists in this file work the same way.
    if (n > 990)
        AlertarOcorrencias(doLatin1("H02"), doLatin1("nItem"), kNumeroItem, 990);
}

// Chooses between the service and the goods layout, then writes the PIS and COFINS groups that
// both share. The item is passed on whole, and each tax writer picks its own part from it.
void TNFeW::GerarDetImposto(TDetCollectionItem &det)
{
    const TImposto &imp = det.Imposto;
    const double versao = NFe.InfNFe.GetVersao();
    Gerador.wGrupo(QStringLiteral("imposto"), doLatin1("M01"));
    Gerador.wCampo(tcDe2, doLatin1("M02"), doLatin1("vTotTrib"), 1, 15, 0, moeda(imp.vTotTrib),
                   QStringLiteral("Valor Aproximado Total de Tributos"));
    // An ISSQN tax situation marks the item as a service in any version. Above version 3 a filled
    // service list code is enough by itself: with version 4.00, an empty cSitTrib and a filled
    // cListServ, the item takes the ISSQN path and gets no ICMS or II group.
    const bool servico = imp.ISSQN.cSitTrib != ctissVazio || (versao > 3 && !imp.ISSQN.cListServ.isEmpty());
    if (servico) {
        // A service may carry IPI from version 3 on, and it has to come before ISSQN. For goods
        // the order is ICMS, IPI, II, without a version test.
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
    // The interstate share decides whether the destination-state group exists; other amounts
    // filled in ICMSUFDest do not open it while pICMSInterPart is zero.
    if (imp.ICMSUFDest.pICMSInterPart > rtl::Currency())
        GerarDetImpostoICMSUFDest(det);
    Gerador.wGrupo(QStringLiteral("/imposto"));
}

// GTIN rule of cEAN and cEANTrib: a blank becomes "SEM GTIN" in the model from
// 4.00; a filled code other than "SEM GTIN" is checked after it is written.
void TNFeW::GerarDetProdGTIN(QString &gtin, const QString &ID, const QString &TAG, const QString &Descricao)
{
    // gtin refers to the caller's model field, so the replacement outlives this call, and later
    // readers of cEAN or cEANTrib see "SEM GTIN" too.
    if (NFe.InfNFe.GetVersao() >= 4 && emBranco(gtin))
        gtin = kSemGTIN;
    // The minimum length of 0 together with the required flag of 1 lets a version before 4.00 send
    // an empty code in a tag that must still be there.
    Gerador.wCampo(tcStr, ID, TAG, 0, 14, 1, gtin, Descricao);
    if (!gtin.isEmpty() && gtin != kSemGTIN) {
        // ValidarGTIN answers with the text of the problem, and an empty answer means there is
        // none. That text goes into the alert as it is, unlike the other checks here, which report
        // the fixed kInvalido.
        const QString msg = ValidarGTIN(gtin);
        if (!msg.isEmpty())
            Gerador.wAlerta(ID, TAG, Descricao, msg);
    }
}

// Writes the prod element from top to bottom, calling the sub-writers at the points where their
// groups belong in the sequence. In the wCampo calls the number just before the value tells
// whether the field is required (1) or may be left out when empty (0). Checks run after the field
// is written, so an invalid value stays in the XML and comes with an alert.
void TNFeW::GerarDetProd(TDetCollectionItem &det)
{
    TProd &p = det.Prod;
    TGerador &g = Gerador;
    const double versao = NFe.InfNFe.GetVersao();
    const bool v4 = versao >= 4;

    g.wGrupo(QStringLiteral("prod"), doLatin1("I01"));
    g.wCampo(tcStr, doLatin1("I02"), doLatin1("cProd"), 1, 60, 1, p.cProd,
             QStringLiteral("Código do produto ou serviço"));
    GerarDetProdGTIN(p.cEAN, doLatin1("I03"), doLatin1("cEAN"), QStringLiteral("Código de Barra do Item"));
    g.wCampo(tcStr, doLatin1("I03a"), doLatin1("cBarra"), 3, 30, 0, p.cBarra,
             QStringLiteral("Código de Barras próprio ou de terceiros"));
    // The test looks at nItem and not at the position in the list. Items 2 and up keep their own
    // descriptions, and the model's xProd is left unchanged, since the fixed text is chosen only
    // for the output.
    const bool homologacaoNFCe = NFe.Ide.mod == 65 && NFe.Ide.tpAmb == taHomologacao && p.nItem == 1;
    g.wCampo(tcStr, doLatin1("I04"), doLatin1("xProd"), 1, 120, 1, homologacaoNFCe ? kDescricaoHomologacao : p.xProd,
             QStringLiteral("Descrição do Produto ou Serviço"));
    // NCM becomes required from version 2 on; before that it may be left out.
    g.wCampo(tcStr, doLatin1("I05"), doLatin1("NCM"), 2, 8, versao >= 2 ? 1 : 0, p.NCM, QStringLiteral("Código NCM"));
    // Only the digits are counted: "84713012" has 8 and passes, "84" has 2 and passes, "8471" has
    // 4 and raises the alert. An empty NCM counts 0 and is flagged as well, even in versions where
    // the field is optional.
    const qsizetype digitosNCM = digitos(p.NCM).size();
    if (digitosNCM != 2 && digitosNCM != 8)
        g.wAlerta(doLatin1("I05"), doLatin1("NCM"), QStringLiteral("Código NCM"), kInvalido);
    GerarDetProdNVE(p);
    const QString cest = digitos(p.CEST);
    if (v4) {
        // In 4.00 the scale indicator and the manufacturer's CNPJ depend on the CEST: without one,
        // neither is written, even if filled in the model. cBenef and the gCred groups below do
        // not depend on it.
        if (!cest.isEmpty()) {
            g.wCampo(tcStr, doLatin1("I05c"), doLatin1("CEST"), 7, 7, 1, cest,
                     QStringLiteral("Código Identificador da Substitução Tributária"));
            g.wCampo(tcStr, doLatin1("I05d"), doLatin1("indEscala"), 1, 1, 0, IndEscalaToStr(p.indEscala),
                     QStringLiteral("Indicador de Escala de Produção"));
            g.wCampo(tcStr, doLatin1("I05e"), doLatin1("CNPJFab"), 14, 14, 0, p.CNPJFab,
                     QStringLiteral("CNPJ do Fabricante da Mercadoria"));
        }
        g.wCampo(tcStr, doLatin1("I05f"), doLatin1("cBenef"), 8, 10, 0, p.cBenef,
                 QStringLiteral("Código de Benefício Fiscal na UF aplicado ao item"));
        GerarDetProdgCred(p);
    } else {
        // Before 4.00 the CEST stands alone, under another ID and as an optional field, without
        // its two companions.
        g.wCampo(tcStr, doLatin1("I05w"), doLatin1("CEST"), 7, 7, 0, cest,
                 QStringLiteral("Código Identificador da Substitução Tributária"));
    }
    g.wCampo(tcStr, doLatin1("I06"), doLatin1("EXTIPI"), 2, 3, 0, p.EXTIPI, QStringLiteral("EX_TIPI"));
    g.wCampo(tcEsp, doLatin1("I08"), doLatin1("CFOP"), 4, 4, 1, digitos(p.CFOP), QStringLiteral("CFOP"));
    g.wCampo(tcStr, doLatin1("I09"), doLatin1("uCom"), 1, 6, 1, p.uCom, QStringLiteral("Unidade Comercial"));
    g.wCampo(tcDe4, doLatin1("I10"), doLatin1("qCom"), 0, 15, 1, moeda(p.qCom), QStringLiteral("Quantidade Comercial"));
    // The unit value has its own type, chosen by TipoValorUnitario, and a wider limit than the
    // totals (21 against 15). vUnTrib below uses the same pair, so the commercial and taxable
    // prices are formatted alike.
    g.wCampo(TipoValorUnitario(), doLatin1("I10a"), doLatin1("vUnCom"), 0, 21, 1, p.vUnCom,
             QStringLiteral("Valor Unitário de Comercialização"));
    g.wCampo(tcDe2, doLatin1("I11"), doLatin1("vProd"), 0, 15, 1, moeda(p.vProd),
             QStringLiteral("Valor Total Bruto dos Produtos ou Serviços"));
    // The taxable code goes through the same rule on its own field; a blank cEANTrib becomes "SEM
    // GTIN" even when cEAN holds a real code.
    GerarDetProdGTIN(p.cEANTrib, doLatin1("I12"), doLatin1("cEANTrib"),
                     QStringLiteral("Código de Barra do Item Tributação"));
    g.wCampo(tcStr, doLatin1("I12a"), doLatin1("cBarraTrib"), 3, 30, 0, p.cBarraTrib,
             QStringLiteral("Código de Barras próprio ou de terceiros (Tributação)"));
    g.wCampo(tcStr, doLatin1("I13"), doLatin1("uTrib"), 1, 6, 1, p.uTrib, QStringLiteral("Unidade Tributável"));
    g.wCampo(tcDe4, doLatin1("I14"), doLatin1("qTrib"), 0, 15, 1, moeda(p.qTrib),
             QStringLiteral("Quantidade Tributável"));
    g.wCampo(TipoValorUnitario(), doLatin1("I14a"), doLatin1("vUnTrib"), 0, 21, 1, p.vUnTrib,
             QStringLiteral("Valor unitário de Tributação"));
    g.wCampo(tcDe2, doLatin1("I15"), doLatin1("vFrete"), 0, 15, 0, moeda(p.vFrete),
             QStringLiteral("Valor Total do Frete"));
    g.wCampo(tcDe2, doLatin1("I16"), doLatin1("vSeg"), 0, 15, 0, moeda(p.vSeg), QStringLiteral("Valor Total do Seguro"));
    g.wCampo(tcDe2, doLatin1("I17"), doLatin1("vDesc"), 0, 15, 0, moeda(p.vDesc), QStringLiteral("Valor do desconto"));
    g.wCampo(tcDe2, doLatin1("I17a"), doLatin1("vOutro"), 0, 15, 0, moeda(p.vOutro),
             QStringLiteral("Outras Despesas Acessórias"));
    // Version 1 layouts get no indTot at all, so the field is skipped there instead of being sent
    // as optional.
    if (versao >= 2)
        g.wCampo(tcStr, doLatin1("I17b"), doLatin1("indTot"), 1, 1, 1, IndTotToStr(p.indTot),
                 QStringLiteral("Indicador de soma no total da NFe"));
    GerarDetProdDI(p);
    GerarDetProddetExport(p);
    g.wCampo(tcStr, doLatin1("I30"), doLatin1("xPed"), 1, 15, 0, p.xPed, QStringLiteral("Pedido"));
    g.wCampo(tcStr, doLatin1("I31"), doLatin1("nItemPed"), 1, 6, 0, digitos(p.nItemPed),
             QStringLiteral("Item do Pedido de Compra da DI – adição"));
    g.wCampo(tcStr, doLatin1("I70"), doLatin1("nFCI"), 36, 36, 0, p.nFCI, QStringLiteral("Número de Controle da FCI"));
    // From 4.00 on, lot numbers and dates are written here for the product. In earlier versions
    // they come from the med entries, so a model has to fill the list that fits its version.
    if (v4)
        GerarDetProdRastro(p);
    // These four are called for every item, and each finds out for itself whether it has anything
    // to write: by the chassis, by the list count or by the ANP code.
    GerarDetProdVeicProd(p);
    GerarDetProdMed(p);
    GerarDetProdArma(p);
    GerarDetProdComb(p);
    g.wCampo(tcStr, doLatin1("L109"), doLatin1("nRECOPI"), 20, 20, 0, p.nRECOPI, QStringLiteral("Número do RECOPI"));
    // The field is optional, so the check is skipped for a blank number; otherwise ordinary items
    // would raise an alert.
    if (!emBranco(p.nRECOPI) && !ValidarRECOPI(p.nRECOPI))
        g.wAlerta(doLatin1("L109"), doLatin1("nRECOPI"), QStringLiteral("Número do RECOPI"), kInvalido);
    g.wGrupo(QStringLiteral("/prod"));
}

// NVE is a repeated plain field with no group around it. Each entry is checked separately, so two
// bad codes give two alerts, and a ninth entry adds the occurrence alert.
void TNFeW::GerarDetProdNVE(const TProd &p)
{
    const QString desc = QStringLiteral("Nomenclatura de Valor Aduaneiro e Estatística");
    const int n = p.NVE.Count();
    for (int i = 0; i < n; ++i) {
        const QString &nve = p.NVE.Items(i)->NVE;
        Gerador.wCampo(tcStr, doLatin1("I05a"), doLatin1("NVE"), 6, 6, 0, nve, desc);
        if (!ValidarNVE(nve))
            Gerador.wAlerta(doLatin1("I05a"), doLatin1("NVE"), desc, kInvalido);
    }
    if (n > 8)
        AlertarOcorrencias(doLatin1("I05a"), doLatin1("NVE"), kNumeroItem, 8);
}

// Called from the 4.00 branch of GerarDetProd only. The three fields of an entry are all required,
// so an entry added to the list should be completely filled. The type and the maximum length of
// the percentage come from two functions that have to be used together.
void TNFeW::GerarDetProdgCred(const TProd &p)
{
    const int n = p.CredPresumido.Count();
    for (int i = 0; i < n; ++i) {
        const TCredPresumidoCollectionItem &c = *p.CredPresumido.Items(i);
        Gerador.wGrupo(QStringLiteral("gCred"), doLatin1("I05g"));
        Gerador.wCampo(
            tcStr, doLatin1("I05h"), doLatin1("cCredPresumido"), 8, 10, 1, c.cCredPresumido,
            QStringLiteral("Código de Benefício Fiscal de Crédito Presumido na UF aplicado ao item"));
        Gerador.wCampo(TipoPercentual(), doLatin1("I05i"), doLatin1("pCredPresumido"), 1, TamanhoPercentual(), 1,
                       c.pCredPresumido, QStringLiteral("Percentual do Crédito Presumido"));
        Gerador.wCampo(tcDe2, doLatin1("I05j"), doLatin1("vCredPresumido"), 1, 15, 1, c.vCredPresumido,
                       QStringLiteral("Valor do Crédito Presumido"));
        Gerador.wGrupo(QStringLiteral("/gCred"));
    }
    if (n > 4)
        AlertarOcorrencias(doLatin1("I05g"), doLatin1("gCred"), kNumeroItem, 4);
}

// Writes the import declarations, each with its additions nested inside. There are two limits: 999
// additions, counted afresh for each declaration, and 100 declarations, tested once after the
// outer loop.
void TNFeW::GerarDetProdDI(const TProd &p)
{
    TGerador &g = Gerador;
    const bool v3 = NFe.InfNFe.GetVersao() >= 3;
    const QString descDrawback = QStringLiteral("Número do Drawback");
    const int n = p.DI.Count();
    for (int i = 0; i < n; ++i) {
        const TDICollectionItem &di = *p.DI.Items(i);
        g.wGrupo(QStringLiteral("DI"), doLatin1("I18"));
        g.wCampo(tcStr, doLatin1("I19"), doLatin1("nDI"), 1, 15, 1, di.nDI,
                 QStringLiteral("Numero do Documento de Importação DI/DSI/DA"));
        g.wCampo(tcDat, doLatin1("I20"), doLatin1("dDI"), 10, 10, 1, di.dDI,
                 QStringLiteral("Data de registro da DI/DSI/DA"));
        g.wCampo(tcStr, doLatin1("I21"), doLatin1("xLocDesemb"), 1, 60, 1, di.xLocDesemb,
                 QStringLiteral("Local de Desembaraço"));
        const QString descUF = QStringLiteral("Sigla da UF onde ocorreu o Desembaraço Aduaneiro");
        g.wCampo(tcStr, doLatin1("I22"), doLatin1("UFDesemb"), 2, 2, 1, di.UFDesemb, descUF);
        // The state of clearance is required, so it is checked without first asking whether it is
        // filled. UFTerceiro further down is optional and is checked only when it has a value.
        if (!ValidarUF(di.UFDesemb))
            g.wAlerta(doLatin1("I22"), doLatin1("UFDesemb"), descUF, kInvalido);
        g.wCampo(tcDat, doLatin1("I23"), doLatin1("dDesemb"), 10, 10, 1, di.dDesemb,
                 QStringLiteral("Data do Desembaraço Aduaneiro"));
        // Transport route, AFRMM, form of import and third-party data belong to the layout from
        // version 3 on; for older versions they are dropped even if the model holds them.
        if (v3) {
            g.wCampo(tcStr, doLatin1("I23a"), doLatin1("tpViaTransp"), 1, 2, 1, TpViaTranspToStr(di.tpViaTransp),
                     QStringLiteral("Via de Transporte Internacional"));
            // The AFRMM is due on sea transport only, and then even when zero.
            g.wCampo(tcDe2, doLatin1("I23b"), doLatin1("vAFRMM"), 0, 15, di.tpViaTransp == tvt1 ? 1 : 0, moeda(di.vAFRMM),
                     QStringLiteral("Valor da AFRMM"));
            g.wCampo(tcStr, doLatin1("I23c"), doLatin1("tpIntermedio"), 1, 1, 1, TpIntermedioToStr(di.tpIntermedio),
                     QStringLiteral("Forma de Importação"));
            g.wCampoCNPJCPF(doLatin1("I23d"), doLatin1("I23d1"), di.CNPJ, false, true);
            g.wCampo(tcStr, doLatin1("I23e"), doLatin1("UFTerceiro"), 2, 2, 0, di.UFTerceiro,
                     QStringLiteral("Sigla da UF"));
            if (!di.UFTerceiro.isEmpty() && !ValidarUF(di.UFTerceiro))
                g.wAlerta(doLatin1("I23e"), doLatin1("UFTerceiro"), QStringLiteral("Sigla da UF"), kInvalido);
        }
        g.wCampo(tcStr, doLatin1("I24"), doLatin1("cExportador"), 1, 60, 1, di.cExportador,
                 QStringLiteral("Código do exportador"));

        const int nAdi = di.Adi.Count();
        for (int j = 0; j < nAdi; ++j) {
            const TAdiCollectionItem &a = *di.Adi.Items(j);
            g.wGrupo(QStringLiteral("adi"), doLatin1("I25"));
            g.wCampo(tcInt, doLatin1("I26"), doLatin1("nAdicao"), 1, 3, 0, a.nAdicao, QStringLiteral("Numero da Adição"));
            g.wCampo(tcInt, doLatin1("I27"), doLatin1("nSeqAdic"), 1, 5, 1, a.nSeqAdic,
                     QStringLiteral("Numero seqüencial do item dentro da adição"));
            g.wCampo(tcStr, doLatin1("I28"), doLatin1("cFabricante"), 1, 60, 1, a.cFabricante,
                     QStringLiteral("Fabricante"));
            g.wCampo(tcDe2, doLatin1("I29"), doLatin1("vDescDI"), 0, 15, 0, moeda(a.vDescDI),
                     QStringLiteral("Valor do desconto do item da DI – adição"));
            g.wCampo(tcStr, doLatin1("I29a"), doLatin1("nDraw"), 1, 20, 0, a.nDraw, descDrawback);
            // A drawback number is optional here and in detExport, so a blank one is not
            // validated.
            if (!emBranco(a.nDraw) && !ValidarDrawback(a.nDraw))
                g.wAlerta(doLatin1("I29a"), doLatin1("nDraw"), descDrawback, kInvalido);
            g.wGrupo(QStringLiteral("/adi"));
        }
        if (nAdi > 999)
            AlertarOcorrencias(doLatin1("I25"), doLatin1("adi"), kNumeroItem, 999);
        g.wGrupo(QStringLiteral("/DI"));
    }
    if (n > 100)
        AlertarOcorrencias(doLatin1("I18"), doLatin1("DI"), kNumeroItem, 100);
}

// Writes the export details of the item. An entry may hold just a drawback number, in which case
// detExport is written without the inner exportInd group.
void TNFeW::GerarDetProddetExport(const TProd &p)
{
    TGerador &g = Gerador;
    const QString descDrawback = QStringLiteral("Número do Drawback");
    const int n = p.detExport.Count();
    for (int i = 0; i < n; ++i) {
        const TdetExportCollectionItem &e = *p.detExport.Items(i);
        g.wGrupo(QStringLiteral("detExport"), doLatin1("I50"));
        g.wCampo(tcStr, doLatin1("I51"), doLatin1("nDraw"), 1, 20, 0, e.nDraw, descDrawback);
        if (!emBranco(e.nDraw) && !ValidarDrawback(e.nDraw))
            g.wAlerta(doLatin1("I51"), doLatin1("nDraw"), descDrawback, kInvalido);
        // Either value opens the group, but once it is open both nRE and chNFe are written as
        // required and both are checked. An entry with only the access key therefore still sends
        // nRE and has it validated.
        if (!e.nRE.isEmpty() || !e.chNFe.isEmpty()) {
            g.wGrupo(QStringLiteral("exportInd"), doLatin1("I52"));
            const QString descRE = QStringLiteral("Número do Registro de Exportação");
            g.wCampo(tcStr, doLatin1("I53"), doLatin1("nRE"), 0, 12, 1, e.nRE, descRE);
            if (!ValidarNumeroRE(e.nRE))
                g.wAlerta(doLatin1("I53"), doLatin1("nRE"), descRE, kInvalido);
            const QString descChave = QStringLiteral("Chave de acesso das NF-e referenciadas");
            // The key is reduced to its digits so that one stored with separators still fits the
            // exact length of 44.
            g.wCampo(tcEsp, doLatin1("I54"), doLatin1("chNFe"), 44, 44, 1, digitos(e.chNFe), descChave);
            if (!ValidarChave(e.chNFe))
                g.wAlerta(doLatin1("I54"), doLatin1("chNFe"), descChave, kInvalido);
            g.wCampo(tcDe4, doLatin1("I55"), doLatin1("qExport"), 0, 15, 1, moeda(e.qExport),
                     QStringLiteral("Qtde Exportada"));
            g.wGrupo(QStringLiteral("/exportInd"));
        }
        g.wGrupo(QStringLiteral("/detExport"));
    }
    if (n > 500)
        AlertarOcorrencias(doLatin1("I50"), doLatin1("detExport"), kNumeroItem, 500);
}

// Writes the lots of an item, with the aggregation code as the only optional field. GerarDetProd
// calls it from 4.00 on, and there is no version test in here, so a new caller would have to make
// that test itself.
void TNFeW::GerarDetProdRastro(const TProd &p)
{
    TGerador &g = Gerador;
    const int n = p.Rastro.Count();
    for (int i = 0; i < n; ++i) {
        const TRastroCollectionItem &r = *p.Rastro.Items(i);
        g.wGrupo(QStringLiteral("rastro"), doLatin1("I80"));
        g.wCampo(tcStr, doLatin1("I81"), doLatin1("nLote"), 1, 20, 1, r.nLote,
                 QStringLiteral("Número do Lote do medicamento"));
        g.wCampo(tcDe3, doLatin1("I82"), doLatin1("qLote"), 0, 11, 1, moeda(r.qLote),
                 QStringLiteral("Quantidade de produto no Lote do medicamento"));
        g.wCampo(tcDat, doLatin1("I83"), doLatin1("dFab"), 10, 10, 1, r.dFab, QStringLiteral("Data de fabricação"));
        g.wCampo(tcDat, doLatin1("I84"), doLatin1("dVal"), 10, 10, 1, r.dVal, QStringLiteral("Data de validade"));
        g.wCampo(tcStr, doLatin1("I85"), doLatin1("cAgreg"), 1, 20, 0, r.cAgreg, QStringLiteral("Código de Agregação"));
        g.wGrupo(QStringLiteral("/rastro"));
    }
    if (n > 500)
        AlertarOcorrencias(doLatin1("I80"), doLatin1("rastro"), kNumeroItem, 500);
}

// An item has at most one vehicle, so there is no list to count; a blank chassis means the item is
// not a vehicle, and whatever else is filled in veicProd is then ignored.
void TNFeW::GerarDetProdVeicProd(const TProd &p)
{
    const TveicProd &v = p.veicProd;
    if (emBranco(v.chassi))
        return;
    TGerador &g = Gerador;
    const bool v2 = NFe.InfNFe.GetVersao() >= 2;
    g.wGrupo(QStringLiteral("veicProd"), doLatin1("J01"));
    g.wCampo(tcStr, doLatin1("J02"), doLatin1("tpOp"), 1, 1, 1, TpOpToStr(v.tpOp), QStringLiteral("Tipo da operação"));
    g.wCampo(tcStr, doLatin1("J03"), doLatin1("chassi"), 17, 17, 1, v.chassi, QStringLiteral("Número do chassi"));
    g.wCampo(tcStr, doLatin1("J04"), doLatin1("cCor"), 1, 4, 1, v.cCor, QStringLiteral("Cor do Veículo"));
    g.wCampo(tcStr, doLatin1("J05"), doLatin1("xCor"), 1, 40, 1, v.xCor, QStringLiteral("Descrição da Cor"));
    g.wCampo(tcStr, doLatin1("J06"), doLatin1("pot"), 1, 4, 1, v.pot, QStringLiteral("Potência Motor"));
    // The same model field, cilin, goes out as cilin from version 2 on and as CM3 before. The old
    // tag needs exactly 4 characters, the new one takes 1 to 4.
    if (v2)
        g.wCampo(tcStr, doLatin1("J07"), doLatin1("cilin"), 1, 4, 1, v.cilin, QStringLiteral("Cilindradas"));
    else
        g.wCampo(tcStr, doLatin1("J07"), doLatin1("CM3"), 4, 4, 1, v.cilin, QStringLiteral("Cilindradas"));
    g.wCampo(tcStr, doLatin1("J08"), doLatin1("pesoL"), 0, 9, 1, v.pesoL, QStringLiteral("Peso Líquido (em kg)"));
    g.wCampo(tcStr, doLatin1("J09"), doLatin1("pesoB"), 0, 9, 1, v.pesoB, QStringLiteral("Peso Bruto (em kg)"));
    g.wCampo(tcStr, doLatin1("J10"), doLatin1("nSerie"), 0, 9, 1, v.nSerie, QStringLiteral("Número de série"));
    g.wCampo(tcStr, doLatin1("J11"), doLatin1("tpComb"), 1, 2, 1, v.tpComb, QStringLiteral("Tipo de combustível"));
    g.wCampo(tcStr, doLatin1("J12"), doLatin1("nMotor"), 0, 21, 1, v.nMotor, QStringLiteral("Número de Motor"));
    // Again one model field under two tags: CMT takes 1 to 9 characters, while the older CMKG
    // needs exactly 9.
    if (v2)
        g.wCampo(tcStr, doLatin1("J13"), doLatin1("CMT"), 1, 9, 1, v.CMT, QStringLiteral("Capacidade Máxima de Tração"));
    else
        g.wCampo(tcStr, doLatin1("J13"), doLatin1("CMKG"), 9, 9, 1, v.CMT, QStringLiteral("Capacidade Máxima de Tração"));
    g.wCampo(tcStr, doLatin1("J14"), doLatin1("dist"), 0, 4, 1, v.dist, QStringLiteral("Distância entre os eixos"));
    g.wCampo(tcInt, doLatin1("J16"), doLatin1("anoMod"), 0, 4, 1, v.anoMod,
             QStringLiteral("Ano do Modelo de Fabricação"));
    g.wCampo(tcInt, doLatin1("J17"), doLatin1("anoFab"), 0, 4, 1, v.anoFab, QStringLiteral("Ano de Fabricação"));
    g.wCampo(tcStr, doLatin1("J18"), doLatin1("tpPint"), 0, 1, 1, v.tpPint, QStringLiteral("Tipo de Pintura"));
    g.wCampo(tcInt, doLatin1("J19"), doLatin1("tpVeic"), 0, 2, 1, v.tpVeic, QStringLiteral("Tipo de Veículo"));
    g.wCampo(tcInt, doLatin1("J20"), doLatin1("espVeic"), 0, 1, 1, v.espVeic, QStringLiteral("Espécie de veículo"));
    g.wCampo(tcStr, doLatin1("J21"), doLatin1("VIN"), 0, 1, 1, v.VIN, QStringLiteral("Condição do VIN"));
    g.wCampo(tcStr, doLatin1("J22"), doLatin1("condVeic"), 0, 1, 1, CondVeicToStr(v.condVeic),
             QStringLiteral("Condições do Veículo"));
    g.wCampo(tcStr, doLatin1("J23"), doLatin1("cMod"), 0, 6, 1, v.cMod, QStringLiteral("Modelo do Veículo"));
    // The DENATRAN colour, the seating and the restriction exist only from version 2 on and close
    // the group, so older layouts end with cMod.
    if (v2) {
        g.wCampo(tcStr, doLatin1("J24"), doLatin1("cCorDENATRAN"), 0, 2, 1, v.cCorDENATRAN,
                 QStringLiteral("Código da Cor DENATRAN"));
        g.wCampo(tcInt, doLatin1("J25"), doLatin1("lota"), 1, 3, 1, v.lota, QStringLiteral("Indicador de lotação"));
        g.wCampo(tcInt, doLatin1("J26"), doLatin1("tpRest"), 1, 1, 1, v.tpRest, QStringLiteral("Restrição"));
    }
    g.wGrupo(QStringLiteral("/veicProd"));
}

// The med group changed its content in 4.00: it carries the ANVISA code and the reason for
// exemption, whereas before it carried lot, quantity and dates. The maximum consumer price is
// common to both and comes last.
void TNFeW::GerarDetProdMed(const TProd &p)
{
    TGerador &g = Gerador;
    const bool v4 = NFe.InfNFe.GetVersao() >= 4;
    const QString descANVISA = QStringLiteral("Código de Produto da ANVISA");
    const int n = p.med.Count();
    for (int i = 0; i < n; ++i) {
        const TmedCollectionItem &m = *p.med.Items(i);
        g.wGrupo(QStringLiteral("med"), doLatin1("K01"));
        if (v4) {
            g.wCampo(tcStr, doLatin1("K01a"), doLatin1("cProdANVISA"), 6, 13, 1, m.cProdANVISA, descANVISA);
            if (!ValidarcProdANVISA(m.cProdANVISA))
                g.wAlerta(doLatin1("K01a"), doLatin1("cProdANVISA"), descANVISA, QStringLiteral("Valor inválido."));
            g.wCampo(tcStr, doLatin1("K01b"), doLatin1("xMotivoIsencao"), 1, 255, 0, m.xMotivoIsencao, descANVISA);
        } else {
            g.wCampo(tcStr, doLatin1("K02"), doLatin1("nLote"), 1, 20, 1, m.nLote,
                     QStringLiteral("Número do Lote do medicamento"));
            g.wCampo(tcDe3, doLatin1("K03"), doLatin1("qLote"), 0, 11, 1, moeda(m.qLote),
                     QStringLiteral("Quantidade de produto no Lote do medicamento"));
            g.wCampo(tcDat, doLatin1("K04"), doLatin1("dFab"), 10, 10, 1, m.dFab, QStringLiteral("Data de fabricação"));
            g.wCampo(tcDat, doLatin1("K05"), doLatin1("dVal"), 10, 10, 1, m.dVal, QStringLiteral("Data de validade"));
        }
        g.wCampo(tcDe2, doLatin1("K06"), doLatin1("vPMC"), 0, 15, 1, moeda(m.vPMC),
                 QStringLiteral("Preço Máximo ao Consumidor"));
        g.wGrupo(QStringLiteral("/med"));
    }
    // With the lots moved out to rastro, 4.00 allows a single med per item, so a second entry
    // already raises the alert; before that there could be one per lot, up to 500.
    const int maximo = v4 ? 1 : 500;
    if (n > maximo)
        AlertarOcorrencias(doLatin1("K01"), doLatin1("med"), kNumeroItem, maximo);
}

// Writes one group per firearm, with all four fields required and the same layout in every
// version. Items without firearms have an empty list, so nothing is written.
void TNFeW::GerarDetProdArma(const TProd &p)
{
    TGerador &g = Gerador;
    const int n = p.arma.Count();
    for (int i = 0; i < n; ++i) {
        const TarmaCollectionItem &a = *p.arma.Items(i);
        g.wGrupo(QStringLiteral("arma"), doLatin1("L01"));
        g.wCampo(tcStr, doLatin1("L02"), doLatin1("tpArma"), 1, 1, 1, TpArmaToStr(a.tpArma),
                 QStringLiteral("Indicador do tipo de arma de fogo"));
        g.wCampo(tcStr, doLatin1("L03"), doLatin1("nSerie"), 1, 15, 1, a.nSerie, QStringLiteral("Número de série"));
        g.wCampo(tcStr, doLatin1("L04"), doLatin1("nCano"), 1, 15, 1, a.nCano, QStringLiteral("Numero de série do cano"));
        g.wCampo(tcStr, doLatin1("L05"), doLatin1("descr"), 1, 256, 1, a.descr, QStringLiteral("Descrição completa"));
        g.wGrupo(QStringLiteral("/arma"));
    }
    if (n > 500)
        AlertarOcorrencias(doLatin1("L01"), doLatin1("arma"), kNumeroItem, 500);
}

// Writes the fuel group, whose shape depends on the version, on the product code and, for version
// 1, on whether any ICMS amount is present. A product code of zero or less means the item is not a
// fuel, and the rest of Comb is ignored.
void TNFeW::GerarDetProdComb(const TProd &p)
{
    const TComb &c = p.Comb;
    if (c.cProdANP <= 0)
        return;
    TGerador &g = Gerador;
    const double versao = NFe.InfNFe.GetVersao();
    const rtl::Currency zero;
    const QString descUFCons = QStringLiteral("Sigla da UF de consumo");

    g.wGrupo(QStringLiteral("comb"), doLatin1("L01"));
    g.wCampo(tcInt, doLatin1("L102"), doLatin1("cProdANP"), 9, 9, 1, c.cProdANP, QStringLiteral("Código do produto ANP"));
    if (versao >= 4) {
        g.wCampo(tcStr, doLatin1("LA03"), doLatin1("descANP"), 2, 95, 1, c.descANP,
                 QStringLiteral("Descrição do produto conforme ANP"));
        if (c.cProdANP == kGLP) {
            // A whole 100 is written short; any other share with four places.
            const auto percentual = [&](const char *ID, const char *TAG, rtl::Currency valor,
                                        const char *desc) {
                // fromRaw takes the value in ten-thousandths, so 100 * 10000 stands for exactly
                // 100.0000. A share of 99.9999 has the raw value 999999 and does not match.
                const bool cem = valor == rtl::Currency::fromRaw(100 * 10000);
                g.wCampo(cem ? tcDe2 : tcDe4, doLatin1(ID), doLatin1(TAG), 1, 7, cem ? 0 : 1, moeda(valor),
                         QString::fromUtf8(desc));
            };
            percentual("LA03a", "pGLP", c.pGLP, "Percentual do GLP derivado do petróleo no produto GLP");
            percentual("LA03b", "pGNn", c.pGNn,
                       "Percentual de Gás Natural Nacional – GLGNn para o produto GLP");
            percentual("LA03c", "pGNi", c.pGNi,
                       "Percentual de Gás Natural Importado – GLGNi para o produto GLP");
            g.wCampo(tcDe2, doLatin1("LA03d"), doLatin1("vPart"), 1, 15, 1, moeda(c.vPart),
                     QStringLiteral("Valor de partida"));
        }
    } else {
        // The natural gas percentage belongs to the layouts before 4.00; from then on descANP and,
        // for GLP, the separate shares take its place.
        g.wCampo(tcDe4, doLatin1("L102a"), doLatin1("pMixGN"), 0, 6, 0, moeda(c.pMixGN),
                 QStringLiteral("Percentual de Gás Natural"));
    }
    if (!emBranco(c.CODIF))
        g.wCampo(tcEsp, doLatin1("L103"), doLatin1("CODIF"), 0, 21, 1, c.CODIF,
                 QStringLiteral("Código de autorização / registro do CODIF"));
    // Tested for being different from zero, so a negative quantity would be written too, while the
    // CIDE and ICMS tests below look for positive amounts.
    if (c.qTemp != zero)
        g.wCampo(tcDe4, doLatin1("L104"), doLatin1("qTemp"), 1, 16, 1, moeda(c.qTemp),
                 QStringLiteral("Quantidade de combustível faturada à temperatura ambiente."));

    // Kept as a lambda because both layouts contain CIDE, but at different places: after UFCons in
    // one and before ICMSComb in the other. One positive amount is enough to write the whole
    // group, the other two then going out as zero.
    const auto gerarCIDE = [&] {
        if (c.CIDE.qBCProd <= zero && c.CIDE.vAliqProd <= zero && c.CIDE.vCIDE <= zero)
            return;
        g.wGrupo(QStringLiteral("CIDE"), doLatin1("L105"));
        g.wCampo(tcDe4, doLatin1("L106"), doLatin1("qBCProd"), 1, 16, 1, moeda(c.CIDE.qBCProd),
                 QStringLiteral("BC da CIDE"));
        g.wCampo(tcDe4, doLatin1("L107"), doLatin1("vAliqProd"), 1, 15, 1, moeda(c.CIDE.vAliqProd),
                 QStringLiteral("Valor da alíquota (em reais)"));
        g.wCampo(tcDe2, doLatin1("L108"), doLatin1("vCIDE"), 1, 15, 1, moeda(c.CIDE.vCIDE),
                 QStringLiteral("Valor da CIDE"));
        g.wGrupo(QStringLiteral("/CIDE"));
    };
    // Serves both the UFCons directly under comb and the one inside ICMSCons, so the two are
    // written and checked alike.
    const auto gerarUFCons = [&](const QString &uf) {
        g.wCampo(tcStr, doLatin1("L120"), doLatin1("UFCons"), 2, 2, 1, uf, descUFCons);
        if (!ValidarUF(uf))
            g.wAlerta(doLatin1("L120"), doLatin1("UFcons"), descUFCons, kInvalido);
    };

    const TICMSComb &ic = c.ICMSComb;
    const TICMSInter &ii = c.ICMSInter;
    const TICMSCons &ico = c.ICMSCons;
    // True when none of the eight ICMS amounts in the three groups is positive. ICMSCons.UFCons is
    // not part of the test, so a state filled there without amounts does not select the old
    // layout.
    const bool semICMS = ic.vBCICMS <= zero && ic.vICMS <= zero && ic.vBCICMSST <= zero &&
                         ic.vICMSST <= zero && ii.vBCICMSSTDest <= zero && ii.vICMSSTDest <= zero &&
                         ico.vBCICMSSTCons <= zero && ico.vICMSSTCons <= zero;
    // The old layout with ICMS groups needs both a version below 2 and a positive amount. Version
    // 1.10 with a vICMS of 12.00 takes the else branch; 1.10 with all amounts at zero takes this
    // one, and so does 4.00 whatever the amounts, which are then not written.
    if (versao >= 2 || semICMS) {
        gerarUFCons(c.UFCons);
        gerarCIDE();
        // A nozzle number above zero marks the pump readings as present. The pump number may be
        // missing, but nozzle, tank and both readings are required.
        if (c.encerrante.nBico > 0) {
            const Tencerrante &e = c.encerrante;
            g.wGrupo(QStringLiteral("encerrante"), doLatin1("LA11"));
            g.wCampo(tcInt, doLatin1("LA12"), doLatin1("nBico"), 1, 3, 1, e.nBico,
                     QStringLiteral("Número de identificação do bico"));
            g.wCampo(tcInt, doLatin1("LA13"), doLatin1("nBomba"), 1, 3, 0, e.nBomba,
                     QStringLiteral("Número de identificação da bomba"));
            g.wCampo(tcInt, doLatin1("LA14"), doLatin1("nTanque"), 1, 3, 1, e.nTanque,
                     QStringLiteral("Número de identificação do tanque"));
            g.wCampo(tcDe3, doLatin1("LA15"), doLatin1("vEncIni"), 1, 15, 1, moeda(e.vEncIni),
                     QStringLiteral("Valor do Encerrante no início do abastecimento"));
            g.wCampo(tcDe3, doLatin1("LA16"), doLatin1("vEncFin"), 1, 15, 1, moeda(e.vEncFin),
                     QStringLiteral("Valor do Encerrante no final do abastecimento"));
            g.wGrupo(QStringLiteral("/encerrante"));
        }
        // pBio and origComb are governed by their content and not by a further version test: a
        // zero percentage may be left out, and an empty list writes nothing.
        g.wCampo(tcDe4, doLatin1("LA17"), doLatin1("pBio"), 1, 7, 0, moeda(c.pBio),
                 QStringLiteral("Percentual do índice de mistura do Biodiesel"));
        const int n = c.origComb.Count();
        for (int i = 0; i < n; ++i) {
            const TorigCombCollectionItem &o = *c.origComb.Items(i);
            g.wGrupo(QStringLiteral("origComb"), doLatin1("LA18"));
            g.wCampo(tcStr, doLatin1("LA19"), doLatin1("indImport"), 1, 1, 1, IndImportToStr(o.indImport));
            g.wCampo(tcInt, doLatin1("LA20"), doLatin1("cUFOrig"), 2, 2, 1, o.cUFOrig,
                     QStringLiteral("Código IBGE da UF"));
            g.wCampo(tcDe4, doLatin1("LA21"), doLatin1("pOrig"), 1, 7, 1, moeda(o.pOrig),
                     QStringLiteral("Percentual originário para a UF"));
            g.wGrupo(QStringLiteral("/origComb"));
        }
        // Counted per item, as origComb belongs to the item's own fuel data; the 31st origin
        // raises the alert after all have been written.
        if (n > 30)
            AlertarOcorrencias(doLatin1("LA18"), doLatin1("origComb"), kNumeroItem, 30);
    } else {
        gerarCIDE();
        // Written without a test of its own: if only an ICMSInter or ICMSCons amount led to this
        // branch, ICMSComb still goes out, with its four required values at zero.
        g.wGrupo(QStringLiteral("ICMSComb"), doLatin1("L109"));
        g.wCampo(tcDe2, doLatin1("L110"), doLatin1("vBCICMS"), 1, 15, 1, moeda(ic.vBCICMS), QStringLiteral("BC do ICMS"));
        g.wCampo(tcDe2, doLatin1("L111"), doLatin1("vICMS"), 1, 15, 1, moeda(ic.vICMS), QStringLiteral("Valor do ICMS"));
        g.wCampo(tcDe2, doLatin1("L112"), doLatin1("vBCICMSST"), 1, 15, 1, moeda(ic.vBCICMSST),
                 QStringLiteral("BC do ICMS ST retido"));
        g.wCampo(tcDe2, doLatin1("L113"), doLatin1("vICMSST"), 1, 15, 1, moeda(ic.vICMSST),
                 QStringLiteral("Valor do ICMS Substituição Tributaria"));
        g.wGrupo(QStringLiteral("/ICMSComb"));
        if (ii.vBCICMSSTDest > zero || ii.vICMSSTDest > zero) {
            g.wGrupo(QStringLiteral("ICMSInter"), doLatin1("L114"));
            g.wCampo(tcDe2, doLatin1("L115"), doLatin1("vBCICMSSTDest"), 1, 15, 1, moeda(ii.vBCICMSSTDest),
                     QStringLiteral("BC do ICMS ST da UF de destino"));
            g.wCampo(tcDe2, doLatin1("L116"), doLatin1("vICMSSTDest"), 1, 15, 1, moeda(ii.vICMSSTDest),
                     QStringLiteral("Valor do ICMS Substituição Tributaria da UF de Destino"));
            g.wGrupo(QStringLiteral("/ICMSInter"));
        }
        // Once the old layout has been chosen, a filled consumption state alone is enough to open
        // this group, with both amounts at zero. ICMSInter above has no state field and depends on
        // its amounts only.
        if (ico.vBCICMSSTCons > zero || ico.vICMSSTCons > zero || !emBranco(ico.UFCons)) {
            g.wGrupo(QStringLiteral("ICMSCons"), doLatin1("L117"));
            g.wCampo(tcDe2, doLatin1("L118"), doLatin1("vBCICMSSTCons"), 1, 15, 1, moeda(ico.vBCICMSSTCons),
                     QStringLiteral("Valor do ICMS ST da UF de consumo"));
            g.wCampo(tcDe2, doLatin1("L119"), doLatin1("vICMSSTCons"), 1, 15, 1, moeda(ico.vICMSSTCons),
                     QStringLiteral("Valor do ICMS Substituição Tributaria da UF de Consumo"));
            gerarUFCons(ico.UFCons);
            g.wGrupo(QStringLiteral("/ICMSCons"));
        }
    }
    g.wGrupo(QStringLiteral("/comb"));
}
