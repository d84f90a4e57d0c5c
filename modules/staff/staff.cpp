#include "staff.h"

#include "dm.h"
#include "entrypoints.h"
#include "formauxhistoricofun.h"
#include "formfunsalarios.h"
#include "vx_dialog.h"

void InstallStaffEntryPoints()
{
    // The main window's action "Pagamento de Salários".
    entrypoints::RegisterCommand(QStringLiteral("act_fun_salarios"), [](QObject *) {
        TFrmFunSalarios f;
        f.ShowModal();
    });
    // "Histórico do Funcionário" of the employee grid's menu: the employee is
    // the grid's current row.
    entrypoints::RegisterCommand(QStringLiteral("HistricodoFuncionrio1Click"), [](QObject *) {
        vxdb::DataSet &fun = DM->FUN;
        if (!fun.Active() || fun.IsEmpty() ||
            fun.FieldByName(QStringLiteral("FUN_CODIGO")).AsInteger() == 0) {
            MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum funcionário selecionado!"));
            return;
        }
        TFrmAuxHistoricoFun f;
        f.ShowModal();
    });
}
