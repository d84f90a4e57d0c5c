// The recipe printouts from the product list's report entries on the store's
// database: one yield with and without cost, rounded or not, read back from
// the PDF; the ten-yield landscape sheet with its stored yields; and a raw
// material whose quantity cannot be read stopping both before any sheet.
#include "appfixture.h"
#include "entrypoints.h"
#include "formauxreceita.h"
#include "imprimirreceita.h"
#include "platform/report/output.h"
#include "platform/ui/modal.h"
#include "printing_install.h"
#include "testutil.h"
#include "vx_controls.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_previewfr_form.h"
#include "vx_relmontado.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

using namespace vxreport;

namespace {

// Each test puts one product, a bread dough with four materials, in the store's database and runs
// a report entry through the program's data module. The imprime method scripts the answers to the
// dialogs and keeps the pages the preview was given, the text of an exception and the titles of
// the windows. The texto method then turns those pages into a PDF and reads it back as plain text
// to compare with the expected rows. The product record must be open before an entry runs, since
// an entry is given only its index.
class ReceitaTest : public apptest::StoreTest
{
  protected:
    // The base fixture comes first because it provides the database, the folder and the data
    // module used below. A failed ASSERT in it only leaves that function, so the failure is tested
    // here before anything is touched.
    void SetUp() override
    {
        StoreTest::SetUp();
        if (HasFatalFailure())
            return;
        InstallPrinting();
        // The dialog keeps its yields in the program's INI file: each test has
        // its own, so tests running side by side never share them.
        vxinifile::setProgramPath(dir->filePath(QStringLiteral("tervalo")));
        // The cost is 8,50 while the materials below add up to 4 + 1,998 + 1,5 + 3 = 10,498, so a
        // sheet showing 8,50 took it from this record and did not add up the lines. The stored
        // yield of 3 likewise differs from each yield typed in the tests.
        exec(QStringLiteral(
            "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_CODBARRAS, PRO_TIPO, PRO_UNIDADE, "
            "PRO_CATEGORIA, "
            "PRO_SETOR, PRO_FABRICANTE, PRO_ATIVO, PRO_ESTOQUE, PRO_CUSTO, PRO_VALORPROMO, PRO_VALOR1, "
            "PRO_VALOR2, "
            "PRO_VALOR3, PRO_VALOR4, PRO_VALOR5, PRO_RENDIMENTO, PRO_MODOPREPARO, NFA_CODIGO) VALUES (100, "
            "'MASSA DE PAO', '789100', 3, 'KG', 'PADARIA', 'LOJA', 'PROPRIA', 0, 0, 8.5, 15, 20, 21, 22, 23, "
            "24, 3, "
            "'Misture tudo e sove por dez minutos.', 1)"));
        // One case each: a whole quantity, a fraction that must be rounded, a material counted in
        // units and, with CUSTO as its unit, a cost that must not appear as a line on the sheets.
        materia(91, 101, "FARINHA", "KG", 4, "1");
        materia(92, 102, "ACUCAR", "KG", 6, "0.333");
        materia(93, 103, "OVO", "UN", 0.5, "3");
        materia(94, 104, "GAS", "CUSTO", 1.5, "2");
        // Opened after the inserts so that the record is found; the report entries print the
        // product this data set stands on.
        dm->DataCase.OpenDataSetSQL(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = :C"), 0,
                                    QVariantMap{{QStringLiteral("C"), 100}});
    }
    // The INI path goes back to empty before the base fixture takes down the folder it points
    // into.
    void TearDown() override
    {
        vxinifile::setProgramPath(QString());
        StoreTest::TearDown();
    }

    // Adds a raw material in two rows: the product with its cost and unit, then its link to
    // product 100. The quantity comes as text, so 0.333 reaches the SQL exactly as written, and
    // the product row must exist under the code the link names.
    void materia(int codigo, int produto, const char *nome, const char *unidade, double custo,
                 const char *qtde)
    {
        exec(QStringLiteral(
                 "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_TIPO, PRO_UNIDADE, PRO_CATEGORIA, "
                 "PRO_SETOR, PRO_FABRICANTE, PRO_ATIVO, PRO_ESTOQUE, PRO_CUSTO, PRO_VALOR1, NFA_CODIGO) "
                 "VALUES (%1, '%2', 2, '%3', 'PADARIA', 'LOJA', 'ACME', 0, 0, %4, 1, 1)")
                 .arg(produto)
                 .arg(QLatin1String(nome), QLatin1String(unidade))
                 .arg(custo));
        exec(QStringLiteral(
                 "INSERT INTO MATERIAPRIMA (MAT_CODIGO, PRO_CODIGO, MAT_PRODUTO, MAT_QTDE, MAT_QTDEEXT) "
                 "VALUES (%1, 100, %2, %3, '%4')")
                 .arg(codigo)
                 .arg(produto)
                 .arg(QLatin1String(qtde))
                 .arg(QLatin1String(qstrcmp(unidade, "CUSTO") == 0 ? "CUSTO" : unidade)));
    }

    // Runs the report entry, typing the yield when asked; the preview's
    // pages, or nothing when no preview opened.
    std::optional<PreparedReport> imprime(int indice, const QString &rendimento,
                                          const std::function<int(QDialog &)> &multiplos = {})
    {
        // Stays empty unless the preview's answer below runs, which is how a caller tells a
        // refused report from a printed one.
        std::optional<PreparedReport> paginas;
        ui::ModalAnswers r;
        // Entry 7 is given an empty yield, as its yields come from the TFrmAux_Receita dialog.
        r.add(QStringLiteral("Rendimento"), apptest::answerInput(rendimento));
        // The pages are copied while the preview is still open, so they outlive the dialog that
        // held them.
        r.add(QStringLiteral("TFrmPreviewFR"), [&](QDialog &d) {
            paginas = static_cast<TFrmPreviewFR &>(d).Prepared();
            return ui::mrCancel;
        });
        if (multiplos)
            r.add(QStringLiteral("TFrmAux_Receita"), multiplos);
        // An exception becomes text in erro, so a test can check the message and the windows that
        // were opened before it. The text is not cleared on success: a test calling this more than
        // once must clear it itself.
        try {
            dm->ImprimirReceitaRelatorio(indice);
        } catch (const std::exception &e) {
            erro = QString::fromUtf8(e.what());
        }
        janelas.clear();
        for (const ui::OpenedWindow &w : r.opened())
            janelas << w.title;
        return paginas;
    }

    // The first page as a picture in build/screens.
    static void guardaPagina(const PreparedReport &p, const QString &nome)
    {
        QLabel folha;
        // The label serves only to obtain a path from saveScreen; the picture of the page is then
        // written to that path. The report must have at least one page.
        pageImage(p.pages.at(0)).save(apptest::saveScreen(&folha, nome));
    }

    // The text of the pages as pdftotext reads it, blanks run together.
    QString texto(const PreparedReport &p)
    {
        auto dir = testutil::tempDir();
        const QString pdf = dir->filePath(QStringLiteral("receita.pdf"));
        savePdf(p, pdf);
        QProcess t;
        // The -layout option keeps the cells of a row on one line, and "-" sends the text to
        // standard output. With the blanks then run together, a row can be compared as "FARINHA 10
        // 4,00 40,00" whatever the width of its columns.
        t.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(t.waitForFinished(30000));
        return QString::fromUtf8(t.readAllStandardOutput()).simplified();
    }

    static bool temPdf() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

    QString erro;
    QStringList janelas;
};

} // namespace

TEST_F(ReceitaTest, OneYieldWithAndWithoutCost)
{
    if (!temPdf())
        GTEST_SKIP() << "pdftotext is not installed";
    // Sugar shows how the costs are worked out: 6 x 0,333 = 1,998 is printed as 2,00, yet the
    // total for ten is 19,98 and not 20,00, so it is multiplied before rounding. The unit cost is
    // thus that of the quantity for a yield of one, not the price of a kilo.
    const struct
    {
        int indice;
        QStringList tem;
        // Without cost, "40,00" stands for the flour's total, which would show up if the cost
        // column were still printed.
        QStringList naoTem;
    } casos[] = {
        // With cost: the quantities and costs for ten, the price table times ten.
        {3,
         {QStringLiteral("MASSA DE PAO / Rendimento: 10 KG"),
          QStringLiteral("Quantidade Matéria Prima Qtde. Frac. "
                         "Custo Unit. Custo Total"),
          QStringLiteral("FARINHA 10 4,00 40,00"), QStringLiteral("ACUCAR 3,33 2,00 19,98"),
          QStringLiteral("OVO 30 1,50 15,00"), QStringLiteral("Custo: R$ 8,50 R$ 85,00"),
          QStringLiteral("Promoção: R$ 15,00 R$ 150,00"), QStringLiteral("Tabela 1: R$ 20,00 R$ 200,00"),
          QStringLiteral("Tabela 5: R$ 24,00 R$ 240,00"), QStringLiteral("Modo de Preparo:"),
          QStringLiteral("Misture tudo e sove por dez minutos.")},
         {QStringLiteral("GAS")}},
        // Without cost: quantities only.
        {4,
         {QStringLiteral("MASSA DE PAO / Rendimento: 10 KG"),
          QStringLiteral("Quantidade Matéria Prima Qtde. Frac."), QStringLiteral("FARINHA 10"),
          QStringLiteral("Modo de Preparo:")},
         {QStringLiteral("Custo Unit."), QStringLiteral("Tabela 1:"), QStringLiteral("40,00"),
          QStringLiteral("GAS")}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.indice);
        const auto p = imprime(c.indice, QStringLiteral("10"));
        ASSERT_TRUE(p) << erro.toStdString();
        guardaPagina(*p, QStringLiteral("receita_%1").arg(c.indice));
        const QString t = texto(*p);
        for (const QString &s : c.tem)
            EXPECT_TRUE(t.contains(s)) << s.toStdString() << " in " << t.toStdString();
        for (const QString &s : c.naoTem)
            EXPECT_FALSE(t.contains(s)) << s.toStdString();
    }
}

TEST_F(ReceitaTest, RoundedQuantitiesAreWrittenInTheirFittingUnit)
{
    if (!temPdf())
        GTEST_SKIP() << "pdftotext is not installed";
    // Entries 5 and 6 round the quantities; 3 and 4 print them as calculated.
    const struct
    {
        int indice;
        bool arredondado;
    } casos[] = {{5, true}, {6, true}, {3, false}, {4, false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.indice);
        // The yield is typed with a decimal comma, as a user would, and must come back the same
        // way in the title.
        const auto p = imprime(c.indice, QStringLiteral("0,5"));
        ASSERT_TRUE(p) << erro.toStdString();
        const QString t = texto(*p);
        // The expected text comes from the function that formats quantities, so this checks that
        // the entry passes on the right yield and rounding choice, not the rounding itself. The
        // last check of the test keeps it meaningful: if both ways gave the same text, a wrong
        // choice would go unnoticed.
        const QString acucar =
            QtdeReceita(0.333, QStringLiteral("KG"), QStringLiteral("ACUCAR"), c.arredondado, 0.5);
        EXPECT_TRUE(t.contains(acucar + QStringLiteral(" ACUCAR")))
            << acucar.toStdString() << " in " << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("MASSA DE PAO / Rendimento: 0,5 KG")));
    }
    // The two ways differ for a third of a kilo in half a batch.
    EXPECT_NE(QtdeReceita(0.333, QStringLiteral("KG"), QString(), true, 0.5),
              QtdeReceita(0.333, QStringLiteral("KG"), QString(), false, 0.5));
}

TEST_F(ReceitaTest, TenYieldsSideBySideOnALandscapeSheet)
{
    std::optional<PreparedReport> p;
    bool arredondar = false;
    p = imprime(7, QString(), [&](QDialog &d) {
        auto &f = static_cast<TFrmAux_Receita &>(d);
        EXPECT_EQ(f.PnTitulo->Caption(), QStringLiteral("Receita: MASSA DE PAO"));
        // The INI file is new for this test, so nothing is stored yet and the dialog must offer
        // its defaults.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(f.Rendimento(i), TFrmAux_Receita::kPadroes[i]) << i;
        arredondar = f.CkArredondar->isChecked();
        EXPECT_EQ(f.Edts[2]->text(), QStringLiteral("10,000"));
        // Index 3 is the fourth yield: it is stored as RENDIMENTO04 and heads its column as "0
        // KG".
        f.Edts[3]->setValue(0.0);
        // F2 comes first, while the dialog is open, and Escape then closes it. The keys go to the
        // focused field, as they would from a keyboard.
        for (Qt::Key k : {Qt::Key_F2, Qt::Key_Escape})
            QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, k);
        return f.result();
    });
    // It starts as false, so this also fails if the dialog never opened.
    EXPECT_TRUE(arredondar);
    ASSERT_TRUE(p) << erro.toStdString();
    ASSERT_FALSE(p->pages.empty());
    EXPECT_GT(p->pages[0].size.width(), p->pages[0].size.height());
    guardaPagina(*p, QStringLiteral("receita_10_rendimentos"));
    EXPECT_FALSE(dm->MAT.Active());
    // The yields were kept before printing.
    EXPECT_EQ(ReadConfigNumber(QStringLiteral("RECEITA"), QStringLiteral("RENDIMENTO04"), -1), 0);
    EXPECT_EQ(ReadConfigNumber(QStringLiteral("RECEITA"), QStringLiteral("RENDIMENTO10"), -1), 75);
    EXPECT_TRUE(LoadConfig(QStringLiteral("RECEITA"), QStringLiteral("ARREDONDAR"), false).toBool());
    // A plain return, not a skip: the checks above need no pdftotext and still count.
    if (!temPdf())
        return;
    const QString t = texto(*p);
    EXPECT_TRUE(t.contains(QStringLiteral("789100 - MASSA DE PAO"))) << t.toStdString();
    EXPECT_TRUE(
        t.contains(QStringLiteral("Matéria Prima 1 KG 5 KG 10 KG 0 KG 20 KG 25 KG 30 KG 40 KG 50 KG 75 KG")))
        << t.toStdString();
    // Builds the whole flour row, the name followed by ten quantities, with 0 in the fourth place
    // as typed above. Matching it in one piece also checks the order of the columns.
    QStringList farinha{QStringLiteral("FARINHA")};
    for (int i = 0; i < 10; ++i)
        farinha << QtdeReceita(1, QStringLiteral("KG"), QStringLiteral("FARINHA"), true,
                               i == 3 ? 0 : TFrmAux_Receita::kPadroes[i]);
    EXPECT_TRUE(t.contains(farinha.join(QLatin1Char(' ')))) << farinha.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Modo de Preparo: Misture tudo e sove por dez minutos.")));
    EXPECT_FALSE(t.contains(QStringLiteral("GAS")));
}

TEST_F(ReceitaTest, AQuantityThatCannotBeReadShowsNoSheet)
{
    // Only the product's unit is spoiled; the link row keeps 0.333 and KG. The failure therefore
    // shows that the unit is read from the product.
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_UNIDADE = 'X1.2,' WHERE PRO_CODIGO = 102"));
    for (int indice : {3, 6}) {
        // Without this, the message of the previous entry could satisfy the check for this one.
        erro.clear();
        EXPECT_FALSE(imprime(indice, QStringLiteral("2")));
        EXPECT_TRUE(erro.contains(QStringLiteral(" não é um valor válido para a quantidade !")))
            << erro.toStdString();
        EXPECT_FALSE(janelas.contains(QStringLiteral("TFrmPreviewFR")));
    }
    erro.clear();
    const auto p = imprime(7, QString(), [](QDialog &d) {
        auto &f = static_cast<TFrmAux_Receita &>(d);
        // Caught inside the dialog so that the handler can go on and cancel it. With no exception
        // the property stays empty and the check for the material's name fails.
        try {
            f.BtnRelatorioClick();
        } catch (const std::exception &e) {
            d.setProperty("erro", QString::fromUtf8(e.what()));
        }
        EXPECT_TRUE(d.property("erro").toString().contains(QStringLiteral("ACUCAR")))
            << d.property("erro").toString().toStdString();
        return ui::mrCancel;
    });
    EXPECT_FALSE(p);
    // A report stopped halfway must leave neither a current report nor an open materials data set
    // behind for the next one.
    EXPECT_EQ(MontadoAtual(), nullptr);
    EXPECT_FALSE(dm->MAT.Active());
}
