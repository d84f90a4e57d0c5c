// Whole files with block C filled, written through the component so that
// blocks 0 and 9 agree with it: the file of each era against its expected
// file, every line's field count against the layout table of the file's
// version and period, and block 9 counted again by the test's reader. Also
// the block written in slices, and a generation that fails inside block C.
#include "efdarquivo_teste.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Spells out the conversion from double in one place, so that a literal can go into a member or
// into the brace lists that fill a whole record at once.
rtl::Currency curC(double v)
{
    return rtl::Currency(v);
}

// An NF-e bought from a supplier, with every child a note may have and an
// item with every complement.
void notaCompleta(TRegistroC001 &a, const QDate &dia)
{
    // Each New() appends the record to its parent's list and returns a pointer to it, so nothing
    // here is freed by hand and the nesting of the calls is the nesting of the lines in the file.
    // The dates are offsets from dia, which lets the same tree serve every era; the document keys
    // are constants and do not follow it.
    TRegistroC100 *r = a.RegistroC100.New();
    r->IND_OPER = ioEntrada;
    r->IND_EMIT = ieTerceiros;
    r->COD_PART = "F1";
    r->COD_MOD = "55";
    r->SER = "1";
    r->NUM_DOC = "4512";
    // The key agrees with the fields around it: model 55, series 001, number 000004512. Change SER
    // or NUM_DOC and this text has to change with them.
    r->CHV_NFE = "26240311222333000181550010000045121000045120";
    r->DT_DOC = dia;
    r->DT_E_S = dia.addDays(1);
    // The amounts hang together: goods 1100, less discount 20, plus freight 100, give 1180. The
    // same total returns in the bill of C140 and in VL_OPR of C190.
    r->VL_DOC = curC(1180);
    r->IND_PGTO = tpgPrazo;
    r->VL_DESC = curC(20);
    r->VL_MERC = curC(1100);
    r->IND_FRT = frDestinatario;
    r->VL_FRT = curC(100);
    r->VL_BC_ICMS = curC(1000);
    r->VL_ICMS = curC(180);
    r->VL_IPI = curC(50);
    r->VL_PIS = curC(18.15);
    r->VL_COFINS = curC(83.6);

    *r->RegistroC101.New() = {curC(10), curC(20), curC(0)};
    TRegistroC105 *uf = r->RegistroC105.New();
    uf->OPER = 1;
    uf->UF = "PE";
    // C111 to C116 are children of this C110, not of the note, so they are created from inf; made
    // from another C110 they would come under that one's line.
    TRegistroC110 *inf = r->RegistroC110.New();
    inf->COD_INF = "INF1";
    inf->TXT_COMPL = "MERCADORIA EM CONSIGNACAO";
    TRegistroC111 *proc = inf->RegistroC111.New();
    proc->NUM_PROC = "PROC77";
    proc->IND_PROC = 1;
    TRegistroC112 *da = inf->RegistroC112.New();
    da->COD_DA = 0;
    da->UF = "PE";
    da->NUM_DA = "DA1";
    da->VL_DA = curC(18);
    da->DT_VCTO = dia;
    TRegistroC113 *ref = inf->RegistroC113.New();
    ref->IND_EMIT = ieTerceiros;
    ref->COD_PART = "F1";
    ref->COD_MOD = "55";
    ref->SER = "1";
    ref->NUM_DOC = "4400";
    ref->DT_DOC = dia.addDays(-3);
    ref->CHV_DOCe = "26240311222333000181550010000044001000044000";
    TRegistroC114 *cupom = inf->RegistroC114.New();
    cupom->COD_MOD = "2D";
    cupom->ECF_FAB = "FAB123";
    cupom->ECF_CX = "001";
    cupom->NUM_DOC = "777";
    cupom->DT_DOC = dia;
    TRegistroC115 *local = inf->RegistroC115.New();
    local->IND_CARGA = caRodoviario;
    local->CNPJ_COL = "11222333000181";
    local->COD_MUN_COL = "2611606";
    TRegistroC116 *cfe = inf->RegistroC116.New();
    cfe->COD_MOD = "59";
    cfe->NR_SAT = "900001";
    cfe->NUM_CFE = "12";
    cfe->DT_DOC = dia;
    TRegistroC120 *imp = r->RegistroC120.New();
    imp->COD_DOC_IMP = 0;
    imp->NUM_DOC_IMP = "DI2024";
    imp->PIS_IMP = curC(5);
    imp->COFINS_IMP = curC(23);
    r->RegistroC130.New()->VL_SERV_NT = curC(40);
    TRegistroC140 *fat = r->RegistroC140.New();
    fat->IND_EMIT = ieTerceiros;
    fat->IND_TIT = 0;
    fat->NUM_TIT = "DUP1";
    fat->QTD_PARC = 2;
    fat->VL_TIT = curC(1180);
    // Two instalments of 590 add up to the bill's 1180 and match QTD_PARC; they fall due one and
    // two months after dia.
    for (int p = 1; p <= 2; ++p) {
        TRegistroC141 *parc = fat->RegistroC141.New();
        parc->NUM_PARC = QString::number(p);
        parc->DT_VCTO = dia.addMonths(p);
        parc->VL_PARC = curC(590);
    }
    TRegistroC160 *vol = r->RegistroC160.New();
    vol->VEIC_ID = "ABC1D23";
    vol->QTD_VOL = 3;
    vol->PESO_BRT = curC(12.5);
    vol->UF_ID = "PE";
    TRegistroC165 *comb = r->RegistroC165.New();
    comb->NOM_MOT = "MOTORISTA";
    comb->QTD_VOL = 1;

    // The note's single item. C171 to C181 below hang from it, one of each, which is why the count
    // of C177 in the test is one per file.
    TRegistroC170 *i = r->RegistroC170.New();
    i->NUM_ITEM = "1";
    i->COD_ITEM = "P100";
    i->QTD = 2.5;
    i->UNID = "UN";
    i->VL_ITEM = curC(1100);
    i->CST_ICMS = "000";
    i->CFOP = "1102";
    // ICMS and IPI are taken on 1000 (18% gives 180, 5% gives 50), while PIS and COFINS are taken
    // on the full 1100 (1.65% gives 18.15, 7.6% gives 83.60). The note's own totals repeat these
    // four results.
    i->VL_BC_ICMS = curC(1000);
    i->ALIQ_ICMS = curC(18);
    i->VL_ICMS = curC(180);
    i->CST_IPI = "0";
    i->VL_BC_IPI = curC(1000);
    i->ALIQ_IPI = curC(5);
    i->VL_IPI = curC(50);
    i->CST_PIS = "50";
    i->VL_BC_PIS = curC(1100);
    i->ALIQ_PIS_PERC = curC(1.65);
    i->VL_PIS = curC(18.15);
    i->CST_COFINS = "50";
    i->VL_BC_COFINS = curC(1100);
    i->ALIQ_COFINS_PERC = curC(7.6);
    i->VL_COFINS = curC(83.6);
    i->VL_ABAT_NT = curC(0);
    TRegistroC171 *tanque = i->RegistroC171.New();
    tanque->NUM_TANQUE = "1";
    tanque->QTDE = 1000;
    *i->RegistroC172.New() = {curC(100), curC(5), curC(5)};
    TRegistroC173 *lote = i->RegistroC173.New();
    lote->LOTE_MED = "L1";
    lote->QTD_ITEM = 10;
    lote->DT_FAB = dia.addYears(-1);
    lote->DT_VAL = dia.addYears(1);
    lote->VL_TAB_MED = curC(9.9);
    TRegistroC174 *arma = i->RegistroC174.New();
    arma->NUM_ARM = "ARM9";
    TRegistroC175 *veic = i->RegistroC175.New();
    veic->IND_VEIC_OPER = 7;
    veic->CHASSI_VEIC = "9BWZZZ377VT004251";
    TRegistroC176 *ult = i->RegistroC176.New();
    ult->COD_MOD_ULT_E = "55";
    ult->NUM_DOC_ULT_E = "300";
    ult->DT_ULT_E = dia.addDays(-10);
    ult->QUANT_ULT_E = 4;
    ult->VL_UNIT_ULT_E = 12.5;
    ult->VL_UNIT_BC_ST = 15;
    ult->ALIQ_ICMS_ULT_E = curC(18);
    ult->COD_MOT_RES = 1;
    ult->VL_UNIT_RES_FCP_ST = curC(0.25);
    TRegistroC177 *selo = i->RegistroC177.New();
    selo->COD_SELO_IPI = "SELO1";
    selo->QT_SELO_IPI = curC(3);
    selo->COD_INF_ITEM = "INFO1";
    TRegistroC178 *cl = i->RegistroC178.New();
    cl->CL_ENQ = "A1";
    cl->VL_UNID = curC(0.5);
    cl->QUANT_PAD = 2;
    *i->RegistroC179.New() = {curC(100), curC(1), curC(2), curC(3), curC(4)};
    TRegistroC180 *c180 = i->RegistroC180.New();
    c180->COD_RESP_RET = "1";
    c180->QUANT_CONV = 2.5;
    c180->UNID = "UN";
    // 440 is the item's 1100 divided by the quantity 2.5; the 79.2 used in C181 and C185 is 18% of
    // it.
    c180->VL_UNIT_CONV = 440;
    TRegistroC181 *c181 = i->RegistroC181.New();
    c181->COD_MOT_REST_COMPL = "R1";
    c181->QUANT_CONV = 1;
    c181->VL_UNIT_CONV_SAIDA = 440;
    c181->VL_UNIT_ICMS_OP_CONV_SAIDA = 79.2;

    // Back at the level of the note: C185 and C186 are not children of the item, and refer to it
    // only through NUM_ITEM, which must stay equal to the "1" of the C170.
    TRegistroC185 *c185 = r->RegistroC185.New();
    c185->NUM_ITEM = "1";
    c185->QUANT_CONV = 2.5;
    c185->VL_UNIT_ICMS_OP_CONV = 79.2;
    TRegistroC186 *c186 = r->RegistroC186.New();
    c186->NUM_ITEM = "1";
    c186->DT_DOC_ENTRADA = dia;
    c186->VL_UNIT_CONV_ENTRADA = 440;
    // Sums the items by CST, CFOP and rate. With one item there is one group, so 000, 1102 and 18
    // repeat what the C170 says.
    TRegistroC190 *an = r->RegistroC190.New();
    an->CST_ICMS = "000";
    an->CFOP = "1102";
    an->ALIQ_ICMS = curC(18);
    an->VL_OPR = curC(1180);
    an->VL_BC_ICMS = curC(1000);
    an->VL_ICMS = curC(180);
    an->VL_IPI = curC(50);
    *an->RegistroC191.New() = {curC(20), curC(0), curC(0)};
    TRegistroC195 *obs = r->RegistroC195.New();
    obs->COD_OBS = "OBS1";
    obs->TXT_COMPL = "AJUSTE DE CREDITO";
    TRegistroC197 *aj = obs->RegistroC197.New();
    aj->COD_AJ = "PE10000001";
    aj->VL_BC_ICMS = curC(100);
    aj->ALIQ_ICMS = curC(18);
    aj->VL_ICMS = curC(18);
}

// An NFC-e of the store, with zero ST and IPI, and a cancelled NF-e.
void notasDeSaida(TRegistroC001 &a, const QDate &dia)
{
    // Only the fields this note needs are set; the rest keep the defaults of a new record, among
    // them the ST and IPI amounts.
    TRegistroC100 *r = a.RegistroC100.New();
    r->IND_OPER = ioSaida;
    r->COD_MOD = "65";
    r->SER = "2";
    r->NUM_DOC = "901";
    r->CHV_NFE = "26240311222333000181650020000009011000009010";
    r->DT_DOC = r->DT_E_S = dia;
    r->VL_DOC = r->VL_MERC = r->VL_BC_ICMS = curC(59.9);
    // 18% of 59.90 is 10.782, rounded to cents.
    r->VL_ICMS = curC(10.78);
    r->IND_FRT = frSemFrete;
    TRegistroC190 *an = r->RegistroC190.New();
    an->CST_ICMS = "000";
    an->CFOP = "5102";
    an->ALIQ_ICMS = curC(18);
    an->VL_OPR = an->VL_BC_ICMS = curC(59.9);
    an->VL_ICMS = curC(10.78);

    // The cancelled note gets no amounts and no C190. It therefore adds to the count of C100 but
    // not to that of C190.
    TRegistroC100 *c = a.RegistroC100.New();
    c->IND_OPER = ioSaida;
    c->COD_MOD = "55";
    c->COD_SIT = sdCancelado;
    c->SER = "1";
    c->NUM_DOC = "902";
    c->CHV_NFE = "26240311222333000181550010000009021000009020";
    c->DT_DOC = dia;
    c->IND_PGTO = tpgVista;
}

} // namespace

TEST(EfdBlocoC, FilledFilesOfEachEraMatchTheirExpectedFiles)
{
    // One row per era: the year, the fields expected in the lines whose layout changes, and the
    // number of C191 lines. The tree filled is the same each time, so a difference between rows
    // comes from the writer's choice of layout. C191, for example, is filled in all three years
    // but expected in the file of 2024 alone.
    const struct
    {
        int ano;
        int camposC113, camposC170, camposC176;
        int linhasC191;
    } eras[] = {
        {2011, 9, 37, 9, 0},
        {2017, 10, 37, 26, 0},
        {2024, 10, 38, 27, 1},
    };
    for (const auto &e : eras) {
        SCOPED_TRACE(e.ano);
        // The state matters as well as the year: the C177 expected below depends on an informant
        // in PE.
        efdteste::ArquivoEFD arquivo(e.ano, 3, "PE");
        TRegistroC001 &a = *arquivo.efd.Bloco_C()->GetRegistroC001();
        a.IND_MOV = imComDados;
        notaCompleta(a, arquivo.ini.addDays(4));
        notasDeSaida(a, arquivo.ini.addDays(9));
        const efdteste::EfdLido lido =
            arquivo.gerarEConferir(QStringLiteral("sped/efd_bloco_c_%1.txt").arg(e.ano));

        // Size of the first line of a record, its name counted as a field. A record that was not
        // written gives 0, so its absence fails the comparison instead of passing unseen.
        auto campos = [&](const char *reg) {
            for (const QStringList &l : lido.linhas)
                if (l.value(0) == QLatin1String(reg))
                    return static_cast<int>(l.size());
            return 0;
        };
        EXPECT_EQ(campos("C100"), 29);
        EXPECT_EQ(campos("C113"), e.camposC113);
        EXPECT_EQ(campos("C170"), e.camposC170);
        EXPECT_EQ(campos("C176"), e.camposC176);
        // The supplier's note, the NFC-e and the cancelled note.
        EXPECT_EQ(lido.porRegistro.value("C100"), 3);
        EXPECT_EQ(lido.porRegistro.value("C177"), 1) << "the informant is in Pernambuco";
        EXPECT_EQ(lido.porRegistro.value("C191"), e.linhasC191);
        EXPECT_EQ(lido.porRegistro.value("C190"), 2);
        // The note of entry carries the lists meant for exits: each reports
        // once and is written all the same.
        const QStringList direcao = arquivo.erros.filter(QRegularExpression("Registro ?C1"));
        // Exactly three messages: more would mean that a list is reported repeatedly, fewer that
        // one went through in silence.
        EXPECT_EQ(direcao.size(), 3) << arquivo.erros.join('\n').toStdString();
        EXPECT_EQ(lido.porRegistro.value("C130"), 1);
    }
}

// Drives the steps by hand instead of calling GerarArquivoTXT: start the generation, write block C
// as often as needed, with true only on the last call, then write block 9, which has to count what
// all the slices wrote.
TEST(EfdBlocoC, BlockWrittenInSlicesHasOneOpeningAndCountsEverySlice)
{
    efdteste::ArquivoEFD arquivo(2024, 5, "SP");
    TRADuSPEDFiscal &efd = arquivo.efd;
    TBloco_C *c = efd.Bloco_C();
    efd.IniciaGeracao();
    // Set once, before the first slice, because the opening line goes out a single time and later
    // slices add only notes.
    c->GetRegistroC001()->IND_MOV = imComDados;
    // Fetches C001 anew for each note and keeps no pointer between slices, since writing a slice
    // empties the list of notes. Each note takes one C170 and a number that continues from the
    // previous slice.
    auto encher = [&](int primeira, int quantas) {
        for (int n = primeira; n < primeira + quantas; ++n) {
            TRegistroC100 *r = c->GetRegistroC001()->RegistroC100.New();
            r->COD_MOD = "55";
            r->NUM_DOC = QString::number(n);
            r->CHV_NFE = QStringLiteral("K%1").arg(n);
            r->RegistroC170.New()->NUM_ITEM = "1";
        }
    };
    encher(1, 2);
    efd.GravarBloco_C(false);
    EXPECT_EQ(c->GetRegistroC001()->RegistroC100.Count(), 0) << "a written slice leaves the tree";
    encher(3, 3);
    efd.GravarBloco_C(false);
    encher(6, 1);
    efd.GravarBloco_C(true);
    efd.GravarBloco_9();
    efd.LimparBlocos();

    const efdteste::EfdLido lido = efdteste::lerEfd(arquivo.caminho());
    efdteste::conferirTotais(lido);
    efdteste::conferirCampos(lido.brutas, arquivo.versao, arquivo.ini);
    EXPECT_EQ(lido.porRegistro.value("C001"), 1);
    EXPECT_EQ(lido.porRegistro.value("C100"), 6);
    EXPECT_EQ(lido.porRegistro.value("C170"), 6);
    // One C001, six C100, six C170 and the C990 itself, which counts its own line: 14.
    EXPECT_EQ(efdteste::valor(lido, "C990"), QStringLiteral("14"));
    QStringList numeros;
    for (const QStringList &l : lido.linhas)
        if (l.value(0) == QLatin1String("C100"))
            numeros << l.value(7);
    // Slices of two, three and one note come out in the order they were filled, none lost or
    // repeated. NUM_DOC is at index 7 because index 0 holds the record's name.
    EXPECT_EQ(numeros, QStringList({"1", "2", "3", "4", "5", "6"}));
}

// The opening line follows IND_MOV, not the number of notes: "1" when it is left alone, "0" when
// data is announced, even with an empty list. Either way the block is just its opening and closing
// lines, hence 2 in C990 and two entries for it in block 9.
TEST(EfdBlocoC, EmptyBlockAndBlockWithDataButNoNotes)
{
    for (const bool comDados : {false, true}) {
        SCOPED_TRACE(comDados);
        efdteste::ArquivoEFD arquivo(2024, 5, "SP");
        if (comDados)
            arquivo.efd.Bloco_C()->GetRegistroC001()->IND_MOV = imComDados;
        arquivo.efd.GerarArquivoTXT();
        const efdteste::EfdLido lido = efdteste::lerEfd(arquivo.caminho());
        efdteste::conferirTotais(lido);
        EXPECT_EQ(efdteste::valor(lido, "C001"), comDados ? QStringLiteral("0") : QStringLiteral("1"));
        EXPECT_EQ(efdteste::valor(lido, "C990"), QStringLiteral("2"));
        QStringList entradasC;
        for (const QStringList &l : lido.linhas)
            if (l.value(0) == QLatin1String("9900") && l.value(1).startsWith('C'))
                entradasC << l.value(1);
        EXPECT_EQ(entradasC, QStringList({"C001", "C990"}));
    }
}

TEST(EfdBlocoC, ValueThatCannotBeWrittenEndsTheGenerationWithoutAFile)
{
    efdteste::ArquivoEFD arquivo(2024, 5, "SP");
    // A tiny line buffer, so that the failure is tried after more lines than it holds have been
    // produced.
    arquivo.efd.setLinhasBuffer(2);
    TRegistroC001 &a = *arquivo.efd.Bloco_C()->GetRegistroC001();
    a.IND_MOV = imComDados;
    TRegistroC100 *r = a.RegistroC100.New();
    r->CHV_NFE = "K1";
    // The field accepts text as well as numbers, so the assignment itself passes and the error
    // only appears when the C185 line is generated.
    r->RegistroC185.New()->VL_UNIT_ICMS_OP_CONV = QStringLiteral("dez reais");
    EXPECT_THROW(arquivo.efd.GerarArquivoTXT(), rtl::Exception);
    EXPECT_FALSE(arquivo.efd.ArquivoIniciado());
    // Hidden files are listed too, so a leftover temporary file with a dotted name would also fail
    // the test.
    EXPECT_TRUE(
        QDir(arquivo.pasta->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // C001 is fetched again instead of going through a or r, because the reset may have discarded
    // the records they refer to.
    EXPECT_EQ(arquivo.efd.Bloco_C()->GetRegistroC001()->RegistroC100.Count(), 0) << "the block is reset";
    EXPECT_EQ(arquivo.efd.Bloco_C()->RegistroC100Count(), 0);
}
