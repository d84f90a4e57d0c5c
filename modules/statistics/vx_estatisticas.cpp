/*
 * Holds the global lists that describe the statistics and turns the ABC definitions into SQL text.
 * Callers fill FieldGroups first, then estatistica_montarabc writes a SELECT into each statistic;
 * nothing is executed here.
 */
#include "vx_estatisticas.h"

#include <QDate>

namespace {

QString nomeOuIndice(const QString &nome, const char *tipo, int indice)
{
    return nome.isEmpty() ? QStringLiteral("%1 %2").arg(QLatin1String(tipo)).arg(indice) : nome;
}

} // namespace

TFieldGroups FieldGroups;
TAnaliticMonths AnaliticMonths;
TAnaliticYears AnaliticYears;

// Passing this as owner lets each statistic point back to its group through Collection. The
// pointer stays valid because the const unique_ptr member keeps a group from being copied or
// moved.
TFieldGroup::TFieldGroup() : FieldStats(std::make_unique<TFieldStats>(this)) {}

QString TFieldGroup::GetDisplayName() const
{
    return nomeOuIndice(FieldName, "Group", Index);
}

QString TFieldStat::GetDisplayName() const
{
    return nomeOuIndice(FieldName, "FieldStat", Index);
}

QString TAnaliticMonth::GetDisplayName() const
{
    return nomeOuIndice(Name, "AnaliticMonth", Index);
}

QString TAnaliticYear::GetDisplayName() const
{
    return nomeOuIndice(FieldDesc, "AnaliticYear", Index);
}

namespace vxestatisticas {

QString Agregado(TFieldStatStyle style)
{
    switch (style) {
    case fssSum:
        return QStringLiteral("SUM");
    case fssAvg:
        return QStringLiteral("AVG");
    case fssMin:
        return QStringLiteral("MIN");
    case fssMax:
        return QStringLiteral("MAX");
    case fssCount:
        return QStringLiteral("COUNT");
    case fssNone:
        break;
    }
    return QString();
}

QString DataSQL(const QDate &date)
{
    // Month comes first: 5 March 2024 gives '03/05/2024', quotes included.
    return QLatin1Char('\'') + date.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('\'');
}

} // namespace vxestatisticas

void estatistica_montarabc()
{
    for (int g = 0; g < FieldGroups.Count(); ++g) {
        const TFieldGroup *grupo = FieldGroups.GetItem(g);
        for (int s = 0; s < grupo->FieldStats->Count(); ++s) {
            TFieldStat *stat = grupo->FieldStats->GetItem(s);
            // With fssSum and the expression X the value is SUM(X); with fssNone the expression is
            // used as written, since Agregado would return an empty name.
            const QString valor = stat->FieldStyle == fssNone
                                      ? stat->FieldName
                                      : vxestatisticas::Agregado(stat->FieldStyle) + QLatin1Char('(') +
                                            stat->FieldName + QLatin1Char(')');
            // No GROUP BY or period is added here. The text is a snapshot, so a definition changed
            // later needs another call.
            stat->SelectSQL = QStringLiteral("SELECT ") + grupo->FieldName + QStringLiteral(" AS NOME, ") +
                              valor + QStringLiteral(" AS TOTAL FROM ") + stat->FieldTable +
                              QLatin1Char(' ') + stat->JoinType;
        }
    }
}
