/*
 * Lays out and prints a list report in two stages that share one set of bands. While the report is
 * built, the element routines add controls to a band picked by GetBand, and that call also records
 * whether the summary or group footer is wanted. While it prints, the band hooks fill, restyle,
 * hide and measure those same controls before a band goes out. The grouped and the simple form
 * differ only through m_grouped and the group bands, which start null here. Width, flags and
 * options must be set before the elements that read them are created.
 */
#include "vx_rel_lista_base.h"

#include "vx_dadosbase.h"
#include "vx_trataerros.h"

#include "platform/rtl/rtlmath.h"

#include <QFile>
#include <cmath>

using namespace vxreport;

namespace {

const QString kBaseFont = QStringLiteral("Arial");

// The band owns the new control; the returned pointer is only borrowed and stays usable as long as
// the band keeps it.
template <class T> T *place(Band *b, double left, double top, double width, double height)
{
    T *c = b->add<T>();
    c->left = left;
    c->top = top;
    c->width = width;
    c->height = height;
    return c;
}

// Only plain text cells count as row data. Field memos are left out, so they neither keep a row
// from counting as empty nor get hidden with it.
bool isData(const Control *c)
{
    return c->kind() == Control::Kind::DBText;
}

} // namespace

// Bands are added in the order they stack, header first. The hooks capture this, so the object
// must stay at one address, which is why the class forbids copying. The group header and footer
// are still null when this returns; a grouped report needs them set before GetBand is asked for
// them.
TFrmRelListaBase::TFrmRelListaBase(RowSource *source, bool grouped)
    : m_grouped(grouped),
      m_className(grouped ? QStringLiteral("TFrmRelListaGroup") : QStringLiteral("TFrmRelListaSimples")),
      m_tag(grouped ? QStringLiteral("RELLISGRFOR") : QStringLiteral("RELLISSIMFOR"))
{
    Relatorio.source = source;
    Relatorio.page.paper = PaperSize::A4;
    Relatorio.page.orientation = Orientation::Portrait;
    // HalfSheet is read when printing starts, not here, so it can still be set after construction.
    // It replaces A4 with a sheet of 210 by 140 mm.
    Relatorio.BeforePrint = [this](Report &r) {
        trace(QStringLiteral("RelatorioBeforePrint"), 60);
        if (HalfSheet) {
            r.page.paper = PaperSize::Custom;
            r.page.customMm = QSizeF(210, 140);
        }
    };
    designHeader();
    RlColumns = Relatorio.addBand(BandType::ColumnHeader, 19);
    RlColumns->name = QStringLiteral("RlColumns");
    RlColumns->borderBottom = true;
    // A report for which no column was created prints no empty column header strip.
    RlColumns->BeforePrint = [this](Band &b, bool &print) {
        trace(QStringLiteral("RlColumnsBeforePrint"), 70);
        print = !b.controls().empty();
    };
    QR2 = Relatorio.addBand(BandType::Detail, 18);
    QR2->name = QStringLiteral("QR2");
    QR2->borderBottom = true;
    QR2->BeforePrint = [this](Band &, bool &print) { QR2BeforePrint(print); };
    // The summary band exists in every report, but QR3BeforePrint lets it print only once
    // SummaryWanted is set.
    QR3 = Relatorio.addBand(BandType::Summary, grouped ? 41 : 39);
    QR3->name = QStringLiteral("QR3");
    QR3->BeforePrint = [this](Band &, bool &print) { QR3BeforePrint(print); };
    QrlObs = place<Memo>(QR3, 1, 18, 714, 16);
    QrlObs->font = grouped ? reportFont(kBaseFont, 9) : reportFont(kBaseFont, 8, true, true);
    QrlObs->autoStretch = true;
}

TFrmRelListaBase::~TFrmRelListaBase() = default;

// The bands after the group header are added by the forms, in band order.
void TFrmRelListaBase::designHeader()
{
    QR1 = Relatorio.addBand(m_grouped ? BandType::ColumnHeader : BandType::PageHeader, 152);
    QR1->name = QStringLiteral("QR1");
    QR1->borderBottom = true;
    const dadosbase::HeaderControls h = dadosbase::placeHeader(QR1);
    QrFoto = h.foto;
    QrReg1 = h.reg1;
    QrReg2 = h.reg2;
    QrReg3 = h.reg3;
    QrReg4 = h.reg4;
    qrl1 = h.separador;
    QrTitulo = h.titulo;
    QrlCond = h.cond;
    QRSysData1 = place<SystemInfo>(QR1, 518, 0, 200, 12);
    QRSysData1->info = SystemInfo::DateTime;
    QRSysData1->prefix = QStringLiteral("Data: ");
    QRSysData2 = place<SystemInfo>(QR1, 518, 12, 200, 12);
    QRSysData2->info = SystemInfo::PageNumber;
    QRSysData2->prefix = QStringLiteral("Página:");
    for (SystemInfo *s : {QRSysData1, QRSysData2}) {
        s->font = reportFont(kBaseFont, 7, false, true);
        s->alignment = Alignment::Right;
    }
    QR1->BeforePrint = [this](Band &, bool &print) { QR1BeforePrint(print); };
}

// Joins class and method for the trace text and appends the number to the form's tag: CreateLabel
// in the simple form reports TFrmRelListaSimples.CreateLabel with RELLISSIMFOR200.
void TFrmRelListaBase::trace(const QString &method, int line) const
{
    TraceExec(m_className + QLatin1Char('.') + method, m_tag + QString::number(line));
}

void TFrmRelListaBase::ClearNullFields()
{
    trace(QStringLiteral("ClearNullFields"), 100);
    m_nulls.fill(NullEntry());
}

// Takes the first slot whose field name is empty, so an empty name marks a free slot and must not
// be registered. The table holds kNullFields entries; when it is full the control is not recorded
// and its visibility is left alone.
void TFrmRelListaBase::AddNullField(Control *control, const QString &fieldName, int bandNumber)
{
    trace(QStringLiteral("AddNullField"), 110);
    for (NullEntry &e : m_nulls)
        if (e.field.isEmpty()) {
            e = NullEntry{control, fieldName, bandNumber};
            return;
        }
}

// Run by the band hooks just before their band prints. Each control registered under this band
// number is shown if its field has a value and hidden if the field is null or there is no data
// source. The number is compared as it was registered, not by the band it led to.
void TFrmRelListaBase::ShowHideNulls(int bandNumber)
{
    trace(QStringLiteral("ShowHideNulls"), 120);
    if (bandNumber == 0)
        return;
    const RowSource *src = Relatorio.context().source;
    for (const NullEntry &e : m_nulls) {
        if (e.field.isEmpty() || e.band != bandNumber || !e.control)
            continue;
        // Kinds not listed here keep the visibility they have, even when they are registered.
        switch (e.control->kind()) {
        case Control::Kind::Label:
        case Control::Kind::DBText:
        case Control::Kind::Barcode:
        case Control::Kind::Image:
        case Control::Kind::DBImage:
        case Control::Kind::Memo:
        case Control::Kind::DBMemo:
            e.control->visible = src && !src->value(e.field).isNull();
            break;
        default:
            break;
        }
    }
}

// Not a plain lookup: asking for the summary or the group footer also marks it as wanted, so call
// it only to place something there. The codes are one higher than TRelListaBand, for instance
// lbSummary is 1 and the summary here is 2. Unlisted codes fall back to the page header.
Band *TFrmRelListaBase::GetBand(int bandNumber)
{
    trace(QStringLiteral("GetBand"), 130);
    switch (bandNumber) {
    case 2:
        SummaryWanted = true;
        return QR3;
    case 3:
        if (!m_grouped) {
            SummaryWanted = true;
            return QR3;
        }
        m_groupFooterWanted = true;
        return m_groupFooter;
    case 4:
        return QR2;
    case 5:
        return m_grouped ? m_groupHeader : QR1;
    default:
        return QR1;
    }
}

// Turns a column weight into its share of the band width less 10. With a band of 710, TotalWidth
// 200 and weight 50, the share is 25 percent of 700, so 175. Four such columns with the 3-unit
// gaps createField leaves take 709 and still fit.
int TFrmRelListaBase::CalcWidth(int weight)
{
    trace(QStringLiteral("CalcWidth"), 140);
    // A report started with width 0 gets zero-wide columns instead of a division by zero.
    if (TotalWidth == 0)
        return 0;
    const double share = static_cast<double>(weight) / TotalWidth * 100;
    return static_cast<int>(rtl::Round((QR1->width() - 10) / 100.0 * share));
}

// Only shrinks, never moves: a control at 600 with width 200 in a band of 718 is cut to 118.
void TFrmRelListaBase::fitWidthToBand(Control *c)
{
    const int bw = c->band()->width();
    if (c->left + c->width > bw)
        c->width = bw - c->left;
}

// Sets the width whether that grows or shrinks the control, ending one unit short of the edge: in
// a band of 718, a control at 534 becomes 183 wide.
void TFrmRelListaBase::endAtBandEdge(Control *c)
{
    c->width = c->band()->width() - 1 - c->left;
}

// Rounds up so that a fractional line height does not clip the text: 12.3 gives 13.
int TFrmRelListaBase::TextHeight(const QFont &font)
{
    trace(QStringLiteral("TextHeight"), 150);
    return static_cast<int>(std::ceil(lineHeight(font)));
}

// Builds one column as a stack of controls sharing left edge, width and alignment: caption, data
// cell and any totals. Columns must be created from left to right, because each call starts at
// ColPos and then advances it.
void TFrmRelListaBase::createField(int weight, const QString &fieldName, const QString &caption,
                                   const QString &mask, const QString &totalFormula, const QString &totalMask,
                                   int alignment, bool lastColumn, bool transparent, bool memo)
{
    trace(QStringLiteral("CreateGenericField"), 160);
    const int w = CalcWidth(weight);
    const Alignment align = alignmentFromCode(alignment);
    std::vector<Control *> made;

    const QFont headerFont = reportFont(kBaseFont, 8, true);
    auto *cap = place<Label>(RlColumns, ColPos, m_grouped ? 2 : 1, w, TextHeight(headerFont));
    cap->caption = caption;
    cap->font = headerFont;
    cap->alignment = align;
    made.push_back(cap);

    const QFont dataFont = reportFont(kBaseFont, 8);
    TextControl *data;
    if (memo) {
        auto *m = place<DBMemo>(QR2, ColPos, 1, w, TextHeight(dataFont));
        m->dataField = fieldName;
        data = m;
    } else {
        auto *t = place<DBText>(QR2, ColPos, 1, w, TextHeight(dataFont));
        t->dataField = fieldName;
        t->displayMask = mask;
        data = t;
    }
    data->font = dataFont;
    data->alignment = align;
    data->transparent = m_grouped ? transparent : true;
    made.push_back(data);

    if (!totalFormula.trimmed().isEmpty()) {
        auto addTotal = [&](Band *band) {
            const QFont f = reportFont(kBaseFont, 9, true);
            auto *r = place<DBResult>(band, ColPos, 2, w, TextHeight(f));
            r->setExpression(totalFormula);
            r->displayMask = totalMask;
            r->font = f;
            r->alignment = align;
            made.push_back(r);
        };
        // A grouped column totals in the group footer and, unless m_noGrandTotals is set, again in
        // the summary. The flag is read now, so changing it later does not affect columns already
        // made.
        if (m_grouped) {
            addTotal(GetBand(3));
            if (!m_noGrandTotals)
                addTotal(GetBand(2));
        } else {
            addTotal(GetBand(2));
        }
    }
    // The last column absorbs rounding leftovers by stretching its caption, data and totals alike
    // to the band edge.
    if (lastColumn)
        for (Control *c : made)
            endAtBandEdge(c);
    // Advances by the computed width, not the stretched one, plus a gap of 3: columns of 175 start
    // at 0, 178 and 356.
    ColPos += w + 3;
}

// The text decides the kind of control: a FIELD: prefix gives a data field, an aggregate call
// anywhere in it gives a computed result, anything else a fixed caption. The test uses an
// upper-case copy, while names and expressions are cut from the original, so their case survives.
void TFrmRelListaBase::CreateLabel(const QString &text, int left, int top, int width, int band, int alignment,
                                   const QString &nullField, const QString &fontName, int fontSize, bool bold,
                                   bool italic)
{
    trace(QStringLiteral("CreateLabel"), 200);
    Band *b = GetBand(band);
    TextControl *c;
    const QString upper = text.toUpper();
    if (upper.startsWith(QLatin1String("FIELD:"))) {
        auto *t = b->add<DBText>();
        t->dataField = text.mid(6).trimmed();
        c = t;
    } else if (upper.contains(QLatin1String("SUM(")) || upper.contains(QLatin1String("AVG(")) ||
               upper.contains(QLatin1String("MAX(")) || upper.contains(QLatin1String("MIN("))) {
        auto *r = b->add<DBResult>();
        // The expression ends at the first closing parenthesis and the mask is what stands in
        // brackets. SUM(valor)[0.00] gives the expression SUM(valor) and the mask 0.00. Without a
        // closing bracket the mask runs to the end of the text.
        const int close = static_cast<int>(text.indexOf(QLatin1Char(')')));
        r->setExpression(close < 0 ? text : text.left(close + 1));
        const int open = static_cast<int>(text.indexOf(QLatin1Char('[')));
        if (open >= 0) {
            const int end = static_cast<int>(text.indexOf(QLatin1Char(']'), open + 1));
            r->displayMask = end < 0 ? text.mid(open + 1) : text.mid(open + 1, end - open - 1);
        }
        c = r;
    } else {
        auto *l = b->add<Label>();
        l->caption = text;
        c = l;
    }
    c->alignment = alignmentFromCode(alignment);
    c->font = reportFont(fontName.isEmpty() ? kBaseFont : fontName, fontSize, bold, italic);
    c->left = left;
    c->top = top;
    c->width = width;
    c->height = TextHeight(c->font);
    c->transparent = !m_grouped;
    fitWidthToBand(c);
    if (!nullField.trimmed().isEmpty())
        AddNullField(c, nullField, band);
}

void TFrmRelListaBase::CreateMemo(const QString &text, bool autoSize, int left, int top, int width, int band,
                                  int alignment, const QString &nullField, const QString &fontName,
                                  int fontSize, bool bold, bool italic)
{
    trace(QStringLiteral("CreateMemo"), 240);
    Band *b = GetBand(band);
    TextControl *c;
    const bool isField = text.toUpper().startsWith(QLatin1String("FIELD:"));
    if (isField) {
        auto *m = b->add<DBMemo>();
        m->dataField = text.mid(6).trimmed();
        c = m;
    } else {
        auto *m = b->add<Memo>();
        m->lines = text;
        c = m;
    }
    c->wordWrap = autoSize;
    c->alignment = alignmentFromCode(alignment);
    c->font = reportFont(fontName.isEmpty() ? kBaseFont : fontName, fontSize, bold, italic);
    c->left = left;
    c->top = top;
    c->width = width;
    // The width must be final before any height is measured, since a narrower memo wraps into more
    // lines.
    fitWidthToBand(c);
    c->height = TextHeight(c->font);
    // An auto-sized memo of the simple form is as high as its text, without
    // making its band grow.
    if (autoSize && !m_grouped) {
        // Fixed text is measured once, now. A field's text is known only at print time, so its
        // height is worked out in the control's own hook. Both keep at least one line for empty
        // text.
        if (isField) {
            c->BeforePrint = [this](Control &ctl, bool &) {
                auto &m = static_cast<DBMemo &>(ctl);
                m.height = std::max<double>(TextHeight(m.font),
                                            textHeight(m.font, m.text(Relatorio.context()), m.width, true));
            };
        } else {
            c->height = std::max<double>(c->height, textHeight(c->font, text, c->width, true));
        }
    }
    c->transparent = !m_grouped && !isField;
    if (!nullField.trimmed().isEmpty())
        AddNullField(c, nullField, band);
}

void TFrmRelListaBase::CreateBarcode(const QString &text, int left, int top, const QString &nullField,
                                     int height, int band, bool showText)
{
    trace(QStringLiteral("CreateBarcode"), 280);
    Band *b = GetBand(band);
    auto *c = b->add<Barcode>();
    c->symbology = BarcodeKind::Code39;
    c->caption = text;
    c->left = left;
    c->top = top;
    c->height = height;
    c->showText = showText;
    // The width follows from the encoded text, so a code that would pass the right edge is moved
    // left instead of cut, as a clipped bar code cannot be read. A 150-wide code at 600 in a band
    // of 718 moves to 568.
    c->width = c->codeWidth(text);
    if (c->left + c->width > b->width())
        c->left = b->width() - c->width;
    if (!nullField.trimmed().isEmpty())
        AddNullField(c, nullField, band);
}

// Position 0 starts 100 from the left, 1 ends 100 from the right, 2 centres, and others start at
// 0. For a width of 200 in a band of 718 that gives 100, 418 and 259. An explicitLeft of 0 or more
// overrides this; pass a negative value to use the position.
void TFrmRelListaBase::CreateAssina(const QString &caption, int position, int top, int width, int band,
                                    const QString &fontName, int fontSize, int explicitLeft)
{
    trace(QStringLiteral("CreateAssina"), 300);
    Band *b = GetBand(band);
    const int bw = b->width();
    int left = 0;
    switch (position) {
    case 0:
        left = 100;
        break;
    case 1:
        left = bw - width - 100;
        break;
    case 2:
        left = static_cast<int>(rtl::Round((bw - width) / 2.0));
        break;
    default:
        break;
    }
    if (explicitLeft >= 0)
        left = explicitLeft;
    place<Draw>(b, left, top, width, 4)->shape = Draw::Line;
    auto *l = b->add<Label>();
    l->caption = caption;
    l->font = reportFont(fontName.isEmpty() ? kBaseFont : fontName, fontSize);
    l->alignment = Alignment::Center;
    l->left = left;
    l->top = top + 5;
    l->width = width;
    l->height = TextHeight(l->font);
}

void TFrmRelListaBase::CreateHorLine(int left, int top, int width, int band, bool stretch)
{
    trace(QStringLiteral("CreateHorLine"), 330);
    Band *b = GetBand(band);
    auto *d = place<Draw>(b, left, top, width, 4);
    d->shape = Draw::Line;
    // With stretch the given width is ignored and the line runs from left to the band edge.
    if (stretch)
        d->width = b->width() - left;
}

void TFrmRelListaBase::HideData(bool hide)
{
    trace(QStringLiteral("HideData"), 340);
    for (const auto &c : QR2->controls())
        if (isData(c.get()))
            c->visible = !hide;
}

// Looks at every text cell of the detail band, including those added by CreateLabel. A band
// without text cells counts as empty.
bool TFrmRelListaBase::DataIsEmpty()
{
    trace(QStringLiteral("DataIsEmpty"), 350);
    const PrintContext &ctx = Relatorio.context();
    for (const auto &c : QR2->controls())
        if (isData(c.get()) && !static_cast<const DBText &>(*c).isNull(ctx))
            return false;
    return true;
}

void TFrmRelListaBase::QR1BeforePrint(bool &)
{
    trace(QStringLiteral("QR1BeforePrint"), 400);
    for (Control *c : std::initializer_list<Control *>{QrReg2, QrReg3, QrReg4, qrl1, QRSysData2})
        c->visible = true;
    if (dadosbase::logoExists()) {
        QrFoto->load(dados_logotipo);
    } else {
        dadosbase::moveTextsLeft(QrReg1, QrReg2, QrReg3, QrReg4, qrl1, QrTitulo, QrlCond);
        if (!m_grouped)
            QrFoto->visible = false;
    }
    // From here each position depends on the one before: the rule's width on its left edge, which
    // moving the texts may have changed, the title on the rule, the condition on the title. Keep
    // this order, with the band fitted last.
    qrl1->width = QR1->width() - qrl1->left - 2;
    dadosbase::fillLines(QrReg1, QrReg2, QrReg3, QrReg4, qrl1, QRSysData2, nullptr);
    QrTitulo->top = qrl1->top + qrl1->height;
    QrlCond->top = QrTitulo->bottom();
    QrlCond->visible = !QrlCond->caption.trimmed().isEmpty();
    if (!QrlCond->visible)
        QrlCond->top = 0;
    // Realigned from the actual band width, so on a band of 1040 a 200-wide item starts at 840
    // instead of its designed 518.
    for (SystemInfo *s : {QRSysData1, QRSysData2})
        s->left = QR1->width() - s->width;
    ShowHideNulls(1);
    QR1->fitToControls(m_grouped ? 1 : 3);
}

// The caller must have checked that there is a source. The same controls serve every row, so
// colour, weight and size are first set back to black, normal and 8 points; otherwise one row's
// style would carry into the next. Style 5, for example, gives bold at 7 points, and unlisted
// values stay plain. Fonts given to field labels in this band are overwritten too.
void TFrmRelListaBase::styleRow()
{
    const int style = static_cast<int>(Relatorio.context().source->value(RowStyleField).toLongLong());
    for (const auto &c : QR2->controls()) {
        if (c->kind() != Control::Kind::DBText && c->kind() != Control::Kind::DBMemo)
            continue;
        auto &t = static_cast<TextControl &>(*c);
        t.color = Qt::black;
        double size = 8;
        bool bold = false;
        if (style == 2 || style == 5 || style == 6)
            bold = true;
        if (style == 3 || style == 5)
            size = 7;
        if (style == 4 || style == 6)
            size = 9;
        if (style == 7)
            t.color = Qt::white;
        t.font.setBold(bold);
        t.font.setPointSizeF(size);
        t.height = TextHeight(t.font);
    }
}

void TFrmRelListaBase::QR2BeforePrint(bool &)
{
    trace(QStringLiteral("QR2BeforePrint"), 450);
    // Styling comes before the memos are measured, because their height depends on the font it
    // sets.
    if (!RowStyleField.trimmed().isEmpty() && Relatorio.context().source)
        styleRow();
    for (const auto &c : QR2->controls())
        if (c->kind() == Control::Kind::DBMemo) {
            auto &m = static_cast<DBMemo &>(*c);
            m.height = textHeight(m.font, m.text(Relatorio.context()), m.width, true);
        }
    QR2->borderBottom = RowLines;
    // With row lines on, the last row's bottom border already separates the rows from the summary,
    // so the simple form draws the summary's top border only when they are off.
    if (!m_grouped)
        QR3->borderTop = !RowLines;
    // HideData sets the visibility of every text cell, so the null table must be applied after it;
    // the other way round, cells hidden for a null field would show again.
    HideData(DataIsEmpty());
    ShowHideNulls(4);
    QR2->fitToControls(2);
}

void TFrmRelListaBase::QR3BeforePrint(bool &print)
{
    trace(QStringLiteral("QR3BeforePrint"), 500);
    print = SummaryWanted;
    if (!print)
        return;
    ShowHideNulls(2);
    // The observation memo grows the band below the totals; a blank one is left out.
    const bool memoShown = !QrlObs->lines.trimmed().isEmpty();
    // The memo is hidden so that the first fit measures the totals alone; it then goes directly
    // beneath them. Totals that need a height of 20 put it at 19, and the second fit takes it in.
    QrlObs->visible = false;
    QR3->fitToControls();
    QrlObs->visible = memoShown;
    if (memoShown) {
        QrlObs->top = QR3->height - 1;
        QR3->fitToControls();
    }
    // Needs the final band height, so it stays after the fitting. The line is drawn only when a
    // group footer was requested, m_groupPrinted is set and the summary is taller than 10.
    if (m_grouped)
        QR3->borderTop = m_groupFooterWanted && m_groupPrinted && QR3->height > 10;
}
