// The record window's sub-record pages, its image list and photo, the
// functions panel that copies a record's values and pastes them into another,
// and the buttons inside lookup and list fields.
#include "platform/db/vxdb.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/usertemp.h"
#include "platform/ui/form.h"
#include "platform/ui/guardedcall.h"
#include "platform/ui/modal.h"
#include "vx_comboradiobox.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_datacase_commands.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_form_cad.h"
#include "vx_form_cad_p.h"
#include "vx_form_grid.h"
#include "vx_ibxlookup.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_string.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

namespace {

const QString kTraceFormCadSub = QStringLiteral("FORMCADSUB");
// A button is 26 pixels high and placed 4 from the top of its panel, which leaves 4 below it: 4 +
// 26 + 4 = 34.
constexpr int kSubButtonsHeight = 34;
constexpr int kAgregHeight = 16;
// Limits in bytes: 200 * 1024 for a file of the image list and, below, 100 * 1024 for the photo.
// Both tests use "greater than", so a file of exactly the limit is accepted. The messages state
// the sizes in words and must be changed together with these values.
constexpr qint64 kMaxImage = 204800;
constexpr qint64 kMaxPhoto = 102400;

// One sub-form's settings gathered under a single shape, so that the code for the four pages can
// be written once. The strings are pointers into the window's form metric: use the struct while
// that metric lives and do not keep it.
struct SubForm
{
    const QString *id, *name, *master, *detail;
    TVXDbGrid *grid;
    TVXButton *tab;
};

// Maps the page number, 1 to 4, to the numbered members of the form metric and the window. The
// default branch answers for 4 and also for a number out of range, so callers must pass a valid
// page. FormMetric must already be set.
SubForm subForm(TFrmCad &w, int n)
{
    TFormMetric *fm = w.FormMetric;
    switch (n) {
    case 1:
        return {&fm->SubID, &fm->SubName, &fm->SubMasterField, &fm->SubDetailField, w.GridView, w.BtnT2};
    case 2:
        return {&fm->SubID2, &fm->SubName2, &fm->SubMasterField2, &fm->SubDetailField2, w.GridView2, w.BtnT3};
    case 3:
        return {&fm->SubID3, &fm->SubName3, &fm->SubMasterField3, &fm->SubDetailField3, w.GridView3, w.BtnT4};
    default:
        return {&fm->SubID4, &fm->SubName4, &fm->SubMasterField4, &fm->SubDetailField4, w.GridView4, w.BtnT5};
    }
}

bool editing(const vxdb::DataSet *ds)
{
    return ds->State() == vxdb::DataSetState::Edit || ds->State() == vxdb::DataSetState::Insert;
}

// Called before a field is written. A record already in Edit or Insert is left as it is, so a row
// being added stays an added row.
void ensureEditing(vxdb::DataSet *ds)
{
    if (!editing(ds))
        ds->Edit();
}

// The record's copy file, in the user's own folder: it outlives the window
// and the program run, until "Colar e Limpar" deletes it.
QString copyFile()
{
    return rtl::UserTempFile(QStringLiteral("_copy.tmp"));
}

// Places the button panel and the aggregate line of a page under its grid
// whenever the page is resized; the grid keeps the space above them.
class PageLayout : public QObject
{
  public:
    // The layout is a child of the page: it is destroyed with it, and RefreshAggregates finds it
    // again among the page's children. The grid, the aggregate line and the extra step may be
    // null, but the button panel is required.
    PageLayout(QWidget *page, TVXDbGrid *grid, QWidget *agreg, QWidget *buttons,
               std::function<void()> extra = nullptr)
        : QObject(page), m_page(page), m_grid(grid), m_agreg(agreg), m_buttons(buttons),
          m_extra(std::move(extra))
    {
        page->installEventFilter(this);
    }

    // Works upwards from the bottom edge. On a page 400 high with the aggregate line shown, the
    // buttons start at 366, the line at 350, and the grid takes the 350 pixels above. With the
    // line hidden the grid gets 366.
    void place()
    {
        const int w = m_page->width();
        const int h = m_page->height();
        // isHidden tells whether the line itself was hidden. isVisible would also be false while
        // the page is not on screen, and the line would then lose its space.
        const int agreg = m_agreg && !m_agreg->isHidden() ? kAgregHeight : 0;
        m_buttons->setGeometry(0, h - kSubButtonsHeight, w, kSubButtonsHeight);
        int x = w - 4;
        // Buttons are placed from the right edge, starting with the last one created, so they read
        // in creation order. On a page 500 wide three buttons of 103 land at 393, 286 and 179. A
        // hidden button is skipped without leaving a gap.
        const QList<TVXButton *> buttons = m_buttons->findChildren<TVXButton *>();
        for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
            if ((*it)->isHidden())
                continue;
            x -= (*it)->width();
            (*it)->move(x, 4);
            x -= 4;
        }
        if (m_agreg)
            m_agreg->setGeometry(0, h - kSubButtonsHeight - agreg, w, agreg);
        if (m_grid) {
            // placeGrid reads this property and subtracts it from the height, so a grid placed
            // through that function keeps the same space free as the geometry set here.
            m_grid->setProperty("vxBottomReserve", kSubButtonsHeight + agreg);
            // A page shorter than its buttons and totals would give a negative height, hence the
            // floor of zero.
            m_grid->setGeometry(0, 0, w, std::max(0, h - kSubButtonsHeight - agreg));
        }
        if (m_extra)
            m_extra();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Show is handled as well as Resize, so changes made to the buttons or totals while the
        // page was hidden are laid out when it appears. Returning false lets the page handle the
        // event too.
        if (watched == m_page && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            place();
        return false;
    }

  private:
    QWidget *m_page;
    TVXDbGrid *m_grid;
    QWidget *m_agreg;
    QWidget *m_buttons;
    std::function<void()> m_extra;
};

// Double click on the photo.
class DoubleClick : public QObject
{
  public:
    // The filter belongs to its target and is destroyed with it, so the caller keeps no pointer.
    // The action must not outlive what it captures.
    DoubleClick(QWidget *target, std::function<void()> action) : QObject(target), m_action(std::move(action))
    {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            m_action();
        return false;
    }

  private:
    std::function<void()> m_action;
};

TVXButton *pageButton(QWidget *panel, const QString &name, const QString &caption)
{
    auto *b = new TVXButton(panel);
    b->setObjectName(name);
    b->setCaption(caption);
    b->resize(103, 26);
    // Without focus on click, the field being edited keeps the focus while a page or function
    // button is pressed.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A missing field, a null one and bytes that are not a readable picture all give a null pixmap.
// Callers test isNull() instead of handling an error.
QPixmap pixmapOf(const vxdb::Field *f)
{
    QPixmap p;
    if (f && !f->IsNull())
        p.loadFromData(f->AsBytes());
    return p;
}

} // namespace

// ---- controls -------------------------------------------------------------------

void TFrmCad::CreateSubControls()
{
    // SetupTabs, ShowPhoto and ShowFunctions each call this method, in whatever order the window
    // needs them. The first add button marks the work as done; a second pass would duplicate the
    // controls and their connections.
    if (BtnAdicionarSub[0])
        return;
    QWidget *pages[4] = {T2, T3, T4, T5};
    TVXDbGrid *grids[4] = {GridView, GridView2, GridView3, GridView4};
    for (int i = 0; i < 4; ++i) {
        // The first page has no number in its object names and the others count from 2:
        // BtnAdicionar, BtnAdicionar2, BtnAdicionar3, BtnAdicionar4.
        const QString suffix = i == 0 ? QString() : QString::number(i + 1);
        auto *panel = new QWidget(pages[i]);
        panel->setObjectName(QStringLiteral("PnSubBotoes") + suffix);
        BtnAdicionarSub[i] =
            pageButton(panel, QStringLiteral("BtnAdicionar") + suffix, QStringLiteral("Adicionar F4"));
        BtnEditarSub[i] =
            pageButton(panel, QStringLiteral("BtnEditar") + suffix, QStringLiteral("Alterar F5"));
        BtnRemoverSub[i] =
            pageButton(panel, QStringLiteral("BtnRemover") + suffix, QStringLiteral("Remover F6"));
        auto *agreg = new QWidget(pages[i]);
        agreg->setObjectName(QStringLiteral("PnAgreg%1").arg(i + 1));
        agreg->setFont(vxformcad::arialPixels(11, true));
        QPalette p = agreg->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        agreg->setPalette(p);
        // Starts hidden, so PageLayout gives the line no height until it is shown.
        agreg->hide();
        PnAgregSub[i] = agreg;
        // The handlers take the page number by value, counted from 1 as AddSubRecord and its
        // companions expect. Capturing the loop variable by reference would leave them with a dead
        // variable.
        const int n = i + 1;
        BtnAdicionarSub[i]->OnClick = [this, n] { ui::callGuarded(this, [this, n] { AddSubRecord(n); }); };
        BtnEditarSub[i]->OnClick = [this, n] { ui::callGuarded(this, [this, n] { EditSubRecord(n); }); };
        BtnRemoverSub[i]->OnClick = [this, n] { ui::callGuarded(this, [this, n] { DeleteSubRecord(n); }); };
        new PageLayout(pages[i], grids[i], agreg, panel);
        TVXDbGrid *grid = grids[i];
        connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
                ui::guarded(this, [this, grid](int section) {
                    ui::callGuarded(this, [&] {
                        TraceExec(QStringLiteral("TFrmCad.GridViewTitleClick"), kTraceFormCadSub);
                        // The four grids pass the same SortField and SortDirection, so the sort
                        // state belongs to the window and not to one grid.
                        vxcommands::orderGridByColumn(*grid, section, SortField, SortDirection);
                    });
                }));
    }

    // The image page: the strip on the left, the large image beside it.
    DBCFotos = new QListWidget(T9);
    DBCFotos->setObjectName(QStringLiteral("DBCFotos"));
    DBCFotos->setIconSize(QSize(162, 93));
    DBCFotos->setViewMode(QListView::ListMode);
    IMLarge = new QLabel(T9);
    IMLarge->setObjectName(QStringLiteral("IMLarge"));
    IMLarge->setAlignment(Qt::AlignCenter);
    auto *imgPanel = new QWidget(T9);
    imgPanel->setObjectName(QStringLiteral("PnBotoesIMG"));
    BtnAdicionarIMG = pageButton(imgPanel, QStringLiteral("BtnAdicionarIMG"), QStringLiteral("Adicionar F4"));
    BtnExcluirIMG = pageButton(imgPanel, QStringLiteral("BtnExcluirIMG"), QStringLiteral("Remover F5"));
    BtnSalvarIMG = pageButton(imgPanel, QStringLiteral("BtnSalvarIMG"), QStringLiteral("Salvar F6"));
    // Selecting a picture also moves the image data set to its record, and DeleteImage and
    // SaveImage work on that current record. Row 0 is record 1, which holds because ShowImages
    // adds one row per record in data set order.
    connect(DBCFotos, &QListWidget::currentRowChanged, this, ui::guarded(this, [this](int row) {
                vxdb::DataSet *ds = FormMetric ? FormMetric->SubImgDatasource : nullptr;
                if (row < 0 || !ds || !ds->Active())
                    return;
                ds->setRecNo(row + 1);
                const QPixmap p = pixmapOf(ds->FindField(FormMetric->SubImgBlob));
                // The label may still have no size when the page has not been laid out. Expanding
                // to at least 1 by 1 keeps the scaling from being asked for an empty picture.
                IMLarge->setPixmap(p.isNull() ? QPixmap()
                                              : p.scaled(IMLarge->size().expandedTo(QSize(1, 1)),
                                                         Qt::KeepAspectRatio, Qt::SmoothTransformation));
                if (p.isNull())
                    IMLarge->clear();
            }));
    BtnAdicionarIMG->OnClick = [this] {
        ui::callGuarded(this, [this] {
            QFileDialog d(this, QString(), QString(), QStringLiteral("JPEG Image File (*.jpg *.jpeg)"));
            d.setFileMode(QFileDialog::ExistingFiles);
            d.setOption(QFileDialog::DontUseNativeDialog, ui::modalAnswersActive());
            // The record must be stored before images can point to it, so this runs before the
            // dialog is shown. A refusal or failed save ends the command without asking for files.
            if (!prepareImageMaster())
                return;
            if (ui::execModal(d) == QDialog::Accepted)
                AddImages(d.selectedFiles());
        });
    };
    BtnExcluirIMG->OnClick = [this] { ui::callGuarded(this, [this] { DeleteImage(); }); };
    BtnSalvarIMG->OnClick = [this] {
        ui::callGuarded(this, [this] {
            vxdb::DataSet *ds = FormMetric->SubImgDatasource;
            const vxdb::Field *f = ds && ds->Active() ? ds->FindField(FormMetric->SubImgBlob) : nullptr;
            if (!f || f->IsNull())
                return;
            QFileDialog d(this, QString(), QString(),
                          QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
            d.setAcceptMode(QFileDialog::AcceptSave);
            d.setDefaultSuffix(QStringLiteral("jpg"));
            d.setOption(QFileDialog::DontUseNativeDialog, ui::modalAnswersActive());
            if (ui::execModal(d) == QDialog::Accepted && !d.selectedFiles().isEmpty())
                SaveImage(d.selectedFiles().constFirst());
        });
    };
    // Page 0 holds the fields, 1 to 4 the sub-forms and 5 the images. Totals and pictures are
    // brought up to date when their page is entered.
    connect(PC, &QStackedWidget::currentChanged, this, [this](int page) {
        ui::callGuarded(this, [this, page] {
            if (page >= 1 && page <= 4)
                RefreshAggregates();
            else if (page == 5)
                ShowImages();
        });
    });
    // The image page has no grid or totals line, so both are null and the extra step places its
    // two parts: the strip takes 179 pixels on the left and the large picture the remaining width,
    // both ending above the buttons.
    new PageLayout(T9, nullptr, nullptr, imgPanel, [this] {
        const int h = std::max(0, T9->height() - kSubButtonsHeight);
        DBCFotos->setGeometry(0, 0, 179, h);
        IMLarge->setGeometry(179, 0, std::max(0, T9->width() - 179), h);
    });

    // The photo opens with the program of its type on a double click.
    new DoubleClick(IMG, [this] { ui::callGuarded(this, [this] { OpenPhotoWithProgram(); }); });

    // The functions panel.
    {
        QFont f(QStringLiteral("Courier New"));
        f.setPixelSize(13);
        PnFunc->setFont(f);
    }
    auto *title = new QLabel(QStringLiteral("Funções"), PnFunc);
    title->setObjectName(QStringLiteral("LblFuncoes"));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 4, PnFunc->width(), 24);
    int y = 34;
    // Each call moves the next position down by 34: buttons of 30 with a gap of 4, at 34, 68, 102
    // and 136. The order of the calls below is therefore the order on the panel.
    auto funcButton = [&](const QString &name, const QString &caption) {
        TVXButton *b = pageButton(PnFunc, name, caption);
        b->setGeometry(8, y, PnFunc->width() - 16, 30);
        y += 34;
        return b;
    };
    BtnCopiar = funcButton(QStringLiteral("BtnCopiar"), QStringLiteral("Copiar ........ F2"));
    BtnColar = funcButton(QStringLiteral("BtnColar"), QStringLiteral("Colar ......... F3"));
    BtnColar2 = funcButton(QStringLiteral("BtnColar2"), QStringLiteral("Colar e Limpar  F4"));
    BtnFechar2 = funcButton(QStringLiteral("BtnFechar2"), QStringLiteral("Fechar ....... ESC"));
    // The clicks go through FunctionsKey, so the mouse and the keyboard share the same steps of
    // hiding the panel, running the command and giving the focus back.
    BtnCopiar->OnClick = [this] { ui::callGuarded(this, [this] { FunctionsKey(Qt::Key_F2); }); };
    BtnColar->OnClick = [this] { ui::callGuarded(this, [this] { FunctionsKey(Qt::Key_F3); }); };
    BtnColar2->OnClick = [this] { ui::callGuarded(this, [this] { FunctionsKey(Qt::Key_F4); }); };
    BtnFechar2->OnClick = [this] { ui::callGuarded(this, [this] { FunctionsKey(Qt::Key_Escape); }); };
}

// Besides the columns, this applies the sub-case's enabled buttons to the page that owns the grid.
// Hiding a button also disarms its key, since PageButtonKey ignores hidden buttons.
void TFrmCad::MakeSubGridColumns(TVXDbGrid *grid, TFormMetric *subForm)
{
    MakeGridColumns(*subForm, *grid);
    TVXDbGrid *grids[4] = {GridView, GridView2, GridView3, GridView4};
    for (int i = 0; i < 4; ++i) {
        // A grid that is not one of the four gets its columns alone, and so does one whose buttons
        // have not been created yet.
        if (grids[i] != grid || !BtnAdicionarSub[i])
            continue;
        BtnAdicionarSub[i]->setVisible(subForm->EnabledButtons.has(ebAdicionar));
        BtnEditarSub[i]->setVisible(subForm->EnabledButtons.has(ebAlterar));
        BtnRemoverSub[i]->setVisible(subForm->EnabledButtons.has(ebExcluir));
    }
}

void TFrmCad::LoadSubGridLayouts()
{
    // A hidden tab stands for a sub-form that is not set up, whose id may be empty, so its metric
    // is not looked up. The layout is stored under the sub-case's grid name, the same key
    // SaveSubGridLayouts uses.
    for (int n = 1; n <= 4; ++n) {
        const SubForm s = subForm(*this, n);
        if (!s.tab->isHidden())
            s.grid->LoadColumns(DataCase->GetFormMetric(*s.id)->GetGridName());
    }
}

void TFrmCad::SaveSubGridLayouts()
{
    // The same test and key as LoadSubGridLayouts: change them together, or a layout is saved
    // where it is not read back.
    for (int n = 1; n <= 4; ++n) {
        const SubForm s = subForm(*this, n);
        if (!s.tab->isHidden())
            s.grid->SaveColumns(DataCase->GetFormMetric(*s.id)->GetGridName());
    }
}

void TFrmCad::RefreshAggregates()
{
    // Goes through the four sub-forms and not just the page on screen, because a change to one set
    // of items may be followed by a change to the totals of another.
    for (int n = 1; n <= 4; ++n) {
        const SubForm s = subForm(*this, n);
        if (s.tab->isHidden() || !PnAgregSub[n - 1])
            continue;
        MakeTotals(*DataCase->GetFormMetric(*s.id), *s.grid, PnAgregSub[n - 1]);
        // Showing or hiding the totals line does not resize the page, so no event would rearrange
        // it and place() is called directly. PageLayout has no Q_OBJECT of its own, hence
        // dynamic_cast and not qobject_cast.
        for (QObject *child : s.grid->parentWidget()->children())
            if (auto *layout = dynamic_cast<PageLayout *>(child))
                layout->place();
    }
}

// ---- sub-records ----------------------------------------------------------------

// The record is saved with the window left open, between the save-for-sub
// events; true when it was saved.
bool TFrmCad::saveForSub()
{
    const vxdb::DataSet *ds = FormMetric->DataSource;
    // Read before the save, because a stored record is no longer in the Insert state afterwards.
    const bool novo = ds && ds->State() == vxdb::DataSetState::Insert;
    SavingForSub = true;
    // Cleared so that the value tested below comes from this save and not from an earlier one.
    Saved = false;
    try {
        DataCase->SendOperation(this, false, opSaveSub, FormMetric->ID());
        SaveRecord(false);
        // Marks a record that was new and has just been stored. markSubRecordsChanged then keeps
        // the cancel button enabled, since cancelling can still remove the record whole.
        if (Saved && novo)
            m_storedForSubOnly = true;
        DataCase->SendOperation(this, true, opSaveSub, FormMetric->ID());
    } catch (...) {
        SavingForSub = false;
        // The events surround the save also when it fails, so what the
        // application set before it (a flag, a lock) is undone; the save's
        // own error is the one that goes on.
        try {
            DataCase->SendOperation(this, true, opSaveSub, FormMetric->ID());
        } catch (...) {
        }
        throw;
    }
    SavingForSub = false;
    return Saved;
}

// Sub-records or images changed from this window: the record can no longer be
// given up by cancelling, unless it was added here and stored only for them,
// in which case cancelling takes it away whole.
void TFrmCad::markSubRecordsChanged()
{
    SubRecordsChanged = true;
    // The flag decides the button: a record that existed before loses the way out by cancelling,
    // while one stored here for its items keeps it.
    BtnCancelar->setEnabled(m_storedForSubOnly);
}

bool TFrmCad::dropStoredRecord()
{
    // The question is asked when sub-records or images changed; a stored record without such
    // changes is dropped directly. An answer other than 1 returns false with nothing deleted and
    // no event sent.
    if (SubRecordsChanged &&
        MsgPergunta(QStringLiteral("Aviso"),
                    QStringLiteral("Este registro foi salvo para receber os itens já lançados. Deseja "
                                   "cancelá-lo, excluindo-o com os seus itens?")) != 1)
        return false;
    DataCase->SendOperation(this, false, opCancel, formId());
    DataCase->AddLog(QStringLiteral("CANCELAR"), FormMetric->FormName);
    if (vxdb::DataSet *ds = FormMetric->DataSource; ds && ds->Active()) {
        // Unsaved edits are given up first, so that the deletes below start from the stored
        // record.
        if (ds->State() == vxdb::DataSetState::Edit || ds->State() == vxdb::DataSetState::Insert)
            ds->Cancel();
        QString values;
        // The values are read while the record still exists, as the log entry that needs them is
        // written after the delete.
        DataCase->GetCadValueList(formId(), 0, values, 100);
        // Its sub-records first, then the record; each delete runs its table's
        // own rules (the stock an item took, the entries of a sale).
        for (int n = 1; n <= 4; ++n) {
            const SubForm s = subForm(*this, n);
            TFormMetric *sub = s.id->isEmpty() ? nullptr : DataCase->GetFormMetric(*s.id);
            vxdb::DataSet *itens = sub ? sub->DataSource : nullptr;
            const vxdb::Field *mestre = ds->FindField(*s.master);
            // A sub-form that is not set up or not open is skipped, and so is one whose master
            // field is missing or null, since there would be no key to match its rows against.
            if (!itens || !itens->Active() || !mestre || mestre->IsNull())
                continue;
            if (editing(itens))
                itens->Cancel();
            itens->First();
            // Next() is called just for rows that are kept. After a delete the loop relies on the
            // cursor standing on the following row, and stepping again would pass over it. With
            // rows A, B, C, deleting A leads straight to B.
            while (!itens->Eof()) {
                const vxdb::Field *detalhe = itens->FindField(*s.detail);
                // The detail value is compared with the master's before deleting, so rows of
                // another record that the data set may hold are left alone.
                if (detalhe && detalhe->Value() == mestre->Value())
                    VXDBManager()->DeleteRecord(itens);
                else
                    itens->Next();
            }
        }
        VXDBManager()->DeleteRecord(ds);
        DataCase->AddLog(QStringLiteral("EXCLUIR"), FormMetric->FormName + QStringLiteral(" - ") + values);
    }
    // The record is gone, so the flag must not outlive it. The result is set before the closing
    // event, so handlers of that event run with the cancel already decided.
    m_storedForSubOnly = false;
    setModalResult(ui::mrCancel);
    DataCase->SendOperation(this, true, opCancel, formId());
    return true;
}

// The master value of a sub-form or of the image list; when the record was
// never saved, asks to save it first. False when there is none. A record
// still being added was never saved even when its key is already filled (a
// key given when the row is added): its items could not be stored under it.
bool TFrmCad::ensureMasterSaved(const QString &masterField, int page)
{
    vxdb::DataSet *ds = FormMetric->DataSource;
    const vxdb::Field *m = ds ? ds->FindField(masterField) : nullptr;
    // Both conditions are needed: the key must have a value and the record must no longer be in
    // the Insert state. An added row with key 15 already filled in still goes on to the question.
    if (m && !m->IsNull() && ds->State() != vxdb::DataSetState::Insert)
        return true;
    if (MsgPergunta(
            QStringLiteral("Aviso"),
            QStringLiteral("É necessário salvar este registro para adicionar itens, deseja salvar?")) != 1)
        return false;
    if (!saveForSub())
        return false;
    // The sub-data is opened again on the key the record now has. The record then goes back to
    // Edit, so the user can continue with its fields in the same window.
    OpenSubData(page);
    ds->Edit();
    return true;
}

bool TFrmCad::prepareImageMaster()
{
    // Page 5 is the image list in OpenSubData, and the master field is the one meant for images,
    // which may differ from those of the sub-forms.
    return ensureMasterSaved(FormMetric->SubMasterFieldImg, 5);
}

// Adds items to page n through the sub-case's own record window. The master record is stored first
// when needed, and the window opens again for as long as the user asks for another item.
void TFrmCad::AddSubRecord(int n)
{
    TraceExec(QStringLiteral("TFrmCad.AddSubRecord"), kTraceFormCadSub);
    const SubForm s = subForm(*this, n);
    TFormMetric *sub = DataCase->GetFormMetric(*s.id);
    DataCase->SendOperation(this, false, opAdd, sub->ID());
    DataCase->SendOperation(this, false, opSub, FormMetric->ID());
    if (!ensureMasterSaved(*s.master, n))
        return;
    vxdb::DataSet *ds = sub->DataSource;
    if (!ds)
        return;
    // Read after ensureMasterSaved, because the save may be what gives the record its key.
    const QVariant master = FormMetric->DataSource->FieldByName(*s.master).Value();
    do {
        QString values;
        DataCase->GetCadValueList(sub->ID(), 0, values, 100);
        DataCase->AddLog(QStringLiteral("ADICIONAR"), *s.name + QStringLiteral(" - ") + values);
        if (!ds->Active())
            ds->Open();
        ds->Append();
        // Default values come first and the link to the master fills the detail field just when it
        // is still null. A default or an event that already set it therefore wins.
        vxcommands::applyDefaultValues(*DataCase, *sub);
        // The new item belongs to this record.
        if (vxdb::Field *detail = ds->FindField(*s.detail); detail && detail->IsNull())
            detail->setValue(master);
        QVariant key;
        // ExecuteCad needs a variable for the key, but the value is not used here: the item is
        // already tied to the master by its detail field.
        DataCase->ExecuteCad(sub->ID(), key);
    } while (DataCase->CadSaveNew && BtnAdicionarSub[n - 1]->isEnabled());
    if (DataCase->CadSaved) {
        markSubRecordsChanged();
    }
    DataCase->SendOperation(this, true, opAdd, sub->ID());
    DataCase->SendOperation(this, true, opSub, FormMetric->ID());
    RefreshAggregates();
}

void TFrmCad::EditSubRecord(int n)
{
    TraceExec(QStringLiteral("TFrmCad.EditSubRecord"), kTraceFormCadSub);
    const SubForm s = subForm(*this, n);
    TFormMetric *sub = DataCase->GetFormMetric(*s.id);
    DataCase->SendOperation(this, false, opEdit, sub->ID());
    DataCase->SendOperation(this, false, opSub, FormMetric->ID());
    vxdb::DataSet *ds = sub->DataSource;
    if (!ds)
        return;
    // With no row to edit, the command ends with a message before the log entry is written and
    // before the data set goes into Edit.
    if (vxcommands::noCurrentRecord(ds)) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum registro para ser alterado !"));
        return;
    }
    QString values;
    DataCase->GetCadValueList(sub->ID(), 0, values, 100);
    DataCase->AddLog(QStringLiteral("ALTERAR"), *s.name + QStringLiteral(" - ") + values);
    ds->Edit();
    QVariant key;
    DataCase->ExecuteCad(sub->ID(), key);
    // A cancelled window changes nothing, so the master can still be cancelled as before.
    if (DataCase->CadSaved) {
        markSubRecordsChanged();
    }
    DataCase->SendOperation(this, true, opEdit, sub->ID());
    DataCase->SendOperation(this, true, opSub, FormMetric->ID());
    RefreshAggregates();
}

void TFrmCad::DeleteSubRecord(int n)
{
    TraceExec(QStringLiteral("TFrmCad.DeleteSubRecord"), kTraceFormCadSub);
    const SubForm s = subForm(*this, n);
    TFormMetric *sub = DataCase->GetFormMetric(*s.id);
    DataCase->SendOperation(this, false, opDelete, sub->ID());
    DataCase->SendOperation(this, false, opSub, FormMetric->ID());
    if (!FormMetric->DataSource || !sub->DataSource)
        return;
    if (vxcommands::noCurrentRecord(sub->DataSource)) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum registro para ser excluído !"));
        return;
    }
    // An empty text means the delete may go on; otherwise the text is the reason and is shown as
    // it is. The check comes before the confirmation, so the user is not asked about a delete that
    // will be refused.
    const QString refusal = vxcommands::deleteRefusal(*sub, sub->DataSource);
    if (!refusal.isEmpty()) {
        MsgErro(QStringLiteral("Erro"), refusal);
        return;
    }
    // A false result, such as an unconfirmed delete, leaves the cancel button as it was.
    if (vxcommands::confirmAndDelete(*DataCase, *sub, *s.name)) {
        markSubRecordsChanged();
    }
    DataCase->SendOperation(this, true, opDelete, sub->ID());
    DataCase->SendOperation(this, true, opSub, FormMetric->ID());
    RefreshAggregates();
}

void TFrmCad::PageButtonKey(int key)
{
    const int page = PC->currentIndex();
    // A key obeys the same limits as the mouse: a hidden or disabled button, or one with no
    // handler, does nothing.
    auto press = [](TVXButton *b) {
        if (b && !b->isHidden() && b->isEnabled() && b->OnClick)
            b->OnClick();
    };
    const int which = key == Qt::Key_F4 ? 0 : key == Qt::Key_F5 ? 1 : key == Qt::Key_F6 ? 2 : -1;
    if (which < 0)
        return;
    // On the fields page F4 and F5 act on the first sub-form, and F6 is ignored so that an item
    // cannot be removed from a list that is not in view. The button is checked before the page
    // changes, so a hidden one does not move the user.
    if (page == 0) {
        if (which == 2 || BtnT2->isHidden())
            return;
        TVXButton *b = which == 0 ? BtnAdicionarSub[0] : BtnEditarSub[0];
        if (!b || b->isHidden())
            return;
        PC->setCurrentIndex(1);
        press(b);
        return;
    }
    if (page >= 1 && page <= 4) {
        TVXButton *buttons[3] = {BtnAdicionarSub[page - 1], BtnEditarSub[page - 1], BtnRemoverSub[page - 1]};
        press(buttons[which]);
        return;
    }
    // The meaning of the keys differs here: F5 removes and F6 saves to a file, while on the
    // sub-form pages F5 edits and F6 removes.
    if (page == 5) {
        TVXButton *buttons[3] = {BtnAdicionarIMG, BtnExcluirIMG, BtnSalvarIMG};
        press(buttons[which]);
    }
}

// ---- images -----------------------------------------------------------------------

void TFrmCad::ShowImages()
{
    if (!DBCFotos)
        return;
    // Clearing the list can change its current row, and that signal would move the data set and
    // touch the large picture while the list is being rebuilt.
    const QSignalBlocker block(DBCFotos);
    DBCFotos->clear();
    IMLarge->clear();
    vxdb::DataSet *ds = FormMetric ? FormMetric->SubImgDatasource : nullptr;
    if (!ds || !ds->Active())
        return;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const QPixmap p = pixmapOf(ds->FindField(FormMetric->SubImgBlob));
        // A record without a readable picture still gets an item, without an icon. Leaving it out
        // would shift the rows, and the row-to-record rule used on selection would point to the
        // wrong image.
        auto *item = new QListWidgetItem(DBCFotos);
        if (!p.isNull())
            item->setIcon(QIcon(p.scaled(162, 93, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    // The loop ends past the last row, so the cursor is put back on the first record, whichever
    // was current before.
    ds->First();
}

void TFrmCad::AddImages(const QStringList &files)
{
    TraceExec(QStringLiteral("TFrmCad.AddImages"), kTraceFormCadSub);
    vxdb::DataSet *ds = FormMetric->SubImgDatasource;
    if (!ds)
        return;
    // The record must already be stored, as these images take its key. The add button makes sure
    // of it through prepareImageMaster; another caller has to do the same.
    const QVariant master = FormMetric->DataSource->FieldByName(FormMetric->SubMasterFieldImg).Value();
    if (!ds->Active())
        ds->Open();
    for (const QString &file : files) {
        const QFileInfo info(file);
        // An oversized file is reported and skipped, and the loop goes on: with files of 150, 300
        // and 100KB, the first and third are added. A file that cannot be opened is skipped too,
        // without a message.
        if (info.size() > kMaxImage) {
            MsgErro(QStringLiteral("Erro"),
                    QStringLiteral(
                        "O tamanho máximo permitido para a foto é de 200KB!\rÉ necessário respeitar este "
                        "tamanho para evitar lentidão no sistema!\rO tamanho da imagem ") +
                        info.fileName() +
                        QStringLiteral(
                            " ultrapassa este limite. Caso tenha sido selecionada mais de uma imagem o "
                            "sistema continuará tentando carregar as próximas."));
            continue;
        }
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // One record per file, linked to the master through the image detail field and posted
        // before the next one is appended.
        ds->Append();
        ds->FieldByName(FormMetric->SubDetailFieldImg).setValue(master);
        ds->FieldByName(FormMetric->SubImgBlob).setAsBytes(f.readAll());
        VXDBManager()->PostDataSet(ds);
    }
    // The data set is read again from the table, so the strip built below shows what was stored.
    ds->Close();
    ds->Open();
    markSubRecordsChanged();
    ShowImages();
}

void TFrmCad::DeleteImage()
{
    vxdb::DataSet *ds = FormMetric->SubImgDatasource;
    // Nothing is asked when there is no image to remove. Otherwise the current record is the
    // target, which follows the row selected in the strip.
    if (!ds || !ds->Active() || ds->IsEmpty())
        return;
    if (MsgPergunta(QStringLiteral("Confirmar Exclusão"), QStringLiteral("Deseja excluir esta imagem ?")) !=
        1)
        return;
    VXDBManager()->DeleteRecord(ds);
    ds->Close();
    ds->Open();
    markSubRecordsChanged();
    ShowImages();
}

void TFrmCad::SaveImage(const QString &fileName)
{
    vxdb::DataSet *ds = FormMetric->SubImgDatasource;
    // The button tests the same thing before its dialog; it is repeated because this method can be
    // called directly with a file name.
    const vxdb::Field *f = ds && ds->Active() ? ds->FindField(FormMetric->SubImgBlob) : nullptr;
    if (!f || f->IsNull())
        return;
    QFile out(fileName);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw rtl::Exception(QStringLiteral("Não foi possível gravar o arquivo ") + fileName);
    // The stored bytes go out unchanged. The extension chosen in the dialog names the file and
    // does not convert the picture.
    out.write(f->AsBytes());
}

// ---- photo --------------------------------------------------------------------------

void TFrmCad::ShowPhoto()
{
    // The photo can be shown before the tabs are set up, so the controls are made sure of here as
    // well; a second call does nothing. The label is then cleared first, so that a record without
    // a photo does not keep the previous one's.
    CreateSubControls();
    IMG->clear();
    if (FormMetric->FieldFoto.trimmed().isEmpty() || !FormMetric->DataSource)
        return;
    const QPixmap p = pixmapOf(FormMetric->DataSource->FindField(FormMetric->FieldFoto));
    if (!p.isNull())
        IMG->setPixmap(
            p.scaled(IMG->size().expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool TFrmCad::LoadPhoto(const QString &fileName)
{
    // The size is tested before the record is touched, so a refused file does not put it into
    // Edit. A file of 102400 bytes passes and one of 102401 is refused.
    if (QFileInfo(fileName).size() > kMaxPhoto) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral(
                    "O tamanho máximo permitido para a foto é de 100KB!\rÉ necessário respeitar este "
                    "tamanho para evitar lentidão neste cadastro e em locais do sistema que usam dados "
                    "deste cadastro!"));
        return false;
    }
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    vxdb::DataSet *ds = FormMetric->DataSource;
    // The bytes go into the field of the record being edited and nothing is posted here; the photo
    // is stored when the record is saved and given up when it is cancelled.
    ensureEditing(ds);
    ds->FieldByName(FormMetric->FieldFoto).setAsBytes(f.readAll());
    try {
        ShowPhoto();
    } catch (...) {
        // a picture that cannot be shown is still stored
    }
    return true;
}

void TFrmCad::OpenPhoto()
{
    if (FormMetric->FieldFoto.trimmed().isEmpty())
        return;
    QFileDialog d(this, QString(), QString(), QStringLiteral("JPEG Image File (*.jpg *.jpeg)"));
    d.setFileMode(QFileDialog::ExistingFile);
    d.setOption(QFileDialog::DontUseNativeDialog, ui::modalAnswersActive());
    // The result of LoadPhoto is not needed: it has already told the user about a file that is too
    // large.
    if (ui::execModal(d) == QDialog::Accepted && !d.selectedFiles().isEmpty())
        LoadPhoto(d.selectedFiles().constFirst());
}

void TFrmCad::ErasePhoto()
{
    if (FormMetric->FieldFoto.trimmed().isEmpty())
        return;
    vxdb::DataSet *ds = FormMetric->DataSource;
    // As when loading a photo, the change stays in the record being edited until it is saved.
    ensureEditing(ds);
    ds->FieldByName(FormMetric->FieldFoto).Clear();
    IMG->clear();
}

void TFrmCad::OpenPhotoWithProgram()
{
    if (FormMetric->FieldFoto.trimmed().isEmpty())
        return;
    const vxdb::Field *f = FormMetric->DataSource->FindField(FormMetric->FieldFoto);
    if (!f || f->IsNull())
        return;
    // An outside program needs a file, so a copy is written for it. What that program changes in
    // the copy does not come back to the record.
    const QString file = vxcommands::privateTempFile(QStringLiteral("tmp.jpg"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    out.write(f->AsBytes());
    // The file is closed before its size is read, so that buffered bytes are on disk. An empty
    // file is not handed to the program.
    out.close();
    if (QFileInfo(file).size() > 0)
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

// ---- functions panel ------------------------------------------------------------------

void TFrmCad::ShowFunctions()
{
    CreateSubControls();
    // Remembered before the pages are disabled below, because disabling the focused widget takes
    // the focus away from it. FunctionsKey gives it back.
    ReturnControl = focusWidget();
    // Pasting is offered when a copy file exists. It may come from another record window or from
    // an earlier run of the program.
    const bool copied = QFile::exists(copyFile());
    BtnColar->setEnabled(copied);
    BtnColar2->setEnabled(copied);
    PnFunc->move((width() - PnFunc->width()) / 2, (height() - PnFunc->height()) / 2);
    PnFunc->show();
    PnFunc->raise();
    // With the buttons and pages disabled, the panel holds the user until it is closed.
    // HideFunctions must undo both lines, or the window stays locked.
    PnBotoes->setEnabled(false);
    PC->setEnabled(false);
}

void TFrmCad::HideFunctions()
{
    PnFunc->hide();
    PnBotoes->setEnabled(true);
    PC->setEnabled(true);
}

// The panel is hidden before the command runs, which enables the pages again, and the focus goes
// back last, since a disabled control could not take it.
void TFrmCad::FunctionsKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        HideFunctions();
        break;
    case Qt::Key_F2:
        HideFunctions();
        CopyRecord();
        break;
    case Qt::Key_F3:
        // The key does not pass through the button, so its enabled state is tested here. With
        // nothing to paste, the panel stays open and the focus does not move.
        if (!BtnColar->isEnabled())
            return;
        HideFunctions();
        PasteRecord(false);
        break;
    case Qt::Key_F4:
        if (!BtnColar2->isEnabled())
            return;
        HideFunctions();
        PasteRecord(true);
        break;
    default:
        return;
    }
    // The pointer becomes null when the control is destroyed in the meantime, and then no focus is
    // set.
    if (ReturnControl)
        ReturnControl->setFocus(Qt::OtherFocusReason);
}

void TFrmCad::CopyRecord()
{
    const QString file = copyFile();
    // Null fields are not written below, so values left from an older copy would otherwise be
    // pasted as if they belonged to this record.
    QFile::remove(file);
    for (int i = 0; i < FormMetric->FieldMetrics.Count(); ++i) {
        const TFieldMetric *m = FormMetric->FieldMetrics[i];
        // Copies what the user can see and change in the record window; read-only and unbound
        // fields are left out.
        if (!m->DataVisible.has(dtCad) || m->DataReadOnly || !m->DataSource)
            continue;
        const vxdb::Field *f = m->DataSource->FindField(m->DataField);
        // A calculated field follows the record: it is neither copied nor pasted.
        if (!f || f->IsNull() || f->Calculated())
            continue;
        QString text = f->AsString();
        // Two-character breaks are replaced before single ones, so one break gives one marker:
        // "A\r\nB" becomes "A-@-B". In the other order it would become "A-@--@-B". The marker
        // keeps a text of several lines on one line of the file.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("-@-"));
        text.replace(QStringLiteral("\n\r"), QStringLiteral("-@-"));
        text.replace(QLatin1Char('\r'), QStringLiteral("-@-"));
        text.replace(QLatin1Char('\n'), QStringLiteral("-@-"));
        // The field name is the key, so the values can be pasted into a different record, or into
        // another case that has fields of the same names.
        SaveConfigFile(file, QStringLiteral("copy"), m->DataField, text);
    }
}

void TFrmCad::PasteRecord(bool clear)
{
    const QString file = copyFile();
    for (int i = 0; i < FormMetric->FieldMetrics.Count(); ++i) {
        const TFieldMetric *m = FormMetric->FieldMetrics[i];
        // Unlike the copy, this does not ask whether the field is visible; a field that was not
        // copied has no entry in the file and is handled by the default below.
        if (m->DataReadOnly || !m->DataSource)
            continue;
        vxdb::Field *f = m->DataSource->FindField(m->DataField);
        if (!f || f->Calculated())
            continue;
        // The field's present value is the default, so a name missing from the file compares equal
        // below and is left alone. A field that was null when copied thus does not empty the one
        // it is pasted into.
        QString text = LoadConfigFile(file, QStringLiteral("copy"), m->DataField, f->AsString()).toString();
        text.replace(QStringLiteral("-@-"), QStringLiteral("\r"));
        // Equal values are skipped before ensureEditing, so a paste that changes nothing does not
        // put the record into Edit.
        if (text == f->AsString())
            continue;
        ensureEditing(m->DataSource);
        f->setAsString(text);
    }
    if (clear)
        QFile::remove(file);
}

// ---- lookup and list buttons ------------------------------------------------------------

int TFrmCad::AddFieldButtons(int index, QWidget *panel)
{
    const TFieldMetric *m = FormMetric->FieldMetrics[index];
    // The buttons are square, as high as the panel; 24 is used while the panel has no height yet.
    const int side = panel->height() > 0 ? panel->height() : 24;
    // A lookup into a case of its own searches that case in its list window.
    if (m->DataControl() == fcLookup && !m->ListFormID.isEmpty()) {
        auto *b = new QToolButton(panel);
        b->setObjectName(QStringLiteral("BtnBusca%1").arg(index));
        b->setAutoRaise(true);
        b->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        b->setFocusPolicy(Qt::NoFocus);
        ui::setTag(b, index);
        b->setGeometry(panel->width() - side, 0, side, side);
        b->show();
        connect(b, &QToolButton::clicked, this,
                [this, index] { ui::callGuarded(this, [&] { LookupSearch(index); }); });
        return side;
    }
    // List buttons are for a combo filled from one list of a shared table, which needs both the id
    // field and its value. Other fields get none, and the 0 returned takes no width from the
    // control.
    if (m->DataControl() != fcCombo || m->ListIDField.isEmpty() || m->ListIDValue.isEmpty())
        return 0;
    const char *hints[3] = {"EXCLUIR", "ALTERAR", "ADICIONAR"};
    // Remove, rename, add: one sign each, the hint says the rest.
    const char16_t *glyphs[3] = {u"\u2212", u"\u270E", u"+"};
    // Indexed by position from the right edge, with the numbers ListButtonClick expects: 0 add, 1
    // rename, 2 remove. In a panel 300 wide and 24 high, remove is at 276, rename at 252 and add
    // at 228, and 72 is returned.
    const int commands[3] = {2, 1, 0};
    int x = panel->width();
    for (int k = 0; k < 3; ++k) {
        auto *b = new QToolButton(panel);
        b->setObjectName(QStringLiteral("BtnLista%1_%2").arg(index).arg(QLatin1String(hints[k])));
        b->setAutoRaise(true);
        b->setToolTip(QLatin1String(hints[k]));
        b->setText(QString::fromUtf16(glyphs[k]));
        b->setFocusPolicy(Qt::NoFocus);
        ui::setTag(b, index);
        x -= side;
        b->setGeometry(x, 0, side, side);
        b->show();
        const int command = commands[k];
        connect(b, &QToolButton::clicked, this,
                [this, index, command] { ui::callGuarded(this, [&] { ListButtonClick(index, command); }); });
    }
    return 3 * side;
}

void TFrmCad::LookupSearch(int index)
{
    TraceExec(QStringLiteral("TFrmCad.LookupSearch"), kTraceFormCadSub);
    const TFieldMetric *m = FormMetric->FieldMetrics[index];
    if (m->ListFormID.isEmpty())
        return;
    QVariant value;
    DataCase->ExecuteGridSearch(m->ListFormID, m->ListKeyField, value);
    auto *lookup = qobject_cast<TVXLookup *>(FieldControl(index));
    // Opened again even when nothing was chosen, because records may have been added or changed
    // from the list window.
    if (lookup)
        lookup->OpenLookup(true);
    // Closing the list without a choice leaves the value empty and the field as it was. On a
    // read-only field the search still works for consulting, but its result is not written.
    if (!value.isValid() || value.isNull() || m->DataReadOnly)
        return;
    vxdb::DataSet *ds = m->DataSource ? m->DataSource : FormMetric->DataSource;
    ensureEditing(ds);
    ds->FieldByName(m->DataField).setValue(value);
}

QVariant TFrmCad::OpenLookupRecord(int index, bool edit)
{
    TraceExec(QStringLiteral("TFrmCad.OpenLookupRecord"), kTraceFormCadSub);
    const TFieldMetric *m = FormMetric->FieldMetrics[index];
    if (m->ListFormID.isEmpty())
        return {};
    TFormMetric *target = DataCase->GetFormMetric(m->ListFormID);
    // The looked-up case is held to its module like every other way into it.
    const QString module = target->UserModId.trimmed();
    // An empty module means the case is not held to one. Otherwise a user without the module gets
    // an empty result before any event is sent or data set touched.
    if (!module.isEmpty() && !ModuleAllowed(module))
        return {};
    if (!target->EnabledButtons.has(ebAdicionar) && !edit)
        return {};
    vxdb::DataSet *record = m->DataSource ? m->DataSource : FormMetric->DataSource;
    auto *lookup = qobject_cast<TVXLookup *>(FieldControl(index));
    // The key field set on the control comes before the metric's, so the record opened is the one
    // the control is pointing at.
    const QString keyField =
        lookup && !lookup->HaLookKeyField().isEmpty() ? lookup->HaLookKeyField() : m->ListKeyField;
    QString key;
    if (edit) {
        const vxdb::Field *f = record->FindField(m->DataField);
        key = f && !f->IsNull() ? VariantToStr(f->Value()) : QString();
        // Editing needs a key: with the field empty there is no record to open.
        if (key.isEmpty())
            return {};
    }
    const QString id = target->ID();
    DataCase->SendOperation(this, false, opCadExec, id);
    DataCase->SendOperation(this, false, opAdd, id);
    QVariant value;
    if (vxdb::DataSet *ds = target->DataSource) {
        ds->Close();
        // SqlStored is the base of the statements built below, so it is obtained first when it is
        // still empty.
        if (target->SqlStored.isEmpty())
            DataCase->GetSQL(id);
        if (edit) {
            // Narrows the stored statement to the one record. With IncludeWhere set, key field
            // CODIGO and key 15, the text added is " WHERE CODIGO = 15"; without it the condition
            // joins the existing ones with AND.
            TVXDBManager::SetDataSetSQL(
                ds, target->SqlStored +
                        (target->IncludeWhere ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) +
                        keyField + QStringLiteral(" = ") + key);
            ds->Open();
        }
        target->KeyField = keyField;
        if (!edit) {
            // Adding needs an open data set but not its contents, so a shortened statement is
            // opened before the row is appended.
            TVXDBManager::SetDataSetSQL(ds, vxdatacase::firstTen(target->SqlStored));
            ds->Open();
            ds->Append();
        }
        DataCase->AddLog(QStringLiteral("ADICIONAR"), target->FormName);
        // Puts the existing record into Edit; a row just appended is already being inserted and is
        // left so.
        ensureEditing(ds);
        DataCase->ExecuteCad(id, value);
    }
    DataCase->SendOperation(this, true, opCadExec, id);
    DataCase->SendOperation(this, true, opAdd, id);
    if (lookup)
        lookup->OpenLookup(true);
    // After a saved addition the new key goes into the field. An edit keeps the key it started
    // from, so there is nothing to write, and a cancelled window leaves the field alone.
    if (!edit && value.isValid() && !value.isNull() && DataCase->CadSaved) {
        ensureEditing(record);
        record->FieldByName(m->DataField).setValue(value);
    }
    return value;
}

void TFrmCad::ListButtonClick(int index, int button)
{
    TraceExec(QStringLiteral("TFrmCad.ListButtonClick"), kTraceFormCadSub);
    const TFieldMetric *m = FormMetric->FieldMetrics[index];
    auto *combo = qobject_cast<TVXComboRadioBox *>(FieldControl(index));
    QStringList items;
    QString selected;
    if (combo) {
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        const int row = combo->currentIndex();
        // The stored value is preferred to the text shown, which serves as a fallback when the
        // values list is shorter than the items. With no row selected, the value stays empty and
        // renaming and removing are refused.
        if (row >= 0 && row < combo->Values().size())
            selected = combo->Values().at(row);
        else if (row >= 0)
            selected = combo->itemText(row);
    }
    // The list table can hold several lists, and this condition keeps the statements to one of
    // them. With id field TIPO and value COR it reads TIPO = 'COR'.
    const QString listRows = m->ListIDField + QStringLiteral(" = ") + rtl::QuotedStr(m->ListIDValue);
    // Gives false when the user cancels or types nothing but spaces. The answer is turned to upper
    // case before it is compared with the items, so "azul" is found as "AZUL".
    auto ask = [&](const QString &start, QString &answer) {
        QVariant result;
        if (!GetValueForm(0, QStringLiteral("Adicionar"), QStringLiteral("Digite o(a) ") + m->DataDisplay,
                          start.isEmpty() ? QVariant() : QVariant(start), result))
            return false;
        answer = result.toString().toUpper();
        if (answer.trimmed().isEmpty()) {
            MsgErro(QStringLiteral("Erro"), QStringLiteral("É necessário digitar um(a) ") + m->DataDisplay +
                                                QStringLiteral(" para adicionar!"));
            return false;
        }
        return true;
    };
    auto run = [](const QString &sql) { VXDBManager()->ExecuteScript(sql, false); };

    if (button == 0) {
        QString answer;
        if (!ask(QString(), answer))
            return;
        if (items.contains(answer)) {
            MsgErro(QStringLiteral("Erro"),
                    QStringLiteral("Este item já está na lista, impossível adicionar!"));
            return;
        }
        // MATCHING on the name and the list id makes the statement update a row that already
        // exists, for example one added elsewhere after this list was loaded, and not create a
        // duplicate.
        run(QStringLiteral("UPDATE OR INSERT INTO ") + m->ListTableName + QStringLiteral(" ( ") +
            m->ListViewField + QStringLiteral(" , ") + m->ListIDField + QStringLiteral(" ) VALUES ( ") +
            rtl::QuotedStr(answer) + QStringLiteral(" , ") + rtl::QuotedStr(m->ListIDValue) +
            QStringLiteral(" ) MATCHING ( ") + m->ListViewField + QStringLiteral(" , ") + m->ListIDField +
            QStringLiteral(" )"));
        MsgInfo(QStringLiteral("Concluído"), m->DataDisplay + QStringLiteral(" inserido(a) com sucesso!"));
    } else if (button == 1) {
        if (selected.isEmpty()) {
            MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum valor selecionado!"));
            return;
        }
        QString answer;
        if (!ask(selected, answer))
            return;
        const QString upper = m->DataDisplay.toUpper();
        // Records hold the name itself and not a key to the list, so a rename has to be carried
        // into the form's table too. Both branches below run this after changing the list.
        const QString moveRecords = QStringLiteral("UPDATE ") + FormMetric->TableName +
                                    QStringLiteral(" SET ") + m->DataField + QStringLiteral(" = ") +
                                    rtl::QuotedStr(answer) + QStringLiteral(" WHERE ") + m->DataField +
                                    QStringLiteral(" = ") + rtl::QuotedStr(selected);
        // A new name renames the list row. A name already in the list merges the two: the old row
        // is deleted and its records move to the existing name. Merging PRETO into NEGRO removes
        // PRETO, and its records can no longer be told apart.
        if (!items.contains(answer)) {
            run(QStringLiteral("UPDATE ") + m->ListTableName + QStringLiteral(" SET ") + m->ListViewField +
                QStringLiteral(" = ") + rtl::QuotedStr(answer) + QStringLiteral(" WHERE ") +
                m->ListViewField + QStringLiteral(" = ") + rtl::QuotedStr(selected) +
                QStringLiteral(" AND ") + listRows);
            run(moveRecords);
        } else {
            const QString warnings[3] = {
                QStringLiteral("Já existe um(a) ") + upper + QLatin1Char(' ') + answer +
                    QStringLiteral(" no sistema. Se você prosseguir todos os lançamentos do(a) ") + upper +
                    QLatin1Char(' ') + selected +
                    QStringLiteral(
                        " serão alterados e ficarão misturados com os já existentes, e este procedimento "
                        "não poderá ser desfeito. Tem certeza que deseja prosseguir?\r\rVocê verá mais "
                        "duas mensagens de confirmação, por segurança."),
                QStringLiteral("Se você realizar esta alteração irá misturar os lançamentos do(a) ") + upper +
                    QStringLiteral(
                        " atual com os que já existem, realmente tem certeza que deseja continuar?"),
                QStringLiteral("Este é o aviso final, os lançamentos do(a) ") + upper + QLatin1Char(' ') +
                    selected +
                    QStringLiteral(
                        " serão misturados com os que já existem e não será possível reverter este "
                        "procedimento, realmente deseja continuar?")};
            // The three warnings come one after another before the first statement, so any answer
            // other than 1 leaves the data unchanged.
            for (const QString &w : warnings)
                if (MsgPerguntaAviso(QStringLiteral("AVISO IMPORTANTE"), w) != 1)
                    return;
            run(QStringLiteral("DELETE FROM ") + m->ListTableName + QStringLiteral(" WHERE ") +
                m->ListViewField + QStringLiteral(" = ") + rtl::QuotedStr(selected) +
                QStringLiteral(" AND ") + listRows);
            run(moveRecords);
        }
        if (m->DataSource) {
            // The open record may hold the old name in memory, which the statements above do not
            // reach, so its field is given the new one.
            ensureEditing(m->DataSource);
            m->DataSource->FieldByName(m->DataField).setAsString(answer);
        }
        MsgInfo(QStringLiteral("Concluído"), m->DataDisplay + QStringLiteral(" atualizado(a) com sucesso!"));
    } else {
        if (selected.isEmpty()) {
            MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum valor selecionado!"));
            return;
        }
        // Counts the records of the form's own table that hold the value. Even one refuses the
        // removal, because those records store the name and it would no longer be in the list.
        const double inUse = VXDBManager()->GetValueFloat(
            QStringLiteral("TOTAL"), QStringLiteral("SELECT COUNT(") + m->DataField +
                                         QStringLiteral(") AS TOTAL FROM ") + FormMetric->TableName +
                                         QStringLiteral(" WHERE ") + m->DataField + QStringLiteral(" = ") +
                                         rtl::QuotedStr(selected));
        if (inUse > 0) {
            MsgErro(QStringLiteral("Erro"),
                    QStringLiteral("Este item já está em uso, impossível remover!\r"));
            return;
        }
        if (MsgPerguntaAviso(QStringLiteral("Remover"), QStringLiteral("Deseja remover este(a) ") +
                                                            m->DataDisplay + QStringLiteral("?")) != 1)
            return;
        run(QStringLiteral("DELETE FROM ") + m->ListTableName + QStringLiteral(" WHERE ") + m->ListViewField +
            QStringLiteral(" = ") + rtl::QuotedStr(selected) + QStringLiteral(" AND ") + listRows);
        MsgInfo(QStringLiteral("Concluído"), m->DataDisplay + QStringLiteral(" removido(a) com sucesso!"));
    }

    // The list again from its table.
    if (combo) {
        // Empty lines are dropped and one blank is put in front, so the list keeps a single empty
        // row at the top, as when the control was created.
        QStringList rows = VXDBManager()
                               ->GetValueList(m->ListViewField, m->ListTableName, listRows)
                               .split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
        rows.prepend(QString());
        // Emptying and refilling the combo changes its current row several times; with its signals
        // blocked, listeners do not take these steps for choices of the user. RefreshData comes
        // last, once the new rows are there to be matched.
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(rows);
        combo->setValues(rows);
        combo->RefreshData();
    }
}
