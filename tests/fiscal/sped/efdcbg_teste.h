/*
 * Builds register trees in memory, writes one block to text and checks that text. A test makes a
 * Cenario, fills the tree hanging from c001(), b001() or g001(), by hand or with the preencher
 * functions, and then calls escreverC, escreverB or escreverG. These write the opening register
 * before the closing one and pass the block to conferir, which flushes it to a temporary file and
 * returns the lines read back. The line helpers then pick registers and fields out of that list.
 * Messages from the component pile up in erros, which nothing here checks, so a test has to look
 * at them itself.
 */
#pragma once
// What the tests of block C's consumer, supply-bill and CF-e families and of
// blocks B and G share: a component set up for one month, state, profile and
// layout version whose blocks are written one at a time and held against the
// layout table, their counters and line counts against the lines; and trees
// with every register of those families, for the blocks and the whole files.
#include "efdblocos_teste.h"
#include "raduspedfiscal.h"

#include <QRegularExpression>

namespace efdteste {

// Amounts go through here so that chained assignments such as VL_OPR = VL_BC_ICMS = moeda(425.2)
// hand on a Currency and not a raw double.
inline rtl::Currency moeda(double v)
{
    return rtl::Currency(v);
}

// The lines of one register type.
inline QStringList linhasDe(const QStringList &linhas, const QString &reg)
{
    // The anchor ties the match to the first field: for C300, "|C300|2|" is kept, but a line that
    // merely holds C300 in a later field is not. The bars are escaped because a bare one means
    // "or" in a pattern. The code is put in unescaped, so pass a plain register code.
    return linhas.filter(QRegularExpression("^\\|" + reg + "\\|"));
}

// The fields of a register's line (the first by default), the register code
// at index 1.
inline QStringList camposDe(const QStringList &linhas, const QString &reg, int indice = 0)
{
    // When there is no such line, value() gives an empty string and the split gives a list with
    // one empty entry. Index 1 does not exist then, so check the size or read with value(). The
    // leading and trailing bars also leave an empty entry at each end of a real line.
    return linhasDe(linhas, reg).value(indice).split('|');
}

// The register codes of the lines, in order.
inline QStringList codigos(const QStringList &linhas)
{
    QStringList r;
    // Each line starts with a bar, so section 0 is empty and the code is section 1: "|C300|2|"
    // gives "C300".
    for (const QString &l : linhas)
        r << l.section('|', 1, 1);
    return r;
}

// One scenario per month and version. Register 0000 and the field checks both get their version
// from the constructor, so a test can claim a version other than the one its period calls for and
// still be checked against the claimed one.
struct Cenario
{
    TRADuSPEDFiscal efd;
    QStringList erros;
    QDate inicio;
    // Kept for the field counts in conferir. Changing COD_VER in register 0000 afterwards does not
    // change this copy, and the lines would still be counted against the old version.
    TRADuVersaoLeiaute versao;

    // Expects the first day of a month. The end is one month later less a day, so 2024-01-01 gives
    // 2024-01-31, while 2024-01-15 would give 2024-02-14 and a period across two months.
    Cenario(const QDate &ini, TRADuVersaoLeiaute v, const QString &uf = QStringLiteral("SP"),
            TRADuPerfil perfil = pfPerfilA)
        : inicio(ini), versao(v)
    {
        // The handler holds the address of this object, so a scenario must stay where it was built
        // for as long as the component may report.
        efd.setOnError([this](const QString &m) { erros << m; });
        efd.setDT_INI(ini);
        efd.setDT_FIN(ini.addMonths(1).addDays(-1));
        TRegistro0000 *r0000 = efd.Bloco_0()->GetRegistro0000();
        r0000->COD_VER = v;
        r0000->UF = uf;
        r0000->IND_PERFIL = perfil;
    }
    // Takes the version in force on the first day of the period. Use the other constructor to
    // claim a different one.
    explicit Cenario(const QDate &ini, const QString &uf = QStringLiteral("SP"),
                     TRADuPerfil perfil = pfPerfilA)
        : Cenario(ini, VersaoLeiautePorPeriodo(ini), uf, perfil)
    {
    }

    // Sets the code and nothing else; the other fields of the 0200 keep their defaults. The trees
    // below name items such as P100 and BEM01 but cannot add them to block 0, so a test that needs
    // them listed calls this first.
    void item0200(const QString &codigo) { efd.Bloco_0()->Registro0200New()->COD_ITEM = codigo; }

    // Merely calling this marks the block as having data, even if no register is added after it. A
    // test of an empty block must not go through here; b001 and g001 behave the same way.
    TRegistroC001 &c001()
    {
        efd.Bloco_C()->GetRegistroC001()->IND_MOV = imComDados;
        return *efd.Bloco_C()->GetRegistroC001();
    }
    TRegistroB001 &b001()
    {
        efd.Bloco_B()->GetRegistroB001()->IND_MOV = imComDados;
        return *efd.Bloco_B()->GetRegistroB001();
    }
    TRegistroG001 &g001()
    {
        efd.Bloco_G()->GetRegistroG001()->IND_MOV = imComDados;
        return *efd.Bloco_G()->GetRegistroG001();
    }

    // Only the opening and closing registers are called by name; the registers below C001 have no
    // call of their own here. Fill the whole tree before calling.
    QStringList escreverC()
    {
        TBloco_C &c = *efd.Bloco_C();
        c.WriteRegistroC001();
        c.WriteRegistroC990();
        // The count is read after C990 has been written, since it is the closing register's own
        // figure that is being tested.
        return conferir(c, c.GetRegistroC990()->QTD_LIN_C);
    }
    QStringList escreverB()
    {
        TBloco_B &b = *efd.Bloco_B();
        b.WriteRegistroB001();
        b.WriteRegistroB990();
        return conferir(b, b.GetRegistroB990()->QTD_LIN_B);
    }
    QStringList escreverG()
    {
        TBloco_G &g = *efd.Bloco_G();
        g.WriteRegistroG001();
        g.WriteRegistroG990();
        return conferir(g, g.GetRegistroG990()->QTD_LIN_G);
    }

    // The block's lines against the layout table, each counter against its
    // lines and the closing register's count against them all.
    QStringList conferir(TBlocoEFDMoldura &b, int64_t qtdLin)
    {
        // The flush comes first because all the checks below compare against the lines as they
        // stand in the file, not against the tree.
        const QStringList linhas = gravarELer(b);
        // A fatal assertion in there leaves only that helper, so the counter and total checks
        // below still run and may report further failures.
        conferirCampos(linhas, versao, inicio);
        // Goes from the counters to the lines, so a counter left at zero passes only if the
        // register has no line.
        for (const auto &[codigo, n] : b.Contadores().Itens())
            EXPECT_EQ(n, linhasDe(linhas, codigo).size()) << codigo.toStdString();
        // The closing line counts itself: a block with nothing but its opening and closing
        // registers must say 2.
        EXPECT_EQ(qtdLin, linhas.size());
        return linhas;
    }

    // The messages that start with a text.
    QStringList errosCom(const QString &inicioMensagem) const
    {
        // Compares from the first character and with case, and keeps the order in which the
        // messages came. The list is not cleared between writes, so it covers the scenario's whole
        // life.
        QStringList r;
        for (const QString &e : erros)
            if (e.startsWith(inicioMensagem))
                r << e;
        return r;
    }
};

// Fills the fields shared by C330, C380, C430 and C480. The last three also need CST_ICMS and
// CFOP, which the callers set after this call.
inline void ressarcimento(TRessarcimentoConsumidorEFD &r)
{
    r.COD_MOT_REST_COMPL = "SP000";
    r.QUANT_CONV = 2;
    r.UNID = "UN";
    r.VL_UNIT_CONV = 10.5;
    r.VL_UNIT_ICMS_OP_CONV = 1.89;
    // Gives the REST amount a value, while ressarcimentoCFe gives one to the COMPL amount, so each
    // is written by some register of the two trees.
    r.VL_UNIT_ICMS_ST_CONV_REST = 0.75;
}

// Every register of the consumer sales and fiscal printers: a summary with
// two analytics, a consumer note, a printer with one reduction (two coupons,
// the first with its CF-e reference and two items) and a Bahia item.
inline void preencherConsumidor(TRegistroC001 &a, const QDate &dia)
{
    TRegistroC300 *r300 = a.RegistroC300.New();
    r300->COD_MOD = "2";
    r300->SER = "D";
    r300->NUM_DOC_INI = "101";
    r300->NUM_DOC_FIN = "180";
    r300->DT_DOC = dia;
    r300->VL_DOC = moeda(850.4);
    r300->VL_PIS = moeda(5.61);
    r300->VL_COFINS = moeda(25.84);
    r300->RegistroC310.New()->NUM_DOC_CANC = "117";
    // Two summaries that differ only in CFOP share the day's total: 2 x 425.20 is the 850.40 of
    // VL_DOC, and 18% of 425.20 is 76.54. Each has its own item and C330.
    for (const char *cfop : {"5102", "5405"}) {
        TRegistroC320 *an = r300->RegistroC320.New();
        an->CST_ICMS = "0";
        an->CFOP = cfop;
        an->ALIQ_ICMS = moeda(18);
        an->VL_OPR = an->VL_BC_ICMS = moeda(425.2);
        an->VL_ICMS = moeda(76.54);
        TRegistroC321 *i = an->RegistroC321.New();
        i->COD_ITEM = "P100";
        i->QTD = 12.5;
        i->UNID = "UN";
        i->VL_ITEM = moeda(425.2);
        ressarcimento(*i->RegistroC330.New());
    }

    // Note, item and analytic all carry 99.90. The analytic hangs from the note and not from the
    // item, so C390 is a sibling of C370.
    TRegistroC350 *r350 = a.RegistroC350.New();
    r350->SER = "D1";
    r350->NUM_DOC = "2045";
    r350->DT_DOC = dia;
    r350->CNPJ_CPF = "11144477735";
    r350->VL_MERC = r350->VL_DOC = moeda(99.9);
    TRegistroC370 *i370 = r350->RegistroC370.New();
    i370->NUM_ITEM = "1";
    i370->COD_ITEM = "P100";
    i370->QTD = 1;
    i370->UNID = "UN";
    i370->VL_ITEM = moeda(99.9);
    TRegistroC380 *s380 = i370->RegistroC380.New();
    ressarcimento(*s380);
    s380->CST_ICMS = "060";
    s380->CFOP = "5405";
    TRegistroC390 *an390 = r350->RegistroC390.New();
    an390->CST_ICMS = "000";
    an390->CFOP = "5102";
    an390->ALIQ_ICMS = moeda(18);
    an390->VL_OPR = moeda(99.9);

    TRegistroC400 *ecf = a.RegistroC400.New();
    ecf->COD_MOD = "2D";
    ecf->ECF_MOD = "ECF-IF";
    ecf->ECF_FAB = "BE0101010101010101";
    ecf->ECF_CX = "1";
    TRegistroC405 *z = ecf->RegistroC405.New();
    z->DT_DOC = dia;
    z->CRO = 2;
    z->CRZ = 310;
    z->NUM_COO_FIN = 12345;
    z->GT_FIN = moeda(150000);
    z->VL_BRT = moeda(1234.56);
    *z->RegistroC410.New() = {moeda(8.15), moeda(37.52)};
    // The totalizer holds the whole gross sale of the reduction, so VLR_ACUM_TOT repeats the
    // 1234.56 of VL_BRT; change them together.
    TRegistroC420 *tot = z->RegistroC420.New();
    tot->COD_TOT_PAR = "T18,00";
    tot->VLR_ACUM_TOT = moeda(1234.56);
    tot->NR_TOT = 1;
    TRegistroC425 *i425 = tot->RegistroC425.New();
    i425->COD_ITEM = "P100";
    i425->QTD = 3;
    i425->UNID = "UN";
    i425->VL_ITEM = moeda(30);
    TRegistroC430 *s430 = i425->RegistroC430.New();
    ressarcimento(*s430);
    s430->CST_ICMS = "060";
    s430->CFOP = "5405";
    // Coupon n is number 44 + n, worth 10 x n, with n units of P100. That makes coupons 45 and 46
    // with 10.00 and 20.00, adding up to the 3 units and 30.00 of the C425 above.
    for (int n = 1; n <= 2; ++n) {
        TRegistroC460 *cupom = z->RegistroC460.New();
        cupom->COD_MOD = "2D";
        cupom->NUM_DOC = QString::number(44 + n);
        cupom->DT_DOC = dia;
        cupom->VL_DOC = moeda(10 * n);
        cupom->NOM_ADQ = "CONSUMIDOR";
        // Only one coupon gets the reference, so the tree has a C460 with a C465 and one without.
        if (n == 1) {
            TRegistroC465 *k = cupom->RegistroC465.New();
            k->CHV_CFE = "35240111222333000181590000001234560000012345";
            k->NUM_CCF = "123";
        }
        TRegistroC470 *i470 = cupom->RegistroC470.New();
        i470->COD_ITEM = "P100";
        i470->QTD = n;
        i470->UNID = "UN";
        i470->VL_ITEM = moeda(10 * n);
        i470->CST_ICMS = "060";
        i470->CFOP = "5405";
        TRegistroC480 *s480 = i470->RegistroC480.New();
        ressarcimento(*s480);
        s480->CST_ICMS = "060";
        s480->CFOP = "5405";
    }
    // Sums both coupons: 10.00 + 20.00 = 30.00.
    TRegistroC490 *an490 = z->RegistroC490.New();
    an490->CST_ICMS = "060";
    an490->CFOP = "5405";
    an490->VL_OPR = moeda(30);

    // Hangs straight from C001 and is added whatever the state, as this function does not see the
    // UF of register 0000. The tax is 17% of 50.00, that is 8.50.
    TRegistroC495 *ba = a.RegistroC495.New();
    ba->ALIQ_ICMS = moeda(17);
    ba->COD_ITEM = "P100";
    ba->QTD = 5;
    ba->UNID = "UN";
    ba->VL_ITEM = moeda(50);
    ba->VL_BC_ICMS = moeda(50);
    ba->VL_ICMS = moeda(8.5);
}

// Serves C815 and C880, which are filled in place as members of their item.
inline void ressarcimentoCFe(TRessarcimentoSTEFD &r)
{
    r.COD_MOT_REST_COMPL = "SP100";
    r.QUANT_CONV = 2;
    r.UNID = "UN";
    r.VL_UNIT_CONV = 7.25;
    r.VL_UNIT_ICMS_OP_CONV = 1.3;
    r.VL_UNIT_ICMS_ST_CONV_COMPL = 0.4;
}

// Every register of the supply bills and CF-e: an electricity bill, a
// consolidated water bill, a single-copy bill, a CF-e with its item, summary
// and observation, and a SAT summary.
inline void preencherContas(TRegistroC001 &a, const QDate &dia)
{
    // The bill, its item and its analytic share the amount 412.37, and the tax is 25% of it:
    // 103.09.
    TRegistroC500 *conta = a.RegistroC500.New();
    conta->IND_OPER = ioEntrada;
    conta->IND_EMIT = ieTerceiros;
    conta->COD_PART = "ENERGIA";
    conta->COD_MOD = "06";
    conta->SER = "U";
    conta->COD_CONS = "02";
    conta->NUM_DOC = "778899";
    conta->DT_DOC = dia;
    conta->DT_E_S = dia.addDays(2);
    conta->VL_DOC = conta->VL_FORN = moeda(412.37);
    conta->VL_BC_ICMS = moeda(412.37);
    conta->VL_ICMS = moeda(103.09);
    conta->VL_PIS = moeda(2.71);
    conta->TP_LIGACAO = 3;
    conta->COD_GRUPO_TENSAO = 7;
    // Fixed text that does not follow the day passed in; the same holds for the other document
    // keys in these trees.
    conta->CHV_DOCe = "35240111222333000181660010007788991007788990";
    conta->FIN_DOCe = fedNormal;
    conta->COD_MUN_DEST = "3550308";
    conta->ENER_INJET = 12.5;
    TRegistroC510 *i510 = conta->RegistroC510.New();
    i510->NUM_ITEM = "1";
    i510->COD_ITEM = "ENERGIA";
    i510->COD_CLASS = "0101";
    i510->QTD = 350;
    i510->UNID = "KWH";
    i510->VL_ITEM = moeda(412.37);
    i510->CST_ICMS = "000";
    i510->CFOP = "1253";
    TRegistroC590 *an590 = conta->RegistroC590.New();
    an590->CST_ICMS = "000";
    an590->CFOP = "1253";
    an590->ALIQ_ICMS = moeda(25);
    an590->VL_OPR = moeda(412.37);
    *an590->RegistroC591.New() = {moeda(8.25), moeda(0)};
    TRegistroC595 *obs595 = conta->RegistroC595.New();
    obs595->COD_OBS = "OBS5";
    obs595->TXT_COMPL = "CREDITO DE ENERGIA";
    TRegistroC597 *aj597 = obs595->RegistroC597.New();
    aj597->COD_AJ = "SP10090718";
    aj597->VL_ICMS = moeda(3);

    // The consolidated amount of 9800.00 is the same in the item and in the analytic below.
    TRegistroC600 *cons = a.RegistroC600.New();
    cons->COD_MOD = "29";
    cons->COD_MUN = "3550308";
    cons->SER = "1";
    cons->COD_CONS = "01";
    cons->QTD_CONS = moeda(120);
    cons->DT_DOC = dia;
    cons->VL_DOC = moeda(9800);
    cons->RegistroC601.New()->NUM_DOC_CANC = "5501";
    TRegistroC610 *i610 = cons->RegistroC610.New();
    i610->COD_CLASS = "0201";
    i610->COD_ITEM = "AGUA";
    i610->QTD = 1500;
    i610->UNID = "M3";
    i610->VL_ITEM = moeda(9800);
    TRegistroC690 *an690 = cons->RegistroC690.New();
    an690->CST_ICMS = "040";
    an690->CFOP = "5258";
    an690->VL_OPR = moeda(9800);

    TRegistroC700 *via = a.RegistroC700.New();
    via->COD_MOD = "06";
    via->SER = "1";
    via->NRO_ORD_INI = 1;
    via->NRO_ORD_FIN = 2500;
    via->DT_DOC_INI = dia;
    // The furthest date from the day passed in. A day up to the 8th keeps it inside any month,
    // since 8 + 20 = 28; a later one may run past the end of the period.
    via->DT_DOC_FIN = dia.addDays(20);
    via->NOM_MEST = "MESTRE01.TXT";
    via->CHV_COD_DIG = "0123456789ABCDEF0123456789ABCDEF";
    TRegistroC790 *an790 = via->RegistroC790.New();
    an790->CST_ICMS = "010";
    an790->CFOP = "5253";
    an790->VL_OPR = moeda(70000);
    // Third level under C700, reached through the analytic; the tax is 18% of 1000.00.
    TRegistroC791 *st = an790->RegistroC791.New();
    st->UF = "MG";
    st->VL_BC_ICMS_ST = moeda(1000);
    st->VL_ICMS_ST = moeda(180);

    TRegistroC800 *cfe = a.RegistroC800.New();
    cfe->COD_MOD = "59";
    cfe->NUM_CFE = "4321";
    cfe->DT_DOC = dia;
    cfe->VL_CFE = cfe->VL_MERC = moeda(59.9);
    // This field and VL_COFINS take plain numbers here, unlike the VL_PIS of C300 and C500, which
    // get a Currency.
    cfe->VL_PIS = 0.99;
    cfe->VL_COFINS = 4.55;
    cfe->NR_SAT = "900004019";
    cfe->CHV_CFE = "35240111222333000181599000040190043210000012";
    cfe->VL_ICMS = moeda(10.78);
    TRegistroC810 *i810 = cfe->RegistroC810.New();
    i810->NUM_ITEM = "1";
    i810->COD_ITEM = "P100";
    i810->QTD = 1;
    i810->UNID = "UN";
    i810->VL_ITEM = moeda(59.9);
    i810->CST_ICMS = "060";
    i810->CFOP = "5405";
    // A member of the item and not a list, so there is no New() and an item has one at most.
    ressarcimentoCFe(i810->RegistroC815);
    TRegistroC850 *an850 = cfe->RegistroC850.New();
    an850->CST_ICMS = "060";
    an850->CFOP = "5405";
    an850->VL_OPR = moeda(59.9);
    TRegistroC855 *obs855 = cfe->RegistroC855.New();
    obs855->COD_OBS = "OBS8";
    obs855->TXT_COMPL = "COMPLEMENTO DE ST";
    TRegistroC857 *aj857 = obs855->RegistroC857.New();
    aj857->COD_AJ = "SP10090719";
    aj857->COD_ITEM = "P100";
    aj857->VL_ICMS = moeda(0.8);

    TRegistroC860 *sat = a.RegistroC860.New();
    sat->COD_MOD = "59";
    sat->NR_SAT = "900004019";
    sat->DT_DOC = dia;
    sat->DOC_INI = "4300";
    sat->DOC_FIM = "4350";
    TRegistroC870 *i870 = sat->RegistroC870.New();
    i870->COD_ITEM = "P100";
    i870->QTD = 4;
    i870->UNID = "UN";
    i870->CST_ICMS = "060";
    i870->CFOP = "5405";
    ressarcimentoCFe(i870->RegistroC880);
    TRegistroC890 *an890 = sat->RegistroC890.New();
    an890->CST_ICMS = "060";
    an890->CFOP = "5405";
    // Four units at the 59.90 of the CF-e above: 4 x 59.90 = 239.60.
    an890->VL_OPR = moeda(239.6);
    TRegistroC895 *obs895 = sat->RegistroC895.New();
    // Left without TXT_COMPL, unlike the observations under C500 and C800, so a line with that
    // field unset is written too.
    obs895->COD_OBS = "OBS9";
    TRegistroC897 *aj897 = obs895->RegistroC897.New();
    aj897->COD_AJ = "SP10090720";
    aj897->VL_ICMS = moeda(3.2);
}

// Every register of block B: a service note with two services, a series with
// one, the accounting, totals, retention, deduction and calculation, and a
// professional company with two professionals.
inline void preencherB(TRegistroB001 &b, const QDate &dia)
{
    TRegistroB020 *nota = b.RegistroB020.New();
    nota->IND_OPER = ioSaida;
    nota->COD_PART = "CLI1";
    nota->COD_MOD = "03";
    nota->SER = "A";
    nota->NUM_DOC = "310";
    nota->DT_DOC = dia;
    nota->COD_MUN_SERV = "5300108";
    nota->VL_CONT = nota->VL_BC_ISS = moeda(1000);
    nota->VL_ISS = moeda(50);
    // The services split the note evenly: 2 x 500.00 is its 1000.00, and 5% of each gives 25.00,
    // together the 50.00 of VL_ISS.
    for (const char *servico : {"0107", "1705"}) {
        TRegistroB025 *s = nota->RegistroB025.New();
        s->VL_CONT_P = s->VL_BC_ISS_P = moeda(500);
        s->ALIQ_ISS = moeda(5);
        s->VL_ISS_P = moeda(25);
        s->COD_SERV = servico;
    }
    TRegistroB030 *serie = b.RegistroB030.New();
    serie->COD_MOD = "3A";
    serie->SER = "B";
    serie->NUM_DOC_INI = "1";
    serie->NUM_DOC_FIN = "40";
    serie->DT_DOC = dia;
    serie->VL_CONT = serie->VL_BC_ISS = moeda(400);
    serie->VL_ISS = moeda(8);
    // A single service carries the whole series: 2% of 400.00 is 8.00.
    TRegistroB035 *s035 = serie->RegistroB035.New();
    s035->VL_CONT_P = s035->VL_BC_ISS_P = moeda(400);
    s035->ALIQ_ISS = moeda(2);
    s035->VL_ISS_P = moeda(8);
    s035->COD_SERV = "0107";
    TRegistroB350 *conta = b.RegistroB350.New();
    conta->COD_CTD = "7.1.1";
    conta->CTA_ISS = "RECEITA DE SERVICOS";
    conta->CTA_COSIF = "1234";
    conta->QTD_OCOR = moeda(3);
    conta->COD_SERV = "7";
    conta->VL_CONT = conta->VL_BC_ISS = moeda(300);
    conta->ALIQ_ISS = moeda(5);
    conta->VL_ISS = moeda(15);
    TRegistroB420 *tot = b.RegistroB420.New();
    tot->VL_CONT = tot->VL_BC_ISS = moeda(1400);
    tot->ALIQ_ISS = moeda(5);
    tot->VL_ISS = moeda(58);
    tot->COD_SERV = "0107";
    TRegistroB440 *ret = b.RegistroB440.New();
    ret->IND_OPER = ioSaida;
    ret->COD_PART = "CLI1";
    ret->VL_CONT_RT = ret->VL_BC_ISS_RT = moeda(200);
    ret->VL_ISS_RT = moeda(10);
    TRegistroB460 *ded = b.RegistroB460.New();
    ded->IND_DED = 3;
    ded->VL_DED = moeda(12);
    ded->NUM_PROC = "PROC1";
    ded->IND_PROC = 1;
    ded->IND_OBR = 2;
    // Adds up the note and the series: 1000 + 400 = 1400 and 50 + 8 = 58. Taking off the 12.00 of
    // B460 leaves 46.00 in VL_ISS_REC, so a change to any of them has to be carried here.
    TRegistroB470 *apur = b.RegistroB470.New();
    apur->VL_CONT = apur->VL_BC_ISS = moeda(1400);
    apur->VL_ISS = moeda(58);
    apur->VL_ISS_REC = moeda(46);
    TRegistroB500 *soc = b.RegistroB500.New();
    soc->VL_REC = moeda(30000);
    // Must match the number of B510 lines the loop below adds, one per CPF.
    soc->QTD_PROF = moeda(2);
    soc->VL_OR = moeda(1200);
    for (const char *cpf : {"11144477735", "52998224725"}) {
        TRegistroB510 *p = soc->RegistroB510.New();
        p->IND_PROF = "0";
        p->IND_ESC = "0";
        p->IND_SOC = "0";
        p->CPF = cpf;
        p->NOME = "PROFISSIONAL";
    }
}

// Block G: one summary with a movement holding an instalment and a document
// with an item of the 0200 list.
inline void preencherG(TRegistroG001 &g, const QDate &dia)
{
    TRegistroG110 *r = g.RegistroG110.New();
    r->DT_INI = dia;
    // Here the day must be the first of the month, because the summary's period is built from it
    // just as Cenario builds its own.
    r->DT_FIN = dia.addMonths(1).addDays(-1);
    r->MODO_CIAP = "C";
    r->SALDO_IN_ICMS = moeda(4800);
    // Opening balance less the month's instalment: 4800 - 100 = 4700.
    r->SALDO_FN_ICMS = moeda(4700);
    r->SOM_PARC = moeda(100);
    r->VL_TRIB_EXP = moeda(8000);
    r->VL_TOTAL = moeda(10000);
    // Share of taxed sales, 8000 / 10000 = 0.8. Applied to the 100.00 instalment it gives the
    // 80.00 of ICMS_APROP, and G125 and G126 repeat these results.
    r->IND_PER_SAI = 0.8;
    r->ICMS_APROP = moeda(80);
    TRegistroG125 *m = r->RegistroG125.New();
    m->COD_IND_BEM = "BEM01";
    m->DT_MOV = dia.addDays(3);
    m->TIPO_MOV = tmImobilizacao;
    m->VL_IMOB_ICMS_OP = moeda(4800);
    m->NUM_PARC = 1;
    m->VL_PARC_PASS = moeda(100);
    m->VL_PARC_APROP = moeda(80);
    TRegistroG126 *p = m->RegistroG126.New();
    // Copied from the summary and not worked out again, so both periods stay equal.
    p->DT_INI = r->DT_INI;
    p->DT_FIM = r->DT_FIN;
    p->NUM_PARC = 1;
    p->VL_PARC_PASS = moeda(100);
    p->VL_TRIB_OC = moeda(8000);
    p->VL_TOTAL = moeda(10000);
    p->IND_PER_SAI = 0.8;
    p->VL_PARC_APROP = moeda(80);
    TRegistroG130 *d = m->RegistroG130.New();
    d->IND_EMIT = ieTerceiros;
    d->COD_PART = "F1";
    d->COD_MOD = "55";
    d->SERIE = "1";
    d->NUM_DOC = "9001";
    d->CHV_NFE_CTE = "35240111222333000181550010000090011000090010";
    d->DT_DOC = dia.addDays(2);
    TRegistroG140 *i = d->RegistroG140.New();
    i->NUM_ITEM = "1";
    // The same code as the asset in G125. The caller has to put it in the 0200 list, with item0200
    // for instance, since only the G001 tree is in reach here.
    i->COD_ITEM = "BEM01";
    i->QTDE = 1;
    i->UNID = "UN";
    i->VL_ICMS_OP_APLICADO = 4800;
}

} // namespace efdteste
