// What the catalogue decides on the real store: the order of the delete checks,
// the configured consumer, the two views of the cash book and the values of
// a new row.
#include "appfixture.h"

#include "vx_datacase.h"
#include "vx_datacase_commands.h"

#include <QDateTime>

using apptest::StoreTest;

namespace {

// The product's detail rows, in the order of its delete checks: table,
// counted key, product column, and a column the row cannot go without.
struct DetailRow
{
    const char *table;
    const char *key;
    const char *productColumn;
    // A table entry that gives three values leaves this null, and the test then writes the
    // two-column INSERT for it.
    const char *otherColumn = nullptr;
    int otherValue = 0;
};

// The position of an entry matters: the test compares entry i with delete check i of PRO, so a new
// check goes in here at the same place as in the catalogue. MATERIAPRIMA keeps the checked product
// in MAT_PRODUTO, so its PRO_CODIGO gets a different product, 12, and the row counts for product
// 90 through MAT_PRODUTO alone.
constexpr DetailRow kProductDetails[] = {
    {"COMANDASITENS", "CIN_CODIGO", "PRO_CODIGO"},
    {"COMPRASITENS", "COI_CODIGO", "PRO_CODIGO"},
    {"EMPRESTIMOS", "EMP_CODIGO", "PRO_CODIGO"},
    {"ENTREGAR", "VEI_CODIGO", "PRO_CODIGO"},
    {"ENTREGUE", "ENG_CODIGO", "PRO_CODIGO"},
    {"ESTOQUE", "EST_CODIGO", "PRO_CODIGO"},
    {"KITS", "KIT_CODIGO", "PRO_CODIGO"},
    {"MATERIAPRIMA", "MAT_CODIGO", "MAT_PRODUTO", "PRO_CODIGO", 12},
    {"NOTASITENS", "NTI_CODIGO", "PRO_CODIGO", "NTF_CODIGO", 900},
    {"ORDEMSERVITENS", "OSI_CODIGO", "PRO_CODIGO"},
    {"PONTOS", "PON_CODIGO", "PRO_CODIGO"},
    {"PRODUZCLIENTE", "PRL_CODIGO", "PRO_CODIGO"},
    {"PRODUZIR", "PRD_CODIGO", "PRO_CODIGO"},
    {"RMA", "RMA_CODIGO", "PRO_CODIGO"},
    {"VALES", "VAL_CODIGO", "PRO_CODIGO"},
    {"VENDACONSIGNADA", "VEC_CODIGO", "PRO_CODIGO"},
    {"VENDASITENS", "VEI_CODIGO", "PRO_CODIGO"},
};

// Adds to the store fixture a way to ask for the refusal text of one row without the delete
// command's window. The text comes from the same vxcommands::deleteRefusal call in each test that
// needs it.
class CatalogueRulesTest : public StoreTest
{
  protected:
    TVXDataCase &dc() { return dm->DataCase; }

    // The refusal the delete command would show for the row of the case.
    QString refusalFor(const QString &formId, const QString &condition)
    {
        dc().OpenDataSetSQL(formId, condition, 0);
        TFormMetric *fm = dc().GetFormMetric(formId);
        // An empty dataset would make the refusal meaningless, so the condition is printed when
        // nothing matches. This has to be an EXPECT, because a GoogleTest ASSERT cannot be used in
        // a function that returns a value.
        EXPECT_FALSE(fm->DataSource->IsEmpty()) << condition.toStdString();
        // An empty string means that no check refused the row. The text is kept before the dataset
        // closes, since the checks work from its current row.
        const QString refusal = vxcommands::deleteRefusal(*fm, fm->DataSource);
        fm->DataSource->Close();
        return refusal;
    }
};

} // namespace

// Fills the seventeen detail tables first and then empties them one at a time. While several
// checks could refuse product 90, the message that comes back shows which one was asked first.
TEST_F(CatalogueRulesTest, AProductIsRefusedByItsFirstMatchingCheckInOrder)
{
    // A product of its own, with one row in each detail table (the invoice item needs its invoice).
    exec(QStringLiteral(
        "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_TIPO, PRO_ATIVO) VALUES (90, 'TECLADO', 1, 0)"));
    // Has to come before the loop below: the NOTASITENS row points to invoice 900 through its
    // otherValue.
    exec(QStringLiteral("INSERT INTO NOTASFISCAIS (NTF_CODIGO, CON_CODIGO) VALUES (900, 2)"));
    const TFormMetric *fm = dc().GetFormMetric(QStringLiteral("PRO"));
    // The second loop indexes DeleteMetrics by table position, so a different count ends the test
    // here instead of reading past the end of the list.
    ASSERT_EQ(fm->DeleteMetrics.Count(), static_cast<int>(std::size(kProductDetails)));
    for (const DetailRow &d : kProductDetails) {
        // The first arg call fills %1 to %4 together and leaves %5 for the number. For
        // MATERIAPRIMA this gives INSERT INTO MATERIAPRIMA (MAT_CODIGO, MAT_PRODUTO, PRO_CODIGO)
        // VALUES (900, 90, 12).
        if (d.otherColumn)
            exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (900, 90, %5)")
                     .arg(QLatin1String(d.table), QLatin1String(d.key), QLatin1String(d.productColumn),
                          QLatin1String(d.otherColumn))
                     .arg(d.otherValue));
        else
            exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (900, 90)")
                     .arg(QLatin1String(d.table), QLatin1String(d.key), QLatin1String(d.productColumn)));
    }

    // Each check names its table and gives way to the next once its rows are gone.
    const QString condition = QStringLiteral("WHERE PRO_CODIGO = 90");
    // On pass i the rows of entries 0 to i-1 are already gone while those from i onward still
    // exist, so the expected refusal is that of check i. At i = 0 all seventeen tables still hold
    // a row.
    for (size_t i = 0; i < std::size(kProductDetails); ++i) {
        const DetailRow &d = kProductDetails[i];
        SCOPED_TRACE(d.table);
        // Comparing the table as well as the message tells a reordered check apart from one whose
        // message merely changed.
        EXPECT_EQ(fm->DeleteMetrics[static_cast<int>(i)]->DetailTable, QLatin1String(d.table));
        EXPECT_EQ(refusalFor(QStringLiteral("PRO"), condition),
                  fm->DeleteMetrics[static_cast<int>(i)]->MessageError);
        // Removes just the row inserted above, by its key 900. If it stayed, the next pass would
        // get this table's message again instead of the following one.
        exec(QStringLiteral("DELETE FROM %1 WHERE %2 = 900")
                 .arg(QLatin1String(d.table), QLatin1String(d.key)));
    }
    // With the last detail row deleted nothing is left to count, so the product may go.
    EXPECT_EQ(refusalFor(QStringLiteral("PRO"), condition), QString());

    // A product only sold: the sixteen earlier checks pass and VENDAS refuses it.
    exec(QStringLiteral(
        "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, VEI_VALOR) "
        "VALUES (901, 1, 11, 1, 1, 80)"));
    // The loop above takes its expected messages from the catalogue itself; here the wording is
    // spelled out, so a change to the text of the last check shows up.
    EXPECT_EQ(refusalFor(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = 11")),
              QStringLiteral("Não é possível excluir este produto porque existem VENDAS vinculadas a ele!"));
}

// Compares three contacts of the store: the configured consumer, one with nothing tied to it, and
// one with rows in several tables.
TEST_F(CatalogueRulesTest, TheConfiguredConsumerCannotBeDeleted)
{
    // The case depends on the store naming contact 1 as the consumer. Asserting it first keeps a
    // change in the test data from looking like a broken delete check.
    ASSERT_EQ(value(QStringLiteral("SELECT CON_CODIGO_CONSUMIDOR FROM CONFIGURA")), QStringLiteral("1"));
    EXPECT_EQ(refusalFor(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = 1")),
              QStringLiteral("Não é possível excluir o cliente configurado como consumidor no sistema!"));
    // A contact with nothing tied to it passes every check.
    EXPECT_EQ(refusalFor(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = 4")), QString());
    // The store's customer has an order pad among other rows: the first check that counts one speaks.
    EXPECT_EQ(
        refusalFor(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = 2")),
        QStringLiteral(
            "Não é possível excluir este cliente/fornecedor porque existem COMANDAS vinculadas a ele!"));
}

// CAI, CAIREC and CAIPAG are three cases over one dataset. What differs between them is the module
// they belong to and the fields they list, and both are checked here.
TEST_F(CatalogueRulesTest, ReceivablesAndPayablesShowTheCashBookUnderTheirOwnModules)
{
    const TFormMetric *cai = dc().GetFormMetric(QStringLiteral("CAI"));
    const TFormMetric *rec = dc().GetFormMetric(QStringLiteral("CAIREC"));
    const TFormMetric *pag = dc().GetFormMetric(QStringLiteral("CAIPAG"));
    // The same two numbers stand in the CAIREC and CAIPAG rows of kExpected in catalogue_test.cpp,
    // so adding or removing a field means changing both places.
    EXPECT_EQ(rec->FieldMetrics.Count(), 15);
    EXPECT_EQ(pag->FieldMetrics.Count(), 14);
    EXPECT_EQ(rec->UserModId, QStringLiteral("REC"));
    EXPECT_EQ(pag->UserModId, QStringLiteral("PAG"));
    EXPECT_EQ(cai->UserModId, QStringLiteral("FIN"));
    // These compare pointers, not contents: the three cases must hold the very same dataset
    // object. Opening one of them therefore changes what the others see.
    EXPECT_EQ(rec->DataSource, dm->DataSource(QStringLiteral("DCAI")));
    EXPECT_EQ(pag->DataSource, rec->DataSource);
    EXPECT_EQ(cai->DataSource, rec->DataSource);
    EXPECT_EQ(cai->TableName, QStringLiteral("CAIXA"));
    // Receivables carry the credit, payables the debit.
    EXPECT_GE(rec->IndexOfField(QStringLiteral("CAI_CREDITO")), 0);
    // A negative index means that the case has no such field, while 0 is a valid first position.
    // That is why presence is tested with >= 0 and absence with < 0.
    EXPECT_LT(rec->IndexOfField(QStringLiteral("CAI_DEBITO")), 0);
    EXPECT_GE(pag->IndexOfField(QStringLiteral("CAI_DEBITO")), 0);
    EXPECT_LT(pag->IndexOfField(QStringLiteral("CAI_CREDITO")), 0);
    // The second row on the payment date is the search for what is still open.
    const TFieldMetric *pendentes =
        dc().GetFieldMetric(QStringLiteral("CAI"), QStringLiteral("CAI_PAGAMENTO1"));
    // The row is looked up as CAI_PAGAMENTO1 but works on the column CAI_PAGAMENTO, which lets a
    // second row serve the same column under a name of its own.
    EXPECT_EQ(pendentes->DataField, QStringLiteral("CAI_PAGAMENTO"));
    EXPECT_EQ(pendentes->DataDisplay, QStringLiteral("Pendentes"));
    EXPECT_EQ(pendentes->DataControl(), fcBoolean);
    // Comparing the whole bit set demands dtSearch and nothing else. Testing for dtSearch alone
    // would still pass if the row also appeared in the grid or on the record.
    EXPECT_EQ(pendentes->DataVisible.bits(), TDataVisible{dtSearch}.bits());
    // Both values carry an operator instead of a plain value, so they are joined straight to the
    // column: CAI_PAGAMENTO IS NULL for the open entries, CAI_PAGAMENTO IS NOT NULL for the paid
    // ones.
    EXPECT_EQ(pendentes->DataBoolCheckedValue, QStringLiteral("IS NULL"));
    EXPECT_EQ(pendentes->DataBoolUncheckedValue, QStringLiteral("IS NOT NULL"));
}

// Appends a row in four cases, lets the catalogue fill in its defaults and compares the date and
// time with the clock. The rows are cancelled, not posted, so the store stays as it was.
TEST_F(CatalogueRulesTest, ANewRowTakesTodayAndTheTimeOfTheMoment)
{
    struct Case
    {
        const char *formId, *date, *time;
    };
    for (const Case &c : {Case{"CAF", "CAF_DATA", "CAF_HORA"}, Case{"VEN", "VEN_DATA", "VEN_HORA"},
                          Case{"OSE", "OSE_DATA", "OSE_HORA"}, Case{"EST", "EST_DATA", "EST_HORA"}}) {
        SCOPED_TRACE(c.formId);
        TFormMetric *fm = dc().GetFormMetric(QString::fromLatin1(c.formId));
        // A condition that is never true opens the columns without any rows, so the appended row
        // is the only one in the dataset.
        dc().OpenDataSetSQL(fm->ID(), QStringLiteral("WHERE 1=0"), 0);
        vxdb::DataSet *ds = fm->DataSource;
        ds->Append();
        // The second on either side allows for a time kept without its fractions. If the clock
        // reads 10:00:05.700 and the field holds 10:00:05, the value still lies after
        // 10:00:04.700.
        const QTime before = QTime::currentTime().addSecs(-1);
        dc().SetDefaultFieldValues(fm->ID(), true);
        const QTime after = QTime::currentTime().addSecs(1);
        EXPECT_EQ(ds->FieldByName(QString::fromLatin1(c.date)).AsDate(), QDate::currentDate());
        const QTime t = ds->FieldByName(QString::fromLatin1(c.time)).AsTime();
        EXPECT_TRUE(t >= before && t <= after) << t.toString().toStdString();
        // Cancel drops the appended row before Close, so no half-filled record is written and the
        // next case starts from a closed dataset.
        ds->Cancel();
        ds->Close();
    }
    // The cash book's account starts as "CAIXA".
    TFormMetric *cai = dc().GetFormMetric(QStringLiteral("CAI"));
    dc().OpenDataSetSQL(QStringLiteral("CAI"), QStringLiteral("WHERE 1=0"), 0);
    cai->DataSource->Append();
    // Append has to come first, since the defaults are written into the row being edited.
    dc().SetDefaultFieldValues(QStringLiteral("CAI"), true);
    EXPECT_EQ(cai->DataSource->FieldByName(QStringLiteral("CAI_PLANO")).AsString(), QStringLiteral("CAIXA"));
    cai->DataSource->Cancel();
    cai->DataSource->Close();
}

// For each choice field, checks three things that must agree: the captions offered, the values
// stored for them and the value a new row starts with.
TEST_F(CatalogueRulesTest, ChoicesOfSeveralValuesOfferEachOfThemAndStartOnTheirDefault)
{
    struct Case
    {
        const char *formId, *field, *caption;
        // Order is part of the rule: the expected stored value of an item is its position in this
        // list, so swapping two captions would change the meaning of saved records.
        QStringList items;
        // The stored value, counted from 0. For CAF_FINANCEIRO the 1 selects the second caption,
        // LANÇAR AGORA E NÃO ABATER DO SALÁRIO.
        int inicial;
    };
    const Case casos[] = {
        {"CAF", "CAF_FINANCEIRO", "Lançto. Financeiro",
         {QStringLiteral("LANÇAR QUANDO PAGAR SALÁRIO"), QStringLiteral("LANÇAR AGORA E NÃO ABATER DO SALÁRIO"),
          QStringLiteral("NÃO LANÇAR"), QStringLiteral("LANÇAR AGORA E ABATER DO SALÁRIO")},
         1},
        {"CON", "CON_BLOQVENDASPRAZO", "Bloquear Prazo",
         {QStringLiteral("PERMITIR"), QStringLiteral("PERMITIR CASO NÃO TENHA DÍVIDAS EM ATRASO"),
          QStringLiteral("NÃO PERMITIR, SÓ COMPRA EM DINHEIRO")},
         0},
        // 1: the days in "Dias do Parcelado" ahead; 2: that day of the month.
        {"CON", "CON_PARCELADOFORMA", "Forma do Parcelado",
         {QStringLiteral("0 - PARCELAR NORMALMENTE"), QStringLiteral("1 - DIAS CORRIDOS"),
          QStringLiteral("2 - MESMO DIA DO MÊS")},
         0},
        {"VEN", "VEN_ENTREGA", "Entregar",
         {QStringLiteral("CAIXA"), QStringLiteral("VEM BUSCAR"), QStringLiteral("DELIVERY (HOJE)"),
          QStringLiteral("ROMANEIO (DIAS SEGUINTES)")},
         0},
    };
    for (const Case &c : casos) {
        SCOPED_TRACE(c.field);
        const QString id = QString::fromLatin1(c.formId);
        const TFieldMetric *m = dc().GetFieldMetric(id, QString::fromLatin1(c.field));
        // The pointer is used right below, so a missing field ends the whole test here; the trace
        // names the field.
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->DataDisplay, QString::fromUtf8(c.caption));
        EXPECT_EQ(m->ListItems(), c.items);
        // Builds the expected values from the number of captions: the four of VEN_ENTREGA give
        // "0", "1", "2", "3". A gap or a different numbering in the catalogue fails the
        // comparison.
        QStringList valores;
        for (int i = 0; i < c.items.size(); ++i)
            valores << QString::number(i);
        EXPECT_EQ(m->ListValues(), valores);
        TFormMetric *fm = dc().GetFormMetric(id);
        dc().OpenDataSetSQL(id, QStringLiteral("WHERE 1=0"), 0);
        fm->DataSource->Append();
        dc().SetDefaultFieldValues(id, true);
        EXPECT_EQ(fm->DataSource->FieldByName(QString::fromLatin1(c.field)).AsInteger(), c.inicial);
        fm->DataSource->Cancel();
        fm->DataSource->Close();
    }
}

// The same idea for plain columns: the caption is compared for each entry, and the starting value
// for those that name one.
TEST_F(CatalogueRulesTest, ColumnsShowTheCaptionsOfTheirRulesAndStartOnTheirDefaults)
{
    struct Case
    {
        const char *formId, *field, *caption, *inicial; // inicial: null when the column starts empty
    };
    const Case casos[] = {
        {"LOC", "LOC_DATAINICIAL", "Data Início", nullptr},
        {"LOC", "LOC_DATAFINAL", "Data Fim", nullptr},
        {"LOP", "LOP_DIAS", "Dias", "1"},
        {"LOP", "LOP_MULTI", "Multiplicar por", "1"},
        {"VEN", "VEN_ABATIMENTO", "Abatimento Troca", nullptr},
        {"CAI", "CAI_REMESSAGERADA", "Arq. Remessa Gerado", nullptr},
        {"SAT", "SAT_INTER_CANCELADA", "CF-e Camcelado", nullptr},
    };
    for (const Case &c : casos) {
        SCOPED_TRACE(c.field);
        const QString id = QString::fromLatin1(c.formId);
        const TFieldMetric *m = dc().GetFieldMetric(id, QString::fromLatin1(c.field));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->DataDisplay, QString::fromUtf8(c.caption));
        // Without a starting value the check ends at the caption, and no dataset is opened for
        // that entry.
        if (!c.inicial)
            continue;
        TFormMetric *fm = dc().GetFormMetric(id);
        dc().OpenDataSetSQL(id, QStringLiteral("WHERE 1=0"), 0);
        fm->DataSource->Append();
        dc().SetDefaultFieldValues(id, true);
        // Read as text so that one table can hold defaults for columns of different types; a
        // starting 1 has to come back as exactly "1".
        EXPECT_EQ(fm->DataSource->FieldByName(QString::fromLatin1(c.field)).AsString(),
                  QString::fromLatin1(c.inicial));
        fm->DataSource->Cancel();
        fm->DataSource->Close();
    }
}

// Pins the full list of captions of the IBPT case, then the control used by its four rate fields.
TEST_F(CatalogueRulesTest, TheIbptRatesShowTheirCaptionsAndTheRatesInTheCurrencyFormat)
{
    const TFormMetric *fm = dc().GetFormMetric(QStringLiteral("IBPT"));
    ASSERT_NE(fm, nullptr);
    QStringList captions;
    // Captions are collected in field order and compared as one list, so a moved, added or renamed
    // field fails, not just a missing one.
    for (int i = 0; i < fm->FieldMetrics.Count(); ++i)
        captions << fm->FieldMetrics[i]->DataDisplay;
    EXPECT_EQ(captions, (QStringList{QStringLiteral("ID"), QStringLiteral("NCM"), QStringLiteral("EX da TIPI"),
                                     QStringLiteral("UF"), QStringLiteral("Descrição"),
                                     QStringLiteral("Federal Nacional"), QStringLiteral("Federal Importado"),
                                     QStringLiteral("Estadual"), QStringLiteral("Municipal"),
                                     QStringLiteral("Início Vigência"), QStringLiteral("Fim Vigência"),
                                     QStringLiteral("Chave"), QStringLiteral("Versão"), QStringLiteral("Fonte")}));
    for (const char *taxa : {"IBP_NACIONALFEDERAL", "IBP_IMPORTADOSFEDERAL", "IBP_ESTADUAL", "IBP_MUNICIPAL"}) {
        const TFieldMetric *m = dc().GetFieldMetric(QStringLiteral("IBPT"), QString::fromLatin1(taxa));
        ASSERT_NE(m, nullptr) << taxa;
        // The control decides how the rate is shown and also how it is searched: sampleConditions
        // in catalogue_test.cpp gives fcCurrency a numeric range.
        EXPECT_EQ(m->DataControl(), fcCurrency) << taxa;
    }
}

// The hint is compared word for word, so editing it in the catalogue means editing it here too.
TEST_F(CatalogueRulesTest, TheApproximateTaxSwitchOfANoteSaysHowToTurnItOff)
{
    const TFieldMetric *m = dc().GetFieldMetric(QStringLiteral("NTF"), QStringLiteral("NTF_CACULATRIBUTOSAPROX"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->DataHint, QStringLiteral("Desmarque este campo caso deseje desabilitar o cálculo e exibição dos "
                                          "tributos aproximados da nota."));
}
