#include "nfsenfse.h"

#include <QRegularExpression>

// Every part and list is a member with its defaults in the class, so building
// and freeing the document builds and frees the whole tree.
TNFSe::TNFSe() = default;
TNFSe::~TNFSe() = default;

void TNFSe::SetInformacoesComplementares(const QString &valor)
{
    InformacoesComplementares = valor;
}

void TNFSe::Setid_sis_legado(int valor)
{
    id_sis_legado = valor;
}

QDateTime CompetenciaDeTexto(const QString &texto, bool *ok)
{
    if (ok)
        *ok = true;
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    // Six digits run year then month, as some providers write the period.
    static const QRegularExpression anoMes(QStringLiteral(R"(^(\d{4})(\d{2})$)"));
    if (const QRegularExpressionMatch am = anoMes.match(t); am.hasMatch()) {
        const QDate data(am.captured(1).toInt(), am.captured(2).toInt(), 1);
        if (!data.isValid() && ok)
            *ok = false;
        return data.isValid() ? QDateTime(data, QTime(0, 0)) : QDateTime();
    }
    static const QRegularExpression forma(QStringLiteral(
        R"(^(?:(\d{1,2})/(\d{1,2})/(\d{4})|(\d{1,2})/(\d{4})|(\d{4})-(\d{1,2})(?:-(\d{1,2}))?))"
        R"((?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?(?:[.,]\d+)?(?:Z|[+-]\d{2}:?\d{2})?)?$)"));
    const QRegularExpressionMatch m = forma.match(t);
    QDate data;
    QTime hora(0, 0);
    if (m.hasMatch()) {
        const auto n = [&](int i) { return m.captured(i).toInt(); };
        if (m.capturedLength(3) > 0)
            data = QDate(n(3), n(2), n(1));
        else if (m.capturedLength(5) > 0)
            data = QDate(n(5), n(4), 1);
        else
            data = QDate(n(6), n(7), m.capturedLength(8) > 0 ? n(8) : 1);
        if (m.capturedLength(9) > 0)
            hora = QTime(n(9), n(10), n(11));
    }
    if (!data.isValid() || !hora.isValid()) {
        if (ok)
            *ok = false;
        return {};
    }
    return QDateTime(data, hora);
}

QDateTime CompetenciaDoMes(const QDateTime &data)
{
    if (!data.isValid())
        return {};
    return QDateTime(QDate(data.date().year(), data.date().month(), 1), QTime(0, 0));
}
