#pragma once
// The record window: every record of every data case is added and edited in
// it. It has no fixed fields: the window builds one labelled field per field
// metric of the case that is marked for it, lays them out in rows from their
// width shares, shows a hint for the field that has the focus, raises the
// field-change event as the focus moves, and saves through the database
// manager with the data case's events around the save.
//
// The pages of sub-records and images, the photo, the functions panel (copy
// and paste of a record) and the buttons inside lookup and list fields hang
// on the hooks declared under "Sub-records, images, photo and copy" and
// "Lookup and list buttons" below.
#include "platform/ui/form.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <vector>

class QLabel;
class QListWidget;
class QScrollArea;
class QStackedWidget;
class QFrame;
class QToolButton;
class TVXButton;
class TVXPanel;
class TVXDbGrid;
class TVXDataCase;
class TFormMetric;
class TFieldMetric;

// Makes the record-window control of a field metric in the panel (owner and
// parent), bound to the metric's data source and field, DataWidth wide; none
// for a heading or a search option. The metric keeps it as its main control.
QWidget *CreateCadControl(TFieldMetric &metric, QWidget *panel);

class TFrmCad : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmCad(QWidget *owner = nullptr);
    ~TFrmCad() override;

    // ---- components ----
    TVXPanel *PnTitulo;
    QLabel *LblDica;
    QFrame *PnAbas;
    TVXButton *BtnT1, *BtnT2, *BtnT3, *BtnT4, *BtnT5, *BtnT9;
    QStackedWidget *PC;
    QWidget *T1, *T2, *T3, *T4, *T5, *T9;
    QFrame *PnFoto;
    QLabel *IMG;
    TVXButton *BtnAbreFoto, *BtnApagaFoto;
    QScrollArea *SB;
    QFrame *PnBotoes, *PnHint, *PnDireito;
    QLabel *LblHint;
    TVXButton *BtnSalvar, *BtnSalvarNovo, *BtnCancelar;
    QFrame *PnFunc;
    TVXDbGrid *GridView, *GridView2, *GridView3, *GridView4;

    // ---- state ----
    TVXDataCase *DataCase = nullptr;
    TFormMetric *FormMetric = nullptr;
    int RowsHeight = 0;
    int PrevFieldIndex = -1;
    QPointer<QWidget> FirstControl;
    QPointer<QWidget> ReturnControl;
    bool SavingForSub = false;
    bool SubRecordsChanged = false;
    bool Saved = false;
    bool AddAnother = false;
    // The record was added in this window and is stored only because its
    // sub-records or images needed it; no save of its own has been made.
    bool m_storedForSubOnly = false;
    QString SortField;
    QString SortDirection;

    // Client width: the widest row of fields (DataWidth + 120 each, a row
    // ends at a field with no width share) plus the photo panel, between 600
    // and the screen's work area.
    int CalcFormWidth() const;
    // Client height: the rows, title, hint and button panels and 15 pixels of
    // margin, plus the tab bar when shown; at most the work area. The window
    // frame's caption is the window manager's and is not counted.
    int CalcFormHeight() const;
    void BuildFields();
    void SaveRecord(bool AddAnotherFlag);
    void BtnSalvarClick();
    void BtnSalvarNovoClick();
    void BtnCancelarClick();
    // Opens sub-form n's grid (1 to 4) or the image list (5) on the current record.
    void OpenSubData(int n);
    void ShowFieldHint(int index);
    // The hint text of field metric i (what ShowFieldHint shows).
    QString FieldHint(int index) const;
    // The memo editor on memo field i.
    void OpenMemoEditor(int index);

    // The panel and the control made for field metric i; null when none.
    QWidget *FieldPanel(int index) const;
    QWidget *FieldControl(int index) const;
    QLabel *FieldLabel(int index) const;
    // Index of the field metric whose panel holds the widget; -1 when none.
    int FieldIndexOf(const QWidget *widget) const;

    void done(int result) override;

    // ---- Sub-records, images, photo, copy and the field buttons ----
    // Controls of the sub-form pages (index n - 1), of the image page and of
    // the functions panel; made by CreateSubControls.
    TVXButton *BtnAdicionarSub[4] = {}, *BtnEditarSub[4] = {}, *BtnRemoverSub[4] = {};
    QWidget *PnAgregSub[4] = {};
    QListWidget *DBCFotos = nullptr;
    QLabel *IMLarge = nullptr;
    TVXButton *BtnAdicionarIMG = nullptr, *BtnExcluirIMG = nullptr, *BtnSalvarIMG = nullptr;
    TVXButton *BtnCopiar = nullptr, *BtnColar = nullptr, *BtnColar2 = nullptr, *BtnFechar2 = nullptr;
    void CreateSubControls();
    void AddSubRecord(int n);
    void EditSubRecord(int n);
    void DeleteSubRecord(int n);
    void RefreshAggregates();
    // The image page: new image records from the files, the current one
    // removed or written to a file, the strip reloaded.
    void AddImages(const QStringList &files);
    void DeleteImage();
    void SaveImage(const QString &fileName);
    void ShowImages();
    // The photo from a file (refused above 100KB); false when refused.
    bool LoadPhoto(const QString &fileName);
    void OpenPhotoWithProgram();
    // The functions panel.
    void CopyRecord();
    void PasteRecord(bool clear);
    void HideFunctions();
    // The three buttons of a list field: 0 add, 1 rename, 2 remove.
    void ListButtonClick(int index, int button);
    // Saves a record never saved before its sub-records or images are added.
    bool saveForSub();
    void markSubRecordsChanged();
    // Cancelling a record added in this window and stored only so that its
    // sub-records could be added: it is deleted with them, after a question
    // when it has any. False when the user kept it or the delete failed.
    bool dropStoredRecord();
    bool ensureMasterSaved(const QString &masterField, int page);
    bool prepareImageMaster();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // ---- Sub-records, images, photo and copy ----
    // Tabs of the sub-forms and the image list, their grids' buttons.
    virtual void SetupTabs();
    // Shows the photo of the record in IMG.
    virtual void ShowPhoto();
    // F4, F5 and F6: the buttons of the page that is shown.
    virtual void PageButtonKey(int key);
    // F7 and the keys of the functions panel while it is shown.
    virtual void ShowFunctions();
    virtual void FunctionsKey(int key);
    // F8 and F9 on the photo.
    virtual void OpenPhoto();
    virtual void ErasePhoto();
    // Column layouts of the sub-grids, loaded when shown and saved when closed.
    virtual void LoadSubGridLayouts();
    virtual void SaveSubGridLayouts();
    // Columns of a sub-grid from the sub-case's form metric.
    virtual void MakeSubGridColumns(TVXDbGrid *grid, TFormMetric *subForm);

    // ---- Lookup and list buttons ----
    // Buttons inside field i (lookup search, list buttons); returns the width
    // they take from the control.
    virtual int AddFieldButtons(int index, QWidget *panel);
    // The search button and "+" on a lookup field.
    virtual void LookupSearch(int index);
    // INSERT (add) and F3 (edit) on a lookup field.
    virtual QVariant OpenLookupRecord(int index, bool edit);
    // The field button of field i raises the data case's OnButtonCad.
    void ButtonCadClick(int index);

  private:
    struct FieldView
    {
        QPointer<QWidget> panel;
        QPointer<QWidget> control;
        QPointer<QLabel> label;
    };

    void alignControls();
    void focusChanged(QWidget *now);
    void enterField(int index);
    void leaveField(int index);
    void saveButtonFocused();
    void findFirstControl();
    // False when the field being edited refused its text.
    bool commitFocusedEditor();
    void runCommand(const std::function<void()> &command);
    bool fieldHasKind(int index, int kind) const;
    void clearCombo(int index);
    void ctrlKey(int key);
    int m_ctrlKeyDown = 0; // the key that went down with Ctrl held, acted on at its release
    TFieldMetric *metric(int index) const;
    QString fieldId(int index) const;
    QString fieldName(int index) const;
    QString formId() const;

    std::vector<FieldView> m_fields; // indexed by field metric
    QPointer<QWidget> m_activeControl;
    bool m_closing = false;
    bool m_activated = false;
};
