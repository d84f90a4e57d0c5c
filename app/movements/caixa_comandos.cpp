// The money commands of the case grids' action menus (the cash book, the
// receivables and payables, the contacts' tab, credit and points statements)
// and the rules that keep contract due dates, cash-register links and the
// staff cash movements in step with the cash book.
#include "dm.h"

#include "entrypoints.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "vx_caixa.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QScopeGuard>
#include <QVariantMap>

#include <algorithm>

namespace {

const QString kTraceCaixaComandos = QStringLiteral("CAIXACOMANDOS");

QString traceCaixaComandos(int line)
{
    return kTraceCaixaComandos + QString::number(line);
}

// The columns of a staff movement whose change re-posts its cash-book entry.
const QString kCamposCaixaFuncionario =
    QStringLiteral("CAF_DATA;FUN_CODIGO;CAF_MOTIVO;CAF_CREDITO;CAF_DEBITO;CAF_FINANCEIRO");

int inteiroCaixa(const vxdb::DataSet &ds, const char *campo)
{
    if (!ds.Active() || ds.IsEmpty())
        return 0;
    return ds.FieldByName(QLatin1String(campo)).AsInteger();
}

// The database server's date.
QDate dataServidorCaixa(TDM &dm)
{
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(QStringLiteral("SELECT DATA FROM SP_SERVERDATE"));
    q.Open();
    return q.Fields(0).AsDate();
}

// The entries a split or a transfer wrote, when it wrote more than one.
bool escreveuVariosCaixa()
{
    return vxcaixa::PrimeiroCodigo != vxcaixa::UltimoCodigo && vxcaixa::UltimoCodigo != 0;
}

// The cash-book entries of a staff movement: "CAF" and its code.
QString origemCaixaFuncionario(const vxdb::DataSet &ds)
{
    return QStringLiteral("CAF") + QString::number(ds.FieldByName(QStringLiteral("CAF_CODIGO")).AsInteger());
}

} // namespace

void TDM::RegistrarComandosCaixa()
{
    using Metodo = void (TDM::*)(QObject *);
    const struct
    {
        const char *nome;
        Metodo metodo;
    } comandos[] = {
        {"ransfernciaentrecontas1Click", &TDM::ransfernciaentrecontas1Click},
        {"Pagamentoparcial1Click", &TDM::Pagamentoparcial1Click},
        {"Parcelamento1Click", &TDM::Parcelamento1Click},
        {"itpagatodasClick", &TDM::itpagatodasClick},
        {"itestornatodasClick", &TDM::itestornatodasClick},
        {"PagamentoParcial2Click", &TDM::PagamentoParcial2Click},
        {"Pagartodasascontaspendentesacima1Click", &TDM::Pagartodasascontaspendentesacima1Click},
        {"Estornarpagamentodetodasascontasacima2Click", &TDM::Estornarpagamentodetodasascontasacima2Click},
        {"ControledePagamentosFiado1Click", &TDM::ControledePagamentosFiado1Click},
        {"ControledeCrditosdeConsumo1Click", &TDM::ControledeCrditosdeConsumo1Click},
        {"ControledePontosRecebidosTrocados1Click", &TDM::ControledePontosRecebidosTrocados1Click},
        {"ReceberPagamentoFiado1Click", &TDM::ReceberPagamentoFiado1Click},
    };
    for (const auto &c : comandos) {
        const Metodo metodo = c.metodo;
        entrypoints::RegisterCommand(QLatin1String(c.nome), [metodo](QObject *sender) {
            if (DM)
                (DM->*metodo)(sender);
        });
    }
}

// ---- the cash book's menu and the receivables and payables menu ----

void TDM::ransfernciaentrecontas1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.ransfernciaentrecontas1Click"), traceCaixaComandos(1));
    vxcaixa::PrimeiroCodigo = 0;
    vxcaixa::UltimoCodigo = 0;
    caixa_transferencia();
    if (escreveuVariosCaixa())
        DataCase.OpenDataSetSQL(QStringLiteral("CAI"),
                                QStringLiteral("WHERE CAI_CODIGO >= :PRIMEIRO AND CAI_CODIGO <= :ULTIMO"), 0,
                                QVariantMap{{QStringLiteral("PRIMEIRO"), vxcaixa::PrimeiroCodigo},
                                            {QStringLiteral("ULTIMO"), vxcaixa::UltimoCodigo}});
}

void TDM::Pagamentoparcial1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.Pagamentoparcial1Click"), traceCaixaComandos(2));
    const int codigo = inteiroCaixa(CAI, "CAI_CODIGO");
    DataCase.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = :CODIGO"), 0,
                            QVariantMap{{QStringLiteral("CODIGO"), inteiroCaixa(CAI, "CON_CODIGO")}});
    // A user who may not change the payment date pays on the server's date.
    const TFieldMetric *pagamento =
        DataCase.GetFieldMetric(QStringLiteral("CAI"), QStringLiteral("CAI_PAGAMENTO"));
    if (pagamento && pagamento->DataReadOnly)
        caixa_pagamentoparcial(codigo, dataServidorCaixa(*this));
    else
        caixa_pagamentoparcial(codigo);
    if (CAI.Active())
        CAI.Refresh();
}

void TDM::PagamentoParcial2Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.PagamentoParcial2Click"), traceCaixaComandos(3));
    const int codigo = inteiroCaixa(CAI, "CAI_CODIGO");
    DataCase.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = :CODIGO"), 0,
                            QVariantMap{{QStringLiteral("CODIGO"), inteiroCaixa(CAI, "CON_CODIGO")}});
    caixa_pagamentoparcial(codigo);
    if (CAI.Active())
        CAI.Refresh();
}

void TDM::Parcelamento1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.Parcelamento1Click"), traceCaixaComandos(4));
    vxcaixa::PrimeiroCodigo = 0;
    vxcaixa::UltimoCodigo = 0;
    caixa_multiplicar(inteiroCaixa(CAI, "CAI_CODIGO"));
    if (escreveuVariosCaixa())
        DataCase.OpenDataSetSQL(
            QStringLiteral("CAI"),
            QStringLiteral(
                "WHERE (CAI_CODIGO >= :PRIMEIRO AND CAI_CODIGO <= :ULTIMO) OR CAI_CODIGO = :ORIGEM"),
            0,
            QVariantMap{{QStringLiteral("PRIMEIRO"), vxcaixa::PrimeiroCodigo},
                        {QStringLiteral("ULTIMO"), vxcaixa::UltimoCodigo},
                        {QStringLiteral("ORIGEM"), vxcaixa::CodigoOrigem}});
}

void TDM::itpagatodasClick(QObject *)
{
    TraceExec(QStringLiteral("TDM.Pagartodasascontaspendentesacimapagamentoemmassa1Click"),
              traceCaixaComandos(5));
    PagarTodasAsContas(CAI, true);
}

void TDM::itestornatodasClick(QObject *)
{
    TraceExec(QStringLiteral("TDM.Estornarpagamentodetodasascontasacima1Click"), traceCaixaComandos(6));
    PagarTodasAsContas(CAI, false);
}

void TDM::Pagartodasascontaspendentesacima1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.Pagartodasascontaspendentesacima1Click"), traceCaixaComandos(7));
    PagarTodasAsContas(CAI, true);
}

void TDM::Estornarpagamentodetodasascontasacima2Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.Estornarpagamentodetodasascontasacima2Click"), traceCaixaComandos(8));
    PagarTodasAsContas(CAI, false);
}

bool TDM::PagarTodasAsContas(vxdb::DataSet &Lista, bool Pagar)
{
    if (inteiroCaixa(Lista, "CAI_CODIGO") == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum movimento selecionado!"));
        return false;
    }
    const int resposta =
        Pagar ? MsgPergunta(
                    QStringLiteral("Pagamento em Massa"),
                    QStringLiteral("Deseja fazer o pagamento de todas as contas a receber/pagar acima?"))
              : MsgPergunta(QStringLiteral("Estorno em Massa"),
                            QStringLiteral("Deseja cancelar o pagamento de todas as contas acima?"));
    if (resposta != 1)
        return false;

    Lista.DisableControls();
    auto religar = qScopeGuard([&Lista] { Lista.EnableControls(); });
    try {
        // Each row is posted on its own: a failure stops the walk, and the
        // rows posted before it stay.
        Lista.First();
        while (!Lista.Eof()) {
            vxdb::Field &pagamento = Lista.FieldByName(QStringLiteral("CAI_PAGAMENTO"));
            if (pagamento.IsNull() == Pagar) {
                Lista.Edit();
                if (Pagar)
                    pagamento.setAsDate(dataServidorCaixa(*this));
                else
                    pagamento.Clear();
                VXDBManager()->PostDataSet(&Lista);
            }
            Lista.Next();
        }
    } catch (...) {
        // The row that failed is given up: the list shows the stored rows again.
        if (Lista.State() != vxdb::DataSetState::Browse && Lista.Active())
            Lista.Cancel();
        if (Lista.Active()) {
            Lista.Close();
            Lista.Open();
        }
        throw;
    }
    if (Pagar)
        MsgInfo(QStringLiteral("Concluído"),
                QStringLiteral("Processo concluído, todas as contas foram marcadas como pagas!"));
    else
        MsgInfo(QStringLiteral("Concluído"),
                QStringLiteral("Processo concluído, todas as contas foram marcadas como não pagas!"));
    return true;
}

// ---- the contacts' menu ----

namespace {

// The statement grid of the selected customer; false when none is selected.
bool extratoDoClienteCaixa(TDM &dm, const QString &caso)
{
    const int cliente = inteiroCaixa(dm.CON, "CON_CODIGO");
    if (cliente == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum cliente selecionado!"));
        return false;
    }
    TDM::AbrirGradeComCondicao(dm.DataCase, caso, QStringLiteral(" WHERE CON_CODIGO = "), cliente, true);
    return true;
}

} // namespace

void TDM::ControledePagamentosFiado1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.ControledePagamentosFiado1Click"), traceCaixaComandos(9));
    if (inteiroCaixa(CON, "CON_CODIGO") != 0)
        DataCase.GetFormMetric(QStringLiteral("FIA"))->FormName =
            QStringLiteral("Extrato Fiado do Cliente ") +
            CON.FieldByName(QStringLiteral("CON_NOME")).AsString();
    extratoDoClienteCaixa(*this, QStringLiteral("FIA"));
}

void TDM::ControledeCrditosdeConsumo1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.ControledeCrditosdeConsumo1Click"), traceCaixaComandos(10));
    extratoDoClienteCaixa(*this, QStringLiteral("CCR"));
}

void TDM::ControledePontosRecebidosTrocados1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.ControledePontosRecebidosTrocados1Click"), traceCaixaComandos(11));
    extratoDoClienteCaixa(*this, QStringLiteral("EXTPON"));
}

void TDM::ReceberPagamentoFiado1Click(QObject *Sender)
{
    TraceExec(QStringLiteral("TDM.ReceberPagamentoFiado1Click"), traceCaixaComandos(12));
    // The tab payment works on the current row of CON.
    entrypoints::RunCommand(QStringLiteral("TDM.RecebeFiado"), QStringLiteral("Receber Pagamento Fiado"),
                            Sender);
}

// ---- rules of the cash book and of the staff cash movements ----

void TDM::InstallRegrasCaixa()
{
    CAIAfterEdit = [this](vxdb::DataSet &ds) {
        PagamentoAnterior = ds.FieldByName(QStringLiteral("CAI_PAGAMENTO")).AsDate();
    };
    CAIAfterInsert = [this](vxdb::DataSet &ds) {
        DataCase.SetDefaultFieldValues(QStringLiteral("CAI"), true);
        PagamentoAnterior = ds.FieldByName(QStringLiteral("CAI_PAGAMENTO")).AsDate();
    };
    CAIBeforePost = [this](vxdb::DataSet &ds) {
        // An open entry belongs to no cash register yet.
        if (ds.FieldByName(QStringLiteral("CAI_PAGAMENTO")).IsNull())
            ds.FieldByName(QStringLiteral("PDV_CODIGO")).Clear();
        if (ImportandoArquivo)
            DataCase.SetDefaultFieldValues(QStringLiteral("CAI"), true);
    };
    CAIAfterPost = [this](vxdb::DataSet &ds) {
        TraceExec(QStringLiteral("TDM.CAIAfterPost"), traceCaixaComandos(13));
        const QDate anterior = PagamentoAnterior;
        const QDate pagamento = ds.FieldByName(QStringLiteral("CAI_PAGAMENTO")).AsDate();
        // A second post of the same edit compares with what this one stored.
        PagamentoAnterior = pagamento;
        const int contrato = ds.FieldByName(QStringLiteral("CAI_ORIGEMCOD")).AsInteger();
        if (ds.FieldByName(QStringLiteral("CAI_ORIGEMTXT")).AsString() != QLatin1String("CRT") ||
            contrato == 0)
            return;
        int meses = 0;
        if (!anterior.isValid() && pagamento.isValid())
            meses = 1;
        else if (anterior.isValid() && !pagamento.isValid())
            meses = -1;
        if (meses == 0)
            return;
        DataCase.OpenDataSetSQL(QStringLiteral("CRT"), QStringLiteral("WHERE CRT_CODIGO = :CODIGO"), 0,
                                QVariantMap{{QStringLiteral("CODIGO"), contrato}});
        if (CRT.IsEmpty())
            return;
        // Posted inside the entry's own unit of work: both are saved or neither.
        vxdb::Field &vencimento = CRT.FieldByName(QStringLiteral("CRT_VENCIMENTO"));
        CRT.Edit();
        vencimento.setAsDate(rtl::IncMonth(vencimento.AsDate(), meses));
        VXDBManager()->PostDataSet(&CRT);
    };
    CAICalcFields = [](vxdb::DataSet &ds) {
        ds.FieldByName(QStringLiteral("CSALDO"))
            .setAsCurrency(ds.FieldByName(QStringLiteral("CAI_CREDITO")).AsCurrency() -
                           ds.FieldByName(QStringLiteral("CAI_DEBITO")).AsCurrency());
        // Days late: only a bill past its due date and still unpaid is late;
        // one not yet due, due today or paid shows 0.
        const QDate vencimento = ds.FieldByName(QStringLiteral("CAI_VENCIMENTO")).AsDate();
        const bool pago = ds.FieldByName(QStringLiteral("CAI_PAGAMENTO")).AsDate().isValid();
        vxdb::Field &atraso = ds.FieldByName(QStringLiteral("DIASATRASO"));
        if (!vencimento.isValid())
            atraso.Clear();
        else if (pago)
            atraso.setAsFloat(0);
        else
            atraso.setAsFloat(static_cast<double>(std::max<qint64>(vencimento.daysTo(rtl::Date()), 0)));
    };

    CAFAfterEdit = [](vxdb::DataSet &ds) { VXDBManager()->SaveRecordState(&ds, kCamposCaixaFuncionario); };
    CAFAfterInsert = CAFAfterEdit;
    CAFAfterPost = [this](vxdb::DataSet &ds) {
        TraceExec(QStringLiteral("TDM.CAFAfterPost"), traceCaixaComandos(14));
        if (!VXDBManager()->RecordChanged(&ds, kCamposCaixaFuncionario))
            return;
        const QString origem = origemCaixaFuncionario(ds);
        caixa_deleteid(origem);
        const int financeiro = ds.FieldByName(QStringLiteral("CAF_FINANCEIRO")).AsInteger();
        const rtl::Currency valor = ds.FieldByName(QStringLiteral("CAF_CREDITO")).AsCurrency() +
                                    ds.FieldByName(QStringLiteral("CAF_DEBITO")).AsCurrency();
        if ((financeiro == 1 || financeiro == 3) && valor != rtl::Currency()) {
            // The employee's name from the table: the joined column still
            // shows the former employee when the movement changed hands.
            QString nome;
            {
                vxdb::Query q(&BaseDados, &DBTrans);
                q.setSQL(QStringLiteral("SELECT FUN_NOME FROM FUNCIONARIOS WHERE FUN_CODIGO = :CODIGO"));
                q.ParamByName(QStringLiteral("CODIGO"))
                    .setAsInteger(ds.FieldByName(QStringLiteral("FUN_CODIGO")).AsInteger());
                q.Open();
                if (!q.IsEmpty())
                    nome = q.Fields(0).AsString();
            }
            LancaCaixa(ds.FieldByName(QStringLiteral("CAF_MOTIVO")).AsString() + QStringLiteral(" - ") + nome,
                       origem, ds.FieldByName(QStringLiteral("CAF_DATA")).AsDate(), rtl::Currency(), valor,
                       QStringLiteral("CAIXA FUNCIONÁRIO"), QString(), QString(), 0);
        }
        VXDBManager()->SaveRecordState(&ds, kCamposCaixaFuncionario);
    };
    // The entries go in the delete's own unit of work, just before the
    // movement's row: a failed delete keeps both.
    CAF.OnDeleteRecord = [](vxdb::DataSet &ds) { caixa_deleteid(origemCaixaFuncionario(ds)); };
}
