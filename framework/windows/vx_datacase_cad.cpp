// The data case's record-window commands: open the record window on a case,
// add one record without the list, the operations log and the field blocks
// that hold while a record window is open.
#include "platform/ui/screenfit.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_form_cad.h"
#include "vx_log.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <memory>
#include <optional>

namespace {

// The user may use the case (no module, or a module he holds).
// What a command changes in the data case is put back however it ends: the
// running case and the field blocks.
class CommandScope
{
  public:
    CommandScope(TVXDataCase &dc, const QString &formId) : m_dc(dc)
    {
        m_dc.PreviousFormID = m_dc.CurrentFormID;
        m_dc.CurrentFormID = formId;
    }
    ~CommandScope() { m_dc.CurrentFormID = m_dc.PreviousFormID; }
    CommandScope(const CommandScope &) = delete;
    CommandScope &operator=(const CommandScope &) = delete;

  private:
    TVXDataCase &m_dc;
};

class FieldBlocks
{
  public:
    FieldBlocks(TVXDataCase &dc, TFormMetric *fm) : m_dc(dc), m_fm(fm) { m_dc.ApplyFieldBlocks(true, m_fm); }
    ~FieldBlocks()
    {
        try {
            m_dc.ApplyFieldBlocks(false, m_fm);
        } catch (...) {
            // Restoring flags in memory cannot fail in a way worth reporting here.
        }
    }
    FieldBlocks(const FieldBlocks &) = delete;
    FieldBlocks &operator=(const FieldBlocks &) = delete;

  private:
    TVXDataCase &m_dc;
    TFormMetric *m_fm;
};

} // namespace

namespace vxdatacase {

// The select text limited to its first 10 rows, unless it limits itself:
// every SELECT written in capitals takes the limit, sub-selects included.
QString firstTen(const QString &sql)
{
    if (sql.toUpper().contains(QLatin1String("FIRST")))
        return sql;
    QString limited = sql;
    return limited.replace(QStringLiteral("SELECT"), QStringLiteral("SELECT FIRST 10"));
}

} // namespace vxdatacase

using vxdatacase::firstTen;

void TVXDataCase::AddLog(const QString &Operation, const QString &Details)
{
    TraceExec(QStringLiteral("TVXDataCase.AddLog"), QStringLiteral("DATACASE373"));
    LogAdd(UserConected, Operation, Details);
}

void TVXDataCase::ApplyFieldBlocks(bool Enter, TFormMetric *FormMetric)
{
    const QString module = FormMetric->UserModId.trimmed();
    if (module.isEmpty())
        return;
    // ReadOnlyLocks: bit 0 the flag as it was, bit 1 that entering changed it.
    constexpr int kWasReadOnly = 1;
    constexpr int kEntered = 2;
    if (Enter) {
        const int i = IndexOfModule(module);
        if (i < 0 || !ModuleList[static_cast<size_t>(i)].Allowed)
            return;
        for (int f = 0; f < FormMetric->FieldMetrics.Count(); ++f) {
            TFieldMetric *m = FormMetric->FieldMetrics[f];
            if (!m->DataVisible.has(dtCad))
                continue;
            const bool was = m->DataReadOnly;
            m->ReadOnlyLocks = kEntered | (was ? kWasReadOnly : 0);
            m->DataReadOnly = was || !FieldAllowed(module, m->DataField);
        }
        return;
    }
    for (int f = 0; f < FormMetric->FieldMetrics.Count(); ++f) {
        TFieldMetric *m = FormMetric->FieldMetrics[f];
        if (m->ReadOnlyLocks & kEntered)
            m->DataReadOnly = (m->ReadOnlyLocks & kWasReadOnly) != 0;
        m->ReadOnlyLocks = 0;
    }
}

void TVXDataCase::ExecuteCad(const QString &FormID, QVariant &KeyValue)
{
    TraceExec(QStringLiteral("TVXDataCase.ExecuteCad"), QStringLiteral("DATACASE584"));
    TFormMetric *fm = GetFormMetric(FormID);
    CadSaved = false;
    LoadFieldOverrides(fm);
    if (!CaseAllowed(*fm))
        return;
    // The blocks are lifted before the after event, which still sees this
    // case as the current one; the scope restores the previous case last.
    std::optional<FieldBlocks> blocks(std::in_place, *this, fm);
    CommandScope scope(*this, FormID);
    SendOperation(nullptr, false, opCadExec, FormID);

    if (!fm->HideCad) {
        vxdb::DataSet *ds = fm->DataSource;
        bool wasClosed = false;
        if (ds && !ds->Active()) {
            wasClosed = true;
            TVXDBManager::SetDataSetSQL(ds, firstTen(TVXDBManager::GetDataSetSQL(ds)));
            ds->Open();
            ds->Append();
        }
        if (ds && ds->State() == vxdb::DataSetState::Insert)
            SetDefaultFieldValues(FormID, true);
        SendOperation(nullptr, false, opCadShow, FormID);

        auto frm = std::make_unique<TFrmCad>();
        for (TVXButton *b : {frm->BtnSalvar, frm->BtnCancelar, frm->BtnT1, frm->BtnT2, frm->BtnT3, frm->BtnT5,
                             frm->BtnT4, frm->BtnT9})
            b->setTheme(Theme);
        frm->PnTitulo->setTheme(Theme);
        frm->setWindowTitle(QString());
        frm->PnTitulo->setCaption(QStringLiteral("Cadastro de ") + fm->FormName);
        frm->DataCase = this;
        frm->FormMetric = fm;
        frm->BtnSalvarNovo->setVisible(CadShowSaveNew);
        frm->resize(frm->width(), frm->CalcFormHeight());
        frm->resize(frm->CalcFormWidth(), frm->height());
        frm->BuildFields();
        frm->resize(frm->width(), frm->CalcFormHeight());
        // Centred on the screen, its frame inside it.
        ui::fitToScreen(*frm);
        if (frm->ShowModal() == ui::mrOk) {
            CadSaved = true;
            if (!fm->KeyField.isEmpty() && ds)
                KeyValue = ds->FieldByName(fm->KeyField).Value();
        }
        CadSaveNew = frm->AddAnother;
        frm.reset();
        if (wasClosed)
            ds->Close();
    }

    blocks.reset();
    SendOperation(nullptr, true, opCadExec, FormID);
}

void TVXDataCase::ExecuteGridAdic(const QString &FormID)
{
    TraceExec(QStringLiteral("TVXDataCase.ExecuteGridAdic"), QStringLiteral("DATACASE512"));
    TFormMetric *fm = GetFormMetric(FormID);
    if (!CaseAllowed(*fm))
        return;
    if (fm->SqlStored.isEmpty())
        GetSQL(FormID);
    SendOperation(nullptr, false, opAdd, FormID);
    vxdb::DataSet *ds = fm->DataSource;
    if (!ds)
        return;

    const bool wasOpen = ds->Active();
    const QString sql = TVXDBManager::GetDataSetSQL(ds);
    // Closed, the dataset may still carry the select of another case sharing it.
    ds->Close();
    TVXDBManager::SetDataSetSQL(ds, firstTen(wasOpen ? sql : fm->SqlStored));
    ds->Open();
    ds->Append();
    SetDefaultFieldValues(FormID, true);
    AddLog(QStringLiteral("ADICIONAR"), fm->FormName);
    QVariant key;
    ExecuteCad(FormID, key);
    if (wasOpen) {
        ds->Close();
        TVXDBManager::SetDataSetSQL(ds, sql);
        ds->Open();
    }
    SendOperation(nullptr, true, opAdd, FormID);
    SetSQL(FormID);
}
