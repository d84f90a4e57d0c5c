/*
 * Works out the approximate tax of each item of a note or SAT sale and stores it with the sum and
 * the text on the head row; it also opens the rows that belong to a note. The note walk and the
 * sale walk differ only in the TLeiImposto they fill in, and executarLeiImposto runs both inside
 * one unit of work. Data passes through the datasets of the shared data module, so the right head
 * must be current before a walk starts. A static flag stays raised during the walk so the
 * after-post rules can tell its posts from others.
 */
#include "bibfiscal_tributos.h"

#include "bibfiscal_dm.h"
#include "dm.h"
#include "dm_ibpt.h"
#include "vx_database.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"

#include <functional>

namespace {

const QString kTraceBibTributos = QStringLiteral("BIBTRIB");

QString traceBibTributos(int linha)
{
    return kTraceBibTributos + QString::number(linha);
}

// Returns a reference so the walk can raise and lower the flag through the same call that reads
// it. It is a plain bool and not a counter, so one walk must not start inside another.
bool &emCalculoTributos()
{
    static bool emCalculo = false;
    return emCalculo;
}

vxdb::Field &campoTributos(vxdb::DataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo));
}

// One approximate-tax walk: the head (note or sale), its items and the
// columns the walk writes.
struct TLeiImposto
{
    TDMDataSet *Cabeca;
    TDMDataSet *Itens;
    const char *CasoItens;  // "NTI", "SAP"
    // Read as a field of the head and also used as the column in the items' WHERE, so both must
    // carry it under this name.
    const char *Chave;      // "NTF_CODIGO", "SAT_CODIGO"
    const char *CampoItem;  // the item's approximate tax
    const char *CampoTotal; // the head's sum
    const char *CampoTexto; // the head's text
    // When false the walk still runs, but it writes 0 to the items and the sum and an empty text
    // to the head.
    bool Calcula;
    std::function<double(vxdb::DataSet &)> ValorItem;
};

// A failed post can leave the dataset in edit state; cancelling before the rethrow lets the caller
// move or reopen it.
void gravarTributos(vxdb::DataSet &ds)
{
    try {
        VXDBManager()->PostDataSet(&ds);
    } catch (...) {
        if (ds.State() == vxdb::DataSetState::Edit || ds.State() == vxdb::DataSetState::Insert)
            ds.Cancel();
        throw;
    }
}

void itemComTributo(const TLeiImposto &lei, double valor)
{
    lei.Itens->Edit();
    campoTributos(*lei.Itens, lei.CampoItem).setAsFloat(valor);
    gravarTributos(*lei.Itens);
}

void executarLeiImposto(const TLeiImposto &lei)
{
    TDM &dm = BibFiscalDM();
    vxdb::DataSet &cabeca = BibFiscalLinha(*lei.Cabeca);
    const int codigo = campoTributos(cabeca, lei.Chave).AsInteger();
    dm.DataCase.OpenDataSetSQL(QLatin1String(lei.CasoItens),
                               QStringLiteral("WHERE ") + QLatin1String(lei.Chave) +
                                   QStringLiteral(" = :CODIGO"),
                               0, {{QStringLiteral("CODIGO"), codigo}});
    TDMDataSet &itens = *lei.Itens;
    // From here on each way out has to enable the controls again and lower the flag; the opening
    // above comes first because its failure needs neither.
    itens.DisableControls();
    itens.First();
    emCalculoTributos() = true;
    // Starts as true so that a failure while the unit of work is being created does not reload the
    // items in the catch.
    bool aninhado = true;
    try {
        // The items and the head are written together or not at all.
        vxdb::UnitOfWork trabalho(dm.DBTrans);
        aninhado = trabalho.Nested();
        double soma = 0;
        QString texto;
        if (!lei.Calcula) {
            for (itens.First(); !itens.Eof(); itens.Next())
                itemComTributo(lei, 0);
        } else {
            // The text built after the loop receives no amounts, so it depends on totals kept
            // outside this function; they are cleared before the first item.
            ZerarTotaisIBPT();
            const QString uf = BibFiscalTexto(dm.REG, "REG_UF");
            for (itens.First(); !itens.Eof(); itens.Next()) {
                const QString ncm = campoTributos(itens, "PRO_NCM").AsString();
                // Services and items without classification carry no approximate tax.
                if (ncm.trimmed() == QLatin1String("00")) {
                    itemComTributo(lei, 0);
                    continue;
                }
                CarregaImpostoCodigo(campoTributos(itens, "NFA_CODIGO").AsInteger());
                // Must follow CarregaImpostoCodigo, which has just opened NFA for this item. A
                // blank or non-numeric origin counts as 0.
                const int origem =
                    rtl::StrToIntDef(campoTributos(dm.NFA, "NFA_NFE_ICMS_ORIGEM").AsString().trimmed(), 0);
                const double valor = CalcularTributosIBPT(ncm, campoTributos(itens, "PRO_EXTIPI").AsString(),
                                                          origem, lei.ValorItem(itens), uf);
                itemComTributo(lei, valor);
                soma += valor;
            }
            texto = TextoTributosAproximados(QString());
        }
        // The head comes last because its sum and text are complete only after the final item.
        cabeca.Edit();
        campoTributos(cabeca, lei.CampoTotal).setAsFloat(soma);
        campoTributos(cabeca, lei.CampoTexto).setAsString(texto);
        gravarTributos(cabeca);
        trabalho.CommitRetaining();
    } catch (...) {
        // Covers a failure between Edit and the post, which gravarTributos does not see.
        if (itens.State() == vxdb::DataSetState::Edit)
            itens.Cancel();
        // Rolled back here: the list shows the items as they are stored.
        if (!aninhado && itens.Active()) {
            itens.Close();
            itens.Open();
        }
        emCalculoTributos() = false;
        itens.EnableControls();
        throw;
    }
    emCalculoTributos() = false;
    itens.EnableControls();
}

// The head of the given code current: the after-post rules name it.
void posicionarCabeca(TDMDataSet &ds, const char *caso, const char *chave, int codigo)
{
    // Without a usable code the current head stays as it is.
    if (codigo <= 0)
        return;
    // Skips the query when the head is already there, which keeps the dataset's open rows and
    // position.
    if (ds.Active() && !ds.IsEmpty() && campoTributos(ds, chave).AsInteger() == codigo)
        return;
    BibFiscalDM().DataCase.OpenDataSetSQL(
        QLatin1String(caso), QStringLiteral("WHERE ") + QLatin1String(chave) + QStringLiteral(" = :CODIGO"),
        0, {{QStringLiteral("CODIGO"), codigo}});
}

} // namespace

bool TributosIBPTEmCalculo()
{
    return emCalculoTributos();
}

void PosicionarNotaTributos(int Nota)
{
    posicionarCabeca(BibFiscalDM().NTF, "NTF", "NTF_CODIGO", Nota);
}

void PosicionarVendaSATTributos(int Venda)
{
    posicionarCabeca(BibFiscalDM().SAT, "SAT", "SAT_CODIGO", Venda);
}

void CarregaLeiImpostoNaNota()
{
    TraceExec(QStringLiteral("CarregaLeiImpostoNaNota"), traceBibTributos(1));
    TDM &dm = BibFiscalDM();
    executarLeiImposto({&dm.NTF, &dm.NTI, "NTI", "NTF_CODIGO", "NTI_IMPOSTOLEI12741", "NTF_IMPOSTOLEI12741",
                        "NTF_INFADIC_IMPOSTO", BibFiscalInteiro(dm.NTF, "NTF_CACULATRIBUTOSAPROX") != 1,
                        [](vxdb::DataSet &i) {
                            // The discount is per unit: 3 units at 10.00 with a discount of 1.00
                            // give 3 * (10.00 - 1.00) = 27.00.
                            return campoTributos(i, "NTI_QTDE").AsFloat() *
                                   (campoTributos(i, "NTI_VALOR").AsFloat() -
                                    campoTributos(i, "NTI_DESCONTO").AsFloat());
                        }});
}

void CarregaLeiImpostoNoSAT()
{
    TraceExec(QStringLiteral("CarregaLeiImpostoNoSAT"), traceBibTributos(2));
    TDM &dm = BibFiscalDM();
    executarLeiImposto(
        {&dm.SAT, &dm.SAP, "SAP", "SAT_CODIGO", "SAP_VITEM12741", "SAT_VCFELEI12741", "SAT_INTER_IMPOSTONOTA",
         BibFiscalTexto(dm.CFG, "CFG_CFE_IMPOSTOSAT") == QLatin1String("itemSim"), [](vxdb::DataSet &i) {
             // Here discount and other charges apply to the whole line: 3 * 10.00 - 1.00 + 2.00 =
             // 31.00.
             return campoTributos(i, "SAP_QCOM").AsFloat() * campoTributos(i, "SAP_VUNCOM").AsFloat() -
                    campoTributos(i, "SAP_VDESC").AsFloat() + campoTributos(i, "SAP_VOUTRO").AsFloat();
         }});
}

void CarregaImpostoCodigo(int Codigo)
{
    TraceExec(QStringLiteral("CarregaImpostoCodigo"), traceBibTributos(3));
    BibFiscalAbrirCaso("NFA", "NFA_CODIGO", Codigo);
}

void LoadCliente()
{
    TraceExec(QStringLiteral("LoadCliente"), traceBibTributos(4));
    BibFiscalAbrirCaso("CON", "CON_CODIGO", BibFiscalInteiro(BibFiscalDM().NTF, "CON_CODIGO"));
}

void LoadProduto()
{
    TraceExec(QStringLiteral("LoadProduto"), traceBibTributos(5));
    BibFiscalAbrirCaso("PRC", "PRC_UUID", BibFiscalTexto(BibFiscalDM().NTI, "PRC_UUID"));
}

// Takes the tax code from the current item, so NTI must already stand on the wanted row.
void LoadImposto()
{
    TraceExec(QStringLiteral("LoadImposto"), traceBibTributos(6));
    CarregaImpostoCodigo(BibFiscalInteiro(BibFiscalDM().NTI, "NFA_CODIGO"));
}

void LoadItensNF()
{
    TraceExec(QStringLiteral("LoadItensNF"), traceBibTributos(7));
    BibFiscalAbrirCaso("NTI", "NTF_CODIGO", BibFiscalInteiro(BibFiscalDM().NTF, "NTF_CODIGO"));
}

void LoadRef()
{
    TraceExec(QStringLiteral("LoadRef"), traceBibTributos(8));
    BibFiscalAbrirCaso("NRE", "NTF_CODIGO", BibFiscalInteiro(BibFiscalDM().NTF, "NTF_CODIGO"));
}

int GetCodIBGE(const QString &Cidade, const QString &UF, const QString &Mensagem)
{
    TraceExec(QStringLiteral("GetCodIBGE"), traceBibTributos(9));
    const QString codigo = GetMunicipioIBGE(Cidade, UF).trimmed();
    // The lookup reports an unknown city as a blank code, which becomes an exception naming the
    // city and state that were searched.
    if (codigo.isEmpty())
        throw rtl::Exception(Mensagem + QStringLiteral("\rCIDADE: ") + Cidade + QStringLiteral("\rUF: ") +
                             UF);
    return rtl::StrToInt(codigo);
}

void GetInfAdicionais(QString &Texto)
{
    TraceExec(QStringLiteral("GetInfAdicionais"), traceBibTributos(10));
    TDM &dm = BibFiscalDM();
    Texto = BibFiscalTexto(dm.NTF, "NTF_INFADIC_AUTO").trimmed();
    // Blank parts are skipped before the separator is added: "A", an empty manual text and "B"
    // give "A. B", with no doubled or leading separator.
    for (const char *campo : {"NTF_INFADIC_MANUAL", "NTF_INFADIC_IMPOSTO"}) {
        QString parte;
        try {
            parte = BibFiscalTexto(dm.NTF, campo).trimmed();
        } catch (const std::exception &) {
            continue; // a memo that cannot be read adds nothing
        }
        if (parte.isEmpty())
            continue;
        if (!Texto.isEmpty())
            Texto += QStringLiteral(". ");
        Texto += parte;
    }
}
