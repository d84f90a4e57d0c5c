// The form metric's work for a list grid: its columns and its totals line.
#include "platform/db/vxdb.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "vx_database.h"
#include "vx_form_grid.h"

#include <QDate>
#include <QLabel>

namespace {

QString aggregateExpression(const TFieldMetric &m)
{
    const QString e = m.DataAgregExpr.isEmpty() ? m.DataField : m.DataAgregExpr;
    switch (m.DataAgreg) {
    case daSoma:
        return QStringLiteral("SUM(") + e + QStringLiteral(") AS TOTAL");
    case daMedia:
        return QStringLiteral("AVG(") + e + QStringLiteral(") AS TOTAL");
    case daMaximo:
        return QStringLiteral("MAX(") + e + QStringLiteral(") AS TOTAL");
    case daMinimo:
        return QStringLiteral("MIN(") + e + QStringLiteral(") AS TOTAL");
    case daConta:
        return QStringLiteral("COUNT(") + e + QStringLiteral(") AS TOTAL");
    case daNada:
        break;
    }
    return QString();
}

QString aggregateName(TDataAgreg a)
{
    switch (a) {
    case daSoma:
        return QStringLiteral("Soma");
    case daMedia:
        return QStringLiteral("Média");
    case daMaximo:
        return QStringLiteral("Maior");
    case daMinimo:
        return QStringLiteral("Menor");
    case daConta:
        return QStringLiteral("Contagem");
    case daNada:
        break;
    }
    return QString();
}

// The aggregate over the rows of the dataset's current query.
QString totalsQuery(const QString &datasetSql, const QString &expression)
{
    QString sql = datasetSql;
    int p = TVXDBManager::PosUpper(QStringLiteral("GROUP BY"), sql);
    if (p > 0)
        sql = sql.left(p - 1);
    p = TVXDBManager::PosUpper(QStringLiteral("ORDER BY"), sql);
    if (p > 0)
        sql = sql.left(p - 1);
    p = TVXDBManager::PosUpper(QStringLiteral("FROM"), sql);
    if (p > 0)
        sql = sql.mid(p - 1);
    return QStringLiteral("SELECT ") + expression + QLatin1Char(' ') + sql;
}

QString totalCaption(const TFieldMetric &m, const QVariant &value)
{
    double v = 0;
    QDateTime moment;
    if (value.typeId() == QMetaType::QDate) {
        moment = QDateTime(value.toDate(), QTime());
        v = QDate(1899, 12, 30).daysTo(value.toDate());
    } else if (value.typeId() == QMetaType::QDateTime) {
        moment = value.toDateTime();
        v = QDate(1899, 12, 30).daysTo(moment.date());
    } else if (value.typeId() == QMetaType::QTime) {
        moment = QDateTime(QDate(1899, 12, 30), value.toTime());
        v = value.toTime().msecsSinceStartOfDay() / 86400000.0;
    } else if (!value.isNull()) {
        v = value.toDouble();
    }
    QString caption = rtl::FormatFloat(QStringLiteral("0"), v);
    if (m.DataAgreg == daConta)
        return caption;
    const bool extreme = m.DataAgreg == daMaximo || m.DataAgreg == daMinimo;
    switch (m.DataControl()) {
    case fcDate:
        if (extreme && moment.isValid())
            caption = moment.date().toString(QStringLiteral("dd/MM/yyyy"));
        break;
    case fcTime:
        if (extreme && moment.isValid())
            caption = moment.time().toString(QStringLiteral("HH:mm"));
        break;
    case fcNumeric:
        caption = rtl::FormatFloat(m.DataMaskDisplay.isEmpty() ? QStringLiteral("0") : m.DataMaskDisplay, v);
        break;
    case fcPercent:
        caption = rtl::FormatFloat(QStringLiteral("0.00 %"), v);
        break;
    case fcCurrency:
        caption = rtl::CurrencyText(v);
        break;
    default:
        break;
    }
    return caption;
}

} // namespace

void MakeGridColumns(TFormMetric &fm, TVXDbGrid &grid)
{
    grid.ClearColumns();
    grid.ColumnFormats().Clear();
    grid.InitialWidths.clear();
    for (int i = 0; i < fm.FieldMetrics.Count(); ++i) {
        const TFieldMetric *m = fm.FieldMetrics[i];
        const TDataVisible v = m->DataVisible;
        if (!v.has(dtGrid) && !v.has(dtHideGrid) && !v.has(dtCad))
            continue;
        if (m->DataControl() == fcLine || v.has(dtNoGrid))
            continue;
        TVXColumn &c = grid.AddColumn(m->DataField);
        c.setTitleCaption(m->DataDisplay);
        c.setTitleAlignment(taCenter);
        c.setVisible(v.has(dtGrid));
        c.setWidth(m->DataWidth);
        c.setAlignment(m->DataAlignment);
        grid.InitialWidths += QString::number(m->DataWidth) + QLatin1Char(';');
        if (m->DataControl() == fcCombo) {
            TColumnFormat &f = grid.ColumnFormats().Add();
            f.DataField = m->DataField;
            f.setValuesData(m->ListValues());
            f.setValuesDisplay(m->ListItems());
        } else if (m->DataControl() == fcBoolean) {
            TColumnFormat &f = grid.ColumnFormats().Add();
            f.DataField = m->DataField;
            f.setValuesData({m->DataBoolCheckedValue, m->DataBoolUncheckedValue});
            f.setValuesDisplay({QStringLiteral("SIM"), QStringLiteral("NÃO")});
        }
    }
    grid.AutoSizeColumns(false);
}

void MakeTotals(TFormMetric &fm, TVXDbGrid &grid, QWidget *panel)
{
    panel->hide();
    const QList<QWidget *> old = panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        delete *it;
    vxdb::DataSet *ds = grid.DataSet();
    const QString datasetSql = ds ? TVXDBManager::GetDataSetSQL(ds) : QString();
    struct Total
    {
        QLabel *cell;
        const TFieldMetric *metric;
        QString expression;
    };
    std::vector<Total> totals;
    int left = 0;
    const int last = grid.ColumnCount() - 1;
    for (int i = 0; i <= last; ++i) {
        const TVXColumn &c = grid.Columns(i);
        if (!c.Visible() || c.Width() < 1)
            continue;
        const int fi = fm.IndexOfField(c.FieldName());
        const TFieldMetric *m = fi >= 0 ? fm.FieldMetrics[fi] : nullptr;
        const QString expression = m ? aggregateExpression(*m) : QString();

        auto *cell = new QLabel(QStringLiteral("-"), panel);
        cell->setObjectName(QStringLiteral("Agreg%1").arg(i));
        cell->setAutoFillBackground(true);
        cell->setPalette(panel->palette());
        cell->setFont(panel->font());
        cell->setIndent(2);
        cell->setAlignment(Qt::AlignVCenter | (c.Alignment() == taRightJustify ? Qt::AlignRight
                                               : c.Alignment() == taCenter     ? Qt::AlignHCenter
                                                                                : Qt::AlignLeft));
        const int width =
            i == last ? std::max(1, std::max(panel->width(), grid.width()) - left) : c.Width() + 1;
        cell->setGeometry(left, 0, width, panel->height());
        left += width;
        cell->show();
        if (!expression.isEmpty() && !datasetSql.isEmpty())
            totals.push_back({cell, m, expression});
    }
    if (totals.empty())
        return;
    // Every column's aggregate in one pass over the rows: each expression
    // gets the name TOTAL followed by its position.
    QString list;
    for (size_t k = 0; k < totals.size(); ++k) {
        QString e = totals[k].expression;
        e.chop(QStringLiteral("TOTAL").size());
        list += (k ? QStringLiteral(", ") : QString()) + e + QStringLiteral("TOTAL") + QString::number(k);
    }
    auto q = VXDBManager()->OpenQuery(totalsQuery(datasetSql, list), true);
    for (size_t k = 0; k < totals.size(); ++k) {
        const vxdb::Field &f = q->Fields(static_cast<int>(k));
        const QVariant value = q->IsEmpty() ? QVariant() : f.Value();
        const QString caption = totalCaption(*totals[k].metric, value);
        totals[k].cell->setText(caption);
        totals[k].cell->setToolTip(aggregateName(totals[k].metric->DataAgreg) + QStringLiteral(" do campo ") +
                                   totals[k].metric->DataDisplay + QStringLiteral(": ") + caption);
    }
    panel->show();
}
