/*
 * Compares bytes produced by a test with a stored file and describes the first difference, or
 * stores the bytes instead when rewriting is switched on. An empty text means success in both
 * modes, so a caller only has to check for that.
 */
#include "esperados.h"

#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace teste {

QString ConferirEsperado(const QString &relativoAFixtures, const QByteArray &obtido)
{
    const QString caminho = testutil::fixture(relativoAFixtures);
    if (qEnvironmentVariableIsSet("VX_REGRAVAR_ESPERADOS")) {
        QDir().mkpath(QFileInfo(caminho).path());
        QFile f(caminho);
        // A short write counts as a failure too, not only a file that does not open.
        if (!f.open(QIODevice::WriteOnly) || f.write(obtido) != obtido.size())
            return QStringLiteral("não foi possível gravar ") + caminho;
        return QString();
    }
    if (!QFileInfo::exists(caminho))
        return QStringLiteral("arquivo esperado ausente: %1 (grave-o com VX_REGRAVAR_ESPERADOS=1)")
            .arg(caminho);
    const QByteArray esperado = testutil::readFile(caminho);
    if (esperado == obtido)
        return QString();
    qsizetype i = 0;
    // Stops at the first unequal byte, or at the end of the shorter text when one is the beginning
    // of the other.
    while (i < esperado.size() && i < obtido.size() && esperado.at(i) == obtido.at(i))
        ++i;
    const qsizetype linha = esperado.left(i).count('\n') + 1;
    return QStringLiteral("%1 difere a partir do byte %2 (linha %3): esperado \"%4\", obtido \"%5\"")
        .arg(caminho)
        .arg(i)
        .arg(linha)
        .arg(QString::fromLatin1(esperado.mid(i, 40)), QString::fromLatin1(obtido.mid(i, 40)));
}

} // namespace teste
