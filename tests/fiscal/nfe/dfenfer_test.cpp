// The NF-e reader: every document the writer produces comes back as the same
// bytes when read and written again; the reading rules shown on small
// documents; the two rulings; and broken input that must end in an error or
// empty fields, never in a crash.
#include "tests/fiscal/nfe/nfew_suporte.h"
#include "testutil.h"

#include "dfenfer.h"
#include "exceptions.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace nfewteste;

// The XML of a golden file of the writer's tests, without its alert lines.
QString xmlDourado(const QString &nome)
{
    const QString texto =
        QString::fromUtf8(testutil::readFile(testutil::sourcePath(u("tests/fiscal/nfe/testdata/") + nome)));
    return texto.left(texto.indexOf(u("\n-- alertas --")));
}

// Reads the text into the document; the alert list of the reading in `alertas`.
bool ler(TNFe &nfe, const QString &xml, QStringList *alertas = nullptr)
{
    TNFeR r(nfe);
    r.Leitor.Arquivo = xml;
    const bool ok = r.LerXml();
    if (alertas)
        *alertas = r.ListaDeAlertas;
    return ok;
}

QString escrever(TNFe &nfe)
{
    TNFeW w(nfe);
    w.GerarXml();
    return w.Gerador.ArquivoFormatoXML;
}

// The text read into a fresh document and written again.
QString releitura(const QString &xml, QStringList *alertas = nullptr)
{
    TNFe nfe;
    EXPECT_TRUE(ler(nfe, xml, alertas));
    return escrever(nfe);
}

// Where two texts part, for a readable failure.
std::string diferenca(const QString &a, const QString &b)
{
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a.at(i) == b.at(i))
        ++i;
    return u("byte %1: \"%2\" / \"%3\"").arg(i).arg(a.mid(i - 40, 120), b.mid(i - 40, 120)).toStdString();
}

// ---- documents that fill every group -----------------------------------------

void preencherPartes(TNFe &n)
{
    TAvulsa &a = n.Avulsa;
    a.CNPJ = u("11444777000161");
    a.xOrgao = u("SECRETARIA DA FAZENDA");
    a.matr = u("12345");
    a.xAgente = u("AGENTE FISCAL");
    a.fone = u("1132221111");
    a.UF = u("SP");
    a.nDAR = u("778899");
    a.dEmi = QDateTime(QDate(2024, 3, 14), QTime(0, 0));
    a.vDAR = c(123.45);
    a.repEmi = u("POSTO FISCAL CENTRO");
    a.dPag = QDateTime(QDate(2024, 3, 13), QTime(0, 0));

    n.Ide.dSaiEnt = QDateTime(QDate(2024, 3, 15), QTime(14, 0, 0));
    n.Ide.indPag = ipg1;
    n.Ide.finNFe = fnComplementar;
    n.Ide.procEmi = pem3;
    n.Emit.xFant = u("LOJA TESTE");
    n.Emit.IEST = u("123456789");
    n.Emit.IM = u("1234567");
    n.Emit.CNAE = u("4751201");
    n.Emit.CRT = crt3;
    n.Emit.enderEmit.xCpl = u("SALA 2");
    n.Emit.enderEmit.fone = u("1133334444");
    n.Dest.IE = u("81234560");
    n.Dest.indIEDest = iie1;
    n.Dest.ISUF = u("123456789");
    n.Dest.email = u("compras@cliente.com.br");
    n.Dest.enderDest.xCpl = u("ANDAR 3");
    n.Dest.enderDest.fone = u("2133334444");

    TRetirada &r = n.Retirada;
    r.CNPJCPF = u("11222333000181");
    r.xNome = u("DEPOSITO CENTRAL");
    r.xLgr = u("RUA DO DEPOSITO");
    r.nro = u("50");
    r.xCpl = u("GALPAO 1");
    r.xBairro = u("BRAS");
    r.cMun = 3550308;
    r.xMun = u("SAO PAULO");
    r.UF = u("SP");
    r.CEP = 3012000;
    r.cPais = 1058;
    r.xPais = u("BRASIL");
    r.fone = u("1144445555");
    r.email = u("deposito@loja.com.br");
    r.IE = u("ISENTO");
    TEntrega &e = n.Entrega;
    e.CNPJCPF = u("12345678909");
    e.xNome = u("JOSE DA SILVA");
    e.xLgr = u("RUA DA ENTREGA");
    e.nro = u("7");
    e.xBairro = u("CENTRO");
    e.cMun = 3304557;
    e.xMun = u("RIO DE JANEIRO");
    e.UF = u("RJ");
    e.cPais = 1058;
    e.xPais = u("BRASIL");
    e.IE = u("81234560");
    n.autXML.New()->CNPJCPF = u("11444777000161");
    n.autXML.New()->CNPJCPF = u("12345678909");

    n.Ide.NFref.New()->refNFe = u("35240111222333000181550010000000011123456796");
    TNFrefCollectionItem *ref = n.Ide.NFref.New();
    ref->RefNF.cUF = 35;
    ref->RefNF.AAMM = u("2401");
    ref->RefNF.CNPJ = u("11222333000181");
    ref->RefNF.mod = 1;
    ref->RefNF.serie = 2;
    ref->RefNF.nNF = 345;
    ref = n.Ide.NFref.New();
    ref->RefNFP.cUF = 35;
    ref->RefNFP.AAMM = u("2312");
    ref->RefNFP.CNPJCPF = u("12345678909");
    ref->RefNFP.IE = u("ISENTO");
    ref->RefNFP.mod = u("4");
    ref->RefNFP.serie = 3;
    ref->RefNFP.nNF = 77;
    n.Ide.NFref.New()->refCTe = u("35240111222333000181570010000000011123456793");
    ref = n.Ide.NFref.New();
    ref->RefECF.mod = ecf2D;
    ref->RefECF.nECF = u("1");
    ref->RefECF.nCOO = u("4567");
}

// The product item of nfewteste with every list of prod and every tax group
// of a regime-normal issuer, each value its own.
void preencherItemCheio(TDetCollectionItem &d)
{
    TProd &p = d.Prod;
    p.CEST = u("2104700");
    p.indEscala = ieNaoRelevante;
    p.CNPJFab = u("11444777000161");
    p.cBenef = u("SP123456");
    p.EXTIPI = u("01");
    p.vFrete = c(1.11);
    p.vSeg = c(2.22);
    p.vDesc = c(3.33);
    p.vOutro = c(4.44);
    p.indTot = itot1;
    p.xPed = u("PED-77");
    p.nItemPed = u("12");
    p.nFCI = u("B01F70AF-10BF-4B1F-848C-65FF57F616FE");
    p.NVE.New()->NVE = u("AA0001");
    p.NVE.New()->NVE = u("AB0002");
    TCredPresumidoCollectionItem *g = p.CredPresumido.New();
    g->cCredPresumido = u("SP000001");
    g->pCredPresumido = 2.5;
    g->vCredPresumido = 1.25;
    g = p.CredPresumido.New();
    g->cCredPresumido = u("SP000002");
    g->pCredPresumido = 3.75;
    g->vCredPresumido = 2.5;
    TDICollectionItem *di = p.DI.New();
    di->nDI = u("2401234567");
    di->dDI = QDateTime(QDate(2024, 1, 10), QTime(0, 0));
    di->xLocDesemb = u("SANTOS");
    di->UFDesemb = u("SP");
    di->dDesemb = QDateTime(QDate(2024, 1, 12), QTime(0, 0));
    di->tpViaTransp = tvt1;
    di->vAFRMM = c(99.9);
    di->tpIntermedio = tim2;
    di->CNPJ = u("11444777000161");
    di->UFTerceiro = u("RJ");
    di->cExportador = u("EXP01");
    TAdiCollectionItem *adi = di->Adi.New();
    adi->nAdicao = 1;
    adi->nSeqAdic = 1;
    adi->cFabricante = u("FAB01");
    adi->vDescDI = c(5.5);
    adi->nDraw = u("20240000001");
    adi = di->Adi.New();
    adi->nAdicao = 2;
    adi->nSeqAdic = 3;
    adi->cFabricante = u("FAB02");
    TdetExportCollectionItem *ex = p.detExport.New();
    ex->nDraw = u("20240000002");
    ex->nRE = u("240000000001");
    ex->chNFe = u("35240111222333000181550010000000011123456796");
    ex->qExport = c(1.5);
    TRastroCollectionItem *r = p.Rastro.New();
    r->nLote = u("L1");
    r->qLote = c(10);
    r->dFab = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    r->dVal = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    r->cAgreg = u("AG1");
    r = p.Rastro.New();
    r->nLote = u("L2");
    r->qLote = c(2.5);
    r->dFab = QDateTime(QDate(2024, 2, 1), QTime(0, 0));
    r->dVal = QDateTime(QDate(2025, 2, 1), QTime(0, 0));
    TmedCollectionItem *m = p.med.New();
    m->cProdANVISA = u("1234567890123");
    m->xMotivoIsencao = u("");
    m->nLote = u("M1");
    m->qLote = c(3);
    m->dFab = QDateTime(QDate(2024, 1, 5), QTime(0, 0));
    m->dVal = QDateTime(QDate(2026, 1, 5), QTime(0, 0));
    m->vPMC = c(19.99);
    TarmaCollectionItem *a = p.arma.New();
    a->tpArma = tpaUsoRestrito;
    a->nSerie = u("S123");
    a->nCano = u("C456");
    a->descr = u("DESCRICAO DA ARMA");

    TImposto &t = d.Imposto;
    t.vTotTrib = c(7.77);
    TICMS &i = t.ICMS;
    i.orig = orig2;
    i.CST = cst00;
    i.modBC = mbc3;
    i.vBC = c(50.25);
    i.pICMS = c(18);
    i.vICMS = c(9.05);
    i.pFCP = c(2);
    i.vFCP = c(1.01);
    TIPI &ipi = t.IPI;
    ipi.CNPJProd = u("11444777000161");
    ipi.cSelo = u("SELO1");
    ipi.qSelo = 3;
    ipi.cEnq = u("101");
    ipi.CST = ipi50;
    ipi.vBC = c(50.25);
    ipi.pIPI = c(10);
    ipi.vIPI = c(5.03);
    t.II.vBC = c(40);
    t.II.vDespAdu = c(1);
    t.II.vII = c(2);
    t.II.vIOF = c(0.5);
    t.PIS.CST = pis01;
    t.PIS.vBC = c(50.25);
    t.PIS.pPIS = c(1.65);
    t.PIS.vPIS = c(0.83);
    t.PISST.vBC = c(10);
    t.PISST.pPIS = c(1.65);
    t.PISST.vPIS = c(0.17);
    t.PISST.indSomaPISST = isst1;
    t.COFINS.CST = cof01;
    t.COFINS.vBC = c(50.25);
    t.COFINS.pCOFINS = c(7.6);
    t.COFINS.vCOFINS = c(3.82);
    t.COFINSST.qBCProd = c(2);
    t.COFINSST.vAliqProd = c(0.5);
    t.COFINSST.vCOFINS = c(1);
    t.COFINSST.indSomaCOFINSST = isst0;
    TICMSUFDest &uf = t.ICMSUFDest;
    uf.vBCUFDest = c(50.25);
    uf.vBCFCPUFDest = c(50.25);
    uf.pFCPUFDest = c(2);
    uf.pICMSUFDest = c(18);
    uf.pICMSInter = c(12);
    uf.pICMSInterPart = c(100);
    uf.vFCPUFDest = c(1.01);
    uf.vICMSUFDest = c(3.02);
    uf.vICMSUFRemet = c(0);
    d.pDevol = c(50);
    d.vIPIDevol = c(2.51);
    d.infAdProd = u("PRODUTO COM GARANTIA & MANUAL");
    d.obsCont.xCampo = u("Garantia");
    d.obsCont.xTexto = u("12 meses");
    d.obsFisco.xCampo = u("Lote");
    d.obsFisco.xTexto = u("L1");
}

void preencherVeiculo(TDetCollectionItem &d)
{
    TveicProd &v = d.Prod.veicProd;
    v.tpOp = toVendaDireta;
    v.chassi = u("9BWZZZ377VT004251");
    v.cCor = u("0001");
    v.xCor = u("PRATA");
    v.pot = u("110");
    v.cilin = u("1598");
    v.pesoL = u("1100");
    v.pesoB = u("1200");
    v.nSerie = u("SERIE1");
    v.tpComb = u("16");
    v.nMotor = u("MOTOR123");
    v.CMT = u("1500");
    v.dist = u("2500");
    v.anoMod = 2024;
    v.anoFab = 2023;
    v.tpPint = u("M");
    v.tpVeic = 6;
    v.espVeic = 1;
    v.VIN = u("N");
    v.condVeic = cvInacabado;
    v.cMod = u("123456");
    v.cCorDENATRAN = u("10");
    v.lota = 5;
    v.tpRest = 0;
}

void preencherCombustivel(TDetCollectionItem &d, double versao)
{
    TComb &cb = d.Prod.Comb;
    cb.cProdANP = 210203001;
    if (versao < 4)
        cb.pMixGN = c(0.5);
    cb.descANP = u("GLP");
    cb.pGLP = c(60);
    cb.pGNn = c(25);
    cb.pGNi = c(15);
    cb.vPart = c(80);
    cb.CODIF = u("123456789");
    cb.qTemp = c(1000.5);
    cb.UFCons = u("SP");
    cb.CIDE.qBCProd = c(100);
    cb.CIDE.vAliqProd = c(0.1);
    cb.CIDE.vCIDE = c(10);
    cb.encerrante.nBico = 1;
    cb.encerrante.nBomba = 2;
    cb.encerrante.nTanque = 3;
    cb.encerrante.vEncIni = c(1000);
    cb.encerrante.vEncFin = c(1100);
    cb.pBio = c(12);
    TorigCombCollectionItem *o = cb.origComb.New();
    o->indImport = imImportado;
    o->cUFOrig = 35;
    o->pOrig = c(40);
    o = cb.origComb.New();
    o->indImport = imNacional;
    o->cUFOrig = 33;
    o->pOrig = c(60);
}

void preencherServico(TDetCollectionItem &d, double versao)
{
    TISSQN &s = d.Imposto.ISSQN;
    s.vBC = c(100);
    s.vAliq = c(5);
    s.vISSQN = c(5);
    s.cMunFG = 3550308;
    s.cListServ = versao >= 3.10 ? u("14.01") : u("1401");
    if (versao < 3.10)
        s.cSitTrib = ctissN;
    s.vDeducao = c(1);
    s.vOutro = c(2);
    s.vDescIncond = c(3);
    s.vDescCond = c(4);
    s.vISSRet = c(5);
    s.indISS = iiss2;
    s.cServico = u("1401");
    s.cMun = 3550308;
    s.cPais = 1058;
    s.nProcesso = u("PROC1");
    s.indIncentivo = iinc2;
}

void preencherFecho(TNFe &n, double versao)
{
    TICMSTot &t = n.Total.ICMSTot;
    t.vBC = c(1);
    t.vICMS = c(2);
    t.vICMSDeson = c(3);
    t.vFCPUFDest = c(4);
    t.vICMSUFDest = c(5);
    t.vICMSUFRemet = c(6);
    t.vFCP = c(7);
    t.vBCST = c(8);
    t.vST = c(9);
    t.vFCPST = c(10);
    t.vFCPSTRet = c(11);
    t.qBCMono = c(12);
    t.vICMSMono = c(13);
    t.qBCMonoReten = c(14);
    t.vICMSMonoReten = c(15);
    t.qBCMonoRet = c(16);
    t.vICMSMonoRet = c(17);
    t.vFrete = c(18);
    t.vSeg = c(19);
    t.vDesc = c(20);
    t.vII = c(21);
    t.vIPI = c(22);
    t.vIPIDevol = c(23);
    t.vPIS = c(24);
    t.vCOFINS = c(25);
    t.vOutro = c(26);
    t.vTotTrib = c(27);
    TISSQNtot &s = n.Total.ISSQNtot;
    s.vServ = c(100);
    s.vBC = c(100);
    s.vISS = c(5);
    s.vPIS = c(1);
    s.vCOFINS = c(2);
    s.dCompet = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
    s.vDeducao = c(3);
    s.vOutro = c(4);
    s.vDescIncond = c(5);
    s.vDescCond = c(6);
    s.vISSRet = c(7);
    s.cRegTrib = RTISSMEEPP;
    TretTrib &rt = n.Total.retTrib;
    rt.vRetPIS = c(1);
    rt.vRetCOFINS = c(2);
    rt.vRetCSLL = c(3);
    rt.vBCIRRF = c(4);
    rt.vIRRF = c(5);
    rt.vBCRetPrev = c(6);
    rt.vRetPrev = c(7);

    TTransp &tr = n.Transp;
    tr.modFrete = mfContaDestinatario;
    tr.Transporta.CNPJCPF = u("11444777000161");
    tr.Transporta.xNome = u("TRANSPORTADORA RAPIDA");
    tr.Transporta.IE = u("ISENTO");
    tr.Transporta.xEnder = u("RUA DO PORTO, 1");
    tr.Transporta.xMun = u("SANTOS");
    tr.Transporta.UF = u("SP");
    tr.retTransp.vServ = c(100);
    tr.retTransp.vBCRet = c(100);
    tr.retTransp.pICMSRet = c(12);
    tr.retTransp.vICMSRet = c(12);
    tr.retTransp.CFOP = u("5352");
    tr.retTransp.cMunFG = 3548500;
    tr.veicTransp.placa = u("ABC1D23");
    tr.veicTransp.UF = u("SP");
    tr.veicTransp.RNTC = u("12345678");
    for (int k = 0; k < 2; ++k) {
        TreboqueCollectionItem *r = tr.reboque.New();
        r->placa = u("REB%11").arg(k);
        r->UF = u("PR");
        r->RNTC = u("8765432%1").arg(k);
    }
    for (int k = 0; k < 2; ++k) {
        TVolCollectionItem *v = tr.Vol.New();
        v->qVol = 3 + k;
        v->esp = u("CAIXA");
        v->marca = u("LOJA");
        v->nVol = u("V%1").arg(k);
        v->pesoL = c(10.5 + k);
        v->pesoB = c(11.25 + k);
        v->Lacres.New()->nLacre = u("LAC%1A").arg(k);
        v->Lacres.New()->nLacre = u("LAC%1B").arg(k);
    }

    n.Cobr.Fat.nFat = u("FAT-1");
    n.Cobr.Fat.vOrig = c(100);
    n.Cobr.Fat.vDesc = c(10);
    n.Cobr.Fat.vLiq = c(90);
    for (int k = 1; k <= 2; ++k) {
        TDupCollectionItem *d = n.Cobr.Dup.New();
        d->nDup = u("00%1").arg(k);
        d->dVenc = QDateTime(QDate(2024, 3 + k, 15), QTime(0, 0));
        d->vDup = c(45);
    }

    n.pag.Clear();
    TpagCollectionItem *p = n.pag.New();
    p->tPag = tpag01;
    p->vPag = c(20);
    if (versao >= 4)
        p->indPag = ipg0;
    p = n.pag.New();
    p->tPag = tpag03;
    p->xPag = u("CARTAO");
    p->vPag = c(40.25);
    p->tpIntegra = tint1;
    p->CNPJ = u("11444777000161");
    p->tBand = tband02;
    p->cAut = u("AUT123");
    if (versao >= 4) {
        p->indPag = ipg1;
        p->dPag = QDateTime(QDate(2024, 3, 15), QTime(0, 0));
        p->CNPJPag = u("11222333000181");
        p->UFPag = u("SP");
        p->CNPJReceb = u("11444777000161");
        p->idTermPag = u("TERM1");
        n.pag.vTroco = c(10);
    }

    n.infIntermed.CNPJ = u("11444777000161");
    n.infIntermed.idCadIntTran = u("LOJA-VIRTUAL");
    TInfAdic &a = n.InfAdic;
    a.infAdFisco = u("INFORMACAO AO FISCO");
    a.infCpl = u("Pedido 77 < entrega & montagem");
    TobsContCollectionItem *oc = a.obsCont.New();
    oc->xCampo = u("Vendedor");
    oc->xTexto = u("MARIA");
    oc = a.obsCont.New();
    oc->xCampo = u("Loja");
    oc->xTexto = u("01");
    TobsFiscoCollectionItem *of = a.obsFisco.New();
    of->xCampo = u("Regime");
    of->xTexto = u("ESPECIAL");
    TprocRefCollectionItem *pr = a.procRef.New();
    pr->nProc = u("PROC-1");
    pr->indProc = iprSEFAZ;
    pr->tpAto = atcTermoAcordo;
    pr = a.procRef.New();
    pr->nProc = u("PROC-2");
    pr->indProc = iprJusticaFederal;

    TExporta &ex = n.Exporta;
    if (versao >= 3.10) {
        ex.UFSaidaPais = u("SP");
        ex.xLocExporta = u("PORTO DE SANTOS");
        ex.xLocDespacho = u("RECINTO 1");
    } else {
        ex.UFEmbarq = u("SP");
        ex.xLocEmbarq = u("PORTO DE SANTOS");
    }
    n.Compra.xNEmp = u("EMP-1");
    n.Compra.xPed = u("PED-1");
    n.Compra.xCont = u("CONT-1");

    TCana &cn = n.Cana;
    cn.safra = u("2023/2024");
    cn.ref = u("03/2024");
    for (int k = 1; k <= 2; ++k) {
        TForDiaCollectionItem *f = cn.ForDia.New();
        f->dia = k;
        f->qtde = c(10.5 * k);
    }
    cn.qTotMes = 31.5;
    cn.qTotAnt = 100.25;
    cn.qTotGer = 131.75;
    TDeducCollectionItem *dd = cn.Deduc.New();
    dd->xDed = u("FRETE");
    dd->vDed = c(5);
    cn.vFor = c(1000);
    cn.vTotDed = c(5);
    cn.vLiqFor = c(995);

    n.infRespTec.CNPJ = u("11444777000161");
    n.infRespTec.xContato = u("SUPORTE");
    n.infRespTec.email = u("suporte@software.com.br");
    n.infRespTec.fone = u("1155556666");
}

// A document of the layout with every group filled: the product item with
// every list and tax, a vehicle, a fuel and a service item, totals,
// transport, billing, payments and the closing groups.
void preencherCompleto(TNFe &n, double versao)
{
    preencher(n, versao);
    preencherPartes(n);
    // The reader takes the recipient's IM from layout 3.00 on, where the
    // layout has it (the writer writes it at every layout).
    if (versao >= 3)
        n.Dest.IM = u("998877");
    preencherItemCheio(*n.Det.Items(0));
    preencherVeiculo(*novoItem(n, 2));
    preencherCombustivel(*novoItem(n, 3), versao);
    preencherServico(*novoItem(n, 4), versao);
    preencherFecho(n, versao);
}

// ---- round trips ----------------------------------------------------------

TEST(DfeNFeR, DocumentosDouradosVoltamIguais)
{
    FusoFixo fuso;
    const char *arquivos[] = {"nfe400_partes.xml",
                              "nfce400_sem_dest.xml",
                              "nfe400_exterior_homologacao.xml",
                              "nfce310_qrcode_cdata.xml",
                              "nfe310.xml",
                              "nfe200.xml",
                              "nfeproc400_com_msg.xml",
                              "nfeproc400_sem_msg.xml",
                              "nfeproc200.xml"};
    for (const char *arquivo : arquivos) {
        SCOPED_TRACE(arquivo);
        const QString xml = xmlDourado(u(arquivo));
        ASSERT_FALSE(xml.isEmpty());
        const QString outra = releitura(xml);
        EXPECT_TRUE(outra == xml) << diferenca(outra, xml);
    }
}

TEST(DfeNFeR, DocumentosCompletosVoltamIguais)
{
    FusoFixo fuso;
    const double versoes[] = {4.00, 3.10, 2.00};
    for (const double versao : versoes) {
        for (const bool processada : {false, true}) {
            SCOPED_TRACE(versao);
            SCOPED_TRACE(processada);
            TNFe nfe;
            preencherCompleto(nfe, versao);
            if (processada) {
                TProcNFe &p = nfe.ProcNFe;
                p.tpAmb = taHomologacao;
                p.verAplic = u("SP_NFE_PL009_V4");
                p.chNFe = u("35240311222333000181550010000012341102030408");
                p.dhRecbto = QDateTime(QDate(2024, 3, 15), QTime(10, 21, 2));
                p.nProt = u("135240000012345");
                p.digVal = u("q7dsEJxXS6KeSFrtN5nIGnE1LsE=");
                p.cStat = 100;
                p.xMotivo = u("Autorizado o uso da NF-e & cia");
                p.cMsg = 200;
                p.xMsg = u("Mensagem < 1");
                nfe.Signature.DigestValue = u("q7dsEJxXS6KeSFrtN5nIGnE1LsE=");
                nfe.Signature.SignatureValue = u("c2lnbmF0dXJlIG9mIGEgdGVzdCBkb2N1bWVudA==");
                nfe.Signature.X509Certificate = u("Y2VydGlmaWNhdGUgb2YgYSB0ZXN0IGRvY3VtZW50");
            }
            const QString xml = escrever(nfe);
            QStringList alertas;
            const QString outra = releitura(xml, &alertas);
            EXPECT_TRUE(outra == xml) << diferenca(outra, xml);
            EXPECT_TRUE(alertas.isEmpty()) << alertas.join(u("; ")).toStdString();
        }
    }
}

// Every ICMS situation of both regimes, each field its own value, written,
// read and written again.
TEST(DfeNFeR, CadaSituacaoDoICMSVoltaIgual)
{
    FusoFixo fuso;
    struct Caso
    {
        TdfeCRT crt;
        TdfeCSTICMS cst;
        TdfeCSOSN csosn;
    };
    std::vector<Caso> casos;
    for (int cst = cst00; cst <= cst61; ++cst)
        if (cst != cstVazio && cst != cstSN && cst != cst45 && cst != cst91)
            casos.push_back({crt3, TdfeCSTICMS(cst), csosnVazio});
    for (int csosn = csosn101; csosn <= csosn900; ++csosn)
        casos.push_back({crt1, cst00, TdfeCSOSN(csosn)});
    for (const double versao : {4.00, 3.10}) {
        for (const Caso &caso : casos) {
            // Below 4.00 the retained ST of cst60rep is written as ICMS60,
            // which reads back as cst60: one of the reader's known changes.
            if (versao < 4 && caso.cst == cst60rep)
                continue;
            SCOPED_TRACE(u("versao %1 crt %2 cst %3 csosn %4")
                             .arg(versao)
                             .arg(int(caso.crt))
                             .arg(int(caso.cst))
                             .arg(int(caso.csosn))
                             .toStdString());
            TNFe nfe;
            preencher(nfe, versao);
            nfe.Emit.CRT = caso.crt;
            TICMS &i = nfe.Det.Items(0)->Imposto.ICMS;
            i.orig = orig1;
            i.CST = caso.cst;
            i.CSOSN = caso.csosn;
            i.modBC = mbc2;
            i.modBCST = mbst4;
            i.motDesICMS = mdi9;
            i.motDesICMSST = mdi12;
            i.UFST = u("RJ");
            i.indDeduzDeson = iexSim;
            i.cBenefRBC = u("SP000001");
            i.motRedAdRem = mrOutros;
            rtl::Currency *valores[] = {&i.pRedBC,
                                        &i.vBC,
                                        &i.pICMS,
                                        &i.vICMS,
                                        &i.pMVAST,
                                        &i.pRedBCST,
                                        &i.vBCST,
                                        &i.pICMSST,
                                        &i.vICMSST,
                                        &i.pBCOp,
                                        &i.vBCSTRet,
                                        &i.vICMSSTRet,
                                        &i.pCredSN,
                                        &i.vCredICMSSN,
                                        &i.vBCSTDest,
                                        &i.vICMSSTDest,
                                        &i.vICMSDeson,
                                        &i.vICMSOp,
                                        &i.pDif,
                                        &i.vICMSDif,
                                        &i.vBCFCP,
                                        &i.pFCP,
                                        &i.vFCP,
                                        &i.vBCFCPST,
                                        &i.pFCPST,
                                        &i.vFCPST,
                                        &i.vBCFCPSTRet,
                                        &i.pFCPSTRet,
                                        &i.vFCPSTRet,
                                        &i.pST,
                                        &i.pRedBCEfet,
                                        &i.vBCEfet,
                                        &i.pICMSEfet,
                                        &i.vICMSEfet,
                                        &i.vICMSSubstituto,
                                        &i.vICMSSTDeson,
                                        &i.vFCPDif,
                                        &i.vFCPEfet,
                                        &i.pFCPDif,
                                        &i.adRemICMS,
                                        &i.vICMSMono,
                                        &i.adRemICMSReten,
                                        &i.vICMSMonoReten,
                                        &i.vICMSMonoDif,
                                        &i.adRemICMSRet,
                                        &i.vICMSMonoRet,
                                        &i.qBCMono,
                                        &i.qBCMonoReten,
                                        &i.pRedAdRem,
                                        &i.vICMSMonoOp,
                                        &i.qBCMonoRet};
            int k = 0;
            for (rtl::Currency *v : valores)
                *v = c(1 + ++k / 100.0);
            const QString xml = escrever(nfe);
            QStringList alertas;
            const QString outra = releitura(xml, &alertas);
            EXPECT_TRUE(outra == xml) << diferenca(outra, xml);
            EXPECT_TRUE(alertas.isEmpty()) << alertas.join(u("; ")).toStdString();
        }
    }
}

// ---- reading rules on small documents -------------------------------------

const char kId[] = "NFe35240311222333000181550010000012341102030408";

// An NFe of the layout with the given ide contents and the rest of infNFe.
QString documento(const QString &versao, const QString &ide, const QString &resto)
{
    return u("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"%1\" "
             "Id=\"%2\"><ide>%3</ide>%4"
             "</infNFe></NFe>")
        .arg(versao, u(kId), ide, resto);
}

QString itemXml(const QString &nItem, const QString &prod, const QString &imposto = QString())
{
    return u("<det nItem=%1><prod>%2</prod><imposto>%3</imposto></det>").arg(nItem, prod, imposto);
}

const QString kTotal = u("<total><ICMSTot><vNF>10.00</vNF></ICMSTot></total>");

TEST(DfeNFeR, ProcessadaComProtocolo)
{
    TNFe nfe;
    TNFeR r(nfe);
    r.Leitor.Arquivo = xmlDourado(u("nfeproc400_com_msg.xml"));
    EXPECT_TRUE(r.LerXml());
    EXPECT_EQ(nfe.InfNFe.Id, u(kId));
    EXPECT_EQ(nfe.InfNFe.versao, 4.0);
    EXPECT_EQ(nfe.ProcNFe.cStat, 100);
    EXPECT_EQ(nfe.ProcNFe.nProt, u("135240000012345"));
    EXPECT_EQ(nfe.ProcNFe.tpAmb, taProducao);
    EXPECT_EQ(nfe.ProcNFe.xMotivo, u("Autorizado o uso da NF-e <teste> & cia"));
    EXPECT_EQ(nfe.ProcNFe.cMsg, 200);
    // The offset is dropped: the time stays as written.
    EXPECT_EQ(nfe.ProcNFe.dhRecbto, QDateTime(QDate(2024, 3, 15), QTime(10, 21, 2), Qt::OffsetFromUTC, -3 * 3600));
    EXPECT_EQ(nfe.Signature.URI, u("#") + u(kId));
    EXPECT_EQ(nfe.Signature.X509Certificate, u("Y2VydGlmaWNhdGUgb2YgYSB0ZXN0IGRvY3VtZW50"));
    EXPECT_EQ(nfe.Ide.dEmi, QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30), Qt::OffsetFromUTC, -3 * 3600));
    ASSERT_EQ(nfe.Det.Count(), 1);
    EXPECT_EQ(nfe.Det.Items(0)->Prod.vUnCom, 25.123456789);
    // After a complete reading the reader holds the document again.
    EXPECT_EQ(r.Leitor.Arquivo, xmlDourado(u("nfeproc400_com_msg.xml")));
}

TEST(DfeNFeR, AtributosDoDocumentoQueFaltam)
{
    const struct
    {
        const char *xml;
        const char *erro; // empty: read
        double versao;
    } casos[] = {
        {"<NFe><infNFe Id=\"NFe3524\"><ide><cUF>35</cUF></ide></infNFe></NFe>",
         "Não encontrei o atributo: versao", 0},
        {"<NFe><infNFe versao=\"4.00\"><ide><cUF>35</cUF></ide></infNFe></NFe>",
         "Não encontrei o atributo: Id", 0},
        {"<NFe><infNFe versao=\"4.00\" Id=\"NFe\"><ide/></infNFe></NFe>", "Não encontrei o atributo: Id", 0},
        {"<NFe><infNFe versao=\"quatro\" Id=\"NFe3524\"><ide/></infNFe></NFe>",
         "Não encontrei o atributo: versao", 0},
        // The versao of the enclosing nfeProc is passed over.
        {"<nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe3524\"><ide/></infNFe></NFe></nfeProc>",
         "Não encontrei o atributo: versao", 0},
        {"<NFe><infNFe versao=' 3,10' Id='NFe3524'><ide><cUF>35</cUF></ide></infNFe></NFe>", "", 3.10},
        {"", "Não encontrei o atributo: Id", 0},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.xml);
        TNFe nfe;
        nfe.Ide.cUF = 99;
        TNFeR r(nfe);
        r.Leitor.Arquivo = u(caso.xml);
        if (*caso.erro) {
            try {
                r.LerXml();
                ADD_FAILURE() << "sem erro";
            } catch (const rtl::Exception &e) {
                EXPECT_EQ(e.message(), u(caso.erro));
            }
            EXPECT_EQ(nfe.Ide.cUF, 99); // nothing of the document is read
        } else {
            EXPECT_TRUE(r.LerXml());
            EXPECT_EQ(nfe.InfNFe.versao, caso.versao);
            EXPECT_EQ(nfe.Ide.cUF, 35);
        }
    }
}

TEST(DfeNFeR, CodigoNumericoZeradoViraMenosDois)
{
    FusoFixo fuso;
    const struct
    {
        const char *cNF;
        int esperado;
    } casos[] = {
        {"<cNF>00000000</cNF>", -2}, {"", -2}, {"<cNF>12345678</cNF>", 12345678}, {"<cNF>00000001</cNF>", 1}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.cNF);
        TNFe nfe;
        ASSERT_TRUE(ler(nfe, documento(u("4.00"), u("<cUF>35</cUF>") + u(caso.cNF), QString())));
        EXPECT_EQ(nfe.Ide.cNF, caso.esperado);
    }
    // Written again, -2 gives the code 00000000 in the key instead of a drawn one.
    TNFe nfe;
    preencher(nfe, 4.00);
    nfe.Ide.cNF = -2;
    const QString xml = escrever(nfe);
    ASSERT_TRUE(xml.contains(u("<cNF>00000000</cNF>")));
    EXPECT_EQ(releitura(xml), xml);
}

TEST(DfeNFeR, DestinatarioEPais)
{
    TNFe semDest;
    semDest.Dest.indIEDest = iie1;
    semDest.Dest.xNome = u("FICA");
    ASSERT_TRUE(ler(semDest, xmlDourado(u("nfce400_sem_dest.xml"))));
    EXPECT_EQ(semDest.Dest.indIEDest, iie9);
    EXPECT_EQ(semDest.Dest.xNome, u("FICA"));

    TNFe nfe;
    nfe.Emit.enderEmit.cPais = 0;
    nfe.Emit.enderEmit.xPais.clear();
    nfe.Dest.enderDest.cPais = 0;
    nfe.Dest.enderDest.xPais.clear();
    nfe.Retirada.cPais = 77;
    ASSERT_TRUE(
        ler(nfe, documento(u("4.00"), QString(),
                           u("<emit><CNPJ>11222333000181</CNPJ><enderEmit><xLgr>RUA</xLgr></enderEmit></emit>"
                             "<dest><CPF>12345678909</CPF><enderDest><xLgr>AV</xLgr><cPais>0</cPais>"
                             "</enderDest><indIEDest>2</indIEDest></dest>"
                             "<retirada><xLgr>RUA</xLgr></retirada>"))));
    EXPECT_EQ(nfe.Emit.enderEmit.cPais, 1058);
    EXPECT_EQ(nfe.Emit.enderEmit.xPais, u("BRASIL"));
    EXPECT_EQ(nfe.Dest.enderDest.cPais, 1058);
    EXPECT_EQ(nfe.Dest.enderDest.xPais, u("BRASIL"));
    EXPECT_EQ(nfe.Dest.CNPJCPF, u("12345678909"));
    EXPECT_EQ(nfe.Dest.indIEDest, iie2);
    EXPECT_EQ(nfe.Retirada.cPais, 0); // no default for the places
}

TEST(DfeNFeR, PagamentosPorVersao)
{
    {
        TNFe nfe;
        ASSERT_TRUE(
            ler(nfe, documento(u("3.10"), QString(),
                               u("<pag><tPag>01</tPag><vPag>10.00</vPag></pag><pag><tPag>03</tPag>"
                                 "<vPag>5.00</vPag><card><tpIntegra>2</tpIntegra><CNPJ>11444777000161</CNPJ>"
                                 "<tBand>01</tBand><cAut>A1</cAut></card></pag>"))));
        ASSERT_EQ(nfe.pag.Count(), 2);
        EXPECT_EQ(nfe.pag.Items(0)->tPag, tpag01);
        EXPECT_EQ(nfe.pag.Items(0)->vPag, c(10));
        EXPECT_EQ(nfe.pag.Items(1)->tPag, tpag03);
        EXPECT_EQ(nfe.pag.Items(1)->tpIntegra, tint2);
        EXPECT_EQ(nfe.pag.Items(1)->tBand, tband01);
        EXPECT_EQ(nfe.pag.Items(1)->cAut, u("A1"));
    }
    {
        TNFe nfe;
        nfe.pag.New();
        nfe.pag.New();
        nfe.pag.New();
        ASSERT_TRUE(
            ler(nfe, documento(u("4.00"), QString(),
                               u("<pag><detPag><tPag>01</tPag><vPag>10.00</vPag></detPag><detPag>"
                                 "<indPag>1</indPag><tPag>17</tPag><vPag>5.00</vPag><dPag>2024-03-20</dPag>"
                                 "</detPag><vTroco>1.50</vTroco></pag>"))));
        ASSERT_EQ(nfe.pag.Count(), 2);
        EXPECT_EQ(nfe.pag.vTroco, c(1.5));
        EXPECT_EQ(nfe.pag.Items(0)->indPag, ipgVazio);
        EXPECT_EQ(nfe.pag.Items(1)->indPag, ipg1);
        EXPECT_EQ(nfe.pag.Items(1)->tPag, tpag17);
        EXPECT_EQ(nfe.pag.Items(1)->dPag, QDateTime(QDate(2024, 3, 20), QTime(0, 0)));
    }
    {
        TNFe nfe;
        nfe.pag.New()->tPag = tpag99;
        ASSERT_TRUE(
            ler(nfe, documento(u("2.00"), QString(), u("<pag><tPag>01</tPag><vPag>10.00</vPag></pag>"))));
        ASSERT_EQ(nfe.pag.Count(), 1);
        EXPECT_EQ(nfe.pag.Items(0)->tPag, tpag99);
    }
}

TEST(DfeNFeR, ItensNaOrdemDoDocumentoComSeuNumero)
{
    TNFe nfe;
    nfe.Det.New();
    const QString itens = itemXml(u("\"3\""), u("<cProd>A</cProd><qCom>1.0000</qCom>")) + u("\r\n") +
                          itemXml(u("\"1\""), u("<cProd>B</cProd><qCom>2.5000</qCom>"));
    ASSERT_TRUE(ler(nfe, documento(u("4.00"), QString(), itens + kTotal)));
    ASSERT_EQ(nfe.Det.Count(), 2);
    EXPECT_EQ(nfe.Det.Items(0)->Prod.nItem, 3);
    EXPECT_EQ(nfe.Det.Items(0)->Prod.cProd, u("A"));
    EXPECT_EQ(nfe.Det.Items(1)->Prod.nItem, 1);
    EXPECT_EQ(nfe.Det.Items(1)->Prod.cProd, u("B"));
    EXPECT_EQ(nfe.Det.Items(1)->Prod.qCom, c(2.5));
    EXPECT_EQ(nfe.Total.ICMSTot.vNF, c(10));
}

// The reader's quirks are its contract: the first element of a name in the
// block, names compared without case, a start tag with attributes, and an
// element met only in another group of the item read as absent.
TEST(DfeNFeR, PrimeiroElementoSemDistinguirCaixa)
{
    TNFe nfe;
    const QString prod =
        u("<CPROD>A1</cprod><xProd lang=\"pt\">MOUSE</xProd><cProd>A2</cProd><qCom>1.0000</qCom>"
          "<vUnCom>2,5</vUnCom><NCM/><ns:CFOP>5102</ns:CFOP>");
    const QString imposto = u("<ICMS><ICMS00><orig>0</orig><CST>00</CST><vBC>9.00</vBC></ICMS00></ICMS>"
                              "<PIS><PISNT><CST>07</CST></PISNT></PIS>");
    ASSERT_TRUE(ler(nfe, documento(u("4.00"), QString(), itemXml(u("\"1\""), prod, imposto) + kTotal)));
    ASSERT_EQ(nfe.Det.Count(), 1);
    const TDetCollectionItem &d = *nfe.Det.Items(0);
    EXPECT_EQ(d.Prod.cProd, u("A1"));
    EXPECT_EQ(d.Prod.xProd, u("MOUSE"));
    EXPECT_EQ(d.Prod.vUnCom, 2.5);
    EXPECT_EQ(d.Prod.NCM, QString());
    EXPECT_EQ(d.Prod.CFOP, QString());
    EXPECT_EQ(d.Imposto.ICMS.vBC, c(9));
    EXPECT_EQ(d.Imposto.PIS.CST, pis07);
    EXPECT_EQ(d.Imposto.PIS.vBC, c(0)); // the vBC of ICMS is not in the PIS block
}

// The items are read without the CR LF pairs of their text, so a name split
// by a line break is whole in the item, though the document never has it.
TEST(DfeNFeR, NomeQuebradoNoItemLidoInteiro)
{
    TNFe nfe;
    const QString itens = itemXml(u("\"1\""), u("<cPr\r\nod>A</cProd><qCom>1.0000</q\r\nCom>")) +
                          itemXml(u("\"2\""), u("<cProd>B</cProd>"));
    ASSERT_TRUE(ler(nfe, documento(u("4.00"), QString(), itens + kTotal)));
    ASSERT_EQ(nfe.Det.Count(), 2);
    EXPECT_EQ(nfe.Det.Items(0)->Prod.cProd, u("A"));
    EXPECT_EQ(nfe.Det.Items(0)->Prod.qCom, c(1));
    EXPECT_EQ(nfe.Det.Items(1)->Prod.cProd, u("B"));
}

// Rulings: the number is read whatever its leading zeros and quote sign, and
// the item is cut by its start tag as it stands.
TEST(DfeNFeR, ItemComZeroAEsquerdaOuOutraAspa)
{
    TNFe nfe;
    const QString itens = itemXml(u("\"01\""), u("<cProd>A</cProd>")) +
                          itemXml(u("'2'"), u("<cProd>B</cProd>")) +
                          itemXml(u("\"3\""), u("<cProd>C</cProd>"));
    ASSERT_TRUE(ler(nfe, documento(u("4.00"), QString(), itens + kTotal)));
    ASSERT_EQ(nfe.Det.Count(), 3);
    const char *cProd[] = {"A", "B", "C"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(nfe.Det.Items(k)->Prod.nItem, k + 1);
        EXPECT_EQ(nfe.Det.Items(k)->Prod.cProd, u(cProd[k]));
    }
}

TEST(DfeNFeR, ICMSRefinadoPeloGrupoFilho)
{
    const struct
    {
        const char *icms;
        TdfeCSTICMS cst;
        TdfeIndicadorEx deduz;
    } casos[] = {
        {"<ICMSPart><orig>0</orig><CST>90</CST><pBCOp>50.0000</pBCOp><UFST>RJ</UFST></ICMSPart>", cst90part,
         iexNenhum},
        {"<ICMSPart><orig>0</orig><CST>10</CST></ICMSPart>", cst10part, iexNenhum},
        {"<ICMSST><orig>0</orig><CST>41</CST><vBCSTRet>1.00</vBCSTRet></ICMSST>", cst41rep, iexNenhum},
        {"<ICMSST><orig>0</orig><CST>60</CST></ICMSST>", cst60rep, iexNenhum},
        {"<ICMS60><orig>0</orig><CST>60</CST></ICMS60>", cst60, iexNenhum},
        {"<ICMS90><orig>0</orig><CST>90</CST></ICMS90>", cst90, iexNenhum},
        {"<ICMS40><orig>0</orig><CST>40</CST><indDeduzDeson>1</indDeduzDeson></ICMS40>", cst40, iexSim},
        {"<ICMS40><orig>0</orig><CST>40</CST><indDeduzDeson>0</indDeduzDeson></ICMS40>", cst40, iexNao},
        {"<ICMS40><orig>0</orig><CST>40</CST><indDeduzDeson></indDeduzDeson></ICMS40>", cst40, iexNenhum},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.icms);
        TNFe nfe;
        const QString item =
            itemXml(u("\"1\""), u("<cProd>A</cProd>"), u("<ICMS>") + u(caso.icms) + u("</ICMS>"));
        ASSERT_TRUE(ler(nfe, documento(u("4.00"), QString(), item + kTotal)));
        ASSERT_EQ(nfe.Det.Count(), 1);
        EXPECT_EQ(nfe.Det.Items(0)->Imposto.ICMS.CST, caso.cst);
        EXPECT_EQ(nfe.Det.Items(0)->Imposto.ICMS.indDeduzDeson, caso.deduz);
        EXPECT_EQ(nfe.Det.Items(0)->Imposto.ICMS.CSOSN, csosnVazio);
    }
}

TEST(DfeNFeR, CSTDoIPIPelaOperacao)
{
    const struct
    {
        const char *tpNF;
        const char *ipi;
        TdfeCSTIPI cst;
    } casos[] = {
        {"1", "<cEnq>999</cEnq>", ipi03},
        {"0", "<cEnq>999</cEnq>", ipi53},
        {"1", "<cEnq>999</cEnq><IPINT><CST>52</CST></IPINT>", ipi52},
        {"0",
         "<cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>10.00</vBC><pIPI>5.0000</pIPI><vIPI>0.50</vIPI></"
         "IPITrib>",
         ipi50},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.ipi);
        TNFe nfe;
        const QString item =
            itemXml(u("\"1\""), u("<cProd>A</cProd>"), u("<IPI>") + u(caso.ipi) + u("</IPI>"));
        ASSERT_TRUE(ler(nfe, documento(u("4.00"), u("<tpNF>") + u(caso.tpNF) + u("</tpNF>"), item + kTotal)));
        ASSERT_EQ(nfe.Det.Count(), 1);
        EXPECT_EQ(nfe.Det.Items(0)->Imposto.IPI.CST, caso.cst);
        EXPECT_EQ(nfe.Det.Items(0)->Imposto.IPI.cEnq, u("999"));
    }
}

TEST(DfeNFeR, QrCodeCombustivelEDatasDe200)
{
    TNFe nfce;
    ASSERT_TRUE(ler(nfce, xmlDourado(u("nfce310_qrcode_cdata.xml"))));
    EXPECT_TRUE(nfce.infNFeSupl.qrCode.startsWith(u("https://www.homologacao.nfce.fazenda.sp.gov.br/")));
    EXPECT_TRUE(nfce.infNFeSupl.qrCode.endsWith(u("&cHashQRCode=0123456789ABCDEF0123456789ABCDEF01234567")));
    EXPECT_FALSE(nfce.infNFeSupl.qrCode.contains(u("CDATA")));
    EXPECT_FALSE(nfce.infNFeSupl.qrCode.contains(u("]]>")));

    TNFe comb;
    ASSERT_TRUE(
        ler(comb, documento(u("3.10"), QString(),
                            itemXml(u("\"1\""), u("<cProd>A</cProd><comb><cProdANP>210203001</cProdANP>"
                                                  "<pMixGN>0.5000</pMixGN><UFCons>SP</UFCons></comb>")) +
                                kTotal)));
    ASSERT_EQ(comb.Det.Count(), 1);
    EXPECT_EQ(comb.Det.Items(0)->Prod.Comb.pMixGN, c(0.5));
    EXPECT_EQ(comb.Det.Items(0)->Prod.Comb.cProdANP, 210203001);
    // Without an ICMSCons block both take the first UFCons of the fuel group.
    EXPECT_EQ(comb.Det.Items(0)->Prod.Comb.UFCons, u("SP"));
    EXPECT_EQ(comb.Det.Items(0)->Prod.Comb.ICMSCons.UFCons, u("SP"));

    TNFe antiga;
    antiga.Ide.idDest = idd2;
    antiga.Ide.indFinal = ifin1;
    antiga.Ide.indPres = ipres9;
    ASSERT_TRUE(ler(
        antiga, documento(u("2.00"),
                          u("<dEmi>2024-03-15</dEmi><dSaiEnt>2024-03-16</dSaiEnt><hSaiEnt>14:05:00</hSaiEnt>"
                            "<tpNF>1</tpNF><idDest>3</idDest><indFinal>0</indFinal><indPres>1</indPres>"),
                          QString())));
    EXPECT_EQ(antiga.Ide.dEmi, QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    EXPECT_EQ(antiga.Ide.dSaiEnt, QDateTime(QDate(2024, 3, 16), QTime(0, 0)));
    EXPECT_EQ(antiga.Ide.hSaiEnt.time(), QTime(14, 5, 0));
    EXPECT_EQ(antiga.Ide.idDest, idd2);
    EXPECT_EQ(antiga.Ide.indFinal, ifin1);
    EXPECT_EQ(antiga.Ide.indPres, ipres9);
}

TEST(DfeNFeR, ReferenciasCadaUmaDoSeuBloco)
{
    TNFe nfe;
    nfe.Ide.NFref.New();
    QStringList alertas;
    ASSERT_TRUE(
        ler(nfe,
            documento(u("4.00"),
                      u("<NFref><refNF><cUF>35</cUF><AAMM>2401</AAMM><CNPJ>11222333000181</CNPJ><mod>01</mod>"
                        "<serie>2</serie><nNF>345</nNF></refNF></NFref>"
                        "<NFref><refNFP><cUF>33</cUF><AAMM>2312</AAMM><CPF>12345678909</CPF><IE>ISENTO</IE>"
                        "<mod>04</mod><serie>0</serie><nNF>77</nNF></refNFP></NFref>"
                        "<NFref><refECF><mod>2C</mod><nECF>001</nECF><nCOO>000123</nCOO></refECF></NFref>"),
                      QString()),
            &alertas))
        << alertas.join(u("; ")).toStdString();
    ASSERT_EQ(nfe.Ide.NFref.Count(), 3);
    const TNFrefCollectionItem &nf = *nfe.Ide.NFref.Items(0);
    EXPECT_EQ(nf.RefNF.mod, 1);
    EXPECT_EQ(nf.RefNF.nNF, 345);
    EXPECT_EQ(nf.RefECF.mod, ecfVazio);
    const TNFrefCollectionItem &nfp = *nfe.Ide.NFref.Items(1);
    EXPECT_EQ(nfp.RefNFP.mod, u("4"));
    EXPECT_EQ(nfp.RefNFP.CNPJCPF, u("12345678909"));
    EXPECT_EQ(nfp.RefNFP.cUF, 33);
    EXPECT_EQ(nfp.RefNF.cUF, 0);
    const TNFrefCollectionItem &ecf = *nfe.Ide.NFref.Items(2);
    EXPECT_EQ(ecf.RefECF.mod, ecf2C);
    EXPECT_EQ(ecf.RefECF.nCOO, u("000123"));
}

// An unknown code gets the conversion's first value and a diagnostic line,
// the document is read to its end, and the reading answers true.
TEST(DfeNFeR, CodigoDesconhecidoGeraAlerta)
{
    QString xml = xmlDourado(u("nfeproc400_com_msg.xml"));
    ASSERT_TRUE(xml.contains(u("<tPag>01</tPag>")));
    xml.replace(u("<tPag>01</tPag>"), u("<tPag>77</tPag>"));
    xml.replace(u("<modFrete>9</modFrete>"), u("<modFrete>9</modFrete><vagao>V1</vagao>"));
    TNFe nfe;
    QStringList alertas;
    EXPECT_TRUE(ler(nfe, xml, &alertas));
    EXPECT_EQ(alertas, QStringList{u("tPag: 77")});
    ASSERT_EQ(nfe.pag.Count(), 1);
    EXPECT_EQ(nfe.pag.Items(0)->tPag, tpag01);
    EXPECT_EQ(nfe.pag.Items(0)->vPag, c(50.25));
    EXPECT_EQ(nfe.Transp.vagao, u("V1"));
    EXPECT_EQ(nfe.ProcNFe.cStat, 100);
    EXPECT_EQ(nfe.Signature.DigestValue, u("q7dsEJxXS6KeSFrtN5nIGnE1LsE="));

    // Several unknown codes, each once; a missing code is not unknown.
    TNFe outra;
    EXPECT_TRUE(ler(outra,
                    documento(u("4.00"), u("<tpNF>7</tpNF><tpAmb>1</tpAmb>"),
                              itemXml(u("\"1\""), u("<indTot>5</indTot>"),
                                      u("<ICMS><ICMS00><CST>X</CST></ICMS00></ICMS>")) +
                                  kTotal),
                    &alertas));
    EXPECT_EQ(alertas, (QStringList{u("tpNF: 7"), u("indTot: 5"), u("CST: X")}));
    EXPECT_EQ(outra.Ide.tpNF, tnEntrada);
    EXPECT_EQ(outra.Det.Items(0)->Prod.indTot, itot0); // the first value of its list
}

TEST(DfeNFeR, ErrosDeConversaoParamALeitura)
{
    const struct
    {
        const char *resto;
        bool noItem;
    } casos[] = {
        {"<det nItem=\"1\"><prod><cProd>A</cProd></prod></det><det "
         "nItem=\"x\"><prod><cProd>B</cProd></prod></det>",
         true},
        {"<det "
         "nItem=\"1\"><prod><cProd>A</cProd><rastro><nLote>1</nLote><dFab>2024-13-45</dFab></rastro></prod></"
         "det>",
         true},
        {"<transp><retTransp><vServ>1.00</vServ></retTransp></transp>", false},
        {"<cana><safra>2024</safra><forDia><qtde>1.00</qtde></forDia></cana>", false},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.resto);
        TNFe nfe;
        TNFeR r(nfe);
        r.Leitor.Arquivo = documento(u("4.00"), u("<cUF>35</cUF><dhEmi>2024-03-15T10:20:30-03:00</dhEmi>"),
                                     u(caso.resto) + kTotal);
        EXPECT_THROW(r.LerXml(), rtl::EConvertError);
        EXPECT_EQ(nfe.Ide.cUF, 35); // the groups read so far stay
        EXPECT_EQ(r.Leitor.Arquivo.startsWith(u("Item <det nItem=")), caso.noItem)
            << r.Leitor.Arquivo.toStdString();
        if (caso.noItem) {
            ASSERT_EQ(nfe.Det.Count(), 1);
            EXPECT_EQ(nfe.Det.Items(0)->Prod.cProd, u("A"));
        }
    }
    TNFe nfe;
    EXPECT_THROW(ler(nfe, documento(u("4.00"), u("<dhEmi>2024-02-30T10:20:30</dhEmi>"), QString())),
                 rtl::EConvertError);
}

// A note from elsewhere keeps its own UTC offset: read and written again,
// its date-times are the same instants with the same offsets, whatever
// offset the program is set to for the times it makes.
TEST(DfeNFeR, DataHoraGuardaOFusoDoDocumento)
{
    FusoFixo fuso; // -03:00 for the program's own times
    QString xml = xmlDourado(u("nfeproc400_sem_msg.xml"));
    xml.replace(u("<dhEmi>2024-03-15T10:20:30-03:00</dhEmi>"),
                u("<dhEmi>2018-10-01T07:28:14-04:00</dhEmi><dhSaiEnt>2018-10-01T12:00:00+00:00</dhSaiEnt>"));
    xml.replace(u("<dhRecbto>2024-03-15T10:21:02-03:00</dhRecbto>"), u("<dhRecbto>2018-10-01T07:30:00-04:00</dhRecbto>"));
    TNFe nfe;
    ASSERT_TRUE(ler(nfe, xml));
    EXPECT_EQ(nfe.Ide.dEmi.toUTC(), QDateTime(QDate(2018, 10, 1), QTime(11, 28, 14), Qt::UTC));
    EXPECT_EQ(nfe.Ide.dEmi.time(), QTime(7, 28, 14)); // the clock time the document shows
    const QString outra = escrever(nfe);
    EXPECT_TRUE(outra.contains(u("<dhEmi>2018-10-01T07:28:14-04:00</dhEmi>"))) << diferenca(outra, xml);
    EXPECT_TRUE(outra.contains(u("<dhSaiEnt>2018-10-01T12:00:00+00:00</dhSaiEnt>")));
    EXPECT_TRUE(outra.contains(u("<dhRecbto>2018-10-01T07:30:00-04:00</dhRecbto>")));

    // A time the program makes (local, no offset of its own) takes the setting.
    nfe.Ide.dEmi = QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30));
    EXPECT_TRUE(escrever(nfe).contains(u("<dhEmi>2024-03-15T10:20:30-03:00</dhEmi>")));
}

// Text fields written as character references come back as their
// characters (and are written back escaped the usual way); a reference to a
// character XML forbids stops the reading with its position.
TEST(DfeNFeR, ReferenciasDeCaractereDecodificadas)
{
    FusoFixo fuso;
    QString xml = xmlDourado(u("nfeproc400_sem_msg.xml"));
    xml.replace(u("<xNome>CLIENTE EXEMPLO LTDA</xNome>"),
                u("<xNome>JO&#195;O D&apos;&#193;VILA &#x00EA; &#039;X&#39;</xNome>"));
    TNFe nfe;
    ASSERT_TRUE(ler(nfe, xml));
    EXPECT_EQ(nfe.Dest.xNome, u("JOÃO D'ÁVILA ê 'X'"));
    EXPECT_FALSE(nfe.Dest.xNome.contains(QChar(0)));
    EXPECT_TRUE(escrever(nfe).contains(u("<xNome>JOAO D&#39;AVILA e &#39;X&#39;</xNome>")));

    QString nulo = xmlDourado(u("nfeproc400_sem_msg.xml"));
    nulo.replace(u("<xNome>CLIENTE EXEMPLO LTDA</xNome>"), u("<xNome>CLIENTE&#x00; LTDA</xNome>"));
    TNFe outra;
    try {
        ler(outra, nulo);
        ADD_FAILURE() << "a NUL reference was read";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(), u("Referência a caractere não permitido em XML \"&#x00;\" na posição 8 do texto."));
    }
    EXPECT_FALSE(outra.Dest.xNome.contains(QChar(0)));
}

// Every block of a long list is read once, in order; the k-th block is not
// found by skipping the k - 1 before it again.
TEST(DfeNFeR, ListasLongasLidasPorInteiro)
{
    QString dups, refs;
    for (int k = 1; k <= 20000; ++k)
        dups += u("<dup><nDup>%1</nDup><vDup>1.00</vDup></dup>").arg(k);
    for (int k = 1; k <= 3000; ++k)
        refs += u("<NFref><refNFe>%1</refNFe></NFref>").arg(k);
    TNFe nfe;
    ASSERT_TRUE(ler(nfe, documento(u("4.00"), refs, u("<cobr>") + dups + u("</cobr>"))));
    ASSERT_EQ(nfe.Cobr.Dup.Count(), 20000);
    EXPECT_EQ(nfe.Cobr.Dup.Items(0)->nDup, u("1"));
    EXPECT_EQ(nfe.Cobr.Dup.Items(19999)->nDup, u("20000"));
    ASSERT_EQ(nfe.Ide.NFref.Count(), 3000);
    EXPECT_EQ(nfe.Ide.NFref.Items(2999)->refNFe, u("3000"));
}

// The list cut keeps the block reader's rule for a stray end tag: the cut of
// the second block stops at it, finds no start tag before it and ends the
// list, as the block reader's k-th cut does.
TEST(DfeNFeR, ListaComFechoSolto)
{
    TNFe nfe;
    ASSERT_TRUE(
        ler(nfe, documento(u("4.00"), QString(),
                           u("<transp><modFrete>9</modFrete><reboque><placa>A</placa></reboque></reboque>"
                             "<reboque><placa>B</placa></reboque></transp>"))));
    ASSERT_EQ(nfe.Transp.reboque.Count(), 1);
    EXPECT_EQ(nfe.Transp.reboque.Items(0)->placa, u("A"));
}

// ---- broken input -------------------------------------------------------------

// Reads the text; any error must be one the reading is allowed to raise.
void lerSemQuebrar(const QString &xml, const std::function<void(const TNFe &)> &conferir = {})
{
    TNFe nfe;
    TNFeR r(nfe);
    r.Leitor.Arquivo = xml;
    try {
        r.LerXml();
        if (conferir)
            conferir(nfe);
    } catch (const rtl::EConvertError &) {
    } catch (const rtl::Exception &e) {
        EXPECT_TRUE(e.message() == u("Não encontrei o atributo: Id") ||
                    e.message() == u("Não encontrei o atributo: versao"))
            << e.message().toStdString();
    }
}

TEST(DfeNFeR, TextoQuebradoNaoDerrubaALeitura)
{
    FusoFixo fuso;
    TNFe completo;
    preencherCompleto(completo, 4.00);
    completo.ProcNFe.nProt = u("135240000012345");
    completo.ProcNFe.cStat = 100;
    completo.infNFeSupl.qrCode = u("https://exemplo/qrcode?chNFe=1&nVersao=100");
    const QString xml = escrever(completo);

    for (qsizetype corte = 97; corte < xml.size(); corte += 97) {
        SCOPED_TRACE(corte);
        lerSemQuebrar(xml.left(corte));
        lerSemQuebrar(xml.mid(corte));
    }

    // Every quote sign an apostrophe: the items are found by that sign.
    QString apostrofos = xml;
    apostrofos.replace(QLatin1Char('"'), QLatin1Char('\''));
    lerSemQuebrar(apostrofos, [](const TNFe &n) { EXPECT_EQ(n.Det.Count(), 4); });

    // Broken entities read as they stand.
    QString entidades = xml;
    entidades.replace(u("&amp;"), u("&am")).replace(u("&lt;"), u("&#;<"));
    lerSemQuebrar(entidades, [](const TNFe &n) { EXPECT_EQ(n.Det.Count(), 4); });

    // Without "<total" no item is read; the rest is.
    QString semTotal = xml;
    semTotal.remove(semTotal.indexOf(u("<total>")),
                    semTotal.indexOf(u("</total>")) + 8 - semTotal.indexOf(u("<total>")));
    lerSemQuebrar(semTotal, [](const TNFe &n) {
        EXPECT_EQ(n.Det.Count(), 0);
        EXPECT_EQ(n.Transp.modFrete, mfContaDestinatario);
        EXPECT_EQ(n.Cobr.Dup.Count(), 2);
    });

    // An item without its end tag is appended empty; the next ones are read.
    QString semFim = xml;
    semFim.remove(semFim.indexOf(u("</det>")), 6);
    lerSemQuebrar(semFim, [](const TNFe &n) {
        ASSERT_GE(n.Det.Count(), 1);
        EXPECT_EQ(n.Det.Items(0)->Prod.nItem, 1);
    });

    // Stray tags that open and never close.
    lerSemQuebrar(
        documento(u("4.00"), u("<cUF>35"), u("<det nItem=\"1\"><prod><cProd>A<det nItem=\"") + kTotal));
    lerSemQuebrar(documento(u("4.00"), QString(), u("<det nItem=\"") + kTotal));
    lerSemQuebrar(documento(u("4.00"), QString(), u("<det nItem=") + kTotal));
    lerSemQuebrar(u("<infNFe versao=\"4.00\" Id=\"NFe1\"><det nItem=\"1\"></det><total"));
}

} // namespace
