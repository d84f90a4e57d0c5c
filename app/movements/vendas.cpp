// The rules of a sale: the kept values and checks of the head and its items,
// their calculated fields and the completion after the head is posted
// (totals, payments against the total, the cash-book entries, the delivery
// and production queues, then the prints).
#include "dm.h"

#include "bibglobal.h"
#include "entrypoints.h"
#include "movimentos.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "platform/rtl/strutils.h"
#include "vx_caixa.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_math.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QScopeGuard>
#include <QVariantMap>

namespace {

const QString kTraceVendas = QStringLiteral("VENDAS");

QString traceVendas(int line)
{
    return kTraceVendas + QString::number(line);
}

// The columns whose change rebuilds the sale's cash-book entries. PIX is
// among them: otherwise a sale whose PIX amount changed would keep an entry
// of the old amount.
const QString kCamposCaixaVenda = QStringLiteral(
    "VEN_DATA;CON_CODIGO;VEN_DINHEIRO;VEN_CHEQUE;VEN_CARTAO;VEN_CARTAODEB;VEN_TICKET;VEN_FIADO;"
    "VEN_PARCELADO;VEN_PAGO;VEN_TOTAL;VEN_PIX");

// A statement of the completion, the sale number and codes bound. The
// completion's statements stay prepared for the connection: each sale runs
// the same ones.
void executarVenda(TDM &dm, const QString &sql, const QVariantMap &params)
{
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setKeepPrepared(true);
    q.setSQL(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.ParamByName(it.key()).setAsInteger(it.value().toInt());
    q.ExecSQL();
}

rtl::Currency moedaVenda(const vxdb::DataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo)).AsCurrency();
}

// The refusal of payments that do not add up to the sale's total.
QString textoPagamentosDiferentes(rtl::Currency pago, rtl::Currency total)
{
    const QString base = QStringLiteral("O valor total das formas de pagamento não é igual ao total "
                                        "da venda, corrija para salvar!\r");
    if (pago > total)
        return base + QStringLiteral("O valor total pago é maior que o da venda em ") +
               rtl::CurrencyText((pago - total).toDouble());
    return base + QStringLiteral("O valor total pago é menor que o da venda em ") +
           rtl::CurrencyText((total - pago).toDouble());
}

int inteiroVenda(const vxdb::DataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo)).AsInteger();
}

// The total SP_SETTOTALVENDA will store for the sale being posted: its
// items' total, plus the freight, less the deduction of the record.
rtl::Currency totalPrevisto(TDM &dm, const vxdb::DataSet &ven)
{
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setKeepPrepared(true);
    q.setSQL(QStringLiteral("SELECT TOTAL FROM SP_GETTOTALVENDA(:VENDA)"));
    q.ParamByName(QStringLiteral("VENDA")).setAsInteger(inteiroVenda(ven, "VEN_CODIGO"));
    q.Open();
    const rtl::Currency itens = q.IsEmpty() ? rtl::Currency() : q.Fields(0).AsCurrency();
    q.Close();
    return itens + moedaVenda(ven, "VEN_FRETE") - moedaVenda(ven, "VEN_ABATIMENTO");
}

// The origin ID of a sale's cash-book entries.
QString origemVenda(int numero)
{
    return QStringLiteral("VEN") + QString::number(numero);
}

// Whether the sale has cash-book entries already settled (an entry with a
// payment is settled whatever its date; one paid on its own due date is
// money received like any other).
bool temParcelasPagas(TDM &dm, int numero)
{
    vxdb::Query pagas(&dm.BaseDados, &dm.DBTrans);
    pagas.setKeepPrepared(true);
    pagas.setSQL(
        QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE CAI_ID = :ID AND CAI_PAGAMENTO IS NOT NULL"));
    pagas.ParamByName(QStringLiteral("ID")).setAsString(origemVenda(numero));
    pagas.Open();
    const bool temPagas = pagas.Fields(0).AsInteger() > 0;
    pagas.Close();
    return temPagas;
}

// Settled entries go with the rebuild of the cash book, or with the sale
// when it is deleted: true when the user lets them go.
bool confirmaParcelasPagas(bool excluindoVenda = false)
{
    return MsgPerguntaAviso(QStringLiteral("Aviso"),
                            excluindoVenda
                                ? QStringLiteral("Esta venda possui parcelas já pagas no financeiro, que serão "
                                                 "excluídas com ela. Deseja continuar?")
                                : QStringLiteral("Esta venda possui parcelas já pagas no financeiro, que serão "
                                                 "excluídas e lançadas novamente. Deseja continuar?")) == 1;
}

// Removes every cash-book entry of the sale: before its entries are posted
// again on a save, and with the sale itself when it is deleted.
void excluirCaixaVenda(int numero)
{
    caixa_deleteid(origemVenda(numero));
}

// The save of a sale whose settled entries the user let go before its post.
// A save tried again after a conflict with another workstation does not ask
// twice; the completion asks itself only when the save was not foreseen to
// rebuild the cash book.
struct TParcelasConfirmadas
{
    const TDM *dm = nullptr;
    int venda = 0;
};
TParcelasConfirmadas g_parcelasConfirmadas;

// The completion books the sale's items itself, as its last step
// (SP_VENDA_ESTOQUE), so the product rows stay locked only for the end of the
// save: the head's post, in this transaction only, leaves them to it.
void adiarEstoque(TDM &dm, int numero)
{
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setKeepPrepared(true);
    q.setSQL(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'VENDA_ESTOQUE_ADIADO', "
                            "CURRENT_TRANSACTION || ':' || CAST(:VENDA AS INTEGER)) FROM RDB$DATABASE"));
    q.ParamByName(QStringLiteral("VENDA")).setAsInteger(numero);
    q.Open();
    q.Close();
}

// What the prints after the commit need, read while the sale is current.
struct TVendaImpressao
{
    int numero = 0;
    int cliente = 0;
    int entrega = 0;
    int pago = 1;
    rtl::Currency total, fiado, ticket, parcelado;
    bool producao = false;
    bool etiquetas = false;
    bool venda = false;
};

} // namespace

void TDM::InstallVendaHandlers()
{
    VENAfterEdit = [this](vxdb::DataSet &d) { VENAfterEditEvent(d); };
    VENAfterInsert = [this](vxdb::DataSet &d) { VENAfterInsertEvent(d); };
    VENBeforePost = [this](vxdb::DataSet &d) { VENBeforePostEvent(d); };
    VENAfterPost = [this](vxdb::DataSet &d) { VENAfterPostEvent(d); };
    VENCalcFields = [this](vxdb::DataSet &d) { VENCalcFieldsEvent(d); };
    VEIAfterEdit = [this](vxdb::DataSet &d) { VEIAfterEditEvent(d); };
    VEIAfterInsert = [this](vxdb::DataSet &d) { VEIAfterInsertEvent(d); };
    VEIBeforePost = [this](vxdb::DataSet &d) { VEIBeforePostEvent(d); };
    VEICalcFields = [this](vxdb::DataSet &d) { VEICalcFieldsEvent(d); };
    // The completion runs inside the post's unit of work: when it fails, the
    // unit rolls back and the window keeps the sale in edit as typed.
    VEN.KeepEditOnAfterPostError = true;
    // A completion whose commit lost its answer is found saved or not by the
    // sale's payment as stored: the same commit wrote it and the rest.
    VXDBManager()->SetSaveCheck(&VEN, QStringLiteral("VENDAS"), QStringLiteral("VEN_CODIGO"),
                                kCamposCaixaVenda);
    // A deleted sale takes its cash-book entries with it, in the delete's own
    // unit of work: a failed delete keeps both. Settled ones go only when the
    // user lets them, asked before the delete takes its locks.
    VEN.BeforeDelete = [this](vxdb::DataSet &d) {
        if (temParcelasPagas(*this, inteiroVenda(d, "VEN_CODIGO")) && !confirmaParcelasPagas(true))
            rtl::Abort();
    };
    VEN.OnDeleteRecord = [](vxdb::DataSet &d) { excluirCaixaVenda(inteiroVenda(d, "VEN_CODIGO")); };
}

// ---- head ----------------------------------------------------------------------

void TDM::VENAfterEditEvent(vxdb::DataSet &DataSet)
{
    if (!Concluindo)
        VXDBManager()->SaveRecordState(&DataSet, kCamposCaixaVenda);
    FiadoAnterior = moedaVenda(DataSet, "VEN_FIADO");
    ClienteAnterior = inteiroVenda(DataSet, "CON_CODIGO");
    FuncionarioAnterior = inteiroVenda(DataSet, "FUN_CODIGO");
    PagoAnterior = inteiroVenda(DataSet, "VEN_PAGO");
}

void TDM::VENAfterInsertEvent(vxdb::DataSet &DataSet)
{
    VXDBManager()->SaveRecordState(&DataSet, kCamposCaixaVenda);
    DataSet.FieldByName(QStringLiteral("VEN_TROCO")).setAsCurrency(rtl::Currency());
    DataSet.FieldByName(QStringLiteral("VEN_ABATIMENTO")).setAsCurrency(rtl::Currency());
    FiadoAnterior = rtl::Currency();
    ClienteAnterior = 0;
    FuncionarioAnterior = 0;
    PagoAnterior = inteiroVenda(DataSet, "VEN_PAGO");
}

void TDM::VENBeforePostEvent(vxdb::DataSet &DataSet)
{
    TraceExec(QStringLiteral("TDM.VENBeforePost"), traceVendas(1));
    const int pago = inteiroVenda(DataSet, "VEN_PAGO");
    const int cliente = inteiroVenda(DataSet, "CON_CODIGO");
    if (pago != PagoAnterior && pago == 0 &&
        !CheckTemEstoqueVenda(inteiroVenda(DataSet, "VEN_CODIGO"), QStringLiteral("VENDA")))
        rtl::Abort();

    const rtl::Currency fiado = moedaVenda(DataSet, "VEN_FIADO");
    if (fiado != FiadoAnterior && fiado != rtl::Currency()) {
        const rtl::Currency novo = cliente == ClienteAnterior ? fiado - FiadoAnterior : fiado;
        if (novo > rtl::Currency() && !CheckLimiteFiado(cliente, novo.toDouble())) {
            MsgErro(
                QStringLiteral("Erro"),
                QStringLiteral("O cliente não possui saldo suficiente para o fechamento em conta (fiado)!"));
            rtl::Abort();
        }
    }

    if (!CheckLimitePrazo(cliente, moedaVenda(DataSet, "VEN_CHEQUE") + moedaVenda(DataSet, "VEN_PARCELADO")))
        rtl::Abort();

    // What the completion would refuse or ask, refused or asked here, before
    // the post takes its row locks: no other workstation waits on a message.
    // A save tried again after a conflict does not ask again what the user
    // already answered.
    if (Concluindo || SalvandoSub)
        return;
    const int numero = inteiroVenda(DataSet, "VEN_CODIGO");
    if (VXDBManager()->SaveAttempt() <= 1 || g_parcelasConfirmadas.dm != this ||
        g_parcelasConfirmadas.venda != numero) {
        g_parcelasConfirmadas = {};
        const rtl::Currency total = totalPrevisto(*this, DataSet);
        const rtl::Currency pagamentos = GetTotalPago();
        const bool nivela = pagamentos != total;
        if (nivela && pagamentos != rtl::Currency() && !ComparaTotal(pagamentos, total) &&
            ConfigInteger(QStringLiteral("CFG_FORMASVENDABLOQ")) != 0) {
            MsgErro(QStringLiteral("Aviso"), textoPagamentosDiferentes(pagamentos, total));
            rtl::Abort();
        }
        // The completion rebuilds the entries when a column of the list
        // changes, the total among them, and levelling in cash changes the
        // cash field.
        const bool refazCaixa = nivela || total != moedaVenda(DataSet, "VEN_TOTAL") ||
                                VXDBManager()->RecordChanged(&DataSet, kCamposCaixaVenda);
        if (refazCaixa && temParcelasPagas(*this, numero)) {
            if (!confirmaParcelasPagas())
                rtl::Abort();
            g_parcelasConfirmadas = {this, numero};
        }
    }
    adiarEstoque(*this, numero);
}

void TDM::VENAfterPostEvent(vxdb::DataSet &)
{
    ConcluirVenda();
}

void TDM::VENCalcFieldsEvent(vxdb::DataSet &DataSet)
{
    DataSet.FieldByName(QStringLiteral("CRECEBIDO"))
        .setAsCurrency(moedaVenda(DataSet, "VEN_TOTAL") + moedaVenda(DataSet, "VEN_TROCO"));
}

rtl::Currency TDM::GetTotalPago()
{
    rtl::Currency total;
    for (const char *campo : {"VEN_DINHEIRO", "VEN_CHEQUE", "VEN_TICKET", "VEN_CARTAO", "VEN_CARTAODEB",
                              "VEN_FIADO", "VEN_PARCELADO", "VEN_PIX"})
        total += moedaVenda(VEN, campo);
    return total;
}

// ---- items ---------------------------------------------------------------------

void TDM::VEIAfterEditEvent(vxdb::DataSet &DataSet)
{
    QtdeAnterior = DataSet.FieldByName(QStringLiteral("VEI_QTDE")).AsFloat();
    vxdb::Field &funcionario = DataSet.FieldByName(QStringLiteral("FUN_CODIGO"));
    const bool temFuncionario = !funcionario.IsNull() && funcionario.AsInteger() != 0;
    if (VEN.Active() && !(temFuncionario && ConfigInteger(QStringLiteral("CFG_PDV_COMISSAOPRODUTO")) != 0))
        funcionario.setAsInteger(inteiroVenda(VEN, "FUN_CODIGO"));
}

void TDM::VEIAfterInsertEvent(vxdb::DataSet &DataSet)
{
    const auto campo = [&DataSet](const char *nome) -> vxdb::Field & {
        return DataSet.FieldByName(QLatin1String(nome));
    };
    QtdeAnterior = campo("VEI_QTDE").AsFloat();
    // An item opened without its sale (a list of items) has no head to copy.
    if (!VEN.Active())
        return;
    campo("VEI_ESTOQUE").setAsInteger(inteiroVenda(VEN, "VEN_PAGO"));
    campo("VEN_CODIGO").setAsInteger(inteiroVenda(VEN, "VEN_CODIGO"));
    campo("NTF_CODIGO").setAsInteger(0);
    campo("VEI_DATAENTREGA").setValue(VEN.FieldByName(QStringLiteral("VEN_DATA")).Value());
    campo("VEI_HORAENTREGA").setValue(VEN.FieldByName(QStringLiteral("VEN_HORA")).Value());
    if (ConfigInteger(QStringLiteral("CFG_VENDA_NAOPRODUZIRCAIXA")) == 1)
        campo("VEI_DATAPRODUZ").setValue(VEN.FieldByName(QStringLiteral("VEN_DATA")).Value());
    if (campo("FUN_CODIGO").IsNull() || campo("FUN_CODIGO").AsInteger() == 0)
        campo("FUN_CODIGO").setAsInteger(inteiroVenda(VEN, "FUN_CODIGO"));
}

void TDM::VEIBeforePostEvent(vxdb::DataSet &DataSet)
{
    TraceExec(QStringLiteral("TDM.VEIBeforePost"), traceVendas(2));
    // Goods come back through their own flows (the trade-in deduction of the
    // sale, the returns); an item sold below zero would pay money out of the
    // drawer as a sale and put the goods back in stock.
    if (DataSet.FieldByName(QStringLiteral("VEI_QTDE")).AsFloat() < 0) {
        vxdb::Query q(&BaseDados, &DBTrans);
        q.setSQL(QStringLiteral("SELECT PRO_NOME FROM PRODUTOS WHERE PRO_CODIGO = :PRODUTO"));
        q.ParamByName(QStringLiteral("PRODUTO")).setAsInteger(inteiroVenda(DataSet, "PRO_CODIGO"));
        q.Open();
        MsgErro(QStringLiteral("Erro"), QStringLiteral("A quantidade do produto ") +
                                            (q.IsEmpty() ? QString() : q.Fields(0).AsString().trimmed()) +
                                            QStringLiteral(" não pode ser negativa!"));
        rtl::Abort();
    }
    // Only the quantity added since the row was taken is checked.
    const bool vendaFechada = VEN.Active() && inteiroVenda(VEN, "VEN_PAGO") == 0;
    if ((inteiroVenda(DataSet, "VEI_ESTOQUE") == 0 || vendaFechada) &&
        !CheckTemEstoque(inteiroVenda(DataSet, "PRO_CODIGO"), -1,
                         DataSet.FieldByName(QStringLiteral("VEI_QTDE")).AsFloat() - QtdeAnterior, true))
        rtl::Abort();

    if (!CheckPodeDesconto(DataSet.FieldByName(QStringLiteral("VEI_DESCONTO")).AsFloat(),
                           DataSet.FieldByName(QStringLiteral("VEI_VALOR")).AsFloat()) &&
        !ModuleAllowed(QStringLiteral("VENDES")) && !ModuleLogin(QStringLiteral("VENDES"))) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("Você não tem permissão para dar desconto acima do limite de ") +
                    rtl::FormatFloat(QStringLiteral(",0.00%"),
                                     ConfigFloat(QStringLiteral("CFG_LIMITE_DESCONTO"))) +
                    QStringLiteral("!"));
        rtl::Abort();
    }
}

QString TDM::MedStr(double Valor)
{
    if (!CFG.Active())
        CFG.Open();
    const vxdb::Field &casas = CFG.FieldByName(QStringLiteral("CFG_3CASAS"));
    if (!casas.IsNull() && casas.AsInteger() == 0)
        return rtl::FormatFloat(QStringLiteral(",0.000"), Valor);
    return rtl::FloatToStr(Valor);
}

void TDM::VEICalcFieldsEvent(vxdb::DataSet &DataSet)
{
    const auto campo = [&DataSet](const char *nome) -> vxdb::Field & {
        return DataSet.FieldByName(QLatin1String(nome));
    };
    const rtl::Currency valor = campo("VEI_VALOR").AsCurrency();
    const rtl::Currency desconto = campo("VEI_DESCONTO").AsCurrency();
    const rtl::Currency acrescimo = campo("VEI_ACRESCIMO").AsCurrency();
    const double qtde = campo("VEI_QTDE").AsFloat();
    const rtl::Currency unitario = valor - desconto + acrescimo;
    const rtl::Currency total = unitario * qtde;
    campo("CUNITARIO").setAsCurrency(unitario);
    campo("CUNITARIOSUB").setAsCurrency(valor + acrescimo);
    campo("CTOTALITEM").setAsCurrency(total);

    const int calculo = campo("PRO_CALCULO").AsInteger();
    const double med1 = campo("VEI_MED1").AsFloat();
    const double med2 = campo("VEI_MED2").AsFloat();
    double unidades = 0;
    if (calculo <= 1) {
        unidades = qtde;
    } else if (campo("VEI_SUBQTDE").AsFloat() > 0) {
        unidades = campo("VEI_SUBQTDE").AsFloat();
    } else if (calculo == 2 || calculo == 3) {
        const bool linear = calculo == 3;
        const double m1 = RoundMetrics(linear, med1);
        const double m2 = RoundMetrics(linear, med2);
        unidades = qtde;
        if (m1 != 0 && m2 != 0)
            unidades = Arredondar(qtde / (linear ? (m1 + m2) * 2 : m1 * m2), 2);
    }

    campo("CUNIDADECALC").setAsString(QString());
    if (unidades != 0) {
        campo("CVALUNIDCALC").setAsCurrency(total / unidades);
        campo("CDESUNIDCALC").setAsCurrency(desconto * (qtde / unidades));
    }
    const QString unidade = campo("PRO_UNIDADE").AsString();
    if (med1 != 0 && med2 != 0)
        campo("CUNIDADECALC")
            .setAsString(MedStr(med1) + QStringLiteral("x") + MedStr(med2) + QStringLiteral(" ") + unidade +
                         QStringLiteral(" = ") + rtl::FloatToStr(unidades) + QStringLiteral(" UN."));
    else
        campo("CUNIDADECALC").setAsString(rtl::FloatToStr(unidades) + QStringLiteral(" ") + unidade);
}

// ---- completion ------------------------------------------------------------------

void TDM::ConcluirVenda()
{
    TraceExec(QStringLiteral("TDM.ConcluirVenda"), traceVendas(3));
    if (Concluindo || SalvandoSub)
        return;
    vxdb::DataSet &ven = VEN;
    const int numero = inteiroVenda(ven, "VEN_CODIGO");
    const QVariantMap venda{{QStringLiteral("VENDA"), numero}};

    // The levelling post takes the kept values anew; a failure puts back the
    // ones of the save being undone, so the next save checks against them.
    const rtl::Currency fiadoAnterior = FiadoAnterior;
    const int clienteAnterior = ClienteAnterior, funcionarioAnterior = FuncionarioAnterior,
              pagoAnterior = PagoAnterior;
    bool concluida = false;
    auto saida = qScopeGuard([&] {
        Concluindo = false;
        if (!concluida) {
            FiadoAnterior = fiadoAnterior;
            ClienteAnterior = clienteAnterior;
            FuncionarioAnterior = funcionarioAnterior;
            PagoAnterior = pagoAnterior;
        }
    });
    // Joins the unit of the post; alone when the sale was posted without one.
    vxdb::UnitOfWork work(DBTrans);

    const int funcionario = inteiroVenda(ven, "FUN_CODIGO");
    if (funcionario != FuncionarioAnterior && ConfigInteger(QStringLiteral("CFG_PDV_COMISSAOPRODUTO")) == 0)
        executarVenda(
            *this,
            QStringLiteral("UPDATE VENDASITENS SET FUN_CODIGO = :FUNCIONARIO WHERE VEN_CODIGO = :VENDA"),
            {{QStringLiteral("FUNCIONARIO"), funcionario}, {QStringLiteral("VENDA"), numero}});
    executarVenda(*this, QStringLiteral("EXECUTE PROCEDURE SP_SETTOTALVENDA(:VENDA)"), venda);
    ven.Refresh();

    Concluindo = true;
    const rtl::Currency total = moedaVenda(ven, "VEN_TOTAL");
    // Payments that do not add up to the total: the difference goes to the
    // cash (all of the total when nothing was paid), unless unequal payments
    // are blocked.
    const rtl::Currency pago = GetTotalPago();
    if (pago != total) {
        if (pago == rtl::Currency() || ComparaTotal(pago, total) ||
            ConfigInteger(QStringLiteral("CFG_FORMASVENDABLOQ")) == 0) {
            ven.Edit();
            ven.FieldByName(QStringLiteral("VEN_DINHEIRO"))
                .setAsCurrency(moedaVenda(ven, "VEN_DINHEIRO") + total - pago);
            VXDBManager()->PostDataSet(&ven);
        } else {
            // Refused before the post as a rule; the save is undone with the
            // unit and the window stays in edit.
            Concluindo = false;
            MsgErro(QStringLiteral("Aviso"), textoPagamentosDiferentes(pago, total));
            rtl::Abort();
        }
    }

    const int fechada = inteiroVenda(ven, "VEN_PAGO");
    if (VXDBManager()->RecordChanged(&ven, kCamposCaixaVenda)) {
        const QString origem = origemVenda(numero);
        // Settled entries go with the rebuild: the user let them go before
        // the post; asked here only when the rebuild was not foreseen then.
        const bool confirmadas = g_parcelasConfirmadas.dm == this && g_parcelasConfirmadas.venda == numero;
        if (!confirmadas && temParcelasPagas(*this, numero) && !confirmaParcelasPagas())
            rtl::Abort();
        excluirCaixaVenda(numero);
        if (fechada == 0)
            LancarPagamentos(
                origem, QStringLiteral("VENDA Nº ") + rtl::FormatFloat(QStringLiteral("000000"), numero),
                ven.FieldByName(QStringLiteral("VEN_DATA")).AsDate(), QStringLiteral("VENDA"),
                inteiroVenda(ven, "CON_CODIGO"), inteiroVenda(ven, "CAR_CODIGO"),
                inteiroVenda(ven, "CAR_CODIGODEB"), moedaVenda(ven, "VEN_DINHEIRO"),
                moedaVenda(ven, "VEN_TICKET"), moedaVenda(ven, "VEN_CHEQUE"), moedaVenda(ven, "VEN_CARTAO"),
                moedaVenda(ven, "VEN_CARTAODEB"), moedaVenda(ven, "VEN_PARCELADO"),
                moedaVenda(ven, "VEN_PIX"), ConfigText(QStringLiteral("CFG_PIXCONTA")));
    }

    const int entrega = inteiroVenda(ven, "VEN_ENTREGA");
    const bool produzirCaixa = ConfigInteger(QStringLiteral("CFG_VENDA_NAOPRODUZIRCAIXA")) == 1;
    if (fechada == 0 && (entrega > 0 || produzirCaixa)) {
        if (entrega > 0) {
            executarVenda(*this, QStringLiteral("EXECUTE PROCEDURE SP_VENDAENTREGAR(:VENDA)"), venda);
        } else {
            executarVenda(*this, QStringLiteral("DELETE FROM ENTREGAR WHERE VEN_CODIGO = :VENDA"), venda);
            executarVenda(*this, QStringLiteral("DELETE FROM ENTREGUE WHERE VEN_CODIGO = :VENDA"), venda);
        }
        executarVenda(*this, QStringLiteral("EXECUTE PROCEDURE SP_VENDAPRODUZIR(:VENDA)"), venda);
    } else {
        executarVenda(*this, QStringLiteral("DELETE FROM PRODUZIR WHERE VEN_CODIGO = :VENDA"), venda);
        executarVenda(*this, QStringLiteral("DELETE FROM ENTREGAR WHERE VEN_CODIGO = :VENDA"), venda);
        executarVenda(*this, QStringLiteral("DELETE FROM ENTREGUE WHERE VEN_CODIGO = :VENDA"), venda);
    }

    // Last: the items' stock, which locks the product rows until the commit.
    executarVenda(*this, QStringLiteral("EXECUTE PROCEDURE SP_VENDA_ESTOQUE(:VENDA)"), venda);

    // The prints come after the commit: a refused question or a printer error
    // never undoes the sale.
    TVendaImpressao imp;
    imp.numero = numero;
    imp.cliente = inteiroVenda(ven, "CON_CODIGO");
    imp.entrega = entrega;
    imp.pago = fechada;
    imp.total = moedaVenda(ven, "VEN_TOTAL");
    imp.fiado = moedaVenda(ven, "VEN_FIADO");
    imp.ticket = moedaVenda(ven, "VEN_TICKET");
    imp.parcelado = moedaVenda(ven, "VEN_PARCELADO");
    imp.producao = (entrega == 1 || entrega == 2 || produzirCaixa) && TemProducao();
    imp.etiquetas = TemEtiquetaProducao();
    imp.venda = imp.total != rtl::Currency() && !ImportandoPedidos;
    DBTrans.RunAfterCommit([this, imp] {
        Concluindo = true;
        auto fim = qScopeGuard([this] { Concluindo = false; });
        if (imp.producao)
            entrypoints::RunPrint(QStringLiteral("ImprimirVendaProd"), {imp.numero, false});
        if (imp.etiquetas)
            entrypoints::RunPrint(QStringLiteral("ImprimirVendaProdEtiq"), {imp.numero, false});
        if (!imp.venda)
            return;
        const QString ini = GetDirConfig(QStringLiteral("impressao.ini"));
        const int vias =
            LoadConfigFile(ini, QStringLiteral("GERAL"), QStringLiteral("VIASCUPOMVENDA"), 0).toInt();
        entrypoints::RunPrint(QStringLiteral("ImprimirVenda"), {imp.numero, false, false, false, vias + 1});
        const int cozinha =
            LoadConfigFile(ini, QStringLiteral("GERAL"), QStringLiteral("COZINHAENTREGA"), 0).toInt();
        if (imp.entrega != 0 && cozinha != 0)
            entrypoints::RunPrint(QStringLiteral("ImprimirVenda"), {imp.numero, false, false, true, cozinha});
        if (imp.fiado != rtl::Currency())
            entrypoints::RunPrint(QStringLiteral("ImprimirVendaFiado"),
                                  {imp.cliente, imp.numero, false,
                                   QVariant::fromValue((-imp.fiado).toDouble()), QStringLiteral("VENDA")});
        if (imp.total < imp.ticket)
            entrypoints::RunPrint(QStringLiteral("ImprimirVendaTicket"),
                                  {imp.cliente, false, (imp.ticket - imp.total).toDouble()});
        if (imp.parcelado != rtl::Currency() && imp.pago == 0)
            entrypoints::RunPrint(
                QStringLiteral("ImprimirParcelamento"),
                {false, QString(), QStringLiteral("VEN") + QString::number(imp.numero), imp.numero, 1});
        entrypoints::RunPrint(QStringLiteral("ImprimirVendaCupomProdutos"));
    });
    work.CommitRetaining();
    concluida = true;
    g_parcelasConfirmadas = {};
}

void TDM::LancaCaixa(const QString &Historico, const QString &ID, const QDate &Data, rtl::Currency Credito,
                     rtl::Currency Debito, const QString &Categoria, const QString &Plano,
                     const QString &Forma, int Cliente)
{
    TraceExec(QStringLiteral("TDM.LancaCaixa"), traceVendas(4));
    TVXCaiLancar l;
    l.Historico = Historico;
    l.ID = ID;
    l.Data = Data;
    l.Credito = Credito;
    l.Debito = Debito;
    l.Categoria = Categoria;
    l.Plano = Plano;
    l.Forma = Forma;
    l.Cliente = Cliente;
    caixa_lancar(l);
}
