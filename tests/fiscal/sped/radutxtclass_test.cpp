// The line writer: every filler's edge cases under two regional settings,
// lines and the buffer's flushes to a Windows-1252 file.
#include "radutxtclass.h"
#include "testutil.h"

#include "formatsettings.h"
#include "formatting.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <clocale>
#include <gtest/gtest.h>

namespace {

// The writer as the EFD component sets it up.
struct EscritorEFD : TRADuTXTClass
{
    // Messages reported through OnError, in order; tests expecting a silent writer check that it
    // is empty.
    QStringList erros;
    EscritorEFD()
    {
        setDelimitador(QStringLiteral("|"));
        setTrimString(true);
        setCurMascara(QStringLiteral("#0.00"));
        // The handler keeps this object's address, so a copy of the struct would go on reporting
        // into the original's list.
        OnError = [this](const QString &m) { erros << m; };
    }
};

// One call to a filler and the field it must give. The expected text starts with the delimiter,
// because the fillers put it before the value; it is UTF-8 and has to be decoded as such.
struct CasoCampo
{
    const char *nome;
    std::function<QString(TRADuTXTClass &)> campo;
    const char *esperado;
};

// Text is filled on the left and cut on the right, so "ABC" in 5 gives "00ABC" and "ABCDEFG" gives
// "ABCDE". With the mask "#" the decimals are kept but the separator is dropped: 1234.567 with two
// places becomes 123457, then 0000123457 in ten positions. A minus sign stays in front of the
// zeros and takes up one position: -12.5 gives -000001250.
const std::vector<CasoCampo> &casosCampo()
{
    // Built once and shared, so both regional runs and the comparison use the same order and can
    // be matched by index. Two rounding rules are pinned: 0.125 with two places goes away from
    // zero to 0,13, while with a four-place mask 0.00005 gives 0,0000 and 0.00015 gives 0,0002, to
    // the even digit.
    static const std::vector<CasoCampo> casos = {
        {"texto preenchido", [](auto &w) { return w.CampoTexto("ABC", 5); }, "|00ABC"},
        {"texto cortado", [](auto &w) { return w.CampoTexto("ABCDEFG", 5); }, "|ABCDE"},
        {"texto vazio nulo", [](auto &w) { return w.CampoTexto("", 0, true); }, "|"},
        {"texto vazio", [](auto &w) { return w.CampoTexto("", 3, false, ' '); }, "|   "},
        {"texto com brancos", [](auto &w) { return w.CampoTexto("  X  "); }, "|X"},
        {"texto com brancos preenchido", [](auto &w) { return w.CampoTexto("  X  ", 3); }, "|00X"},
        {"texto com brancos cortado", [](auto &w) { return w.CampoTexto("  ABCDEF ", 4); }, "|ABCD"},
        {"texto outro caractere", [](auto &w) { return w.CampoTexto("7", 3, false, ' '); }, "|  7"},
        {"texto com delimitador", [](auto &w) { return w.CampoTexto("A|B"); }, "|A|B"},
        {"inteiro zero nulo", [](auto &w) { return w.CampoInteiro(0, 0, true); }, "|"},
        {"inteiro zero", [](auto &w) { return w.CampoInteiro(0); }, "|0"},
        {"inteiro preenchido", [](auto &w) { return w.CampoInteiro(7, 3); }, "|007"},
        {"inteiro negativo", [](auto &w) { return w.CampoInteiro(-7, 4); }, "|-007"},
        {"inteiro grande", [](auto &w) { return w.CampoInteiro(9876543210LL); }, "|9876543210"},
        {"numero mascara padrao", [](auto &w) { return w.CampoNumero(1234.567, 0, 2); }, "|1234,57"},
        {"numero mascara com milhar",
         [](auto &w) { return w.CampoNumero(1234567.891, 0, 2, false, '0', "#,##0.00"); }, "|1.234.567,89"},
        {"numero metade para longe do zero", [](auto &w) { return w.CampoNumero(0.125, 0, 2); }, "|0,13"},
        {"numero quatro casas, metade par abaixo",
         [](auto &w) { return w.CampoNumero(0.00005, 0, 4, false, '0', "#0.0000"); }, "|0,0000"},
        {"numero quatro casas, metade par acima",
         [](auto &w) { return w.CampoNumero(0.00015, 0, 4, false, '0', "#0.0000"); }, "|0,0002"},
        {"numero negativo com mascara", [](auto &w) { return w.CampoNumero(-2.5, 0, 2); }, "|-2,50"},
        {"numero zero nulo", [](auto &w) { return w.CampoNumero(0, 0, 2, true); }, "|"},
        {"numero zero", [](auto &w) { return w.CampoNumero(0, 0, 2); }, "|0,00"},
        {"numero sem separador", [](auto &w) { return w.CampoNumero(1234.567, 10, 2, false, '0', "#"); },
         "|0000123457"},
        {"numero sem separador 12,5", [](auto &w) { return w.CampoNumero(12.5, 10, 2, false, '0', "#"); },
         "|0000001250"},
        {"numero sem separador sem casas", [](auto &w) { return w.CampoNumero(2.5, 3, 0, false, '0', "#"); },
         "|003"},
        {"numero sem separador negativo",
         [](auto &w) { return w.CampoNumero(-12.5, 10, 2, false, '0', "#"); }, "|-000001250"},
        {"numero sem separador que arredonda a zero, nulo",
         [](auto &w) { return w.CampoNumero(0.001, 10, 2, true, '0', "#"); }, "|"},
        {"numero sem separador nulo", [](auto &w) { return w.CampoNumero(12.5, 10, 2, true, '0', "#"); },
         "|0000001250"},
        {"decimal zero nulo", [](auto &w) { return w.CampoDecimal(0, 2, true); }, "|"},
        {"decimal zero", [](auto &w) { return w.CampoDecimal(0, 2); }, "|0,00"},
        {"decimal seis casas", [](auto &w) { return w.CampoDecimal(1.5, 6); }, "|1,500000"},
        {"decimal 2,5 com tres", [](auto &w) { return w.CampoDecimal(2.5, 3); }, "|2,500"},
        {"decimal 0,125 com duas", [](auto &w) { return w.CampoDecimal(0.125, 2); }, "|0,13"},
        {"decimal -0,125 com duas", [](auto &w) { return w.CampoDecimal(-0.125, 2); }, "|-0,13"},
        {"decimal 2,5 inteiro", [](auto &w) { return w.CampoDecimal(2.5, 0); }, "|3"},
        {"decimal sem milhar", [](auto &w) { return w.CampoDecimal(1234567.891, 2); }, "|1234567,89"},
        {"decimal variante vazia", [](auto &w) { return w.CampoDecimalVariant(QVariant(), 3); }, "|"},
        {"decimal variante nula",
         [](auto &w) { return w.CampoDecimalVariant(QVariant(QMetaType::fromType<double>()), 3); }, "|"},
        {"decimal variante zero", [](auto &w) { return w.CampoDecimalVariant(QVariant(0), 2); }, "|0,00"},
        {"decimal variante", [](auto &w) { return w.CampoDecimalVariant(QVariant(2.5), 1); }, "|2,5"},
        {"numero variante vazia", [](auto &w) { return w.CampoNumeroVariant(QVariant()); }, "|"},
        {"numero variante", [](auto &w) { return w.CampoNumeroVariant(QVariant(12.5), 10, 2, '0', "#"); },
         "|0000001250"},
        {"numero variante zero", [](auto &w) { return w.CampoNumeroVariant(QVariant(0)); }, "|0,00"},
        {"data vazia nula", [](auto &w) { return w.CampoData(QDate(), "ddmmyyyy", true); }, "|"},
        {"data", [](auto &w) { return w.CampoData(QDate(2020, 3, 1)); }, "|01032020"},
        {"data e hora", [](auto &w) { return w.CampoData(QDateTime(QDate(2020, 1, 31), QTime(23, 59))); },
         "|31012020"},
        {"data vazia sem nulo", [](auto &w) { return w.CampoData(QDate(), "ddmmyyyy", false); }, "|30121899"},
    };
    return casos;
}

// Every field of the table, in one text.
QStringList camposDaTabela()
{
    // A new writer for each pass, so nothing set up under one regional setting is carried into the
    // other.
    EscritorEFD w;
    QStringList out;
    for (const CasoCampo &c : casosCampo())
        out << c.campo(w);
    return out;
}

// The process and program regional settings a test runs under; restored after.
class Regional
{
  public:
    // The program's format settings are copied before the body changes them, since the function
    // returns the shared object itself.
    explicit Regional(bool brasileiro) : m_salvo(rtl::FormatSettings())
    {
        // A null locale only asks for the current one. The answer points to storage that a later
        // setlocale may overwrite, so it is copied into a string.
        m_locale = std::setlocale(LC_ALL, nullptr);
        if (brasileiro) {
            std::setlocale(LC_ALL, "pt_BR.UTF-8");
            QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
            rtl::FormatSettings() = rtl::TFormatSettings::ptBR();
        } else {
            std::setlocale(LC_ALL, "C");
            QLocale::setDefault(QLocale::c());
            // The separators here are the reverse of those expected in the fields. A filler that
            // read the program's settings would write 1234.57 in this run and be caught.
            rtl::FormatSettings().DecimalSeparator = QLatin1Char('.');
            rtl::FormatSettings().ThousandSeparator = QLatin1Char(',');
        }
    }
    // Undoes the changes at the end of the scope, even when a fatal assertion leaves the test
    // early.
    ~Regional()
    {
        std::setlocale(LC_ALL, m_locale.c_str());
        QLocale::setDefault(QLocale::system());
        rtl::FormatSettings() = m_salvo;
    }

  private:
    rtl::TFormatSettings m_salvo;
    std::string m_locale;
};

} // namespace

TEST(TRADuTXTClass, FillersGiveTheSameFieldsUnderAnyRegionalSetting)
{
    // Each pass has its own scope, so the first setting is undone before the second is applied and
    // the comparison below runs under neither.
    QStringList c, br;
    {
        Regional r(false);
        c = camposDaTabela();
    }
    {
        Regional r(true);
        br = camposDaTabela();
    }
    // Fatal on purpose: the loop indexes both lists by the position in the table, and a shorter
    // list would be read past its end.
    ASSERT_EQ(c.size(), static_cast<qsizetype>(casosCampo().size()));
    for (std::size_t i = 0; i < casosCampo().size(); ++i) {
        const CasoCampo &caso = casosCampo()[i];
        // Both runs are held against the fixed text and not against each other, so an error common
        // to the two settings still shows.
        EXPECT_EQ(c[static_cast<qsizetype>(i)], QString::fromUtf8(caso.esperado)) << caso.nome << " (C)";
        EXPECT_EQ(br[static_cast<qsizetype>(i)], QString::fromUtf8(caso.esperado)) << caso.nome << " (pt-BR)";
    }
}

TEST(TRADuTXTClass, DelimiterInsideATextIsRemovedOnlyWhenAsked)
{
    EscritorEFD w;
    // Removal is off until asked for: the delimiter goes through as it is, and a reader would see
    // two fields.
    EXPECT_EQ(w.CampoTexto("A|B"), "|A|B");
    w.setReplaceDelimitador(true);
    EXPECT_EQ(w.CampoTexto("A|B"), "|AB");
    // A text that is nothing but the delimiter ends as an empty field, with only the leading
    // delimiter left.
    EXPECT_EQ(w.CampoTexto("|"), "|");
    // Taken out before the blanks are trimmed and the field is filled.
    EXPECT_EQ(w.CampoTexto(" A| B ", 5), "|00A B");
    // Without its delimiters the text is " X ", trimmed to "X" and then filled to three. Trimming
    // first would leave the inner blanks in the field.
    EXPECT_EQ(w.CampoTexto("| X |", 3), "|00X");
    // A column padded with blanks after its text.
    EXPECT_EQ(w.CampoTexto("AB|C" + QString(40, ' ')), "|ABC");
    // Without trimming only the delimiter goes; the blanks at both ends are kept.
    w.setTrimString(false);
    EXPECT_EQ(w.CampoTexto(" A|B "), "| AB ");
    w.setTrimString(true);
    // A delimiter of two characters is removed as a unit, and it is also what the field starts
    // with.
    w.setDelimitador(QStringLiteral("##"));
    EXPECT_EQ(w.CampoTexto(" A## B "), "##A B");
}

TEST(TRADuTXTClass, DatesAreWrittenAsTheGeneralDateFormattingWritesThem)
{
    EscritorEFD w;
    // The edges of the year: fewer than four digits, five digits and a year before Christ. 30
    // December 1899 is there because it is also the day written for an empty date, and 29 February
    // for the leap year.
    const QList<QDate> datas = {
        QDate(1, 1, 1),     QDate(999, 12, 31), QDate(1000, 1, 1),   QDate(1899, 12, 30), QDate(2020, 2, 29),
        QDate(2024, 5, 31), QDate(2024, 10, 1), QDate(9999, 12, 31), QDate(10000, 1, 1),  QDate(-44, 3, 15)};
    for (const QDate &d : datas) {
        for (const QString &mascara :
             {QStringLiteral("ddmmyyyy"), QStringLiteral("dd/mm/yyyy"), QStringLiteral("yyyymmdd")}) {
            // The expected text comes from the general formatting function, so the filler may take
            // a shorter way for common masks but must not differ from it for any of these dates.
            const QString esperado = QLatin1Char('|') + rtl::FormatDateTime(mascara, d);
            EXPECT_EQ(w.CampoData(d, mascara), esperado)
                << qPrintable(d.toString(Qt::ISODate)) << " " << qPrintable(mascara);
            // The masks have no time part, so the hour given here must leave no trace in the
            // field.
            const QDateTime momento(d, QTime(13, 45, 10));
            EXPECT_EQ(w.CampoData(momento, mascara), QLatin1Char('|') + rtl::FormatDateTime(mascara, momento))
                << qPrintable(d.toString(Qt::ISODate)) << " " << qPrintable(mascara);
        }
    }
}

TEST(TRADuTXTClass, NumberWiderThanItsFieldIsWrittenWhole)
{
    EscritorEFD w;
    // Unlike text, a number is never cut to its width, as dropping digits would change the value.
    // The next case becomes 12345 once the separator is gone, one digit more than its four
    // positions.
    EXPECT_EQ(w.CampoInteiro(12345, 3), "|12345");
    EXPECT_EQ(w.CampoNumero(123.45, 4, 2, false, '0', "#"), "|12345");
    // The excess width is not reported either; a caller that needs a strict width has to check it
    // itself.
    EXPECT_TRUE(w.erros.isEmpty()) << w.erros.join('\n').toStdString();
}

TEST(TRADuTXTClass, NonNumericVariantRaises)
{
    EscritorEFD w;
    // The text "12" could be converted, yet it is refused like "abc": the type held by the variant
    // decides, not its content.
    for (const QVariant &v : {QVariant(QStringLiteral("abc")), QVariant(QStringLiteral("12"))}) {
        try {
            w.CampoNumeroVariant(v);
            ADD_FAILURE() << "no exception for " << v.toString().toStdString();
        } catch (const ERADuTXTClassErro &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Parâmetro \"Value\" não possui um valor numérico."));
        }
    }
    EXPECT_THROW(w.CampoDecimalVariant(QVariant(QStringLiteral("abc")), 2), ERADuTXTClassErro);
}

TEST(TRADuTXTClass, ChecksReportThroughOnErrorAndGoOn)
{
    EscritorEFD w;
    w.Verificar(true, "nunca");
    w.Verificar(false, "falhou");
    // The arguments fill the placeholders in order and a doubled percent sign comes out as one, so
    // "%d%%" with 7 gives "7%".
    w.VerificarFmt(false, "(0-0000) ENTIDADE: O CNPJ \"%s\" digitado é inválido! %d%%", {"123", 7});
    w.VerificarFmt(true, "nunca %s", {"x"});
    // Both failures are in the list, so the first did not stop the second, and the checks that
    // held left nothing.
    EXPECT_EQ(w.erros, QStringList({"falhou", "(0-0000) ENTIDADE: O CNPJ \"123\" digitado é inválido! 7%"}));

    TRADuTXTClass semEvento;
    semEvento.NotificarErro("perdida"); // no handler: nothing happens
}

TEST(TRADuTXTClass, AdicionarLinhaClosesWithTheDelimiterAndSkipsEmptyLines)
{
    EscritorEFD w;
    // The result is the line's position in the buffer, or -1 when nothing was added. Skipped lines
    // take no position, so the first real line below gets 0.
    EXPECT_EQ(w.AdicionarLinha(""), -1);
    EXPECT_EQ(w.AdicionarLinha("   "), -1); // trimmed to nothing
    EXPECT_EQ(w.AdicionarLinha("|9999|12"), 0);
    // With false the closing delimiter is left out and the line is stored exactly as given.
    EXPECT_EQ(w.AdicionarLinha("|9990|3", false), 1);
    EXPECT_EQ(w.Linhas(), QStringList({"|9999|12|", "|9990|3"}));

    // A negative limit is brought up to 0, the setting under which lines are not flushed by
    // themselves.
    w.setLinhasBuffer(-5);
    EXPECT_EQ(w.LinhasBuffer(), 0);
}

TEST(TRADuTXTClass, BufferOfTwoFlushesOnTheSecondLineAndLaterFlushesAppend)
{
    auto dir = testutil::tempDir();
    const QString arquivo = dir->filePath("efd.txt");
    EscritorEFD w;
    w.setNomeArquivo(arquivo);
    w.setLinhasBuffer(2);

    w.AdicionarLinha("|0000|Açúcar São João");
    // Nothing reaches the disk before the first flush, not even an empty file.
    EXPECT_FALSE(QFile::exists(arquivo));
    w.AdicionarLinha("|0001|0");
    EXPECT_TRUE(w.Linhas().isEmpty());
    // One byte per accented letter and CRLF after each line. The literal is split after \xfa
    // because the "c" that follows is a hexadecimal digit and would be read as part of the escape.
    EXPECT_EQ(testutil::readFile(arquivo), QByteArray("|0000|A\xe7\xfa"
                                                      "car S\xe3o Jo\xe3o|\r\n|0001|0|\r\n"));

    // A third line is below the limit of two after the flush, so it waits until GravarBuffer is
    // called; without that last call the tail of a file would be lost.
    w.AdicionarLinha("|0990|3");
    w.GravarBuffer();
    EXPECT_TRUE(w.Linhas().isEmpty());
    const QByteArray bytes = testutil::readFile(arquivo);
    // The second flush must follow the first one's bytes: reopening the file for plain writing
    // would have erased them.
    EXPECT_TRUE(bytes.endsWith("|0001|0|\r\n|0990|3|\r\n"));
    // These three bytes are the UTF-8 byte order mark, which has no meaning in a Windows-1252 file
    // and would come before the first delimiter.
    EXPECT_FALSE(bytes.startsWith("\xef\xbb\xbf"));

    // Another program reads it back as Windows-1252.
    QProcess iconv;
    iconv.start("iconv", {"-f", "CP1252", "-t", "UTF-8", arquivo});
    ASSERT_TRUE(iconv.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(iconv.readAllStandardOutput()),
              QStringLiteral("|0000|Açúcar São João|\r\n|0001|0|\r\n|0990|3|\r\n"));
    EXPECT_TRUE(w.erros.isEmpty());
}

TEST(TRADuTXTClass, CharacterOutsideTheCodePageIsFoldedWithoutAWord)
{
    auto dir = testutil::tempDir();
    EscritorEFD w;
    w.setNomeArquivo(dir->filePath("efd.txt"));
    w.AdicionarLinha(QStringLiteral("|0150|Łódź Őrs"));      // Ł, ź and Ő fold; ó is in the page
    w.AdicionarLinha(QStringLiteral("|0150|seta → aqui →")); // no unaccented form
    w.AdicionarLinha(QStringLiteral("|0150|€ 5"));           // in the page
    w.GravarBuffer();
    // A letter outside the page loses its accent, and a character with no plain form becomes a
    // question mark. Each still takes one byte, so the line keeps its length. The literal is split
    // because "d" would extend the \xf3 escape.
    EXPECT_EQ(testutil::readFile(dir->filePath("efd.txt")),
              QByteArray("|0150|L\xf3"
                         "dz Ors|\r\n|0150|seta ? aqui ?|\r\n|0150|\x80 5|\r\n"));
    // Folding is not an error: the replaced characters are not reported through OnError.
    EXPECT_TRUE(w.erros.isEmpty()) << w.erros.join('\n').toStdString();
    // With LinhasBuffer 0 the caller empties the buffer.
    EXPECT_EQ(w.Linhas().size(), 3);
}

TEST(TRADuTXTClass, FailedFlushKeepsTheBufferAndTheFile)
{
    EscritorEFD w;
    // The limit is above the single line added, so the line stays buffered and each flush below is
    // one the test asks for.
    w.setLinhasBuffer(10);
    w.AdicionarLinha("|0000|1");
    try {
        w.GravarBuffer();
        ADD_FAILURE() << "no exception without a file name";
    } catch (const ERADuTXTClassErro &e) {
        EXPECT_EQ(e.message(), QStringLiteral("\"NomeArquivo\" não especificado"));
    }
    // The line is removed from the buffer only after it has been written, so the caller can
    // correct the name and try again.
    EXPECT_EQ(w.Linhas(), QStringList({"|0000|1|"}));

    auto dir = testutil::tempDir();
    w.setNomeArquivo(dir->filePath("sem/pasta/efd.txt")); // the folder is not created
    EXPECT_THROW(w.GravarBuffer(), ERADuTXTClassErro);
    EXPECT_EQ(w.Linhas(), QStringList({"|0000|1|"}));
    EXPECT_FALSE(QDir(dir->filePath("sem")).exists());

    // A file that opens but refuses the bytes (a full disk).
    if (QFile::exists("/dev/full")) {
        // On Linux this device opens normally and then refuses what is written, so the error
        // appears only when the bytes leave the process. A writer that checked just the opening
        // would empty the buffer and lose the line.
        w.setNomeArquivo("/dev/full");
        EXPECT_THROW(w.GravarBuffer(), ERADuTXTClassErro);
        EXPECT_EQ(w.Linhas(), QStringList({"|0000|1|"}));
    }

    w.setNomeArquivo(dir->filePath("efd.txt"));
    w.GravarBuffer();
    // After the failed attempts the line is in the file exactly once: nothing was lost, and no
    // attempt left a second copy.
    EXPECT_EQ(testutil::readFile(dir->filePath("efd.txt")), QByteArray("|0000|1|\r\n"));
}

TEST(TRADuTXTClass, ReiniciarArquivoEmptiesTheBufferAndDeletesTheFile)
{
    auto dir = testutil::tempDir();
    EscritorEFD w;
    w.setNomeArquivo(dir->filePath("efd.txt"));
    w.AdicionarLinha("|0000|1");
    w.GravarBuffer();
    ASSERT_TRUE(QFile::exists(w.NomeArquivo()));
    w.ReiniciarArquivo();
    // No limit was set, so the flush above left its line in the buffer; it is ReiniciarArquivo
    // that empties it. Otherwise that line would turn up again in the next file.
    EXPECT_TRUE(w.Linhas().isEmpty());
    EXPECT_FALSE(QFile::exists(w.NomeArquivo()));
    w.ReiniciarArquivo(); // no file: nothing to do
}
