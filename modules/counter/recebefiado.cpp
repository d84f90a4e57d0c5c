/*
 * Records a payment on the tab of the contact that is current in dm.CON. After two checks on the
 * payer, the balance is refreshed and a dialog collects amount, date and form. One unit of work
 * then writes the FIADO row and makes an id from its key; the CAIXA entries carry that id, and the
 * later steps count them, tie them to the register and reopen them by it. The steps share dm's
 * datasets and its transaction, so their order matters.
 */
#include "recebefiado.h"

#include "dm.h"
#include "entrypoints.h"
#include "formpdvpagafiado.h"
#include "movimentos.h"
#include "platform/ui/modal.h"
#include "vx_caixa.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_trataerros.h"

#include <QScopeGuard>

namespace {

const QString kTraceRecebeFiado = QStringLiteral("RECEBEFIADO");
const QString kHistoricoFiado = QStringLiteral("PAGAMENTO DE CONTA FIADO");

// Returns the code of the contact that RecebeFiado refuses as a payer, from the configuration
// dataset when it is open with a row, otherwise from a query.
int consumidorFiado(TDM &dm)
{
    vxdb::DataSet &cfg = dm.CFG;
    if (cfg.Active() && !cfg.IsEmpty())
        return cfg.FieldByName(QStringLiteral("CON_CODIGO_CONSUMIDOR")).AsInteger();
    // Ordering by CFG_CODIGO makes FIRST 1 pick the row with the lowest code, not an arbitrary
    // one.
    return VXDBManager()->GetValueInteger(
        QStringLiteral("CON_CODIGO_CONSUMIDOR"),
        QStringLiteral("SELECT FIRST 1 CON_CODIGO_CONSUMIDOR FROM CONFIGURA ORDER BY CFG_CODIGO"));
}

// The register the new entries belong to: the current PDV row, only while it
// is an open register (a closed or missing one would tie them to nothing or
// to a day already counted).
int caixaAbertoAtual(TDM &dm)
{
    vxdb::DataSet &pdv = dm.PDV;
    // A PDV row still being inserted or edited does not count as the current register; the caller
    // then gets 0 and leaves PDV_CODIGO alone.
    if (!pdv.Active() || pdv.IsEmpty() || pdv.State() != vxdb::DataSetState::Browse)
        return 0;
    const int codigo = pdv.FieldByName(QStringLiteral("PDV_CODIGO")).AsInteger();
    if (codigo <= 0)
        return 0;
    // The dataset may hold a row read before the register was closed, so the database is asked
    // again, in the same transaction as the writes.
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(QStringLiteral("SELECT PDV_CODIGO FROM PDV WHERE PDV_CODIGO = :PDV AND PDV_DATAFECHA IS NULL"));
    q.ParamByName(QStringLiteral("PDV")).setAsInteger(codigo);
    q.Open();
    return q.Eof() ? 0 : codigo;
}

int lancamentosDaOrigem(TDM &dm, const QString &id)
{
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(QStringLiteral("SELECT COUNT(*) AS TOTAL FROM CAIXA WHERE CAI_ID = :ID"));
    q.ParamByName(QStringLiteral("ID")).setAsString(id);
    q.Open();
    return q.Fields(0).AsInteger();
}

} // namespace

void RecebeFiado(TDM &dm)
{
    TraceExec(QStringLiteral("TDM.RecebeFiado"), kTraceRecebeFiado + QStringLiteral("1"));
    vxdb::DataSet &con = dm.CON;
    const int cliente =
        con.Active() && !con.IsEmpty() ? con.FieldByName(QStringLiteral("CON_CODIGO")).AsInteger() : 0;
    if (cliente == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum cliente selecionado!"));
        return;
    }
    if (cliente == consumidorFiado(dm)) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("O cliente consumidor não pode realizar pagamentos fiado!"));
        return;
    }
    TVXDBManager *m = VXDBManager();
    // The procedure runs before the refresh, and the refresh before CON_SALDO is read; in another
    // order the dialog would open on the balance held from earlier. The call has already been made
    // when the clerk cancels the dialog.
    m->ExecuteScript(QStringLiteral("EXECUTE PROCEDURE SP_ATUALIZAFIADO(") + QString::number(cliente) +
                         QLatin1Char(')'),
                     false);
    con.Refresh();
    dm.DataCase.OpenDataSetSQL(QStringLiteral("CAI"), QStringLiteral("WHERE CAI_CODIGO > 999999999"), 0);

    TFrmPDVPagaFiado f;
    f.setSaldo(con.FieldByName(QStringLiteral("CON_SALDO")).AsCurrency());
    if (f.ShowModal() != ui::mrOk)
        return;
    const QString conta = f.Conta().trimmed().isEmpty() ? QStringLiteral("CAIXA") : f.Conta();
    const rtl::Currency valor = f.Recebido();
    const QDate data = f.Data();
    const int forma = f.FormaPagamento();
    const bool boleto = f.Boleto();
    const QDate dataBoleto = f.DataBoleto();
    const QString nome = con.FieldByName(QStringLiteral("CON_NOME")).AsString();
    const int cartao = f.Cartao();

    // The tab row, its entries, the register link and the boleto's due date are
    // one change: a failure anywhere leaves tab, cash book and balance as they were.
    bool emitirBoleto = false;
    {
        dm.RecebendoFiado = true;
        // The guard is declared before unidade and so destroyed after it: RecebendoFiado stays
        // true until the unit of work has ended, and is cleared on a normal exit and on an
        // exception alike.
        auto fimFiado = qScopeGuard([&dm] { dm.RecebendoFiado = false; });
        vxdb::UnitOfWork unidade(dm.DBTrans);
        try {
            // The tab row is stamped with the server's date and time, while the cash-book entries
            // below take the date chosen in the dialog; the two can differ.
            const QDate hoje =
                m->GetValueVariant(QStringLiteral("DATA"), QStringLiteral("SELECT DATA FROM SP_SERVERDATE"))
                    .toDate();
            const QTime agora =
                m->GetValueVariant(QStringLiteral("HORA"), QStringLiteral("SELECT HORA FROM SP_SERVERTIME"))
                    .toTime();
            const int pdv = caixaAbertoAtual(dm);

            dm.DataCase.OpenDataSetSQL(QStringLiteral("FIA"),
                                       QStringLiteral("WHERE FIADO.CON_CODIGO=") + QString::number(cliente),
                                       0);
            vxdb::DataSet &fia = dm.FIA;
            fia.Append();
            auto campo = [&fia](const char *nomeCampo) -> vxdb::Field & {
                return fia.FieldByName(QString::fromLatin1(nomeCampo));
            };
            campo("CON_CODIGO").setAsInteger(cliente);
            campo("FIA_MOTIVO").setAsString(QStringLiteral("PAGAMENTO DE CONTA"));
            campo("FIA_ID").Clear();
            campo("FIA_DATA").setAsDate(hoje);
            campo("FIA_HORA").setAsTime(agora);
            // A payment is a credit with no debit: against debits of 80,00, a credit of 50,00
            // leaves 30,00 owing.
            campo("FIA_CREDITO").setAsCurrency(valor);
            campo("FIA_DEBITO").setAsCurrency(rtl::Currency());
            campo("FIA_FORMA").setAsInteger(forma);
            campo("FIA_TEF_NRCONTROLE").Clear();
            // The register's totals count the tab payments received at it.
            if (pdv > 0)
                campo("PDV_CODIGO").setAsInteger(pdv);
            m->PostDataSet(&fia);
            // Built after the post, when the row's key is read back: FIA_CODIGO 57 gives "FIA57".
            const QString id = QStringLiteral("FIA") + QString::number(campo("FIA_CODIGO").AsInteger());

            if (boleto) {
                caixa_lancarvalordet(conta, QStringLiteral("BOLETO"), QStringLiteral("FIADO"), data, data,
                                     data, kHistoricoFiado, QString(), id, valor, rtl::Currency(), cliente);
            } else {
                // Puts the whole amount in the argument of the chosen form and zero in the others.
                // With 50,00 and forma 3, the CartaoCredito argument alone is 50,00. Inside the
                // lambda, f is a form number and hides the dialog of that name.
                auto como = [forma, valor](int f) { return f == forma ? valor : rtl::Currency(); };
                LancarPagamentos(id, kHistoricoFiado, data, QStringLiteral("FIADO"), cliente,
                                 forma == TFrmPDVPagaFiado::CartaoCredito ? cartao : 0,
                                 forma == TFrmPDVPagaFiado::CartaoDebito ? cartao : 0,
                                 como(TFrmPDVPagaFiado::Dinheiro), como(TFrmPDVPagaFiado::Ticket),
                                 como(TFrmPDVPagaFiado::Cheque), como(TFrmPDVPagaFiado::CartaoCredito),
                                 como(TFrmPDVPagaFiado::CartaoDebito), como(TFrmPDVPagaFiado::Parcelado),
                                 rtl::Currency(), QString());
                // An instalment plan left without finalising wrote nothing: the
                // tab must not be credited with no receivable behind it, and the
                // clerk is told that nothing was received.
                if (lancamentosDaOrigem(dm, id) == 0) {
                    MsgAviso(QStringLiteral("Aviso"),
                             QStringLiteral("O parcelamento não foi finalizado: o pagamento não foi "
                                            "registrado e a conta do cliente continua em aberto!"));
                    // Leaves through the catch below before the commit is reached, so the tab row
                    // posted above is not committed.
                    rtl::Abort();
                }
            }

            if (pdv > 0) {
                // Has to follow the writing of the entries, since it matches rows by CAI_ID and
                // would otherwise update none.
                vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
                q.setSQL(QStringLiteral("UPDATE CAIXA SET PDV_CODIGO = :PDV WHERE CAI_ID = :ID"));
                q.ParamByName(QStringLiteral("PDV")).setAsInteger(pdv);
                q.ParamByName(QStringLiteral("ID")).setAsString(id);
                q.ExecSQL();
            }

            dm.DataCase.OpenDataSetSQL(QStringLiteral("CAI"), QStringLiteral("WHERE CAI_ID = :ID"), 0,
                                       QVariantMap{{QStringLiteral("ID"), id}});
            vxdb::DataSet &cai = dm.CAI;
            if (boleto && dataBoleto.isValid() && !cai.IsEmpty()) {
                // The boleto is due on its own date: when that is later than the
                // entry's, the entry becomes money still to come on that date;
                // otherwise it stays paid as it was written.
                cai.Edit();
                // With an entry dated the 10th, a boleto for the 25th gets that due date and loses
                // its payment date; one for the 10th or earlier leaves both fields alone.
                // emitirBoleto is set in either case.
                if (dataBoleto > cai.FieldByName(QStringLiteral("CAI_DATA")).AsDate()) {
                    cai.FieldByName(QStringLiteral("CAI_VENCIMENTO")).setAsDate(dataBoleto);
                    cai.FieldByName(QStringLiteral("CAI_PAGAMENTO")).Clear();
                }
                m->PostDataSet(&cai);
                emitirBoleto = true;
            }
            unidade.CommitRetaining();
        } catch (...) {
            // A failed append or edit would leave the shared dataset outside browse state for the
            // next user of dm, so it is cancelled before the rethrow. unidade lives outside the
            // try and ends after these cancels.
            if (dm.FIA.State() != vxdb::DataSetState::Browse)
                dm.FIA.Cancel();
            if (dm.CAI.State() != vxdb::DataSetState::Browse)
                dm.CAI.Cancel();
            throw;
        }
    }

    // The prints come after the commit: a printer error never undoes the payment.
    if (emitirBoleto) {
        QVariantMap v{{QStringLiteral("Modo"), QStringLiteral("EMITIR")}};
        entrypoints::RunCall(QStringLiteral("TDM.BoletoCentral"), v);
    } else {
        entrypoints::RunPrint(
            QStringLiteral("ImprimirRecibo"),
            {nome, QStringLiteral("pagamento de conta pendente"), data, QVariant::fromValue(valor)});
    }
    entrypoints::RunPrint(QStringLiteral("ImprimirVendaFiado"),
                          {cliente, 0, false, QVariant::fromValue(valor), QStringLiteral("VENDA")});
}
