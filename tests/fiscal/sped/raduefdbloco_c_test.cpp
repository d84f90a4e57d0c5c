// Block C (goods notes and their items), written for the layout version,
// period, state and profile that block 0's register 0000 and the block give
// it, with the hooks and checks read from the component that owns it. Every
// line's field count is held against the layout table and, where no hook
// changes lines, every counter against the lines written.
#include "efdblocos_teste.h"
#include "raduspedfiscal.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace efdteste;

namespace {

rtl::Currency cur(double v)
{
    return rtl::Currency(v);
}

// Holds the whole component, not just the block, so that the checks and hooks set on it reach
// block C. It should not be copied: the error handler captures this and c refers to the member
// efd, so both would still point at the source object.
struct BlocoC
{
    TRADuSPEDFiscal efd;
    QStringList erros;
    // Bound to the block inside efd, so efd has to stay declared above it; members are initialised
    // in the order of declaration.
    TBloco_C &c = *efd.Bloco_C();
    QDate inicio;
    TRADuVersaoLeiaute versao;

    // The start must be the first day of a month for the end to come out as its last: 01/05/2024
    // plus a month is 01/06/2024, less a day 31/05/2024. The version is taken as given and not
    // compared with the date, which lets a test pair one date with several layouts.
    BlocoC(QDate ini, TRADuVersaoLeiaute v, const QString &uf = QStringLiteral("SP")) : inicio(ini), versao(v)
    {
        efd.setOnError([this](const QString &m) { erros << m; });
        efd.setDT_INI(ini);
        efd.setDT_FIN(ini.addMonths(1).addDays(-1));
        efd.Bloco_0()->GetRegistro0000()->COD_VER = v;
        efd.Bloco_0()->GetRegistro0000()->UF = uf;
    }
    // For tests in which the period is what matters: the layout version follows from the date.
    explicit BlocoC(QDate ini) : BlocoC(ini, VersaoLeiautePorPeriodo(ini)) {}

    TRegistroC001 &abertura()
    {
        // The indicator has to be set for the notes to be written, so every way of adding one
        // passes through here. Calling it again sets the same value and returns the same register.
        c.GetRegistroC001()->IND_MOV = imComDados;
        return *c.GetRegistroC001();
    }
    // A note of model 55 with its key.
    TRegistroC100 *nota(const QString &numero = QStringLiteral("1"))
    {
        TRegistroC100 *r = abertura().RegistroC100.New();
        r->COD_MOD = "55";
        r->SER = "1";
        r->NUM_DOC = numero;
        r->CHV_NFE = "K" + numero;
        // Both dates are the second day of the period, so a period starting on 01/05/2024 gives
        // 02052024 in the line and the date stays inside the period for every start a test picks.
        r->DT_DOC = r->DT_E_S = inicio.addDays(1);
        return r;
    }
    // Writes the block; its lines against the layout table and, unless a
    // hook changed lines, its counters and C990 against the lines.
    QStringList escrever(bool conferirContagem = true)
    {
        // The closing C990 has to come after C001, as its total covers everything written before
        // it and itself. Calling escrever writes a closing line each time, so a test that writes
        // in several steps calls the two writers itself.
        c.WriteRegistroC001();
        c.WriteRegistroC990();
        const QStringList linhas = gravarELer(c);
        // The pattern keeps lines that start with a C register code. Text added by a hook, such as
        // |ANTES|, has no entry in the layout table and is left out of the field check.
        conferirCampos(linhas.filter(QRegularExpression("^\\|C\\d\\d\\d\\|")), versao, inicio);
        if (conferirContagem) {
            // This filter finds the code anywhere in a line, not just at its start. A test value
            // equal to a register code between two bars would raise the number found and break the
            // comparison.
            for (const auto &[codigo, n] : c.Contadores().Itens())
                EXPECT_EQ(n, linhas.filter("|" + codigo + "|").size()) << codigo.toStdString();
            EXPECT_EQ(c.GetRegistroC990()->QTD_LIN_C, linhas.size());
        }
        return linhas;
    }
};

QStringList linhasDe(const QStringList &linhas, const QString &reg)
{
    // Anchored at the start of the line, so a code that happens to appear in a later field does
    // not match. The bars are escaped because they mean alternation in a pattern.
    return linhas.filter(QRegularExpression("^\\|" + reg + "\\|"));
}

QStringList camposDe(const QStringList &linhas, const QString &reg, int indice = 0)
{
    // The leading bar makes piece 0 empty, so value(n) is field n, with the register code at 1,
    // and the closing bar adds one more empty piece at the end. An index without a line gives a
    // list of one empty string, for which any field reads as empty.
    return linhasDe(linhas, reg).value(indice).split('|');
}

} // namespace

TEST(TBloco_C, EmptyBlockAndBlockWithDataButNothingInIt)
{
    BlocoC vazio(QDate(2024, 5, 1));
    // The opening indicator is 1 when nothing marked the block as having data, and 0 after
    // abertura() even though no note was added. Both totals are 2: the opening and the closing
    // line.
    EXPECT_EQ(vazio.escrever(), QStringList({"|C001|1|", "|C990|2|"}));
    BlocoC semNotas(QDate(2024, 5, 1));
    semNotas.abertura();
    EXPECT_EQ(semNotas.escrever(), QStringList({"|C001|0|", "|C990|2|"}));
}

TEST(TBloco_C, SecondCallWritesOnlyTheNewNotesUnderTheSameOpening)
{
    BlocoC b(QDate(2024, 5, 1));
    b.nota("1");
    // The first call writes the opening and note 1 and empties the list, so the second finds notes
    // 2 and 3 alone and does not repeat C001. The counters go on from one call to the next: one
    // opening, three notes and the closing make 5.
    b.c.WriteRegistroC001();
    b.nota("2");
    b.nota("3");
    b.c.WriteRegistroC001();
    b.c.WriteRegistroC990();
    const QStringList linhas = gravarELer(b.c);
    EXPECT_EQ(linhasDe(linhas, "C001").size(), 1);
    EXPECT_EQ(linhasDe(linhas, "C100").size(), 3);
    EXPECT_EQ(b.c.RegistroC100Count(), 3);
    EXPECT_EQ(linhas.last(), QStringLiteral("|C990|5|"));
}

// A key made of blanks counts as missing. A cancelled note still needs its key, a voided number
// does not, and model 65 is outside the check. Reported or not, the note is written.
TEST(TBloco_C, KeyMessageForModel55WithoutKey)
{
    const struct
    {
        const char *modelo;
        TRADuSituacaoDocumento situacao;
        const char *chave;
        bool mensagem;
    } casos[] = {
        {"55", sdRegular, "", true},      {"55", sdRegular, "   ", true}, {"55", sdCancelado, "", true},
        {"55", sdInutilizado, "", false}, {"55", sdRegular, "K1", false}, {"65", sdRegular, "", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.modelo) + " " + std::to_string(c.situacao) + " '" + c.chave + "'");
        BlocoC b(QDate(2024, 5, 1));
        TRegistroC100 *r = b.nota("123");
        r->COD_MOD = c.modelo;
        r->COD_SIT = c.situacao;
        r->CHV_NFE = c.chave;
        const QStringList linhas = b.escrever();
        EXPECT_EQ(linhasDe(linhas, "C100").size(), 1);
        EXPECT_EQ(b.erros.size(), c.mensagem ? 1 : 0) << b.erros.join('\n').toStdString();
    }
    BlocoC b(QDate(2024, 5, 1));
    TRegistroC100 *r = b.nota("123");
    r->CHV_NFE.clear();
    r->DT_DOC = QDate(2024, 5, 7);
    const QStringList linhas = b.escrever();
    // The full text is compared here, line ends included. The date in it has slashes, 07/05/2024,
    // unlike the dates in the written lines, and the empty key leaves a blank after its label.
    EXPECT_EQ(b.erros, QStringList("(C-C100) Nota: 123\r\n         Série: 1\r\n         Emitida no dia: "
                                   "07/05/2024\r\n         Modelo: 55\r\n         ChaveNF: \r\n"));
    EXPECT_EQ(camposDe(linhas, "C100").value(9), QString()) << "the line is written with an empty key";
}

// Payment, freight and both dates were filled in and still come out empty. The non-zero VL_DOC
// stays as 100,00, while the other amounts, being zero, leave their fields empty.
TEST(TBloco_C, CancelledNoteKeepsOnlyItsIdentityInTheLineAndInTheTree)
{
    BlocoC b(QDate(2024, 5, 1));
    TRegistroC100 *r = b.nota("9");
    r->COD_SIT = sdCancelado;
    r->IND_PGTO = tpgPrazo;
    r->IND_FRT = frTerceiros;
    r->VL_DOC = cur(100);
    r->VL_PIS = cur(0);
    // The register as the C120 hook sees it, once its line is out.
    QDate docDurante(2000, 1, 1);
    TRADuIndicadorFrete freteDurante = frEmitente;
    TRADuIndicadorPagamento pagamentoDurante = tpgVista;
    // The hook before C120 runs after the note's own line is out, even when the note has no C120.
    // That makes it a place to look at the register while it still exists; after escrever() the
    // list is empty and r is not used again.
    b.efd.EventsBloco_C()->setOnBeforeWriteRegistroC120([&](QString &) {
        docDurante = r->DT_DOC;
        freteDurante = r->IND_FRT;
        pagamentoDurante = r->IND_PGTO;
    });
    const QStringList linhas = b.escrever();
    EXPECT_EQ(linhasDe(linhas, "C100").value(0),
              QStringLiteral("|C100|0|0||55|02|1|9|K9|||100,00||||||||||||||||||"));
    EXPECT_FALSE(docDurante.isValid());
    EXPECT_EQ(freteDurante, frNenhum);
    EXPECT_EQ(pagamentoDurante, tpgNenhum);
    EXPECT_EQ(b.c.GetRegistroC001()->RegistroC100.Count(), 0) << "the written list is emptied";
}

// The two models get identical notes with no amount given. For 65 a zero in the ST base, ST and
// IPI fields becomes empty, for 55 it is 0,00; VL_DOC and VL_PIS behave the same in both and serve
// as the control.
TEST(TBloco_C, ZeroStAndIpiOfAnNfceAreEmpty)
{
    for (const char *modelo : {"65", "55"}) {
        SCOPED_TRACE(modelo);
        BlocoC b(QDate(2024, 5, 1));
        TRegistroC100 *r = b.nota("1");
        r->COD_MOD = modelo;
        const QStringList campos = camposDe(b.escrever(), "C100");
        const QString zero = QString::fromLatin1(modelo) == "65" ? QString() : QStringLiteral("0,00");
        EXPECT_EQ(campos.value(12), QStringLiteral("0,00")) << "VL_DOC";
        EXPECT_EQ(campos.value(23), zero) << "VL_BC_ICMS_ST";
        EXPECT_EQ(campos.value(24), zero) << "VL_ICMS_ST";
        EXPECT_EQ(campos.value(25), zero) << "VL_IPI";
        EXPECT_EQ(campos.value(26), QString()) << "VL_PIS zero is empty";
    }
}

// The code depends on the start of the period as well as on the value. frEmitente is 1 in December
// 2011 and 0 from January 2012; frRemetente is 0 in December 2017 and 3 in January 2018; tpgOutros
// is empty in June 2012 and 2 in July. The dates sit on both sides of each change.
TEST(TBloco_C, FreightAndPaymentCodesByPeriod)
{
    const struct
    {
        QDate inicio;
        TRADuIndicadorFrete frete;
        TRADuIndicadorPagamento pagamento;
        const char *codigoFrete;
        const char *codigoPagamento;
    } casos[] = {
        {QDate(2011, 12, 1), frEmitente, tpgVista, "1", "0"},
        {QDate(2011, 12, 1), frTerceiros, tpgSemPagamento, "0", "9"},
        {QDate(2012, 1, 1), frEmitente, tpgPrazo, "0", "1"},
        {QDate(2012, 6, 1), frDestinatarioContratante, tpgOutros, "1", ""},
        {QDate(2012, 7, 1), frSemFrete, tpgOutros, "9", "2"},
        {QDate(2012, 7, 1), frNenhum, tpgSemPagamento, "", ""},
        {QDate(2017, 12, 1), frRemetente, tpgNenhum, "0", ""},
        {QDate(2018, 1, 1), frRemetente, tpgVista, "3", "0"},
        {QDate(2018, 1, 1), frDestinatarioContratante, tpgVista, "4", "0"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.inicio.toString(Qt::ISODate).toStdString() + " " + std::to_string(c.frete) + " " +
                     std::to_string(c.pagamento));
        BlocoC b(c.inicio);
        TRegistroC100 *r = b.nota("1");
        r->IND_FRT = c.frete;
        r->IND_PGTO = c.pagamento;
        const QStringList campos = camposDe(b.escrever(), "C100");
        EXPECT_EQ(campos.value(17), QString::fromLatin1(c.codigoFrete));
        EXPECT_EQ(campos.value(13), QString::fromLatin1(c.codigoPagamento));
    }
}

TEST(TBloco_C, CheckHandlerThatAbortsLeavesOutThatNoteAndTheLaterOnes)
{
    BlocoC b(QDate(2024, 5, 1));
    for (const char *n : {"1", "2", "3"})
        b.nota(n)->RegistroC170.New()->NUM_ITEM = "1";
    QStringList vistas;
    // The flag arrives by reference and is not cleared between notes. Note 2 sets it, note 3
    // already finds it set, seen as "3+", and is left out too, although the handler does nothing
    // about it.
    b.efd.ChecksBloco_C()->setOnCheckRegistroC100([&](const TRegistroC100 &r, bool &abortar) {
        vistas << r.NUM_DOC + (abortar ? "+" : "-");
        if (r.NUM_DOC == QLatin1String("2"))
            abortar = true;
    });
    const QStringList linhas = b.escrever();
    EXPECT_EQ(vistas, QStringList({"1-", "2-", "3+"})) << "the flag carries over to the next note";
    EXPECT_EQ(linhasDe(linhas, "C100"),
              QStringList("|C100|0|0||55|00|1|1|K1|02052024|02052024|0,00|0|0,00|0,00|0,00|"
                          "0|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|||||"));
    // Items of notes 2 and 3 are left out with their parents, so one C170 is counted out of three.
    EXPECT_EQ(b.c.RegistroC170Count(), 1);

    // Set free again, the next list starts with the flag cleared.
    b.nota("4");
    b.c.WriteRegistroC001();
    // Note 1 and note 4. Notes 2 and 3 are gone and not tried again: if note 2 were still in the
    // list, it would set the flag once more and note 4 would be left out, giving 1.
    EXPECT_EQ(b.c.RegistroC100Count(), 2);
}

TEST(TBloco_C, RegistersThatChangedWithTheLayoutVersion)
{
    // C113 gains the key with 011; C191 exists from 013.
    for (const TRADuVersaoLeiaute v : {vlVersao010, vlVersao011, vlVersao012, vlVersao013}) {
        SCOPED_TRACE(TextoVersaoLeiaute(v).toStdString());
        // The date stays in January 2019 for all four versions, so the differences come from the
        // version and not from the period.
        BlocoC b(QDate(2019, 1, 1), v);
        TRegistroC100 *r = b.nota("1");
        r->RegistroC110.New()->RegistroC113.New()->CHV_DOCe = "K113";
        r->RegistroC190.New()->RegistroC191.New()->VL_FCP_OP = cur(1);
        const QStringList linhas = b.escrever();
        EXPECT_EQ(camposDe(linhas, "C113").size() - 2, v >= vlVersao011 ? 10 : 9);
        EXPECT_EQ(linhasDe(linhas, "C190").size(), 1);
        // Below 013 the C191 is skipped without a message and without being counted, and its
        // parent C190 is written as usual.
        EXPECT_EQ(linhasDe(linhas, "C191").size(), v >= vlVersao013 ? 1 : 0);
        EXPECT_EQ(b.c.RegistroC191Count(), v >= vlVersao013 ? 1 : 0);
    }
}

TEST(TBloco_C, HookedListsCountTheirRegistersWhateverTheHooksDo)
{
    BlocoC b(QDate(2024, 5, 1));
    TRegistroC100 *r = b.nota("1");
    TRegistroC110 *inf = r->RegistroC110.New();
    inf->RegistroC111.New()->NUM_PROC = "A";
    inf->RegistroC111.New()->NUM_PROC = "B";
    // An indicator of 5 is expected as 9 in the line, with the process number empty.
    inf->RegistroC111.New()->IND_PROC = 5;
    b.nota("2");
    TEventsBloco_C &ev = *b.efd.EventsBloco_C();
    ev.setOnWriteRegistroC111([](QString &l) {
        if (l.contains("|A|"))
            l.clear();
    });
    // Called once for the list of C111, not once per register, and the second note has no such
    // list. One extra line is therefore expected for three registers.
    ev.setOnBeforeWriteRegistroC111([](QString &l) { l = "|ANTES|"; });
    int antesC120 = 0, depoisC120 = 0;
    ev.setOnBeforeWriteRegistroC120([&](QString &) { ++antesC120; });
    ev.setOnAfterWriteRegistroC120([&](QString &) { ++depoisC120; });
    // The comparison of counters with lines is switched off, as it can't hold here: three C111 are
    // counted and two are written.
    const QStringList linhas = b.escrever(false);

    EXPECT_EQ(linhasDe(linhas, "C111"), QStringList({"|C111|B|0|", "|C111||9|"}));
    EXPECT_EQ(b.c.RegistroC111Count(), 3) << "the emptied line still counts";
    EXPECT_EQ(linhas.filter("|ANTES|").size(), 1);
    // C001, 2 C100, C110, 3 C111 and C990, the hook's own line not among them.
    EXPECT_EQ(b.c.GetRegistroC990()->QTD_LIN_C, 8);
    // The same 8 as the total above, but made up differently: the cleared C111 takes one line away
    // and the hook's own text adds one.
    EXPECT_EQ(linhas.size(), 8);
    EXPECT_EQ(antesC120, 2) << "called for every note, also with an empty C120 list";
    EXPECT_EQ(depoisC120, 2);
}

// Each note holds registers allowed for its direction next to some that aren't: C120 belongs to
// entries, C130 to exits. Two C160 on the entry and two C120 on the exit give one message per
// list, not one per register, whereas the state is checked on each C105.
TEST(TBloco_C, DirectionAndStateChecksReportAndWriteAllTheSame)
{
    BlocoC b(QDate(2024, 5, 1));
    TRegistroC100 *entrada = b.nota("1");
    entrada->RegistroC130.New();
    entrada->RegistroC160.New();
    entrada->RegistroC160.New();
    entrada->RegistroC165.New();
    entrada->RegistroC120.New();
    entrada->RegistroC105.New()->UF = "XX";
    entrada->RegistroC105.New()->UF = "PR";
    TRegistroC100 *saida = b.nota("2");
    saida->IND_OPER = ioSaida;
    saida->RegistroC120.New();
    saida->RegistroC120.New();
    saida->RegistroC130.New();
    const QStringList linhas = b.escrever();
    EXPECT_EQ(b.erros,
              QStringList({"(C-C105) UF DESTINO: A UF \"XX\" informada é inválida!",
                           "O RegistroC130, não deve ser gerado em movimentações de entrada, no PerfilA e no "
                           "PerfilB, conforme ATO COTEPE 09/08",
                           "O RegistroC160, não deve ser gerado em movimentações de entrada, no PerfilA e no "
                           "PerfilB, conforme ATO COTEPE 09/08",
                           "O RegistroC165, não deve ser gerado em movimentações de entrada, no PerfilA e no "
                           "PerfilB, conforme ATO COTEPE 09/08",
                           "O RegistroC120, não deve ser gerado em movimentações de saída, no PerfilA e no "
                           "PerfilB, conforme ATO COTEPE 09/08"}));
    EXPECT_EQ(linhasDe(linhas, "C160").size(), 2);
    // One C120 from the entry and two from the exit, the reported ones included.
    EXPECT_EQ(linhasDe(linhas, "C120").size(), 3);
    EXPECT_EQ(linhasDe(linhas, "C105").size(), 2);
}

// Changing the general mask should affect VL_ITEM: 10 is 10,00 or 10,000. The quantity keeps five
// decimals, the PIS base in quantity three and the rate per unit four. The percentage goes from
// 1,65 to 1,6500 between December 2011 and January 2012, and a rate of zero is empty in both
// periods.
TEST(TBloco_C, ItemFieldsKeepTheirOwnMasks)
{
    const struct
    {
        QDate inicio;
        TRADuVersaoLeiaute versao;
        const char *mascara;
        double aliquota;
        const char *textoAliquota;
    } casos[] = {
        {QDate(2011, 12, 1), vlVersao004, "#0.00", 1.65, "1,65"},
        {QDate(2012, 1, 1), vlVersao005, "#0.00", 1.65, "1,6500"},
        {QDate(2011, 12, 1), vlVersao004, "#0.00", 0, ""},
        {QDate(2012, 1, 1), vlVersao005, "#0.000", 0, ""},
        {QDate(2024, 5, 1), vlVersao018, "#0.000", 1.65, "1,6500"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.inicio.toString(Qt::ISODate).toStdString() + " " + c.mascara);
        BlocoC b(c.inicio, c.versao);
        b.efd.setCurMascara(QString::fromLatin1(c.mascara));
        TRegistroC170 *i = b.nota("1")->RegistroC170.New();
        i->QTD = 2.5;
        i->VL_ITEM = cur(10);
        i->QUANT_BC_PIS = 10;
        i->ALIQ_PIS_R = 0.5;
        i->ALIQ_PIS_PERC = cur(c.aliquota);
        i->ALIQ_COFINS_PERC = cur(c.aliquota);
        // A single digit is filled up to 05, while the empty CST_PIS on the next line must stay
        // empty and not turn into zeros.
        i->CST_IPI = "5";
        i->CST_PIS = "";
        i->IND_APUR = iaNenhum;
        const QStringList f = camposDe(b.escrever(), "C170");
        EXPECT_EQ(f.value(5), QStringLiteral("2,50000")) << "QTD";
        EXPECT_EQ(f.value(7), QString::fromLatin1(c.mascara) == "#0.00" ? "10,00" : "10,000") << "VL_ITEM";
        EXPECT_EQ(f.value(19), QString()) << "IND_APUR not given";
        EXPECT_EQ(f.value(20), QStringLiteral("05")) << "CST_IPI";
        EXPECT_EQ(f.value(25), QString()) << "CST_PIS empty";
        EXPECT_EQ(f.value(27), QString::fromLatin1(c.textoAliquota)) << "ALIQ_PIS";
        EXPECT_EQ(f.value(28), QStringLiteral("10,000")) << "QUANT_BC_PIS";
        EXPECT_EQ(f.value(29), QStringLiteral("0,5000")) << "ALIQ_PIS per unit";
        EXPECT_EQ(f.value(33), QString::fromLatin1(c.textoAliquota)) << "ALIQ_COFINS";
    }
}

TEST(TBloco_C, ItemLineEndsWithTheAbatementFromVersion013)
{
    for (const TRADuVersaoLeiaute v : {vlVersao012, vlVersao013}) {
        SCOPED_TRACE(TextoVersaoLeiaute(v).toStdString());
        BlocoC b(QDate(2019, 1, 1), v);
        TRegistroC100 *r = b.nota("1");
        r->RegistroC170.New()->COD_CTA = "CTA";
        r->RegistroC170.New()->VL_ABAT_NT = cur(3);
        const QStringList linhas = b.escrever();
        // The first item has an account and no abatement, the second the reverse. The last field,
        // at size() - 2, is COD_CTA up to 012 and the abatement from 013, so in either version one
        // item shows a value there and the other an empty field.
        const QStringList zero = camposDe(linhas, "C170", 0), tres = camposDe(linhas, "C170", 1);
        EXPECT_EQ(zero.size() - 2, v >= vlVersao013 ? 38 : 37);
        EXPECT_EQ(zero.value(20), QString()) << "an empty CST_IPI stays empty";
        EXPECT_EQ(zero.value(zero.size() - 2), v >= vlVersao013 ? QString() : QStringLiteral("CTA"));
        EXPECT_EQ(tres.value(tres.size() - 2), v >= vlVersao013 ? QStringLiteral("3,00") : QString());
    }
}

TEST(TBloco_C, SealListOnlyForInformantsOfPernambuco)
{
    const struct
    {
        const char *uf;
        TRADuVersaoLeiaute versao;
        // A null pointer means that no line is expected and that the counter stays at 0.
        const char *linha;
    } casos[] = {
        {"SP", vlVersao013, nullptr},
        {"PE", vlVersao012, "|C177|SELO|2,00|"}, // a number with no decimals of its own: the mask's
        {"PE", vlVersao013, "|C177|INF|"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.uf) + " " + TextoVersaoLeiaute(c.versao).toStdString());
        BlocoC b(QDate(2019, 1, 1), c.versao, QString::fromLatin1(c.uf));
        TRegistroC177 *s = b.nota("1")->RegistroC170.New()->RegistroC177.New();
        // All three fields are filled in every case, so what appears shows which ones the version
        // uses: seal and quantity in 012, the item information alone in 013.
        s->COD_SELO_IPI = "SELO";
        s->QT_SELO_IPI = cur(2);
        s->COD_INF_ITEM = "INF";
        const QStringList linhas = b.escrever();
        EXPECT_EQ(linhasDe(linhas, "C177"), c.linha ? QStringList(c.linha) : QStringList());
        EXPECT_EQ(b.c.RegistroC177Count(), c.linha ? 1 : 0);
    }
}

// Two messages stand for two lists, C180 and C181: the second C180 adds none, nor does the second
// item, whose lists are empty. An exit and an entry under profile C are each enough to cause them,
// and the lines are written either way.
TEST(TBloco_C, StComplementsOfEntriesReportUnderExitsOrProfileC)
{
    const struct
    {
        TRADuIndicadorOperacao operacao;
        TRADuPerfil perfil;
        int mensagens;
    } casos[] = {{ioEntrada, pfPerfilA, 0}, {ioSaida, pfPerfilA, 2}, {ioEntrada, pfPerfilC, 2}};
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.operacao) + " " + std::to_string(c.perfil));
        BlocoC b(QDate(2024, 5, 1));
        b.efd.Bloco_0()->GetRegistro0000()->IND_PERFIL = c.perfil;
        TRegistroC100 *r = b.nota("1");
        r->IND_OPER = c.operacao;
        TRegistroC170 *i = r->RegistroC170.New();
        i->RegistroC180.New();
        i->RegistroC180.New();
        i->RegistroC181.New();
        r->RegistroC170.New();
        const QStringList linhas = b.escrever();
        EXPECT_EQ(b.erros.size(), c.mensagens) << b.erros.join('\n').toStdString();
        if (c.mensagens) {
            EXPECT_EQ(b.erros.value(0),
                      QStringLiteral("O RegistroC180, não deve ser gerado em movimentações de "
                                     "saída ou PerfilC, conforme ATO COTEPE 09/08"));
        }
        EXPECT_EQ(linhasDe(linhas, "C180").size(), 2);
        EXPECT_EQ(linhasDe(linhas, "C181").size(), 1);
    }
}

TEST(TBloco_C, LastEntryDetailsGrowIn2017AndWithVersion013)
{
    const struct
    {
        QDate inicio;
        TRADuVersaoLeiaute versao;
        int campos;
    } casos[] = {
        {QDate(2016, 12, 1), vlVersao010, 9},
        {QDate(2017, 1, 1), vlVersao011, 26},
        {QDate(2017, 1, 1), vlVersao013, 27},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.campos);
        BlocoC b(c.inicio, c.versao);
        TRegistroC176 *s = b.nota("1")->RegistroC170.New()->RegistroC176.New();
        s->QUANT_ULT_E = 4;
        s->COD_MOT_RES = 9;
        const QStringList f = camposDe(b.escrever(), "C176");
        EXPECT_EQ(f.size() - 2, c.campos);
        // With 9 fields, position 19 is past the end and value() would return an empty string, so
        // these two are checked just for the longer forms.
        if (c.campos > 9) {
            EXPECT_EQ(f.value(12), QString()) << "zero unit base is empty";
            EXPECT_EQ(f.value(19), QStringLiteral("9")) << "COD_MOT_RES";
        }
        EXPECT_EQ(f.value(7), QStringLiteral("4,000"));
    }
}
