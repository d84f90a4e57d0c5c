// TDM's checks before a sale, service order or rental is posted: stock,
// item discount and the customer's credit; the calculated totals of the
// cash-register openings; the digit filter of tax numbers.
#include "dm.h"

#include "platform/rtl/regional.h"
#include "platform/rtl/strutils.h"
#include "vx_dialog.h"
#include "vx_math.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include <QVariantMap>

#include <memory>

namespace {

const QString kTraceDMVerificacoes = QStringLiteral("DMVERIFICACOES");

// Builds the trace code from the method's running number in this file: 2 gives DMVERIFICACOES2.
QString traceDMVerificacoes(int line)
{
    return kTraceDMVerificacoes + QString::number(line);
}

// Stock quantities have six decimals in the database; compared after
// rounding there, so binary noise (0.3 - 0.1 < 0.2) refuses nothing.
constexpr int kCasasEstoque = 6;

// A sum over the code bound as :CODIGO (and, when the statement names it, the
// order-pad item as :ITEM); null sums count as 0.
std::unique_ptr<vxdb::Query> abrirSoma(TDM &dm, const QString &sql, int codigo, int item = 0)
{
    // The caller owns the opened query and reads its first field; it closes over no shared
    // dataset, so sums can run while CON or PRO is in use.
    auto q = std::make_unique<vxdb::Query>(&dm.BaseDados, &dm.DBTrans);
    q->setSQL(sql);
    q->ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    // Statements without :ITEM are allowed, so the parameter is looked up before it is bound.
    if (q->Params().FindParam(QStringLiteral("ITEM")))
        q->ParamByName(QStringLiteral("ITEM")).setAsInteger(item);
    q->Open();
    return q;
}

// SUM over no matching rows still returns one row, holding null, so testing IsEmpty alone would
// not be enough.
double somaQtde(TDM &dm, const QString &sql, int codigo, int item)
{
    const auto q = abrirSoma(dm, sql, codigo, item);
    return q->IsEmpty() || q->Fields(0).IsNull() ? 0.0 : q->Fields(0).AsFloat();
}

// The money counterpart of somaQtde, kept in Currency so that comparisons with limits stay exact.
rtl::Currency somaMoeda(TDM &dm, const QString &sql, int codigo)
{
    const auto q = abrirSoma(dm, sql, codigo);
    return q->IsEmpty() || q->Fields(0).IsNull() ? rtl::Currency() : q->Fields(0).AsCurrency();
}

// The customer's row for a check. When the customer is the current row of
// CON, that row is read and CON stays as it is; otherwise CON is opened on
// the customer through the case and closed again when the check ends.
class TDMClienteAberto
{
  public:
    // Reuses CON only when it is open, has a row and that row is this customer. In any other case
    // the open replaces what CON held, and the earlier row is not restored afterwards.
    TDMClienteAberto(TDM &dm, int cliente) : m_dm(dm)
    {
        vxdb::DataSet &con = dm.CON;
        if (con.Active() && !con.IsEmpty() &&
            con.FieldByName(QStringLiteral("CON_CODIGO")).AsInteger() == cliente)
            return;
        dm.DataCase.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = :CODIGO"), 0,
                                   QVariantMap{{QStringLiteral("CODIGO"), cliente}});
        // Set after the open has succeeded, so the destructor closes only what this object opened.
        m_abriu = true;
    }
    ~TDMClienteAberto()
    {
        if (m_abriu)
            m_dm.CON.Close();
    }
    // A copy would carry the flag too and close CON while the other object still reads from it.
    TDMClienteAberto(const TDMClienteAberto &) = delete;
    TDMClienteAberto &operator=(const TDMClienteAberto &) = delete;

    // Reads the current row of CON at the time of the call, so CON must not be moved while this
    // object is in use.
    rtl::Currency Moeda(const char *campo) const
    {
        return m_dm.CON.FieldByName(QLatin1String(campo)).AsCurrency();
    }
    int Inteiro(const char *campo) const { return m_dm.CON.FieldByName(QLatin1String(campo)).AsInteger(); }

  private:
    TDM &m_dm;
    bool m_abriu = false;
};

} // namespace

// Opens the configuration on first use and leaves it open, so later calls read the same loaded
// row.
int TDM::ConfigInteger(const QString &Campo)
{
    if (!CFG.Active())
        CFG.Open();
    return CFG.FieldByName(Campo).AsInteger();
}

double TDM::ConfigFloat(const QString &Campo)
{
    if (!CFG.Active())
        CFG.Open();
    return CFG.FieldByName(Campo).AsFloat();
}

// True means the discount may be given. Without a positive value there is no percentage to
// compute, and a limit of zero or less means no limit at all.
bool TDM::CheckPodeDesconto(double Desconto, double Valor)
{
    TraceExec(QStringLiteral("TDM.CheckPodeDesconto"), traceDMVerificacoes(1));
    if (Valor <= 0 || Desconto <= 0)
        return true;
    const double limite = ConfigFloat(QStringLiteral("CFG_LIMITE_DESCONTO"));
    // With a limit of 10, a discount of 10.00 on 99.95 is 10.005 % and passes; 10.02 on 100 is
    // 10.02 % and is refused.
    if (limite <= 0)
        return true;
    // A hundredth of a point of tolerance, for discounts typed as amounts.
    return limite + 0.01 >= Desconto / Valor * 100;
}

// Compares the wanted quantity with the stock left after what open order pads hold. ItemComanda is
// the pad item being changed, whose own quantity must not count against it. Unless an early return
// applies, PRO is left open on the product.
bool TDM::CheckTemEstoque(int Produto, int ItemComanda, double Qtde, bool Mensagem)
{
    TraceExec(QStringLiteral("TDM.CheckTemEstoque"), traceDMVerificacoes(2));
    // 0 turns the check off. 1 exempts product types 3, 5 and 6; 2 exempts only 5 and 6, so own
    // products are checked too; any other value checks every type.
    const int bloqueio = ConfigInteger(QStringLiteral("CFG_PDV_BLOQESTOQUEZERO"));
    if (bloqueio == 0 || Qtde <= 0)
        return true;
    DataCase.OpenDataSetSQL(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = :CODIGO"), 0,
                            QVariantMap{{QStringLiteral("CODIGO"), Produto}});
    // 3 own products, 5 services, 6 generic products without stock.
    const int tipo = PRO.FieldByName(QStringLiteral("PRO_TIPO")).AsInteger();
    if (bloqueio == 1 && (tipo == 3 || tipo == 5 || tipo == 6))
        return true;
    if (bloqueio == 2 && (tipo == 5 || tipo == 6))
        return true;

    // With 4 units on pads, 3 of them on the item being changed, only 1 counts as reserved; from a
    // stock of 10 that leaves 9.
    const double reservado = somaQtde(*this,
                                      QStringLiteral("SELECT SUM(CIN_QTDE) AS TOTAL FROM COMANDASITENS "
                                                     "WHERE PRO_CODIGO = :CODIGO AND CIN_CODIGO <> :ITEM"),
                                      Produto, ItemComanda);
    const double estoque = PRO.FieldByName(QStringLiteral("PRO_ESTOQUE")).AsFloat();
    const double disponivel = Arredondar(estoque - reservado, kCasasEstoque);
    // An exact fit is enough: stock 5 with 3 reserved allows 2.
    const bool tem = Arredondar(Qtde, kCasasEstoque) <= disponivel;
    // The flag governs only the message; the result is the same without it.
    if (!tem && Mensagem) {
        const QString cr = QStringLiteral("\r");
        MsgErro(QStringLiteral("Aviso"),
                QStringLiteral("O produto ") + PRO.FieldByName(QStringLiteral("PRO_NOME")).AsString() +
                    QStringLiteral(" não possui estoque suficiente para a operação!") + cr + cr +
                    QStringLiteral("Estoque atual: ") + rtl::FloatToStr(estoque) + cr +
                    QStringLiteral("Reservado em comandas: ") + rtl::FloatToStr(reservado) + cr +
                    QStringLiteral("Estoque disponível: ") + rtl::FloatToStr(disponivel) + cr +
                    QStringLiteral("Estoque necessário: ") + rtl::FloatToStr(Qtde));
    }
    return tem;
}

// Runs CheckTemEstoque over the items of one sale, service order or rental, chosen by Tipo. An
// unknown Tipo passes without opening anything.
bool TDM::CheckTemEstoqueVenda(int Numero, const QString &Tipo)
{
    TraceExec(QStringLiteral("TDM.CheckTemEstoqueVenda"), traceDMVerificacoes(3));
    // CheckTemEstoque would pass each item anyway with this setting; returning here spares opening
    // the items.
    if (ConfigInteger(QStringLiteral("CFG_PDV_BLOQESTOQUEZERO")) == 0)
        return true;

    // The items of the head, the column that marks an item never checked
    // (it was added while the head was open) and its quantity.
    QString caso, condicao, estoque, qtde;
    bool soNaoDevolvidos = false;
    if (Tipo == QLatin1String("VENDA")) {
        caso = QStringLiteral("VEI");
        condicao = QStringLiteral("WHERE V.VEN_CODIGO = :CODIGO ORDER BY VEI_CODIGO");
        estoque = QStringLiteral("VEI_ESTOQUE");
        qtde = QStringLiteral("VEI_QTDE");
    } else if (Tipo == QLatin1String("O.S")) {
        OSI.Close();
        caso = QStringLiteral("OSI");
        condicao = QStringLiteral("WHERE O.OSE_CODIGO = :CODIGO");
        estoque = QStringLiteral("OSI_ESTOQUE");
        qtde = QStringLiteral("OSI_QTDE");
    } else if (Tipo == QLatin1String("LOCA")) {
        caso = QStringLiteral("LOI");
        // Returned items are left out by the query and tested again on the row below, because they
        // no longer take stock.
        condicao = QStringLiteral("WHERE LOI_DEVOLVIDO IS NULL AND LOCACAOITENS.LOC_CODIGO = :CODIGO");
        estoque = QStringLiteral("LOI_ESTOQUE");
        qtde = QStringLiteral("LOI_QTDE");
        soNaoDevolvidos = true;
    } else {
        return true;
    }

    DataCase.OpenDataSetSQL(caso, condicao, 0, QVariantMap{{QStringLiteral("CODIGO"), Numero}});
    // The case name is also the dataset's name, so each branch above must set caso to one that
    // DataSetByName knows.
    vxdb::DataSet &itens = *DataSetByName(caso);
    bool tem = true;
    // Stops on the failing item, which stays the current row.
    for (itens.First(); tem && !itens.Eof();) {
        // A zero in the stock column skips the item; only a nonzero mark sends it to the check.
        const bool verificar =
            itens.FieldByName(estoque).AsInteger() != 0 &&
            (!soNaoDevolvidos || itens.FieldByName(QStringLiteral("LOI_DEVOLVIDO")).IsNull());
        // -1 stands for no order-pad item, so reservations on the pads count in full. The message
        // is on, and the user sees which product failed.
        if (verificar)
            tem = CheckTemEstoque(itens.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger(), -1,
                                  itens.FieldByName(qtde).AsFloat(), true);
        // Next runs only after a pass; moving on unconditionally would lose the failing row that
        // the caller finds as current.
        if (tem)
            itens.Next();
    }
    return tem;
}

// Limit 500 with a balance of 420 leaves 80: a sale of 80.00 passes and one of 80.01 does not. The
// result is computed before the local object closes CON.
bool TDM::CheckLimiteFiado(int Cliente, double Valor)
{
    TraceExec(QStringLiteral("TDM.CheckLimiteFiado"), traceDMVerificacoes(4));
    const TDMClienteAberto cliente(*this, Cliente);
    return cliente.Moeda("CON_LIMITE") - cliente.Moeda("CON_SALDO") >= rtl::Currency(Valor);
}

// Decides by the customer's block setting: 0 allows, 1 depends on overdue entries, anything else
// refuses. The amount of the new sale plays no part; CheckVendaPrazo2 covers that.
bool TDM::CheckVendaPrazo(int Cliente)
{
    TraceExec(QStringLiteral("TDM.CheckVendaPrazo"), traceDMVerificacoes(5));
    const TDMClienteAberto cliente(*this, Cliente);
    switch (cliente.Inteiro("CON_BLOQVENDASPRAZO")) {
    case 0:
        return true;
    case 1:
        // Allowed while nothing of the customer is overdue.
        return somaMoeda(
                   *this,
                   QStringLiteral("SELECT SUM(CAI_CREDITO) AS TOTAL FROM CAIXA WHERE CAIXA.CON_CODIGO = "
                                  ":CODIGO AND CAI_PAGAMENTO IS NULL AND CAI_VENCIMENTO < CURRENT_DATE"),
                   Cliente) <= rtl::Currency();
    default:
        return false;
    }
}

// Returns the credit still free for sales on terms. It can be negative: a limit of 300 with 350
// open gives -50.
rtl::Currency TDM::CheckVendaPrazo2(int Cliente)
{
    TraceExec(QStringLiteral("TDM.CheckVendaPrazo2"), traceDMVerificacoes(6));
    const TDMClienteAberto cliente(*this, Cliente);
    // Counts every unpaid entry, due or not, unlike the overdue sum in CheckVendaPrazo.
    const rtl::Currency aberto = somaMoeda(
        *this,
        QStringLiteral("SELECT SUM(CAI_CREDITO) AS TOTAL FROM CAIXA WHERE CAI_PAGAMENTO IS NULL AND "
                       "CON_CODIGO = :CODIGO"),
        Cliente);
    const rtl::Currency limite = cliente.Moeda("CON_LIMITEPRAZO");
    // A limit of zero means unlimited and is answered with 999999999 in money, whatever is open.
    // The raw count has four decimals, and the int64_t factor keeps the product from overflowing a
    // 32-bit int.
    if (limite == rtl::Currency())
        return rtl::Currency::fromRaw(int64_t(999999999) * 10000);
    return limite - aberto;
}

// Combines the block setting and the free credit, telling the user about each failure. A zero
// amount passes before the customer is read.
bool TDM::CheckLimitePrazo(int Cliente, rtl::Currency Valor)
{
    TraceExec(QStringLiteral("TDM.CheckLimitePrazo"), traceDMVerificacoes(7));
    if (Valor == rtl::Currency())
        return true;
    bool pode = true;
    // Both messages may come, one after the other.
    if (!CheckVendaPrazo(Cliente)) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("O cliente não está autorizado a comprar em cheque ou parcelado!"));
        pode = false;
    }
    const rtl::Currency disponivel = CheckVendaPrazo2(Cliente);
    // Using up the credit exactly is allowed; a negative balance refuses any positive amount.
    if (Valor > disponivel) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("O cliente não não possui saldo disponível para compras a prazo!\r"
                               "Saldo disponível: ") +
                    rtl::CurrencyText(disponivel.toDouble()));
        pode = false;
    }
    return pode;
}

// Filters only; length and check digits are not tested here.
QString TDM::LimpaCPF(const QString &Texto)
{
    TraceExec(QStringLiteral("TDM.LimpaCPF"), traceDMVerificacoes(8));
    return ExtractNumbers(Texto);
}

// Fills the three calculated fields of the current record from its stored columns, so it reads and
// writes the one dataset it is given.
void TDM::CalculaPDV(vxdb::DataSet &DataSet)
{
    const auto valor = [&DataSet](const char *campo) {
        return DataSet.FieldByName(QLatin1String(campo)).AsCurrency();
    };
    // Adds drawer and received amounts to the cheque sales: 100 sold, 20 in the drawer and 30
    // received give 150.
    DataSet.FieldByName(QStringLiteral("CCHEQUE"))
        .setAsCurrency(valor("PDV_VENDASCHEQUE") + valor("PDV_GAVETACHEQUE") + valor("PDV_FIADORECEBIDOC"));
    DataSet.FieldByName(QStringLiteral("CTICKET"))
        .setAsCurrency(valor("PDV_VENDASTICKET") + valor("PDV_GAVETATICKET") + valor("PDV_FIADORECEBIDOT"));
    // Sums the sales columns alone; in that example only the 100 reaches CTOTALVENDAS. A new means
    // of payment needs its column in this list.
    rtl::Currency vendas;
    for (const char *campo :
         {"PDV_VENDASDINHEIRO", "PDV_VENDASCHEQUE", "PDV_VENDASCARTAO", "PDV_VENDASTICKET", "PDV_VENDASFIADO",
          "PDV_VENDASPARCELADO", "PDV_VENDASCARTAODEB", "PDV_VENDASPIX"})
        vendas += valor(campo);
    DataSet.FieldByName(QStringLiteral("CTOTALVENDAS")).setAsCurrency(vendas);
}
