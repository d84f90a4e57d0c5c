// Label-sheet models on the store's database: the model dialog (its checks,
// a new model's defaults, the borders choice), a model applied to a sheet
// and read back from the PDF, and the ways out that print nothing.
#include "appfixture.h"
#include "entrypoints.h"
#include "inicio.h"
#include "platform/report/output.h"
#include "platform/ui/modal.h"
#include "printing_install.h"
#include "testutil.h"
#include "vx_controls.h"
#include "vx_dbcontrols.h"
#include "vx_dbgrid.h"
#include "vx_etiqueta.h"
#include "vx_etiqueta_form.h"
#include "vx_etiqueta_imprimir.h"
#include "vx_lib.h"
#include "vx_previewfr_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace vxreport;

namespace {

// Gives the text of the label named LblMens, or an empty string when the dialog has none, so that
// a wrong dialog shows up as a failed comparison.
QString mensagemModelo(QDialog &d)
{
    auto *m = d.findChild<QLabel *>(QStringLiteral("LblMens"));
    return m ? m->text() : QString();
}

// Runs each test on the store's database with printing installed. modelo() stores a model,
// imprime() takes a sheet from start to end while answering the dialogs, and linhas() counts the
// drawn frame lines.
class ModelosTest : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        // The base class comes first: the start-up step below works on its data module.
        StoreTest::SetUp();
        InstallPrinting();
        ExecutarPassoInicio(TPassoInicio::Etiquetas, *dm);
        // The borders choice is a global that outlives a sheet, so it is cleared before and after
        // each test; one test leaves it switched on.
        EtiquetaBordas = false;
    }
    void TearDown() override
    {
        EtiquetaBordas = false;
        StoreTest::TearDown();
    }

    // Stores one model with a page height of 297 and top and bottom margins of 10. The arg() calls
    // fill the lowest marker left, so their order follows the statement and not the parameters:
    // height goes in before spacing.
    void modelo(const QString &nome, double largura, double esq, double dir, double espaco, int colunas,
                double altura)
    {
        exec(QStringLiteral(
                 "INSERT INTO ETIQUETAS (ETI_CODIGO, ETI_NOME, ETI_PAGWIDTH, ETI_PAGHEIGHT, ETI_MARGESQ, "
                 "ETI_MARGDIR, ETI_MARGSUP, ETI_MARGINF, ETI_ALTURA, ETI_ESPACO, ETI_COLUNAS) VALUES "
                 "(GEN_ID(GEN_ETIQUETAS_ID, 1), '%1', %2, 297, %3, %4, 10, 10, %5, %6, %7)")
                 .arg(nome)
                 .arg(largura)
                 .arg(esq)
                 .arg(dir)
                 .arg(altura)
                 .arg(espaco)
                 .arg(colunas));
    }

    // A sheet of labels C1..Cn ended through the model dialog's answer (none
    // in the direct mode); gives the preview's pages, empty when none opened.
    std::optional<PreparedReport> imprime(int etiquetas, bool direto, ui::ModalAnswer dialogo = {},
                                          const std::function<void(ui::ModalAnswers &)> &outras = {})
    {
        // One answering scope at a time: the dialog's own questions go here too.
        ui::ModalAnswers respostas;
        // All answers have to be in place before the sheet is ended, since the dialogs open and
        // close inside that call.
        if (outras)
            outras(respostas);
        std::optional<PreparedReport> paginas;
        // Keeps the prepared pages and cancels, so the preview sends nothing to a printer. If it
        // never opens, paginas stays empty, which is how the tests tell that nothing was printed.
        respostas.add(QStringLiteral("TFrmPreviewFR"), [&](QDialog &d) {
            paginas = static_cast<TFrmPreviewFR &>(d).Prepared();
            return ui::mrCancel;
        });
        if (dialogo)
            respostas.add(QStringLiteral("Etiquetas"), dialogo);
        // The warnings add up over all the imprime() calls of one test, so a test can check that a
        // whole series of them gave just one.
        respostas.add(QStringLiteral("Aviso"), [this](QDialog &d) {
            avisos << mensagemModelo(d);
            return ui::mrOk;
        });
        // Through the registry, with the arguments the data module's labels pass.
        entrypoints::RunPrint(QStringLiteral("etiqueta_imprimirstart"),
                              {QStringLiteral("[E][NOME]"), 0, false});
        // One call for each label, its values given as a list of NAME=value entries.
        for (int i = 1; i <= etiquetas; ++i)
            entrypoints::RunPrint(QStringLiteral("etiqueta_imprimiraddval"),
                                  {QStringList{QStringLiteral("NOME=C%1").arg(i)}});
        entrypoints::RunPrint(QStringLiteral("etiqueta_imprimirend"), {direto});
        // Whatever way the sheet ends, printed, cancelled or without a model, the global form and
        // its data set must be gone afterwards.
        EXPECT_FALSE(FrmEtiqueta);
        EXPECT_FALSE(EtiquetaDataSet);
        return paginas;
    }

    // Counts on the first page only. A framed label adds four lines, one for each side.
    static int linhas(const PreparedReport &p)
    {
        int n = 0;
        for (const Primitive &it : p.pages[0].items)
            n += it.kind == Primitive::Line;
        return n;
    }

    QStringList avisos;
};

} // namespace

TEST_F(ModelosTest, ModelPlacesTheCellsOfTheSheetInThePdf)
{
    // The direct mode takes the first model by name.
    modelo(QStringLiteral("UMA COLUNA"), 100, 3, 3, 0, 1, 20);
    // Stored second but first by name, so taking the oldest model would give the one-column sheet
    // and fail below.
    modelo(QStringLiteral("TRES COLUNAS"), 210, 3, 3, 5, 3, 30);
    const std::optional<PreparedReport> p = imprime(4, true);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->pageCount(), 1);
    // The other model is 100 mm wide, so this width shows which of the two was applied.
    EXPECT_EQ(p->setup.paperMm(), QSizeF(210, 297));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext missing";
    auto dir = testutil::tempDir();
    const QString pdf = dir->filePath(QStringLiteral("etiquetas.pdf"));
    savePdf(*p, pdf);
    QProcess texto;
    // -bbox writes each word with its box in points, measured from the top left of the page; the
    // last argument sends it to standard output.
    texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(30000));
    const QString html = QString::fromUtf8(texto.readAllStandardOutput());
    // Left-aligned texts start 2 units into their cells; the cells are
    // (204 - 2 x 5) / 3 mm wide and 5 mm apart, the rows 30 mm (113 units) high.
    const double pt = 72.0 / 25.4;
    // The page's 210 mm less the two margins of 3 leaves 204; three columns have two gaps of 5
    // between them, so a cell is 194 / 3 = 64.67 mm wide.
    const double celula = (204.0 - 10) / 3;
    QList<QPointF> posicoes;
    for (int i = 1; i <= 4; ++i) {
        // The words C1 to C4 occur once each; the pattern takes their left and top and passes over
        // the other two sides.
        const QRegularExpression palavra(
            QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>C%1</word>").arg(i));
        const QRegularExpressionMatch m = palavra.match(html);
        ASSERT_TRUE(m.hasMatch()) << i;
        posicoes << QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    // For i = 1 the cell starts at 3 + 69.67 = 72.67 mm, or 206.0 points, and 2 units of 0.75
    // point make it 207.5. C4 is back in the first column, since 3 % 3 = 0.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(posicoes[i].x(), (3 + (i % 3) * (celula + 5)) * pt + 2 * 0.75, 1.0) << i;
    EXPECT_NEAR(posicoes[1].y(), posicoes[0].y(), 0.1);
    // Rows are whole units high: 113 x 0.75 = 84.75 points. An exact 30 mm would be 85.04 and fall
    // outside the tolerance.
    EXPECT_NEAR(posicoes[3].y() - posicoes[0].y(), 113 * 0.75, 0.1);
}

TEST_F(ModelosTest, DialogChecksTheModelAndSavesANewOneWithItsDefaults)
{
    // Filled by the handlers while imprime() runs and checked after it has returned.
    QStringList erros;
    int salvo = 0;
    const auto p = imprime(
        1, false,
        [&](QDialog &d) {
            auto &f = static_cast<TFrmEtiquetaForm &>(d);
            // Without a model being added or changed the fields are locked.
            EXPECT_FALSE(f.PnCampos->isEnabled());
            f.BtnAdicClick();
            // During an edit, saving is possible, but neither printing nor moving to another model
            // in the grid.
            EXPECT_TRUE(f.Botao(TFrmEtiquetaForm::BtnSalva)->isEnabled());
            EXPECT_FALSE(f.Botao(TFrmEtiquetaForm::BtnOK)->isEnabled());
            EXPECT_FALSE(f.DBG->isEnabled());
            EXPECT_EQ(f.Campo(TFrmEtiquetaForm::EdtLargura)->text(), QStringLiteral("210 mm"));
            EXPECT_EQ(f.Campo(TFrmEtiquetaForm::EdtColunas)->text(), QStringLiteral("2"));
            apptest::saveScreen(&f, QStringLiteral("etiquetas_modelos"));
            // An empty name, then a left margin of 0, are refused in turn.
            const struct
            {
                // A step without a message only types a good value; one with a message also tries
                // to save and expects the refusal. Each bad value is followed by its repair, so
                // the next check is the one that answers.
                TDBEdit *edit;
                QString texto;
                const char *mensagem;
            } passos[] = {{f.Campo(TFrmEtiquetaForm::EdtNome), QString(), "O nome não deve estar vazio !"},
                          {f.Campo(TFrmEtiquetaForm::EdtNome), QStringLiteral("A4 DUAS"), nullptr},
                          {f.Campo(TFrmEtiquetaForm::EdtMargEsq), QStringLiteral("0"),
                           "A margem esquerda deve ser maior que zero !"},
                          {f.Campo(TFrmEtiquetaForm::EdtMargEsq), QStringLiteral("4"), nullptr}};
            for (const auto &s : passos) {
                s.edit->setFocus();
                s.edit->setText(s.texto);
                // setText() clears the line edit's modified flag, so it is set by hand to make the
                // text count as typed.
                s.edit->setModified(true);
                if (!s.mensagem)
                    continue;
                f.BtnSalvaClick();
                EXPECT_EQ(erros.last(), QString::fromUtf8(s.mensagem));
                // A refused model stays in edit, ready for another try.
                EXPECT_TRUE(f.Botao(TFrmEtiquetaForm::BtnSalva)->isEnabled());
            }
            f.BtnSalvaClick();
            // Read while the dialog is open, because the data set no longer exists once imprime()
            // returns.
            salvo = EtiquetaDataSet->FieldByName(QStringLiteral("ETI_CODIGO")).AsInteger();
            EXPECT_FALSE(f.Botao(TFrmEtiquetaForm::BtnSalva)->isEnabled());
            EXPECT_TRUE(f.Botao(TFrmEtiquetaForm::BtnOK)->isEnabled());
            return ui::answerKey(Qt::Key_Escape)(d);
        },
        [&](ui::ModalAnswers &r) {
            r.add(QStringLiteral("Erro"), [&](QDialog &e) {
                erros << mensagemModelo(e);
                return ui::mrOk;
            });
        });
    EXPECT_FALSE(p) << "Esc prints nothing";
    // Two in all: the last save brought no message, and no earlier one was compared twice.
    EXPECT_EQ(erros.size(), 2);
    EXPECT_GT(salvo, 0);
    // No condition is needed, as the new model is the only row. Only the name and the left margin
    // were typed; the other measures are the defaults, with the three decimals of their columns.
    EXPECT_EQ(value(QStringLiteral(
                  "SELECT ETI_NOME || '|' || ETI_PAGWIDTH || '|' || ETI_PAGHEIGHT || '|' || "
                  "ETI_MARGSUP || '|' || ETI_MARGINF || '|' || ETI_MARGESQ || '|' || ETI_MARGDIR || "
                  "'|' || ETI_ESPACO || '|' || ETI_COLUNAS || '|' || ETI_ALTURA FROM ETIQUETAS")),
              QStringLiteral("A4 DUAS|210.000|297.000|12.000|12.000|4.000|3.000|5.000|2|50.000"));
}

TEST_F(ModelosTest, BordersFrameEveryCellAndStayForTheDirectMode)
{
    modelo(QStringLiteral("DUAS"), 210, 5, 5, 4, 2, 40);
    const auto marcada = imprime(3, false, [](QDialog &d) {
        auto &f = static_cast<TFrmEtiquetaForm &>(d);
        f.CkBordas->setChecked(true);
        // F2 accepts the dialog with the selected model, here the only one.
        return ui::answerKey(Qt::Key_F2)(d);
    });
    ASSERT_TRUE(marcada);
    EXPECT_TRUE(EtiquetaBordas);
    // Three labels with four sides each. The fourth cell of the two-column sheet has no label and
    // gets no frame.
    EXPECT_EQ(linhas(*marcada), 3 * 4);
    // No dialog opens in the direct mode, so the borders can only come from the choice kept by the
    // sheet before: 2 x 4 = 8 lines.
    const auto direta = imprime(2, true);
    ASSERT_TRUE(direta);
    EXPECT_EQ(linhas(*direta), 2 * 4);
}

TEST_F(ModelosTest, NothingPrintsWithoutAChosenModel)
{
    // An empty list: "IMPRIMIR F2" closes the dialog, and nothing prints
    // since there is no model to apply.
    bool fechado = false;
    EXPECT_FALSE(imprime(1, false, [&](QDialog &d) {
        auto &f = static_cast<TFrmEtiquetaForm &>(d);
        f.Botao(TFrmEtiquetaForm::BtnOK)->Click();
        // Records that the button really closed the dialog with OK; the empty result alone would
        // look the same if the dialog had never opened.
        fechado = f.ModalResult() == ui::mrOk;
        return f.ModalResult();
    }));
    EXPECT_TRUE(fechado);
    // The direct mode without any model says so.
    EXPECT_FALSE(imprime(1, true));
    // One warning after both calls: the dialog's way out with an empty list gives none.
    EXPECT_EQ(avisos, (QStringList{QStringLiteral("Nenhum modelo de etiqueta cadastrado!")}));
    // A cancelled dialog with models stored.
    modelo(QStringLiteral("UMA"), 100, 2, 2, 0, 1, 20);
    EXPECT_FALSE(imprime(1, false, ui::answerKey(Qt::Key_Escape)));
}

TEST_F(ModelosTest, DeleteAsksFirst)
{
    modelo(QStringLiteral("APAGAR"), 100, 2, 2, 0, 1, 20);
    QStringList perguntas;
    imprime(
        1, false,
        [&](QDialog &d) {
            auto &f = static_cast<TFrmEtiquetaForm &>(d);
            // The first question is answered with cancel, so the row must still be there; the
            // second click is confirmed and removes it.
            f.BtnDelClick();
            EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ETIQUETAS")), QStringLiteral("1"));
            f.BtnDelClick();
            return ui::mrCancel;
        },
        [&](ui::ModalAnswers &r) {
            r.add(QStringLiteral("Excluir"), [&](QDialog &q) {
                perguntas << mensagemModelo(q);
                // The question has just been added to the list, so a size of 1 means the first
                // one.
                return perguntas.size() == 1 ? ui::mrCancel : ui::mrOk;
            });
        });
    EXPECT_EQ(perguntas, QStringList(2, QStringLiteral("Deseja excluir este modelo ?")));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ETIQUETAS")), QStringLiteral("0"));
}

TEST_F(ModelosTest, SkipCountAskedAtTheStart)
{
    // Each case gives the answer to the question, what is typed and how many cells must be
    // skipped. The start is called with 7, and none of the cases expects 7: once asked, the answer
    // replaces it, and an empty or cancelled one counts as 0.
    const struct
    {
        int resultado;
        const char *digitado;
        int pulados;
    } casos[] = {{ui::mrOk, "2", 2}, {ui::mrOk, "", 0}, {ui::mrCancel, "4", 0}};
    for (const auto &c : casos) {
        ui::ModalAnswers r;
        r.add(QStringLiteral("Pular Etiquetas"), [&c](QDialog &d) {
            auto &v = static_cast<TFormValue &>(d);
            // Focus and typed keys reach a field only in the active window, which a test run does
            // not give by itself.
            QApplication::setActiveWindow(&d);
            v.Input->setFocus();
            // Empties the field first, so that the typed digits do not join a number already
            // shown.
            if (auto *e = qobject_cast<QLineEdit *>(v.Input))
                e->clear();
            QTest::keyClicks(v.Input, QLatin1String(c.digitado));
            return c.resultado == ui::mrOk ? ui::answerKey(Qt::Key_F2)(d) : ui::mrCancel;
        });
        etiqueta_imprimirstart(QStringLiteral("[NOME]"), 7, true);
        ASSERT_TRUE(FrmEtiqueta);
        // A skipped label is held as a record like the others, so before any value is added the
        // count is the number of skipped cells.
        EXPECT_EQ(FrmEtiqueta->ETI.RecordCount(), c.pulados) << c.digitado;
        // The sheet is never ended here, so the global form is dropped by hand before the next
        // start.
        FrmEtiqueta.reset();
    }
    // Not asked: the given number.
    etiqueta_imprimirstart(QStringLiteral("[NOME]"), 3, false);
    EXPECT_EQ(FrmEtiqueta->ETI.RecordCount(), 3);
    FrmEtiqueta.reset();
}

TEST_F(ModelosTest, ClerkTypesOverTheDefaultsAndOnlyTheFieldChecksRefuseAModel)
{
    // The measures as the clerk types them, in the order of the fields on the
    // window: page width and height, top, bottom, left and right margins,
    // column spacing, columns and label height.
    struct Modelo
    {
        const char *medidas[9];
        const char *mensagem;
        // The field that must have the focus after the refusal.
        TFrmEtiquetaForm::Campos campo;
    };
    // Each model has one bad measure and is good in all the others, so only one check can answer.
    const Modelo recusados[] = {
        {{"100", "297", "12", "12", "3", "3", "5", "0", "50"},
         "O número de colunas deve ser maior que zero !",
         TFrmEtiquetaForm::EdtColunas},
        {{"100", "297", "12", "12", "3", "3", "5", "2", "-5"},
         "A altura da etiqueta deve ser maior que zero !",
         TFrmEtiquetaForm::EdtAlturaEtiqueta},
        {{"0", "297", "12", "12", "3", "3", "5", "2", "50"},
         "A largura da página deve ser maior que zero !",
         TFrmEtiquetaForm::EdtLargura},
    };
    QStringList erros;
    imprime(
        1, false,
        [&](QDialog &d) {
            auto &f = static_cast<TFrmEtiquetaForm &>(d);
            QApplication::setActiveWindow(&f);
            QTest::mouseClick(f.Botao(TFrmEtiquetaForm::BtnAdic), Qt::LeftButton);
            // Typed in small letters on purpose: the stored name read back at the end is in
            // capitals.
            QTest::keyClicks(f.Campo(TFrmEtiquetaForm::EdtNome), QStringLiteral("tres colunas"));
            // Same order as medidas, since digita() pairs the two by index.
            const QList<TDBEdit *> campos = {
                f.Campo(TFrmEtiquetaForm::EdtLargura),       f.Campo(TFrmEtiquetaForm::EdtAltura),
                f.Campo(TFrmEtiquetaForm::EdtMargSup),       f.Campo(TFrmEtiquetaForm::EdtMargInf),
                f.Campo(TFrmEtiquetaForm::EdtMargEsq),       f.Campo(TFrmEtiquetaForm::EdtMargDir),
                f.Campo(TFrmEtiquetaForm::EdtEspaco),        f.Campo(TFrmEtiquetaForm::EdtColunas),
                f.Campo(TFrmEtiquetaForm::EdtAlturaEtiqueta)};
            // A click past the end of the value, where the cursor would land
            // after it; what is typed replaces the value. The field a refusal
            // focused has its value selected already.
            const auto digita = [&](const Modelo &m) {
                QApplication::setActiveWindow(&f);
                for (int i = 0; i < campos.size(); ++i) {
                    TDBEdit *e = campos[i];
                    if (!e->hasFocus())
                        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() - 4, e->height() / 2));
                    EXPECT_TRUE(e->hasFocus()) << i;
                    // The whole value has to be selected, or the typed digits would be mixed with
                    // the old ones.
                    EXPECT_EQ(e->selectedText(), e->text()) << i;
                    QTest::keyClicks(e, QLatin1String(m.medidas[i]));
                }
            };
            for (const Modelo &m : recusados) {
                digita(m);
                // The index the next message will get. Reading it with value() gives an empty
                // string if none came, instead of running past the end.
                const int antes = static_cast<int>(erros.size());
                f.Botao(TFrmEtiquetaForm::BtnSalva)->Click();
                EXPECT_EQ(erros.size(), antes + 1) << m.mensagem;
                EXPECT_EQ(erros.value(antes), QString::fromUtf8(m.mensagem));
                EXPECT_EQ(f.focusWidget(), f.Campo(m.campo)) << m.mensagem;
                EXPECT_TRUE(f.Botao(TFrmEtiquetaForm::BtnSalva)->isEnabled()) << m.mensagem;
                // A refusal writes nothing to the database; the same new model is typed over in
                // the next round.
                EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ETIQUETAS")), QStringLiteral("0"))
                    << m.mensagem;
            }
            apptest::saveScreen(&f, QStringLiteral("etiquetas_modelo_recusado"));
            // The spacing is not checked and the sheet is the clerk's to size:
            // a negative spacing and a label taller than the page's free
            // height are saved as typed.
            digita({{"210", "297", "10", "10", "4", "4", "-2", "3", "290,5"}, nullptr, {}});
            f.Botao(TFrmEtiquetaForm::BtnSalva)->Click();
            // A disabled save button means that the model was accepted and the edit is over.
            EXPECT_FALSE(f.Botao(TFrmEtiquetaForm::BtnSalva)->isEnabled());
            EXPECT_EQ(f.Campo(TFrmEtiquetaForm::EdtLargura)->text(), QStringLiteral("210 mm"));
            return ui::answerKey(Qt::Key_Escape)(d);
        },
        [&](ui::ModalAnswers &r) {
            r.add(QStringLiteral("Erro"), [&](QDialog &e) {
                erros << mensagemModelo(e);
                return ui::mrOk;
            });
        });
    // One message for each refused model, so the last save raised none.
    EXPECT_EQ(erros.size(), std::size(recusados));
    EXPECT_EQ(value(QStringLiteral(
                  "SELECT ETI_NOME || '|' || ETI_PAGWIDTH || '|' || ETI_PAGHEIGHT || '|' || "
                  "ETI_MARGSUP || '|' || ETI_MARGINF || '|' || ETI_MARGESQ || '|' || ETI_MARGDIR || "
                  "'|' || ETI_ESPACO || '|' || ETI_COLUNAS || '|' || ETI_ALTURA FROM ETIQUETAS")),
              QStringLiteral("TRES COLUNAS|210.000|297.000|10.000|10.000|4.000|4.000|-2.000|3|290.500"));
}
