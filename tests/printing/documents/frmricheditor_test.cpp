// The template editor window: its two modes, the placeholder list, the
// formatting actions and dialogs, saving and reopening, the close question,
// and printing copies as separate jobs.
#include "appfixture.h"
#include "frmlocalizar.h"
#include "frmricheditor.h"
#include "frmricheditorpara.h"
#include "platform/ui/modal.h"
#include "rtf_documento.h"
#include "testutil.h"
#include "vx_dialog_form.h"
#include "vx_inifile.h"
#include "vx_relrtf.h"
#include "vx_textfile.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder, placeholder list and set of scripted dialog answers.
// Answers are looked up by window title and one answer serves repeated openings, which is how
// three errors in one test all reach erros. TearDown fails a test whose erros is not empty, so a
// test that provokes errors must check them and clear the list.
class FrmRichEditorTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        dir = testutil::tempDir();
        // The old value is kept before it is overwritten, so that TearDown can put it back. TMPDIR
        // has to point to the test's folder before anything asks rtf_getfilename() for the working
        // file, or tests would share one file.
        tmpAntigo = qgetenv("TMPDIR");
        qputenv("TMPDIR", dir->path().toUtf8());
        vxinifile::setProgramPath(dir->filePath(QStringLiteral("sistema")));
        // The list is global, so entries left by an earlier test would shift the indexes. The
        // tests rely on position: row 0 is #CONTATONOME# and row 1 is #DATA_HOJE#, in the order
        // added here.
        rtf_flags.Clear();
        for (const auto &[nome, titulo] : {std::pair{"#CONTATONOME#", "CONTATO - Nome"},
                                           std::pair{"#DATA_HOJE#", "GERAL - Data de hoje"}}) {
            TReplaceFlag *f = rtf_flags.Add();
            f->FlagName = QString::fromLatin1(nome);
            f->FlagTitle = QString::fromLatin1(titulo);
        }
        respostas = std::make_unique<ui::ModalAnswers>();
        // An error dialog would block the test, so this answer takes its message and closes it
        // with 1. It captures the fixture, which is why TearDown drops the answers while erros
        // still exists.
        respostas->add(QStringLiteral("Erro"), [this](QDialog &d) {
            erros << static_cast<TFrmDialog &>(d).LblMens->text();
            return 1;
        });
        // Registers the form that rtf_edittext() opens under the title "Editor". The registration
        // is global and TearDown takes it back with rtf_seteditor(nullptr).
        InstallRichEditor();
    }
    void TearDown() override
    {
        // The check comes first, while the collected messages are at hand to be printed. It is an
        // EXPECT, so the global state below is restored even when it fails.
        EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
        respostas.reset();
        rtf_seteditor(nullptr);
        rtf_flags.Clear();
        rtf_documentview = false;
        vxinifile::setProgramPath(QString());
        qputenv("TMPDIR", tmpAntigo);
    }

    // A file written as the editor writes it, from plain text.
    QString arquivoCom(const QString &texto, const QString &nome = QStringLiteral("modelo.rtf"))
    {
        // The text goes through the same writer the form saves with, so a newline in texto becomes
        // a paragraph that loading gives back. The QFile closes when the function returns, so the
        // contents are on disk before the caller opens the path. The same nome used twice in a
        // test overwrites the file.
        QTextDocument d;
        d.setPlainText(texto);
        const QString arquivo = dir->filePath(nome);
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rtfdoc::Escrever(d));
        return arquivo;
    }

    // Selects the text's first occurrence in the editor.
    static void seleciona(TFrmRichEditor &f, const QString &texto)
    {
        // find() starts at the beginning and ignores case by default, so the text must be chosen
        // so that its first match is the wanted one: "fim" hits the first paragraph though both
        // end with it. A failed ASSERT returns from this helper, not from the calling test.
        QTextCursor c = f.MemEditor->document()->find(texto);
        ASSERT_FALSE(c.isNull()) << texto.toStdString();
        f.MemEditor->setTextCursor(c);
    }

    std::unique_ptr<QTemporaryDir> dir;
    QByteArray tmpAntigo;
    std::unique_ptr<ui::ModalAnswers> respostas;
    QStringList erros;
};

TEST_F(FrmRichEditorTest, TemplateModeListsThePlaceholdersAndDocumentViewOffersTheOutsideEditor)
{
    WriteFileAll(rtf_getfilename(), QString::fromLatin1(RTF_MODELO_VAZIO));
    struct Caso
    {
        bool documento;
        const char *tela;
    };
    // Both modes run in one fixture. The second answer for "Editor" takes over from the first, and
    // each captures its own turn's variables by reference, which holds because rtf_edittext()
    // returns after the dialog has closed.
    for (const Caso c : {Caso{false, "editor_modelo"}, Caso{true, "editor_documento"}}) {
        SCOPED_TRACE(c.tela);
        rtf_documentview = c.documento;
        bool mostrado = false;
        respostas->add(QStringLiteral("Editor"), [&](QDialog &d) {
            auto &f = static_cast<TFrmRichEditor &>(d);
            // The checks live in the dialog's answer, so they would be skipped silently if the
            // editor never opened. This mark, tested after rtf_edittext(), turns that into a
            // failure.
            mostrado = true;
            EXPECT_EQ(f.PC->currentIndex(), 0);
            EXPECT_EQ(f.PnMarca->isVisible(), !c.documento);
            EXPECT_EQ(f.PC->isTabVisible(f.PC->indexOf(f.T2)), !c.documento);
            EXPECT_EQ(f.PnEditor->isVisible(), c.documento);
            EXPECT_EQ(f.FileName, rtf_getfilename());
            EXPECT_FALSE(f.Modified);
            // The window opens at the size of the whole screen. This has to be checked before the
            // resize further down, which gives the saved pictures a size that does not depend on
            // the screen.
            EXPECT_EQ(f.size(), f.screen()->geometry().size());
            EXPECT_EQ(f.LbMarca->count(), 2);
            EXPECT_EQ(f.LbMarca->item(1)->text(), QStringLiteral("#DATA_HOJE#"));
            // The label starts with "----", which differs from the " --- " that LbMarcaClick()
            // writes when no row is selected.
            EXPECT_EQ(f.LblTags->text(), QStringLiteral("----"));
            if (!c.documento) {
                // A click shows the title, no selection " --- ".
                QTest::mouseClick(f.LbMarca->viewport(), Qt::LeftButton, {},
                                  f.LbMarca->visualItemRect(f.LbMarca->item(1)).center());
                EXPECT_EQ(f.LblTags->text(), QStringLiteral("GERAL - Data de hoje"));
                // Clearing the selection in code is not a click, so the handler is called by hand
                // to run its branch without a selection.
                f.LbMarca->clearSelection();
                f.LbMarcaClick();
                EXPECT_EQ(f.LblTags->text(), QStringLiteral(" --- "));
            }
            f.resize(1100, 640);
            apptest::saveScreen(&f, QString::fromLatin1(c.tela));
            if (!c.documento) {
                f.PC->setCurrentIndex(1);
                apptest::saveScreen(&f, QStringLiteral("editor_dicas"));
            }
            return ui::mrCancel;
        });
        rtf_edittext();
        EXPECT_TRUE(mostrado);
    }
}

TEST_F(FrmRichEditorTest, FormattingActionsAndDialogsApplyAndSurviveSaveAndReopen)
{
    TFrmRichEditor f;
    // FileName is set before show() because the form has its text loaded by the time show()
    // returns; the paragraph count is checked right after. Loading must not count as a change,
    // hence Modified is false.
    f.FileName = arquivoCom(QStringLiteral("Cliente: #CONTATONOME# fim\nSegundo parágrafo fim"));
    f.show();
    ASSERT_EQ(f.MemEditor->document()->blockCount(), 2);
    EXPECT_FALSE(f.Modified);

    // Double-click on a placeholder replaces the selection.
    seleciona(f, QStringLiteral("Segundo"));
    // Item rectangles are in the coordinates of the list's viewport, so the mouse events go to the
    // viewport and not to the list. Row 1 is #DATA_HOJE#, which takes the place of the selected
    // "Segundo" and leaves "#DATA_HOJE# parágrafo fim".
    const QRect item = f.LbMarca->visualItemRect(f.LbMarca->item(1));
    QTest::mouseClick(f.LbMarca->viewport(), Qt::LeftButton, {}, item.center());
    QTest::mouseDClick(f.LbMarca->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(f.MemEditor->document()->lastBlock().text(), QStringLiteral("#DATA_HOJE# parágrafo fim"));
    EXPECT_TRUE(f.Modified);

    // Bold on part of a placeholder, italic, underline, strike-out.
    seleciona(f, QStringLiteral("NOME"));
    f.act_negrito->trigger();
    seleciona(f, QStringLiteral("Cliente"));
    f.act_italico->trigger();
    f.act_sublinhado->trigger();
    f.act_taxado->trigger();
    // A colour, a background and a font from their dialogs.
    respostas->add(QStringLiteral("QColorDialog"), [](QDialog &d) {
        static_cast<QColorDialog &>(d).setCurrentColor(QColor(0, 0, 255));
        return int(QDialog::Accepted);
    });
    const QString familia = QFontDatabase::families().value(0);
    respostas->add(QStringLiteral("QFontDialog"), [&familia](QDialog &d) {
        static_cast<QFontDialog &>(d).setCurrentFont(QFont(familia, 18));
        return int(QDialog::Accepted);
    });
    seleciona(f, QStringLiteral("fim"));
    f.act_fontcolor->trigger();
    f.act_backcolor->trigger();
    f.FontEdit1->trigger();
    // Centred first paragraph; the paragraph dialog on the second.
    f.MemEditor->setTextCursor(QTextCursor(f.MemEditor->document()->firstBlock()));
    f.act_centro->trigger();
    // The values are chosen so that each can be told apart later. A left margin of 30 with a first
    // line of -10 is a hanging indent starting at 20; two tabs give two tab positions; numbering 5
    // is lower-case Roman; spacing 1 is 150 percent.
    respostas->add(QStringLiteral("Formatação de Parágrafo"), [](QDialog &d) {
        auto &p = static_cast<TFrmRichEditorPara &>(d);
        EXPECT_EQ(p.CbNumera->currentIndex(), 0);
        p.EdtLeft->setValue(30);
        p.EdtFirst->setValue(-10);
        p.EdtTabs->setValue(2);
        p.EdtTabSize->setValue(4);
        p.CbNumera->setCurrentIndex(5);
        p.CbEspacamento->setCurrentIndex(1);
        return ui::mrOk;
    });
    f.MemEditor->setTextCursor(QTextCursor(f.MemEditor->document()->lastBlock()));
    f.Action3->trigger();
    // Find and replace.
    respostas->add(QStringLiteral("Localizar e substituir"), [](QDialog &d) {
        auto &l = static_cast<TFrmLocalizar &>(d);
        l.EdtLocalizar->setText(QStringLiteral("parágrafo"));
        l.EdtSubstituir->setText(QStringLiteral("item"));
        EXPECT_EQ(l.SubstituirTudo(), 1);
        return ui::mrCancel;
    });
    f.act_substituir->trigger();

    // After saving, a placeholder takes the format of its first character.
    auto confere = [&familia](QTextDocument &d, bool salvo) {
        const QTextBlock b1 = d.firstBlock();
        const QTextBlock b2 = d.lastBlock();
        EXPECT_EQ(b2.text(), QStringLiteral("#DATA_HOJE# item fim"));
        EXPECT_EQ(b1.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // charFormat() describes the character before the cursor. Moving to one past the start of
        // the match therefore reads the format of its first character: for "Cliente" at position 0
        // the cursor goes to 1 and reports the "C".
        auto formato = [&d](const QString &texto) {
            QTextCursor c = d.find(texto);
            c.setPosition(c.selectionStart() + 1);
            return c.charFormat();
        };
        // Before saving, "NOME" is bold. After saving, the whole placeholder has the format of its
        // opening "#", which was never bold, so the expected value is the opposite of salvo.
        EXPECT_EQ(formato(QStringLiteral("NOME")).fontWeight() >= QFont::Bold, !salvo);
        EXPECT_FALSE(formato(QStringLiteral("CONTATO")).fontWeight() >= QFont::Bold);
        const QTextCharFormat cliente = formato(QStringLiteral("Cliente"));
        EXPECT_TRUE(cliente.fontItalic() && cliente.fontUnderline() && cliente.fontStrikeOut());
        const QTextCharFormat fim = formato(QStringLiteral("fim"));
        EXPECT_EQ(fim.foreground().color(), QColor(0, 0, 255));
        EXPECT_EQ(fim.background().color(), QColor(0, 0, 255));
        EXPECT_EQ(fim.fontFamilies().toStringList().value(0), familia);
        EXPECT_EQ(fim.fontPointSize(), 18);
        const QTextBlockFormat p = b2.blockFormat();
        EXPECT_EQ(p.leftMargin(), 30);
        EXPECT_EQ(p.textIndent(), -10);
        EXPECT_EQ(p.tabPositions().size(), 2);
        EXPECT_EQ(p.lineHeightType(), QTextBlockFormat::ProportionalHeight);
        EXPECT_EQ(p.lineHeight(), 150);
        // An ASSERT because the next line dereferences the list. It leaves this lambda and not the
        // test.
        ASSERT_NE(b2.textList(), nullptr);
        EXPECT_EQ(b2.textList()->format().style(), QTextListFormat::ListLowerRoman);
    };
    confere(*f.MemEditor->document(), false);

    f.act_salvar->trigger();
    EXPECT_FALSE(f.Modified);
    // A second form that loads from disk, so the formats checked come from the saved RTF and not
    // from the first form's memory.
    TFrmRichEditor reaberto;
    reaberto.FileName = f.FileName;
    reaberto.show();
    confere(*reaberto.MemEditor->document(), true);
    // The paragraph dialog opens with what the paragraph has.
    respostas->add(QStringLiteral("Formatação de Parágrafo"), [](QDialog &d) {
        auto &p = static_cast<TFrmRichEditorPara &>(d);
        EXPECT_EQ(p.EdtLeft->value(), 30);
        EXPECT_EQ(p.EdtFirst->value(), -10);
        EXPECT_EQ(p.EdtTabs->value(), 2);
        EXPECT_EQ(p.EdtTabSize->value(), 4);
        EXPECT_EQ(p.CbNumera->currentIndex(), 5);
        EXPECT_EQ(p.CbEspacamento->currentIndex(), 1);
        return ui::mrCancel;
    });
    reaberto.MemEditor->setTextCursor(QTextCursor(reaberto.MemEditor->document()->lastBlock()));
    reaberto.Action3->trigger();
    EXPECT_FALSE(reaberto.Modified);
}

TEST_F(FrmRichEditorTest, JustificationSurvivesSaveAndReopen)
{
    TFrmRichEditor f;
    f.FileName = arquivoCom(QStringLiteral("um\ndois"));
    f.show();
    // Nothing selected: the whole text; no notice is shown.
    f.act_justificado->trigger();
    // Although the action covers the whole text, it must not leave that text selected, or the next
    // key typed would replace it all.
    EXPECT_FALSE(f.MemEditor->textCursor().hasSelection());
    f.act_salvar->trigger();
    TFrmRichEditor reaberto;
    reaberto.FileName = f.FileName;
    reaberto.show();
    for (QTextBlock b = reaberto.MemEditor->document()->begin(); b.isValid(); b = b.next())
        EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify)
            << b.text().toStdString();
    // opened() lists the dialogs shown so far. The empty case is tested first because last() needs
    // at least one entry.
    EXPECT_TRUE(respostas->opened().isEmpty() ||
                respostas->opened().last().title != QStringLiteral("Informação"));
}

TEST_F(FrmRichEditorTest, TemplateWithBoldInsideAPlaceholderStillMerges)
{
    // The editor works on the working file, as the template editing does.
    WriteFileAll(rtf_getfilename(), QString::fromLatin1(RTF_MODELO_VAZIO));
    // Everything up to the save happens while rtf_edittext() is still running. The save puts the
    // text in the working file, so cancelling the window afterwards does not lose it for the
    // merge.
    respostas->add(QStringLiteral("Editor"), [](QDialog &d) {
        auto &f = static_cast<TFrmRichEditor &>(d);
        f.MemEditor->textCursor().insertText(QStringLiteral("Nome: #CONTATONOME#, em #DATA_HOJE#D012."));
        // This selection lies inside one placeholder, while "HOJE#D0" below crosses the closing
        // "#" into the width suffix. Together they break both a name and a width into differently
        // formatted runs, which saving must join again for the merge to recognise them.
        seleciona(f, QStringLiteral("TATONO"));
        f.act_negrito->trigger();
        seleciona(f, QStringLiteral("HOJE#D0"));
        f.act_fontcolor->trigger();
        f.act_salvar->trigger();
        return ui::mrCancel;
    });
    // The colour dialog opens from within the editor's answer, so its own answer must exist before
    // rtf_edittext() is called. The order of the two registrations does not matter, as the titles
    // differ.
    respostas->add(QStringLiteral("QColorDialog"), [](QDialog &d) {
        static_cast<QColorDialog &>(d).setCurrentColor(Qt::red);
        return int(QDialog::Accepted);
    });
    rtf_edittext();
    rtf_flags.GetItem(0)->FlagValue = QStringLiteral("ANA");
    rtf_flags.GetItem(1)->FlagValue = QStringLiteral("01/02/2026");
    const QString r = rtf_generatedocument();
    EXPECT_TRUE(r.contains(QStringLiteral("ANA"))) << r.toStdString();
    // D012 right-aligns the value in 12 characters and the date has 10, so two blanks precede it.
    // If the suffix had stayed broken, the date would appear without them.
    EXPECT_TRUE(r.contains(QStringLiteral("  01/02/2026"))) << r.toStdString();
    EXPECT_FALSE(r.contains(QLatin1Char('#'))) << r.toStdString();
}

TEST_F(FrmRichEditorTest, ClosingWithChangesAsksAndNoKeepsTheWindow)
{
    TFrmRichEditor f;
    f.FileName = arquivoCom(QStringLiteral("texto"));
    f.show();
    f.MemEditor->textCursor().insertText(QStringLiteral("mais "));
    // Cancel stands for "do not close". Both ways of closing, the command and close() itself, have
    // to ask and leave the window open, hence at least two dialogs are expected.
    respostas->add(QStringLiteral("Aviso"), ui::mrCancel);
    f.Action1->trigger();
    EXPECT_TRUE(f.isVisible());
    f.close();
    EXPECT_TRUE(f.isVisible());
    const auto &abertas = respostas->opened();
    ASSERT_GE(abertas.size(), 2);
    EXPECT_EQ(abertas.last().title, QStringLiteral("Aviso"));
    // Takes over from the Cancel answer. OK closes the window and discards the change: the file
    // read back below still holds "texto", without the inserted "mais ".
    respostas->add(QStringLiteral("Aviso"), ui::mrOk);
    f.close();
    EXPECT_FALSE(f.isVisible());
    // The file keeps what was saved.
    EXPECT_FALSE(rtfdoc::Escrever(*f.MemEditor->document()).isEmpty());
    QTextDocument salvo;
    rtfdoc::Ler(testutil::readFile(f.FileName), salvo);
    EXPECT_EQ(salvo.toPlainText(), QStringLiteral("texto"));

    // The outside editor's button closes the window (asking too) and flags the file.
    TFrmRichEditor doc;
    doc.FileName = f.FileName;
    // The mode is set before the form is shown. This form has no changes, so its button can close
    // it directly; AbrirEditorExterno stays readable after the window has closed.
    doc.ModoDocumento(true);
    doc.show();
    QTest::mouseClick(doc.SpeedButton1, Qt::LeftButton);
    EXPECT_FALSE(doc.isVisible());
    EXPECT_TRUE(doc.AbrirEditorExterno);
}

TEST_F(FrmRichEditorTest, BadFilesAndPicturesAreRefusedAndTheTextKept)
{
    TFrmRichEditor f;
    f.FileName = arquivoCom(QStringLiteral("texto bom"));
    f.show();
    const QString ruim = dir->filePath(QStringLiteral("ruim.rtf"));
    // Two groups are opened and none is closed, which the reader reports as an incomplete file.
    // The same path is then rewritten with plain text to get the other message.
    WriteFileAll(ruim, QStringLiteral("{\\rtf1 {\\b cortado"));
    EXPECT_FALSE(f.CarregarArquivo(ruim));
    WriteFileAll(ruim, QStringLiteral("não é rtf"));
    // This entry point gives no result to test, so its refusal shows in the second collected
    // message. The text comparison below proves that a failed load does not empty the editor
    // first.
    f.FileOpen1Accept(ruim);
    EXPECT_FALSE(f.InserirImagem(ruim));
    EXPECT_EQ(f.MemEditor->toPlainText(), QStringLiteral("texto bom"));
    ASSERT_EQ(erros.size(), 3);
    EXPECT_TRUE(erros[0].contains(QStringLiteral("incompleto")));
    EXPECT_TRUE(erros[1].contains(QStringLiteral("não está no formato RTF")));
    EXPECT_TRUE(erros[2].contains(QStringLiteral("imagem")));
    // The three errors were expected; left in the list they would fail the test in TearDown.
    erros.clear();
}

TEST_F(FrmRichEditorTest, CopiesPrintAsSeparateJobsHighestFirstWithTheirMarginsAndPictures)
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Sistema"));
    TFrmRichEditor f;
    f.FileName = arquivoCom(QStringLiteral("Contrato de teste"));
    f.show();
    QImage img(120, 80, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    const QString png = dir->filePath(QStringLiteral("figura.png"));
    img.save(png);
    f.MemEditor->moveCursor(QTextCursor::End);
    f.MemEditor->textCursor().insertBlock();
    ASSERT_TRUE(f.InserirImagem(png));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    QStringList trabalhos, arquivos;
    // The callback runs once per job, with the job's name already set and before its output is
    // written. That lets each copy go to its own file; with one shared file name, later copies
    // would overwrite earlier ones.
    PrintRichText(*f.MemEditor->document(), printer, 2, 3, 1.5, 1.5, 1.5, 1.5, [&](QPrinter &p, int copia) {
        trabalhos << p.docName();
        arquivos << dir->filePath(QStringLiteral("copia%1.pdf").arg(copia));
        p.setOutputFileName(arquivos.last());
    });
    EXPECT_EQ(trabalhos, QStringList({QStringLiteral("Sistema: cópia 3"), QStringLiteral("Sistema: cópia 2"),
                                      QStringLiteral("Sistema: cópia 1")}));
    // Files are in printing order, so index 0 is copy 3 and the expected number is 3 - i.
    for (int i = 0; i < arquivos.size(); ++i) {
        const QString info = testutil::runOutput(QStringLiteral("pdfinfo"), {arquivos[i]});
        EXPECT_TRUE(info.contains(QStringLiteral("Sistema: cópia %1").arg(3 - i))) << info.toStdString();
        // The text starts 1.5 cm (42.5 points) from the left and top edges.
        const QString caixas = testutil::runOutput(
            QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), arquivos[i], QStringLiteral("-")});
        // Takes the left and top edge of the box around the word "Contrato"; the part up to ">"
        // skips the other two edges. 1.5 cm is 1.5 / 2.54 * 72 = 42.52 points. The vertical
        // tolerance is wider because the top of a word's box also depends on the font's metrics.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>Contrato<"))
                .match(caixas);
        ASSERT_TRUE(m.hasMatch()) << caixas.toStdString();
        EXPECT_NEAR(m.captured(1).toDouble(), 42.52, 1.0);
        EXPECT_NEAR(m.captured(2).toDouble(), 42.52, 4.0);
        const QString imagens =
            testutil::runOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), arquivos[i]});
        // trimmed() removes the final line end, which would otherwise count as a fourth, empty
        // line.
        EXPECT_EQ(imagens.trimmed().split(QLatin1Char('\n')).size(), 3)
            << imagens.toStdString(); // header, rule, one
    }

    // The print command presets one copy.
    bool perguntou = false;
    // The answer sets up the printer the dialog works on, and the command then prints with it.
    // Switching it to PDF keeps the test off real printers, and the file's existence proves that
    // the job ran.
    respostas->add(QStringLiteral("QPrintDialog"), [&](QDialog &d) {
        perguntou = true;
        QPrinter *p = static_cast<QPrintDialog &>(d).printer();
        EXPECT_EQ(p->copyCount(), 1);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(dir->filePath(QStringLiteral("comando.pdf")));
        return int(QDialog::Accepted);
    });
    f.act_imprimir->trigger();
    EXPECT_TRUE(perguntou);
    EXPECT_TRUE(QFile::exists(dir->filePath(QStringLiteral("comando.pdf"))));
}

} // namespace
