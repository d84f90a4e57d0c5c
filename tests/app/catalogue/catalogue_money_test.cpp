// Money as a store reads it, in every case of the catalogue that has rows: a
// money column shows the currency with cents in the list's grid, in its
// totals line and in its list report; a column that is no money (a quantity,
// a layout version) never shows the currency.
#include "appfixture.h"

#include "platform/report/textlayout.h"
#include "platform/ui/modal.h"
#include "vx_datacase.h"
#include "vx_dbgrid.h"
#include "vx_form_grid.h"
#include "vx_gridreport.h"
#include "vx_previewfr.h"
#include "vx_previewfr_form.h"
#include "vx_rel_lista.h"
#include "vx_rel_listasimples_form.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

using apptest::StoreTest;

namespace {

// "R$ 79,90", "-R$ 1.234,50", "R$ 0,123456": the symbol, whole units and at least the cents.
const QRegularExpression kMoeda(QStringLiteral("^-?R\\$ \\d{1,3}(\\.\\d{3})*,\\d{2,6}$"));

class CatalogueMoneyTest : public StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        attachQueryModule();
        // As after the login: money columns of the cases show their currency format.
        dm->CorrigeFMTBCDField();
        ASSERT_TRUE(folder.isValid());
        vxinifile::setProgramPath(folder.filePath(QStringLiteral("tervalo")));
        vxtrataerros::setErrorDialog([this](const QString &title, const QString &message) {
            errors << title + QStringLiteral(": ") + message;
        });
        // Rows whose amounts have cents a plain number would drop ("79,9").
        exec(QStringLiteral(
            "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CON_CODIGO, CAI_PLANO, "
            "CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO) VALUES (1, CURRENT_DATE, CURRENT_DATE + 30, 2, "
            "'CAIXA', 'VENDA Nº 000001', 79.9, 0)"));
        exec(QStringLiteral(
            "INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_NUMERO, NTF_MODELO, NTF_SERIE, NTF_DATAEMITE, "
            "NTF_HORAEMITE, CON_CODIGO, NTF_NATUREZA, NTF_SAIDA, NTF_PRODUTOS, NTF_TOTAL, NTF_VERSAO) VALUES "
            "(1, 15, '55', '1', CURRENT_DATE, CURRENT_TIME, 2, 'VENDA DE MERCADORIA', '1', 79.9, 79.9, 4)"));
        exec(QStringLiteral(
            "INSERT INTO NOTASITENS (NTI_CODIGO, NTF_CODIGO, PRO_CODIGO, NFA_CODIGO, NTI_QTDE, NTI_VALOR, "
            "NTI_TOTALPRODUTOS, NTI_TOTALNOTA) VALUES (1, 1, 10, 1, 2, 39.95, 79.9, 79.9)"));
        exec(QStringLiteral(
            "INSERT INTO SAT (SAT_CODIGO, CON_CODIGO, SAT_VERSAODADOSENT, SAT_INTER_DATA, SAT_INTER_SUBTOTAL, "
            "SAT_INTER_CHAVE) VALUES (1, 2, 0.08, CURRENT_DATE, 129, "
            "'CFe35260312345678000195590000000000011000000017')"));
        exec(QStringLiteral("INSERT INTO MDFE_VEICULOS (MDV_UUID, MDV_INT_IDENTIFICA) VALUES ('v1', 'CAMINHAO')"));
        exec(QStringLiteral("INSERT INTO MDFE (MDF_UUID, MDV_UUID, MDF_VERSAO, MDF_SERIE, MDF_NMDF, MDF_DEMI, "
                            "MDF_TOT_VCARGA, MDF_TOT_QCARGA) VALUES ('m1', 'v1', 3, 1, 1, CURRENT_DATE, 1500.5, "
                            "12.5)"));
        liberarModulos();
    }
    void TearDown() override
    {
        ClearModules();
        vxtrataerros::setErrorDialog(nullptr);
        vxinifile::setProgramPath(QString());
        StoreTest::TearDown();
    }

    QTemporaryDir folder;
    QStringList errors;
};

bool numerico(TFieldControl c)
{
    return c == fcNumeric || c == fcInteger || c == fcPercent || c == fcCurrency;
}

} // namespace

TEST_F(CatalogueMoneyTest, MoneyShowsCurrencyWithCentsInGridTotalsAndReport)
{
    TVXDataCase &dc = dm->DataCase;
    int casos = 0, colunas = 0;
    QStringList vistos;
    for (int i = 0; i < dc.FormMetrics.Count(); ++i) {
        TFormMetric *fm = dc.FormMetrics[i];
        const QString id = fm->ID();
        SCOPED_TRACE(id.toStdString());
        errors.clear();
        try {
            dc.OpenDataSetSQL(id, QString(), 0);
        } catch (const std::exception &) {
            continue; // a case that needs its search's conditions
        }
        if (!fm->DataSource || !fm->DataSource->Active() || fm->DataSource->IsEmpty())
            continue;
        ++casos;
        // The grid's money and other numeric columns, and what the report printed.
        QStringList textosRelatorio;
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("TFrmGrid"), [&](QDialog &d) {
            d.resize(1366, 700);
            QApplication::processEvents();
            auto &g = static_cast<TFrmGrid &>(d);
            TVXDbGrid &grid = *g.GridView;
            vxdb::DataSet *ds = grid.DataSet();
            if (!ds || ds->IsEmpty())
                return int(ui::mrCancel);
            ds->First();
            for (int c = 0; c < grid.ColumnCount(); ++c) {
                const TVXColumn &col = grid.Columns(c);
                const int fi = fm->IndexOfField(col.FieldName());
                if (!col.Visible() || fi < 0)
                    continue;
                const TFieldMetric &m = *fm->FieldMetrics[fi];
                const vxdb::Field *f = ds->FindField(col.FieldName());
                if (!f || f->IsNull() || !numerico(m.DataControl()))
                    continue;
                const QString celula = grid.GetCellText(*f);
                const std::string nome = (m.DataField + QStringLiteral(" \"") + m.DataDisplay + QStringLiteral("\"")).toStdString();
                if (m.DataControl() == fcCurrency) {
                    ++colunas;
                    vistos << id + QLatin1Char('.') + m.DataField;
                    EXPECT_TRUE(kMoeda.match(celula).hasMatch()) << "grid " << nome << ": " << celula.toStdString();
                } else {
                    EXPECT_FALSE(celula.contains(QStringLiteral("R$"))) << "grid " << nome << ": " << celula.toStdString();
                }
                // Its total under the grid, when it has one.
                if (auto *total = g.PnAgreg->findChild<QLabel *>(QStringLiteral("Agreg%1").arg(c));
                    total && m.DataAgreg != daNada && m.DataAgreg != daConta && total->text() != QStringLiteral("-")) {
                    if (m.DataControl() == fcCurrency) {
                        EXPECT_TRUE(kMoeda.match(total->text()).hasMatch())
                            << "total " << nome << ": " << total->text().toStdString();
                        // The whole text shows in its cell: no clipped "R".
                        EXPECT_LE(total->fontMetrics().horizontalAdvance(total->text()) + total->indent(),
                                  total->width())
                            << "total " << nome << ": " << total->text().toStdString();
                    } else {
                        EXPECT_FALSE(total->text().contains(QStringLiteral("R$")))
                            << "total " << nome << ": " << total->text().toStdString();
                    }
                }
            }
            GridReportClick(dc, *fm, grid, grListaComLinhas);
            return int(ui::mrCancel);
        });
        answers.add(QStringLiteral("TFrmPreviewFR"), [&](QDialog &p) {
            // The products' report: no two column headers touch ("Estoque Ativo");
            // a header longer than its column is cut at the column's edge.
            if (id == QLatin1String("PRO"))
                if (auto *f = vxrellista::currentSimple()) {
                    double fimAnterior = -1;
                    QString anterior;
                    for (const auto &c : f->RlColumns->controls()) {
                        const auto &l = static_cast<const vxreport::Label &>(*c);
                        const double w = vxreport::textWidth(l.font, l.caption);
                        const double inicio = std::max<double>(
                            l.left, l.alignment == vxreport::Alignment::Right    ? l.left + l.width - w
                                    : l.alignment == vxreport::Alignment::Center ? l.left + (l.width - w) / 2
                                                                                 : l.left);
                        if (fimAnterior >= 0) {
                            EXPECT_GE(inicio - fimAnterior, 3)
                                << anterior.toStdString() << " | " << l.caption.toStdString();
                        }
                        fimAnterior = std::min<double>(inicio + w, l.left + l.width);
                        anterior = l.caption;
                    }
                }
            const vxreport::PreparedReport r = static_cast<TFrmPreviewFR &>(p).Prepared();
            for (const vxreport::Page &pg : r.pages)
                for (const vxreport::Primitive &it : pg.items)
                    if (it.kind == vxreport::Primitive::Text)
                        textosRelatorio << it.text;
            return int(ui::mrCancel);
        });
        try {
            dc.ExecuteGrid(id);
        } catch (const std::exception &e) {
            ADD_FAILURE() << "list window: " << e.what();
        }
        // The report prints the money of the first row as the grid shows it,
        // and no number there is a bare amount with a single decimal.
        const QRegularExpression umaCasa(QStringLiteral("^-?[\\d.]+,\\d$"));
        for (const QString &t : textosRelatorio)
            EXPECT_FALSE(umaCasa.match(t).hasMatch()) << "report: " << t.toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    }
    // The cases with rows the fixture gives, their money columns seen.
    EXPECT_GE(casos, 10);
    for (const char *visto : {"NTF.NTF_TOTAL", "NTI.NTI_VALOR", "SAT.SAT_INTER_SUBTOTAL", "MDF.MDF_TOT_VCARGA",
                              "CAI.CAI_CREDITO"})
        EXPECT_TRUE(vistos.contains(QLatin1String(visto))) << visto << "\n" << vistos.join(QLatin1Char(' ')).toStdString();
}

// A column that is a version or a quantity is not money, in the record
// window's field either.
TEST_F(CatalogueMoneyTest, VersionsAndQuantitiesAreNoMoney)
{
    TVXDataCase &dc = dm->DataCase;
    const struct
    {
        const char *caso, *campo;
        const char *texto;
    } casos[] = {
        {"MDF", "MDF_VERSAO", "3"},
        {"SAT", "SAT_VERSAODADOSENT", "0,08"},
        {"MDF", "MDF_TOT_VCARGA", "R$ 1.500,50"},
        {"NTF", "NTF_TOTAL", "R$ 79,90"},
        {"NTF", "NTF_VERSAO", "4"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.caso) + "." + c.campo);
        TFormMetric *fm = dc.GetFormMetric(QLatin1String(c.caso));
        ASSERT_TRUE(fm);
        dc.OpenDataSetSQL(QLatin1String(c.caso), QString(), 0);
        ASSERT_TRUE(fm->DataSource && !fm->DataSource->IsEmpty());
        EXPECT_EQ(vxgridreport::displayText(fm->DataSource->FieldByName(QLatin1String(c.campo))), QLatin1String(c.texto));
    }
}
