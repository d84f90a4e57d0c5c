// The display formats the store's columns carry: a record number with its
// leading zeros, a percentage with its sign, a rental period in days, a
// quoted price with the currency; in the list's grid and, out of focus, on
// the record screen.
#include "appfixture.h"

#include "platform/ui/modal.h"
#include "vx_datacase.h"
#include "vx_dbcontrols.h"
#include "vx_dbgrid.h"
#include "vx_form_grid.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

using apptest::StoreTest;

namespace {

class CatalogueFormatsTest : public StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        vxtrataerros::setErrorDialog([this](const QString &title, const QString &message) {
            errors << title + QStringLiteral(": ") + message;
        });
        exec(QStringLiteral(
            "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CON_CODIGO, CAI_PLANO, "
            "CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO) VALUES (12, CURRENT_DATE, CURRENT_DATE, 2, "
            "'CAIXA', 'VENDA Nº 000001', 10, 0)"));
        exec(QStringLiteral("UPDATE CARTAO SET CAR_DESCONTO = 2.5 WHERE CAR_CODIGO = 1"));
        liberarModulos();
    }
    void TearDown() override
    {
        ClearModules();
        vxtrataerros::setErrorDialog(nullptr);
        StoreTest::TearDown();
    }

    // The text of the column in the first row of the case's list window.
    QString celula(const QString &caso, const QString &coluna)
    {
        QString texto = QStringLiteral("<no cell>");
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("TFrmGrid"), [&](QDialog &d) {
            d.resize(1024, 500);
            QApplication::processEvents();
            apptest::saveScreen(&d, QStringLiteral("formatos_") + caso.toLower());
            TVXDbGrid &grid = *static_cast<TFrmGrid &>(d).GridView;
            vxdb::DataSet *ds = grid.DataSet();
            if (ds && !ds->IsEmpty()) {
                ds->First();
                if (const vxdb::Field *f = ds->FindField(coluna))
                    texto = grid.GetCellText(*f);
            }
            return int(ui::mrCancel);
        });
        dm->DataCase.OpenDataSetSQL(caso, QString(), 0);
        dm->DataCase.ExecuteGrid(caso);
        return texto;
    }

    QStringList errors;
};

} // namespace

TEST_F(CatalogueFormatsTest, ColumnsShowTheirDisplayFormatInTheGrid)
{
    const struct
    {
        const char *caso, *coluna, *esperado;
    } casos[] = {
        {"VEN", "VEN_CODIGO", "000001"},  // a sale's number with six digits
        {"CAI", "CAI_CODIGO", "0000012"}, // a cash-book entry's with seven
        {"CAR", "CAR_DESCONTO", "2,5%"},  // a card's fee as a percentage
        {"LOP", "LOP_DIAS", "7 dia(s)"},  // a rental period in days
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(celula(QLatin1String(c.caso), QLatin1String(c.coluna)), QString::fromUtf8(c.esperado));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CatalogueFormatsTest, FormatsComeBackAtEveryOpeningAndTheQuotedPriceCarriesTheForeignSign)
{
    // An opening makes the fields anew: the format is there the second time too.
    for (int vez = 0; vez < 2; ++vez) {
        dm->COI.Close();
        dm->COI.Open();
        vxdb::Field *cotado = dm->COI.FindField(QStringLiteral("COI_VALORCOTADO"));
        ASSERT_NE(cotado, nullptr);
        EXPECT_EQ(cotado->DisplayFormat(), QStringLiteral("$ ,0.00####"));
        EXPECT_EQ(dm->COI.FieldByName(QStringLiteral("COI_LUCRO1")).DisplayFormat(),
                  QStringLiteral(",0.######%"));
        // The configuration row's percentages.
        dm->CFG.Close();
        dm->CFG.Open();
        for (const char *campo : {"CFG_PDV_ACRESCPORC", "CFG_LIMITE_DESCONTO"})
            EXPECT_EQ(dm->CFG.FieldByName(QLatin1String(campo)).DisplayFormat(), QStringLiteral("0.######%"))
                << campo;
    }
    // The record screen's edit shows the format out of focus and the bare value to type over.
    dm->PRO.Close();
    dm->PRO.Open();
    ASSERT_TRUE(dm->PRO.Locate(QStringLiteral("PRO_CODIGO"), 10));
    dm->PRO.Edit();
    dm->PRO.FieldByName(QStringLiteral("PRO_LUCRO1")).setAsFloat(12.5);
    TDBEdit edit;
    edit.DataLink()->setDataSource(&dm->PRO);
    edit.DataLink()->setDataField(QStringLiteral("PRO_LUCRO1"));
    EXPECT_EQ(edit.text(), QStringLiteral("12,5%"));
    dm->PRO.Cancel();
}

TEST_F(CatalogueFormatsTest, APostalCodeIsTypedIntoItsMaskAndKeptWithItsDotAndDash)
{
    const struct
    {
        const char *digitado, *gravado;
    } casos[] = {
        {"01310100", "01.310-100"}, // eight digits typed: the code as the post writes it
        {"", ""},                   // nothing typed: an empty code, not the mask's dot and dash
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.digitado);
        dm->CON.Close();
        dm->CON.Open();
        ASSERT_TRUE(dm->CON.Locate(QStringLiteral("CON_CODIGO"), 2));
        dm->CON.Edit();
        dm->CON.FieldByName(QStringLiteral("CON_CEP")).Clear();
        TDBEdit edit;
        edit.DataLink()->setDataSource(&dm->CON);
        edit.DataLink()->setDataField(QStringLiteral("CON_CEP"));
        edit.show();
        edit.setFocus();
        QTest::keyClick(&edit, Qt::Key_Home);
        QTest::keyClicks(&edit, QString::fromLatin1(c.digitado));
        edit.setModified(true);
        ASSERT_TRUE(edit.UpdateRecord());
        EXPECT_EQ(dm->CON.FieldByName(QStringLiteral("CON_CEP")).AsString(), QString::fromLatin1(c.gravado));
        dm->CON.Cancel();
    }
}
