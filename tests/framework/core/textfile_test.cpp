/*
 * Tests the text file routines against real files in the fixture's folder: trimming and appending
 * to logs, whole-file reads and writes, mask searches, file sizes and reading line by line. A test
 * typically writes exact bytes, calls a routine, then compares what is on disk, so encoding and
 * line ends count too. Failures show up in two ways: the log writer records a dialog and returns,
 * while the whole-file calls throw.
 */
#include "settings_fixture.h"

#include "cp1252.h"
#include "exceptions.h"
#include "vx_file.h"
#include "vx_textfile.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

class TextFileTest : public ProgramFolderTest
{
  protected:
    // A file of the given number of lines "linha 1", "linha 2", ...
    void writeNumberedLines(const QString &name, int count) const
    {
        QByteArray bytes;
        for (int i = 1; i <= count; ++i)
            bytes += "linha " + QByteArray::number(i) + "\r\n";
        writeBytes(name, bytes);
    }
    // Decodes the bytes as CP1252 whatever the file holds, so it suits the ANSI logs here and not
    // a file with a UTF-8 mark.
    QStringList linesOf(const QString &name) const
    {
        return vxtextfile::splitLines(rtl::fromCp1252(testutil::readFile(path(name))));
    }
};

// A log past its cap keeps its newest lines, whole, before the new one.
TEST_F(TextFileTest, ClearLogDropsTheOldestThirdAndOneLine)
{
    // The number dropped is a third of the lines, rounded to the nearest whole, plus one: 9 lines
    // lose 3 + 1 and keep 5, 8 lose 3 + 1 and keep 4, 7 lose 2 + 1 and keep 4. With 2 lines the
    // third rounds up to 1, so both go.
    struct Case
    {
        int lines;
        int kept;
    };
    for (const Case c :
         {Case{9, 5}, Case{1, 0}, Case{2, 0}, Case{3, 1}, Case{6, 3}, Case{7, 4}, Case{8, 4}}) {
        SCOPED_TRACE(c.lines);
        writeNumberedLines(QStringLiteral("log.txt"), c.lines);
        ClearLog(path(QStringLiteral("log.txt")), 1);
        const QStringList lines = linesOf(QStringLiteral("log.txt"));
        ASSERT_EQ(lines.size(), c.kept);
        if (c.kept > 0) {
            EXPECT_EQ(lines.first(), QStringLiteral("linha %1").arg(c.lines - c.kept + 1));
            EXPECT_EQ(lines.last(), QStringLiteral("linha %1").arg(c.lines));
        }
    }
}

TEST_F(TextFileTest, ClearLogLeavesAFileWithinItsCap)
{
    writeNumberedLines(QStringLiteral("log.txt"), 9);
    const qint64 size = QFileInfo(path(QStringLiteral("log.txt"))).size();
    // The cap equals the file's size, 81 bytes, and nothing goes: a log must exceed its cap to be
    // trimmed.
    ClearLog(path(QStringLiteral("log.txt")), size);
    EXPECT_EQ(linesOf(QStringLiteral("log.txt")).size(), 9);
    // Trimming a missing log does nothing and does not create it, even with a cap of 0.
    ClearLog(path(QStringLiteral("nenhum.txt")), 0);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("nenhum.txt"))));
}

TEST_F(TextFileTest, WriteLogTextJustOverItsCap)
{
    writeNumberedLines(QStringLiteral("log.txt"), 9); // 9 lines of 9 bytes
    // 81 bytes exceed 80, so the trim runs before the append: 4 lines go, 45 bytes stay, and the
    // new line brings the file to 51. The last argument leaves the line without its time stamp.
    WriteLogText(QStringLiteral("nova"), path(QStringLiteral("log.txt")), 80, true);
    EXPECT_EQ(linesOf(QStringLiteral("log.txt")),
              QStringList({"linha 5", "linha 6", "linha 7", "linha 8", "linha 9", "nova"}));
    // Now within the cap: nothing more is dropped.
    WriteLogText(QStringLiteral("outra"), path(QStringLiteral("log.txt")), 80, true);
    EXPECT_EQ(linesOf(QStringLiteral("log.txt")).size(), 7);
}

TEST_F(TextFileTest, WriteLogTextStampsEachLine)
{
    WriteLogText(QStringLiteral("Venda gravada"), path(QStringLiteral("log.txt")), 1000);
    const QStringList lines = linesOf(QStringLiteral("log.txt"));
    ASSERT_EQ(lines.size(), 1);
    const QRegularExpression stamped(
        QStringLiteral("^\\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d:\\d\\d - Venda gravada$"));
    EXPECT_TRUE(stamped.match(lines[0]).hasMatch()) << lines[0].toStdString();
}

TEST_F(TextFileTest, WriteLogTextIntoAMissingFolderReportsAndReturns)
{
    const QString file = path(QStringLiteral("nao/existe/log.txt"));
    WriteLogText(QStringLiteral("x"), file, 1000);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, QStringLiteral("Erro ao gravar log"));
    EXPECT_TRUE(dialogs[0].second.contains(file)) << dialogs[0].second.toStdString();
}

TEST_F(TextFileTest, WriteLogTextToAReadOnlyLogReportsAndKeepsIt)
{
    writeNumberedLines(QStringLiteral("log.txt"), 2);
    const QString file = path(QStringLiteral("log.txt"));
    // The write is refused by the file's permissions, so this needs an account bound by them; root
    // on Unix is not.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
    WriteLogText(QStringLiteral("x"), file, 1000);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, QStringLiteral("Erro ao gravar log"));
    EXPECT_EQ(linesOf(QStringLiteral("log.txt")), QStringList({"linha 1", "linha 2"}));
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(TextFileTest, AppendingKeepsEncodingAndLineEnds)
{
    // No final line end: the new line still starts on a line of its own.
    writeBytes(QStringLiteral("a.txt"), "primeira");
    WriteFile(path(QStringLiteral("a.txt")), QStringLiteral("ação"));
    // In CP1252 ç and ã are the single bytes E7 and E3; the line end missing after the old text is
    // added first.
    EXPECT_EQ(testutil::readFile(path(QStringLiteral("a.txt"))), QByteArray("primeira\r\na\xE7\xE3o\r\n"));
    // A file that starts with a UTF-8 mark stays UTF-8.
    writeBytes(QStringLiteral("b.txt"), "\xEF\xBB\xBFj\xC3\xA1\r\n");
    WriteFile(path(QStringLiteral("b.txt")), QStringLiteral("ação"));
    EXPECT_EQ(testutil::readFile(path(QStringLiteral("b.txt"))),
              QByteArray("\xEF\xBB\xBFj\xC3\xA1\r\na\xC3\xA7\xC3\xA3o\r\n"));
    EXPECT_EQ(ReadStrFile(path(QStringLiteral("b.txt"))), QStringLiteral("já\r\nação\r\n"));
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(TextFileTest, WholeFiles)
{
    const QString f = path(QStringLiteral("texto.txt"));
    EXPECT_EQ(ReadStrFile(f), QString());
    WriteFileAll(f, QStringLiteral("um\ndois\r\ntrês"));
    // A lone LF becomes CR LF and the last line gains a line end, so the text read back is longer
    // than the one written.
    EXPECT_EQ(testutil::readFile(f), QByteArray("um\r\ndois\r\ntr\xEAs\r\n"));
    EXPECT_EQ(ReadStrFile(f), QStringLiteral("um\r\ndois\r\ntrês\r\n"));
    QFile::setPermissions(f, QFileDevice::ReadOwner);
    EXPECT_THROW(WriteFileAll(f, QStringLiteral("outro")), rtl::Exception);
    EXPECT_EQ(ReadStrFile(f), QStringLiteral("um\r\ndois\r\ntrês\r\n"));
    QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("pasta"))));
    EXPECT_THROW(ReadStrFile(path(QStringLiteral("pasta"))), rtl::Exception);
}

TEST_F(TextFileTest, ValidaPath)
{
    EXPECT_EQ(ValidaPath(QStringLiteral("/dados")), QStringLiteral("/dados/"));
    EXPECT_EQ(ValidaPath(QStringLiteral("/dados/")), QStringLiteral("/dados/"));
    EXPECT_EQ(ValidaPath(QString()), QStringLiteral("/"));
}

TEST_F(TextFileTest, LocalizarWalksMasksAndSubfolders)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Modelos/sub/fundo"))));
    for (const char *f : {"Modelos/b.rtf", "Modelos/A.RTF", "Modelos/nota.txt", "Modelos/leiame",
                          "Modelos/sub/c.rtf", "Modelos/sub/fundo/d.rtf", "Modelos/sub/e.doc"})
        writeBytes(QString::fromLatin1(f), "x");
    const QString base = path(QStringLiteral("Modelos/"));

    QStringList flat;
    Localizar(base + QStringLiteral("*.rtf"), false, flat);
    EXPECT_EQ(flat, QStringList({base + "A.RTF", base + "b.rtf"}));

    QStringList twoMasks, trailing;
    Localizar(base + QStringLiteral("*.txt;*.rtf"), false, twoMasks);
    Localizar(base + QStringLiteral("*.txt;*.rtf;"), false, trailing);
    // Results follow the order of the masks, not one order over the whole folder: nota.txt comes
    // before A.RTF. An empty mask after the last semicolon adds nothing.
    EXPECT_EQ(twoMasks, QStringList({base + "nota.txt", base + "A.RTF", base + "b.rtf"}));
    EXPECT_EQ(trailing, twoMasks);

    QStringList deep;
    Localizar(base + QStringLiteral("*.rtf"), true, deep);
    EXPECT_EQ(deep,
              QStringList({base + "A.RTF", base + "b.rtf", base + "sub/c.rtf", base + "sub/fundo/d.rtf"}));

    QStringList all;
    Localizar(base + QStringLiteral("*.*"), false, all);
    // The mask *.* also takes a name without a dot; the folder sub is not counted among the 4.
    EXPECT_TRUE(all.contains(base + "leiame"));
    EXPECT_EQ(all.size(), 4);

    QStringList none;
    Localizar(path(QStringLiteral("nao-existe/*.rtf")), true, none);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(TextFileTest, FileSize)
{
    writeBytes(QStringLiteral("foto.jpg"), QByteArray(1234, 'x'));
    EXPECT_EQ(fileSize(path(QStringLiteral("foto.jpg"))), 1234);
    // The name may be a mask, matched here without regard to case; no match gives 0, as a missing
    // file does.
    EXPECT_EQ(fileSize(path(QStringLiteral("*.JPG"))), 1234);
    EXPECT_EQ(fileSize(path(QStringLiteral("nada.jpg"))), 0);
    EXPECT_EQ(fileSize(path(QStringLiteral("*.png"))), 0);
}

} // namespace

// A file read a line at a time gives the lines the whole text gives, across
// the blocks it is read in: a CR LF split between two blocks is one line end,
// a character split between two blocks is one character.
TEST_F(TextFileTest, LineReaderGivesTheLinesOfTheWholeText)
{
    // The cases put their edges at this size, so it has to equal the reader's block size to
    // exercise them. After 65535 letters a CR is the last byte of one block and its LF the first
    // of the next. In the UTF-8 case the count starts after the 3-byte mark, where the two bytes
    // of ç fall at 65535 and 65536.
    constexpr int kBloco = 64 * 1024;
    const QByteArray longa(kBloco - 1, 'x');
    const QByteArray acento = "\xC3\xA7"; // "ç" in UTF-8
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // The ANSI text is split into two literals because the c and a of car are hexadecimal digits
    // and would extend the escape before them. The UTF-16 arrays carry explicit lengths, since
    // their zero bytes would otherwise end them.
    const Case cases[] = {
        {"vazio", {}},
        {"fins", "a\r\nb\nc\rd"},
        {"fim de linha no fim", "a\r\n\r\nb\r\n"},
        {"CR LF entre blocos", longa + "\r\nseguinte\r\n"},
        {"CR no fim do bloco", longa + "\rseguinte"},
        {"UTF-8 com marca", "\xEF\xBB\xBF" + QByteArray(kBloco - 1, 'y') + acento + "\r\n" + acento},
        {"UTF-16 com marca", QByteArray("\xFF\xFE", 2) + QByteArray("a\0\r\0\n\0\xE7\0", 8)},
        {"ANSI", "pre\xE7o;a\xE7\xFA"
                 "car\r\n"},
        {"linha maior que o bloco", QByteArray(3 * kBloco, ';') + "\nfim"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(QStringLiteral("l.txt"), c.bytes);
        vxtextfile::LineReader leitor(path(QStringLiteral("l.txt")));
        ASSERT_TRUE(leitor.isOpen());
        QStringList lidas;
        for (QString linha; leitor.readLine(linha);)
            lidas << linha;
        EXPECT_EQ(lidas, vxtextfile::splitLines(vxtextfile::decode(c.bytes)));
        // The position is in bytes of the file; reaching its size shows that nothing was left
        // unread.
        EXPECT_EQ(leitor.position(), leitor.size());
    }
    EXPECT_FALSE(vxtextfile::LineReader(path(QStringLiteral("nao-existe.txt"))).isOpen());
}
