// Whole files with blocks E and 1 filled, written through the component so
// that blocks 0 and 9 agree with them: the file of each era against its
// expected file, every line's field count against the layout table of the
// file's version and period, and block 9 counted again by the test's reader.
#include "efdarquivo_teste.h"

#include <gtest/gtest.h>

namespace {

// Wraps a literal in Currency for the amount fields. Several quantities and volumes below are
// plain reals and are assigned without it.
rtl::Currency curArq(double v)
{
    return rtl::Currency(v);
}

// Fills the document line under an adjustment. E240 and E313 are passed here as well as E113, so a
// change to these values shows in the lines of all three registers.
void encherDocumento(TRegistroE113 &d, const QDate &dia, const char *chave)
{
    d.COD_PART = "F1";
    d.COD_MOD = "55";
    d.SER = "1";
    d.NUM_DOC = "4512";
    d.DT_DOC = dia;
    d.CHV_DOCe = chave;
    d.COD_ITEM = "901";
    d.VL_AJ_ITEM = curArq(18.9);
}

// Fills the obligation to pay, shared by E116, E250 and E316. The amount is a fixed 321.45 and is
// not tied to the totals of the parent.
void encherObrigacao(TRegistroE116 &o, const QDate &vencimento)
{
    o.COD_OR = "000";
    o.VL_OR = curArq(321.45);
    o.DT_VCTO = vencimento;
    o.COD_REC = "046-2";
    // The reference month is the one before the due date: a due date of 10 March 2020 gives
    // "022020". In Qt's date format the month is the capital MM.
    o.MES_REF = vencimento.addMonths(-1).toString("MMyyyy");
}

// Every register of block E once, the E111 and the E510 twice.
void encherBlocoE(TBloco_E &e, const QDate &ini, const QDate &fim)
{
    // One key for every document of the block. It holds model 55, series 001 and number 4512, as
    // encherDocumento sets them, and a fixed 2002 for year and month, whatever the year of the
    // file.
    const char *chave = "41200211222333000181550010000045121000045120";
    TRegistroE001 &a = *e.GetRegistroE001();
    a.IND_MOV = imComDados;

    TRegistroE100 *p = a.RegistroE100.New();
    p->DT_INI = ini;
    p->DT_FIN = fim;
    // The E110 comes with its E100 as a single child, not a list, so it is filled in place without
    // New().
    TRegistroE110 &s = *p->RegistroE110;
    s.VL_TOT_DEBITOS = curArq(5430.12);
    s.VL_TOT_CREDITOS = curArq(3120.5);
    // Debits less credits: 5430.12 - 3120.50 = 2309.62, all of it to be collected.
    s.VL_SLD_APURADO = curArq(2309.62);
    s.VL_ICMS_RECOLHER = curArq(2309.62);
    TRegistroE111 *aj = s.RegistroE111.New();
    aj->COD_AJ_APUR = "PR020001";
    aj->DESCR_COMPL_AJ = "ESTORNO";
    aj->VL_AJ_APUR = curArq(18.9);
    TRegistroE112 *proc = aj->RegistroE112.New();
    proc->NUM_PROC = "5001";
    proc->IND_PROC = orJusticaFederal;
    // The document explains the whole adjustment: its 18.90 is the VL_AJ_APUR of the E111.
    encherDocumento(*aj->RegistroE113.New(), ini.addDays(3), chave);
    // A second adjustment with no children, so that the next E111 line directly follows the
    // document of the first.
    s.RegistroE111.New()->COD_AJ_APUR = "PR020002";
    *s.RegistroE115.New() = {"PR000001", curArq(100), "INFORMACAO"};
    encherObrigacao(*s.RegistroE116.New(), fim.addDays(10));

    TRegistroE200 *st = a.RegistroE200.New();
    st->UF = "SP";
    st->DT_INI = ini;
    st->DT_FIN = fim;
    TRegistroE210 *a210 = st->RegistroE210.New();
    a210->IND_MOV_ST = 1;
    a210->VL_RETENCAO_ST = curArq(77.7);
    a210->VL_ICMS_RECOL_ST = curArq(77.7);
    TRegistroE220 *aj220 = a210->RegistroE220.New();
    aj220->COD_AJ_APUR = "SP120001";
    aj220->VL_AJ_APUR = curArq(1);
    aj220->RegistroE230.New()->IND_PROC = orOutros;
    encherDocumento(*aj220->RegistroE240.New(), ini.addDays(4), chave);
    encherObrigacao(*a210->RegistroE250.New(), fim.addDays(9));

    TRegistroE300 *difal = a.RegistroE300.New();
    difal->UF = "BA";
    difal->DT_INI = ini;
    difal->DT_FIN = fim;
    TRegistroE310 *a310 = difal->RegistroE310.New();
    a310->IND_MOV_FCP_DIFAL = 1;
    a310->VL_TOT_DEBITOS_DIFAL = curArq(40);
    a310->VL_TOT_DEB_FCP = curArq(8);
    // The total and its two parts are both filled in, 48 = 40 + 8, and must be kept in step.
    a310->VL_RECOL = curArq(48);
    a310->VL_RECOL_DIFAL = curArq(40);
    a310->VL_RECOL_FCP = curArq(8);
    TRegistroE311 *aj311 = a310->RegistroE311.New();
    aj311->COD_AJ_APUR = "BA010001";
    aj311->RegistroE312.New()->IND_PROC = orSefaz;
    encherDocumento(*aj311->RegistroE313.New(), ini.addDays(5), chave);
    encherObrigacao(*a310->RegistroE316.New(), fim.addDays(9));

    TRegistroE500 *ipi = a.RegistroE500.New();
    ipi->DT_INI = ini;
    ipi->DT_FIN = fim;
    *ipi->RegistroE510.New() = {"5102", "50", curArq(1000), curArq(1000), curArq(100)};
    *ipi->RegistroE510.New() = {"1102", "00", curArq(500), curArq(500), curArq(50)};
    TRegistroE520 *a520 = ipi->RegistroE520.New();
    // The totals come from the two E510 rows above: 100 of debit from CFOP 5102, 50 of credit from
    // 1102, which leaves a balance of 50.
    a520->VL_DEB_IPI = curArq(100);
    a520->VL_CRED_IPI = curArq(50);
    a520->VL_SD_IPI = curArq(50);
    TRegistroE530 *aj530 = a520->RegistroE530.New();
    aj530->VL_AJ = curArq(5);
    aj530->COD_AJ = "001";
    aj530->IND_DOC = daPerDcomp;
    aj530->NUM_DOC = "PER1";
    // Filled by hand because its key field is CHV_NFE, not the CHV_DOCe that encherDocumento
    // writes. Its amount repeats the 5 of the E530.
    TRegistroE531 *d531 = aj530->RegistroE531.New();
    d531->COD_PART = "F1";
    d531->COD_MOD = "55";
    d531->NUM_DOC = "4512";
    d531->DT_DOC = ini.addDays(3);
    d531->VL_AJ_ITEM = curArq(5);
    d531->CHV_NFE = chave;
}

// Every register of block 1 once, the GIAF returns included.
void encherBloco1(TBloco_1 &b, const QDate &ini, const QDate &fim)
{
    TRegistro1001 &a = *b.GetRegistro1001();
    a.IND_MOV = imComDados;
    TRegistro1010 *o = a.Registro1010.New();
    // Walks over pointers to the members to give every listed flag an "N". A flag added to the
    // 1010 has to join this list, or it keeps its default.
    for (QString *s : {&o->IND_EXP, &o->IND_CCRF, &o->IND_COMB, &o->IND_USINA, &o->IND_VA, &o->IND_EE,
                       &o->IND_CART, &o->IND_FORM, &o->IND_AER, &o->IND_GIAF1, &o->IND_GIAF3, &o->IND_GIAF4,
                       &o->IND_REST_RESSARC_COMPL_ICMS})
        *s = "N";
    // Must come after the loop, which would otherwise put the "N" back.
    o->IND_EXP = "S";

    TRegistro1100 *exp = a.Registro1100.New();
    exp->NRO_DE = "2000000001";
    exp->DT_DE = ini.addDays(1);
    exp->NAT_EXP = 1;
    exp->TP_CHC = 4;
    exp->PAIS = "249";
    TRegistro1105 *d = exp->Registro1105.New();
    d->COD_MOD = "55";
    d->NUM_DOC = "4513";
    d->DT_DOC = ini.addDays(1);
    d->COD_ITEM = "901";
    TRegistro1110 *rem = d->Registro1110.New();
    rem->NUM_DOC = "77";
    rem->QTD = 12.5;
    rem->UNID = "UN";

    TRegistro1200 *cred = a.Registro1200.New();
    cred->COD_AJ_APUR = "PR000001";
    cred->SLD_CRED = curArq(10);
    // Nothing is used up: the 1210 below takes zero, so the closing credit equals the opening 10.
    cred->SLD_CRED_FIM = curArq(10);
    *cred->Registro1210.New() = {"PR01", "D1", curArq(0), ""};
    TRegistro1250 *rest = a.Registro1250.New();
    rest->VL_ICMS_ST_REST = curArq(3);
    *rest->Registro1255.New() = {"PR100", curArq(0), curArq(3), curArq(0), curArq(0), curArq(0)};

    // With one tank and one nozzle, the levels below repeat these figures: the tank the opening
    // 1500.25, the nozzle the 300 sold.
    TRegistro1300 *comb = a.Registro1300.New();
    comb->COD_ITEM = "GAS";
    comb->DT_FECH = fim;
    comb->ESTQ_ABERT = 1500.25;
    comb->VOL_SAIDAS = 300;
    TRegistro1310 *tanque = comb->Registro1310.New();
    tanque->NUM_TANQUE = "1";
    tanque->ESTQ_ABERT = 1500.25;
    TRegistro1320 *bico = tanque->Registro1320.New();
    bico->NUM_BICO = "1";
    bico->VOL_VENDAS = 300;
    TRegistro1350 *bomba = a.Registro1350.New();
    bomba->SERIE = "B1";
    bomba->FABRICANTE = "FAB";
    bomba->MODELO = "M";
    *bomba->Registro1360.New() = {"L77", ini.addDays(2)};
    *bomba->Registro1370.New() = {"1", "GAS", "1"};

    TRegistro1390 *usina = a.Registro1390.New();
    usina->COD_PROD = "01";
    TRegistro1391 *dia = usina->Registro1391.New();
    dia->DT_REGISTRO = ini;
    dia->QTD_MOID = curArq(1000);
    dia->OBS = "SAFRA";
    dia->COD_ITEM = "ALC";
    dia->TP_RESIDUO = 2;
    dia->QTD_RESIDUO = 4.5;
    TRegistro1400 *ipm = a.Registro1400.New();
    ipm->COD_ITEM = "PRAC01";
    // A municipality of Pernambuco (state prefix 26), the state the test gives the informant.
    ipm->MUN = "2611606";
    ipm->VALOR = curArq(1234.56);

    TRegistro1500 *conta = a.Registro1500.New();
    conta->IND_OPER = "0";
    conta->IND_EMIT = "1";
    conta->COD_PART = "F9";
    conta->COD_MOD = "06";
    conta->NUM_DOC = "889";
    conta->DT_DOC = ini.addDays(5);
    conta->DT_E_S = ini.addDays(6);
    conta->VL_DOC = curArq(100);
    // 100 less the discount of 10 gives the 90 of the only item.
    conta->VL_DESC = curArq(10);
    conta->COD_GRUPO_TENSAO = 3;
    TRegistro1510 *item = conta->Registro1510.New();
    item->NUM_ITEM = "1";
    item->COD_ITEM = "EN";
    item->QTD = 120;
    item->CST_ICMS = "000";
    item->CFOP = "1253";
    item->VL_ITEM = curArq(90);
    *a.Registro1600.New() = {"ADM1", curArq(2500), curArq(0)};
    *a.Registro1601.New() = {"IP1", "IT1", curArq(300), curArq(0), curArq(0)};
    TRegistro1700 *numeros = a.Registro1700.New();
    numeros->COD_DISP = 0;
    numeros->COD_MOD = "55";
    numeros->SER = "1";
    // The 1710 below cancels 4510 to 4511, which has to stay within this range of 4500 to 4600.
    numeros->NUM_DOC_INI = "4500";
    numeros->NUM_DOC_FIN = "4600";
    numeros->NUM_AUT = "123456";
    *numeros->Registro1710.New() = {"4510", "4511"};
    TRegistro1800 *aereo = a.Registro1800.New();
    aereo->VL_CARGA = curArq(100);
    aereo->IND_RAT = curArq(0.25);

    TRegistro1900 *sub = a.Registro1900.New();
    sub->IND_APUR_ICMS = "3";
    sub->DESCR_COMPL_OUT_APUR = "SUBAPURACAO";
    TRegistro1910 *per = sub->Registro1910.New();
    per->DT_INI = ini;
    per->DT_FIN = fim;
    TRegistro1920 *ap = per->Registro1920.New();
    ap->VL_TOT_TRANSF_DEBITOS_OA = curArq(20);
    ap->VL_ICMS_RECOLHER_OA = curArq(20);
    TRegistro1921 *aj = ap->Registro1921.New();
    aj->COD_AJ_APUR = "PR030001";
    aj->Registro1922.New()->NUM_PROC = "P9";
    aj->Registro1923.New()->NUM_DOC = "4514";
    // The 1925 and 1926 hang from the assessment (1920), beside the adjustment, while the 1922 and
    // 1923 belong to the 1921.
    ap->Registro1925.New()->COD_INF_ADIC = "PR900001";
    ap->Registro1926.New()->COD_OR = "000";

    // The GIAF registers are filled in for every year, so that the 2016 file shows the writer
    // leaving them out.
    a.Registro1960.New()->IND_AP = "01";
    TRegistro1970 *g3 = a.Registro1970.New();
    g3->IND_AP = "01";
    g3->Registro1975.New()->ALIQ_IMP_BASE = curArq(3.5);
    a.Registro1980.New()->IND_AP = "01";
}

} // namespace

// Each year starts from a new component. Both filling functions set IND_MOV of their block
// themselves, so the test only has to call them before the file is generated.
TEST(EfdBlocosE1, FilledFilesOfEachEraMatchTheirExpectedFiles)
{
    // 2016 comes before the GIAF registers and already has the E300 family; 2020 and 2024 have
    // both.
    for (const int ano : {2016, 2020, 2024}) {
        SCOPED_TRACE(ano);
        // The state matters: the GIAF returns counted below are those of Pernambuco.
        efdteste::ArquivoEFD arquivo(ano, 2, "PE");
        encherBlocoE(*arquivo.efd.Bloco_E(), arquivo.ini, arquivo.fim);
        encherBloco1(*arquivo.efd.Bloco_1(), arquivo.ini, arquivo.fim);
        const efdteste::EfdLido a =
            arquivo.gerarEConferir(QStringLiteral("sped/efd_blocos_e1_%1.txt").arg(ano));
        // The GIAF returns of Pernambuco exist from version 013 (2019) on.
        EXPECT_EQ(a.porRegistro.value("1975"), ano >= 2019 ? 1 : 0);
        // Only the first E111 has a document. The E240 and E313 filled by the same helper count
        // under their own codes.
        EXPECT_EQ(a.porRegistro.value("E113"), 1);
        EXPECT_EQ(a.porRegistro.value("E310"), 1);
        // A plain substring filter, so the parenthesis is literal. It picks the alerts tagged as
        // block 1's; those of other blocks, block E included, do not fail the test.
        EXPECT_TRUE(arquivo.erros.filter(QStringLiteral("(1-")).isEmpty())
            << arquivo.erros.join('\n').toStdString();
    }
}
