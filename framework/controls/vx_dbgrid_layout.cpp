// The grid's pop-up menu: showing and hiding columns, column layouts kept in
// "grids.ini", and the exports of the dataset's rows (HTML page, XML file,
// semicolon-separated text).
#include "platform/db/vxdb.h"
#include "platform/rtl/rtl.h"
#include "platform/ui/form.h"
#include "platform/ui/guardedcall.h"
#include "platform/ui/modal.h"
#include "platform/ui/waitcursor.h"
#include "vx_dbgrid_p.h"
#include "vx_graphics_p.h"
#include "vx_inifile.h"
#include "vx_string.h"
#include "vx_textfile.h"

#include <QApplication>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const QString kGridsIni = QStringLiteral("grids.ini");

// The value travels on the menu action as its tag and comes back as the argument of MenuClick, so
// an entry of kMenu and a case there have to use the same one. tagNone marks entries that run
// nothing: the separator and "Cancelar".
enum MenuTag : quint8 {
    tagNone = 0,
    tagEditColumns = 1,
    tagExportHtml = 2,
    tagExportXml = 3,
    tagExportCsv = 4,
    tagLoadColumns = 5,
    tagSaveColumns = 6,
    tagRestoreLayout = 7,
};

struct MenuItem
{
    // UTF-8 bytes, which buildMenu decodes with fromUtf8 so that the accented letters come out
    // right.
    const char *caption;
    MenuTag tag;
};

// Top to bottom; "-" is the separator.
constexpr MenuItem kMenu[] = {
    {"Restaurar Colunas na Posição Inicial", tagRestoreLayout},
    {"Salvar Colunas", tagSaveColumns},
    {"Carregar Colunas Salvas", tagLoadColumns},
    {"Exportar para arquivo csv ...", tagExportCsv},
    {"Exportar para arquivo xml ...", tagExportXml},
    {"Exportar para página htm ...", tagExportHtml},
    {"Ocultar/Exibir Colunas ...", tagEditColumns},
    {"-", tagNone},
    {"Cancelar", tagNone},
};

// Width a column shown again takes when it has none: five pixels per byte of
// the field's data, between 100 and 250.
int dataSize(const vxdb::Field *f)
{
    // A column whose field the dataset lacks counts as no data; reshownWidth then falls back to
    // its lower limit.
    if (!f)
        return 0;
    switch (f->DataType()) {
    case vxdb::FieldType::String:
    case vxdb::FieldType::FixedChar:
        return f->Size();
    case vxdb::FieldType::SmallInt:
    case vxdb::FieldType::Boolean:
        return 2;
    case vxdb::FieldType::Integer:
    case vxdb::FieldType::Date:
    case vxdb::FieldType::Time:
        return 4;
    case vxdb::FieldType::Memo:
    case vxdb::FieldType::Blob:
        return 0;
    default:
        return 8;
    }
}

int reshownWidth(const vxdb::Field *f)
{
    // A string field of size 30 gives 150. An integer gives 4 * 5 = 20, raised to 100, and a
    // string of size 80 gives 400, cut to 250. Memos, blobs and a null field count as 0 and so
    // take 100.
    return std::clamp(dataSize(f) * 5, 100, 250);
}

// "003;120;0;": position, width and hidden flag.
struct LayoutValue
{
    int position = 0;
    int width = 0;
    bool hidden = false;
};

// Reads back what layoutValue writes. All three numbers must parse, otherwise nothing is returned
// and the column keeps its layout, so a damaged entry is never applied in part. Ranges are not
// checked here; applyLayoutValue checks the position.
std::optional<LayoutValue> parseLayoutValue(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    // The closing ";" yields a fourth, empty part: "003;120;0;" splits into "003", "120", "0" and
    // "". The test therefore asks for at least three parts, and text without the last ";" is
    // accepted too.
    if (parts.size() < 3)
        return std::nullopt;
    bool ok[3] = {};
    LayoutValue v;
    v.position = parts[0].trimmed().toInt(&ok[0]);
    v.width = parts[1].trimmed().toInt(&ok[1]);
    // Any number other than 0 means hidden.
    v.hidden = parts[2].trimmed().toInt(&ok[2]) != 0;
    if (!ok[0] || !ok[1] || !ok[2])
        return std::nullopt;
    return v;
}

QString alignmentWord(TAlignment a)
{
    switch (a) {
    case taRightJustify:
        return QStringLiteral("RIGHT");
    case taCenter:
        return QStringLiteral("CENTER");
    case taLeftJustify:
        break;
    }
    return QStringLiteral("LEFT");
}

// Colours of the HTML page: "#" and six lower-case hexadecimal digits.
QString htmlColor(const QColor &c)
{
    return ColorToHtml(c.rgb()).toLower();
}

// Text of a cell or caption in the HTML page; quotes are escaped as well, so
// that no stored text can change the page.
QString htmlText(const QString &text)
{
    return StrToHtml(text).replace(QLatin1Char('"'), QStringLiteral("&QUOT;"));
}

QString xmlText(const QString &text)
{
    QString r;
    r.reserve(text.size());
    // One pass over the source characters, so the "&" of an entity just written is not escaped a
    // second time.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            r += QStringLiteral("&amp;");
            break;
        case '<':
            r += QStringLiteral("&lt;");
            break;
        case '>':
            r += QStringLiteral("&gt;");
            break;
        case '"':
            r += QStringLiteral("&quot;");
            break;
        case '\'':
            r += QStringLiteral("&apos;");
            break;
        default:
            r += c;
        }
    }
    return r;
}

QString fieldText(const TVXColumn &c)
{
    // The field's plain string, used by the XML and CSV exports. The HTML export goes through
    // GetCellText instead, so column formats and words such as "HOJE" appear only there.
    const vxdb::Field *f = c.Field();
    return f ? f->AsString() : QString();
}

// The save dialog of an export; filter in the "description|pattern" form.
QString askExportFile(const QString &filter, const QString &suffix)
{
    // Qt wants the pattern in parentheses after the description: "Arquivo XML|*.xml" becomes
    // "Arquivo XML (*.xml)". A description that already has a parenthesis, as the HTML one does,
    // is taken as it is.
    QString description = filter.section(QLatin1Char('|'), 0, 0);
    const QString pattern = filter.section(QLatin1Char('|'), 1);
    if (!description.contains(QLatin1Char('(')))
        description += QStringLiteral(" (") + pattern + QLatin1Char(')');
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(description);
    dialog.setDefaultSuffix(suffix);
    // Cancelling gives an empty string, which exportRows takes as the sign to stop before it
    // touches the dataset's position.
    if (ui::execModal(dialog) != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

} // namespace

// Lines of one export format, built in memory and written at the end.
class TVXGridWriter
{
  public:
    // exportRows calls begin once, record once per row with the dataset standing on that row, and
    // end once for the bytes of the file. When the user stops the export, end is not called and
    // the collected lines are simply dropped. The column pointers belong to the grid; a writer
    // only reads them.
    virtual ~TVXGridWriter() = default;
    virtual void begin(const std::vector<const TVXColumn *> &columns) = 0;
    virtual void record(const std::vector<const TVXColumn *> &columns) = 0;
    virtual QByteArray end() = 0;

  protected:
    QStringList lines;
};

namespace {

class HtmlWriter : public TVXGridWriter
{
  public:
    explicit HtmlWriter(TVXDbGrid &grid) : m_grid(grid) {}

    void begin(const std::vector<const TVXColumn *> &columns) override
    {
        lines << QStringLiteral("<TABLE BGCOLOR=\"%1\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\" "
                                "WIDTH=\"100%\">")
                     .arg(htmlColor(m_grid.Color()));
        if (!m_grid.GridTitle().isEmpty())
            lines << QStringLiteral("<CAPTION>%1</CAPTION>").arg(htmlText(m_grid.GridTitle()));
        // The sum has to be ready before the title row is written, because row() turns each width
        // into a share of it. Only shown columns are passed in, so hidden ones take no part.
        for (const TVXColumn *c : columns)
            m_total += c->Width();
        row(columns, QColor(0xE8, 0xE8, 0xE8), [](const TVXColumn &c) { return c.TitleCaption(); });
    }

    void record(const std::vector<const TVXColumn *> &columns) override
    {
        row(columns, QColor(0xFF, 0xFF, 0xFF), [this](const TVXColumn &c) {
            // GetCellText reads the dataset's current record, so this works only while exportRows
            // steps through the rows. A column without a field leaves its cell empty but still
            // writes it, which keeps the later cells under their titles.
            const vxdb::Field *f = c.Field();
            return f ? m_grid.GetCellText(*f) : QString();
        });
    }

    QByteArray end() override
    {
        lines << QStringLiteral("</TABLE>");
        return vxtextfile::encode(vxtextfile::joinLines(lines), vxtextfile::Encoding::Ansi);
    }

  private:
    template <class Text>
    void row(const std::vector<const TVXColumn *> &columns, const QColor &color, Text &&text)
    {
        lines << QStringLiteral("<TR>");
        for (const TVXColumn *c : columns) {
            // Widths become percentages of the table: columns of 100, 60 and 40 pixels total 200
            // and give 50, 30 and 20. The product is taken in 64 bits so that it cannot overflow
            // an int, and a total of 0 gives 0 instead of a division by zero.
            const int share = m_total > 0 ? vxgraphics::roundHalfEven(qint64(c->Width()) * 100, m_total) : 0;
            lines << QStringLiteral("  <TD BGCOLOR=\"%1\" ALIGN=%2 WIDTH=\"%3%\">%4</TD>")
                         .arg(htmlColor(color), alignmentWord(c->Alignment()), QString::number(share),
                              htmlText(text(*c)));
        }
        lines << QStringLiteral("</TR>");
    }

    TVXDbGrid &m_grid;
    qint64 m_total = 0;
};

class XmlWriter : public TVXGridWriter
{
  public:
    void begin(const std::vector<const TVXColumn *> &) override
    {
        // The encoding named here has to agree with the one end() uses to turn the lines into
        // bytes.
        lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>") << QStringLiteral("<dados>");
    }

    void record(const std::vector<const TVXColumn *> &columns) override
    {
        lines << QStringLiteral("<registro>");
        // Each value becomes an element named after its field, with the value escaped by xmlText.
        // A column without a field in the dataset still gets its element, with no text in it.
        for (const TVXColumn *c : columns)
            lines << QLatin1Char('<') + c->FieldName() + QLatin1Char('>') + xmlText(fieldText(*c)) +
                         QStringLiteral("</") + c->FieldName() + QLatin1Char('>');
        lines << QStringLiteral("</registro>");
    }

    QByteArray end() override
    {
        lines << QStringLiteral("</dados>");
        return vxtextfile::encode(vxtextfile::joinLines(lines), vxtextfile::Encoding::Utf8Bom);
    }
};

class CsvWriter : public TVXGridWriter
{
  public:
    void begin(const std::vector<const TVXColumn *> &columns) override
    {
        line(columns, [](const TVXColumn &c) { return c.TitleCaption(); });
    }

    void record(const std::vector<const TVXColumn *> &columns) override { line(columns, fieldText); }

    QByteArray end() override
    {
        return vxtextfile::encode(vxtextfile::joinLines(lines), vxtextfile::Encoding::Ansi);
    }

  private:
    template <class Text> void line(const std::vector<const TVXColumn *> &columns, Text &&text)
    {
        // Every value is followed by ";", the last one included, so titles "Nome" and "Valor" give
        // "Nome;Valor;". Titles and records share this method and therefore have the same number
        // of separators.
        QString s;
        for (const TVXColumn *c : columns)
            s += text(*c) + QLatin1Char(';');
        lines << s;
    }
};

// The column-editing window.
class ColumnsForm : public ui::Form
{
  public:
    explicit ColumnsForm(const TVXDbGrid &grid)
    {
        setWindowTitle(QStringLiteral("Editar Colunas"));
        setFixedSize(220, 250);
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->geometry().center() - rect().center());
        list = new QListWidget(this);
        list->setGeometry(0, 0, 220, 250 - 28);
        // One item per column, hidden ones included, in column order. EditColumns relies on this
        // when it matches item i with column i, so the list must not be sorted or filtered.
        for (int i = 0; i < grid.ColumnCount(); ++i) {
            auto *item = new QListWidgetItem(grid.Columns(i).TitleCaption(), list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            item->setCheckState(grid.Columns(i).Visible() ? Qt::Checked : Qt::Unchecked);
        }
        auto *panel = new QFrame(this);
        panel->setGeometry(0, 250 - 28, 220, 28);
        auto *ok = new QPushButton(QStringLiteral("OK"), panel);
        ok->setGeometry(45, 1, 80, ok->sizeHint().height());
        ok->setDefault(true);
        auto *cancel = new QPushButton(QStringLiteral("Cancelar"), panel);
        cancel->setGeometry(130, 1, 80, cancel->sizeHint().height());
        connect(ok, &QPushButton::clicked, this, [this] { setModalResult(ui::mrOk); });
        connect(cancel, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
    }

    QListWidget *list = nullptr;
};

} // namespace

// ---- menu ------------------------------------------------------------------------

void TVXDbGrid::buildMenu()
{
    m_menu = new QMenu(this);
    for (const MenuItem &item : kMenu) {
        const QString caption = QString::fromUtf8(item.caption);
        if (caption == QLatin1String("-")) {
            m_menu->addSeparator();
            continue;
        }
        QAction *action = m_menu->addAction(caption);
        ui::setTag(action, item.tag);
        // "Cancelar" gets no connection: choosing it just closes the menu.
        if (item.tag != tagNone)
            connect(action, &QAction::triggered, this,
                    ui::guarded(this, [this, tag = item.tag] { MenuClick(tag); }));
    }
}

void TVXDbGrid::MenuClick(int tag)
{
    // The column lock is tested here and not in RestoreInitialLayout or EditColumns, so it holds
    // for menu choices while direct calls of those two methods still work. An unknown tag does
    // nothing.
    switch (tag) {
    case tagRestoreLayout:
        if (!m_lockColumns)
            RestoreInitialLayout();
        break;
    case tagSaveColumns:
        SaveColumns();
        break;
    case tagLoadColumns:
        LoadColumns();
        break;
    case tagExportCsv:
        ExportCsv();
        break;
    case tagExportXml:
        ExportXml();
        break;
    case tagExportHtml:
        ExportHtml();
        break;
    case tagEditColumns:
        if (!m_lockColumns)
            EditColumns();
        break;
    default:
        break;
    }
}

void TVXDbGrid::EditColumns()
{
    ColumnsForm form(*this);
    if (form.ShowModal() != ui::mrOk)
        return;
    // Painting() reports true from here until the new columns have been applied and sized.
    m_painting = true;
    bool any = false;
    for (int i = 0; i < ColumnCount() && i < form.list->count(); ++i) {
        TVXColumn &c = Columns(i);
        // The members are written directly, without the setters; the applyColumns call after the
        // loop brings the finished set to the view.
        c.m_visible = form.list->item(i)->checkState() == Qt::Checked;
        any = any || c.m_visible;
        // A layout can carry a width of 0, and such a column would stay out of sight even when
        // ticked, so it gets a width from its field's data size.
        if (c.m_visible && c.m_width <= 0)
            c.m_width = reshownWidth(c.Field());
    }
    // With every box cleared the first column stays shown, so the grid is never left without a
    // visible column.
    if (!any && ColumnCount() > 0)
        Columns(0).m_visible = true;
    applyColumns();
    // The widths first return to InitialWidths and are then scaled, since the set of shown columns
    // sharing the client width may have changed.
    AutoSizeColumns(true);
    m_painting = false;
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

// ---- layouts ---------------------------------------------------------------------

QString TVXDbGrid::sectionName(const QString &section) const
{
    if (!section.isEmpty())
        return section;
    // The title doubles as the key of the stored layout: after a change of GridTitle, a layout
    // saved under the former title is no longer found.
    return m_gridTitle.isEmpty() ? objectName() : m_gridTitle;
}

QString TVXDbGrid::layoutValue(const TVXColumn &column) const
{
    // The column at index 12, 64 pixels wide and hidden, gives "012;64;1;". parseLayoutValue reads
    // this form back, so the two must change together.
    return QStringLiteral("%1;%2;%3;")
        .arg(column.Index(), 3, 10, QLatin1Char('0'))
        .arg(column.Width())
        .arg(column.Visible() ? 0 : 1);
}

void TVXDbGrid::SaveColumns(const QString &section)
{
    const QString file = GetDirConfig(kGridsIni);
    const QString name = sectionName(section);
    // The old section goes first, so that fields no longer in the grid leave no entries behind.
    DropSessaoFile(file, name);
    for (const auto &c : m_columns)
        if (!c->FieldName().trimmed().isEmpty())
            SaveConfigFile(file, name, c->FieldName(), layoutValue(*c));
}

void TVXDbGrid::CaptureLayout()
{
    m_capturedLayout.clear();
    // The entries have the "name=value" form of the lines LoadColumns reads, which lets both ways
    // of restoring share applyLayoutValue.
    for (const auto &c : m_columns)
        m_capturedLayout << c->FieldName() + QLatin1Char('=') + layoutValue(*c);
}

void TVXDbGrid::applyLayoutValue(TVXColumn &column, const QString &value, bool move)
{
    const std::optional<LayoutValue> v = parseLayoutValue(value);
    if (!v)
        return;
    // Visibility and width go straight into the members, so the caller has to run applyColumns
    // once it has handled its columns.
    column.m_visible = !v->hidden;
    column.m_width = v->width;
    // A position outside the current column list, as when the layout was saved with more columns,
    // is ignored; the width and visibility from the same entry still count.
    if (move && v->position != column.Index() && v->position >= 0 && v->position < ColumnCount())
        column.setIndex(v->position);
}

namespace {

// The column of the grid whose field name is the key, or null.
TVXColumn *columnNamed(const TVXDbGrid &grid, const QString &key)
{
    // Letter case is ignored, so an entry still finds its column when the two differ only in case.
    // If several columns show the same field, the first one is returned.
    for (int i = 0; i < grid.ColumnCount(); ++i)
        if (grid.Columns(i).FieldName().compare(key, Qt::CaseInsensitive) == 0)
            return &grid.Columns(i);
    return nullptr;
}

} // namespace

void TVXDbGrid::LoadColumns(const QString &section)
{
    // Taken before anything changes, so that RestoreInitialLayout leads back to the layout in
    // force just before this load. An earlier capture is replaced, even when the section turns out
    // to be empty.
    CaptureLayout();
    const QStringList lines =
        vxtextfile::splitLines(ValueList(GetDirConfig(kGridsIni), sectionName(section)));
    // SaveColumns writes the entries in column order, and going from the last to the first fills
    // the positions from the end. With B, C, A stored at 0, 1, 2, A goes to 2, then C to 1, then B
    // to 0; each move stays in front of the columns already placed.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString value = lines[i].mid(eq + 1);
        TVXColumn *column = columnNamed(*this, lines[i].left(eq));
        // Entries for fields the grid does not show are skipped, so a layout from a different set
        // of columns is applied as far as it fits.
        if (value.isEmpty() || !column)
            continue;
        applyLayoutValue(*column, value, true);
    }
    applyColumns();
    viewport()->update();
}

void TVXDbGrid::RestoreInitialLayout()
{
    QStringList sorted = m_capturedLayout;
    sorted.sort(Qt::CaseInsensitive);
    for (qsizetype i = sorted.size() - 1; i >= 0; --i) {
        const qsizetype eq = sorted[i].indexOf(QLatin1Char('='));
        TVXColumn *column = eq < 0 ? nullptr : columnNamed(*this, sorted[i].left(eq));
        if (column)
            applyLayoutValue(*column, sorted[i].mid(eq + 1), true);
    }
    applyColumns();
    viewport()->update();
    // The stored layout goes as well, so a later LoadColumns does not bring it back. Only the
    // default section is dropped; one saved under an explicit name remains. This happens even if
    // no layout was captured.
    DropSessaoFile(GetDirConfig(kGridsIni), sectionName(QString()));
}

// ---- exports ---------------------------------------------------------------------

bool TVXDbGrid::exportRows(const QString &nameFilter, const QString &suffix, int progressWidth,
                           TVXGridWriter &writer)
{
    vxdb::DataSet *ds = m_dataSet;
    if (!ds || !ds->Active())
        return false;
    const QString file = askExportFile(nameFilter, suffix);
    if (file.isEmpty())
        return false;

    // Whatever happens, the cursor, the record and the controls come back.
    ui::WaitCursor wait; // the hourglass while an export runs
    // Taken before the export moves the dataset, since Restore uses it to return to the record the
    // user was on.
    const vxdb::DataSet::Bookmark bookmark = ds->GetBookmark();
    ds->DisableControls();
    std::unique_ptr<QWidget> progress;
    struct Restore
    {
        vxdb::DataSet *ds;
        vxdb::DataSet::Bookmark bookmark;
        std::unique_ptr<QWidget> &progress;
        ~Restore()
        {
            // Restore is declared after the objects it uses and so is destroyed before them, on
            // every return and on an exception. The progress window closes first, then the record
            // is found again, and the controls are enabled last so that they do not follow the
            // moves of the export.
            progress.reset();
            // An exception leaving a destructor would end the program, so a failed return to the
            // record is swallowed here and the controls are still enabled below.
            try {
                if (bookmark && ds->BookmarkValid(bookmark))
                    ds->GotoBookmark(bookmark);
            } catch (...) {
                // The record is gone; the dataset stays where the export left it.
            }
            ds->EnableControls();
        }
    } restore{ds, bookmark, progress};

    std::vector<const TVXColumn *> columns;
    for (const auto &c : m_columns)
        if (c->Visible())
            columns.push_back(c.get());
    // Without a shown column there is nothing to write; Restore undoes the steps already taken,
    // and the chosen file is not touched.
    if (columns.empty())
        return false;

    // The visit to the last record comes before RecordCount is read for the range of the bar;
    // First() goes back to the top before the rows are written.
    ds->Last();
    progress = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::WindowStaysOnTopHint |
                                                      Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                      Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    progress->setWindowTitle(QStringLiteral("Gerando documento ..."));
    progress->setFixedSize(progressWidth, 60);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        progress->move(screen->geometry().center() - progress->rect().center());
    auto *layout = new QVBoxLayout(progress.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QProgressBar(progress.get());
    bar->setTextVisible(false);
    bar->setRange(0, ds->RecordCount());
    bar->setValue(0);
    layout->addWidget(bar);
    progress->show();

    writer.begin(columns);
    ds->First();
    // The window's visibility is the stop signal: closing it hides it, and the loop ends before
    // the next record. It is not deleted by that, as the unique_ptr owns it.
    while (!ds->Eof() && progress->isVisible()) {
        writer.record(columns);
        ds->Next();
        bar->setValue(bar->value() + 1);
        // Lets the bar repaint and the window receive the user's click on its close button;
        // without it the export could not be stopped.
        QCoreApplication::processEvents();
    }
    if (!progress->isVisible())
        return false; // closed by the user: no file
    // The file is written only here, after all rows are in memory, so a stopped export leaves no
    // partial file and an existing one keeps its content.
    vxtextfile::saveBytes(file, writer.end());
    return true;
}

bool TVXDbGrid::ExportHtml()
{
    HtmlWriter writer(*this);
    return exportRows(QStringLiteral("Página HTM (*.htm)|*.htm"), QStringLiteral("htm"), 200, writer);
}

bool TVXDbGrid::ExportXml()
{
    XmlWriter writer;
    return exportRows(QStringLiteral("Arquivo XML|*.xml"), QStringLiteral("xml"), 200, writer);
}

bool TVXDbGrid::ExportCsv()
{
    CsvWriter writer;
    return exportRows(QStringLiteral("Arquivo CSV|*.csv"), QStringLiteral("csv"), 250, writer);
}
