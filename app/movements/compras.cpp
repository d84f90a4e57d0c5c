// The rules of a purchase: the kept values of the head and its items, the
// product prices an item brings, the calculated fields, the completion after
// the head is posted (the debit through the instalment plan, then the print)
// and the receipt of goods still to arrive.
#include "dm.h"

#include "dmquery.h"
#include "entrypoints.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"
#include "vx_caixa.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_lib.h"
#include "vx_trataerros.h"

#include <QScopeGuard>
#include <QVariantMap>

namespace {

// Prefix shared by this unit's trace marks; traceCompras adds the number that tells one routine
// from another.
const QString kTraceCompras = QStringLiteral("COMPRAS");

// The argument is a fixed mark picked by the caller, not a source line: traceCompras(3) gives
// "COMPRAS3". Give a new routine a number not yet used here, or two routines leave the same mark.
QString traceCompras(int line)
{
    return kTraceCompras + QString::number(line);
}

// The columns whose change rebuilds the purchase's cash-book entries.
const QString kCamposCaixaCompra = QStringLiteral("COP_DATA;CON_CODIGO;COP_TOTAL;COP_PAGO;COP_FRETE");

// Hands back the live field of the current row, not a copy, so callers both read and write through
// it. The reference follows the dataset's cursor, so its value has to be read before the row
// changes.
vxdb::Field &campoCompra(const vxdb::DataSet &ds, const char *nome)
{
    return ds.FieldByName(QLatin1String(nome));
}

// The item's net unit cost and quantity, kept when its insert or edit begins.
void guardarCustoCompra(TDM &dm, const vxdb::DataSet &coi)
{
    // For a price of 10.00, a surcharge of 1.00 and a discount of 0.50 this keeps 10.50. It is the
    // sum COICalcFieldsEvent shows as CUNITARIO, held here as a double.
    dm.CustoCompraAnterior = campoCompra(coi, "COI_VALOR").AsFloat() +
                             campoCompra(coi, "COI_ACRESCIMO").AsFloat() -
                             campoCompra(coi, "COI_DESCONTO").AsFloat();
    // Both values live on the data module, one pair for the whole program, so they describe the
    // last item whose insert or edit began and are overwritten by the next.
    dm.QtdeCompraAnterior = campoCompra(coi, "COI_QTDE").AsFloat();
}

// A receipt row of goods arrived, dated by the database server's clock.
void gravarRecebimento(TDM &dm, const vxdb::DataSet &lista, double qtde)
{
    // COE must already be open, which abrirRecebimentos does for the callers. The list must stand
    // on the row being received, since the three keys below are copied from its current row.
    TVXDBManager *db = VXDBManager();
    vxdb::DataSet &coe = dm.COE;
    coe.Append();
    campoCompra(coe, "COP_CODIGO").setValue(campoCompra(lista, "COP_CODIGO").value());
    campoCompra(coe, "COI_CODIGO").setValue(campoCompra(lista, "COI_CODIGO").value());
    campoCompra(coe, "PRO_CODIGO").setValue(campoCompra(lista, "PRO_CODIGO").value());
    campoCompra(coe, "COE_DATA")
        .setValue(
            db->GetValueVariant(QStringLiteral("DATA"), QStringLiteral("SELECT DATA FROM SP_SERVERDATE")));
    campoCompra(coe, "COE_HORA")
        .setValue(
            db->GetValueVariant(QStringLiteral("HORA"), QStringLiteral("SELECT HORA FROM SP_SERVERTIME")));
    campoCompra(coe, "COE_QTDE").setAsFloat(qtde);
    // Each receipt is posted on its own, with no unit of work opened around it here.
    db->PostDataSet(&coe);
}

// Opens COE on the receipts of one item. The caller closes COE, and does so with a scope guard so
// that a failed post does not leave it open.
void abrirRecebimentos(TDM &dm, int item)
{
    dm.DataCase.OpenDataSetSQL(QStringLiteral("COMENTREGUES"), QStringLiteral("WHERE COI_CODIGO = :CODIGO"),
                               0, QVariantMap{{QStringLiteral("CODIGO"), item}});
}

// The row of the list of goods to arrive the command works on; null (with the
// message shown) when none is selected.
vxdb::DataSet *itemAReceber()
{
    // DMQuery may not exist yet, and that counts as nothing selected. The tests run left to right,
    // so COI_CODIGO is read only from an open list that has rows.
    vxdb::DataSet *lista = DMQuery ? static_cast<vxdb::DataSet *>(&DMQuery->QCOPENT) : nullptr;
    if (!lista || !lista->Active() || lista->IsEmpty() ||
        campoCompra(*lista, "COI_CODIGO").AsInteger() == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum item selecionado para baixar!"));
        return nullptr;
    }
    return lista;
}

// Closing and opening makes the list run its query again, so the rows shown are those after the
// receipts were written.
void reabrirAReceber(vxdb::DataSet &lista)
{
    lista.Close();
    lista.Open();
}

void recebimentoConcluido()
{
    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Processo concluído com sucesso!"));
}

} // namespace

// Ties the events of the purchase head (COP) and its items (COI) to this module's methods. The
// lambdas hold `this`, so they must not be called after the module is gone.
void TDM::InstallCompraHandlers()
{
    COPAfterEdit = [this](vxdb::DataSet &d) { COPAfterEditEvent(d); };
    COPAfterInsert = [this](vxdb::DataSet &d) { COPAfterInsertEvent(d); };
    COPAfterPost = [this](vxdb::DataSet &d) { COPAfterPostEvent(d); };
    COPCalcFields = [this](vxdb::DataSet &d) { COPCalcFieldsEvent(d); };
    COIAfterInsert = [this](vxdb::DataSet &d) { COIAfterInsertEvent(d); };
    COIBeforeEdit = [this](vxdb::DataSet &d) { COIBeforeEditEvent(d); };
    COIBeforePost = [this](vxdb::DataSet &d) { COIBeforePostEvent(d); };
    COICalcFields = [this](vxdb::DataSet &d) { COICalcFieldsEvent(d); };
    // The completion runs inside the post's unit of work: when it fails, the
    // unit rolls back and the window keeps the purchase in edit as typed.
    COP.KeepEditOnAfterPostError = true;
}

// Publishes the commands by name, so whoever runs one needs no knowledge of TDM. The table also
// holds the sale, service order and duplication commands, whose bodies are in descontos.cpp and
// duplicacao.cpp.
void TDM::RegistrarComandosCompras()
{
    using Metodo = void (TDM::*)(QObject *);
    const struct
    {
        // The text is the key of the registration, so a spelling such as
        // "Alicardescontoemsobreosprodutos1Click" has to stay the same here and wherever the
        // command is asked for by name.
        const char *nome;
        Metodo metodo;
    } comandos[] = {
        {"Baixarprodutoselecionado1Click", &TDM::Baixarprodutoselecionado1Click},
        {"Baixarparcialmenteprodutoselecionado1Click", &TDM::Baixarparcialmenteprodutoselecionado1Click},
        {"Baixartodososprodutos1Click", &TDM::Baixartodososprodutos1Click},
        {"Concederdescontosobreprodutos1Click", &TDM::Concederdescontosobreprodutos1Click},
        {"Aplicardescontoemsobreosprodutos1Click", &TDM::Aplicardescontoemsobreosprodutos1Click},
        {"Concederacrscimosobreprodutos1Click", &TDM::Concederacrscimosobreprodutos1Click},
        {"Cancelardescontossobreprodutos1Click", &TDM::Cancelardescontossobreprodutos1Click},
        {"Concederdescontosobreprodutos2Click", &TDM::Concederdescontosobreprodutos2Click},
        {"Concederacrscimosobreprodutos2Click", &TDM::Concederacrscimosobreprodutos2Click},
        {"Cancelardescontosacrscimossobreprodutos1Click",
         &TDM::Cancelardescontosacrscimossobreprodutos1Click},
        {"Aplicardescontosobreosprodutos1Click", &TDM::Aplicardescontosobreosprodutos1Click},
        {"Alicardescontoemsobreosprodutos1Click", &TDM::Alicardescontoemsobreosprodutos1Click},
        {"Aplicaracrscimosobreosprodutos1Click", &TDM::Aplicaracrscimosobreosprodutos1Click},
        {"Cancelardescontoseacrscimossobreosprodutoszerar1Click",
         &TDM::Cancelardescontoseacrscimossobreosprodutoszerar1Click},
        {"Duplicarvenda1Click", &TDM::Duplicarvenda1Click},
        {"Comissionaroutrofuncionrio1Click", &TDM::Comissionaroutrofuncionrio1Click},
    };
    for (const auto &c : comandos) {
        // Copied out of the row because the table is a local that is gone when the command runs;
        // capturing `c` by reference would dangle. DM is looked up at the moment of the click, and
        // without it the command does nothing.
        const Metodo metodo = c.metodo;
        entrypoints::RegisterCommand(QLatin1String(c.nome), [metodo](QObject *sender) {
            if (DM)
                (DM->*metodo)(sender);
        });
    }
}

// ---- head ----------------------------------------------------------------------

void TDM::COPAfterEditEvent(vxdb::DataSet &DataSet)
{
    // The kept values are what ConcluirCompra compares the saved purchase with. An edit begun
    // while a completion runs must not replace them, or the comparison would lose its starting
    // point.
    if (!Concluindo)
        VXDBManager()->SaveRecordState(&DataSet, kCamposCaixaCompra);
}

void TDM::COPAfterInsertEvent(vxdb::DataSet &DataSet)
{
    // A new purchase starts from the values it has right after the insert, so what is typed from
    // then on counts as a change when it is completed.
    VXDBManager()->SaveRecordState(&DataSet, kCamposCaixaCompra);
}

// The discount commands post the head too, so a purchase changed by them is completed by this same
// path.
void TDM::COPAfterPostEvent(vxdb::DataSet &)
{
    ConcluirCompra();
}

// The amount shown is goods plus freight, the same sum that ConcluirCompra enters in the cash
// book. Change both together.
void TDM::COPCalcFieldsEvent(vxdb::DataSet &DataSet)
{
    campoCompra(DataSet, "CTOTAL")
        .setAsCurrency(campoCompra(DataSet, "COP_TOTAL").AsCurrency() +
                       campoCompra(DataSet, "COP_FRETE").AsCurrency());
}

void TDM::ConcluirCompra()
{
    TraceExec(QStringLiteral("TDM.ConcluirCompra"), traceCompras(1));
    // Concluindo stops a completion from starting inside another one; SalvandoSub makes a post
    // pass without completion. The test comes before the guard below, so an early return never
    // clears a flag that an outer call has set.
    if (Concluindo || SalvandoSub)
        return;
    vxdb::DataSet &cop = COP;
    // Reads the stored row back, so the number and amounts used below are those the database
    // holds.
    cop.Refresh();
    Concluindo = true;
    // Clears the flag on an exception as well; left set, it would make later purchases skip their
    // completion.
    auto saida = qScopeGuard([this] { Concluindo = false; });
    // Joins the unit of the post; alone when the purchase was posted without one.
    vxdb::UnitOfWork work(DBTrans);

    const int numero = campoCompra(cop, "COP_CODIGO").AsInteger();
    // When none of the listed columns changed, the cash-book entries stay untouched, but the print
    // below is still queued.
    if (VXDBManager()->RecordChanged(&cop, kCamposCaixaCompra)) {
        // The cash book is opened only if nobody has it open, and closed only if it was opened
        // here, so a screen already showing it keeps its dataset.
        const bool abriu = !caixa_dataset();
        if (abriu)
            caixa_opendataset(vxcaixa::filtroVazio());
        auto fecharCaixa = qScopeGuard([abriu] {
            if (abriu)
                caixa_closedataset();
        });
        // This key ties the entries to the purchase: number 57 gives "COP57", while the
        // description pads the same number to "000057". The delete and the new entry must use the
        // same key.
        const QString origem = QStringLiteral("COP") + QString::number(numero);
        // The old entries go first, whatever comes next. A purchase whose COP_PAGO is no longer 0,
        // or whose amount fell to zero, therefore ends with none, and a changed one does not get a
        // second entry.
        caixa_deleteid(origem);
        const rtl::Currency devido =
            campoCompra(cop, "COP_TOTAL").AsCurrency() + campoCompra(cop, "COP_FRETE").AsCurrency();
        // With a total of 100.00 and freight of 15.00, and COP_PAGO at 0, one entry of 115.00 is
        // made. A zero amount makes no entry.
        if (campoCompra(cop, "COP_PAGO").AsInteger() == 0 && devido != rtl::Currency())
            LancaCaixa(QStringLiteral("COMPRA Nº ") + rtl::FormatFloat(QStringLiteral("000000"), numero),
                       origem, campoCompra(cop, "COP_DATA").AsDate(), rtl::Currency(), devido,
                       QStringLiteral("COMPRA"), QString(), QString(),
                       campoCompra(cop, "CON_CODIGO").AsInteger());
    }

    // The print (and its question) comes after the commit: a refusal or a
    // printer error never undoes the purchase.
    if (numero != 0)
        DBTrans.RunAfterCommit(
            [numero] { entrypoints::RunPrint(QStringLiteral("ImprimirCompra"), {numero}); });
    // The print is registered before this call because it waits for a commit; registered
    // afterwards it would miss this one.
    work.CommitRetaining();
}

// ---- items ---------------------------------------------------------------------

void TDM::COIAfterInsertEvent(vxdb::DataSet &DataSet)
{
    // The item takes its purchase number from the head on screen, and COI_ESTOQUE takes the head's
    // COP_PAGO. With the head closed both are left as the insert made them.
    if (COP.Active()) {
        campoCompra(DataSet, "COP_CODIGO").setValue(campoCompra(COP, "COP_CODIGO").value());
        campoCompra(DataSet, "COI_ESTOQUE").setValue(campoCompra(COP, "COP_PAGO").value());
    }
    // A new item belongs to no invoice and has nothing delivered yet.
    campoCompra(DataSet, "NTF_CODIGO").setAsInteger(0);
    campoCompra(DataSet, "COI_QTDE_ENTREGUE").setAsFloat(0);
    guardarCustoCompra(*this, DataSet);
}

void TDM::COIBeforeEditEvent(vxdb::DataSet &DataSet)
{
    // Runs before the edit starts, so the values kept are those from before the user or a discount
    // command changes them.
    guardarCustoCompra(*this, DataSet);
}

void TDM::COIBeforePostEvent(vxdb::DataSet &DataSet)
{
    TraceExec(QStringLiteral("TDM.COIBeforePost"), traceCompras(2));
    // The product's post joins the unit of the item's post (the manager's):
    // the prices and the item are saved together or not at all.
    DataCase.OpenDataSetSQL(
        QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = :CODIGO"), 0,
        QVariantMap{{QStringLiteral("CODIGO"), campoCompra(DataSet, "PRO_CODIGO").AsInteger()}});
    // If anything below throws, the product is still in edit and its change is dropped before
    // closing. After a good post the state is neither Edit nor Insert, so only the close remains.
    auto fecharProduto = qScopeGuard([this] {
        if (PRO.State() == vxdb::DataSetState::Edit || PRO.State() == vxdb::DataSetState::Insert)
            PRO.Cancel();
        PRO.Close();
    });
    PRO.Edit();
    // A price typed as 0 leaves the product's price as it was.
    const auto copiar = [&](const QString &valor, const QString &lucro, const QString &pValor,
                            const QString &pLucro) {
        // The price decides for its markup as well: with COI_VALOR2 at 0, a COI_LUCRO2 that was
        // filled in is not copied either.
        if (DataSet.FieldByName(valor).AsCurrency() == rtl::Currency())
            return;
        PRO.FieldByName(pValor).setValue(DataSet.FieldByName(valor).value());
        PRO.FieldByName(pLucro).setValue(DataSet.FieldByName(lucro).value());
    };
    // The names are built from the number: n = 3 copies COI_VALOR3 to PRO_VALOR3 and COI_LUCRO3 to
    // PRO_LUCRO3. Both tables need columns 1 to 5 under these names.
    for (int n = 1; n <= 5; ++n)
        copiar(QStringLiteral("COI_VALOR%1").arg(n), QStringLiteral("COI_LUCRO%1").arg(n),
               QStringLiteral("PRO_VALOR%1").arg(n), QStringLiteral("PRO_LUCRO%1").arg(n));
    copiar(QStringLiteral("COI_VALORPROMO"), QStringLiteral("COI_LUCROPROMO"),
           QStringLiteral("PRO_VALORPROMO"), QStringLiteral("PRO_LUCROPROMO"));
    // An empty promotion date leaves the product's date as it was, even when a promotional price
    // was copied just above.
    if (!campoCompra(DataSet, "COI_DATAPROMO").IsNull())
        campoCompra(PRO, "PRO_DATAPROMO").setValue(campoCompra(DataSet, "COI_DATAPROMO").value());
    VXDBManager()->PostDataSet(&PRO);
    // An item that already carries a COI_VALORMED keeps it; CustoMedioCompra runs here only when
    // the field is 0.
    if (campoCompra(DataSet, "COI_VALORMED").AsFloat() == 0)
        CustoMedioCompra(false);
}

void TDM::COICalcFieldsEvent(vxdb::DataSet &DataSet)
{
    const QString fornecedor = campoCompra(DataSet, "PRO_CODFORNECEDOR").AsString();
    // Shows the supplier's code, or the barcode when that code is empty or only spaces. The trim
    // serves the test alone; the code is shown as stored.
    campoCompra(DataSet, "CCODIGOCOMPRA")
        .setAsString(fornecedor.trimmed().isEmpty() ? campoCompra(DataSet, "PRO_CODBARRAS").AsString()
                                                    : fornecedor);
    // A price of 10.00 with a discount of 1.00 and a surcharge of 0.50 gives 9.50, and a quantity
    // of 3 makes the item total 28.50.
    const rtl::Currency unitario = campoCompra(DataSet, "COI_VALOR").AsCurrency() -
                                   campoCompra(DataSet, "COI_DESCONTO").AsCurrency() +
                                   campoCompra(DataSet, "COI_ACRESCIMO").AsCurrency();
    const double qtde = campoCompra(DataSet, "COI_QTDE").AsFloat();
    campoCompra(DataSet, "CUNITARIO").setAsCurrency(unitario);
    campoCompra(DataSet, "CTOTALITEM").setAsCurrency(unitario * qtde);

    const double med1 = campoCompra(DataSet, "COI_MED1").AsFloat();
    const double med2 = campoCompra(DataSet, "COI_MED2").AsFloat();
    const double sub = campoCompra(DataSet, "COI_SUBQTDE").AsFloat();
    QString medidas;
    // One measure alone is not shown; both must be nonzero. With a quantity of 12, measures 2 and
    // 3 and a sub-quantity of 2, the final text is "12 (2un. x 2x3)"; with a sub-quantity of 1 it
    // is "12 (2x3)".
    if (med1 != 0 && med2 != 0)
        medidas = rtl::FloatToStr(med1) + QStringLiteral("x") + rtl::FloatToStr(med2);
    if (!medidas.isEmpty() && sub > 1)
        medidas = rtl::FloatToStr(sub) + QStringLiteral("un. x ") + medidas;
    QString texto = rtl::FloatToStr(qtde);
    if (!medidas.isEmpty())
        texto += QStringLiteral(" (") + medidas + QStringLiteral(")");
    campoCompra(DataSet, "CQTDETEXT").setAsString(texto);
}

// ---- goods receipt ----------------------------------------------------------------

void TDM::Baixarprodutoselecionado1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.Baixarprodutoselecionado1Click"), traceCompras(3));
    vxdb::DataSet *lista = itemAReceber();
    if (!lista)
        return;
    if (MsgPergunta(QStringLiteral("Baixar"), QStringLiteral("Deseja baixar o produto selecionado!")) != 1)
        return;
    // Read before anything is reopened, while the list still stands on the selected row.
    const double falta = campoCompra(*lista, "FALTA").AsFloat();
    {
        // Guards run in reverse order: COE is closed first, then the list is reopened, and the
        // message after the block finds the screen up to date. An exception still runs both guards
        // but skips the message.
        auto reabrir = qScopeGuard([lista] { reabrirAReceber(*lista); });
        // With nothing missing no receipt is written, yet the list is still refreshed and the
        // command ends with its usual message.
        if (falta > 0) {
            abrirRecebimentos(*this, campoCompra(*lista, "COI_CODIGO").AsInteger());
            auto fechar = qScopeGuard([this] { COE.Close(); });
            gravarRecebimento(*this, *lista, falta);
        }
    }
    recebimentoConcluido();
}

void TDM::Baixarparcialmenteprodutoselecionado1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.Baixarparcialmenteprodutoselecionado1Click"), traceCompras(4));
    vxdb::DataSet *lista = itemAReceber();
    if (!lista)
        return;
    // A negative quantity is below what is missing: it is written as typed.
    const double qtde = GetValue(QStringLiteral("N"), QStringLiteral("Quantidade"), 0);
    // Zero ends the command without a message.
    if (qtde == 0)
        return;
    // With 10 missing, 10 is accepted and 10.5 is refused. The test comes before the question, so
    // the user is not asked to confirm a quantity that cannot be written.
    if (qtde > campoCompra(*lista, "FALTA").AsFloat()) {
        MsgErro(
            QStringLiteral("Erro"),
            QStringLiteral("A quantidade informada é superior a quantidade que falta para ser entregue!"));
        return;
    }
    if (MsgPergunta(QStringLiteral("Baixar"), QStringLiteral("Deseja baixar o produto selecionado!")) != 1)
        return;
    {
        auto reabrir = qScopeGuard([lista] { reabrirAReceber(*lista); });
        abrirRecebimentos(*this, campoCompra(*lista, "COI_CODIGO").AsInteger());
        auto fechar = qScopeGuard([this] { COE.Close(); });
        gravarRecebimento(*this, *lista, qtde);
    }
    recebimentoConcluido();
}

void TDM::Baixartodososprodutos1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.Baixartodososprodutos1Click"), traceCompras(5));
    vxdb::DataSet *lista = itemAReceber();
    if (!lista)
        return;
    if (MsgPergunta(QStringLiteral("Baixar Todos"),
                    QStringLiteral("Deseja baixar todos os produtos comprados!")) != 1)
        return;
    {
        auto reabrir = qScopeGuard([lista] { reabrirAReceber(*lista); });
        // COE is opened once for the whole walk. gravarRecebimento takes the item code from each
        // list row, so the code in this filter does not limit what is written.
        abrirRecebimentos(*this, 9999999);
        auto fechar = qScopeGuard([this] { COE.Close(); });
        // One receipt posted per row: a failure stops the walk at its row and
        // the receipts already written stay.
        for (lista->First(); !lista->Eof(); lista->Next()) {
            // The walk moves the list's own cursor, so the list must not be reopened until it
            // ends; the guard above sees to that. Rows with nothing missing are passed over.
            const double falta = campoCompra(*lista, "FALTA").AsFloat();
            if (falta > 0)
                gravarRecebimento(*this, *lista, falta);
        }
    }
    recebimentoConcluido();
}
