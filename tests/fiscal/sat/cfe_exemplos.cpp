/*
 * Builds sample TCFe documents in memory, in four variants made from shared steps. A variant
 * starts with PreencherCabecalho, which clears the document, then adds the device's fields, the
 * items and the closing totals and payments. NovoItem supplies an item complete with default taxes
 * and the variant overwrites what its case needs, so a field left alone keeps its default. The
 * amounts are literals that nothing here recalculates: changing a quantity or a rate means
 * changing its results by hand.
 */
#include "cfe_exemplos.h"

namespace cfeteste {

using namespace dfeCFe;

rtl::Currency Versao(int centesimos)
{
    // Currency counts in ten-thousandths, so hundredths are multiplied by 100: 7 becomes raw 700,
    // which is 0.07. No floating point is involved.
    return rtl::Currency::fromRaw(qint64(centesimos) * 100);
}

void PreencherCabecalho(TCFe &cfe, TdfeRegTrib regime, int versaoDadosEnt)
{
    // Has to run before any other filling step: called later it would wipe the items and payments
    // already added, and without it a reused document would keep its old ones.
    cfe.Clear();
    cfe.infCFe.versao = Versao(7);
    cfe.infCFe.versaoDadosEnt = Versao(versaoDadosEnt);
    cfe.infCFe.versaoSB = 10000;
    cfe.ide.cUF = 35;
    cfe.ide.mod = 59;
    cfe.ide.nserieSAT = 900001234;
    cfe.ide.tpAmb = taHomologacao;
    cfe.ide.CNPJ = QStringLiteral("34765812000140");
    cfe.ide.signAC = QStringLiteral("ASSINATURA-DO-AC-DE-TESTE");
    cfe.ide.numeroCaixa = 1;

    TEmit &e = cfe.Emit;
    // Punctuated here, while ide.CNPJ above is bare digits, so code reading the document meets
    // both forms.
    e.CNPJ = QStringLiteral("11.222.333/0001-81");
    e.xNome = QStringLiteral("Loja de Informatica Teste Ltda");
    e.xFant = QStringLiteral("Loja Teste");
    e.enderEmit.xLgr = QStringLiteral("Rua das Placas");
    e.enderEmit.nro = QStringLiteral("7");
    e.enderEmit.xCpl = QStringLiteral("Sala 2");
    e.enderEmit.xBairro = QStringLiteral("Centro");
    e.enderEmit.xMun = QStringLiteral("Sao Paulo");
    // As an integer the CEP loses its leading zero: this is 01001-000, to be padded to eight
    // digits when written.
    e.enderEmit.CEP = 1001000;
    e.IE = QStringLiteral("111.111.111.111");
    e.IM = QStringLiteral("12345678");
    e.cRegTrib = regime;
    e.cRegTribISSQN = RTISSMEEPP;
    e.indRatISSQN = irNao;
}

void PreencherDispositivo(TCFe &cfe)
{
    // The 44 digits after "CFe" repeat other fields and must change with them: 35 (cUF), 2612
    // (year and month of dhEmi), 11222333000181 (issuer's CNPJ), 59 (mod), 900001234 (nserieSAT),
    // 000123 (nCFe), 123456 (cNF) and 7 (cDV).
    cfe.infCFe.ID = QStringLiteral("CFe35261211222333000181599000012340001231234567");
    cfe.ide.cNF = 123456;
    cfe.ide.nCFe = 123;
    cfe.ide.dhEmi = QDateTime(QDate(2026, 12, 15), QTime(14, 30, 5));
    cfe.ide.cDV = 7;
    // Four characters repeated 86 times give a text of 344 characters.
    cfe.ide.assinaturaQRCODE = QStringLiteral("QUFB").repeated(86);
    cfe.signature.DigestValue = QStringLiteral("ZGlnZXN0ZG9jdXBvbQ==");
    cfe.signature.SignatureValue = QStringLiteral("YXNzaW5hdHVyYWRvY3Vwb20=");
    cfe.signature.X509Certificate = QStringLiteral("Y2VydGlmaWNhZG9kb3NhdA==");
}

// Appends to cfe.det and returns the stored item itself, so what the caller then sets lands in the
// document.
TDetCollectionItem &NovoItem(TCFe &cfe, const QString &codigo, const QString &descricao)
{
    TDetCollectionItem &item = *cfe.det.New();
    // Count already includes the new item, so numbering starts at 1.
    item.nItem = cfe.det.Count();
    TProd &p = item.prod;
    p.cProd = codigo;
    p.cEAN = QStringLiteral("7891234567895");
    p.xProd = descricao;
    p.NCM = QStringLiteral("84713012");
    p.CFOP = QStringLiteral("5.102");
    p.uCom = QStringLiteral("UN");
    // 2 x 150.50 = 301.00, the base of the default taxes below.
    p.qCom = rtl::Currency(2);
    p.vUnCom = 150.5;
    p.vProd = rtl::Currency(301);
    p.vItem = rtl::Currency(301);
    TImposto &i = item.imposto;
    i.vItem12741 = rtl::Currency(45.15);
    i.ICMS.Orig = orig0;
    i.ICMS.CST = cst00;
    // The ICMS rate is a percentage, 18% of 301 = 54.18, while the PIS and COFINS rates are
    // fractions: 0.0165 x 301 = 4.9665, kept as 4.97, and 0.076 x 301 = 22.876, kept as 22.88.
    i.ICMS.pICMS = rtl::Currency(18);
    i.ICMS.vICMS = rtl::Currency(54.18);
    i.PIS.CST = pis01;
    i.PIS.vBC = rtl::Currency(301);
    i.PIS.pPIS = rtl::Currency(0.0165);
    i.PIS.vPIS = rtl::Currency(4.97);
    i.COFINS.CST = cof01;
    i.COFINS.vBC = rtl::Currency(301);
    i.COFINS.pCOFINS = rtl::Currency(0.076);
    i.COFINS.vCOFINS = rtl::Currency(22.88);
    return item;
}

void PreencherTotaisEPagamento(TCFe &cfe)
{
    // These are the figures of a single default item, whatever number of items the document holds.
    TTotal &t = cfe.total;
    t.ICMSTot.vICMS = rtl::Currency(54.18);
    t.ICMSTot.vProd = rtl::Currency(301);
    t.ICMSTot.vPIS = rtl::Currency(4.97);
    t.ICMSTot.vCOFINS = rtl::Currency(22.88);
    // 301 less the subtotal discount of 10.
    t.vCFe = rtl::Currency(291);
    t.DescAcrEntr.vDescSubtot = rtl::Currency(10);
    t.vCFeLei12741 = rtl::Currency(45.15);

    TMPCollectionItem &dinheiro = *cfe.pgto.New();
    dinheiro.cMP = cmp01;
    dinheiro.vMP = rtl::Currency(100);
    TMPCollectionItem &cartao = *cfe.pgto.New();
    cartao.cMP = cmp03;
    cartao.vMP = rtl::Currency(200);
    cartao.cAdmC = 4;
    cartao.cAut = QStringLiteral("AUT778899");
    // Paid 100 + 200 = 300 against a total of 291, which leaves 9 of change.
    cfe.pgto.vTroco = rtl::Currency(9);
}

void RegimeNormal(TCFe &cfe)
{
    PreencherCabecalho(cfe, RTRegimeNormal);
    PreencherDispositivo(cfe);
    cfe.dest.CNPJCPF = QStringLiteral("111.444.777-35");
    cfe.dest.xNome = QStringLiteral("Consumidor de Teste");
    cfe.entrega.xLgr = QStringLiteral("Avenida Paulista");
    cfe.entrega.nro = QStringLiteral("1000");
    cfe.entrega.xBairro = QStringLiteral("Bela Vista");
    cfe.entrega.xMun = QStringLiteral("Sao Paulo");
    cfe.entrega.UF = QStringLiteral("SP");

    // 1: ICMS00, PISAliq, COFINSAliq.
    NovoItem(cfe, QStringLiteral("001"), QStringLiteral("Placa de video"));

    // 2: ICMS40, PISQtde, COFINSQtde.
    TImposto &i2 = NovoItem(cfe, QStringLiteral("002"), QStringLiteral("Cabo de rede")).imposto;
    i2.ICMS.Orig = orig2;
    i2.ICMS.CST = cst41;
    i2.PIS.CST = pis03;
    // By quantity: 2 x 0.50 = 1.00 for PIS and 2 x 1.25 = 2.50 for COFINS. The default vBC and
    // rate stay filled beside these fields.
    i2.PIS.qBCProd = rtl::Currency(2);
    i2.PIS.vAliqProd = rtl::Currency(0.5);
    i2.PIS.vPIS = rtl::Currency(1);
    i2.COFINS.CST = cof03;
    i2.COFINS.qBCProd = rtl::Currency(2);
    i2.COFINS.vAliqProd = rtl::Currency(1.25);
    i2.COFINS.vCOFINS = rtl::Currency(2.5);

    // 3: ICMS00 with CST 20, PISNT, COFINSNT, PISST by rate, COFINSST by quantity.
    TImposto &i3 = NovoItem(cfe, QStringLiteral("003"), QStringLiteral("Teclado")).imposto;
    i3.ICMS.CST = cst20;
    // 12% of 301 = 36.12.
    i3.ICMS.pICMS = rtl::Currency(12);
    i3.ICMS.vICMS = rtl::Currency(36.12);
    i3.PIS.CST = pis04;
    i3.COFINS.CST = cof06;
    // 301 x 0.0065 = 1.9565, kept as 1.96; the COFINSST below is 2 x 0.75 = 1.50.
    i3.PISST.vBC = rtl::Currency(301);
    i3.PISST.pPIS = rtl::Currency(0.0065);
    i3.PISST.vPIS = rtl::Currency(1.96);
    i3.COFINSST.qBCProd = rtl::Currency(2);
    i3.COFINSST.vAliqProd = rtl::Currency(0.75);
    i3.COFINSST.vCOFINS = rtl::Currency(1.5);

    // 4: ICMS40 with CST 60, PISSN, COFINSSN.
    TImposto &i4 = NovoItem(cfe, QStringLiteral("004"), QStringLiteral("Mouse")).imposto;
    i4.ICMS.CST = cst60;
    i4.PIS.CST = pis49;
    i4.COFINS.CST = cof49;

    // 5: ICMS00 with CST 90, PISOutr and COFINSOutr by rate; PISST with only its value.
    TImposto &i5 = NovoItem(cfe, QStringLiteral("005"), QStringLiteral("Monitor")).imposto;
    i5.ICMS.CST = cst90;
    i5.PIS.CST = pis99;
    i5.COFINS.CST = cof99;
    i5.PISST.vPIS = rtl::Currency(0.33);

    // 6: an ISSQN service, PISOutr and COFINSOutr by quantity.
    TDetCollectionItem &d6 = NovoItem(cfe, QStringLiteral("006"), QStringLiteral("Instalacao de software"));
    d6.prod.cEAN.clear();
    d6.prod.NCM = QStringLiteral("99");
    d6.prod.CFOP = QStringLiteral("5933");
    TISSQN &iss = d6.imposto.ISSQN;
    iss.vDeducISSQN = rtl::Currency(0);
    // 5% of 301 = 15.05. The ICMS defaults from NovoItem are still present on this item.
    iss.vBC = rtl::Currency(301);
    iss.vAliq = rtl::Currency(5);
    iss.vISSQN = rtl::Currency(15.05);
    iss.cMunFG = 3550308;
    iss.cListServ = QStringLiteral("14.01");
    iss.cServTribMun = QStringLiteral("00000000000000001401");
    iss.cNatOp = 1;
    iss.indIncFisc = iinc2;
    d6.imposto.PIS.CST = pis50;
    // The default base and rate are zeroed so that only the quantity fields describe the tax: 2 x
    // 0.10 = 0.20 here, and 2 x 0.30 = 0.60 for COFINS below.
    d6.imposto.PIS.vBC = rtl::Currency();
    d6.imposto.PIS.pPIS = rtl::Currency();
    d6.imposto.PIS.qBCProd = rtl::Currency(2);
    d6.imposto.PIS.vAliqProd = rtl::Currency(0.1);
    d6.imposto.PIS.vPIS = rtl::Currency(0.2);
    d6.imposto.COFINS.CST = cof70;
    d6.imposto.COFINS.vBC = rtl::Currency();
    d6.imposto.COFINS.pCOFINS = rtl::Currency();
    d6.imposto.COFINS.qBCProd = rtl::Currency(2);
    d6.imposto.COFINS.vAliqProd = rtl::Currency(0.3);
    d6.imposto.COFINS.vCOFINS = rtl::Currency(0.6);
    d6.infAdProd = QStringLiteral("Servico prestado no balcao");

    // 7: a unit value cut, not rounded, to three places.
    TDetCollectionItem &d7 = NovoItem(cfe, QStringLiteral("007"), QStringLiteral("Parafuso avulso"));
    d7.prod.RegraTruncamento = true;
    d7.prod.qCom = rtl::Currency(3);
    // 3 x 0.3333333 = 0.9999999, while vProd is given as 1.
    d7.prod.vUnCom = 0.3333333;
    d7.prod.vProd = rtl::Currency(1);
    d7.prod.vItem = rtl::Currency(1);
    d7.prod.vDesc = rtl::Currency(0.1);
    d7.prod.vRatDesc = rtl::Currency(0.05);

    PreencherTotaisEPagamento(cfe);
    // Repeats the base and tax of item 6, the one service in this document.
    cfe.total.ISSQNtot.vBC = rtl::Currency(301);
    cfe.total.ISSQNtot.vISS = rtl::Currency(15.05);
    // The double space and the semicolon are part of the value; tidying the text would change the
    // data.
    cfe.infAdic.infCpl = QStringLiteral("Troca em ate 7 dias  com a nota;Volte sempre");
    TobsFiscoCollectionItem &obs = *cfe.infAdic.obsFisco.New();
    obs.xCampo = QStringLiteral("xCampoTeste");
    obs.xTexto = QStringLiteral("Texto da observacao");
}

void SimplesNacional(TCFe &cfe)
{
    PreencherCabecalho(cfe, RTSimplesNacional);
    PreencherDispositivo(cfe);
    // Has to follow PreencherCabecalho, which sets it.
    cfe.Emit.IM.clear();
    TImposto &i1 = NovoItem(cfe, QStringLiteral("101"), QStringLiteral("Pendrive 32 GB")).imposto;
    // Only the CSOSN is set: the CST, rate and value from NovoItem remain, so the item carries
    // both codes.
    i1.ICMS.CSOSN = csosn102;
    TImposto &i2 = NovoItem(cfe, QStringLiteral("102"), QStringLiteral("Memoria 8 GB")).imposto;
    i2.ICMS.Orig = orig1;
    i2.ICMS.CSOSN = csosn900;
    // 2.56% of 301 = 7.7056, kept as 7.71.
    i2.ICMS.pICMS = rtl::Currency(2.56);
    i2.ICMS.vICMS = rtl::Currency(7.71);
    TImposto &i3 = NovoItem(cfe, QStringLiteral("103"), QStringLiteral("Fonte ATX")).imposto;
    i3.ICMS.CSOSN = csosn500;
    PreencherTotaisEPagamento(cfe);
}

void SemSubgrupo(TCFe &cfe)
{
    PreencherCabecalho(cfe, RTRegimeNormal);
    PreencherDispositivo(cfe);
    TImposto &i1 = NovoItem(cfe, QStringLiteral("201"), QStringLiteral("Gabinete")).imposto;
    i1.ICMS.CST = cst10;
    TDetCollectionItem &d2 = NovoItem(cfe, QStringLiteral("202"), QStringLiteral("Suporte tecnico"));
    // Nothing else of the ISSQN group is filled, and the item keeps its default ICMS.
    d2.imposto.ISSQN.cNatOp = 1;
    TImposto &i3 = NovoItem(cfe, QStringLiteral("203"), QStringLiteral("Estabilizador")).imposto;
    i3.PIS.CST = pis99;
    // Unlike the service in RegimeNormal, the default vBC and rate are not zeroed, so PIS holds
    // both a rate base (301) and a quantity base (1), with vPIS still 4.97. COFINS below is left
    // the same way.
    i3.PIS.qBCProd = rtl::Currency(1);
    i3.PIS.vAliqProd = rtl::Currency(0.2);
    i3.COFINS.CST = cof99;
    i3.COFINS.qBCProd = rtl::Currency(1);
    i3.COFINS.vAliqProd = rtl::Currency(0.4);
    PreencherTotaisEPagamento(cfe);
}

void CamposPorVersao(TCFe &cfe, int versaoDadosEnt)
{
    // The version is in hundredths, so 8 means 0.08. It changes nothing else here: the fields
    // below are filled for any version.
    PreencherCabecalho(cfe, RTRegimeNormal, versaoDadosEnt);
    PreencherDispositivo(cfe);
    TDetCollectionItem &d1 = NovoItem(cfe, QStringLiteral("301"), QStringLiteral("Etanol aditivado"));
    d1.prod.cEAN.clear();
    d1.prod.CEST = QStringLiteral("0600100");
    d1.prod.cANP = 810101001;
    // The first of three places for observations: the item, then infAdic, then the document
    // itself. Their texts differ, so a reader can tell which one was used.
    TobsFiscoDetCollectionItem &od = *d1.prod.obsFiscoDet.New();
    od.xCampoDet = QStringLiteral("Cod.Produto ANP");
    // The same code as cANP above, as text; keep the two equal.
    od.xTextoDet = QStringLiteral("810101001");
    PreencherTotaisEPagamento(cfe);
    TobsFiscoCollectionItem &a = *cfe.infAdic.obsFisco.New();
    a.xCampo = QStringLiteral("infAdic.obs");
    a.xTexto = QStringLiteral("Observacao dentro de infAdic");
    TobsFiscoCollectionItem &b = *cfe.obsFisco.New();
    b.xCampo = QStringLiteral("cfe.obs");
    b.xTexto = QStringLiteral("Observacao do CF-e");
}

} // namespace cfeteste
