// The official schemas the build puts beside the program, where the issuing
// points each component's schema folder: every schema of the checkout is
// there, byte for byte, so a fresh program validates its documents.
#include "testutil.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

struct PastaEsquemas
{
    const char *fonte;    // under the checkout
    const char *programa; // beside the program
};

const PastaEsquemas kPastas[] = {
    {"schemas/nfe", "bin/SCHEMAS"},
    {"schemas/mdfe", "bin/SCHEMASMDFE"},
    {"schemas/nfse", "bin/SCHEMASNFSE"},
};

TEST(EsquemasDoPrograma, CadaEsquemaDoCheckoutEstaAoLadoDoPrograma)
{
    for (const PastaEsquemas &p : kPastas) {
        SCOPED_TRACE(p.programa);
        const QDir fonte(testutil::sourcePath(QString::fromLatin1(p.fonte)));
        const QDir programa(testutil::buildPath(QString::fromLatin1(p.programa)));
        int vistos = 0;
        QDirIterator it(fonte.path(), {QStringLiteral("*.xsd")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString arquivo = it.next();
            const QString relativo = fonte.relativeFilePath(arquivo);
            EXPECT_EQ(testutil::readFile(programa.filePath(relativo)), testutil::readFile(arquivo))
                << relativo.toStdString();
            ++vistos;
        }
        EXPECT_GT(vistos, 0);
    }
    // The NF-e 4.00 document and its events, as the issuing asks for them.
    for (const char *nome : {"nfe_v4.00.xsd", "envEvento_v1.00.xsd", "consStatServ_v4.00.xsd"})
        EXPECT_TRUE(
            QFileInfo::exists(testutil::buildPath(QStringLiteral("bin/SCHEMAS/") + QLatin1String(nome))))
            << nome;
}

} // namespace
