/*
 * Builds the page as a list of text lines in one static State, which also holds the settings and
 * running totals of the columns. The header routines append the opening markup, HTM_ROW appends a
 * table row and adds its values to the totals, and HTM_TOT turns those totals into the closing
 * row. HTM_END joins the lines, converts them to Windows-1252 and writes the file. Since the state
 * is shared by all the routines, two pages cannot be built at the same time, and the column count
 * must be set before the per-column lists, which are cut to it.
 */
#include "vx_htmlreport.h"

#include "vx_dialog.h"
#include "vx_textfile.h"
#include "vx_trataerros.h"

#include "platform/os/shellopen.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "platform/rtl/strutils.h"

#include <QUrl>
#include <memory>

namespace {

// The per-column lists get the length of columns from HTM_SET_COLUMCOUNT and keep it, so an index
// below columns is valid in all of them. A null lines means that no page is being built.
struct State
{
    std::unique_ptr<QStringList> lines; // HtmLines
    int columns = 0;                    // HtmColumns
    QList<double> totals;               // HtmTotals
    QList<bool> started;                // a maximum or minimum has its first value
    QList<THTMAgreg> agregs;            // HtmAgregs
    QList<THTMAlign> aligns;            // HtmAligns
    QList<THTMControl> formats;         // HtmFormats
    QStringList masks;                  // HtmMasks
    int rowCount = 0;                   // HtmRowCount
};

// The state is created on first use and lasts as long as the program; what one page leaves here
// stays until a later call replaces it.
State &st()
{
    static State s;
    return s;
}

void traceHtmlreport(const char *name, int line)
{
    TraceExec(QLatin1String(name), QStringLiteral("HTMLREPORT") + QString::number(line));
}

const QString kTab = QStringLiteral("\t");

// Appends one line to the page. The list is created when missing, so a routine called without
// HTM_START still has somewhere to write.
void put(const QString &indent, const QString &text)
{
    if (!st().lines)
        st().lines = std::make_unique<QStringList>();
    st().lines->append(indent + text);
}

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

QString tabs(int t, int n)
{
    return QString(t, QLatin1Char('\t')) + blanks(n);
}

QString quoted(const QString &v)
{
    return QLatin1Char('"') + v + QLatin1Char('"');
}

// Days since 30/12/1899 with the time as the fraction, as totals of dates are kept.
double toNumber(const QVariant &v, bool &ok)
{
    ok = true;
    switch (v.typeId()) {
    case QMetaType::QDate:
        // Whole days only: 01/01/1900 gives 2. With a time the fraction is added, so noon of that
        // day gives 2.5, and a time alone, such as 06:00, gives 0.25.
        return QDate(1899, 12, 30).daysTo(v.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return QDate(1899, 12, 30).daysTo(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
    }
    case QMetaType::QTime:
        return v.toTime().msecsSinceStartOfDay() / 86400000.0;
    default:
        break;
    }
    // Text that reads as a number counts too; text that does not, such as "abc", comes back as 0
    // with ok false, and HTM_ROW then leaves it out of sums and extremes.
    if (v.canConvert<double>()) {
        const double d = v.toDouble(&ok);
        return ok ? d : 0;
    }
    ok = false;
    return 0;
}

// The format decides the text, but dates and times apply only to a maximum or minimum: a count or
// a sum over a date column is a plain number and falls to the default branch.
QString totalText(int i)
{
    const State &s = st();
    const double v = s.totals.value(i);
    const THTMControl f = s.formats.value(i, fhEdit);
    const THTMAgreg a = s.agregs.value(i, dhNada);
    const bool extreme = a == dhMaximo || a == dhMinimo;
    // The floor drops the time of day: 2.75 becomes day 2, shown as 01/01/1900.
    if (f == fhDate && extreme)
        return rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"),
                                   QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(v))));
    // Only the fraction matters here, so a date with time shows its time: 2.25 leaves 0.25, or
    // 21600000 milliseconds, shown as 06:00.
    if (f == fhTime && extreme) {
        const double frac = v - std::floor(v);
        return rtl::FormatDateTime(QStringLiteral("hh:nn"),
                                   QTime(0, 0).addMSecs(static_cast<int>(std::llround(frac * 86400000.0))));
    }
    switch (f) {
    case fhNumeric: {
        const QString mask = s.masks.value(i);
        return mask.isEmpty() ? rtl::FloatToStr(v) : rtl::FormatFloat(mask, v);
    }
    case fhPercent:
        return rtl::FormatFloat(QStringLiteral("0.00 %"), v);
    case fhCurrency:
        return rtl::CurrencyText(v);
    case fhInteger:
        return rtl::FormatFloat(QStringLiteral("0"), v);
    default:
        return rtl::FloatToStr(v);
    }
}

} // namespace

QString GetAlign(THTMAlign alignment)
{
    switch (alignment) {
    case 1:
        return QStringLiteral("right");
    case 2:
        return QStringLiteral("center");
    default:
        return QStringLiteral("left");
    }
}

void HTM_START(const QString &title, bool withLines)
{
    traceHtmlreport("HTM_START", 100);
    st().lines = std::make_unique<QStringList>();
    const QString border =
        withLines ? QStringLiteral("border:1px solid #000000;") : QStringLiteral("border:0px;");
    const QString e = vxhtmlreport::escape(title);
    put({}, QStringLiteral("<html lang=\"PT-BR\"> <head>"));
    // The HTML standard has browsers read the iso-8859-1 label as Windows-1252, the encoding
    // HTM_END writes, so the two must change together.
    put({}, QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"));
    put({}, QStringLiteral("<title>") + e + QStringLiteral("</title>"));
    put({}, QStringLiteral("<style type=\"text/css\">"));
    const QString b2 = blanks(2);
    put(b2, QStringLiteral("body,td,th {font-family: Arial; font-size: 11px;}"));
    put(b2,
        QStringLiteral("body { margin-bottom: 0px; margin-left: 0px; margin-right: 0px; margin-top: 0px;}"));
    put(b2, QStringLiteral("table {border-collapse: collapse;}"));
    put(b2, QStringLiteral("table.bordasimples tr td {") + border + QStringLiteral("}"));
    // Must come after the bordasimples rule. The cells of the inner heading table match both
    // selectors with equal weight, and the later rule wins, which keeps borders off the logo and
    // company lines.
    put(b2, QStringLiteral("table.bordalimpa tr td {border:0px}"));
    put(b2, QStringLiteral("thead {display: table-header-group; ") + border + QStringLiteral("}"));
    put(b2, QStringLiteral("tbody {display: table-row-group;}"));
    put(b2, QStringLiteral("#data_hora {vertical-align: text-top; text-align: right; font-size: 11px;}"));
    put(b2, QStringLiteral(".titulo {font-size: 15px; font-weight: bold;}"));
    put(b2, QStringLiteral(".subtitulo {font-size: 13px; }"));
    put({}, QStringLiteral("</style> </head>"));
    put({}, QStringLiteral("<body lang=PT-BR>"));
    put(b2, QStringLiteral("<table width=\"100%\" cellpadding=\"0\" cellspacing=\"0\"><tr><td>"));
    put(b2,
        QStringLiteral("<table width=\"100%\" cellpadding=\"2\" cellspacing=\"0\" class=\"bordasimples\">"));
}

// Sizes the per-column lists and puts them back to their defaults: no aggregate, left alignment,
// edit format, no mask, zero totals. Called after the HTM_SET routines it would wipe what they
// stored. A negative count is taken as 0.
void HTM_SET_COLUMCOUNT(int n)
{
    traceHtmlreport("HTM_SET_COLUMCOUNT", 140);
    State &s = st();
    s.columns = std::max(0, n);
    s.totals = QList<double>(s.columns, 0.0);
    s.started = QList<bool>(s.columns, false);
    s.agregs = QList<THTMAgreg>(s.columns, dhNada);
    s.aligns = QList<THTMAlign>(s.columns, 0);
    s.formats = QList<THTMControl>(s.columns, fhEdit);
    s.masks = QStringList(QList<QString>(s.columns));
}

namespace {
// Copies as far as both lists reach and leaves the target's length alone. With 5 columns and 3
// values given, the last 2 keep their defaults; values beyond the fifth are ignored.
template <class T> void copyInto(QList<T> &target, const QList<T> &source)
{
    for (qsizetype i = 0; i < target.size() && i < source.size(); ++i)
        target[i] = source[i];
}
} // namespace

void HTM_SET_CONTAB(const QList<THTMAgreg> &aggregations)
{
    traceHtmlreport("HTM_SET_CONTAB", 160);
    copyInto(st().agregs, aggregations);
}

// These alignments serve the totals row alone, as HTM_COL and HTM_ROW receive their own, so it is
// enough to set them before HTM_TOT.
void HTM_SET_ALIGN(const QList<THTMAlign> &alignments)
{
    traceHtmlreport("HTM_SET_ALIGN", 170);
    copyInto(st().aligns, alignments);
}

void HTM_SET_FORMAT(const QList<THTMControl> &formats)
{
    traceHtmlreport("HTM_SET_FORMAT", 180);
    copyInto(st().formats, formats);
}

void HTM_SET_MASK(const QStringList &masks)
{
    traceHtmlreport("HTM_SET_MASK", 190);
    copyInto(st().masks, masks);
}

// Opens the thead that HTM_COL closes after the column titles, so heading and titles form one
// group, which browsers can repeat on each printed page.
void HTM_CAB(const QString &logo, const QString &title, const QString &condition, const QString &line1,
             const QString &line2, const QString &line3, const QString &line4)
{
    traceHtmlreport("HTM_CAB", 200);
    using vxhtmlreport::escape;
    const QString deep = tabs(3, 12);
    put(blanks(4), QStringLiteral("<thead><tr>"));
    put(blanks(6),
        QStringLiteral("<td colspan=") + quoted(QString::number(st().columns)) + QStringLiteral(">"));
    put(blanks(8), QStringLiteral("<table border=\"0\" width=\"100%\" class=\"bordalimpa\">"));
    put(blanks(10), QStringLiteral("<tr>"));
    // The logo is linked by its path on this machine, where the page is
    // opened; the path is written as a URL (blanks and signs encoded).
    QString path = logo;
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    const QString src = QStringLiteral("file:///") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/:"));
    put(blanks(12), QStringLiteral("<td width=\"137\"><img src=") + quoted(escape(src)) +
                        QStringLiteral(" width=\"137\" height=\"73\"></td>"));
    put(blanks(12), QStringLiteral("<td>"));
    put(deep, QStringLiteral("<span class=\"titulo\">") + escape(line1) + QStringLiteral("</span>"));
    put(deep, QStringLiteral("<span class=\"subtitulo\">"));
    // Blank lines are left out, so they leave no empty row under the company name.
    for (const QString *l : {&line2, &line3, &line4})
        if (!l->trimmed().isEmpty())
            put(deep, QStringLiteral("<br>") + escape(*l));
    put(tabs(3, 9), QStringLiteral("</td>"));
    const QDateTime now = rtl::Now();
    put(blanks(12), QStringLiteral("<td width=\"100\" id=\"data_hora\">") +
                        rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), now.date()) +
                        QStringLiteral("<br>") + rtl::FormatDateTime(QStringLiteral("hh:nn"), now.time()) +
                        QStringLiteral("</td>"));
    put(blanks(10), QStringLiteral("</tr>"));
    put(blanks(8), QStringLiteral("</table>"));
    put(blanks(8), QStringLiteral("<br>"));
    put(tabs(2, 6), QStringLiteral("<div align=\"center\"><span class=\"titulo\">") + escape(title) +
                        QStringLiteral("</span></div>"));
    if (!condition.trimmed().isEmpty())
        put(tabs(2, 6), QStringLiteral("<div align=\"center\"><span class=\"subtitulo\">") +
                            escape(condition) + QStringLiteral("</span></div>"));
    put(blanks(8), QStringLiteral("<br>"));
    put(blanks(6), QStringLiteral("</td>"));
    put(tabs(1, 3), QStringLiteral("</tr>"));
}

// The captions decide how many cells are written; a missing width counts as 0 percent and a
// missing alignment as left. It also closes the thead, opens the tbody that HTM_END closes and
// starts the row count at zero.
void HTM_COL(const QStringList &captions, const QList<int> &widths, const QList<THTMAlign> &alignments)
{
    traceHtmlreport("HTM_COL", 250);
    put(tabs(1, 3), QStringLiteral("<tr>"));
    for (qsizetype i = 0; i < captions.size(); ++i)
        put(blanks(6), QStringLiteral("<td width=") +
                           quoted(QString::number(widths.value(i)) + QLatin1Char('%')) +
                           QStringLiteral("><div align=") + quoted(GetAlign(alignments.value(i))) +
                           QStringLiteral("><b>") + vxhtmlreport::escape(captions[i]) +
                           QStringLiteral("</b></div></td>"));
    put(tabs(1, 3), QStringLiteral("</tr>"));
    put(tabs(1, 3), QStringLiteral("</thead>"));
    put(tabs(1, 3), QStringLiteral("<tbody>"));
    st().rowCount = 0;
}

// The texts are what the page shows and the values are what the totals use, so a value formatted
// for the screen is still added up as a number.
void HTM_ROW(const QStringList &texts, const QList<THTMAlign> &alignments, const QVariantList &values)
{
    traceHtmlreport("HTM_ROW", 270);
    State &s = st();
    put(tabs(1, 3), QStringLiteral("<tr>"));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        put(blanks(6), QStringLiteral("<td><div align=") + quoted(GetAlign(alignments.value(i))) +
                           QStringLiteral(">") + vxhtmlreport::escape(texts[i]) +
                           QStringLiteral("</div></td>"));
        // A list shorter than the texts yields an invalid value here, so the cell is written but
        // left out of the totals. The same goes for nulls and for columns past the count.
        const QVariant v = values.value(i);
        if (i >= s.columns || v.isNull() || !v.isValid())
            continue;
        bool ok = false;
        const double d = toNumber(v, ok);
        switch (s.agregs[i]) {
        case dhSoma:
        case dhMedia:
            if (ok)
                s.totals[i] += d;
            break;
        case dhMaximo:
        case dhMinimo:
            if (!ok)
                break;
            // The first value is taken whatever it is. Without the started flag the initial 0
            // would win: the maximum of -5 and -3 would come out as 0 instead of -3.
            if (!s.started[i] || (s.agregs[i] == dhMaximo ? d > s.totals[i] : d < s.totals[i]))
                s.totals[i] = d;
            s.started[i] = true;
            break;
        case dhConta:
            // Counts any value that is not null, even one that is no number.
            s.totals[i] += 1;
            break;
        case dhNada:
            break;
        }
    }
    put(tabs(1, 3), QStringLiteral("</tr>"));
    ++s.rowCount;
}

// Spans all the columns and does not count as a row, so it leaves the averages alone.
void HTM_ROW_LINE(const QString &text)
{
    traceHtmlreport("HTM_ROW_LINE", 310);
    put(tabs(1, 3), QStringLiteral("<tr>"));
    put(blanks(6), QStringLiteral("<td colspan=") + quoted(QString::number(st().columns)) +
                       QStringLiteral(">") + vxhtmlreport::escape(text) + QStringLiteral("</td>"));
    put(tabs(1, 3), QStringLiteral("</tr>"));
}

// Averages are worked out in place, so totals() gives sums before this call and averages after it,
// and a second call would divide again.
void HTM_TOT()
{
    traceHtmlreport("HTM_TOT", 320);
    State &s = st();
    // The divisor is the number of HTM_ROW calls since HTM_COL: a sum of 30 over 3 rows gives 10.
    // With no rows there is no division.
    for (int i = 0; i < s.columns; ++i)
        if (s.agregs[i] == dhMedia && s.rowCount != 0)
            s.totals[i] /= s.rowCount;
    // With all totals at zero, or no columns at all, the page gets no totals row.
    if (std::all_of(s.totals.cbegin(), s.totals.cend(), [](double v) { return v == 0; }))
        return;
    put(tabs(1, 3), QStringLiteral("<tr>"));
    for (int i = 0; i < s.columns; ++i) {
        if (s.agregs[i] != dhNada)
            put(blanks(6), QStringLiteral("<td><div align=") + quoted(GetAlign(s.aligns[i])) +
                               QStringLiteral("><b>") + vxhtmlreport::escape(totalText(i)) +
                               QStringLiteral("</b></div></td>"));
        else
            put(blanks(6), QStringLiteral("<td>&nbsp;</td>"));
    }
    put(tabs(1, 3), QStringLiteral("</tr>"));
}

void HTM_END(const QString &fileName)
{
    traceHtmlreport("HTM_END", 350);
    State &s = st();
    put(tabs(1, 3), QStringLiteral("</tbody>"));
    put(blanks(2), QStringLiteral("</table>"));
    put(blanks(2), QStringLiteral("</td></tr></table>"));
    put({}, QStringLiteral("</body>"));
    put({}, QStringLiteral("</html>"));
    // Taking the lines out of the state ends the page before the file is written, so a failed
    // write does not leave it behind for the next one. The put calls above guarantee that the list
    // exists.
    const std::unique_ptr<QStringList> page = std::move(s.lines);
    vxtextfile::saveBytes(fileName, rtl::toCp1252(vxtextfile::joinLines(*page)));
}

bool HTM_END_PREVIEW()
{
    traceHtmlreport("HTM_END_PREVIEW", 370);
    const QString file = DialogSaveFile(QStringLiteral("htm"), QStringLiteral("Página html"), QString());
    if (file.isEmpty()) {
        st().lines.reset();
        return false;
    }
    HTM_END(file);
    os::ShellOpen(file);
    return true;
}

namespace vxhtmlreport {

QStringList lines()
{
    return st().lines ? *st().lines : QStringList();
}

QList<double> totals()
{
    return st().totals;
}

// Works one character at a time on the original text, so the ampersands it adds are not escaped
// again; text that is already escaped would be, so call it once per text.
QString escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        case '\'':
            out += QStringLiteral("&#39;");
            break;
        default:
            // The page is written in Windows-1252: other characters as references.
            if (rtl::cp1252Code(c) < 0)
                out += QStringLiteral("&#%1;").arg(c.unicode());
            else
                out += c;
        }
    }
    return out;
}

} // namespace vxhtmlreport
