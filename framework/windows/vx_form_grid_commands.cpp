// The list window's commands. Each raises the data case's events before and
// after its work, so that the application can check permissions, prepare,
// cancel (a before handler raises the silent abort) or follow up.
#include "vx_form_grid_commands.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/form.h"
#include "platform/ui/guardedcall.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_datacase_commands.h"
#include "vx_dialog.h"
#include "vx_grafico.h"
#include "vx_gridreport.h"
#include "vx_lib.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <algorithm>

namespace vxgridcommands {

namespace {

QString formId(const TFrmGrid &w)
{
    return w.FFormMetric->ID();
}

// Gives nothing back: a before handler that cancels leaves by exception, so the rest of the
// command is skipped without a test here. Each command must therefore make the before call ahead
// of its first change to the dataset.
void send(TFrmGrid &w, QObject *sender, bool after, TDataCaseOperation op)
{
    w.FDataCase->SendOperation(sender, after, op, formId(w));
}

// The caption "-" gives a separator, any other text a normal item. The tag is a list index plus
// one, which leaves 0 free for items that do nothing, such as separators and Cancelar.
QAction *addItem(QMenu *menu, const QString &caption, int tag)
{
    QAction *a = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    ui::setTag(a, tag);
    return a;
}

// Opens the menu over the button's top left corner. QMenu::popup returns at once, without waiting
// for a choice, so the caller goes on while the menu is still open.
void popupAt(QMenu *menu, QWidget *button)
{
    menu->popup(button->mapToGlobal(QPoint(0, 0)));
}

// Connects every item of the menu (and of its submenus) to the handler once.
void connectItems(TFrmGrid &w, QMenu *menu, void (*handler)(TFrmGrid &, int))
{
    for (QAction *a : menu->actions()) {
        // An item that opens a submenu is not connected itself, only the items inside it are.
        if (a->menu()) {
            connectItems(w, a->menu(), handler);
            continue;
        }
        // The connection belongs to the action and has the window as its context, so it ends with
        // whichever goes first. That is what makes the raw pointer captured in the lambda usable.
        QObject::connect(a, &QAction::triggered, &w, ui::guarded(&w, [&w, a, handler] {
                             const int tag = ui::Tag(a);
                             if (tag != 0)
                                 handler(w, tag);
                         }));
    }
}

// ---- add, edit, delete, action ------------------------------------------------

void add(TFrmGrid &w)
{
    TraceExec(QStringLiteral("TFrmGrid.BtnAdicionarClick"), QStringLiteral("FRMGRID"));
    TVXDataCase &dc = *w.FDataCase;
    TFormMetric &fm = *w.FFormMetric;
    // The event goes out before the dataset is looked at. A form without a dataset thus raises the
    // before event and never the after one.
    send(w, w.BtnAdicionar, false, opAdd);
    vxdb::DataSet *ds = fm.DataSource;
    if (!ds)
        return;
    // The open state and the select are kept here because the loop below runs on a reduced select;
    // both are needed to put the list back at the end.
    const bool wasOpen = ds->Active();
    const QString sql = TVXDBManager::GetDataSetSQL(ds);
    // A list not yet searched reads the case's own select: the dataset may be
    // shared with another case and still carry that one's select.
    const QString openSql = wasOpen || fm.SqlStored.isEmpty() ? sql : fm.SqlStored;
    ds->Close();
    TVXDBManager::SetDataSetSQL(ds, vxdatacase::firstTen(openSql));
    ds->Open();
    // Each pass adds one record. Another pass follows when the case comes back with CadSaveNew set
    // and adding is still enabled.
    do {
        ds->Append();
        // The defaults go in after Append, so they land in the new record, and before ExecuteCad,
        // so they are already there when it runs.
        vxcommands::applyDefaultValues(dc, fm);
        dc.AddLog(QStringLiteral("ADICIONAR"), fm.FormName);
        // This flag lives in the shared data case and is meant for this call alone. It is cleared
        // on the normal path and in the catch block, otherwise a later ExecuteCad, such as the one
        // in edit, would still find it set.
        dc.CadShowSaveNew = true;
        QVariant key;
        try {
            dc.ExecuteCad(fm.ID(), key);
        } catch (...) {
            dc.CadShowSaveNew = false;
            throw;
        }
        dc.CadShowSaveNew = false;
        // Read again on each pass because the loop condition looks at the button: if ebAdicionar
        // was taken away meanwhile, the loop ends even when CadSaveNew is set.
        w.BtnAdicionar->setEnabled(fm.EnabledButtons.has(ebAdicionar));
    } while (dc.CadSaveNew && w.BtnAdicionar->isEnabled());
    // A list that was open gets its full select back and is read again. One that was closed stays
    // on the reduced select.
    if (wasOpen) {
        ds->Close();
        TVXDBManager::SetDataSetSQL(ds, sql);
        ds->Open();
    }
    w.UpdateAlertas();
    w.UpdateRowPanels();
    send(w, w.BtnAdicionar, true, opAdd);
}

void edit(TFrmGrid &w)
{
    // isHidden tells whether the button itself was hidden, not whether it is on screen. A hidden
    // button blocks the command before any event is raised, however the command was reached.
    if (w.BtnAlterar->isHidden())
        return;
    TraceExec(QStringLiteral("TFrmGrid.BtnAlterarClick"), QStringLiteral("FRMGRID"));
    TVXDataCase &dc = *w.FDataCase;
    TFormMetric &fm = *w.FFormMetric;
    send(w, w.BtnAlterar, false, opEdit);
    vxdb::DataSet *ds = fm.DataSource;
    if (!ds)
        return;
    if (vxcommands::noCurrentRecord(ds)) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum registro para ser alterado !"));
        return;
    }
    QString values;
    // The values are read before the record goes into edit mode, so the log line describes the
    // record as it stood before the change.
    dc.GetCadValueList(fm.ID(), 0, values, 100);
    dc.AddLog(QStringLiteral("ALTERAR"), fm.FormName + QStringLiteral(" - ") + values);
    ds->Edit();
    QVariant key;
    dc.ExecuteCad(fm.ID(), key);
    w.BtnAlterar->setEnabled(fm.EnabledButtons.has(ebAlterar));
    w.UpdateAlertas();
    send(w, w.BtnAlterar, true, opEdit);
}

void remove(TFrmGrid &w)
{
    TraceExec(QStringLiteral("TFrmGrid.BtnExcluirClick"), QStringLiteral("FRMGRID"));
    TVXDataCase &dc = *w.FDataCase;
    TFormMetric &fm = *w.FFormMetric;
    send(w, w.BtnExcluir, false, opDelete);
    vxdb::DataSet *ds = fm.DataSource;
    if (!ds)
        return;
    if (vxcommands::noCurrentRecord(ds)) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum registro para ser excluído !"));
        return;
    }
    // An empty text means the deletion may go on; any other text is the reason shown to the user.
    const QString refusal = vxcommands::deleteRefusal(fm, ds);
    if (!refusal.isEmpty()) {
        MsgErro(QStringLiteral("Erro"), refusal);
        return;
    }
    // No result is read from this call, so unless it throws, the refresh and the after event below
    // follow.
    vxcommands::confirmAndDelete(dc, fm, fm.FormName);
    w.BtnExcluir->setEnabled(fm.EnabledButtons.has(ebExcluir));
    w.UpdateAlertas();
    w.UpdateRowPanels();
    send(w, w.BtnExcluir, true, opDelete);
}

void action(TFrmGrid &w)
{
    // The button has no work of its own: the two events, one right after the other, are all it
    // does, and the application acts in their handlers.
    TraceExec(QStringLiteral("TFrmGrid.BtnAcaoClick"), QStringLiteral("FRMGRID"));
    send(w, w.BtnAcao, false, opAction);
    send(w, w.BtnAcao, true, opAction);
}

void chartMenu(TFrmGrid &w)
{
    TraceExec(QStringLiteral("TFrmGrid.BtnGraficoClick"), QStringLiteral("FRMGRID"));
    // Here the sender is the window, not the button as in the other commands, which matters to a
    // handler that tells events apart by sender.
    send(w, &w, false, opChart);
    // Rebuilt at each click, so the menu follows the current ChartMetrics.
    UpdateMenuItemsChart(w);
    popupAt(w.PopGraf, w.BtnGrafico);
    // The menu is only open at this point. The chosen chart is drawn later by ClickMenuChart,
    // outside this pair of events.
    send(w, &w, true, opChart);
}

} // namespace

TFrmGridCommands defaultCommands()
{
    TFrmGridCommands c;
    c.Add = add;
    c.Edit = edit;
    c.Delete = remove;
    c.ReportMenu = GridReportMenuCommand;
    c.Action = action;
    c.ChartMenu = chartMenu;
    // Shows the menu as UpdateMenuItemsIr last built it; nothing is rebuilt here, unlike the chart
    // menu.
    c.GoToMenu = [](TFrmGrid &w) { popupAt(w.PopIrpara, w.BtnIrPara); };
    // Changing a field in all rows is a form of editing, so it is withheld when the edit button is
    // hidden.
    c.FieldChangeMenu = [](TFrmGrid &w) {
        if (!w.BtnAlterar->isHidden())
            popupAt(w.PopCampo, w.BtnCampo);
    };
    c.UpdateMenuItemsIr = UpdateMenuItemsIr;
    c.UpdateMenuItemsCampo = UpdateMenuItemsCampo;
    return c;
}

// ---- menus ----------------------------------------------------------------------

void UpdateMenuItemsChart(TFrmGrid &w)
{
    TFormMetric &fm = *w.FFormMetric;
    w.PopGraf->clear();
    for (int i = 0; i < fm.ChartMetrics.Count(); ++i)
        addItem(w.PopGraf, fm.ChartMetrics[i]->ChartName, i + 1);
    addItem(w.PopGraf, QStringLiteral("-"), 0);
    addItem(w.PopGraf, QStringLiteral("Cancelar"), 0);
    // Connected once all items exist. The clear above deleted the former actions along with their
    // connections, so a choice never runs the handler twice.
    connectItems(w, w.PopGraf, ClickMenuChart);
}

void UpdateMenuItemsIr(TFrmGrid &w)
{
    TFormMetric &fm = *w.FFormMetric;
    w.PopIrpara->clear();
    // Cancelar goes in first to serve as the anchor: the separator and then the fields are
    // inserted before the first action, which requires a list that is not empty.
    addItem(w.PopIrpara, QStringLiteral("Cancelar"), 0);
    w.PopIrpara->insertSeparator(w.PopIrpara->actions().constFirst());
    // The panel stays hidden unless the loop finds at least one lookup field that names a list
    // form.
    w.PnIrPara->hide();
    for (int i = 0; i < fm.FieldMetrics.Count(); ++i) {
        const TFieldMetric *m = fm.FieldMetrics[i];
        if (m->DataControl() != fcLookup || m->ListFormID.isEmpty())
            continue;
        w.PnIrPara->show();
        auto *a = new QAction(m->DataDisplay, w.PopIrpara);
        ui::setTag(a, i + 1);
        // Each field goes on top, so the menu runs in reverse order. Fields at indexes 1 and 4
        // give 4, 1, separator, Cancelar, with tags 5 and 2 on the fields.
        w.PopIrpara->insertAction(w.PopIrpara->actions().constFirst(), a);
    }
    connectItems(w, w.PopIrpara, ClickMenuIr);
}

void UpdateMenuItemsCampo(TFrmGrid &w)
{
    TVXDataCase &dc = *w.FDataCase;
    TFormMetric &fm = *w.FFormMetric;
    w.PopCampo->clear();
    // The menu has already been emptied, so without the edit right no old items remain behind the
    // hidden panel.
    w.PnCampo->setVisible(fm.EnabledButtons.has(ebAlterar));
    if (w.PnCampo->isHidden())
        return;
    // The blocks must be in force while changeableField is asked about each field. They are lifted
    // again on both ways out, after the menu is built and in the catch block.
    dc.ApplyFieldBlocks(true, &fm);
    try {
        std::vector<int> fields;
        QStringList letters;
        for (int i = 0; i < fm.FieldMetrics.Count(); ++i) {
            const TFieldMetric *m = fm.FieldMetrics[i];
            if (!vxcommands::changeableField(*m))
                continue;
            fields.push_back(i);
            // The upper-case initial names the submenu, so "nome" and "Número" both go under N.
            // The filling loop below must derive it in the same way to find its submenu.
            const QString letter = m->DataDisplay.left(1).toUpper();
            if (!letters.contains(letter))
                letters << letter;
        }
        vxstring::sortPortuguese(letters);
        if (fields.empty()) {
            w.PnCampo->hide();
        } else if (fields.size() <= 15) {
            // Up to 15 fields make a flat list in field order; from 16 on they are grouped by
            // initial.
            for (int i : fields)
                addItem(w.PopCampo, fm.FieldMetrics[i]->DataDisplay, i + 1);
        } else {
            for (const QString &l : letters)
                ui::setTag(w.PopCampo->addMenu(l)->menuAction(), 0);
            // Runs backwards while addItem appends, so within a letter the fields come in reverse
            // order. Indexes 2, 7 and 9 under one letter appear as 9, 7, 2 with tags 10, 8 and 3.
            for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
                const TFieldMetric *m = fm.FieldMetrics[*it];
                const QString letter = m->DataDisplay.left(1).toUpper();
                for (QAction *a : w.PopCampo->actions())
                    if (a->menu() && a->text() == letter) {
                        addItem(a->menu(), m->DataDisplay, *it + 1);
                        break;
                    }
            }
        }
        addItem(w.PopCampo, QStringLiteral("-"), 0);
        addItem(w.PopCampo, QStringLiteral("Cancelar"), 0);
    } catch (...) {
        dc.ApplyFieldBlocks(false, &fm);
        throw;
    }
    dc.ApplyFieldBlocks(false, &fm);
    connectItems(w, w.PopCampo, ClickMenuCampo);
}

// ---- chosen items -------------------------------------------------------------

void ClickMenuChart(TFrmGrid &w, int tag)
{
    TFormMetric &fm = *w.FFormMetric;
    // Turns away 0 and a tag beyond the list, which may have become shorter since the menu was
    // built. Tag 3 stands for index 2.
    if (tag < 1 || tag > fm.ChartMetrics.Count())
        return;
    const TChartMetric *c = fm.ChartMetrics[tag - 1];
    grafico_metric(*c, fm.DataSource);
}

void ClickMenuIr(TFrmGrid &w, int tag)
{
    TVXDataCase &dc = *w.FDataCase;
    TFormMetric &fm = *w.FFormMetric;
    if (tag < 1 || tag > fm.FieldMetrics.Count())
        return;
    const TFieldMetric *m = fm.FieldMetrics[tag - 1];
    TFormMetric *linked = dc.GetFormMetric(m->ListFormID);
    vxdb::DataSet *ds = fm.DataSource;
    // A closed dataset, an unknown field and a null value all end in the same message, as none of
    // them gives a key to search by.
    const vxdb::Field *f = ds && ds->Active() ? ds->FindField(m->DataField) : nullptr;
    if (!f || f->IsNull()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("O campo ") + m->DataDisplay +
                                            QStringLiteral(" não foi preenchido e, por isso, não é possível "
                                                           "encontrar uma informação vinculada !"));
        return;
    }
    // Numeric codes come out as they are; any other value as a quoted literal.
    const QString condition = m->ListTableName + QLatin1Char('.') + m->ListKeyField + QStringLiteral(" = ") +
                              VariantToStr(f->Value());
    // The call is made for what it leaves in SqlStored, which the next statement reads; its result
    // is not used.
    if (linked->SqlStored.isEmpty())
        dc.GetSQL(linked->ID());
    // IncludeWhere set means the stored select still needs its WHERE; otherwise the condition
    // joins the existing one with AND. With key 12 the select ends in "WHERE table.key = 12" or
    // "AND table.key = 12". SqlStored itself is not changed, so the condition does not pile up
    // over repeated visits.
    const QString sql = linked->SqlStored +
                        (linked->IncludeWhere ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) +
                        condition;
    // The linked dataset is opened on the condition first, so that the list started below finds
    // the matching rows.
    if (vxdb::DataSet *lds = linked->DataSource) {
        lds->Close();
        TVXDBManager::SetDataSetSQL(lds, sql);
        lds->Open();
    }
    dc.ExecuteGrid(linked->ID());
}

void ClickMenuCampo(TFrmGrid &w, int tag)
{
    TFormMetric &fm = *w.FFormMetric;
    if (tag < 1 || tag > fm.FieldMetrics.Count())
        return;
    const TFieldMetric &m = *fm.FieldMetrics[tag - 1];
    vxdb::DataSet *ds = fm.DataSource;
    // Raises the same operation and sender as an ordinary edit, so the application's checks for
    // editing cover this change too.
    send(w, w.BtnAlterar, false, opEdit);
    if (!ds || !ds->Active())
        return;
    // Going to the last row makes the dataset read through to its end, so that RecordCount covers
    // all rows and not just those fetched so far.
    ds->Last();
    ds->First();
    const int rows = ds->RecordCount();
    // 30 rows pass and 31 are refused, unless Ctrl is held down. The keyboard is asked for its
    // state at this moment, not at the last event handled.
    if (rows > 30 && !(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier)) {
        MsgErro(
            QStringLiteral("Erro"),
            QStringLiteral("Esta função tem por finalidade alterar o valor de um mesmo campo para todos os "
                           "registros abertos na tela. Por questões de segurança não é possível alterar um "
                           "volume maior que 30 registros ao mesmo tempo!\rAtualmente existem ") +
                QString::number(rows) + QStringLiteral(" registros abertos na tela!"));
        return;
    }
    const QString upper = m.DataDisplay.toUpper();
    if (MsgPerguntaAviso(
            QStringLiteral("Aviso"),
            QStringLiteral("Este procedimento irá alterar o valor do campo ") + upper +
                QStringLiteral(" em todos os registros que estão aparecendo na tela e o procedimento "
                               "é irreversível, as informações contidas neste campo não poderão ser "
                               "recuperadas para os valores anteriores.\rTem certeza que deseja "
                               "continuar?")) != 1)
        return;

    // The number selects the kind of input GetValueForm offers; a control not listed below keeps
    // 0.
    int kind = 0;
    QString items, values, table, condition;
    bool freeText = false;
    switch (m.DataControl()) {
    case fcDate:
        kind = 1;
        break;
    case fcTime:
        kind = 2;
        break;
    case fcNumeric:
        kind = 3;
        break;
    case fcPercent:
        kind = 4;
        break;
    case fcCurrency:
        kind = 5;
        break;
    case fcInteger:
        kind = 6;
        break;
    case fcMemo:
        kind = 7;
        break;
    case fcBoolean:
        kind = 8;
        break;
    case fcCombo:
        kind = 9;
        items = m.ListItems().join(QLatin1Char('\n'));
        values = m.ListValues().join(QLatin1Char('\n'));
        freeText = m.ListEditar;
        // A list taken from a table replaces the fixed items and values set just above.
        if (!m.ListTableName.isEmpty() && !m.ListViewField.isEmpty()) {
            const bool filtered = !m.ListIDField.isEmpty() && !m.ListIDValue.isEmpty();
            items = VXDBManager()->GetValueList(
                m.ListViewField, m.ListTableName,
                filtered ? m.ListIDField + QStringLiteral(" = ") + rtl::QuotedStr(m.ListIDValue) : QString());
            // A filtered list allows no typed text, so an empty first line is added as the way to
            // choose no value: "A" and "B" become three entries.
            if (filtered) {
                freeText = false;
                items.prepend(QLatin1Char('\n'));
            }
            values = items;
        }
        break;
    case fcLookup:
        kind = 11;
        // For this kind the two strings carry field names, not lists: the key field and the field
        // to show. The form also needs the table and the condition.
        items = m.ListKeyField;
        values = m.ListViewField;
        table = m.ListTableName;
        condition = m.ListLookupWhere;
        break;
    case fcAutoLookup:
        kind = 9;
        // Offers the values from the field's own column in the table and still accepts a new one.
        freeText = true;
        if (!m.ListTableName.isEmpty()) {
            items = VXDBManager()->GetValueList(m.DataField, m.ListTableName, QString());
            values = items;
        }
        break;
    default:
        kind = 0;
        break;
    }
    const QString prompt = m.DataControl() == fcBoolean
                               ? m.DataDisplay
                               : QStringLiteral("Informe o valor para o campo ") + upper;
    const TVXCharCase charCase = m.DataCharCase == ecUpperCase   ? ccUpperCase
                                 : m.DataCharCase == ecLowerCase ? ccLowerCase
                                                                 : ccNormal;
    QVariant answer;
    if (!GetValueForm(kind, QStringLiteral("Alterar Todos os Registros"), prompt, QVariant(), answer, items,
                      values, freeText, charCase, table, condition, VXDBManager()->Database,
                      VXDBManager()->Transaction)) {
        MsgErro(QStringLiteral("Aviso"), QStringLiteral("Processo cancelado!"));
        return;
    }
    // This one text is both shown in the confirmation and written to the rows, so the user agrees
    // to exactly what will be stored.
    const QString text = vxcommands::massChangeText(m, answer);
    // The final question is asked only if the first is answered with 1. Any other answer leaves
    // all rows as they are and raises no after event.
    if (MsgPergunta(
            QStringLiteral("Aviso"),
            QStringLiteral("O valor do campo ") + upper + QStringLiteral(" será alterado para ") + text +
                QStringLiteral(" em todos os registros que estão aparecendo na tela e o procedimento é "
                               "irreversível.\rTem certeza que deseja continuar?")) != 1 ||
        MsgPergunta(QStringLiteral("Aviso Final"),
                    QStringLiteral(
                        "O processo não poderá ser revertido, realmente certeza que deseja continuar?")) != 1)
        return;
    vxcommands::changeFieldInAllRows(fm, m, text);
    send(w, w.BtnAlterar, true, opEdit);
    MsgInfo(QStringLiteral("Informação"), QStringLiteral("Alterações efetuadas com sucesso!"));
}

} // namespace vxgridcommands
