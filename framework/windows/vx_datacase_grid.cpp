// The data case's list, picker and search commands: each opens its window
// for one case, keeps the current case ID for the window's life and raises
// the case's events around it.
#include "platform/db/vxdb.h"
#include "platform/rtl/exceptions.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_form_grid.h"
#include "vx_form_search.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QCheckBox>
#include <memory>

namespace {

// The case's module, when it names one, must be held by the current user.
bool savedSearchOn()
{
    return LoadConfigFile(autoPesquisaFile(), QStringLiteral("GERAL"), QStringLiteral("SALVAR"), false)
        .toBool();
}

// Shows the list window of the case; with a return field it is a picker and
// the field's value of the row left selected is handed back.
void showListWindow(TVXDataCase &dc, TFormMetric *fm, const QString &returnField, QVariant *value)
{
    auto frm = std::make_unique<TFrmGrid>();
    frm->setTheme(dc.Theme);
    frm->setWindowTitle(QString());
    frm->PnTitulo->setCaption(QStringLiteral("Controle de ") + fm->FormName);
    frm->resize(100, 100);
    frm->FDataCase = &dc;
    frm->FFormMetric = fm;
    frm->FWasOpen = fm->DataSource && fm->DataSource->Active();
    frm->FReturnField = returnField;
    frm->ShowModal();
    if (value)
        *value = frm->FReturnValue;
    try {
        frm.reset();
    } catch (...) {
        // a failure while releasing the window changes nothing for the caller
    }
}

// The steps every opening of a list window starts with: the case, its field
// overrides, the user's right to it, its stored SQL, the current case and the
// "before" event. None when the user may not open the case.
TFormMetric *enterListWindow(TVXDataCase &dc, const QString &FormID)
{
    TFormMetric *fm = dc.GetFormMetric(FormID);
    dc.LoadFieldOverrides(fm);
    if (!TVXDataCase::CaseAllowed(*fm))
        return nullptr;
    if (fm->SqlStored.isEmpty())
        dc.GetSQL(FormID);
    dc.PreviousFormID = dc.CurrentFormID;
    dc.CurrentFormID = FormID;
    dc.SendOperation(nullptr, false, opGridOpen, FormID);
    return fm;
}

} // namespace

void TVXDataCase::ExecuteGrid(const QString &FormID)
{
    TraceExec(QStringLiteral("TVXDataCase.ExecuteGrid"), QStringLiteral("DATACASE382"));
    TFormMetric *fm = enterListWindow(*this, FormID);
    if (!fm)
        return;

    if (savedSearchOn() && fm->DataSource && !fm->DataSource->Active()) {
        const QString sql =
            LoadConfigFile(autoPesquisaFile(), fm->FormName, QStringLiteral("SQL"), QString())
                .toString();
        if (!sql.trimmed().isEmpty()) {
            try {
                OpenDataSetSQL(FormID, sql, 0);
            } catch (...) {
                // a saved search that no longer opens leaves the list empty
            }
        }
    }

    showListWindow(*this, fm, QString(), nullptr);
    SetSQL(FormID);
    SendOperation(nullptr, true, opGridOpen, FormID);
    CurrentFormID = PreviousFormID;
}

void TVXDataCase::ExecuteGridSearch(const QString &FormID, const QString &FieldName, QVariant &Value)
{
    TraceExec(QStringLiteral("TVXDataCase.ExecuteGridSearch"), QStringLiteral("DATACASE451"));
    TFormMetric *fm = enterListWindow(*this, FormID);
    if (!fm)
        return;
    showListWindow(*this, fm, FieldName, &Value);
    SetSQL(FormID);
    SendOperation(nullptr, true, opGridOpen, FormID);
    CurrentFormID = PreviousFormID;
}

void TVXDataCase::ExecuteSearch(const QString &FormID, vxdb::DataSet *DataSet, QString &Text)
{
    TraceExec(QStringLiteral("TVXDataCase.ExecuteSearch"), QStringLiteral("DATACASE683"));
    TFormMetric *fm = GetFormMetric(FormID);
    LoadFieldOverrides(fm);
    if (!TVXDataCase::CaseAllowed(*fm))
        return;
    PreviousFormID = CurrentFormID;
    CurrentFormID = FormID;
    SendOperation(nullptr, false, opSearchForm, FormID);

    auto frm = std::make_unique<TFrmSearch>();
    frm->PnTitulo->setTheme(Theme);
    frm->BtnPesquisar->setTheme(Theme);
    frm->BtnCancelar->setTheme(Theme);
    frm->setWindowTitle(QString());
    frm->PnTitulo->setCaption(QStringLiteral("Pesquisa de ") + fm->FormName);
    frm->FDataCase = this;
    frm->FFormMetric = fm;
    frm->resize(frm->GetFormWidth(), frm->GetFormHeight());
    frm->MakeControls();
    frm->resize(frm->width(), frm->GetFormHeight());

    if (frm->ShowModal() == ui::mrOk) {
        if (fm->SearchRequired && frm->FWhere.trimmed().isEmpty()) {
            vxtrataerros::showError(QStringLiteral("Erro"),
                                    QStringLiteral("Esta consulta pode conter muitos registros e, por isso, requer "
                                                   "que algum parâmetro seja informado !"));
        } else {
            QString sql = frm->FSql;
            for (int i = 0; i < fm->FieldMetrics.Count(); ++i) {
                const TFieldMetric *m = fm->FieldMetrics[i];
                if (m->DataParamReplace.isEmpty())
                    continue;
                const qsizetype p = sql.indexOf(m->DataParamReplace);
                if (p >= 0)
                    sql.replace(p, m->DataParamReplace.size(), m->ParamValue);
            }
            Text = fm->VisualSql;
            TVXDBSelectSQL parts = TVXDBManager::SplitSelectSQL(sql);
            if (parts.Order.trimmed().isEmpty() && !fm->OrderBy.isEmpty())
                parts.Order = fm->OrderBy.contains(QLatin1String("ORDER BY"))
                                  ? fm->OrderBy
                                  : QStringLiteral("ORDER BY ") + fm->OrderBy;
            if (!parts.Order.trimmed().isEmpty())
                parts.Order = GetSQLOrder_win_ptbr(FormID, parts.Order, true);
            // The conditions join the statement's own WHERE when it has one and
            // open one when it has none: a grouped statement with a WHERE of its
            // own and IncludeWhere on, or one without and IncludeWhere off,
            // would otherwise not parse.
            QString where = frm->FWhere;
            const QString conditions = where.trimmed();
            const bool ownWhere = !parts.Where.trimmed().isEmpty();
            if (ownWhere && conditions.startsWith(QLatin1String("WHERE "), Qt::CaseInsensitive))
                where = QStringLiteral(" AND ") + conditions.mid(6);
            else if (!ownWhere && conditions.startsWith(QLatin1String("AND "), Qt::CaseInsensitive))
                where = QStringLiteral(" WHERE ") + conditions.mid(4);
            parts.Where += where;
            if (DataSet) {
                DataSet->Close();
                TVXDBManager::SetDataSetSQL(DataSet, TVXDBManager::BuildSQL(parts.Select, parts.From, parts.Where,
                                                                            parts.Having, parts.Order, parts.Group));
            }
            if (frm->CkSalvar->isChecked())
                SaveConfigFile(autoPesquisaFile(), fm->FormName, QStringLiteral("SQL"),
                                          (frm->FWhere + QLatin1Char(' ') + parts.Order).trimmed());
            if (DataSet)
                DataSet->Open();
        }
    }
    frm.reset();
    SendOperation(nullptr, true, opSearchForm, FormID);
    CurrentFormID = PreviousFormID;
}
