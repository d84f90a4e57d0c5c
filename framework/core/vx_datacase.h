#pragma once
// The data case: the catalogue of data cases (form metrics found by their
// upper-case ID), the events through which the application applies its
// business rules around every operation of the generic screens, and the
// queries on the cases' datasets. Window-free; the windows report their
// operations here with SendOperation.
#include "vx_formmetrics.h"
#include "vx_metricxml.h"

#include <QDateTime>
#include <QFlags>
#include <QString>
#include <QVariant>
#include <functional>

class QColor;
class QObject;
class QRect;
class TFont;
class TVXTheme;
// The grid's cell state (defined with the grid); named here so the data case
// can carry the cell-drawing event without depending on the windows.
enum TGridDrawStateItem : quint8;
using TGridDrawState = QFlags<TGridDrawStateItem>;

// The codes with which the windows report their operations.
enum TDataCaseOperation {
    opGridOpen = 0,
    opSearch = 1,
    opAdd = 2,
    opEdit = 3,
    opDelete = 4,
    opReportMenu = 5,
    opAction = 6,
    opChart = 7,
    opCadExec = 8,
    opSave = 9,
    opCancel = 10,
    opCadShow = 11,
    opSub = 12,
    opSaveSub = 13,
    opSearchForm = 14,
    opSearchRun = 15,
    opSearchCancel = 16,
    opReport = 17,
    opHelpGrid = 19,
    opHelpCad = 20,
    opHelpSearch = 21,
};

using TDataCaseEvent = std::function<void(const QString &FormID)>;
using TFieldChange =
    std::function<void(const QString &FormID, const QString &OldFieldID, const QString &NewFieldID,
                       const QString &OldFieldName, const QString &NewFieldName)>;
using TButtonCadClick =
    std::function<void(const QString &FormID, const QString &FieldID, const QString &FieldName)>;
using TReportEvent = std::function<void(const QString &FormID, int ReportIndex, const QString &ReportName)>;
using TActionEvent = std::function<void(QObject *Sender, const QString &FormID)>;
// A data cell of a list grid about to be painted: the handler may change the
// two colours and the font (the application colours rows by their state).
using TGridDrawCellExEvent =
    std::function<void(TGridDrawState AState, QColor &AColorBack, QColor &AColorBorder, TFont &AFont, int ARow,
                       int ACol, const QRect &ARect, const QString &FormID, const QString &FormName)>;

class TVXDataCase
{
  public:
    TVXDataCase();
    ~TVXDataCase();
    TVXDataCase(const TVXDataCase &) = delete;
    TVXDataCase &operator=(const TVXDataCase &) = delete;

    // ---- events; an unset one is skipped ----
    TFieldChange OnFieldChange;
    TReportEvent OnBeforeReport, OnAfterReport;
    TDataCaseEvent OnBeforeSave, OnAfterSave;
    TDataCaseEvent OnBeforeSaveSub, OnAfterSaveSub;
    TDataCaseEvent OnBeforeSub, OnAfterSub;
    TDataCaseEvent OnBeforeAdd, OnAfterAdd;
    TDataCaseEvent OnBeforeEdit, OnAfterEdit;
    TDataCaseEvent OnBeforeDelete, OnAfterDelete;
    TDataCaseEvent OnBeforeSearch, OnAfterSearch;
    TDataCaseEvent OnBeforeCadExec, OnAfterCadExec;
    TButtonCadClick OnButtonCad;
    TActionEvent OnBeforeAction, OnAfterAction;
    TDataCaseEvent OnBeforeGridOpen, OnAfterGridOpen;
    TGridDrawCellExEvent OnGridDrawCellEx;

    TFormMetrics FormMetrics{this};
    QString ReportRegLine1, ReportRegLine2, ReportRegLine3, ReportRegLine4;
    QString ReportFoto;
    QString UserConected;

    // ---- run-time state ----
    QDateTime WorkDate; // invalid until the application sets it
    QString CurrentFormID;
    QString PreviousFormID;
    bool CadSaved = false;
    bool CadSaveNew = false;
    bool CadShowSaveNew = false;
    bool CollateChecked = false;
    bool CollateWin1252 = false;
    bool HideDetails = false;

    // ---- catalogue ----
    // Appends the cases of a catalogue document (see docs/datacase-catalogue.md).
    void LoadCatalogue(const QString &fileName, const vxmetricxml::Bindings &bindings);

    // Every lookup failure shows the error dialog "Erro" and then raises the
    // silent abort (rtl::EAbort), which stops the running command.
    int IndexOfForm(const QString &FormID) const;
    TFormMetric *GetFormMetric(const QString &FormID) const;
    QString GetFormIDByIndex(int Index) const;
    int IndexOfField(const QString &FormID, const QString &FieldID) const;
    TFieldMetric *GetFieldMetric(const QString &FormID, const QString &FieldID) const;
    // Start-up check: an empty ID stops the check, a repeated one is reported
    // for the later metric. Both through the error dialog; nothing raised.
    void CheckFormIDs() const;

    // Applies "datacase.xml" beside the executable, when there is one, to the
    // case's field metrics. The commands call it before each window is built.
    void LoadFieldOverrides(TFormMetric *FormMetric) const;

    // ---- events ----
    void SendOperation(QObject *Sender, bool After, TDataCaseOperation Operation, const QString &FormID,
                       int ReportIndex = -1, const QString &ReportName = QString());
    void SendFieldChange(const QString &FormID, const QString &OldFieldID, const QString &NewFieldID,
                         const QString &OldFieldName, const QString &NewFieldName);
    void SendButtonCad(const QString &FormID, const QString &FieldID, const QString &FieldName);
    // Raises OnGridDrawCellEx, when set, with the case's name added.
    void SendGridDrawCellExEvent(TGridDrawState AState, QColor &AColorBack, QColor &AColorBorder, TFont &AFont,
                                 int ARow, int ACol, const QRect &ARect, const QString &FormID);

    // ---- record services ----
    void SetDefaultFieldValues(const QString &FormID, bool OnlyNull);
    void GetCadValueList(const QString &FormID, int FromIndex, QString &Text, int ToIndex);
    // WorkDate, or today when it is not set.
    QDateTime GetWorkDate() const;

    // ---- queries ----
    void SuperPesquisa(const QString &FormID, const QString &Text, const QString &OrderBy,
                       const QString &ExtraCondition);
    void OpenDataSetSQL(const QString &FormID, const QString &Condition, int First);
    // The same with values for the condition's parameters (":NAME" in the
    // condition, the map's key NAME), bound before the dataset opens, so a
    // code or a typed text reaches the statement as a value, never as SQL.
    void OpenDataSetSQL(const QString &FormID, const QString &Condition, int First, const QVariantMap &Params);
    void AtualizaTableCombo(const QString &FormID, const QString &FieldID);
    void GetSQL(const QString &FormID);
    void SetSQL(const QString &FormID);
    void SetSQLs();
    TFieldMetric *FindFieldMetric(const QString &FormID, const QString &FieldName);
    QString GetSQLOrder_win_ptbr(const QString &FormID, const QString &SQL, bool OnlyOrder);

    // Whether the logged user may open the case's windows (record, list,
    // picker, search): a case bound to a module needs that module's permission.
    static bool CaseAllowed(const TFormMetric &fm);

    // ---- record window commands ----
    // Theme given to every window the data case builds; none gives the plain look.
    TVXTheme *Theme = nullptr;
    // Shows the record window on the dataset's current record (a new one when
    // the dataset is closed); CadSaved tells whether it was saved, and the key
    // value is the case's KeyField after a save. Nothing is shown to a user
    // the case is not allowed for (CaseAllowed).
    void ExecuteCad(const QString &FormID, QVariant &KeyValue);
    // Adds one record through the record window, without the list.
    void ExecuteGridAdic(const QString &FormID);
    // One operations-log entry for UserConected.
    void AddLog(const QString &Operation, const QString &Details);
    // While a record window is open, the fields the user may not change are read-only.
    void ApplyFieldBlocks(bool Enter, TFormMetric *FormMetric);
    // ---- list and search window commands ----
    // Shows the case's list window modally.
    void ExecuteGrid(const QString &FormID);
    // The list window as a picker: Value becomes the field's value in the row
    // the user left selected (null without one); unchanged when not allowed.
    void ExecuteGridSearch(const QString &FormID, const QString &FieldName, QVariant &Value);
    // Runs the search window and reopens the dataset with the search; Text is
    // the readable description when a search was run.
    void ExecuteSearch(const QString &FormID, vxdb::DataSet *DataSet, QString &Text);
    // ---- report commands ----
    // Prints report i of the case (its report metric), or, with an index
    // below 0, a list report of the given fields (names separated by ";").
    void ExecuteReport(const QString &FormID, int ReportIndex, const QString &ReportName,
                       const QString &FieldList, const QString &Obs, bool GridLines);
    // Sum of DataWidth of the case's field metrics named in the list.
    int GetTotalWidth(const QString &FormID, const QString &FieldList);

  private:
    // Shows the error dialog and raises the silent abort.
    [[noreturn]] void fail(const QString &message) const;
    QString superPesquisaSQL(TFormMetric *fm, const QString &text) const;
};

// Companion routines of the data case.
namespace vxdatacase {

// "datacase.xml" beside the executable.
QString overridesFile();
// The file that receives the SQL text of the last query that could not be
// opened: the executable's name with "log.txt" in place of its extension.
QString failedSqlFile();
// Keyword lookup for the date and time defaults ("HOJE", "hora", ...):
// 1 for today, 2 for now, 0 for a plain value.
int defaultValueKind(const QString &value);
// The select text limited to its first 10 rows, unless it limits itself.
QString firstTen(const QString &sql);

} // namespace vxdatacase
