/*
 * Runs the INI functions against real files in a test folder and against texts in memory.
 * Typically a Save function or writeBytes fills a file, the raw text is compared, and a Load
 * function reads the value back with a default whose kind decides the conversion. The same reading
 * serves the lookups of municipalities, countries and CEST codes tested near the end. Error
 * messages land in the fixture's dialogs list, so a test can tell a silent default from a reported
 * failure.
 */
#include "settings_fixture.h"

#include "cp1252.h"
#include "currency.h"
#include "vx_inidocument.h"
#include "vx_inifile.h"

#include <QFileInfo>
#include <cmath>

namespace {

class IniFileTest : public ProgramFolderTest
{
  protected:
    // The same path that ini_defaultfilename() returns, so the functions that take no file name,
    // such as SaveConfig and LoadConfig, work on this file.
    QString ini() const { return path(QStringLiteral("tervalo.ini")); }
    // Decodes as Windows-1252, the encoding of files without a byte-order mark. The test of marked
    // files compares raw bytes instead.
    QString fileText(const QString &name) const { return rtl::fromCp1252(testutil::readFile(path(name))); }
};

TEST_F(IniFileTest, ProgramFileNames)
{
    EXPECT_EQ(ini_defaultfilename(), ini());
    EXPECT_EQ(GetDirConfig(QStringLiteral("CEST.INI")), path(QStringLiteral("CEST.INI")));
    // Only the last extension is replaced: prog.v2.exe leads to prog.v2.ini, and the log name is
    // built on prog.v2 too.
    vxinifile::setProgramPath(path(QStringLiteral("prog.v2.exe")));
    EXPECT_EQ(ini_defaultfilename(), path(QStringLiteral("prog.v2.ini")));
    EXPECT_EQ(vxtrataerros::logFileName(), path(QStringLiteral("prog.v2_logerros.txt")));
}

// Each kind is stored as its own text and comes back with its kind.
TEST_F(IniFileTest, RoundTripsEveryKind)
{
    struct Case
    {
        const char *key;
        QVariant value;
        QString stored; // the line in the file
        QVariant other; // a default of the same kind and another value
    };
    // Reals use a decimal comma and dates day/month/year. Line breaks would split the entry, so CR
    // is stored as @@13 and LF as @@10. A text with outer blanks or outer quotes gets one more
    // pair of quotes, which the reader takes off again; without it the blanks would be trimmed and
    // the text's own quotes lost.
    const QList<Case> cases = {
        {"Inteiro", QVariant(42), QStringLiteral("Inteiro=42"), QVariant(1)},
        {"Negativo", QVariant(-7), QStringLiteral("Negativo=-7"), QVariant(1)},
        {"Grande", QVariant(qlonglong(5000000000LL)), QStringLiteral("Grande=5000000000"),
         QVariant(qlonglong(1))},
        {"Real", QVariant(3.5), QStringLiteral("Real=3,5"), QVariant(1.0)},
        {"Data", QVariant(QDate(2024, 3, 25)), QStringLiteral("Data=25/03/2024"),
         QVariant(QDate(2000, 1, 1))},
        {"Sim", QVariant(true), QStringLiteral("Sim=1"), QVariant(false)},
        {"Nao", QVariant(false), QStringLiteral("Nao=0"), QVariant(true)},
        {"Acentos", QVariant(QStringLiteral("São João – ação")), QStringLiteral("Acentos=São João – ação"),
         QVariant(QStringLiteral("x"))},
        {"Igual", QVariant(QStringLiteral("a=b==c")), QStringLiteral("Igual=a=b==c"),
         QVariant(QStringLiteral("x"))},
        {"Quebras", QVariant(QStringLiteral("Rua A\r\nCentro\nSP")),
         QStringLiteral("Quebras=Rua A@@13@@10Centro@@10SP"), QVariant(QStringLiteral("x"))},
        {"Brancos", QVariant(QStringLiteral("  dois lados ")), QStringLiteral("Brancos=\"  dois lados \""),
         QVariant(QStringLiteral("x"))},
        {"Aspas", QVariant(QStringLiteral("\"citado\"")), QStringLiteral("Aspas=\"\"citado\"\""),
         QVariant(QStringLiteral("x"))},
        {"Vazio", QVariant(QStringLiteral("")), QStringLiteral("Vazio="), QVariant(QStringLiteral("x"))},
    };
    // All values are saved before any is read, so each save must also keep the keys written
    // earlier.
    for (const Case &c : cases)
        SaveConfig(QStringLiteral("GERAL"), QString::fromLatin1(c.key), c.value);
    EXPECT_TRUE(dialogs.empty());

    const QStringList lines = fileText(QStringLiteral("tervalo.ini")).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.first(), QStringLiteral("[GERAL]"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // The list is searched for a whole line, so extra blanks or quotes around a value would
        // fail.
        EXPECT_TRUE(lines.contains(c.stored)) << lines.join(QLatin1Char('|')).toStdString();
        // The default differs from the saved value, so getting it back would reveal a failed read.
        const QVariant back = LoadConfig(QStringLiteral("GERAL"), QString::fromLatin1(c.key), c.other);
        // QVariant can treat equal numbers of different types as equal, so the type needs a check
        // of its own.
        EXPECT_EQ(back.typeId(), c.value.typeId());
        EXPECT_EQ(back, c.value);
    }
    // Windows-1252 on disk.
    EXPECT_TRUE(testutil::readFile(ini()).contains(QByteArray("S\xE3o Jo\xE3o \x96 a\xE7\xE3o")));
}

// Money is written as any floating-point number and read back as double.
TEST_F(IniFileTest, MoneyIsStoredAsAFloatingPointNumber)
{
    // No currency symbol or thousands separator is written, just 1234,56. The default of 0.0 asks
    // for a double.
    SaveConfig(QStringLiteral("GERAL"), QStringLiteral("META"), QVariant::fromValue(rtl::Currency(1234.56)));
    EXPECT_TRUE(fileText(QStringLiteral("tervalo.ini")).contains(QStringLiteral("META=1234,56\r\n")));
    EXPECT_EQ(LoadConfig(QStringLiteral("GERAL"), QStringLiteral("META"), QVariant(0.0)), QVariant(1234.56));
}

TEST_F(IniFileTest, SectionsAndKeysIgnoreCase)
{
    SaveConfig(QStringLiteral("Geral"), QStringLiteral("Nome"), QStringLiteral("primeiro"));
    // Finds the entry made under another case and replaces its value. The spelling of the first
    // write stays in the file, hence [Geral] and Nome below; the accented pair shows that Ç and Ã
    // fold as well.
    SaveConfig(QStringLiteral("GERAL"), QStringLiteral("NOME"), QStringLiteral("segundo"));
    SaveConfig(QStringLiteral("Ação"), QStringLiteral("Opção"), 1);
    SaveConfig(QStringLiteral("AÇÃO"), QStringLiteral("OPÇÃO"), 2);
    EXPECT_EQ(fileText(QStringLiteral("tervalo.ini")),
              QStringLiteral("[Geral]\r\nNome=segundo\r\n[Ação]\r\nOpção=2\r\n"));
    EXPECT_EQ(LoadConfig(QStringLiteral("geral"), QStringLiteral("nome"), QString()).toString(),
              QStringLiteral("segundo"));
    EXPECT_EQ(LoadConfig(QStringLiteral("ação"), QStringLiteral("opção"), 0).toInt(), 2);
}

TEST_F(IniFileTest, NamesWithBlanksAroundThemFindTheirSection)
{
    // Written with leading blanks, the section keeps them in the file; asking
    // again with or without them finds it, and no second section is made.
    SaveConfig(QStringLiteral("  Reunião"), QStringLiteral("DATA"), QStringLiteral("hoje"));
    // The blank before the key is kept in the file too, yet the reads below find it by its trimmed
    // name.
    SaveConfig(QStringLiteral("  Reunião"), QStringLiteral(" MENSAGEM"), QStringLiteral("sala 2"));
    EXPECT_EQ(fileText(QStringLiteral("tervalo.ini")),
              QStringLiteral("[  Reunião]\r\nDATA=hoje\r\n MENSAGEM=sala 2\r\n"));
    for (const char *name : {"  Reunião", "Reunião"})
        EXPECT_EQ(LoadConfig(QString::fromUtf8(name), QStringLiteral("MENSAGEM"), QString()).toString(),
                  QStringLiteral("sala 2"))
            << name;
}

TEST_F(IniFileTest, MissingFileReadsDefaultsAndWritingCreatesIt)
{
    EXPECT_EQ(LoadConfig(QStringLiteral("GERAL"), QStringLiteral("X"), 7).toInt(), 7);
    // The escapes are decoded in a default as well, not only in stored text: "a@@10b" comes back
    // with a line feed.
    EXPECT_EQ(LoadConfig(QStringLiteral("GERAL"), QStringLiteral("X"), QStringLiteral("a@@10b")).toString(),
              QStringLiteral("a\nb"));
    // Reading alone must not create the file.
    EXPECT_FALSE(QFileInfo::exists(ini()));
    // A kind that is not stored writes nothing, not even an empty file.
    SaveConfig(QStringLiteral("GERAL"), QStringLiteral("X"), QVariant());
    // A QTime counts as a kind that is not stored here; times have their own functions, tested in
    // NumbersAndTimes.
    SaveConfig(QStringLiteral("GERAL"), QStringLiteral("X"), QVariant(QTime(10, 0)));
    EXPECT_FALSE(QFileInfo::exists(ini()));
    SaveConfig(QStringLiteral("GERAL"), QStringLiteral("X"), 8);
    EXPECT_EQ(LoadConfig(QStringLiteral("GERAL"), QStringLiteral("X"), 7).toInt(), 8);
    EXPECT_TRUE(dialogs.empty());
}

// Stored texts that do not convert to the default's kind give the default.
TEST_F(IniFileTest, ConversionsOfStoredTexts)
{
    writeBytes(QStringLiteral("tervalo.ini"), "[G]\r\nTexto=abc\r\nDois=2\r\nHex=0x1F\r\nData=31/02/2024\r\n"
                                              "Real=1,25\r\nManual=linha1@@13@@10linha2\r\nVazio=\r\n"
                                              "  Espacado  =   valor com brancos   \r\n; Comentario=1\r\n");
    struct Case
    {
        const char *key;
        QVariant def;
        QVariant expected;
    };
    // The default's kind chooses the conversion. Stored 2 is true as a bool and 2.0 as a double;
    // 0x1F is read as hexadecimal, 31. February 31 is no date, so the default is used. Float and
    // Currency defaults come back as double, even when the key is absent. An empty value gives the
    // default for a number but stays an empty text for a string. A line starting with a semicolon
    // is no key, and invalid or QTime defaults are returned untouched.
    const QList<Case> cases = {
        {"Texto", QVariant(5), QVariant(5)},
        {"Texto", QVariant(true), QVariant(true)},
        {"Texto", QVariant(2.5), QVariant(2.5)},
        {"Dois", QVariant(false), QVariant(true)},
        {"Dois", QVariant(2.5), QVariant(2.0)},
        {"Hex", QVariant(0), QVariant(31)},
        {"Data", QVariant(QDate(2020, 1, 1)), QVariant(QDate(2020, 1, 1))},
        {"Real", QVariant(0.0), QVariant(1.25)},
        {"Real", QVariant(float(0)), QVariant(1.25)},
        {"Real", QVariant::fromValue(rtl::Currency(0.0)), QVariant(1.25)},
        {"Ausente", QVariant::fromValue(rtl::Currency(7.5)), QVariant(7.5)},
        {"Manual", QVariant(QString()), QVariant(QStringLiteral("linha1\r\nlinha2"))},
        {"Vazio", QVariant(9), QVariant(9)},
        {"Vazio", QVariant(QStringLiteral("def")), QVariant(QStringLiteral(""))},
        {"espacado", QVariant(QString()), QVariant(QStringLiteral("valor com brancos"))},
        {"; Comentario", QVariant(0), QVariant(0)},
        {"Dois", QVariant(), QVariant()},
        {"Dois", QVariant(QTime(1, 2)), QVariant(QTime(1, 2))},
    };
    for (const Case &c : cases) {
        // An invalid QVariant has no type name to append, so a fixed word is used for it.
        SCOPED_TRACE(std::string(c.key) + " " + (c.def.isValid() ? c.def.typeName() : "invalid"));
        const QVariant got = LoadConfig(QStringLiteral("G"), QString::fromLatin1(c.key), c.def);
        EXPECT_EQ(got.typeId(), c.expected.typeId());
        EXPECT_EQ(got, c.expected);
    }
}

// The read retries once, then says which file failed and goes on with the default.
TEST_F(IniFileTest, UnreadableFileGivesDefaultAndOneDialog)
{
    // A folder exists but cannot be read as a file. This separates a failed read, which is
    // reported, from a missing file, which silently gives the default.
    ASSERT_TRUE(QDir().mkpath(ini())); // a folder where the file should be
    EXPECT_EQ(LoadConfig(QStringLiteral("GERAL"), QStringLiteral("X"), 3).toInt(), 3);
    // The retry must not add a second message. ASSERT is needed because the next checks index the
    // list.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, QStringLiteral("Erro"));
    EXPECT_TRUE(
        dialogs[0].second.startsWith(QStringLiteral("Erro ao ler arquivo ") + ini() + QStringLiteral("!\n")))
        << dialogs[0].second.toStdString();
    // A default of a kind that is not read never touches the file.
    dialogs.clear();
    EXPECT_EQ(LoadConfig(QStringLiteral("GERAL"), QStringLiteral("X"), QVariant()), QVariant());
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(IniFileTest, ReadOnlyFileReportsAndKeepsItsContent)
{
    SaveConfig(QStringLiteral("GERAL"), QStringLiteral("A"), QStringLiteral("antigo"));
    const QByteArray before = testutil::readFile(ini());
    ASSERT_TRUE(QFile::setPermissions(ini(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    // One save replaces an existing key and the next adds a new one; both have to fail without
    // touching the file.
    SaveConfig(QStringLiteral("GERAL"), QStringLiteral("A"), QStringLiteral("novo"));
    SaveConfig(QStringLiteral("GERAL"), QStringLiteral("B"), 1);
    ASSERT_EQ(dialogs.size(), 2u); // one per value, after its retry
    EXPECT_EQ(dialogs[0].first, QStringLiteral("Erro"));
    EXPECT_TRUE(dialogs[0].second.startsWith(QStringLiteral("Erro ao gravar arquivo ") + ini() +
                                             QStringLiteral("!\n")))
        << dialogs[0].second.toStdString();
    EXPECT_EQ(testutil::readFile(ini()), before);
    // Reading still works on the protected file and gives the old value.
    EXPECT_EQ(LoadConfig(QStringLiteral("GERAL"), QStringLiteral("A"), QString()).toString(),
              QStringLiteral("antigo"));
    // A failed save must not have lifted the write protection to get its way.
    EXPECT_FALSE(QFileInfo(ini()).permissions() & QFileDevice::WriteOwner);
    QFile::setPermissions(ini(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Lines the reader does not use survive a write; a new key joins the end of its section.
TEST_F(IniFileTest, WritingKeepsTheRestOfTheFile)
{
    // The input has bare line feeds, and the rewritten file has CRLF throughout. The new z goes
    // right after x=1, ahead of the blank line before [B]. Replacing y drops the blanks around its
    // equals sign but keeps its lower case, and the unknown section C is added at the end.
    writeBytes(QStringLiteral("tervalo.ini"), "; feito a mao\n[A]\nx=1\n\n[B]\ny = 2\n");
    SaveConfig(QStringLiteral("a"), QStringLiteral("z"), 3);
    SaveConfig(QStringLiteral("B"), QStringLiteral("Y"), 4);
    SaveConfig(QStringLiteral("C"), QStringLiteral("w"), 5);
    EXPECT_EQ(fileText(QStringLiteral("tervalo.ini")),
              QStringLiteral("; feito a mao\r\n[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=4\r\n[C]\r\nw=5\r\n"));
}

// A file that came with a byte-order mark is read in its encoding and stays in it.
TEST_F(IniFileTest, MarkedFilesKeepTheirEncoding)
{
    const QString text = QStringLiteral("[Seção]\r\nNome=José\r\n");
    QByteArray utf16 = QByteArray("\xFF\xFE", 2);
    // Each character is appended as two raw bytes with an explicit length, since the high byte of
    // an ASCII character is zero and would otherwise count as the end of the string.
    for (QChar c : text)
        utf16 += QByteArray(reinterpret_cast<const char *>(&c), 2); // little-endian host
    writeBytes(QStringLiteral("u16.ini"), utf16);
    writeBytes(QStringLiteral("u8.ini"), "\xEF\xBB\xBF" + text.toUtf8());
    for (const char *name : {"u16.ini", "u8.ini"}) {
        SCOPED_TRACE(name);
        const QString f = path(QString::fromLatin1(name));
        EXPECT_EQ(LoadConfigFile(f, QStringLiteral("SEÇÃO"), QStringLiteral("nome"), QString()).toString(),
                  QStringLiteral("José"));
        // Saving rewrites the file, so the mark is checked afterwards.
        SaveConfigFile(f, QStringLiteral("Seção"), QStringLiteral("Cidade"), QStringLiteral("São Paulo"));
        const QByteArray bytes = testutil::readFile(f);
        // Compares two truth values: the UTF-16 mark must be there for u16.ini and absent for
        // u8.ini. The next check does the reverse.
        EXPECT_EQ(bytes.startsWith("\xFF\xFE"), QByteArray(name) == "u16.ini");
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), QByteArray(name) == "u8.ini");
        EXPECT_EQ(LoadConfigFile(f, QStringLiteral("Seção"), QStringLiteral("Cidade"), QString()).toString(),
                  QStringLiteral("São Paulo"));
    }
}

TEST_F(IniFileTest, DeletionsAndLists)
{
    writeBytes(QStringLiteral("tervalo.ini"), "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n[c]\r\n");
    // Each name is followed by CRLF, the last one too, and a section without keys is still listed.
    EXPECT_EQ(SessionList(ini()), QStringLiteral("A\r\nB\r\nc\r\n"));
    EXPECT_EQ(ValueCount(ini(), QStringLiteral("a")), 2);
    EXPECT_EQ(ValueList(ini(), QStringLiteral("A")), QStringLiteral("x=1\r\ny=2\r\n"));
    EXPECT_EQ(ValueCount(ini(), QStringLiteral("nenhuma")), 0);
    // These two work on the default file, and removing section B takes its keys along.
    // DropSessaoFile below names its file.
    DropChave(QStringLiteral("a"), QStringLiteral("X"));
    DropSessao(QStringLiteral("b"));
    EXPECT_EQ(fileText(QStringLiteral("tervalo.ini")), QStringLiteral("[A]\r\ny=2\r\n[c]\r\n"));
    EXPECT_EQ(SessionList(path(QStringLiteral("nao-existe.ini"))), QString());
    // Dropping from a file that does not exist must not create it.
    DropSessaoFile(path(QStringLiteral("nao-existe.ini")), QStringLiteral("A"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("nao-existe.ini"))));
}

TEST_F(IniFileTest, SectionListHasEachNameOnceInFileOrder)
{
    // A name seen again, in other case or with blanks, is the same section.
    writeBytes(QStringLiteral("tervalo.ini"),
               "[B]\r\n[A]\r\nx=1\r\n[ a ]\r\n[b]\r\n[\xC7]\r\n[\xE7]\r\n[C]\r\n");
    // The first spelling of each name is kept. The bytes C7 and E7 are Ç and ç in Windows-1252, so
    // they count as one section, while plain C remains another.
    EXPECT_EQ(SessionList(ini()), QStringLiteral("B\r\nA\r\n\u00C7\r\nC\r\n"));

    // A file of many sections, each named twice, lists them all once.
    QByteArray many;
    // With this many names, comparing each one with all those before it would take about five
    // billion comparisons, so a slow duplicate check would show in the running time.
    for (int i = 0; i < 100000; ++i)
        many += "[S" + QByteArray::number(i) + "]\r\nk=v\r\n";
    // S0 comes again in lower case and S99999 as before; neither may add to the count or change
    // the order.
    many += "[s0]\r\n[S99999]\r\n";
    writeBytes(QStringLiteral("tervalo.ini"), many);
    const QStringList names = SessionList(ini()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Ends the test on a wrong count, before first() and last() are called on a list that might be
    // empty.
    ASSERT_EQ(names.size(), 100000);
    EXPECT_EQ(names.first(), QStringLiteral("S0"));
    EXPECT_EQ(names.last(), QStringLiteral("S99999"));
}

TEST_F(IniFileTest, NumbersAndTimes)
{
    SaveConfig(QStringLiteral("BALANCA"), QStringLiteral("FATOR"), 0.125);
    // Reads back what SaveConfig stored for a double; the next line asks for an absent key and
    // gets its default.
    EXPECT_DOUBLE_EQ(ReadConfigNumber(QStringLiteral("BALANCA"), QStringLiteral("FATOR"), 1), 0.125);
    EXPECT_DOUBLE_EQ(ReadConfigNumber(QStringLiteral("BALANCA"), QStringLiteral("OUTRO"), 1.5), 1.5);
    const QString f = path(QStringLiteral("agenda.ini"));
    SaveConfigTimeFile(f, QStringLiteral("BACKUP"), QStringLiteral("HORA"), QTime(18, 30, 5));
    // The default is an invalid time, so 18:30:05 can only have come from the file, seconds
    // included.
    EXPECT_EQ(ReadConfigTimeFile(f, QStringLiteral("BACKUP"), QStringLiteral("HORA"), QTime()),
              QTime(18, 30, 5));
    EXPECT_EQ(ReadConfigTimeFile(f, QStringLiteral("BACKUP"), QStringLiteral("NADA"), QTime(1, 0)),
              QTime(1, 0));
    // "xx:yy" is stored as plain text and is no time, so reading it gives the default of 2:00.
    SaveConfigFile(f, QStringLiteral("BACKUP"), QStringLiteral("LIXO"), QStringLiteral("xx:yy"));
    EXPECT_EQ(ReadConfigTimeFile(f, QStringLiteral("BACKUP"), QStringLiteral("LIXO"), QTime(2, 0)),
              QTime(2, 0));
}

// The permission texts of the users live as INI documents inside a column.
TEST_F(IniFileTest, IniTextsInMemory)
{
    EXPECT_EQ(SaveConfigText(QString(), QStringLiteral("MODULOS"), QStringLiteral("VEN"), 1),
              QStringLiteral("[MODULOS]\r\nVEN=1\r\n"));
    // The result is a new text that the caller must keep. Names in other case find the existing
    // entry, so VEN changes from 1 to 0 in its own spelling instead of being added again.
    QString text = SaveConfigText(QStringLiteral("[MODULOS]\r\nVEN=1\r\n"), QStringLiteral("modulos"),
                                  QStringLiteral("ven"), 0);
    text = SaveConfigText(text, QStringLiteral("MODULOS"), QStringLiteral("OBS"), QStringLiteral("a\r\nb"));
    EXPECT_EQ(text, QStringLiteral("[MODULOS]\r\nVEN=0\r\nOBS=a@@13@@10b\r\n"));
    EXPECT_EQ(LoadConfigText(text, QStringLiteral("MODULOS"), QStringLiteral("VEN"), 1).toInt(), 0);
    EXPECT_EQ(LoadConfigText(text, QStringLiteral("MODULOS"), QStringLiteral("OBS"), QString()).toString(),
              QStringLiteral("a\r\nb"));
    // A missing key gives the default here as well, even one that is not zero.
    EXPECT_EQ(LoadConfigText(text, QStringLiteral("MODULOS"), QStringLiteral("CAI"), true).toBool(), true);
    // A value that is not stored returns the text unchanged, without even adding an empty section
    // X.
    EXPECT_EQ(SaveConfigText(text, QStringLiteral("X"), QStringLiteral("Y"), QVariant()), text);
    // The section with the empty name is a section of its own.
    text = SaveConfigText(text, QString(), QStringLiteral("COLUNAS"), 40);
    EXPECT_EQ(text, QStringLiteral("[MODULOS]\r\nVEN=0\r\nOBS=a@@13@@10b\r\n[]\r\nCOLUNAS=40\r\n"));
    EXPECT_EQ(LoadConfigText(text, QString(), QStringLiteral("COLUNAS"), 0).toInt(), 40);
    EXPECT_EQ(LoadConfigText(text, QStringLiteral("MODULOS"), QStringLiteral("COLUNAS"), 0).toInt(), 0);
}

// Parameter files whose values mean their blanks and quotes read them as
// written; the trimmed read beside it stays as it was.
TEST(IniDocument, ValuesAsWrittenBesideTheTrimmedOnes)
{
    // In the Texto1 line the blanks around the key do not count in either read. Those after the
    // equals sign belong to the value as written, and the trimmed read removes them. Only the
    // first equals sign divides key from value, so a=b stays whole.
    const TVXIniDocument doc(QStringLiteral("[Geral]\r\n  Texto1 =  <a> \r\nAspas=\"x\"\r\n"
                                            "Vazio=\r\nIgual=a=b\r\n[Outra]\r\nTexto1=z\r\n"));
    struct Caso
    {
        const char *chave;
        // An absent value means the key is missing, an empty string that it is there with nothing
        // after the equals sign. Vazio and Falta keep these cases apart.
        std::optional<QString> comoEscrito, aparado;
    };
    const Caso casos[] = {
        {"texto1", QStringLiteral("  <a> "), QStringLiteral("<a>")},
        {"Aspas", QStringLiteral("\"x\""), QStringLiteral("x")},
        {"Vazio", QString(), QString()},
        {"Igual", QStringLiteral("a=b"), QStringLiteral("a=b")},
        {"Falta", std::nullopt, std::nullopt},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.chave);
        const auto escrito = doc.readStringAsWritten(QStringLiteral("GERAL"), QLatin1String(c.chave));
        EXPECT_EQ(escrito.has_value(), c.comoEscrito.has_value());
        // Both are dereferenced only when both hold a value; for Falta the check above is enough.
        if (escrito && c.comoEscrito) {
            EXPECT_EQ(*escrito, *c.comoEscrito);
        }
        EXPECT_EQ(doc.readString(QStringLiteral("Geral"), QLatin1String(c.chave)), c.aparado);
    }
    // Texto1 exists in two sections, but asking in an unknown one must not find either.
    EXPECT_FALSE(doc.readStringAsWritten(QStringLiteral("Falta"), QStringLiteral("Texto1")));
}

TEST_F(IniFileTest, MunicipalityCodes)
{
    // The lookup takes two steps: [UF_SP] gives the state code 35, and that number with the city
    // name makes the section [UF35-SAO PAULO], which holds the city code 3550308.
    writeBytes(QStringLiteral("municipios_ibge.ini"),
               "[UF_SP]\r\nCOD_IBGE=35\r\n[UF35-SAO PAULO]\r\nCOD_IBGE=3550308\r\n"
               "[UF_RO]\r\nCOD_IBGE=11\r\n[UF11-ALTA FLORESTA DOESTE]\r\nCOD_IBGE=1100015\r\n");
    struct Case
    {
        const char *nome;
        const char *uf;
        const char *codigo;
    };
    // Names are trimmed, upper-cased and stripped of accents and apostrophes before the search:
    // "Alta Floresta D'Oeste" looks for ALTA FLORESTA DOESTE. An unknown city or state gives an
    // empty text, while EX gives 9999999 for any name without having an entry in the file.
    const QList<Case> cases = {
        {"São Paulo", "SP", "3550308"},
        {"  sao paulo ", " sp", "3550308"},
        {"Alta Floresta D'Oeste", "RO", "1100015"},
        {"Cidade Nenhuma", "SP", ""},
        {"São Paulo", "XX", ""},
        {"Qualquer", "EX", "9999999"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetMunicipioIBGE(QString::fromUtf8(c.nome), QString::fromLatin1(c.uf)),
                  QString::fromLatin1(c.codigo))
            << c.nome << "/" << c.uf;
    // The state is trimmed and upper-cased here too; an unknown one gives an empty text.
    EXPECT_EQ(GetEstadoIBGE(QStringLiteral(" sp ")), QStringLiteral("35"));
    EXPECT_EQ(GetEstadoIBGE(QStringLiteral("ZZ")), QString());
}

TEST_F(IniFileTest, AbroadNeedsNoFile)
{
    EXPECT_EQ(GetMunicipioIBGE(QStringLiteral("Lisboa"), QStringLiteral("EX")), QStringLiteral("9999999"));
    // PT is not the code for abroad, so it needs the table; without that file the answer is empty,
    // and no error is shown.
    EXPECT_EQ(GetMunicipioIBGE(QStringLiteral("Lisboa"), QStringLiteral("PT")), QString());
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(IniFileTest, CountryNamesAndCodesLineUp)
{
    writeBytes(QStringLiteral("paises_bacen.ini"),
               rtl::toCp1252(QStringLiteral("[Brasil]\r\nCODIGO=1058\r\n[Áustria]\r\nCODIGO=0728\r\n"
                                            "[argentina]\r\nCODIGO=0639\r\n[Chile]\r\n")));
    // Names are sorted without regard to case or accents, so argentina comes before Áustria
    // although the file starts with Brasil.
    EXPECT_EQ(GetPaisesBACEN(), QStringLiteral("argentina\r\nÁustria\r\nBrasil\r\nChile\r\n"));
    // The codes follow the sorted names, not the file. Chile has no CODIGO and gives an empty
    // line, because leaving it out would break the match by position.
    EXPECT_EQ(GetCodigosPaisesBACEN(), QStringLiteral("0639\r\n0728\r\n1058\r\n\r\n"));
}

TEST_F(IniFileTest, CestCodesOfAnNcm)
{
    // Each section is an NCM; its keys are CEST codes and its values the descriptions.
    writeBytes(QStringLiteral("CEST.INI"),
               rtl::toCp1252(QStringLiteral("[84713012]\r\n2106400=Computadores portáteis\r\n"
                                            "2106500=Outros = diversos\r\n[22021000]\r\n0300700=Água\r\n")));
    // Starts at a value that no count can have, so the check for 2 proves the call sets it.
    int count = -1;
    EXPECT_EQ(GetCESTToNCM(QStringLiteral("84713012"), count, false), QStringLiteral("2106400\r\n2106500"));
    EXPECT_EQ(count, 2);
    // With true the descriptions are included and every equals sign turns into " - ", also inside
    // a description: "Outros = diversos" gets two blanks on each side of the dash. Unlike the
    // country lists, this one has no line break at the end.
    EXPECT_EQ(GetCESTToNCM(QStringLiteral("84713012"), count, true),
              QStringLiteral("2106400 - Computadores portáteis\r\n2106500 - Outros  -  diversos"));
    EXPECT_EQ(GetCESTToNCM(QStringLiteral("99999999"), count, true), QString());
    // The count left at 2 by the earlier call must be set back to 0.
    EXPECT_EQ(count, 0);
}

// The data files the build generates beside the programs answer the three
// lookups: every municipality by its name as typed, the countries in force,
// the CEST codes of an NCM.
TEST(DeliveredDataFiles, LookupsAnswer)
{
    vxinifile::setProgramPath(QString()); // the test program's own folder
    struct Case
    {
        const char *nome, *uf, *codigo;
    } cases[] = {
        {"São Paulo", "SP", "3550308"},
        {"Santa Bárbara d'Oeste", "SP", "3545803"},
        {"Brasília", "DF", "5300108"},
        {"Alta Floresta D'Oeste", "RO", "1100015"},
        {"Mojuí dos Campos", "PA", "1504752"},
        {"Porto Alegre", "RS", "4314902"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetMunicipioIBGE(QString::fromUtf8(c.nome), QString::fromLatin1(c.uf)),
                  QString::fromLatin1(c.codigo))
            << c.nome;
    EXPECT_EQ(GetEstadoIBGE(QStringLiteral("TO")), QStringLiteral("17"));

    const QStringList nomes = GetPaisesBACEN().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Empty lines are skipped, so a country without a code would make this list shorter and fail
    // the size check below.
    const QStringList codigos = GetCodigosPaisesBACEN().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Tied to the delivered country file: adding or removing a country there changes this number.
    EXPECT_EQ(nomes.size(), 249);
    // Both lists are matched by position from here on, so the test stops if their sizes differ.
    ASSERT_EQ(codigos.size(), nomes.size());
    EXPECT_EQ(codigos.at(nomes.indexOf(QStringLiteral("BRASIL"))), QStringLiteral("1058"));
    EXPECT_EQ(codigos.at(nomes.indexOf(QStringLiteral("SUDÃO DO SUL"))), QStringLiteral("7600"));

    int count = 0;
    const QString cest = GetCESTToNCM(QStringLiteral("22021000"), count, true);
    // Checks only that there are codes and that one known code is among them, so further codes for
    // this NCM do not break the test.
    EXPECT_GT(count, 0);
    EXPECT_TRUE(cest.contains(QStringLiteral("0300700 - "))) << cest.toStdString();
    // An NCM without CEST codes gives an empty text and sets count to 0 again.
    EXPECT_EQ(GetCESTToNCM(QStringLiteral("01012100"), count, false), QString()); // no CEST item
    EXPECT_EQ(count, 0);
}

} // namespace
