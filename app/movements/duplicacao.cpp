// Two commands on the selected sale: its copy as a new quote (head, items
// and costs) and an extra commission proposed to another employee.
#include "dm.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatting.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_lib.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QScopeGuard>
#include <QVariantMap>

#include <vector>

namespace {

QString traceDuplicacao(int line)
{
    return QStringLiteral("DUPLICACAO") + QString::number(line);
}

using TLinhaDuplicada = std::vector<vxdb::Value>;

// The stored columns of the current row, in field order; calculated fields
// are left to the copy's own calculation.
TLinhaDuplicada lerLinhaDuplicada(const vxdb::DataSet &ds)
{
    TLinhaDuplicada linha(static_cast<size_t>(ds.FieldCount()));
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (!ds.Fields(i).Calculated())
            linha[static_cast<size_t>(i)] = ds.Fields(i).value();
    return linha;
}

// Every value reaches the same field unchanged, whatever it holds.
void escreverLinhaDuplicada(vxdb::DataSet &ds, const TLinhaDuplicada &linha)
{
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (!ds.Fields(i).Calculated())
            ds.Fields(i).setValue(linha[static_cast<size_t>(i)]);
}

std::vector<TLinhaDuplicada> lerDetalhesDuplicados(TDM &dm, const QString &caso, int venda)
{
    dm.DataCase.OpenDataSetSQL(caso, QStringLiteral("WHERE VEN_CODIGO = :CODIGO"), 0,
                               QVariantMap{{QStringLiteral("CODIGO"), venda}});
    vxdb::DataSet &ds = *dm.DataSetByName(caso);
    std::vector<TLinhaDuplicada> linhas;
    for (ds.First(); !ds.Eof(); ds.Next())
        linhas.push_back(lerLinhaDuplicada(ds));
    return linhas;
}

void cancelarDuplicacao(vxdb::DataSet &ds)
{
    if (ds.State() == vxdb::DataSetState::Edit || ds.State() == vxdb::DataSetState::Insert)
        ds.Cancel();
}

} // namespace

void TDM::Duplicarvenda1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.Duplicarvenda1Click"), traceDuplicacao(1));
    vxdb::DataSet &ven = VEN;
    const auto campo = [&ven](const char *nome) -> vxdb::Field & {
        return ven.FieldByName(QLatin1String(nome));
    };
    const int origem = ven.Active() && !ven.IsEmpty() ? campo("VEN_CODIGO").AsInteger() : 0;
    if (origem == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhuma venda selecionada!"));
        return;
    }
    const int cliente = campo("CON_CODIGO").AsInteger();
    // The customer's tab balance is checked for every copy: one already over
    // the limit has no copy made, even of a sale with nothing on tab.
    if (!CheckLimiteFiado(cliente, campo("VEN_FIADO").AsFloat())) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("O cliente não possui saldo suficiente para o fechamento em conta (fiado)!"));
        return;
    }
    if (!CheckLimitePrazo(cliente, campo("VEN_CHEQUE").AsCurrency() + campo("VEN_PARCELADO").AsCurrency()))
        return;
    if (!CheckPermission(
            QStringLiteral("ADD"),
            QStringLiteral("Você não tem permissão para inserir movimentos em nenhum módulo do sistema!")))
        return;
    if (MsgPergunta(QStringLiteral("Duplicar Venda"),
                    QStringLiteral(
                        "Deseja duplicar esta venda/orçamento?\rAviso! O novo registro será inserido como "
                        "um orçamento no sistema, você deverá alterá-lo e marcar o campo PAGO/FECHADO para "
                        "que transforme-se em venda!")) != 1)
        return;

    const TLinhaDuplicada cabeca = lerLinhaDuplicada(ven);
    const std::vector<TLinhaDuplicada> itens = lerDetalhesDuplicados(*this, QStringLiteral("VEI"), origem);
    const std::vector<TLinhaDuplicada> custos = lerDetalhesDuplicados(*this, QStringLiteral("VCU"), origem);

    TVXDBManager *db = VXDBManager();
    bool concluida = false;
    auto desfazer = qScopeGuard([&] {
        if (concluida)
            return;
        cancelarDuplicacao(VCU);
        cancelarDuplicacao(VEI);
        cancelarDuplicacao(ven);
    });
    // The head, its items and its costs together or not at all.
    vxdb::UnitOfWork work(DBTrans);
    ven.Append();
    escreverLinhaDuplicada(ven, cabeca);
    // The sale's generator gives the copy its number when the head is written.
    campo("VEN_CODIGO").Clear();
    campo("VEN_TEXTCODE").Clear();
    campo("VEN_PAGO").setAsInteger(1);
    // A quote carries nothing of the source's completed life: its invoice,
    // the card authorisations and the cash register it was closed on.
    campo("NTF_CODIGO").setAsInteger(0);
    campo("PDV_CODIGO").Clear();
    for (int i = 0; i < ven.FieldCount(); ++i)
        if (ven.Fields(i).FieldName().startsWith(QLatin1String("VEN_TEF_")))
            ven.Fields(i).Clear();
    {
        // The completion does nothing for the copy: no entries, no prints.
        Concluindo = true;
        auto baixar = qScopeGuard([this] { Concluindo = false; });
        db->PostDataSet(&ven);
    }
    const int numero = campo("VEN_CODIGO").AsInteger();

    for (const TLinhaDuplicada &linha : itens) {
        VEI.Append();
        escreverLinhaDuplicada(VEI, linha);
        VEI.FieldByName(QStringLiteral("VEI_CODIGO")).Clear();
        VEI.FieldByName(QStringLiteral("VEN_CODIGO")).setAsInteger(numero);
        VEI.FieldByName(QStringLiteral("NTF_CODIGO")).setAsInteger(0);
        db->PostDataSet(&VEI);
    }
    for (const TLinhaDuplicada &linha : custos) {
        VCU.Append();
        escreverLinhaDuplicada(VCU, linha);
        VCU.FieldByName(QStringLiteral("VCU_CODIGO")).Clear();
        VCU.FieldByName(QStringLiteral("VEN_CODIGO")).setAsInteger(numero);
        db->PostDataSet(&VCU);
    }
    work.CommitRetaining();
    concluida = true;

    MsgInfo(QStringLiteral("Concluído"),
            QStringLiteral(
                "Processo concluído!\rLembre-se que foi gerado um orçamento no sistema, para transformá-lo "
                "em venda altere-o e marque o campo PAGO/FECHADO!"));
}

void TDM::Comissionaroutrofuncionrio1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.Comissionaroutrofuncionrio1Click"), traceDuplicacao(2));
    vxdb::DataSet &ven = VEN;
    const int numero =
        ven.Active() && !ven.IsEmpty() ? ven.FieldByName(QStringLiteral("VEN_CODIGO")).AsInteger() : 0;
    if (numero == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhuma venda selecionada!"));
        return;
    }
    const double p = GetValue(QStringLiteral("P"), QStringLiteral("Percenrual de comissão"), 0);
    if (p == 0)
        return;

    TVXDBManager *db = VXDBManager();
    DataCase.OpenDataSetSQL(QStringLiteral("CAF"), QStringLiteral("WHERE VEN_CODIGO = :CODIGO"), 0,
                            QVariantMap{{QStringLiteral("CODIGO"), numero}});
    vxdb::DataSet &caf = CAF;
    const auto campo = [&caf](const char *nome) -> vxdb::Field & {
        return caf.FieldByName(QLatin1String(nome));
    };
    caf.Append();
    campo("CAF_DATA")
        .setValue(
            db->GetValueVariant(QStringLiteral("DATA"), QStringLiteral("SELECT DATA FROM SP_SERVERDATE")));
    campo("CAF_HORA")
        .setValue(
            db->GetValueVariant(QStringLiteral("HORA"), QStringLiteral("SELECT HORA FROM SP_SERVERTIME")));
    campo("CAF_MOTIVO")
        .setAsString(QStringLiteral("COMISSÂO S/ VENDA ") +
                     rtl::FormatFloat(QStringLiteral("000000"), numero));
    campo("CAF_CREDITO").setAsCurrency(ven.FieldByName(QStringLiteral("VEN_TOTAL")).AsCurrency() * p / 100);
    campo("CAF_DEBITO").setAsCurrency(rtl::Currency());
    campo("CAF_FINANCEIRO").setAsInteger(1);
    campo("VEN_CODIGO").setAsInteger(numero);
    QVariant chave;
    DataCase.ExecuteCad(QStringLiteral("CAF"), chave);
    // An entry the user cancelled is not stored.
    cancelarDuplicacao(caf);
}
