/*
 * Feeds a fixture to the external xmllint through standard input and turns its exit code and error
 * output into one message.
 */
#include "xmllint_nfse.h"

#include "testutil.h"

#include <QFile>
#include <QProcess>

namespace xmllintnfse {

QString ErrosXmllint(const QString &fixtura, const QStringList &prefixosNaoDeclarados)
{
    QFile arquivo(testutil::fixture(fixtura));
    if (!arquivo.open(QIODevice::ReadOnly))
        return QStringLiteral("sem o arquivo ") + fixtura;
    QByteArray texto = arquivo.readAll();
    // The wrapper puts the fixture inside another element, so here the fixture cannot start with
    // an XML declaration.
    if (!prefixosNaoDeclarados.isEmpty()) {
        QByteArray raiz = "<verificacao";
        for (const QString &p : prefixosNaoDeclarados)
            raiz += " xmlns:" + p.toUtf8() + "=\"urn:teste:" + p.toUtf8() + '"';
        texto = raiz + '>' + texto + "</verificacao>";
    }
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")});
    xmllint.write(texto);
    // Without end of input xmllint would keep waiting.
    xmllint.closeWriteChannel();
    if (!xmllint.waitForFinished())
        return QStringLiteral("xmllint não terminou");
    const QString erros = QString::fromUtf8(xmllint.readAllStandardError());
    // xmllint can report a namespace error yet exit 0.
    if (xmllint.exitCode() != 0 || !erros.isEmpty())
        return QStringLiteral("código %1: %2").arg(xmllint.exitCode()).arg(erros);
    return QString();
}

} // namespace xmllintnfse
