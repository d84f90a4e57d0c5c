#pragma once
// The search side of a field metric: the inputs it makes in a row of the
// search window, and what it turns the entries into — an SQL condition for
// the case's query, a readable sentence for the screen and the reports, and
// for a parameter field the value put into the query text.
//
// Entries reach SQL only as correctly quoted literals or as numbers written by
// the program. Dates are written as 'YYYY-MM-DD' and times as 'HH:MM:SS',
// which the database reads the same way whatever the regional separators.
#include "vx_fieldmetrics.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

class QWidget;

namespace vxsearch {

// The period list of a date search, index 0 ("TUDO") to 16 ("OUTRO").
const QStringList &periodNames();
constexpr int kPeriodAll = 0;
constexpr int kPeriodOther = 16;

// The bounds of a period on the given day; both invalid for "TUDO". Returns
// false for "OUTRO" (the bounds are typed by the user) and out-of-range indexes.
bool periodRange(int index, const QDate &today, QDate &from, QDate &to);

// Literals as the database reads them whatever the regional settings.
QString sqlDate(const QDate &date);
QString sqlTime(const QTime &time);
// Shortest decimal form with a point as decimal separator, no quotes.
QString sqlNumber(double value);

} // namespace vxsearch

// Makes the field's inputs in the panel (Control1..3 of the metric).
void CreateSearchControl(TFieldMetric &metric, QWidget *panel);
// Change of the period list: enables the two date edits only for "OUTRO" and
// sets them from the period.
void PeriodChange(TFieldMetric &metric);
// The SQL condition of what was entered, or empty; sets SearchValue1/2.
QString GetSearchSQL(TFieldMetric &metric);
// The readable condition, or empty.
QString GetSearchText(TFieldMetric &metric);
// The quoted value of a parameter field, or empty; sets SearchComboValue.
QString GetSearchValue(TFieldMetric &metric);
