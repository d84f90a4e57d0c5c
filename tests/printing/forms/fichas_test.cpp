// The customer card, the promotional coupons and the one-page sheets on the
// store database, run through their registered names as the grids run them.
#include "dm.h"
#include "dmtemp.h"
#include "entrypoints.h"
#include "formrelatorio.h"
#include "imprimirfichas.h"
#include "platform/report/output.h"
#include "platform/rtl/dateutils.h"
#include "producao_fixture.h"
#include "testutil.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Each test prints against the store fixture, by registered name or by a direct call, and then
// inspects the captured sheets. Every print in these tests adds one entry to folhas, so its size
// tells how many prints have run since the test began or since the last clear(). The helpers read
// back the coupon rows left in the temporary dataset and the shapes drawn on the newest sheet.
// Several tests also check that the datasets behind a print are closed once it returns.
class FichasTest : public producaoteste::ProducaoTeste
{
  protected:
    // The step goes into the SQL text as it stands, so passo has to be a plain numeric literal
    // such as "50" or "0".
    void configuraCupons(const char *passo)
    {
        loja->exec(QStringLiteral("UPDATE CONFIGURA SET CFG_CUPOMPROMO_VALOR = %1, CFG_CUPOMPROMO_MENS = "
                                  "'BOA SORTE'")
                       .arg(QLatin1String(passo)));
        // The UPDATE goes straight to the table, so CFG is closed and opened again to fetch the
        // changed row; otherwise the next print could still work with the earlier step.
        loja->dm->CFG.Close();
        loja->dm->CFG.Open();
    }
    // Walks CUP from its first row and leaves it at the end. The rows are those of the latest
    // calculation, in dataset order, which the comparisons rely on.
    QStringList cupons()
    {
        QStringList r;
        vxdb::MemDataSet &cup = loja->temp->CUP;
        for (cup.First(); !cup.Eof(); cup.Next())
            r << cup.FieldByName(QStringLiteral("CUP_NUMERO")).AsString();
        return r;
    }
    // Looks at the first page of the newest sheet and keeps the drawing order of the items. A
    // sheet with at least one page must exist, because back() and front() are not valid on empty
    // lists; the tests assert the size of folhas first.
    QList<double> larguras(vxreport::Primitive::Kind k) const
    {
        QList<double> r;
        for (const vxreport::Primitive &p : folhas.back().pages.front().items)
            if (p.kind == k)
                r << p.rect.width();
        return r;
    }
};

TEST_F(FichasTest, CouponsPerStepOfTheTotal)
{
    configuraCupons("50");
    entrypoints::RunPrint(QStringLiteral("RlCupomPromo"), {77, QStringLiteral("V")});
    // A coupon number is the origin letter, the code padded to six digits and a counter from 1:
    // sale 77 gives V-000077-1, then V-000077-2. The second print below must replace these rows,
    // not add to them.
    EXPECT_EQ(cupons(), (QStringList{"V-000077-1", "V-000077-2"}));
    ASSERT_EQ(folhas.size(), 1u);
    const QString t = textosFolha();
    EXPECT_TRUE(t.contains(QStringLiteral("CUPOM PROMOCIONAL nº V-000077-2"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("BOA SORTE"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("RUA DAS PLACAS, 100 - CENTRO"))) << t.toStdString();
    EXPECT_FALSE(loja->dm->VEN.Active());

    entrypoints::RunPrint(QStringLiteral("RlCupomPromo"), {123, QStringLiteral("S")});
    EXPECT_EQ(cupons(), (QStringList{"S-000123-1", "S-000123-2", "S-000123-3"}));

    // Step 0: one coupon for the whole total, none for a total of 0.
    configuraCupons("0");
    loja->exec(QStringLiteral("UPDATE VENDAS SET VEN_TOTAL = 80 WHERE VEN_CODIGO = 904"));
    entrypoints::RunPrint(QStringLiteral("RlCupomPromo"), {904, QStringLiteral("V")});
    EXPECT_EQ(cupons(), QStringList{"V-000904-1"});
    loja->exec(QStringLiteral("UPDATE VENDAS SET VEN_TOTAL = 0 WHERE VEN_CODIGO = 904"));
    entrypoints::RunPrint(QStringLiteral("RlCupomPromo"), {904, QStringLiteral("V")});
    EXPECT_TRUE(cupons().isEmpty());
    // An origin other than the V and S used above yields no coupons.
    TFrmRelatorio f;
    f.CalculaCupons(QStringLiteral("X"));
    EXPECT_TRUE(cupons().isEmpty());
}

TEST_F(FichasTest, CustomerCardBarCodeAndModels)
{
    QImage logo(60, 40, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    ASSERT_TRUE(logo.save(loja->caminho(QStringLiteral("tervalo_cartao.jpg"))));
    loja->dm->LogoCartao = loja->caminho(QStringLiteral("tervalo_cartao.jpg"));
    // The bar code carries the customer code padded with zeros to eight digits, and the decoded
    // picture below must give back the same string.
    EXPECT_EQ(TFrmRelatorio::CodigoCartao(1234), QStringLiteral("00001234"));
    entrypoints::RunPrint(QStringLiteral("RLCartaoCliente"), {1234, 1});
    ASSERT_EQ(folhas.size(), 1u);
    const QString t = textosFolha();
    EXPECT_TRUE(t.contains(QStringLiteral("CLIENTE FIEL"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Validade: 31/12/2027"))) << t.toStdString();
    EXPECT_EQ(larguras(vxreport::Primitive::Image).size(), 1);
    // These widths are copied out now because the model 2 print puts a newer sheet at the back of
    // folhas; the first one is the base of the ratio checked at the end.
    const QList<double> menores = larguras(vxreport::Primitive::Rect);
    ASSERT_EQ(menores.size(), 2);
    EXPECT_FALSE(loja->dm->CON.Active());
    // The skip leaves the test body at once, so the decoding and the model 2 checks below run just
    // where the tool is installed. Checks that do not need it belong above this line.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg is not installed";
    const QString png = loja->caminho(QStringLiteral("cartao.png"));
    ASSERT_TRUE(vxreport::pageImage(folhas.back().pages.front(), 3.0).save(png));
    // With --raw the tool prints the decoded data without the symbology name in front, and
    // trimmed() drops the line end.
    EXPECT_EQ(
        testutil::runOutput(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), png})
            .trimmed(),
        QStringLiteral("00001234"));

    // Model 2: the larger card only, one per contact the grid holds.
    loja->dm->DataCase.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO IN (2, 1234)"),
                                      0);
    entrypoints::RunPrint(QStringLiteral("RLCartaoCliente"), {1234, 2});
    ASSERT_EQ(folhas.size(), 2u);
    EXPECT_EQ(textosFolha().count(QStringLiteral("Em caso de roubo")), 2);
    const QList<double> quadros = larguras(vxreport::Primitive::Rect);
    // Two contacts with two rectangles each make four. Every one must be about 340/303 = 1.122
    // times the width of the first model 1 rectangle, so ratios from roughly 1.102 to 1.142 pass.
    ASSERT_EQ(quadros.size(), 4);
    for (double w : quadros)
        EXPECT_NEAR(w / menores.front(), 340.0 / 303.0, 0.02);
}

TEST_F(FichasTest, BasketReceiptCompetence)
{
    // A January date makes the previous month fall in the previous year: with the clock at
    // 15/01/2027 the receipt must say 12/2026, not 00/2027 or 12/2027.
    rtl::setTestClock(QDateTime(QDate(2027, 1, 15), QTime(10, 0)));
    loja->dm->DataCase.OpenDataSetSQL(QStringLiteral("FUN"), QStringLiteral("WHERE FUN_CODIGO = 1"), 0);
    // The direct call takes the employee from the FUN dataset opened just above, while the named
    // print further down receives the code as its first argument.
    ImprimirReciboCesta(true);
    ASSERT_EQ(folhas.size(), 1u);
    // The text block may wrap: its lines read as one.
    const QString t = textosFolha().replace(QLatin1Char('\n'), QLatin1Char(' '));
    for (const char *s : {"RECIBO DE ENTREGA DE CESTA BÁSICA", "NOME:", "LOJA TESTE", "12.345.678/0001-95",
                          "RECEBI DE LOJA TESTE A CESTA BÁSICA REFERENTE A COMPETÊNCIA DE 12/2026.", "CAIXA"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    // Closed so that the named print starts without an open employee dataset, and the last check
    // can then expect it closed again.
    loja->dm->FUN.Close();
    // The grid passes the month and the year.
    entrypoints::RunPrint(QStringLiteral("ImprimirReciboCesta"), {1, 1, 2027});
    ASSERT_EQ(folhas.size(), 2u);
    EXPECT_TRUE(textosFolha()
                    .replace(QLatin1Char('\n'), QLatin1Char(' '))
                    .contains(QStringLiteral("COMPETÊNCIA DE 01/2027.")));
    EXPECT_FALSE(loja->dm->FUN.Active());
}

TEST_F(FichasTest, RmaWithoutExpectedAndReturnDates)
{
    entrypoints::RunPrint(QStringLiteral("ImprimirRMA"), {5});
    ASSERT_EQ(folhas.size(), 1u);
    const QString t = textosFolha();
    for (const char *s :
         {"RMA Nº 0000005", "data: 02/03/2026", "CLIENTE:", "MARIA CLIENTE", "N.F. ENVIO:", "8899",
          "N.F. COMPRA:", "4455", "ENVIO:", "03/03/2026", "FORNECEDOR LTDA",
          "PREVISÃO:", "RETORNO:", "ASSIST TEC", "QUANTIDADE:", "NAO LIGA", "SERIAL:", "SN123", "LOJA TESTE"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    // The captions stay, with no date after them.
    const QStringList linhas = t.split(QLatin1Char('\n'));
    const QRegularExpression data(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"));
    for (const char *rotulo : {"PREVISÃO:", "RETORNO:"}) {
        // Captions and values come out as separate lines, so the line after the caption is where a
        // date would stand. indexOf matches whole lines, and value(i + 1) gives an empty string if
        // the caption is the last line, which counts as no date.
        const qsizetype i = linhas.indexOf(QString::fromUtf8(rotulo));
        ASSERT_GE(i, 0) << rotulo;
        EXPECT_FALSE(data.match(linhas.value(i + 1)).hasMatch())
            << rotulo << " " << linhas.value(i + 1).toStdString();
    }
    EXPECT_FALSE(loja->dm->CON.Active());
    EXPECT_FALSE(loja->dm->RMA.Active());
}

TEST_F(FichasTest, ExpressQuoteEmptyAndWithAProduct)
{
    vxdb::MemDataSet &orc = loja->temp->ORC;
    if (!orc.Active())
        orc.Open();
    // The quote prints whatever ORC holds, so it is emptied for the case without products; it has
    // to be open before this.
    orc.EmptyDataSet();
    ImprimirOrcExpresso(QStringLiteral("DINHEIRO\nCARTÃO"), QStringLiteral("3 meses"), rtl::Currency(114),
                        QDate(2026, 4, 5));
    ASSERT_EQ(folhas.size(), 1u);
    QString t = textosFolha();
    for (const char *s :
         {"ORÇAMENTO", "Valor:", "R$ 114,00", "Garantia:", "3 meses", "Validade Orçamento:", "05/04/2026",
          "Formas de Pagto.:", "DINHEIRO", "CARTÃO", "Para maior clareza, firmo o presente", "LOJA TESTE"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    // The arrow marks product lines, so with ORC empty it must not appear; the second print, with
    // one product, must show it.
    EXPECT_FALSE(t.contains(QStringLiteral("→")));

    orc.Append();
    orc.FieldByName(QStringLiteral("PRO_NOME")).setAsString(QStringLiteral("CABO HDMI"));
    orc.FieldByName(QStringLiteral("ORC_QTDE")).setAsFloat(2.5);
    orc.FieldByName(QStringLiteral("ORC_VALOR")).setAsCurrency(rtl::Currency(10));
    orc.Post();
    // Empty texts and a null date must be accepted too. The total is passed in by the caller, here
    // 25 for 2.5 units at 10.
    ImprimirOrcExpresso(QString(), QString(), rtl::Currency(25), QDate());
    ASSERT_EQ(folhas.size(), 2u);
    t = textosFolha();
    for (const char *s : {"→", "2,5", "CABO HDMI", "R$ 25,00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    // The arrow is drawn in a font that has it.
    for (const vxreport::Primitive &p : folhas.back().pages.front().items)
        if (p.kind == vxreport::Primitive::Text && p.text == QStringLiteral("→")) {
            EXPECT_TRUE(QFontMetricsF(p.font).inFont(QChar(0x2192)));
        }
}

TEST_F(FichasTest, AgendaSheetOptionalSections)
{
    struct Caso
    {
        int codigo;
        bool visita, festa, observacoes;
    };
    for (const Caso c :
         {Caso{1, true, true, true}, Caso{2, false, false, true}, Caso{3, false, false, false}}) {
        // Dropping the sheets of the previous case keeps the size check below at one per print.
        folhas.clear();
        entrypoints::RunPrint(QStringLiteral("ImprimirAgendaEncomenda"), {c.codigo});
        ASSERT_EQ(folhas.size(), 1u);
        const QString t = textosFolha();
        EXPECT_TRUE(t.contains(QStringLiteral("AGENDAMENTO/ENCOMENDA")));
        EXPECT_TRUE(t.contains(QStringLiteral("Detalhes dos Produtos")));
        // Comparing with the flag checks both directions: the section must be there when expected
        // and absent otherwise. Agenda 1 has all three, 2 just the remarks, 3 none.
        EXPECT_EQ(t.contains(QStringLiteral("Visita:")), c.visita) << c.codigo;
        EXPECT_EQ(t.contains(QStringLiteral("Dia da Festa:")), c.festa) << c.codigo;
        EXPECT_EQ(t.contains(QStringLiteral("Observações Adicionais")), c.observacoes) << c.codigo;
        if (c.visita) {
            EXPECT_TRUE(t.contains(QStringLiteral("10/03/2026 10:00:00"))) << t.toStdString();
        }
        EXPECT_FALSE(loja->dm->AGP.Active());
    }
}

TEST_F(FichasTest, CustomerSheetBillingAddressAndNoStateLine)
{
    struct Caso
    {
        int codigo;
        bool cobranca;
        const char *nascimento;
    };
    // Customer 2 covers a missing birth date and no billing address; customer 4 has both.
    for (const Caso c : {Caso{2, false, "não informado"}, Caso{4, true, "17/05/1980"}}) {
        folhas.clear();
        entrypoints::RunPrint(QStringLiteral("ImprimirFichaCliente"), {c.codigo});
        ASSERT_EQ(folhas.size(), 1u);
        const QString t = textosFolha();
        for (const char *s : {"FICHA DO CLIENTE", "Documentos", "Iden. Estrageiro:", "Endereço", "Contato",
                              "Outras Informações", "ASSINATURA DO CLIENTE", "LOJA TESTE"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.nascimento))) << t.toStdString();
        EXPECT_EQ(t.contains(QStringLiteral("Endereço de Cobrança")), c.cobranca) << c.codigo;
        if (c.cobranca) {
            EXPECT_TRUE(t.contains(QStringLiteral("AV COBRANCA, 99"))) << t.toStdString();
        }
        // The state is looked for as a whole line, since a plain search for "SP" or "RJ" could
        // also hit letters inside longer words.
        const QStringList linhas = t.split(QLatin1Char('\n'));
        for (const char *uf : {"UF:", "SP", "RJ"})
            EXPECT_FALSE(linhas.contains(QLatin1String(uf))) << uf;
        EXPECT_FALSE(loja->dm->CON.Active());
    }
}

} // namespace
