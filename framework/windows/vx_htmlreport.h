#pragma once
// The HTML list report: a list of rows written as one web page (header with
// the company's logo and lines, title and condition, column titles, one table
// row per record, an optional full-width line and a totals row), saved where
// the user chooses and opened in the default browser. One page is built at a
// time; the routines are called in this order: HTM_START,
// HTM_SET_COLUMCOUNT, HTM_SET_CONTAB, HTM_SET_FORMAT, HTM_SET_MASK, HTM_CAB,
// HTM_COL, HTM_ROW per record, HTM_ROW_LINE (optional), HTM_SET_ALIGN,
// HTM_TOT and HTM_END_PREVIEW (or HTM_END). Every text is written escaped, so
// a value shows as text whatever characters it holds.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

enum THTMAgreg { dhNada, dhSoma, dhMedia, dhMaximo, dhMinimo, dhConta };
enum THTMControl {
    fhEdit,
    fhDate,
    fhTime,
    fhNumeric,
    fhPercent,
    fhCurrency,
    fhInteger,
    fhMemo,
    fhBoolean,
    fhCombo,
    fhLookup,
    fhLine,
    fhAutoLookup,
    fhAvalia,
};
// Column alignment as the grid gives it: 0 left, 1 right, 2 centre.
using THTMAlign = int;

// "left", "right" or "center".
QString GetAlign(THTMAlign alignment);

void HTM_START(const QString &title, bool withLines);
void HTM_SET_COLUMCOUNT(int n);
void HTM_SET_CONTAB(const QList<THTMAgreg> &aggregations);
void HTM_SET_ALIGN(const QList<THTMAlign> &alignments);
void HTM_SET_FORMAT(const QList<THTMControl> &formats);
void HTM_SET_MASK(const QStringList &masks);
void HTM_CAB(const QString &logo, const QString &title, const QString &condition, const QString &line1,
             const QString &line2, const QString &line3, const QString &line4);
void HTM_COL(const QStringList &captions, const QList<int> &widths, const QList<THTMAlign> &alignments);
void HTM_ROW(const QStringList &texts, const QList<THTMAlign> &alignments, const QVariantList &values);
void HTM_ROW_LINE(const QString &text);
void HTM_TOT();
// Closes the page and writes it (Windows-1252, CR LF); raises rtl::Exception
// when the file cannot be written.
void HTM_END(const QString &fileName);
// Asks for a file name; when given, HTM_END and the page opens in the default
// browser. A cancelled dialog discards the page. True when written.
bool HTM_END_PREVIEW();

namespace vxhtmlreport {
// The page being built (empty outside HTM_START .. HTM_END).
QStringList lines();
// Totals so far, one per column.
QList<double> totals();
// Text escaped for an HTML text or attribute value.
QString escape(const QString &text);
} // namespace vxhtmlreport
