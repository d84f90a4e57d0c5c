// The payment check and the hand-over of a movement's payments to the cash
// book, shared by sales, service orders, rentals and tab receipts.
#include "movimentos.h"

#include "dm.h"
#include "platform/rtl/dateutils.h"
#include "vx_caixa.h"
#include "vx_trataerros.h"

#include <QScopeGuard>
#include <QVariantMap>

#include <algorithm>

namespace {

const QString kTraceMovimentos = QStringLiteral("MOVIMENTOS");

QString traceMovimentos(int line)
{
    return kTraceMovimentos + QString::number(line);
}

// A card's terms as the cash book wants them; a card not read keeps these.
struct TCartaoTermos
{
    QString plano = QStringLiteral("CAIXA");
    QString nome;
    int dias = 0;
    double taxa = 0;
    double tarifa = 0;
    bool parcelar = false;
};

void lerCartao(TDM &dm, int codigo, int aPrazo, TCartaoTermos &termos)
{
    dm.DataCase.OpenDataSetSQL(QStringLiteral("CAR"), QStringLiteral("WHERE CAR_CODIGO = :CODIGO"), 0,
                               QVariantMap{{QStringLiteral("CODIGO"), codigo}});
    vxdb::DataSet &car = dm.CAR;
    if (car.IsEmpty())
        return;
    const auto campo = [&car](const char *nome) -> vxdb::Field & {
        return car.FieldByName(QLatin1String(nome));
    };
    termos.dias = campo("CAR_DIAS").AsInteger();
    termos.taxa = campo("CAR_DESCONTO").AsFloat();
    termos.tarifa = campo("CAR_DESCONTO2").AsFloat();
    termos.nome = campo("CAR_NOME").AsString();
    const QString plano = campo("CAR_PLANO").AsString().trimmed();
    if (!plano.isEmpty())
        termos.plano = plano;
    if (aPrazo == 0)
        termos.parcelar = campo("CAR_APRAZO").AsInteger() == 0;
}

} // namespace

bool ComparaTotal(rtl::Currency A, rtl::Currency B)
{
    const rtl::Currency centavo = rtl::Currency::fromRaw(100);
    return B - centavo < A && A < B + centavo;
}

bool ComparaTotal(double A, double B)
{
    return B - 0.01 < A && A < B + 0.01;
}

int DiasPrazoCliente(int Forma, int Dias, const QDate &Hoje)
{
    if (Forma == 1)
        return Dias;
    if (Forma != 2 || Dias <= 0)
        return 0; // a day of the month of 0 or less names no date: due at once
    const int dia = std::min(Dias, Hoje.daysInMonth());
    if (dia > Hoje.day())
        return dia - Hoje.day();
    const QDate proximo = Hoje.addMonths(1);
    const QDate vencimento(proximo.year(), proximo.month(), std::min(Dias, proximo.daysInMonth()));
    return static_cast<int>(Hoje.daysTo(vencimento));
}

void LancarPagamentos(const QString &ID, const QString &Historico, const QDate &Data,
                      const QString &Categoria, int Cliente, int CartaoCredito, int CartaoDebito,
                      rtl::Currency Dinheiro, rtl::Currency Ticket, rtl::Currency Cheque,
                      rtl::Currency Cartao, rtl::Currency CartaoDeb, rtl::Currency Parcelado,
                      rtl::Currency Pix, const QString &PlanoPix)
{
    TraceExec(QStringLiteral("LancarPagamentos"), traceMovimentos(1));
    TDM &dm = *DM;
    auto fecharCartao = qScopeGuard([&dm] { dm.CAR.Close(); });

    if (!dm.CFG.Active())
        dm.CFG.Open();
    const int aPrazo = dm.CFG.FieldByName(QStringLiteral("CFG_CARTAOAPRAZO")).AsInteger();
    TCartaoTermos credito, debito;
    credito.parcelar = debito.parcelar = aPrazo == 1;
    if (Cartao != rtl::Currency())
        lerCartao(dm, CartaoCredito, aPrazo, credito);
    if (CartaoDeb != rtl::Currency())
        lerCartao(dm, CartaoDebito, aPrazo, debito);

    // The customer's offset of the instalments' first due date, read only
    // for an amount on instalments (nothing else uses it), as the cards'
    // terms are read only for a card amount: CON as it is when it shows the
    // customer, else opened on the customer and closed again (as the credit
    // checks do).
    int diasPrazo = 0;
    if (Parcelado != rtl::Currency()) {
        vxdb::DataSet &con = dm.CON;
        const bool abriuCliente = !con.Active() || con.IsEmpty() ||
                                  con.FieldByName(QStringLiteral("CON_CODIGO")).AsInteger() != Cliente;
        if (abriuCliente)
            dm.DataCase.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = :CODIGO"), 0,
                                       QVariantMap{{QStringLiteral("CODIGO"), Cliente}});
        auto fecharCliente = qScopeGuard([&con, abriuCliente] {
            if (abriuCliente)
                con.Close();
        });
        if (!con.IsEmpty())
            diasPrazo = DiasPrazoCliente(con.FieldByName(QStringLiteral("CON_PARCELADOFORMA")).AsInteger(),
                                         con.FieldByName(QStringLiteral("CON_PARCELADODIAS")).AsInteger(),
                                         rtl::Date());
    }

    const bool abriu = !caixa_dataset();
    if (abriu)
        caixa_opendataset(vxcaixa::filtroVazio());
    auto fecharCaixa = qScopeGuard([abriu] {
        if (abriu)
            caixa_closedataset();
    });
    dm.CAR.Close();

    TVXCaiMultiPagto p;
    p.ID = ID;
    p.Historico = Historico;
    p.Categoria = Categoria;
    p.Data = Data;
    p.Dinheiro = Dinheiro;
    p.Cheque = Cheque;
    p.CartaoCredito = Cartao;
    p.CartaoDebito = CartaoDeb;
    p.Ticket = Ticket;
    p.APrazo = Parcelado;
    p.Pix = Pix;
    p.Plano = QStringLiteral("CAIXA");
    p.PlanoCredito = credito.plano;
    p.PlanoDebito = debito.plano;
    p.FormaCredito = credito.nome;
    p.FormaDebito = debito.nome;
    p.Cliente = Cliente;
    p.DiasCredito = credito.dias;
    p.DiasDebito = debito.dias;
    p.DiasPrazo = diasPrazo;
    p.TaxaCredito = credito.taxa;
    p.TaxaDebito = debito.taxa;
    p.TarifaCredito = credito.tarifa;
    p.TarifaDebito = debito.tarifa;
    p.ParcelarCredito = credito.parcelar;
    p.ParcelarDebito = debito.parcelar;
    p.PlanoPix = PlanoPix;
    caixa_lancarmultipagtocredito(p);
}
