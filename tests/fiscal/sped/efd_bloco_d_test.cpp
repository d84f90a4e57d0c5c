// Whole files with block D filled, written through the component so that
// blocks 0 and 9 agree with it: the file of each era against its expected
// file, every line's field count against the layout table of the file's
// version and period, and block 9 counted again by the test's reader.
#include "efdarquivo_teste.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Wraps a literal in the Currency type that the amount fields take. Rows assigned as a whole in
// braces, such as D101 and D360, need it for each amount too.
rtl::Currency curD(double v)
{
    return rtl::Currency(v);
}

// Adds two D100 bills to the given D001: one carrying the child registers D101 to D197, and a
// cancelled one. Each New() appends a child to its parent's list and returns it to be filled, so
// the nesting of the calls is the nesting of the lines. The caller has to set IND_MOV.
void encherTransporte(TRegistroD001 &a, const QDate &dia)
{
    TRegistroD100 *r = a.RegistroD100.New();
    r->IND_OPER = ioSaida;
    r->COD_PART = "C1";
    r->COD_MOD = "57";
    r->SER = "1";
    r->NUM_DOC = "881";
    // The key repeats the model, series and number set above (57, 001, 000000881). It is a
    // constant, so its year and month stay at 1703 in the files of 2018 and 2024, while the dates
    // follow dia.
    r->CHV_CTE = "41170311222333000181570010000008811000008810";
    r->DT_DOC = r->DT_A_P = dia;
    r->TP_CTe = "0";
    r->VL_DOC = r->VL_SERV = r->VL_BC_ICMS = curD(1200);
    // 12% of the 1200 base; the rate itself appears only in the D190 below.
    r->VL_ICMS = curD(144);
    r->IND_FRT = frDestinatario;
    // Both municipalities are filled in for every year, but D100 has 23 fields in the 2017 file
    // and 25 from 2018, so the 2017 line has to come out without them.
    r->COD_MUN_ORIG = "4106902";
    r->COD_MUN_DEST = "3550308";
    *r->RegistroD101.New() = {curD(0), curD(12), curD(0)};
    TRegistroD110 *item = r->RegistroD110.New();
    item->NUM_ITEM = 1;
    item->COD_ITEM = "FRETE";
    item->VL_SERV = curD(1200);
    *item->RegistroD120.New() = {"4106902", "3550308", "ABC1D23", "PR"};
    TRegistroD130 *red = r->RegistroD130.New();
    red->COD_PART_CONSG = "C2";
    red->IND_FRT_RED = frrEmitente;
    red->VL_FRT = curD(1200);
    TRegistroD140 *aqua = r->RegistroD140.New();
    aqua->IND_VEIC = 1;
    aqua->IND_NAV = 0;
    aqua->VIAGEM = "V7";
    aqua->VL_FRT_BRT = curD(1200);
    TRegistroD150 *aereo = r->RegistroD150.New();
    aereo->IND_TFA = tfEnc;
    aereo->VL_PESO_TX = curD(30);
    TRegistroD160 *carga = r->RegistroD160.New();
    carga->DESPACHO = "D55";
    carga->CNPJ_CPF_REM = "11222333000181";
    carga->RegistroD161.New()->IND_CARGA = caRodoFerroviario;
    TRegistroD162 *nota = carga->RegistroD162.New();
    nota->COD_MOD = "55";
    nota->SER = "1";
    nota->NUM_DOC = "4512";
    nota->DT_DOC = dia;
    nota->VL_DOC = nota->VL_MERC = curD(9800);
    nota->QTD_VOL = 12;
    nota->PESO_BRT = curD(350.5);
    nota->PESO_LIQ = curD(340);
    TRegistroD170 *multi = r->RegistroD170.New();
    multi->OTM = "OTM1";
    multi->VL_FRT = curD(1200);
    TRegistroD180 *modal = r->RegistroD180.New();
    modal->NUM_SEQ = "1";
    modal->COD_MOD = "57";
    modal->VL_DOC = curD(600);
    TRegistroD190 *analitico = r->RegistroD190.New();
    analitico->CST_ICMS = "000";
    analitico->CFOP = "5353";
    analitico->ALIQ_ICMS = curD(12);
    // The bill has a single D190, which therefore carries the whole of its operation: 1200 at 12%
    // gives the 144 of VL_ICMS in the D100.
    analitico->VL_OPR = analitico->VL_BC_ICMS = curD(1200);
    analitico->VL_ICMS = curD(144);
    TRegistroD195 *obs = r->RegistroD195.New();
    obs->COD_OBS = "OBS1";
    obs->TXT_COMPL = "CREDITO PRESUMIDO";
    TRegistroD197 *aj = obs->RegistroD197.New();
    aj->COD_AJ = "PR10000001";
    // The adjustment has its own rate, not the 12% of the bill: 1200 at 18% is 216.
    aj->VL_BC_ICMS = curD(1200);
    aj->ALIQ_ICMS = curD(18);
    aj->VL_ICMS = curD(216);

    // A cancelled bill keeps only its identity.
    TRegistroD100 *cancelado = a.RegistroD100.New();
    // Without partner, amounts or children, this line still has to show the full field count of
    // its version. It is also the second of the two D100 lines the test expects.
    cancelado->COD_MOD = "57";
    cancelado->COD_SIT = sdCancelado;
    cancelado->NUM_DOC = "882";
    cancelado->DT_DOC = dia;
}

// Adds one filled tree for each of the families D300, D350, D400, D500, D600, D695, D700 and D750,
// plus a cancelled D500. The same data goes in whatever the year; leaving out what a version does
// not have is the writer's work, which the test checks.
void encherServicos(TRegistroD001 &a, const QDate &ini, const QDate &fim)
{
    TRegistroD300 *bilhetes = a.RegistroD300.New();
    bilhetes->COD_MOD = "13";
    bilhetes->NUM_DOC_INI = "100";
    bilhetes->NUM_DOC_FIN = "150";
    bilhetes->CST_ICMS = "000";
    bilhetes->CFOP = "5357";
    bilhetes->DT_DOC = ini;
    bilhetes->VL_OPR = curD(300);
    // The cancelled ticket, 120, lies inside the range 100 to 150 declared by its D300.
    bilhetes->RegistroD301.New()->NUM_DOC_CANC = "120";
    bilhetes->RegistroD310.New()->COD_MUN_ORIG = "4106902";

    TRegistroD350 *ecf = a.RegistroD350.New();
    ecf->COD_MOD = "2E";
    ecf->ECF_FAB = "FAB0000001";
    ecf->ECF_CX = "001";
    TRegistroD355 *z = ecf->RegistroD355.New();
    z->DT_DOC = ini;
    z->CRO = 1;
    z->CRZ = 25;
    z->NUM_COO_FIN = 1234;
    z->GT_FIN = curD(15000);
    z->VL_BRT = curD(200);
    *z->RegistroD360.New() = {curD(1.3), curD(6)};
    TRegistroD365 *total = z->RegistroD365.New();
    total->COD_TOT_PAR = "T12,00";
    // The only totalizer of this Z reduction, so it equals the 200 of VL_BRT in the D355.
    total->VLR_ACUM_TOT = curD(200);
    total->RegistroD370.New()->QTD_BILH = 4;
    z->RegistroD390.New()->CST_ICMS = "000";

    TRegistroD400 *agencia = a.RegistroD400.New();
    agencia->COD_PART = "AG";
    agencia->COD_MOD = "18";
    agencia->NUM_DOC = "7";
    agencia->DT_DOC = fim;
    TRegistroD410 *resumo = agencia->RegistroD410.New();
    resumo->COD_MOD = "13";
    resumo->RegistroD411.New()->NUM_DOC_CANC = "5";
    agencia->RegistroD420.New()->COD_MUN_ORIG = "4106902";

    TRegistroD500 *fatura = a.RegistroD500.New();
    fatura->IND_EMIT = ieTerceiros;
    fatura->COD_PART = "F9";
    fatura->COD_MOD = "22";
    fatura->NUM_DOC = "3301";
    fatura->DT_DOC = fatura->DT_A_P = ini.addDays(9);
    // The bill has one item and one D590, and both repeat its 199.90; change the three together.
    fatura->VL_DOC = fatura->VL_SERV = curD(199.9);
    fatura->VL_PIS = curD(1.3);
    fatura->TP_ASSINANTE = taComercialIndustrial;
    TRegistroD510 *item = fatura->RegistroD510.New();
    item->NUM_ITEM = "1";
    item->COD_CLASS = "0101";
    item->QTD = curD(1);
    item->VL_ITEM = curD(199.9);
    item->CST_ICMS = "0";
    item->CFOP = "1303";
    TRegistroD530 *servico = fatura->RegistroD530.New();
    servico->IND_SERV = isAcessoInternet;
    servico->DT_INI_SERV = ini;
    servico->DT_FIN_SERV = fim;
    TRegistroD590 *a590 = fatura->RegistroD590.New();
    a590->CST_ICMS = "090";
    a590->CFOP = "1303";
    a590->VL_OPR = curD(199.9);
    // Barer than the cancelled D100: it has no date either, only model, situation and number.
    TRegistroD500 *cancelada = a.RegistroD500.New();
    cancelada->COD_MOD = "21";
    cancelada->COD_SIT = sdCancelado;
    cancelada->NUM_DOC = "3302";

    TRegistroD600 *consolidado = a.RegistroD600.New();
    consolidado->COD_MOD = "21";
    consolidado->COD_MUN = "4106902";
    consolidado->QTD_CONS = 40;
    consolidado->DT_DOC_INI = ini;
    consolidado->DT_DOC_FIN = fim;
    consolidado->VL_DOC = curD(4000);
    TRegistroD610 *item610 = consolidado->RegistroD610.New();
    item610->COD_CLASS = "0101";
    // The one item takes all 40 units counted in QTD_CONS of the D600.
    item610->QTD = curD(40);
    item610->CST_ICMS = "000";
    item610->CFOP = "5303";
    TRegistroD690 *a690 = consolidado->RegistroD690.New();
    a690->CST_ICMS = "000";
    a690->CFOP = "5303";

    TRegistroD695 *via = a.RegistroD695.New();
    via->COD_MOD = "21";
    via->SER = "U";
    via->NRO_ORD_INI = 1;
    via->NRO_ORD_FIN = 500;
    via->DT_DOC_INI = ini;
    via->DT_DOC_FIN = fim;
    via->NOM_MEST = "MESTRE.TXT";
    via->CHV_COD_DIG = "0123456789ABCDEF0123456789ABCDEF";
    TRegistroD696 *a696 = via->RegistroD696.New();
    a696->CST_ICMS = "000";
    a696->CFOP = "5303";
    *a696->RegistroD697.New() = {"SP", curD(10), curD(1.2)};

    // Model 62 is filled in even for 2017 and 2018, where the D700 and D750 trees must not reach
    // the file. Without this data in the early years, the zero counts in the test would prove
    // nothing.
    TRegistroD700 *nfcom = a.RegistroD700.New();
    nfcom->IND_OPER = ioSaida;
    nfcom->COD_PART = "C9";
    nfcom->COD_MOD = "62";
    nfcom->SER = "1";
    nfcom->NUM_DOC = "77";
    nfcom->DT_DOC = nfcom->DT_E_S = ini.addDays(2);
    nfcom->VL_DOC = curD(89.9);
    // Year and month 2403 agree with the March 2024 file, the only one of the three in which this
    // register is written.
    nfcom->CHV_DOCe = "41240311222333000181620010000000771000000770";
    nfcom->FIN_DOCe = fefNormal;
    TRegistroD730 *a730 = nfcom->RegistroD730.New();
    a730->CST_ICMS = "000";
    a730->CFOP = "5307";
    // 2% of the 89.90 bill is 1.798, rounded to 1.80.
    a730->RegistroD731.New()->VL_FCP_OP = curD(1.8);
    TRegistroD735 *o735 = nfcom->RegistroD735.New();
    o735->COD_OBS = "OBS2";
    o735->RegistroD737.New()->COD_AJ = "PR20000001";

    TRegistroD750 *nfcomConsolidada = a.RegistroD750.New();
    nfcomConsolidada->COD_MOD = "62";
    nfcomConsolidada->SER = "1";
    nfcomConsolidada->DT_DOC = fim;
    nfcomConsolidada->QTD_CONS = curD(12);
    // Twelve bills of 89.90 make 1078.80. The D761 below follows the same 2%: 21.576, rounded to
    // 21.58.
    nfcomConsolidada->VL_DOC = curD(1078.8);
    TRegistroD760 *a760 = nfcomConsolidada->RegistroD760.New();
    a760->CST_ICMS = "000";
    a760->CFOP = "5307";
    a760->RegistroD761.New()->VL_FCP_OP = curD(21.58);
}

} // namespace

// For each year it builds a new component, fills block D, has the file written and compared, and
// then checks the points where the versions differ. All data must be in place before
// gerarEConferir, which generates the file.
TEST(EfdBlocoD, FilledFilesOfEachEraMatchTheirExpectedFiles)
{
    // One year for each shape of the block: 2017 with the short D100, 2018 with the
    // municipalities, 2024 with model 62 as well.
    for (const int ano : {2017, 2018, 2024}) {
        SCOPED_TRACE(ano);
        efdteste::ArquivoEFD arquivo(ano, 3, "PR");
        arquivo.efd.Bloco_0()->GetRegistro0000()->IND_PERFIL = pfPerfilB;
        TRegistroD001 &a = *arquivo.efd.Bloco_D()->GetRegistroD001();
        // Neither filling function sets this flag, so the block is declared as having data here.
        a.IND_MOV = imComDados;
        encherTransporte(a, arquivo.ini.addDays(4));
        encherServicos(a, arquivo.ini, arquivo.fim);
        // The expected file is chosen by year, for example sped/efd_bloco_d_2017.txt. A change to
        // any value filled in above has to be carried into all the expected files where its
        // register appears.
        const efdteste::EfdLido lido =
            arquivo.gerarEConferir(QStringLiteral("sped/efd_bloco_d_%1.txt").arg(ano));
        // D100 ends with the municipalities from 2018; model 62 from version 017.
        const int camposD100 = ano >= 2018 ? 25 : 23;
        for (const QStringList &l : lido.linhas)
            if (l.value(0) == QLatin1String("D100")) {
                // The size includes the register code, which is element 0 of the line.
                EXPECT_EQ(l.size(), camposD100);
            }
        // Guards the loop above, which would pass without checking anything if no D100 had been
        // written.
        EXPECT_EQ(lido.porRegistro.value("D100"), 2);
        EXPECT_EQ(lido.porRegistro.value("D700"), ano >= 2023 ? 1 : 0);
        EXPECT_EQ(lido.porRegistro.value("D761"), ano >= 2023 ? 1 : 0);
        EXPECT_EQ(lido.porRegistro.value("D697"), 1);
        // The optional space lets the pattern catch both "Registro D100" and "RegistroD100".
        // Alerts that do not name a block D register are tolerated: this test adds no participants
        // or items to block 0 for codes such as C1 or FRETE.
        EXPECT_TRUE(arquivo.erros.filter(QRegularExpression("Registro ?D")).isEmpty())
            << arquivo.erros.join('\n').toStdString();
    }
}
