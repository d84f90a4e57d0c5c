#pragma once
// Checks a full CF-e of layout 0.07 against the schema of the batch the SAT
// device sends to SEFAZ (schemas/sat/CfeRecepcao_0007.xsd), and a
// cancellation's infCFe against CfeCancelamento_0007.xsd. The published
// patterns are written between "^" and "$", which XSD takes as literal
// characters; the check uses a copy made here with those anchors taken out
// of every pattern value (also inside alternatives such as "^\d{0}$|^\d{11}$").
#include "tests/fiscal/support/esquema_xml.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace esquemacfe {

inline const QString kEsquemaRecepcao = QStringLiteral("schemas/sat/CfeRecepcao_0007.xsd");

// The derived copy of a published schema of schemas/sat, made once per
// schema and test program; empty when the published schema is missing (and
// then the check fails).
inline QString EsquemaDerivado(const QString &nome)
{
    static QTemporaryDir pasta;
    static QMap<QString, QString> feitos;
    if (feitos.contains(nome))
        return feitos.value(nome);
    QFile origem(testutil::sourcePath(QStringLiteral("schemas/sat/") + nome));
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
    const QString destino = pasta.filePath(nome);
    QFile f(destino);
    if (!f.open(QIODevice::WriteOnly) || f.write(saida.toUtf8()) < 0)
        return QString();
    feitos.insert(nome, destino);
    return destino;
}

inline QString EsquemaRecepcaoDerivado()
{
    return EsquemaDerivado(QStringLiteral("CfeRecepcao_0007.xsd"));
}

// Errors of a document against the derived copy of a schema; empty when valid.
inline QString ErrosNoEsquema(const QString &xml, const QString &nome)
{
    const QString esquema = EsquemaDerivado(nome);
    if (esquema.isEmpty())
        return QStringLiteral("esquema ausente: schemas/sat/") + nome;
    // errosDeEsquema takes a path under the source tree.
    const QString relativo = QDir(testutil::sourcePath(QString())).relativeFilePath(esquema);
    return esquemateste::errosDeEsquema(xml, relativo);
}

// The infCFe element of a document (a cancellation's schema has it as root).
inline QString ElementoInfCFe(const QString &xml)
{
    const qsizetype de = xml.indexOf(QLatin1String("<infCFe"));
    const qsizetype ate = xml.indexOf(QLatin1String("</infCFe>"));
    return de < 0 || ate < 0 ? QString() : xml.mid(de, ate + 9 - de);
}

// Errors of a cancellation's infCFe against CfeCancelamento_0007.xsd.
inline QString ErrosCancelamento(const QString &xml)
{
    return ErrosNoEsquema(ElementoInfCFe(xml), QStringLiteral("CfeCancelamento_0007.xsd"));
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
    return ErrosNoEsquema(EnvelopeRecepcao(cfe), QStringLiteral("CfeRecepcao_0007.xsd"));
}

} // namespace esquemacfe
