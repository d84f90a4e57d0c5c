// The zip companion on its own: many files of unlike sizes (deflated by
// several threads, finishing out of order), an empty file and one too large
// to be deflated in memory, read back with unzip.
#include "testutil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Runs a program to its end and returns what it wrote to standard output. The exit code goes to
// codigo if the caller passed one; a program that did not exit normally gives -1, which no check
// for 0 can mistake for success.
QByteArray companheiroExecutar(const QString &programa, const QStringList &args, int *codigo = nullptr)
{
    QProcess p;
    p.start(programa, args);
    // Waits for at most two minutes, given in milliseconds; the archives here hold tens of
    // megabytes.
    p.waitForFinished(120000);
    if (codigo)
        *codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

// Creates the missing parent folders first, as QFile does not. The file is closed when f goes out
// of scope, so its content is complete before another program reads it. The function returns void
// because the ASSERT macros need that.
void companheiroGravar(const QString &arquivo, const QByteArray &dados)
{
    QDir().mkpath(QFileInfo(arquivo).path());
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(dados), dados.size());
}

} // namespace

TEST(CompanheiroZip, PacksEveryFileWholeAndInNameOrder)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip missing";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString raiz = dir.filePath(QStringLiteral("documentos"));
    // A QMap iterates in key order, and the check of the archive's order below relies on it.
    QMap<QString, QByteArray> esperados; // entry name -> content
    // Sizes from a few bytes to a few hundred kilobytes, in an order that
    // makes later files finish before earlier ones.
    for (int i = 0; i < 300; ++i) {
        // Every third file goes to NFE/TRANSMITIDOS and the rest to SAT. Numbers are padded to
        // four digits so that name order equals number order: 0009 comes before 0010.
        const QString nome = QStringLiteral("documentos/%1/%2.xml")
                                 .arg(i % 3 == 0 ? QStringLiteral("NFE/TRANSMITIDOS") : QStringLiteral("SAT"))
                                 .arg(i, 4, 10, QLatin1Char('0'));
        // Every seventh file is large, the others hold 1 to 13 elements: i = 7 gives 19993
        // repetitions and i = 20 gives 8.
        const int repeticoes = i % 7 == 0 ? 20000 - i : 1 + i % 13;
        QByteArray dados;
        for (int r = 0; r < repeticoes; ++r)
            dados += "<det nItem=\"" + QByteArray::number(r) + "\"><v>" + QByteArray::number(i * 31 + r) + "</v></det>";
        companheiroGravar(dir.filePath(nome), dados);
        esperados.insert(nome, dados);
    }
    companheiroGravar(raiz + QStringLiteral("/SAT/vazio.xml"), QByteArray());
    esperados.insert(QStringLiteral("documentos/SAT/vazio.xml"), QByteArray());
    // Above what is deflated in memory: packed as the archive reads it.
    QByteArray grande;
    // 34 << 20 is 35651584 bytes, or 34 MiB. The loop stops after the line that reaches it, so the
    // content ends up at that size or a few bytes above.
    grande.reserve(34 << 20);
    for (int n = 0; grande.size() < (34 << 20); ++n)
        grande += "<linha>" + QByteArray::number(n) + "</linha>\n";
    companheiroGravar(raiz + QStringLiteral("/grande.xml"), grande);
    esperados.insert(QStringLiteral("documentos/grande.xml"), grande);

    const QString programa = testutil::buildPath(QStringLiteral("bin/terzip"));
    // Both levels pack the same tree, each into its own archive. Level 9 must bring it below a
    // quarter of the big file's size plus 300000 bytes, about 9 million; level 0 must exceed the
    // big file alone.
    for (const int nivel : {9, 0}) {
        SCOPED_TRACE(nivel);
        const QString zip = dir.filePath(QStringLiteral("saida%1.zip").arg(nivel));
        int codigo = -1;
        companheiroExecutar(programa,
                            {QStringLiteral("compress"), QStringLiteral("fln:") + zip, QStringLiteral("rec:"),
                             QStringLiteral("dir:"), QStringLiteral("fls:") + raiz + QStringLiteral("/*.*"),
                             QStringLiteral("tit:Gerando arquivo"), QStringLiteral("lev:%1").arg(nivel)},
                            &codigo);
        ASSERT_EQ(codigo, 0);
        // unzip -t reads every entry and checks it against its stored checksum, without writing
        // files.
        companheiroExecutar(QStringLiteral("unzip"), {QStringLiteral("-tq"), zip}, &codigo);
        EXPECT_EQ(codigo, 0);

        // Folders before the files they hold, each level in name order.
        QStringList ordem{QStringLiteral("documentos/"),
                          QStringLiteral("documentos/NFE/"),
                          QStringLiteral("documentos/NFE/TRANSMITIDOS/")};
        for (auto it = esperados.cbegin(); it != esperados.cend(); ++it)
            if (it.key().startsWith(QStringLiteral("documentos/NFE/")))
                ordem << it.key();
        ordem << QStringLiteral("documentos/SAT/");
        for (auto it = esperados.cbegin(); it != esperados.cend(); ++it)
            if (it.key().startsWith(QStringLiteral("documentos/SAT/")))
                ordem << it.key();
        // Last because the comparison goes by character code: the capital S of SAT sorts before
        // the small g.
        ordem << QStringLiteral("documentos/grande.xml");
        // -Z1 prints just the entry names, one to a line, in the order of the archive.
        const QStringList lidas =
            QString::fromUtf8(companheiroExecutar(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip}))
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(lidas, ordem);

        const QString extraida = dir.filePath(QStringLiteral("extraida%1").arg(nivel));
        companheiroExecutar(QStringLiteral("unzip"), {QStringLiteral("-q"), zip, QStringLiteral("-d"), extraida},
                            &codigo);
        ASSERT_EQ(codigo, 0);
        for (auto it = esperados.cbegin(); it != esperados.cend(); ++it) {
            QFile f(extraida + QLatin1Char('/') + it.key());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << it.key().toStdString();
            const QByteArray lido = f.readAll();
            // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not megabytes
            // of content.
            EXPECT_TRUE(lido == it.value())
                << it.key().toStdString() << ": " << lido.size() << " bytes, " << it.value().size() << " written";
        }
        // Deflated at level 9 (the text shrinks several times), stored at 0.
        if (nivel == 9)
            EXPECT_LT(QFileInfo(zip).size(), (grande.size() + 300 * 1000) / 4);
        else
            EXPECT_GT(QFileInfo(zip).size(), grande.size());
    }
}
