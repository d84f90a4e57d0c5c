#include "lookups_install.h"

#include "dm.h"
#include "entrypoints.h"
#include "formauxequipamento.h"
#include "formauxproblemas.h"
#include "formauxrenova.h"
#include "formauxrmaitens.h"
#include "formpdvpreco.h"
#include "formservserial.h"
#include "vx_controls.h"
#include "vx_dbgrid.h"

namespace {

const QString kModalResult = QStringLiteral("ModalResult");

// A column of the dataset's current row, null without one.
QVariant colunaAtual(const vxdb::DataSet &ds, const QString &campo)
{
    if (!ds.Active() || ds.IsEmpty())
        return {};
    const vxdb::Field *f = ds.FindField(campo);
    return f && !f->IsNull() ? f->Value() : QVariant();
}

// In: "Tabela" (0 when absent), "DividirVisivel" (false hides the split).
// Out: "ModalResult", "Preco", "Quantidade", "PRO_CODIGO"; the product is the
// current row of PRO.
void abrePDVPreco(QVariantMap &v)
{
    TFrmPDVPreco f;
    f.Tabela = v.value(QStringLiteral("Tabela"), 0).toInt();
    if (v.contains(QStringLiteral("DividirVisivel")) && !v.value(QStringLiteral("DividirVisivel")).toBool())
        f.BtnDividir->setVisible(false);
    v[kModalResult] = f.ShowModal();
    v[QStringLiteral("Preco")] = f.Preco.toDouble();
    v[QStringLiteral("Quantidade")] = f.Quantidade;
    v[QStringLiteral("PRO_CODIGO")] = colunaAtual(DM->PRO, QStringLiteral("PRO_CODIGO"));
}

// Out: "ModalResult", "Copiado" (0 nothing, 1 the problem, 2 both),
// "OSI_PROBLEMAS", "OSI_SERVICOS"; the item under edit (OSI) got them.
void abreProblemas(QVariantMap &v)
{
    TFrmAuxProblemas f;
    v[kModalResult] = f.ShowModal();
    v[QStringLiteral("Copiado")] = f.Copiado;
    v[QStringLiteral("OSI_PROBLEMAS")] = f.Problemas;
    v[QStringLiteral("OSI_SERVICOS")] = f.Servicos;
}

// In: "Cliente", "Produto" (0 or absent: no filter).
// Out: "ModalResult", "CLIENTE", "CODPRODUTO", "TIPO", "NUMERO" of the chosen item.
void abreRMAItens(QVariantMap &v)
{
    TFrmAuxRMAItens f;
    f.Cliente = v.value(QStringLiteral("Cliente"), 0).toInt();
    f.Produto = v.value(QStringLiteral("Produto"), 0).toInt();
    v[kModalResult] = f.ShowModal();
    const vxdb::DataSet &q = *f.DBG->DataSet();
    for (const char *c : {"CLIENTE", "CODPRODUTO", "TIPO", "NUMERO"})
        v[QString::fromLatin1(c)] = colunaAtual(q, QString::fromLatin1(c));
}

// In: "Titulo" (the item renewal's "Renovação: " + product).
// Out: "ModalResult", the chosen table's LOP_CODIGO, LOP_DIAS, LOP_TABELA,
// LOP_ACRESCIMO, LOP_DESCONTO, LOP_MULTI (the current row of LOP), "Devolucao",
// "Prazo" (dates, invalid when empty) and "Tipo" (0 new contract, 1 same contract).
void abreRenova(QVariantMap &v)
{
    TFrmAuxRenova f;
    if (v.contains(QStringLiteral("Titulo")))
        f.PnTitulo->setCaption(v.value(QStringLiteral("Titulo")).toString());
    v[kModalResult] = f.ShowModal();
    for (const char *c :
         {"LOP_CODIGO", "LOP_DIAS", "LOP_TABELA", "LOP_ACRESCIMO", "LOP_DESCONTO", "LOP_MULTI"})
        v[QString::fromLatin1(c)] = colunaAtual(DM->LOP, QString::fromLatin1(c));
    v[QStringLiteral("Devolucao")] = f.Devolucao();
    v[QStringLiteral("Prazo")] = f.Prazo();
    v[QStringLiteral("Tipo")] = f.TipoIndex();
}

// In and out: "Dados", the equipment's details text. Out: "ModalResult".
void abreEquipamento(QVariantMap &v)
{
    TFrmAuxEquipamento f;
    f.Dados = v.value(QStringLiteral("Dados")).toString();
    v[kModalResult] = f.ShowModal();
    if (v.value(kModalResult).toInt() == ui::mrOk)
        v[QStringLiteral("Dados")] = f.Dados;
}

void abreSerial(QVariantMap &v)
{
    TFrmServSerial f;
    v[kModalResult] = f.ShowModal();
}

} // namespace

void InstallLookups()
{
    entrypoints::RegisterCall(QStringLiteral("TFrmPDVPreco"), abrePDVPreco);
    entrypoints::RegisterCall(QStringLiteral("TFrmAuxProblemas"), abreProblemas);
    entrypoints::RegisterCall(QStringLiteral("TFrmAuxRMAItens"), abreRMAItens);
    entrypoints::RegisterCall(QStringLiteral("TFrmServSerial"), abreSerial);
    entrypoints::RegisterCall(QStringLiteral("TFrmAuxRenova"), abreRenova);
    entrypoints::RegisterCall(QStringLiteral("TFrmAuxEquipamento"), abreEquipamento);
    // The main window's action "Consultar Produto por Serial".
    entrypoints::RegisterCommand(QStringLiteral("act_mov_serial"), [](QObject *) {
        QVariantMap v;
        abreSerial(v);
    });
}
