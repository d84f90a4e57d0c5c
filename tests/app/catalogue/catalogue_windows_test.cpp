// Every case of the catalogue opens its list window and, when it adds rows,
// its record window on the store without an error; each window is saved to build/screens as
// "case_<ID>_lista.png" and "case_<ID>_cadastro.png" for a person to look at.
#include "appfixture.h"

#include "platform/ui/form.h"
#include "platform/ui/modal.h"
#include "platform/ui/screenfit.h"
#include "screenfit_check.h"
#include "vx_controls.h"
#include "vx_datacase.h"
#include "vx_dbgrid.h"
#include "vx_form_cad.h"
#include "vx_form_grid.h"
#include "vx_gridreport.h"
#include "vx_previewfr.h"
#include "vx_rel_lista.h"
#include "vx_rel_listasimples_form.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

using apptest::StoreTest;

namespace {

class CatalogueWindowsTest : public StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        attachQueryModule();
        // As after the login: money columns of the cases show their currency format.
        dm->CorrigeFMTBCDField();
        ASSERT_TRUE(folder.isValid());
        // The windows keep their layouts beside the program: a folder of the test's own.
        vxinifile::setProgramPath(folder.filePath(QStringLiteral("tervalo")));
        vxtrataerros::setErrorDialog([this](const QString &title, const QString &message) {
            errors << title + QStringLiteral(": ") + message;
        });
        // A purchase, a service order and two cash-book entries, so those lists show rows.
        exec(QStringLiteral(
            "INSERT INTO COMPRAS (COP_CODIGO, COP_DATA, COP_HORA, CON_CODIGO, FUN_CODIGO, COP_STATUS, "
            "COP_PAGO, COP_TOTAL, COP_FRETE) VALUES (1, CURRENT_DATE, CURRENT_TIME, 3, 1, 'RECEBIDA', 0, "
            "120, 10)"));
        exec(QStringLiteral(
            "INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, OSE_HORA, CON_CODIGO, FUN_CODIGO, OSE_STATUS, "
            "OSE_PAGO, OSE_CANCELADA, OSE_TOTAL) VALUES (1, CURRENT_DATE, CURRENT_TIME, 2, 1, "
            "'EM ANDAMENTO', 1, 1, 150)"));
        exec(QStringLiteral(
            "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CON_CODIGO, CAI_PLANO, "
            "CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO) VALUES (1, CURRENT_DATE, CURRENT_DATE + 30, 2, "
            "'CAIXA', 'VENDA Nº 000001', 80, 0)"));
        exec(QStringLiteral(
            "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_PAGAMENTO, CON_CODIGO, "
            "CAI_PLANO, CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO) VALUES (2, CURRENT_DATE, CURRENT_DATE, "
            "CURRENT_DATE, 3, 'CAIXA', 'COMPRA Nº 000001', 0, 130)"));
        // An invoice of the sale with its item, so the invoice lists show a row.
        exec(QStringLiteral(
            "INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_NUMERO, NTF_MODELO, NTF_SERIE, NTF_DATAEMITE, "
            "NTF_HORAEMITE, CON_CODIGO, NTF_NATUREZA, NTF_SAIDA, NTF_PRODUTOS, NTF_TOTAL) VALUES (1, 15, "
            "'55', '1', CURRENT_DATE, CURRENT_TIME, 2, 'VENDA DE MERCADORIA', '1', 80, 80)"));
        exec(QStringLiteral(
            "INSERT INTO NOTASITENS (NTI_CODIGO, NTF_CODIGO, PRO_CODIGO, NFA_CODIGO, NTI_QTDE, NTI_VALOR, "
            "NTI_TOTALPRODUTOS, NTI_TOTALNOTA) VALUES (1, 1, 10, 1, 2, 40, 80, 80)"));
        // The permission modules that guard the cases, granted to the user.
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

} // namespace

TEST_F(CatalogueWindowsTest, EveryCaseOpensItsListAndRecordWindows)
{
    TVXDataCase &dc = dm->DataCase;
    for (int i = 0; i < dc.FormMetrics.Count(); ++i) {
        TFormMetric *fm = dc.FormMetrics[i];
        const QString id = fm->ID();
        SCOPED_TRACE(id.toStdString());
        errors.clear();
        QString listShot, recordShot;
        {
            ui::ModalAnswers answers;
            answers.add(QStringLiteral("TFrmGrid"), [&](QDialog &d) {
                // As shown: the whole screen with the frame, its closing button in sight.
                screenfit::expectFits(d, {static_cast<TFrmGrid &>(d).BtnFechar});
                d.resize(1024, 600);
                QApplication::processEvents();
                listShot = apptest::saveScreen(&d, QStringLiteral("case_%1_lista").arg(id));
                // Its title panel names the case, the caption stays empty; no
                // taller or wider than the smallest screen served.
                EXPECT_EQ(d.windowTitle(), QString());
                EXPECT_EQ(static_cast<TFrmGrid &>(d).PnTitulo->Caption(), QStringLiteral("Controle de ") + fm->FormName);
                EXPECT_LE(d.minimumSizeHint().width(), 1366);
                EXPECT_LE(d.minimumSizeHint().height(), 768);
                // Its list report: every header in bold 8 point on one line.
                auto &g = static_cast<TFrmGrid &>(d);
                if (g.GridView->DataSet() && g.GridView->DataSet()->Active())
                    GridReportClick(dc, *fm, *g.GridView, grListaComLinhas);
                return ui::mrCancel;
            });
            answers.add(QStringLiteral("TFrmPreviewFR"), [&](QDialog &p) {
                auto *f = vxrellista::currentSimple();
                if (!f)
                    return int(ui::mrCancel);
                for (const auto &c : f->RlColumns->controls()) {
                    const auto &l = static_cast<const vxreport::Label &>(*c);
                    EXPECT_TRUE(l.font.pointSize() == 8 && l.font.bold() && !l.wordWrap)
                        << "header " << l.caption.toStdString();
                }
                if (id == QLatin1String("PRO")) {
                    QApplication::processEvents();
                    apptest::saveScreen(&p, QStringLiteral("relatorio_produtos"));
                }
                return int(ui::mrCancel);
            });
            try {
                // Every row, as after a search without conditions.
                dc.OpenDataSetSQL(id, QString(), 0);
                dc.ExecuteGrid(id);
            } catch (const std::exception &e) {
                ADD_FAILURE() << "list window: " << e.what();
            }
            EXPECT_FALSE(listShot.isEmpty()) << "the list window did not show";
        }
        // Its search window, fitting the smallest screen.
        if (fm->EnabledButtons.has(ebPesquisar)) {
            ui::ModalAnswers answers;
            QString searchShot;
            answers.add(QStringLiteral("TFrmSearch"), [&](QDialog &d) {
                QApplication::processEvents();
                searchShot = apptest::saveScreen(&d, QStringLiteral("case_%1_pesquisa").arg(id));
                screenfit::expectFits(d, {});
                // A field's caption holds the 105 pixels left of its inputs;
                // every other label shows its whole text.
                for (const QLabel *l : d.findChildren<QLabel *>())
                    if (l->isVisible() && l->text().endsWith(QLatin1String(" :"))) {
                        EXPECT_EQ(l->geometry(), QRect(1, 0, 105, 22)) << "search label " << l->text().toStdString();
                    } else if (l->isVisible() && !l->wordWrap() && !l->text().contains(QLatin1Char('\n'))) {
                        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width() + 1)
                            << "search label " << l->text().toStdString();
                    }
                return ui::mrCancel;
            });
            QString text;
            try {
                dc.ExecuteSearch(id, fm->DataSource, text);
            } catch (const std::exception &e) {
                ADD_FAILURE() << "search window: " << e.what();
            }
            EXPECT_FALSE(searchShot.isEmpty()) << "the search window did not show";
        }
        // The consultation screens have no record window.
        if (fm->EnabledButtons.has(ebAdicionar)) {
            // A new record, as the add command shows it.
            if (fm->DataSource)
                fm->DataSource->Close();
            ui::ModalAnswers answers;
            answers.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
                QApplication::processEvents();
                recordShot = apptest::saveScreen(&d, QStringLiteral("case_%1_cadastro").arg(id));
                auto &cad = static_cast<TFrmCad &>(d);
                screenfit::expectFits(d, {cad.BtnSalvar, cad.BtnCancelar});
                return ui::mrCancel;
            });
            QVariant key;
            try {
                dc.ExecuteCad(id, key);
            } catch (const std::exception &e) {
                ADD_FAILURE() << "record window: " << e.what();
            }
            EXPECT_FALSE(recordShot.isEmpty()) << "the record window did not show";
            EXPECT_FALSE(dc.CadSaved);
            if (fm->DataSource && fm->DataSource->Active()) {
                fm->DataSource->Cancel();
                fm->DataSource->Close();
            }
        }
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    }
}

// Every kind of input box fits the screen with its frame and shows its two buttons
// ("Acertar Estoque" asks for a number).
TEST_F(CatalogueWindowsTest, EveryInputBoxFitsTheScreenAndShowsItsButtons)
{
    for (int kind = 0; kind <= 11; ++kind) {
        SCOPED_TRACE(kind);
        ui::ModalAnswers answers;
        bool shown = false;
        answers.add(QStringLiteral("TFormValue"), [&](QDialog &d) {
            shown = true;
            QApplication::processEvents();
            auto &f = static_cast<TFormValue &>(d);
            screenfit::expectFits(d, {f.BtnOK, f.BtnCancel});
            EXPECT_GE(f.BtnOK->height(), 25);
            EXPECT_TRUE(f.Input->isVisible());
            EXPECT_EQ(f.Input->visibleRegion().boundingRect(), f.Input->rect());
            if (kind == 3)
                apptest::saveScreen(&d, QStringLiteral("entrada_acertar_estoque"));
            return ui::mrCancel;
        });
        QVariant result;
        GetValueForm(kind, QStringLiteral("Acertar Estoque"), QStringLiteral("Informe o estoque"), QVariant(), result,
                     kind == 11 ? QStringLiteral("CON_CODIGO") : QStringLiteral("UM\nDOIS"),
                     kind == 11 ? QStringLiteral("CON_NOME") : QString(), false, ccNormal,
                     kind == 11 ? QStringLiteral("CONTATOS") : QString(), QString(), &dm->BaseDados, &dm->DBTrans);
        EXPECT_TRUE(shown);
    }
}

// The tab keys a record window shows on its buttons work from whichever field has the cursor.
TEST_F(CatalogueWindowsTest, TabKeysWorkFromEveryFieldOfTheSaleWindow)
{
    TVXDataCase &dc = dm->DataCase;
    QStringList missed;
    int fields = 0;
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
        auto &f = static_cast<TFrmCad &>(d);
        EXPECT_TRUE(f.BtnT2->Caption().endsWith(QStringLiteral("CTRL+B")));
        for (QWidget *w : f.PC->widget(0)->findChildren<QWidget *>()) {
            if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
                continue;
            w->setFocus();
            QApplication::processEvents();
            if (QApplication::focusWidget() != w)
                continue;
            ++fields;
            // As X delivers it when Ctrl is let go first: the letter's release comes without Ctrl.
            QTest::keyPress(w, Qt::Key_B, Qt::ControlModifier);
            QTest::keyRelease(w, Qt::Key_B, Qt::NoModifier);
            QApplication::processEvents();
            if (f.PC->currentIndex() != 1)
                missed << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QApplication::processEvents();
            EXPECT_EQ(f.PC->currentIndex(), 0);
        }
        return ui::mrCancel;
    });
    QVariant key;
    dc.ExecuteCad(QStringLiteral("VEN"), key);
    EXPECT_GT(fields, 5);
    EXPECT_TRUE(missed.isEmpty()) << missed.join(QLatin1String(", ")).toStdString();
}

// The contact's record window is as wide as the widths of its field rows
// make it: its short CPF/CNPJ field widens nothing.
TEST_F(CatalogueWindowsTest, RecordWindowWidthComesFromTheFieldRows)
{
    TFormMetric *fm = dm->DataCase.GetFormMetric(QStringLiteral("CON"));
    ASSERT_TRUE(fm);
    int widest = 0, row = 0;
    for (int i = 0; i < fm->FieldMetrics.Count(); ++i) {
        const TFieldMetric *m = fm->FieldMetrics[i];
        if (!m->DataVisible.has(dtCad))
            continue;
        row += m->DataWidth + 120;
        if (m->DataCadPercent == 0) {
            widest = std::max(widest, row);
            row = 0;
        }
    }
    widest = std::max(widest, row) + 185;
    TFrmCad frm;
    frm.DataCase = &dm->DataCase;
    frm.FormMetric = fm;
    EXPECT_EQ(frm.CalcFormWidth(), std::max(std::min(widest, ui::largestClientSize(frm).width()), 600));
}
