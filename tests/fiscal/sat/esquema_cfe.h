#pragma once
// Checks a full CF-e of layout 0.07 against the schema of the batch the SAT
// device sends to SEFAZ (schemas/sat/CfeRecepcao_0007.xsd). The published
// patterns are written between "^" and "$", which XSD takes as literal
// characters; the check uses a copy made here with those anchors taken out
// of every pattern value (also inside alternatives such as "^\d{0}$|^\d{11}$").
#include "tests/fiscal/support/esquema_xml.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace esquemacfe {

inline const QString kEsquemaRecepcao = QStringLiteral("schemas/sat/CfeRecepcao_0007.xsd");

// The derived copy, made once per test program; empty when the published
// schema is missing (and then the check fails).
inline QString EsquemaRecepcaoDerivado()
{
    static QTemporaryDir pasta;
    static QString caminho;
    if (!caminho.isEmpty())
        return caminho;
    QFile origem(testutil::sourcePath(kEsquemaRecepcao));
    if (!origem.open(QIODevice::ReadOnly))
        return QString();
    QString texto = QString::fromUtf8(origem.readAll());
    static const QRegularExpression padrao(QStringLiteral(R"((pattern\s+value\s*=\s*")([^"]*)("))"));
    QString saida;
    qsizetype ultimo = 0;
    auto it = padrao.globalMatch(texto);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString valor = m.captured(2);
        valor.remove(QLatin1Char('^')).remove(QLatin1Char('$'));
        saida += texto.mid(ultimo, m.capturedStart() - ultimo) + m.captured(1) + valor + m.captured(3);
        ultimo = m.capturedEnd();
    }
    saida += texto.mid(ultimo);
    const QString destino = pasta.filePath(QStringLiteral("CfeRecepcao_0007.xsd"));
    QFile f(destino);
    if (!f.open(QIODevice::WriteOnly) || f.write(saida.toUtf8()) < 0)
        return QString();
    caminho = destino;
    return caminho;
}

// The CF-e (without XML declaration) inside an envCFe with its header.
inline QString EnvelopeRecepcao(const QString &cfe)
{
    QString corpo = cfe;
    if (corpo.startsWith(QLatin1String("<?xml")))
        corpo = corpo.mid(corpo.indexOf(QLatin1String("?>")) + 2);
    return QStringLiteral(
               "<envCFe versao=\"0.07\"><tpAmb>2</tpAmb><idLote>1</idLote><cUF>35</cUF><LoteCFe>") +
           corpo +
           QStringLiteral("</LoteCFe><nSeg>1</nSeg><dhEnvio>20261215143010</dhEnvio>"
                          "<nserieSAT>900001234</nserieSAT></envCFe>");
}

// Errors of the wrapped CF-e against the derived schema; empty when valid.
inline QString ErrosRecepcao(const QString &cfe)
{
    const QString esquema = EsquemaRecepcaoDerivado();
    if (esquema.isEmpty())
        return QStringLiteral("esquema ausente: ") + kEsquemaRecepcao;
    // errosDeEsquema takes a path under the source tree.
    const QString relativo = QDir(testutil::sourcePath(QString())).relativeFilePath(esquema);
    return esquemateste::errosDeEsquema(EnvelopeRecepcao(cfe), relativo);
}

} // namespace esquemacfe
