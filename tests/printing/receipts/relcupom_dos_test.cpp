// The text-mode receipt printer: cells, margins, wrapping, abbreviation,
// accents, codes and its setup in the INI file.
#include "cupomfixture.h"
#include "platform/ui/modal.h"
#include "testutil.h"
#include "vx_inifile.h"
#include "vx_relcupom_dos.h"

#include <QFile>

namespace {

// Runs the printer on a file of the test's own and hands back the raw bytes, so that a test
// compares the whole output, line ends and codes included.
class PrintDosTest : public CupomTest
{
  protected:
    // The bytes the printer writes for the calls, on a file target.
    QByteArray imprime(TVXPrintSetup setup, const std::function<void(TVXPrintDos &)> &chamadas)
    {
        // The setup comes by value: the change of target stays in this copy, and a test may run
        // the same setup again with one field changed.
        setup.Impressora = caminho(QStringLiteral("dos.prn"));
        TVXPrintDos p;
        p.PrintSetup = setup;
        p.SaveConfig();
        p.PtrStart();
        // ASSERT_TRUE would not compile here, since it returns nothing and this method returns
        // bytes; a printer that did not open is reported and the run goes on.
        EXPECT_TRUE(p.Aberta());
        chamadas(p);
        // The end of the receipt is written here, such as the bottom margin's lines, so the file
        // is read only afterwards.
        p.PtrFinish();
        return testutil::readFile(setup.Impressora);
    }
    // The margins are added to the columns, not taken from them: setup(10, 2, 1) gives full lines
    // of 2 + 10 + 1 = 13 characters.
    static TVXPrintSetup setup(int colunas, int esquerda = 0, int direita = 0)
    {
        TVXPrintSetup s;
        s.Colunas = colunas;
        s.MargemEsquerda = esquerda;
        s.MargemDireita = direita;
        return s;
    }
};

} // namespace

TEST(PrintDos, AlinharTable)
{
    struct Caso
    {
        const char *texto;
        TVXPtrAlinha alinha;
        int largura;
        const char *esperado;
    };
    // A cut keeps the start of the text whatever the alignment: "abcdefgh" at 5 gives "abcde" both
    // to the right and to the left.
    const Caso casos[] = {
        {"ab", paCentro, 7, "  ab   "},          // padding 5 cut to 2, one more space
        {"abcd", paCentro, 8, "  abcd  "},
        {"abcdefgh", paDireita, 5, "abcde"},     // longer than the width: cut
        {"abc", paDireita, 6, "   abc"},
        {"abc", paEsquerda, 6, "abc   "},
        {"abcdefgh", paEsquerda, 5, "abcde"},
        {"abc", paEsquerda, 0, ""},
        {"abc", paDireita, -2, ""},              // a negative width is an empty cell
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TVXPrintDos::Alinhar(QString::fromUtf8(c.texto), c.alinha, c.largura), QString::fromUtf8(c.esperado))
            << c.texto << " " << c.largura;
}

TEST(PrintDos, AbreviarTable)
{
    struct Caso
    {
        const char *texto;
        int maximo;
        const char *esperado;
    };
    // The maximum is a goal, not a limit: 12 is asked for the mouse and 19 characters come back. A
    // comma or semicolon that ends a word outlives the shortening ("USB," becomes "U.,"), and a
    // text that already fits still loses its outer blanks.
    const Caso casos[] = {
        // BIVOLT and BRANCA shorten; 10W (two digits) and LED (not looked at) stay;
        // the first word is not counted, so the result stays longer than 15.
        {"LAMPADA LED BRANCA BIVOLT 10W", 15, "LAMPADA LED B. B. 10W"},
        {"  CABO  ", 15, "CABO"},
        {"MOUSE OPTICO USB, PRETO; GAMER", 12, "MOUSE O. U., P.; G."},
        {"PLACA MAE DDR4/DDR5 SOQUETE", 10, "PLACA MAE DDR4/DDR5 S."}, // a "/" word stays
        {"TECLADO  MECANICO", 8, "TECLADO  M."},                    // double space: an empty word
    };
    for (const Caso &c : casos) {
        QString r;
        TVXPrintDos::Abreviar(QString::fromUtf8(c.texto), c.maximo, r);
        EXPECT_EQ(r, QString::fromUtf8(c.esperado)) << c.texto;
    }
}

TEST(PrintDos, FormatCodesAndAccents)
{
    QString t = QStringLiteral("sem");
    // A number without a code leaves the caller's string as it was, while a known one replaces it
    // rather than adding to it: "sem" is gone after the next call.
    TVXPrintDos::GetPrintFormatCommand(9, true, t);
    EXPECT_EQ(t, QStringLiteral("sem"));
    TVXPrintDos::GetPrintFormatCommand(0, true, t);
    EXPECT_EQ(t.toLatin1(), QByteArray("\x1B\x47"));
    TVXPrintDos::GetPrintFormatCommand(3, false, t);
    EXPECT_EQ(t.toLatin1(), QByteArray("\x12"));
    // One letter gives one letter, 14 small and 14 capital, so a text keeps its length and its
    // columns when the accents go.
    EXPECT_EQ(TVXPrintDos::RemoveAcento(QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ")),
              QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCU"));
    // Letters outside the printer's list, and "&", stay.
    EXPECT_EQ(TVXPrintDos::RemoveAcento(QStringLiteral("ñ è ì ä Ñ È & ý")), QStringLiteral("ñ è ì ä Ñ È & ý"));
}

TEST_F(PrintDosTest, LinesWithMarginsBreakAndTrace)
{
    // The three margin figures differ from one another, so a swapped margin or a width that
    // includes them shows in the bytes.
    const QByteArray bytes = imprime(setup(10, 2, 1), [](TVXPrintDos &p) {
        p.PtrLine(QStringLiteral("ABCDEFGHIJKLMN"));            // cut to 10, margins around
        p.PtrLineBreak(QStringLiteral("0123456789abcdefghiABCDEF")); // 10, space + 9, space + 6
        p.PtrLineBreak(QString());                              // the margins only
        p.PtrLineTrace(true);
        // The last argument puts one blank between the columns: "ab" filled to 4, the blank and
        // "cd" set right in 4 make 9 characters with five blanks in the middle.
        p.PtrLineColumns({QStringLiteral("ab"), QStringLiteral("cd")}, {paEsquerda, paDireita}, {4, 4}, true);
        p.PtrJumpLines(1);                                      // no margins
        p.PtrCommand(QStringLiteral("\x1B\x6D"));               // no margins, no accents
    });
    // Short lines are not filled up to the width: "ABCDEF" has the left margin, the blank of a
    // continued line and the right margin, and then the line ends.
    EXPECT_EQ(bytes, QByteArray("  ABCDEFGHIJ \r\n"
                                "  0123456789 \r\n"
                                "   abcdefghi \r\n"
                                "   ABCDEF \r\n"
                                "   \r\n"
                                "  __________ \r\n"
                                "  ab     cd \r\n"
                                "\r\n"
                                "\x1B\x6D\r\n"))
        << bytes.toStdString();
    // One finished print counts once, however many lines it had.
    EXPECT_EQ(linhasCortaTudo(), 1);
}

TEST_F(PrintDosTest, FormattingAndAbbreviationOnlyWhenAsked)
{
    TVXPrintSetup s = setup(15);
    s.Comprimir = true;
    s.MargemSuperior = 1;
    s.MargemInferior = 2;
    // Without Formatar, neither the bold call nor Comprimir writes anything, not even an empty
    // line: the three line ends are the top margin of 1 and the bottom margin of 2.
    EXPECT_EQ(imprime(s, [](TVXPrintDos &p) { p.FmtNegrito(true); }), QByteArray("\r\n\r\n\r\n"));
    s.Formatar = true;
    const QByteArray formatado = imprime(s, [](TVXPrintDos &p) {
        p.FmtNegrito(true);
        p.ExecutaAbreviar = true;
        p.PtrLine(QStringLiteral("LAMPADA LED BRANCA BIVOLT 10W"));
        p.PtrLineCenter(QStringLiteral("LAMPADA LED BRANCA BIVOLT 10W")); // no abbreviation here
        p.FmtNegrito(false);
    });
    // The codes stand on lines of their own, inside the top and bottom margins. The abbreviated
    // text has 21 characters and is still cut to 15, which leaves "LAMPADA LED B." and a blank;
    // the centred one is cut as it came.
    EXPECT_EQ(formatado, QByteArray("\r\n\x0F\r\n\x1B\x47\r\nLAMPADA LED B. \r\nLAMPADA LED BRA\r\n\x1B\x48\r\n"
                                    "\x12\r\n\r\n\r\n"));
}

TEST_F(PrintDosTest, AccentsAreRemovedOrKeptAsWindows1252)
{
    // The same text is printed twice with one field changed. The bytes of "ñ" and "è" must match
    // in both runs, because the removal does not know these letters.
    TVXPrintSetup s = setup(40);
    EXPECT_EQ(imprime(s, [](TVXPrintDos &p) { p.PtrLine(QStringLiteral("ação ñè")); }),
              QByteArray("acao \xF1\xE8\r\n"));
    s.Acentuar = true;
    EXPECT_EQ(imprime(s, [](TVXPrintDos &p) { p.PtrLine(QStringLiteral("ação ñè")); }),
              QByteArray("a\xE7\xE3o \xF1\xE8\r\n"));
}

TEST_F(PrintDosTest, SetupRoundTripsThroughTheSectionWithTheEmptyName)
{
    TVXPrintDos p;
    p.LoadConfig(); // nothing stored yet: the defaults
    EXPECT_EQ(p.PrintSetup.Colunas, 48);
    EXPECT_EQ(p.PrintSetup.Impressora, QStringLiteral("LPT1"));
    EXPECT_TRUE(p.PrintSetup.Comprimir);
    EXPECT_FALSE(p.PrintSetup.Formatar);
    // Comprimir, like the columns and the target, gets a value other than its default, so a field
    // that was not stored would come back as the default and fail.
    p.PrintSetup.Colunas = 33;
    p.PrintSetup.Impressora = QStringLiteral("\\\\caixa\\termica");
    p.PrintSetup.MargemSuperior = 2;
    p.PrintSetup.UsaAssignPrn = true;
    p.PrintSetup.Comprimir = false;
    p.SaveConfig();
    // A second object shares no field with the first, so what it holds after loading came through
    // the stored settings.
    TVXPrintDos q;
    q.LoadConfig();
    EXPECT_EQ(q.PrintSetup.Colunas, 33);
    EXPECT_EQ(q.PrintSetup.Impressora, QStringLiteral("\\\\caixa\\termica"));
    EXPECT_EQ(q.PrintSetup.MargemSuperior, 2);
    EXPECT_TRUE(q.PrintSetup.UsaAssignPrn);
    EXPECT_FALSE(q.PrintSetup.Comprimir);
    // Reads the key past the printer class, which fixes where the setup is kept and not just that
    // the class can read its own writing.
    EXPECT_EQ(LoadConfig(QString(), QStringLiteral("COLUNAS"), 0).toInt(), 33);
}

TEST_F(PrintDosTest, ClosedPrinterWritesNothingAndFinishAddsNoMarker)
{
    TVXPrintDos p;
    p.PrintSetup.Impressora = caminho(QStringLiteral("sem/pasta/dos.prn"));
    p.SaveConfig();
    p.PtrStart();
    EXPECT_FALSE(p.Aberta());
    // Calls on a printer that did not open must be harmless: they add no message of their own, so
    // the single error below stands for the whole run.
    p.PtrLine(QStringLiteral("nada"));
    p.PtrCommand(QStringLiteral("nada"));
    p.PtrFinish();
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].contains(QStringLiteral("Ocorreu um erro ao imprimir: "))) << erros[0].toStdString();
    EXPECT_EQ(linhasCortaTudo(), 0);
    erros.clear();
}
