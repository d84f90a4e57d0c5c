// Block 1 (the other information of the period), written for the layout
// version and state that block 0's register 0000 gives it. Every line's field
// count is held against the layout table, every counter against the lines
// written, and the number checks of 1700 and 1710 against OnError.
#include "efdblocos_teste.h"
#include "raduefdbloco_0.h"
#include "raduefdbloco_1.h"

#include <functional>

using namespace efdteste;

namespace {

rtl::Currency cur1(double v)
{
    return rtl::Currency(v);
}

// Sets up block 1 together with the block 0 it depends on. The period stays at January 2020 in
// every test, so differences in the output come from the version and the state, not from the date.
struct Bloco1
{
    // Must be declared before b: members are built in this order, and b receives the address of
    // b0.
    TBloco_0 b0;
    TBloco_1 b{&b0};
    QStringList erros;

    Bloco1(TRADuVersaoLeiaute versao, const QString &uf)
    {
        comoComponente(b, &erros);
        periodoEFD(b0, b, QDate(2020, 1, 1), versao);
        // Set after b has been built, so block 1 has to look the state up through its pointer when
        // it writes. The cases for Pernambuco depend on that.
        b0.GetRegistro0000()->UF = uf;
    }
    // Writes the opening register with everything below it, then the closing one. 1990 comes last
    // because it states the number of lines of the block, itself included.
    QStringList escrever()
    {
        b.WriteRegistro1001();
        b.WriteRegistro1990();
        return gravarELer(b);
    }
};

// Marks the block as having data and adds a 1010 with all thirteen indicators at N. The layout
// then decides how many are written: nine under 012, twelve under 013 and thirteen under 014.
TRegistro1010 *obrigacoes(TRegistro1001 &a)
{
    a.IND_MOV = imComDados;
    TRegistro1010 *r = a.Registro1010.New();
    // The list holds pointers so that the loop fills the register's own fields and not copies of
    // them.
    for (QString *s : {&r->IND_EXP, &r->IND_CCRF, &r->IND_COMB, &r->IND_USINA, &r->IND_VA, &r->IND_EE,
                       &r->IND_CART, &r->IND_FORM, &r->IND_AER, &r->IND_GIAF1, &r->IND_GIAF3, &r->IND_GIAF4,
                       &r->IND_REST_RESSARC_COMPL_ICMS})
        *s = "N";
    return r;
}

// Fills the fields of every layout of 1391 at once, so the same data shows what each version
// keeps. The caller chooses the residue because 2 is written as 02 and 0 as an empty field.
TRegistro1391 *usina(TRegistro1001 &a, int residuo)
{
    a.IND_MOV = imComDados;
    TRegistro1390 *p = a.Registro1390.New();
    p->COD_PROD = "01";
    TRegistro1391 *r = p->Registro1391.New();
    r->DT_REGISTRO = QDate(2020, 1, 3);
    r->QTD_MOID = cur1(10);
    r->OBS = "OBS";
    r->COD_ITEM = "A1";
    r->TP_RESIDUO = residuo;
    r->QTD_RESIDUO = 1.5;
    r->QTD_RESIDUO_CANA = 2;
    return r;
}

// Builds a 1700 whose first number and authorisation come from the caller, as these are the two
// texts the cases make invalid. The last number stays at 200, which passes the check.
TRegistro1700 *numeracao(TRegistro1001 &a, const QString &ini, const QString &aut)
{
    a.IND_MOV = imComDados;
    TRegistro1700 *r = a.Registro1700.New();
    // The short values below show the padding: 4 becomes 04, the series 1 becomes 0001, the unset
    // subseries 000, and 200 fills twelve places.
    r->COD_DISP = 4;
    r->COD_MOD = "55";
    r->SER = "1";
    r->NUM_DOC_INI = ini;
    r->NUM_DOC_FIN = "200";
    r->NUM_AUT = aut;
    return r;
}

// The whole line under 013, closing bar included. Later layouts only add fields after OBS, so
// their expected lines are this text with the additions joined to its end.
const QString k1391v013 =
    "|1391|03012020|10,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|OBS|";
// The authorisation of 1700 fills sixty places, so a blank one is written as sixty zeros.
const QString kZeros60 = QString(60, '0');

} // namespace

// Each case fills the tree under 1001 and gives the complete block and the complete list of
// messages, so an unexpected line or message fails as surely as a missing one.
TEST(TBloco_1, TreeIsWrittenByVersionAndState)
{
    const struct
    {
        const char *caso;
        TRADuVersaoLeiaute versao;
        const char *uf;
        std::function<void(TRegistro1001 &)> encher;
        QStringList linhas;
        QStringList erros;
    } casos[] = {
        {"nothing filled", vlVersao014, "SP", [](TRegistro1001 &) {}, {"|1001|1|", "|1990|2|"}, {}},
        {"data shown, lists empty",
         vlVersao014,
         "SP",
         [](TRegistro1001 &a) { a.IND_MOV = imComDados; },
         {"|1001|0|", "|1990|2|"},
         {}},
        {"1010 under 012 has nine indicators",
         vlVersao012,
         "SP",
         [](TRegistro1001 &a) { obrigacoes(a); },
         {"|1001|0|", "|1010|N|N|N|N|N|N|N|N|N|", "|1990|3|"},
         {}},
        {"1010 under 013 has twelve",
         vlVersao013,
         "SP",
         [](TRegistro1001 &a) { obrigacoes(a); },
         {"|1001|0|", "|1010|N|N|N|N|N|N|N|N|N|N|N|N|", "|1990|3|"},
         {}},
        {"1010 under 014 has thirteen",
         vlVersao014,
         "SP",
         [](TRegistro1001 &a) { obrigacoes(a); },
         {"|1001|0|", "|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|", "|1990|3|"},
         {}},
        {"1391 under 013 ends after OBS",
         vlVersao013,
         "SP",
         [](TRegistro1001 &a) { usina(a, 2); },
         {"|1001|0|", "|1390|01|", k1391v013, "|1990|4|"},
         {}},
        {"1391 under 014 adds item, residue 02 and its quantity",
         vlVersao014,
         "SP",
         [](TRegistro1001 &a) { usina(a, 2); },
         {"|1001|0|", "|1390|01|", k1391v013 + "A1|02|1,50|", "|1990|4|"},
         {}},
        {"1391 under 018 adds three quantities; residue 0 is empty",
         vlVersao018,
         "SP",
         [](TRegistro1001 &a) { usina(a, 0); },
         {"|1001|0|", "|1390|01|", k1391v013 + "A1||1,50|0,00|0,00|2,00|", "|1990|4|"},
         {}},
        {"exports: TP_CHC ordinal 5 is 07, documents and items",
         vlVersao014,
         "SP",
         [](TRegistro1001 &a) {
             a.IND_MOV = imComDados;
             TRegistro1100 *e = a.Registro1100.New();
             e->NRO_DE = "DE1";
             e->DT_DE = QDate(2020, 1, 2);
             // This is a position in a list and not the code itself: 5 is written as 07.
             e->TP_CHC = 5;
             e->PAIS = "249";
             TRegistro1105 *d = e->Registro1105.New();
             d->COD_MOD = "55";
             d->NUM_DOC = "10";
             TRegistro1110 *i = d->Registro1110.New();
             i->QTD = 2.5;
             i->UNID = "UN";
             // A second, empty document after the one with an item. Its line comes after the 1110,
             // which shows that each document is followed by its own items before the next one
             // starts.
             e->Registro1105.New();
         },
         {"|1001|0|", "|1100|0|DE1|02012020|0||||||07|249|", "|1105|55||10||||", "|1110||||||||2,500|UN|",
          "|1105|||||||", "|1990|6|"},
         {}},
        {"1300 volumes with three decimals, tank and pump",
         vlVersao014,
         "SP",
         [](TRegistro1001 &a) {
             a.IND_MOV = imComDados;
             TRegistro1300 *c = a.Registro1300.New();
             c->COD_ITEM = "GAS";
             c->DT_FECH = QDate(2020, 1, 31);
             // Volumes are written with three decimals, so 1500.25 becomes 1500,250 and the unset
             // ones 0,000.
             c->ESTQ_ABERT = 1500.25;
             TRegistro1310 *t = c->Registro1310.New();
             t->NUM_TANQUE = "T1";
             t->Registro1320.New()->VOL_VENDAS = 3;
         },
         {"|1001|0|", "|1300|GAS|31012020|1500,250|0,000|0,000|0,000|0,000|0,000|0,000|0,000|",
          "|1310|T1|0,000|0,000|0,000|0,000|0,000|0,000|0,000|0,000|", "|1320|||||||0,000|0,000|0,000|3,000|",
          "|1990|5|"},
         {}},
        {"1400 takes the item code when the municipality's code is blank",
         vlVersao014,
         "SP",
         [](TRegistro1001 &a) {
             a.IND_MOV = imComDados;
             TRegistro1400 *r = a.Registro1400.New();
             // Blanks count as an empty code, so the line takes the item code instead, trimmed
             // from " X1 " to X1.
             r->COD_ITEM_IPM = "   ";
             r->COD_ITEM = " X1 ";
             r->MUN = " 3550308 ";
             r->VALOR = cur1(99.9);
             TRegistro1400 *s = a.Registro1400.New();
             // Here both codes are given and the first one wins, trimmed to IPM1. X2 does not
             // appear in the line.
             s->COD_ITEM_IPM = " IPM1 ";
             s->COD_ITEM = "X2";
         },
         {"|1001|0|", "|1400|X1|3550308|99,90|", "|1400|IPM1||0,00|", "|1990|4|"},
         {}},
        {"1500: codes, amounts in fields 13 and 14, and its item",
         vlVersao014,
         "SP",
         [](TRegistro1001 &a) {
             a.IND_MOV = imComDados;
             TRegistro1500 *r = a.Registro1500.New();
             r->IND_OPER = "0";
             r->IND_EMIT = "1";
             r->COD_MOD = "06";
             r->COD_SIT = 8;
             // The 0 is written as 01, and the connection type 0 further down as 1, so for these
             // two fields zero is a real value and not a blank.
             r->COD_CONS = 0;
             r->VL_DOC = cur1(100);
             r->VL_DESC = cur1(10);
             r->TP_LIGACAO = 0;
             r->COD_GRUPO_TENSAO = 14;
             TRegistro1510 *i = r->Registro1510.New();
             i->NUM_ITEM = "1";
             i->QTD = 1;
             // Short codes are padded on the left: 90 to 090 and, below, 125 to 0125.
             i->CST_ICMS = "90";
             i->CFOP = "125";
             TRegistro1500 *s = a.Registro1500.New();
             s->TP_LIGACAO = 3;
             // Unlike the other codes of this register, a voltage group of 0 is written as an
             // empty field, while the 14 of the first 1500 appears as it is.
             s->COD_GRUPO_TENSAO = 0;
         },
         {"|1001|0|",
          "|1500|0|1||06|08|||01||||100,00|10,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||0,00|0,00|1|14|",
          "|1510|1|||1,000||0,00|0,00|090|0125|0,00|0,00|0,00|0,00|0,00|0,00|0||0,00|0,00||",
          "|1500|||||00|||01||||0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||0,00|0,00|3||",
          "|1990|5|"},
         {}},
        {"1600 and 1601",
         vlVersao014,
         "SP",
         [](TRegistro1001 &a) {
             a.IND_MOV = imComDados;
             *a.Registro1600.New() = {"P1", cur1(5), cur1(0)};
             *a.Registro1601.New() = {"IP", "IT", cur1(1), cur1(2), cur1(3)};
         },
         {"|1001|0|", "|1600|P1|5,00|0,00|", "|1601|IP|IT|1,00|2,00|3,00|", "|1990|4|"},
         {}},
        {"1700 with 12A: reported and written filled",
         vlVersao014,
         "SP",
         [](TRegistro1001 &a) { numeracao(a, "12A", "7"); },
         {"|1001|0|", "|1700|04|55|0001|000|00000000012A|000000000200|" + QString(59, '0') + "7|",
          "|1990|3|"},
         {"(1-1700) Documento Fiscal: Numeração incorreta \"12A\" para Documento Inicial"}},
        {"1700 without authorisation: reported, 60 zeros",
         vlVersao014,
         "SP",
         [](TRegistro1001 &a) {
             // The blank authorisation is reported and still written as zeros. In the 1710, " 5 "
             // passes once trimmed, whereas "6 B" keeps its inner blank, is reported and is padded
             // to 0000000006 B.
             TRegistro1700 *r = numeracao(a, "1", "");
             *r->Registro1710.New() = {" 5 ", "6 B"};
         },
         {"|1001|0|", "|1700|04|55|0001|000|000000000001|000000000200|" + kZeros60 + "|",
          "|1710|000000000005|0000000006 B|", "|1990|4|"},
         {"(1-1700) Documento Fiscal: Numeração incorreta \"\" para Número Autorização",
          "(1-1710) Documento Fiscal Cancelado: Numeração incorreta \"6 B\" para Documento Final"}},
        {"1800 with zero amounts writes empty fields",
         vlVersao014,
         "SP",
         [](TRegistro1001 &a) {
             a.IND_MOV = imComDados;
             // An untouched register shows that zero amounts give empty fields here, unlike the
             // 0,00 of the other registers. The next one sets a single amount to show that the
             // rest stay empty around it.
             a.Registro1800.New();
             a.Registro1800.New()->IND_RAT = cur1(0.5);
         },
         {"|1001|0|", "|1800||||||||||", "|1800||||0,50||||||", "|1990|4|"},
         {}},
        {"1900 family in order, indicator cut to one character",
         vlVersao014,
         "SP",
         [](TRegistro1001 &a) {
             a.IND_MOV = imComDados;
             a.Registro1900.New()->IND_APUR_ICMS = "3";
             TRegistro1900 *s = a.Registro1900.New();
             // Two characters in, one out: the line carries just the 1.
             s->IND_APUR_ICMS = "10";
             TRegistro1910 *p = s->Registro1910.New();
             p->DT_INI = QDate(2020, 1, 1);
             p->DT_FIN = QDate(2020, 1, 31);
             TRegistro1920 *ap = p->Registro1920.New();
             ap->DEB_ESP_OA = cur1(1);
             // The adjustment's own children, 1922 and 1923, are written right after it and before
             // the 1925 and 1926, which belong to the 1920 above.
             TRegistro1921 *aj = ap->Registro1921.New();
             aj->COD_AJ_APUR = "AJ";
             aj->Registro1922.New()->IND_PROC = "1";
             aj->Registro1923.New()->CHV_DOCe = "K";
             ap->Registro1925.New()->COD_INF_ADIC = "INF";
             ap->Registro1926.New()->MES_REF = "012020";
         },
         {"|1001|0|", "|1900|3||", "|1900|1||", "|1910|01012020|31012020|",
          "|1920|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|1,00|", "|1921|AJ||0,00|",
          "|1922|||1|||", "|1923||||||||0,00|K|", "|1925|INF|0,00||", "|1926||0,00|||||||012020|",
          "|1990|11|"},
         {}},
        {"GIAF returns of Pernambuco from 013",
         vlVersao013,
         "PE",
         [](TRegistro1001 &a) {
             a.IND_MOV = imComDados;
             a.Registro1960.New()->IND_AP = "01";
             // One 1970 with two children, each filled in a different field, so a value written to
             // the wrong child or column would show.
             TRegistro1970 *g3 = a.Registro1970.New();
             g3->G3_10 = cur1(7);
             g3->Registro1975.New()->ALIQ_IMP_BASE = cur1(4);
             g3->Registro1975.New()->G3_12 = cur1(1);
             a.Registro1980.New()->G4_12 = cur1(2);
         },
         {"|1001|0|", "|1960|01|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
          "|1970||0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|7,00|", "|1975|4,00|0,00|0,00|0,00|",
          "|1975|0,00|0,00|0,00|1,00|", "|1980||0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|2,00|",
          "|1990|7|"},
         {}},
        {"GIAF returns outside Pernambuco are left out",
         vlVersao013,
         "SP",
         [](TRegistro1001 &a) {
             // The registers are filled but the state is not Pernambuco, so neither they nor the
             // 1975 below them are written, and 1990 counts just the two remaining lines.
             a.IND_MOV = imComDados;
             a.Registro1960.New();
             a.Registro1970.New()->Registro1975.New();
             a.Registro1980.New();
         },
         {"|1001|0|", "|1990|2|"},
         {}},
        {"GIAF returns before 013 are left out",
         vlVersao012,
         "PE",
         [](TRegistro1001 &a) {
             // The state is right this time but the layout is too old. Together with the case
             // before it, this shows that both conditions must hold.
             a.IND_MOV = imComDados;
             a.Registro1960.New();
             a.Registro1970.New()->Registro1975.New();
         },
         {"|1001|0|", "|1990|2|"},
         {}},
    };
    for (const auto &c : casos) {
        // Adds the name of the case to every failure inside the loop, the checks made by the
        // helper functions included.
        SCOPED_TRACE(c.caso);
        Bloco1 b(c.versao, QString::fromLatin1(c.uf));
        c.encher(*b.b.GetRegistro1001());
        const QStringList linhas = b.escrever();
        EXPECT_EQ(linhas, c.linhas);
        conferirCampos(linhas, c.versao, QDate(2020, 1, 1));
        // Goes through the types the block has counted and looks for as many lines of each, so a
        // register counted but not written, or written twice, is found.
        for (const auto &[codigo, n] : b.b.Contadores().Itens())
            EXPECT_EQ(n, linhas.filter("|" + codigo + "|").size()) << codigo.toStdString();
        EXPECT_EQ(b.b.GetRegistro1990()->QTD_LIN_1, linhas.size());
        EXPECT_EQ(b.erros, c.erros);
    }
}

// Covers the lists that the table above leaves out, each with its children. The registers are
// filled out of order, so the order in the file must come from the writer.
TEST(TBloco_1, OtherRegistersInTheirOrder)
{
    Bloco1 b(vlVersao014, "SP");
    TRegistro1001 &a = *b.b.GetRegistro1001();
    a.IND_MOV = imComDados;
    TRegistro1200 *c = a.Registro1200.New();
    c->COD_AJ_APUR = "SP1";
    c->SLD_CRED_FIM = cur1(3);
    *c->Registro1210.New() = {"UT", "D1", cur1(1), "K"};
    TRegistro1250 *r = a.Registro1250.New();
    // Fills the last amount of 1250, so its place at the end of the line shows that the four
    // before it are present as 0,00.
    r->VL_FCP_ST_COMPL = cur1(2);
    r->Registro1255.New()->COD_MOT_REST_COMPL = "M1";
    TRegistro1350 *bomba = a.Registro1350.New();
    bomba->SERIE = "S";
    bomba->TIPO_MEDICAO = 1;
    *bomba->Registro1360.New() = {"L1", QDate(2020, 1, 4)};
    *bomba->Registro1370.New() = {"B1", "GAS", "T1"};
    // The lists are written in the block's order, not in the order filled.
    obrigacoes(a);

    const QStringList linhas = b.escrever();
    EXPECT_EQ(linhas, (QStringList{"|1001|0|", "|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|",
                                   "|1200|SP1|0,00|0,00|0,00|0,00|3,00|", "|1210|UT|D1|1,00|K|",
                                   "|1250|0,00|0,00|0,00|0,00|2,00|", "|1255|M1|0,00|0,00|0,00|0,00|0,00|",
                                   "|1350|S|||1|", "|1360|L1|04012020|", "|1370|B1|GAS|T1|", "|1990|10|"}));
    conferirCampos(linhas, vlVersao014, QDate(2020, 1, 1));
    EXPECT_EQ(b.b.Contadores().Valor("1370"), 1);

    // Clearing must reset the counters, empty the lists and return the data mark to its first
    // state, so that the next file starts from nothing.
    b.b.LimparRegistros();
    EXPECT_EQ(b.b.Contadores().Valor("1010"), 0);
    // The register is asked for again instead of being read through the reference a, which was
    // taken before the clearing.
    EXPECT_EQ(b.b.GetRegistro1001()->Registro1010.Count(), 0);
    EXPECT_EQ(b.b.GetRegistro1001()->IND_MOV, imSemDados);
}
