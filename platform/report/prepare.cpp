// Laying a report out into pages.
#include "report.h"

#include <algorithm>
#include <limits>

namespace vxreport {

// Lays a report out into pages in one walk over its rows. run() sets up the context, opens the
// first page, lets walkRows print the detail and group bands, then prints the closing bands and
// fills in the page counts. Bands go through printBand, which measures, breaks the page when
// needed, draws at m_y and moves m_y down; newPage and finishPage call back into it for the
// headers and footers. The context belongs to the report, so controls and hooks see the state kept
// here. An instance serves one run, as run() moves the result out.
class Preparer
{
  public:
    explicit Preparer(Report &r) : m_r(r), m_ctx(r.m_ctx) {}

    PreparedReport run()
    {
        // Runs before anything is copied, so a title or page set-up it changes still reaches the
        // output.
        if (m_r.BeforePrint)
            m_r.BeforePrint(m_r);
        m_out.title = m_r.title;
        m_out.document = m_r.document;
        if (m_out.document.title.isEmpty())
            m_out.document.title = m_r.title;
        m_out.setup = m_r.page;
        m_ctx = PrintContext();
        m_ctx.now = m_r.clock ? m_r.clock() : QDateTime::currentDateTime();
        // Results left over from an earlier run would otherwise be added to this one's.
        for (const auto &b : m_r.bands())
            resetResults(*b);

        RowSource *src = m_r.source;
        struct ControlsGuard
        {
            RowSource *s;
            // Also runs when an exception leaves run(), so the source's controls are switched on
            // again.
            ~ControlsGuard()
            {
                if (s)
                    s->enableControls();
            }
        } guard{src};
        if (src)
            src->disableControls();
        const bool has = src && src->first();
        // With no rows the headers, footers and summary still print, but the context then has no
        // source.
        m_ctx.source = has ? src : nullptr;

        newPage();
        if (has)
            walkRows(*src);
        // The last page's column footer goes right under the last row and ahead of the summary, so
        // finishPage is told to leave it out.
        printAll(BandType::ColumnFooter);
        printAll(BandType::Summary);
        finishPage(false);
        resolvePageCounts();
        m_ctx.source = nullptr;
        return std::move(m_out);
    }

  private:
    const auto &groups() const { return m_r.groups(); }

    // A null gets a key of its own, so a group also breaks between a null and an empty text.
    static QString keyOf(const QVariant &v) { return v.isNull() ? QStringLiteral("\x01") : v.toString(); }

    QStringList keys(const RowSource &src) const
    {
        QStringList k;
        for (const auto &g : groups())
            k << keyOf(src.value(g->dataField));
        return k;
    }

    void walkRows(RowSource &src)
    {
        const int n = static_cast<int>(groups().size());
        QStringList cur = keys(src);
        printGroupHeaders(0);
        for (;;) {
            // Results take the row in before the detail prints and before the footers of its
            // group.
            for (const auto &b : m_r.bands())
                accumulate(*b, src);
            printAll(BandType::Detail);
            const bool more = src.next();
            // Index of the outermost group whose value changed. With groups country and city,
            // going from (BR, Rio) to (BR, Recife) gives 1, so only the city closes; going to (PT,
            // Rio) gives 0 and closes both. It stays 0 after the last row, which closes every
            // group, and equals n when nothing changed.
            int level = 0;
            QStringList next;
            if (more) {
                next = keys(src);
                while (level < n && next[level] == cur[level])
                    ++level;
            }
            if (level < n) {
                // The footers see the group's last row.
                if (more)
                    src.prior();
                for (int g = n - 1; g >= level; --g)
                    printGroupBands(BandType::GroupFooter, g, true);
                // Forward again to the new group's first row, which its headers and the next
                // detail need.
                if (more)
                    src.next();
            }
            if (!more)
                break;
            // Any group that has just ended can ask for the break, not only the outermost. It
            // comes after the footers and before the new headers, which so open the new page;
            // after the last row the loop has already ended and no blank page follows.
            bool breakPage = false;
            for (int g = level; g < n; ++g)
                breakPage = breakPage || groups()[static_cast<size_t>(g)]->pageBreakAfter;
            if (breakPage) {
                finishPage(true);
                newPage();
            }
            cur = next;
            if (level < n)
                printGroupHeaders(level);
        }
    }

    void printGroupHeaders(int from)
    {
        for (int g = from; g < static_cast<int>(groups().size()); ++g)
            printGroupBands(BandType::GroupHeader, g, false);
    }

    void printGroupBands(BandType type, int g, bool reset)
    {
        const Group *grp = groups()[static_cast<size_t>(g)].get();
        for (const auto &b : m_r.bands())
            if (b->type() == type && b->group() == grp) {
                printBand(*b);
                // Done even when the band was hidden, or the next group would start with this
                // one's totals.
                if (reset)
                    resetResults(*b);
            }
    }

    void printAll(BandType type)
    {
        for (const auto &b : m_r.bands())
            if (b->type() == type) {
                printBand(*b);
                // Starting again after each print makes the results of these two bands totals per
                // page.
                if (type == BandType::ColumnFooter || type == BandType::PageFooter)
                    resetResults(*b);
            }
    }

    static void accumulate(Band &b, const RowSource &src)
    {
        for (const auto &c : b.controls())
            if (c->kind() == Control::Kind::DBResult)
                static_cast<DBResult &>(*c).accumulate(src);
    }

    static void resetResults(Band &b)
    {
        for (const auto &c : b.controls())
            if (c->kind() == Control::Kind::DBResult)
                static_cast<DBResult &>(*c).reset();
    }

    // Adds up the heights set on the bands, not what they may grow to when printed.
    double bandsHeight(BandType type) const
    {
        double h = 0;
        for (const auto &b : m_r.bands())
            if (b->type() == type && b->visible)
                h += b->height;
        return h;
    }

    // The lowest point a band of rows may reach, with room kept for both footers. Nothing exceeds
    // infinity, so on a roll only the page-break flags of bands and groups start a page.
    double limit() const
    {
        if (m_out.setup.unlimitedHeight)
            return std::numeric_limits<double>::infinity();
        return m_out.setup.bottomLimit() - bandsHeight(BandType::PageFooter) -
               bandsHeight(BandType::ColumnFooter);
    }

    bool printBand(Band &band)
    {
        if (!band.visible)
            return false;
        // Another band ends an unfinished row of cells first, so that m_y lies under it before
        // this band is placed.
        if (m_grid && m_grid != &band)
            closeGridRow();
        bool print = true;
        if (band.BeforePrint)
            band.BeforePrint(band, print);
        if (!print)
            return false;
        struct Item
        {
            const Control *c;
            double h;
        };
        std::vector<Item> items;
        double h = band.height;
        for (const auto &c : band.controls()) {
            if (!c->visible)
                continue;
            bool p = true;
            if (c->BeforePrint)
                c->BeforePrint(*c, p);
            // Visibility is tested again because the hook may have hidden the control.
            if (!p || !c->visible || !c->hasContent(m_ctx))
                continue;
            const double ch = c->printHeight(m_ctx);
            // Only a control that outgrows its own height stretches the band: in a band 20 high, a
            // control at top 2 set to 16 but needing 40 gives 42.
            if (ch > c->height)
                h = std::max(h, c->top + ch);
            items.push_back({c.get(), ch});
        }
        const BandType t = band.type();
        // These bands are printed by newPage and finishPage themselves; a break inside one would
        // call those methods again from within.
        const bool pinned = t == BandType::PageHeader || t == BandType::PageFooter ||
                            t == BandType::ColumnFooter || t == BandType::ColumnHeader ||
                            t == BandType::Title;
        // A cell after the first of its row goes beside the others.
        const bool besideRow = band.isGrid() && m_grid == &band;
        // On A4 with 10 mm margins and a footer of 30 the limit is 1085 - 30 = 1055, so a band of
        // 20 at 1040 moves to the next page. A band too high for any page stays where it is when
        // already at m_contentTop, as a break would only leave an empty page. Later cells of a row
        // skip the test and stay beside the first.
        if (!pinned && !besideRow &&
            ((m_y + h > limit() && m_y > m_contentTop) || (band.pageBreakBefore && m_pageHasContent)))
            breakPage();
        if (!pinned || t == BandType::Title)
            m_pageHasContent = true;
        double x = m_out.setup.marginLeft();
        double w = band.width();
        if (band.isGrid()) {
            w = band.cellWidth();
            x += m_gridCol * (w + mmToUnits(band.columnSpacingMm));
        }
        const QPointF origin(x, m_y);
        // Taken after the possible break, since adding a page changes which one is last and may
        // move the vector's elements.
        auto &out = m_out.pages.back().items;
        // The rectangle holds the line's two end points as its corners, so its width or height is
        // zero here.
        auto line = [&](QPointF a, QPointF b) {
            Primitive p;
            p.kind = Primitive::Line;
            p.rect = QRectF(a, b);
            out.push_back(std::move(p));
        };
        // Controls go in before the borders, so the borders are drawn over them.
        for (const Item &it : items)
            it.c->print(m_ctx, origin, it.h, out);
        if (band.borderTop)
            line(origin, origin + QPointF(w, 0));
        if (band.borderBottom)
            line(origin + QPointF(0, h), origin + QPointF(w, h));
        if (band.borderLeft)
            line(origin, origin + QPointF(0, h));
        if (band.borderRight)
            line(origin + QPointF(w, 0), origin + QPointF(w, h));
        if (band.isGrid()) {
            m_grid = &band;
            m_gridRowHeight = std::max(m_gridRowHeight, h);
            // Cells leave m_y alone; it moves only when the row is full or something else closes
            // it.
            if (++m_gridCol == band.columns)
                closeGridRow();
        } else {
            m_y += h;
        }
        if (band.AfterPrint)
            band.AfterPrint(band);
        return true;
    }

    // The row of cells being filled ends: the next band goes under its highest cell.
    void closeGridRow()
    {
        if (!m_grid)
            return;
        m_y += m_gridRowHeight;
        m_grid = nullptr;
        m_gridCol = 0;
        m_gridRowHeight = 0;
    }

    void breakPage()
    {
        finishPage(true);
        newPage();
    }

    void newPage()
    {
        Page p;
        p.number = static_cast<int>(m_out.pages.size()) + 1;
        p.size = QSizeF(m_out.setup.pageWidth(), m_out.setup.pageHeight());
        m_out.pages.push_back(std::move(p));
        m_ctx.pageNumber = m_out.pages.back().number;
        m_y = m_out.setup.marginTop();
        m_pageHasContent = false;
        // The background goes first so that every band draws over it.
        const Image &bg = m_r.background;
        if (bg.visible && bg.hasContent(m_ctx))
            bg.print(m_ctx, QPointF(0, 0), bg.height, m_out.pages.back().items);
        printAll(BandType::PageHeader);
        if (m_ctx.pageNumber == 1)
            printAll(BandType::Title);
        printAll(BandType::ColumnHeader);
        // Everything above this point is repeated headers or the title; printBand compares m_y
        // with it to tell whether a break would gain room.
        m_contentTop = m_y;
    }

    // Pass true when rows or a summary go on to another page, false when the column footer is
    // already printed. The order matters: the open row of cells closes first, the column footer
    // follows the content, and m_y then jumps down to the page footer's place.
    void finishPage(bool columnFooter)
    {
        closeGridRow();
        if (columnFooter)
            printAll(BandType::ColumnFooter);
        const PageSetup &s = m_out.setup;
        if (!s.unlimitedHeight) {
            m_y = s.bottomLimit() - bandsHeight(BandType::PageFooter);
            printAll(BandType::PageFooter);
            return;
        }
        // A roll: the footer follows the content and the page ends below it.
        printAll(BandType::PageFooter);
        // The bottom margin is added below the content: with 10 mm on A4 that is 1123 - 1085 = 38
        // units.
        m_out.pages.back().size.setHeight(m_y + (s.pageHeight() - s.bottomLimit()));
    }

    void resolvePageCounts()
    {
        const QString count = QString::number(m_out.pageCount());
        for (Page &pg : m_out.pages)
            for (Primitive &p : pg.items) {
                if (!p.pageCountText)
                    continue;
                p.text.replace(kPageCountMark, count);
                // The number differs in width from the placeholder, so the text is measured again
                // and moved inside its clip: right-aligned in a clip ending at 700, a width of 50
                // starts at 650.
                const double w = textWidth(p.font, p.text);
                if (p.align == Alignment::Right)
                    p.rect = QRectF(p.clip.right() - w, p.rect.top(), w, p.rect.height());
                else if (p.align == Alignment::Center)
                    p.rect = QRectF(p.clip.center().x() - w / 2, p.rect.top(), w, p.rect.height());
                else
                    p.rect.setWidth(w);
                // Widened so that a text larger than its box is not cut off.
                p.clip = p.clip.united(p.rect);
                p.pageCountText = false;
            }
    }

    Report &m_r;
    PrintContext &m_ctx;
    PreparedReport m_out;
    // Top of the next band, or of the row of cells being filled.
    double m_y = 0;
    double m_contentTop = 0;
    bool m_pageHasContent = false; // a title or a band of rows is on the page
    Band *m_grid = nullptr;        // the band of several columns whose row is being filled
    int m_gridCol = 0;             // the next cell of that row
    double m_gridRowHeight = 0;
};

PreparedReport Report::prepare()
{
    return Preparer(*this).run();
}

} // namespace vxreport
