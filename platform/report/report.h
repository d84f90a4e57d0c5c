#pragma once
// The band report: a page set-up, bands of controls and a row source. Preparing
// walks the source from its first row and lays the bands out into pages of
// primitives; the outputs draw those pages.
#include "controls.h"
#include "page.h"
#include "rowsource.h"

#include <memory>
#include <vector>

namespace vxreport {

class Report;
class Group;

enum class BandType {
    PageHeader,   // top of every page
    Title,        // once, after the first page header
    ColumnHeader, // every page, after the page header (and the title)
    GroupHeader,  // when its group's value starts
    Detail,       // once per row
    GroupFooter,  // when its group's value ends, with the group's last row current
    ColumnFooter, // after the last row of every page
    Summary,      // once, after the last row
    PageFooter,   // bottom of every page
};

class Band
{
  public:
    Band(Report *report, BandType type, Group *group);
    Band(const Band &) = delete;
    Band &operator=(const Band &) = delete;

    BandType type() const { return m_type; }
    Group *group() const { return m_group; }
    Report *report() const { return m_report; }

    QString name;
    double height = 20;
    bool visible = true;
    bool borderTop = false, borderBottom = false, borderLeft = false, borderRight = false;
    bool pageBreakBefore = false; // starts a new page unless the page has no content yet
    // A detail band of several columns prints one cell per row, left to right
    // and then down, the cells columnSpacingMm apart; a row of cells is as
    // high as its highest cell. The borders then frame every cell.
    int columns = 1;
    double columnSpacingMm = 0;
    // Runs before the band prints, with the row it prints current: it may move,
    // hide or resize controls, or clear print to leave the band out this time.
    std::function<void(Band &, bool &print)> BeforePrint;
    std::function<void(Band &)> AfterPrint;

    template <class T> T *add()
    {
        auto c = std::make_unique<T>();
        T *raw = c.get();
        adopt(std::move(c));
        return raw;
    }
    void remove(Control *c);
    const std::vector<std::unique_ptr<Control>> &controls() const { return m_controls; }
    // Width of the printable area of the report's page.
    int width() const;
    // Width of one cell of a band of several columns (the whole width with one).
    double cellWidth() const;
    bool isGrid() const { return m_type == BandType::Detail && columns > 1; }
    // Makes the band as high as the lowest bottom of its visible controls, plus extra.
    void fitToControls(double extra = 0);

  private:
    friend class Report;
    void adopt(std::unique_ptr<Control> c);

    Report *m_report;
    BandType m_type;
    Group *m_group;
    std::vector<std::unique_ptr<Control>> m_controls;
};

// A break on a field of the rows: its header prints when the field's value
// starts, its footer when it ends. Outer groups are added first.
class Group
{
  public:
    explicit Group(const QString &field) : dataField(field) {}
    QString dataField;
    bool pageBreakAfter = false; // each group ends its page
};

class Report
{
  public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    PageSetup page;
    QString title;
    DocumentInfo document; // PDF title (the report's title when empty), author, creator, keywords
    // Picture drawn on every page before the bands (a watermark). Its box is
    // in units from the page's top-left corner; it prints when it holds a picture.
    Image background;
    RowSource *source = nullptr; // not owned
    // The clock of date and time infos; the current time when unset.
    std::function<QDateTime()> clock;
    // Runs first when the report is prepared (the page set-up may still change).
    std::function<void(Report &)> BeforePrint;

    Band *addBand(BandType type, double height = 20, Group *group = nullptr);
    Group *addGroup(const QString &field);
    // Gives a band another kind (a page header becomes a page footer) and puts
    // it after every other band, so it prints after the bands of its new kind.
    void changeBandType(Band *band, BandType type);
    const std::vector<std::unique_ptr<Band>> &bands() const { return m_bands; }
    const std::vector<std::unique_ptr<Group>> &groups() const { return m_groups; }
    // The control of that name in any band, or none.
    Control *findControl(const QString &name) const;
    template <class T> T *find(const QString &name) const { return dynamic_cast<T *>(findControl(name)); }
    // Every control of every band, band by band.
    std::vector<Control *> allControls() const;
    int bandWidth() const { return page.bandWidth(); }

    // Lays out all pages. Raises EReportError for unknown fields, bad
    // expressions and bar codes that cannot be written.
    PreparedReport prepare();

    // While preparing: the context controls see.
    const PrintContext &context() const { return m_ctx; }

  private:
    friend class Preparer;
    std::vector<std::unique_ptr<Band>> m_bands;
    std::vector<std::unique_ptr<Group>> m_groups;
    PrintContext m_ctx;
};

// Several prepared reports as one job: their pages one after the other, each
// report keeping its own page numbers and page counts. The job's title, page
// set-up and document information are the first report's.
PreparedReport joinReports(std::vector<PreparedReport> reports);

} // namespace vxreport
