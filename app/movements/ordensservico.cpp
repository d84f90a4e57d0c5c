// The rules of a service order: the kept values and checks of the head and
// its items, the status and cost rows, the items' calculated fields and the
// completion after the head is posted (totals, payments against the total,
// the cash-book entries, then the document of the stage the order reached).
#include "dm.h"

#include "entrypoints.h"
#include "movimentos.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "vx_caixa.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QScopeGuard>

namespace {

const QString kTraceOrdemServico = QStringLiteral("ORDEMSERV");

QString traceOrdemServico(int line)
{
    return kTraceOrdemServico + QString::number(line);
}

// The columns whose change rebuilds the order's cash-book entries.
const QString kCamposCaixaOS = QStringLiteral(
    "OSE_PAGAMENTO;CON_CODIGO;OSE_DINHEIRO;OSE_CHEQUE;OSE_CARTAO;OSE_CARTAODEB;OSE_TICKET;OSE_FIADO;"
    "OSE_PARCELADO;OSE_PAGO;OSE_TOTAL");
// The columns whose change posts a cost again.
const QString kCamposCustoOS = QStringLiteral("OSU_DATA;OSU_MOTIVO;OSU_VALOR;OSU_CATEGORIA;CON_CODIGO");

rtl::Currency moedaOS(const vxdb::DataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo)).AsCurrency();
}

int inteiroOS(const vxdb::DataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo)).AsInteger();
}

// OSE_PAGO: 0 closed (paid), 1 open; an order that never set it is open, the default.
int pagoOS(const vxdb::DataSet &ose)
{
    const vxdb::Field &f = ose.FieldByName(QStringLiteral("OSE_PAGO"));
    return f.IsNull() ? 1 : f.AsInteger();
}

bool temDataOS(const vxdb::DataSet &ds, const char *campo)
{
    return !ds.FieldByName(QLatin1String(campo)).IsNull();
}

// The head of the items and rows being edited: the current service order.
bool temCabecaOS(const vxdb::DataSet &ose)
{
    return ose.Active() && !ose.IsEmpty();
}

// The order's number bound into one statement.
void executarOS(TDM &dm, const QString &sql, int numero)
{
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(sql);
    q.ParamByName(QStringLiteral("OS")).setAsInteger(numero);
    q.ExecSQL();
}

int contarItensOS(TDM &dm, int numero)
{
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(QStringLiteral("SELECT COUNT(*) FROM ORDEMSERVITENS WHERE OSE_CODIGO = :OS"));
    q.ParamByName(QStringLiteral("OS")).setAsInteger(numero);
    q.Open();
    const int n = q.Fields(0).AsInteger();
    q.Close();
    return n;
}

// What the prints after the commit need, read while the order is current.
struct TOSImpressao
{
    int numero = 0;
    int cliente = 0;
    int pago = 1;
    QString documento; // the stage's print routine; empty for none
    rtl::Currency total, fiado, ticket, parcelado;
};

// The document of the stage the order has reached, the latest stage first.
QString documentoDoEstagio(const vxdb::DataSet &ose)
{
    if (temDataOS(ose, "OSE_TERMINO") || temDataOS(ose, "OSE_PAGAMENTO"))
        return QStringLiteral("ImprimirOSFinal");
    if (temDataOS(ose, "OSE_ABERTURA"))
        return QStringLiteral("ImprimirOSComprovante");
    if (temDataOS(ose, "OSE_ORCAMENTO"))
        return QStringLiteral("ImprimirOSOrcamento");
    if (temDataOS(ose, "OSE_VISITA"))
        return QStringLiteral("ImprimirOSVisita");
    if (temDataOS(ose, "OSE_CHAMADO"))
        return QStringLiteral("ImprimirOSChamado");
    return QString();
}

} // namespace

void TDM::InstallOrdemServicoHandlers()
{
    OSEAfterEdit = [this](vxdb::DataSet &d) { OSEAfterEditEvent(d); };
    OSEAfterInsert = [this](vxdb::DataSet &d) { OSEAfterInsertEvent(d); };
    OSEBeforePost = [this](vxdb::DataSet &d) { OSEBeforePostEvent(d); };
    OSEAfterPost = [this](vxdb::DataSet &d) { OSEAfterPostEvent(d); };
    OSIAfterEdit = [this](vxdb::DataSet &d) { OSIAfterEditEvent(d); };
    OSIAfterInsert = [this](vxdb::DataSet &d) { OSIAfterInsertEvent(d); };
    OSIBeforePost = [this](vxdb::DataSet &d) { OSIBeforePostEvent(d); };
    OSICalcFields = [this](vxdb::DataSet &d) { OSICalcFieldsEvent(d); };
    OSSAfterInsert = [this](vxdb::DataSet &d) { OSSAfterInsertEvent(d); };
    OSUAfterEdit = [this](vxdb::DataSet &d) { OSUAfterEditEvent(d); };
    OSUAfterInsert = [this](vxdb::DataSet &d) { OSUAfterInsertEvent(d); };
    OSUAfterPost = [this](vxdb::DataSet &d) { OSUAfterPostEvent(d); };
    // The completion runs inside the post's unit of work: when it fails, the
    // unit rolls back and the window keeps the order in edit as typed.
    OSE.KeepEditOnAfterPostError = true;
}

// ---- head ----------------------------------------------------------------------

void TDM::OSEAfterEditEvent(vxdb::DataSet &DataSet)
{
    if (!Concluindo)
        VXDBManager()->SaveRecordState(&DataSet, kCamposCaixaOS);
    FiadoAnterior = moedaOS(DataSet, "OSE_FIADO");
    ClienteAnterior = inteiroOS(DataSet, "CON_CODIGO");
    PagoAnterior = pagoOS(DataSet);
}

void TDM::OSEAfterInsertEvent(vxdb::DataSet &DataSet)
{
    VXDBManager()->SaveRecordState(&DataSet, kCamposCaixaOS);
    FiadoAnterior = rtl::Currency();
    ClienteAnterior = 0;
    PagoAnterior = pagoOS(DataSet);
}

void TDM::OSEBeforePostEvent(vxdb::DataSet &DataSet)
{
    TraceExec(QStringLiteral("TDM.OSEBeforePost"), traceOrdemServico(1));
    vxdb::Field &pagoCampo = DataSet.FieldByName(QStringLiteral("OSE_PAGO"));
    if (pagoOS(DataSet) == 0 && !temDataOS(DataSet, "OSE_PAGAMENTO")) {
        // The warning only informs: the order is saved open.
        MsgAviso(QStringLiteral("Aviso"), QStringLiteral("Esta O.S será marcada como não paga porque você "
                                                         "não indicou a data de pagamento!"));
        pagoCampo.setAsInteger(1);
    }

    const int pago = pagoOS(DataSet);
    const int cliente = inteiroOS(DataSet, "CON_CODIGO");
    // Work started takes the parts from stock even while the order is open.
    if (((pago != PagoAnterior && pago == 0) || temDataOS(DataSet, "OSE_INICIO")) &&
        !CheckTemEstoqueVenda(inteiroOS(DataSet, "OSE_CODIGO"), QStringLiteral("O.S")))
        rtl::Abort();

    const rtl::Currency fiado = moedaOS(DataSet, "OSE_FIADO");
    if (fiado != FiadoAnterior && fiado != rtl::Currency()) {
        const rtl::Currency novo = cliente == ClienteAnterior ? fiado - FiadoAnterior : fiado;
        if (novo > rtl::Currency() && !CheckLimiteFiado(cliente, novo.toDouble())) {
            MsgErro(
                QStringLiteral("Erro"),
                QStringLiteral("O cliente não possui saldo suficiente para o fechamento em conta (fiado)!"));
            rtl::Abort();
        }
    }

    if (!CheckLimitePrazo(cliente, moedaOS(DataSet, "OSE_CHEQUE") + moedaOS(DataSet, "OSE_PARCELADO")))
        rtl::Abort();
}

void TDM::OSEAfterPostEvent(vxdb::DataSet &)
{
    ConcluirOS();
}

rtl::Currency TDM::GetTotalPagoOS()
{
    rtl::Currency total;
    for (const char *campo : {"OSE_DINHEIRO", "OSE_CHEQUE", "OSE_TICKET", "OSE_CARTAO", "OSE_CARTAODEB",
                              "OSE_FIADO", "OSE_PARCELADO"})
        total += moedaOS(OSE, campo);
    return total;
}

// ---- items, status and costs ------------------------------------------------------

void TDM::OSIAfterEditEvent(vxdb::DataSet &DataSet)
{
    QtdeAnterior = DataSet.FieldByName(QStringLiteral("OSI_QTDE")).AsFloat();
}

void TDM::OSIAfterInsertEvent(vxdb::DataSet &DataSet)
{
    QtdeAnterior = DataSet.FieldByName(QStringLiteral("OSI_QTDE")).AsFloat();
    // An item opened without its order (a list of items) has no head to copy.
    if (!temCabecaOS(OSE))
        return;
    DataSet.FieldByName(QStringLiteral("OSI_ESTOQUE")).setAsInteger(pagoOS(OSE));
    DataSet.FieldByName(QStringLiteral("OSE_CODIGO")).setAsInteger(inteiroOS(OSE, "OSE_CODIGO"));
    DataSet.FieldByName(QStringLiteral("NTF_CODIGO")).setAsInteger(0);
}

void TDM::OSIBeforePostEvent(vxdb::DataSet &DataSet)
{
    TraceExec(QStringLiteral("TDM.OSIBeforePost"), traceOrdemServico(2));
    const vxdb::Field &dados = DataSet.FieldByName(QStringLiteral("EQU_DADOS"));
    if (!dados.IsNull())
        DataSet.FieldByName(QStringLiteral("OSI_EQUIPAMENTO")).setAsString(dados.AsString());

    // Only the quantity added since the row was taken is checked.
    const bool cabeca = temCabecaOS(OSE);
    const bool fechada = cabeca && pagoOS(OSE) == 0;
    const bool iniciada = cabeca && temDataOS(OSE, "OSE_INICIO");
    if ((inteiroOS(DataSet, "OSI_ESTOQUE") == 0 || fechada || iniciada) &&
        !CheckTemEstoque(inteiroOS(DataSet, "PRO_CODIGO"), -1,
                         DataSet.FieldByName(QStringLiteral("OSI_QTDE")).AsFloat() - QtdeAnterior, true))
        rtl::Abort();

    if (!CheckPodeDesconto(DataSet.FieldByName(QStringLiteral("OSI_DESCONTO")).AsFloat(),
                           DataSet.FieldByName(QStringLiteral("OSI_VALOR")).AsFloat()) &&
        !ModuleAllowed(QStringLiteral("VENDES")) && !ModuleLogin(QStringLiteral("VENDES"))) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("Você não tem permissão para dar desconto acima do limite de ") +
                    rtl::FormatFloat(QStringLiteral(",0.00%"),
                                     ConfigFloat(QStringLiteral("CFG_LIMITE_DESCONTO"))) +
                    QStringLiteral("!"));
        rtl::Abort();
    }
}

void TDM::OSICalcFieldsEvent(vxdb::DataSet &DataSet)
{
    const rtl::Currency valor = moedaOS(DataSet, "OSI_VALOR");
    const rtl::Currency acrescimo = moedaOS(DataSet, "OSI_ACRESCIMO");
    const rtl::Currency unitario = valor + acrescimo - moedaOS(DataSet, "OSI_DESCONTO");
    DataSet.FieldByName(QStringLiteral("CUNITARIOD")).setAsCurrency(valor + acrescimo);
    DataSet.FieldByName(QStringLiteral("CUNITARIO")).setAsCurrency(unitario);
    DataSet.FieldByName(QStringLiteral("CTOTAL"))
        .setAsCurrency(unitario * DataSet.FieldByName(QStringLiteral("OSI_QTDE")).AsFloat());
    DataSet.FieldByName(QStringLiteral("CPRODUTO"))
        .setAsString(DataSet.FieldByName(QStringLiteral("PRO_CODBARRAS")).AsString() + QStringLiteral(" - ") +
                     DataSet.FieldByName(QStringLiteral("PRO_NOME")).AsString());
}

void TDM::OSSAfterInsertEvent(vxdb::DataSet &DataSet)
{
    if (temCabecaOS(OSE))
        DataSet.FieldByName(QStringLiteral("OSE_CODIGO")).setAsInteger(inteiroOS(OSE, "OSE_CODIGO"));
}

void TDM::OSUAfterEditEvent(vxdb::DataSet &DataSet)
{
    VXDBManager()->SaveRecordState(&DataSet, kCamposCustoOS);
}

void TDM::OSUAfterInsertEvent(vxdb::DataSet &DataSet)
{
    if (temCabecaOS(OSE))
        DataSet.FieldByName(QStringLiteral("OSE_CODIGO")).setAsInteger(inteiroOS(OSE, "OSE_CODIGO"));
    VXDBManager()->SaveRecordState(&DataSet, kCamposCustoOS);
}

void TDM::OSUAfterPostEvent(vxdb::DataSet &DataSet)
{
    TraceExec(QStringLiteral("TDM.OSUAfterPost"), traceOrdemServico(3));
    const rtl::Currency valor = moedaOS(DataSet, "OSU_VALOR");
    if (!VXDBManager()->RecordChanged(&DataSet, kCamposCustoOS) || valor == rtl::Currency())
        return;
    QString categoria = DataSet.FieldByName(QStringLiteral("OSU_CATEGORIA")).AsString().trimmed();
    if (categoria.isEmpty())
        categoria = QStringLiteral("DESPESA");
    // Finalising the plan replaces every earlier entry of the cost; cancelling it keeps them.
    LancaCaixa(QStringLiteral("DESPESA S/ O.S Nº ") + QString::number(inteiroOS(DataSet, "OSE_CODIGO")) +
                   QStringLiteral(" - ") + DataSet.FieldByName(QStringLiteral("OSU_MOTIVO")).AsString(),
               QStringLiteral("OSU") + QString::number(inteiroOS(DataSet, "OSU_CODIGO")),
               DataSet.FieldByName(QStringLiteral("OSU_DATA")).AsDate(), rtl::Currency(), valor, categoria,
               QString(), QString(), inteiroOS(DataSet, "CON_CODIGO"));
}

// ---- completion ------------------------------------------------------------------

void TDM::ConcluirOS()
{
    TraceExec(QStringLiteral("TDM.ConcluirOS"), traceOrdemServico(4));
    if (Concluindo || SalvandoSub)
        return;
    vxdb::DataSet &ose = OSE;
    const int numero = inteiroOS(ose, "OSE_CODIGO");

    // The levelling post takes the kept values anew; a failure puts back the
    // ones of the save being undone, so the next save checks against them.
    const rtl::Currency fiadoAnterior = FiadoAnterior;
    const int clienteAnterior = ClienteAnterior, pagoAnterior = PagoAnterior;
    bool concluida = false;
    auto saida = qScopeGuard([&] {
        Concluindo = false;
        if (!concluida) {
            FiadoAnterior = fiadoAnterior;
            ClienteAnterior = clienteAnterior;
            PagoAnterior = pagoAnterior;
        }
    });
    // Joins the unit of the post; alone when the order was posted without one.
    vxdb::UnitOfWork work(DBTrans);

    executarOS(*this, QStringLiteral("EXECUTE PROCEDURE SP_SETTOTALORDEMSERV(:OS)"), numero);
    ose.Refresh();
    Concluindo = true;

    const rtl::Currency total = moedaOS(ose, "OSE_TOTAL");
    const rtl::Currency pago = GetTotalPagoOS();
    if (pago != total) {
        if (pago == rtl::Currency() || ComparaTotal(pago, total) ||
            ConfigInteger(QStringLiteral("CFG_FORMASVENDABLOQ")) == 0) {
            ose.Edit();
            ose.FieldByName(QStringLiteral("OSE_DINHEIRO"))
                .setAsCurrency(moedaOS(ose, "OSE_DINHEIRO") + total - pago);
            VXDBManager()->PostDataSet(&ose);
        } else {
            // The save is undone with the unit; the window stays in edit.
            Concluindo = false;
            const QString base = QStringLiteral("O valor total das formas de pagamento não é igual ao total "
                                                "da ordem de serviço, corrija para salvar!\r");
            if (pago > total)
                MsgErro(QStringLiteral("Aviso"),
                        base + QStringLiteral("O valor total pago é maior que o da ordem de serviço em ") +
                            rtl::CurrencyText((pago - total).toDouble()));
            else
                MsgErro(QStringLiteral("Aviso"),
                        base + QStringLiteral("O valor total pago é menor que o da ordem de serviço em ") +
                            rtl::CurrencyText((total - pago).toDouble()));
            rtl::Abort();
        }
    }

    const int fechada = pagoOS(ose);
    if (VXDBManager()->RecordChanged(&ose, kCamposCaixaOS)) {
        const QString origem = QStringLiteral("OSE") + QString::number(numero);
        caixa_deleteid(origem);
        if (fechada == 0)
            LancarPagamentos(
                origem, QStringLiteral("O.S Nº ") + rtl::FormatFloat(QStringLiteral("000000"), numero),
                ose.FieldByName(QStringLiteral("OSE_PAGAMENTO")).AsDate(), QStringLiteral("O.S"),
                inteiroOS(ose, "CON_CODIGO"), inteiroOS(ose, "CAR_CODIGO"), inteiroOS(ose, "CAR_CODIGODEB"),
                moedaOS(ose, "OSE_DINHEIRO"), moedaOS(ose, "OSE_TICKET"), moedaOS(ose, "OSE_CHEQUE"),
                moedaOS(ose, "OSE_CARTAO"), moedaOS(ose, "OSE_CARTAODEB"), moedaOS(ose, "OSE_PARCELADO"),
                rtl::Currency(), QString());
    }

    // An order without items prints nothing. The prints come after the
    // commit: a refused question or a printer error never undoes the order.
    if (contarItensOS(*this, numero) > 0) {
        TOSImpressao imp;
        imp.numero = numero;
        imp.cliente = inteiroOS(ose, "CON_CODIGO");
        imp.pago = fechada;
        imp.documento = documentoDoEstagio(ose);
        imp.total = moedaOS(ose, "OSE_TOTAL");
        imp.fiado = moedaOS(ose, "OSE_FIADO");
        imp.ticket = moedaOS(ose, "OSE_TICKET");
        imp.parcelado = moedaOS(ose, "OSE_PARCELADO");
        DBTrans.RunAfterCommit([this, imp] {
            Concluindo = true;
            auto fim = qScopeGuard([this] { Concluindo = false; });
            if (!imp.documento.isEmpty())
                entrypoints::RunPrint(imp.documento, {imp.numero, false});
            if (imp.fiado != rtl::Currency())
                entrypoints::RunPrint(QStringLiteral("ImprimirOSFiado"),
                                      {imp.cliente, false, (-imp.fiado).toDouble()});
            if (imp.total < imp.ticket)
                entrypoints::RunPrint(QStringLiteral("ImprimirOSTicket"),
                                      {imp.cliente, false, (imp.ticket - imp.total).toDouble()});
            if (imp.parcelado != rtl::Currency() && imp.pago == 0)
                entrypoints::RunPrint(
                    QStringLiteral("ImprimirParcelamento"),
                    {false, QString(), QStringLiteral("OSE") + QString::number(imp.numero), imp.numero, 2});
        });
    }
    work.CommitRetaining();
    concluida = true;
}
