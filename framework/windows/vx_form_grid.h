#pragma once
// The list window of a data case: the rows of the case's dataset in a themed
// grid, with the case's alert buttons above, a totals line and a details
// panel below, a data bar with small commands, the quick search box and the
// row of command buttons "Pesquisar F2" to "Gráfico F8". Everything is built
// from the case's metrics; business rules stay with the data case's events.
#include "platform/ui/form.h"
#include "vx_background_read.h"
#include "vx_datacase.h"
#include "vx_dbgrid.h"

#include <QDeadlineTimer>
#include <QPointer>

#include <QString>
#include <QVariant>
#include <functional>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QLineEdit;
class TVXButton;
class TVXPanel;
class TFrmGrid;

// The grid's columns from the case's field metrics, with the code-to-text
// formats of list and yes/no fields; used by every grid of a case.
void MakeGridColumns(TFormMetric &formMetric, TVXDbGrid &grid);
// Rebuilds the totals line under a list grid: one cell per shown column, the
// aggregate of the column's field over the dataset's current query.
// A list whose rows are not all fetched has its totals worked out on a
// connection of their own, and the line shows them when they come: the first
// screen does not wait for a pass over every row.
void MakeTotals(TFormMetric &formMetric, TVXDbGrid &grid, QWidget *panel);
// Stops the totals a line still waits for: the rows they count are about to
// change, and their pass would only slow the reading of the new ones.
void StopTotals(QWidget *panel);
// Stops the totals still being worked out and waits for their connections to
// end; called before the program's database is closed.
void EndTotals();
// How long a line waits for such totals before the window shows without them
// (30 ms; 0 in tests of the later line). A long list's alert counts are read
// the same way, and the window waits as long for both together.
void setTotalsWait(int ms);
int TotalsWait();

// What the totals line needs to know of a table joined in a list's select:
// its columns and the columns that alone are a primary or unique key.
struct TJoinedTable
{
    QStringList Columns;
    QStringList SingleKeys;
};
using TJoinedTableInfo = std::function<TJoinedTable(const QString &table)>;
// The totals statement of a list's select: the aggregates over the same rows,
// without its order and grouping. A LEFT JOIN to a table on one of that table's
// single-column keys neither drops nor repeats rows, so when nothing else in
// the statement or the aggregates refers to the joined table it is left out:
// the lookups it would cost for every row of the list change no total.
QString TotalsStatement(const QString &datasetSql, const QString &aggregates, const TJoinedTableInfo &info);

// The commands of the list window that live elsewhere (add, edit, delete,
// report and chart menus, action, go-to and mass change). Each is given the
// window; an unset one does nothing. A double click on the grid runs Edit.
struct TFrmGridCommands
{
    std::function<void(TFrmGrid &)> Add;
    std::function<void(TFrmGrid &)> Edit;
    std::function<void(TFrmGrid &)> Delete;
    std::function<void(TFrmGrid &)> ReportMenu;
    std::function<void(TFrmGrid &)> Action;
    std::function<void(TFrmGrid &)> ChartMenu;
    std::function<void(TFrmGrid &)> GoToMenu;
    std::function<void(TFrmGrid &)> FieldChangeMenu;
    // Fill the go-to and mass-change menus at show time.
    std::function<void(TFrmGrid &)> UpdateMenuItemsIr;
    std::function<void(TFrmGrid &)> UpdateMenuItemsCampo;
};

class TFrmGrid : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmGrid(QWidget *owner = nullptr);
    ~TFrmGrid() override;

    // Shared by every list window; filled by the unit that holds the commands.
    static TFrmGridCommands &Commands();

    TVXDataCase *FDataCase = nullptr;
    TFormMetric *FFormMetric = nullptr;
    bool FWasOpen = false;
    bool FRapidSearch = false;
    QString FOrderField;
    QString FOrderDir;
    QString FReturnField;
    QVariant FReturnValue;

    TVXPanel *PnTitulo;
    QLabel *LblVersao;
    QWidget *PnAlertas;
    QWidget *Panel1;
    TVXDbGrid *GridView;
    QWidget *PnAgreg;
    QWidget *PnDetalhes;
    QLabel *PnTitDet;
    QPlainTextEdit *MDet;
    QWidget *PnInfo;
    QLabel *LblInfo;
    QWidget *PnPesquisa;
    TVXPanel *PnTitulo2;
    QLabel *Label1;
    QLineEdit *EdtPesquisa;
    TVXButton *BtnOK;
    TVXButton *BtnCancelar;
    QWidget *PnDados;
    QWidget *PnCampo;
    QPushButton *BtnCampo;
    QWidget *Panel2;
    QPushButton *BtnAtualizar;
    QWidget *Panel3;
    QPushButton *BtnDetalhes;
    QWidget *PnIrPara;
    QPushButton *BtnIrPara;
    QWidget *PnBotoes;
    TVXButton *BtnPesquisar;
    TVXButton *BtnAdicionar;
    TVXButton *BtnAlterar;
    TVXButton *BtnExcluir;
    TVXButton *BtnRelatorio;
    TVXButton *BtnAcao;
    TVXButton *BtnGrafico;
    TVXButton *BtnFechar;
    QMenu *PopRel;
    QMenu *PopGraf;
    QMenu *PopIrpara;
    QMenu *PopCampo;

    // Gives the command buttons, the grid and the two title panels the theme.
    void setTheme(TVXTheme *theme);

    void UpdateGridColumns();
    void UpdateCounters();
    void UpdateAlertas();
    void UpdateColors();
    void MontaDetalhes(TFormMetric *formMetric, bool append);
    void ClickAlerta(TVXButton *button);
    // PnDados shown with rows, PnInfo without.
    void UpdateRowPanels();
    // Grid title click: orders the dataset by the column's field.
    void OrderByColumn(int column);

    void BtnPesquisarClick();
    void BtnOKClick();
    void BtnCancelarClick();
    void BtnAtualizarClick();
    void BtnDetalhesClick();
    // Command-row layout for the current width.
    void LayoutButtons();

    // The line shown at the right of the title: the system's product name.
    static QString ProductName();

    void done(int result) override;

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    void formShow();
    void formActivate();
    // The alert buttons of counts read in the background, when they come
    // before the window's wait ends, else when they come.
    void finishAlertas();
    void takeAlertas();
    double alertCount(int alert);
    // One button for each counted alert above 0.
    void makeAlertButtons(const std::vector<double> &counts);
    void formClose();
    void openQuickSearch(const QString &typed);
    void runCommand(const std::function<void(TFrmGrid &)> &command);
    void pressIfEnabled(TVXButton *button);
    QString layoutSection() const;

    TVXTheme *m_theme = nullptr;
    bool m_shown = false;
    bool m_activatedOnShow = false;
    bool m_showing = false;
    // The alerts counted (not hidden), and the reading of a long list's
    // counts while its timer lives.
    std::vector<int> m_alertsCounted;
    vxbackground::Job m_alertsJob;
    QPointer<QTimer> m_alertsTimer;
    QDeadlineTimer m_alertsDeadline;
    bool m_closed = false;
    bool m_updatingColors = false;
    QString m_infoText;
};
