/*
 * Turns sales, service orders and rentals into invoices, and brings purchase notes in from their
 * XML. The menu commands registered at the end reach the public routines, which check the current
 * row of the data module's datasets, ask for confirmation and write. One document is invoiced by a
 * stored procedure, while the list of pending items is written row by row through the NTF and NTI
 * datasets; both ways run in a unit of work on the shared transaction. The imports load the XML
 * into one shared NF-e component and open the import window on it.
 */
#include "notainterna.h"

#include "bibfiscal_dm.h"
#include "bibfiscal_tributos.h"
#include "bibfiscal_xml.h"
#include "dm.h"
#include "dmquery.h"
#include "entrypoints.h"
#include "fiscal_install.h"
#include "formauxselnotamodelo.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_dialog.h"
#include "vx_lib.h"
#include "vx_trataerros.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/dateutils.h"
#include "platform/ui/waitcursor.h"

#include <QRegularExpression>
#include <QVariantMap>

namespace {

// Prefix of the trace identifiers: each routine that traces appends its own number, so
// EmitirNotaOS is traced as NOTAINTERNA3. A new routine needs a number not yet taken; 1 to 10 are
// in use.
const QString kTraceNotaInterna = QStringLiteral("NOTAINTERNA");

// Decodes a literal as UTF-8, which the accented Portuguese messages need; a Latin-1 conversion
// would garble them.
QString ni(const char *s)
{
    return QString::fromUtf8(s);
}

// Archive operation of the notes downloaded through a recipient manifest.
constexpr int kXMLManifestoNotaInterna = 6;

// Takes the raw literal and converts it itself. Being void, it lets the void routines below report
// and leave in one statement, "return niErro(...)".
void niErro(const char *texto)
{
    MsgErro(ni("Erro"), ni(texto));
}

// A column of the dataset's current row; 0 (empty, null) when the dataset is
// closed or has no row, as a list with nothing selected.
vxdb::Field *niCampo(TDMDataSet &ds, const char *campo)
{
    if (!ds.Active() || ds.IsEmpty())
        return nullptr;
    // The field still belongs to the dataset: callers read it at once and neither keep nor free
    // the pointer.
    return &ds.FieldByName(QLatin1String(campo));
}

// A missing row and a null or zero column look alike here, and the callers rely on it: a code of 0
// is their test for "nothing selected".
int niInteiro(TDMDataSet &ds, const char *campo)
{
    vxdb::Field *f = niCampo(ds, campo);
    return f ? f->AsInteger() : 0;
}

// Without a row the result is the default amount, which is not below itself, so the negative-cash
// tests let it through. That is why those tests come after the check that a document is selected.
rtl::Currency niMoeda(TDMDataSet &ds, const char *campo)
{
    vxdb::Field *f = niCampo(ds, campo);
    return f ? f->AsCurrency() : rtl::Currency();
}

QString niTexto(TDMDataSet &ds, const char *campo)
{
    vxdb::Field *f = niCampo(ds, campo);
    return f ? f->AsString() : QString();
}

void niMensagemDinheiroNegativo()
{
    niErro(
        "O valor informado no dinheiro está negativo devido ao valor das demais formas superarem o total da "
        "venda, corrija as formas de pagamento para emitir a nota!");
}

// Items of the document whose NTF_CODIGO is neither 0 nor null, and all of
// them; the condition picks the items considered.
struct TContagemItens
{
    int total = 0;
    int faturados = 0;
};

// Table, key column and condition are joined into the SQL text, so they must come from constants
// of the program; only the document's code is a parameter. A condition has to begin with " AND",
// since it is put straight after ":CODIGO". With three items whose NTF_CODIGO is null, 0 and 57,
// the result is total 3 and faturados 1.
TContagemItens niContarItens(const QString &tabela, const QString &chave, int codigo,
                             const QString &condicao = QString())
{
    TDM &dm = BibFiscalDM();
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    // SUM over no rows gives null, hence the outer COALESCE: a document without items yields 0 and
    // 0, which EmitirNotaInterna tells apart from one whose items are all still open.
    q.setSQL(ni("SELECT COUNT(*) AS TOTAL, "
                "COALESCE(SUM(IIF(COALESCE(NTF_CODIGO, 0) <> 0, 1, 0)), 0) AS FATURADOS FROM ") +
             tabela + ni(" WHERE ") + chave + ni(" = :CODIGO") + condicao);
    q.ParamByName(ni("CODIGO")).setAsInteger(codigo);
    q.Open();
    TContagemItens c;
    c.total = q.FieldByName(ni("TOTAL")).AsInteger();
    c.faturados = q.FieldByName(ni("FATURADOS")).AsInteger();
    return c;
}

// Index 0, no selection and any unknown index all fall to "NFE". The strings are passed as they
// are to the procedures' :MODELO parameter.
QString niModeloEscolhido(int indice)
{
    switch (indice) {
    case 1:
        return ni("NFCE");
    case 2:
        return ni("NFCEC");
    default:
        return ni("NFE");
    }
}

// The procedure's new invoice and its totals in one unit of work: an error of
// the procedure (no item, no document) leaves nothing written.
int niGerarPeloProcedimento(const QString &sql, const QVariantMap &parametros)
{
    TDM &dm = BibFiscalDM();
    int nota = 0;
    {
        // The inner block ends the wait cursor and the unit of work before the caller shows its
        // dialogs, so no message box waits with the transaction's work pending.
        ui::WaitCursor ampulheta;
        vxdb::UnitOfWork trabalho(dm.DBTrans);
        vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
        q.setSQL(sql);
        // Only values stored as int are bound as integers; every other type goes in as text. A
        // caller passing a number must therefore put an int in the map, as niInteiro's result is.
        for (auto it = parametros.cbegin(); it != parametros.cend(); ++it) {
            if (it.value().typeId() == QMetaType::Int)
                q.ParamByName(it.key()).setAsInteger(it.value().toInt());
            else
                q.ParamByName(it.key()).setAsString(it.value().toString());
        }
        // Opening the SELECT is what runs the generating procedure. The invoice's code has to be
        // read before the query is closed, as the totals procedure takes it next.
        q.Open();
        nota = q.FieldByName(ni("NOTA")).AsInteger();
        q.Close();
        vxdb::Query totais(&dm.BaseDados, &dm.DBTrans);
        totais.setSQL(ni("EXECUTE PROCEDURE SP_TOTAISNOTA(:NOTA)"));
        totais.ParamByName(ni("NOTA")).setAsInteger(nota);
        totais.ExecSQL();
        // Reached only when both procedures succeeded. An exception before this line leaves the
        // block without a commit, so an invoice never stays behind without its totals.
        trabalho.CommitRetaining();
    }
    return nota;
}

// The new invoice on its own in the invoice dataset, posted again so its
// after-post rules run, and the invoice list.
void niMostrarNota(int nota, bool regravar)
{
    // The dataset is narrowed to the one invoice first, because the posting acts on its current
    // row. The empty function given to BibFiscalGravarNota changes no field: the post itself is
    // what is wanted. Viewing passes false and so writes nothing.
    TDM &dm = BibFiscalDM();
    BibFiscalAbrirCaso("NTF", "NTF_CODIGO", nota);
    if (regravar)
        BibFiscalGravarNota([](vxdb::DataSet &) {});
    dm.DataCase.ExecuteGrid(ni("NTF"));
}

// Closing the question in any way other than OK counts as a refusal.
bool niConfirmar(const QString &texto)
{
    return MsgPergunta(ni("Confirmação"), texto) == ui::mrOk;
}

void niConcluido()
{
    MsgInfo(ni("Concluído"), ni("Processo concluído com sucesso!"));
}

} // namespace

// The checks before an invoice is made. A sale goes straight on to EmitirNotaVenda, whose model is
// fixed; a service order or rental first asks for the model. A type other than VEN, OSE or LOC is
// traced and then ignored. The routines called at the end read the selected row again but do not
// repeat these checks, so a new caller of theirs must make them itself.
void EmitirNotaInterna(const QString &tipo)
{
    TraceExec(ni("TDM.EmitirNotaInterna"), kTraceNotaInterna + ni("1"));
    TDM &dm = BibFiscalDM();
    if (tipo == ni("VEN")) {
        const int venda = niInteiro(dm.VEN, "VEN_CODIGO");
        if (venda == 0)
            return niErro("Nenhuma venda selecionada!");
        if (niInteiro(dm.VEN, "VEN_PAGO") == 1)
            return niErro("Não é possível emitir notas fiscais de orçamentos!");
        if (niMoeda(dm.VEN, "VEN_DINHEIRO") < rtl::Currency())
            return niMensagemDinheiroNegativo();
        // One invoiced item is enough to refuse the whole sale, since the procedure is given only
        // the sale and not a choice of items.
        if (niContarItens(ni("VENDASITENS"), ni("VEN_CODIGO"), venda).faturados > 0)
            return niErro("Um ou mais produtos desta venda já tiveram sua nota emitida!");
        EmitirNotaVenda();
        return;
    }
    // From here on there are two kinds left, so "not os" means a rental. For a service order the
    // test for invoiced items has to wait until the user has chosen which items to invoice.
    const bool os = tipo == ni("OSE");
    if (!os && tipo != ni("LOC"))
        return;
    int codigo = 0;
    if (os) {
        codigo = niInteiro(dm.OSE, "OSE_CODIGO");
        if (codigo == 0)
            return niErro("Nenhuma O.S selecionada!");
        if (niInteiro(dm.OSE, "OSE_PAGO") == 1)
            return niErro("Não é possível emitir notas fiscais de O.S abertas ou orçamentos!");
        if (niMoeda(dm.OSE, "OSE_DINHEIRO") < rtl::Currency())
            return niMensagemDinheiroNegativo();
    } else {
        codigo = niInteiro(dm.LOC, "LOC_CODIGO");
        if (codigo == 0)
            return niErro("Nenhuma locação selecionada!");
        if (niMoeda(dm.LOC, "LOC_DINHEIRO") < rtl::Currency())
            return niMensagemDinheiroNegativo();
        if (niContarItens(ni("LOCACAOITENS"), ni("LOC_CODIGO"), codigo).faturados > 0)
            return niErro("Um ou mais produtos locação já tiveram sua nota emitida!");
    }

    // The choice between products and services exists for service orders only; for a rental it is
    // hidden and just the model is used.
    TFrmAuxSelNotaModelo escolha;
    if (!os)
        escolha.OcultarItens();
    if (escolha.ShowModal() != ui::mrOk)
        return;
    const QString modelo = niModeloEscolhido(escolha.ModeloIndex());
    if (!os) {
        EmitirNotaLoca(modelo);
        return;
    }

    // One choice of items: the SQL condition that selects them, the error when one of them is
    // already invoiced and the error when there are none.
    struct TEscolhaItens
    {
        const char *condicao;
        const char *faturado;
        const char *nenhum;
    };
    // The position in this table is the dialog's index and also the number sent to the procedure
    // as :ITENS, so the order must not change: 0 everything, 1 products, 2 services. Type 5 marks
    // a service. The COALESCE in the product condition makes an item with a null type count as a
    // product; a plain "<> 5" would drop it.
    static constexpr TEscolhaItens kEscolhas[] = {
        {"", "Um ou mais produtos/serviços desta O.S já tiveram sua nota emitida!",
         "A O.S não possui nenhum item para emitir nota fiscal!"},
        {" AND COALESCE(OSI_TIPO, 0) <> 5", "Um ou mais produtos desta O.S já tiveram sua nota emitida!",
         "A O.S não possui nenhum produto para emitir nota fiscal!"},
        {" AND OSI_TIPO = 5", "Um ou mais serviços desta O.S já tiveram sua nota emitida!",
         "A O.S não possui nenhum serviço para emitir nota fiscal!"},
    };
    int itens = escolha.ItensIndex();
    // Keeps the index inside the three-row table; no selection (-1), for instance, becomes 0,
    // everything.
    if (itens < 0 || itens > 2)
        itens = 0;
    const TEscolhaItens &e = kEscolhas[itens];
    // Only the chosen kind is counted, so one order can be invoiced in two steps. With two
    // products already invoiced and one open service, choice 0 finds faturados 2 and is refused,
    // while choice 2 finds total 1 and faturados 0 and goes on.
    const TContagemItens c =
        niContarItens(ni("ORDEMSERVITENS"), ni("OSE_CODIGO"), codigo, QString::fromLatin1(e.condicao));
    if (c.faturados > 0)
        return niErro(e.faturado);
    if (c.total == 0)
        return niErro(e.nenhum);
    EmitirNotaOS(itens, modelo);
}

// Works on the sale selected in dm.VEN and always asks for the model NFE. The success message
// comes after the commit inside niGerarPeloProcedimento; an exception there skips both the message
// and the display.
void EmitirNotaVenda()
{
    TraceExec(ni("TDM.EmitirNotaVenda"), kTraceNotaInterna + ni("2"));
    TDM &dm = BibFiscalDM();
    if (!niConfirmar(ni("Deseja emitir a NF-e desta venda?")))
        return;
    const int nota = niGerarPeloProcedimento(
        ni("SELECT NOTA FROM SP_GERAVENDANOTA(:VENDA, :CPF, 'NFE')"),
        {{ni("VENDA"), niInteiro(dm.VEN, "VEN_CODIGO")}, {ni("CPF"), niTexto(dm.VEN, "VEN_CPF")}});
    niConcluido();
    niMostrarNota(nota, true);
}

// Expects itens already limited to 0, 1 or 2 and a model from niModeloEscolhido; both reach the
// procedure unchanged. The order itself is the row selected in dm.OSE.
void EmitirNotaOS(int itens, const QString &modelo)
{
    TraceExec(ni("TDM.EmitirNotaOS"), kTraceNotaInterna + ni("3"));
    TDM &dm = BibFiscalDM();
    QString pergunta = ni("Deseja emitir a nota fiscal desta O.S?");
    // With NFCEC the invoice is made out to the consumer customer and not to the one on the order,
    // so the user is warned before confirming.
    if (modelo == ni("NFCEC"))
        pergunta +=
            ni("\rAVISO! O sistema emitirá a nota para o cliente consumidor, independente do que está "
               "selecionado na o.s.");
    if (!niConfirmar(pergunta))
        return;
    const int nota = niGerarPeloProcedimento(
        ni("SELECT NOTA FROM SP_GERAOSNOTA(:OS, :ITENS, :MODELO)"),
        {{ni("OS"), niInteiro(dm.OSE, "OSE_CODIGO")}, {ni("ITENS"), itens}, {ni("MODELO"), modelo}});
    niConcluido();
    niMostrarNota(nota, true);
}

// Same course as EmitirNotaOS, for the rental selected in dm.LOC and without a choice of items.
void EmitirNotaLoca(const QString &modelo)
{
    TraceExec(ni("TDM.EmitirNotaLoca"), kTraceNotaInterna + ni("4"));
    TDM &dm = BibFiscalDM();
    QString pergunta = ni("Deseja emitir a nota fiscal desta locação?");
    if (modelo == ni("NFCEC"))
        pergunta +=
            ni("\rAVISO! O sistema emitirá a nota para o cliente consumidor, independente do que está "
               "selecionado na locação.");
    if (!niConfirmar(pergunta))
        return;
    const int nota =
        niGerarPeloProcedimento(ni("SELECT NOTA FROM SP_GERALOCANOTA(:LOCACAO, :MODELO)"),
                                {{ni("LOCACAO"), niInteiro(dm.LOC, "LOC_CODIGO")}, {ni("MODELO"), modelo}});
    niConcluido();
    niMostrarNota(nota, true);
}

// Follows the invoice code kept on the document's own row, not those on its items. That is why an
// invoice linked only through the items, as niVincularOrigem does, is reported as not found, and
// the messages explain this to the user. The invoice is shown without being posted again.
void VisualizarNotaEmitida(const QString &tipo)
{
    TraceExec(ni("TDM.VisualizarNotaEmitida"), kTraceNotaInterna + ni("5"));
    TDM &dm = BibFiscalDM();
    int nota = 0;
    if (tipo == ni("VEN")) {
        nota = niInteiro(dm.VEN, "NTF_CODIGO");
        if (nota == 0)
            return niErro(
                "Ainda não foi emitida nota desta venda!\rCaso a nota tenha sido emitida da central do "
                "cliente também é impossível consultar porque ela fica associada aos itens da venda, "
                "podendo haver mais de uma nota numa mesma venda.");
    } else if (tipo == ni("OSE")) {
        nota = niInteiro(dm.OSE, "NTF_CODIGO");
        if (nota == 0)
            return niErro(
                "Ainda não foi emitida nota desta o.s!\rCaso a nota tenha sido emitida da central do "
                "cliente também é impossível consultar porque ela fica associada aos itens da o.s, "
                "podendo haver mais de uma nota numa mesma o.s.\rCaso tenha sido emitidas duas notas "
                "da O.S apenas a última será exibida na consulta!");
    } else if (tipo == ni("LOC")) {
        nota = niInteiro(dm.LOC, "NTF_CODIGO");
        if (nota == 0)
            return niErro(
                "Ainda não foi emitida nota desta locação!\rCaso a nota tenha sido emitida da central "
                "do cliente também é impossível consultar porque ela fica associada aos itens da "
                "locação, podendo haver mais de uma nota numa mesma locação.");
    } else {
        return;
    }
    niMostrarNota(nota, false);
}

// ---- the invoice of the pending items ----

namespace {

void niDefinirMoeda(vxdb::DataSet &ds, const char *campo, rtl::Currency valor)
{
    ds.FieldByName(QLatin1String(campo)).setAsCurrency(valor);
}

rtl::Currency niMultiplicar(double qtde, rtl::Currency valor)
{
    return valor * qtde;
}

// Municipality and state of an ISS place by the rule's column: 1 the
// company's, 2 the customer's, any other value leaves them.
void niMunicipioISS(vxdb::DataSet &nti, int regra, const char *cidade, const char *uf, TDM &dm)
{
    if (regra == 1) {
        nti.FieldByName(QLatin1String(cidade)).setAsString(niTexto(dm.REG, "REG_CIDADE"));
        nti.FieldByName(QLatin1String(uf)).setAsString(niTexto(dm.REG, "REG_UF"));
    } else if (regra == 2) {
        nti.FieldByName(QLatin1String(cidade)).setAsString(niTexto(dm.CON, "CON_CIDADE"));
        nti.FieldByName(QLatin1String(uf)).setAsString(niTexto(dm.CON, "CON_UF"));
    }
}

// What an invoice item takes from the product: the tax rule for each kind of sale and three ICMS
// amounts per unit, which the caller multiplies by the quantity.
struct TProdutoNota
{
    int regraNacional = 0;
    int regraInter = 0;
    int regraNFCe = 0;
    rtl::Currency vICMSSubstituto, vBCSTRet, vICMSSTRet;
};

TProdutoNota niProduto(TDM &dm, int produto)
{
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(ni("SELECT NFA_CODIGO, NFA_CODIGO_INTER, NFA_CODIGO_NFCE, PRO_ICMS_VICMSSUBSTITUTO, "
                "PRO_ICMS_VBCSTRET, PRO_ICMS_VICMSSTRET FROM PRODUTOS WHERE PRO_CODIGO = :PRODUTO"));
    q.ParamByName(ni("PRODUTO")).setAsInteger(produto);
    q.Open();
    TProdutoNota p;
    // An unknown product gives rule 0 and zero amounts instead of an error.
    if (q.IsEmpty())
        return p;
    p.regraNacional = q.FieldByName(ni("NFA_CODIGO")).AsInteger();
    p.regraInter = q.FieldByName(ni("NFA_CODIGO_INTER")).AsInteger();
    p.regraNFCe = q.FieldByName(ni("NFA_CODIGO_NFCE")).AsInteger();
    p.vICMSSubstituto = q.FieldByName(ni("PRO_ICMS_VICMSSUBSTITUTO")).AsCurrency();
    p.vBCSTRet = q.FieldByName(ni("PRO_ICMS_VBCSTRET")).AsCurrency();
    p.vICMSSTRet = q.FieldByName(ni("PRO_ICMS_VICMSSTRET")).AsCurrency();
    return p;
}

// The item of the invoice with that product, value and discount; none puts
// the dataset after its last row.
bool niAcharItem(vxdb::DataSet &nti, int produto, rtl::Currency valor, rtl::Currency desconto)
{
    // A match leaves the dataset on the item found, which the caller then edits. All three values
    // must be equal: the same product at another price or discount gets an item of its own.
    for (nti.First(); !nti.Eof(); nti.Next()) {
        if (nti.FieldByName(ni("PRO_CODIGO")).AsInteger() == produto &&
            nti.FieldByName(ni("NTI_VALOR")).AsCurrency() == valor &&
            nti.FieldByName(ni("NTI_DESCONTO")).AsCurrency() == desconto)
            return true;
    }
    return false;
}

// Marks the source item as invoiced by storing the invoice's code in it. This is the same
// NTF_CODIGO that niContarItens counts, so a later attempt to invoice the document directly finds
// the item taken. An origin other than V, O or L updates nothing.
void niVincularOrigem(TDM &dm, const QString &origem, int item, int nota)
{
    QString tabela;
    QString chave;
    if (origem == ni("V")) {
        tabela = ni("VENDASITENS");
        chave = ni("VEI_CODIGO");
    } else if (origem == ni("O")) {
        tabela = ni("ORDEMSERVITENS");
        chave = ni("OSI_CODIGO");
    } else if (origem == ni("L")) {
        tabela = ni("LOCACAOITENS");
        chave = ni("LOI_CODIGO");
    } else {
        return;
    }
    // The table and key names come from the constants chosen above, never from the row; the two
    // codes go in as parameters.
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(ni("UPDATE ") + tabela + ni(" SET NTF_CODIGO = :NOTA WHERE ") + chave + ni(" = :ITEM"));
    q.ParamByName(ni("NOTA")).setAsInteger(nota);
    q.ParamByName(ni("ITEM")).setAsInteger(item);
    q.ExecSQL();
}

// Header, items and links inside the caller's unit of work; the invoice's code.
int niEscreverNotaPendentes(TDM &dm, vxdb::DataSet &pendentes)
{
    TVXDBManager &db = *VXDBManager();
    vxdb::DataSet &ntf = dm.NTF;
    // The filter only keeps the dataset small: it leaves out the invoices below the generator's
    // value. The row worked on is the one appended next, not one found by this condition.
    dm.DataCase.OpenDataSetSQL(ni("NTF"), ni("WHERE NTF_CODIGO >= :PRIMEIRA"), 0,
                               {{ni("PRIMEIRA"), db.GenID(ni("GEN_NOTASFISCAIS_ID"), 0)}});
    ntf.Append();
    // The defaults must come right after the append and before the assignments below, which would
    // otherwise be overwritten by them.
    dm.DataCase.SetDefaultFieldValues(ni("NTF"), false);
    // Date and time are asked of the database, so the invoice does not depend on the workstation's
    // clock.
    ntf.FieldByName(ni("NTF_DATAEMITE"))
        .setValue(db.GetValueVariant(ni("DATA"), ni("SELECT DATA FROM SP_SERVERDATE")));
    ntf.FieldByName(ni("NTF_HORAEMITE"))
        .setValue(db.GetValueVariant(ni("HORA"), ni("SELECT HORA FROM SP_SERVERTIME")));
    ntf.FieldByName(ni("CON_CODIGO")).setAsInteger(niInteiro(dm.CON, "CON_CODIGO"));
    ntf.FieldByName(ni("NTF_NATUREZA")).setAsString(BibFiscalTexto(dm.CFG, "CFG_NFE_NATUREZA"));
    ntf.FieldByName(ni("NTF_SAIDA")).setAsString(ni("S"));
    ntf.FieldByName(ni("NTF_CANCELADA")).setAsString(ni("N"));
    // The freight too: SP_TOTAISNOTA adds it to the invoice's total, and
    // pending items carry none.
    for (const char *campo :
         {"NTF_BASEICMS", "NTF_BASEICMSSUB", "NTF_VALORICMS", "NTF_VALORICMSSUB", "NTF_FRETE", "NTF_SEGURO",
          "NTF_DESPESAS", "NTF_PRODUTOS", "NTF_SERVICOS", "NTF_TOTAL", "NTF_ISS", "NTF_ISSPORC"})
        niDefinirMoeda(ntf, campo, rtl::Currency());
    // The header is posted before any item because its code, needed by each item and link, is read
    // from the row only afterwards. The model is also read after the post, as nothing in this
    // function assigns it.
    db.PostDataSet(&ntf);
    const int nota = ntf.FieldByName(ni("NTF_CODIGO")).AsInteger();
    const bool nfce = ntf.FieldByName(ni("NTF_MODELO")).AsString().trimmed() == ni("65");
    // Customer and company states are compared as trimmed text: RJ against SP is interstate, SP
    // against SP is not.
    const bool interestadual =
        niTexto(dm.CON, "CON_UF").trimmed() != BibFiscalTexto(dm.REG, "REG_UF").trimmed();

    dm.DataCase.OpenDataSetSQL(ni("NTI"), ni("WHERE NTF_CODIGO = :NOTA"), 0, {{ni("NOTA"), nota}});
    vxdb::DataSet &nti = dm.NTI;
    for (pendentes.First(); !pendentes.Eof(); pendentes.Next()) {
        const int produto = pendentes.FieldByName(ni("PRO_CODIGO")).AsInteger();
        const int tipo = pendentes.FieldByName(ni("TIPO")).AsInteger();
        const rtl::Currency valor = pendentes.FieldByName(ni("VALOR")).AsCurrency();
        const rtl::Currency desconto = pendentes.FieldByName(ni("DESCONTO")).AsCurrency();
        const TProdutoNota p = niProduto(dm, produto);
        // The NFC-e rule wins over the state: a model 65 invoice for a customer of another state
        // still takes regraNFCe. Only the other models choose between the interstate and the
        // national rule.
        const int regra = nfce ? p.regraNFCe : (interestadual ? p.regraInter : p.regraNacional);
        // Done for services only, the type whose ISS columns are read from dm.NFA further down; it
        // has to stay ahead of those reads.
        if (tipo == 5)
            CarregaImpostoCodigo(regra);

        double qtde = 0;
        // Equal pending rows are merged into one item. Two rows of the same product, price and
        // discount with quantities 2 and 3 append an item of 2 first, then edit it to 5.
        if (niAcharItem(nti, produto, valor, desconto)) {
            qtde = nti.FieldByName(ni("NTI_QTDE")).AsFloat();
            nti.Edit();
        } else {
            nti.Append();
        }
        qtde += pendentes.FieldByName(ni("QTDE")).AsFloat();
        nti.FieldByName(ni("NTF_CODIGO")).setAsInteger(nota);
        nti.FieldByName(ni("PRO_CODIGO")).setAsInteger(produto);
        nti.FieldByName(ni("NFA_CODIGO")).setAsInteger(regra);
        nti.FieldByName(ni("NTI_QTDE")).setAsFloat(qtde);
        niDefinirMoeda(nti, "NTI_VALOR", valor);
        niDefinirMoeda(nti, "NTI_DESCONTO", desconto);
        nti.FieldByName(ni("NTI_TIPO")).setAsInteger(tipo);
        nti.FieldByName(ni("NTI_OBS")).setAsString(pendentes.FieldByName(ni("OBS")).AsString());
        // The three amounts are worked out again from the accumulated quantity and replace what
        // the item had; they are not added to it. At 1.50 per unit, quantities 2 and 3 give 3.00
        // on the first pass and 7.50 on the second.
        niDefinirMoeda(nti, "NTI_ICMS_VICMSSUBSTITUTO", niMultiplicar(qtde, p.vICMSSubstituto));
        niDefinirMoeda(nti, "NTI_RETICMS_BASE", niMultiplicar(qtde, p.vBCSTRet));
        niDefinirMoeda(nti, "NTI_RETICMS_VALOR", niMultiplicar(qtde, p.vICMSSTRet));
        if (tipo == 5) {
            // The two places have separate rule columns, so one may follow the company and the
            // other the customer.
            niMunicipioISS(nti, niInteiro(dm.NFA, "NFA_NFE_ISS_MUNFATOGERADOR"), "NTI_ISS_MUNFATOGERADOR",
                           "NTI_ISS_MUNFATOGERADORUF", dm);
            niMunicipioISS(nti, niInteiro(dm.NFA, "NFA_NFE_ISS_MUNINCIDENCIA"), "NTI_ISS_MUNINCIDENCIA",
                           "NTI_ISS_MUNINCIDENCIAUF", dm);
        }
        // Must be posted before the next pending row is handled, whose search moves through this
        // same dataset and has to find the item.
        db.PostDataSet(&nti);
        // Each pending row is linked, including those merged into an existing item. VEI_CODIGO
        // holds the source item's code whatever the origin; ORIGEM tells which table it belongs
        // to.
        niVincularOrigem(dm, pendentes.FieldByName(ni("ORIGEM")).AsString().trimmed(),
                         pendentes.FieldByName(ni("VEI_CODIGO")).AsInteger(), nota);
    }

    // The totals can be computed only once all the items are posted.
    vxdb::Query totais(&dm.BaseDados, &dm.DBTrans);
    totais.setSQL(ni("EXECUTE PROCEDURE SP_TOTAISNOTA(:NOTA)"));
    totais.ParamByName(ni("NOTA")).setAsInteger(nota);
    totais.ExecSQL();
    // The procedure writes to the table behind the dataset's back. Without the refresh the row
    // would still hold the zeros set above; the edit and post that follow then run the posting
    // once more with the real totals.
    ntf.Refresh();
    ntf.Edit();
    db.PostDataSet(&ntf);
    return nota;
}

} // namespace

// Invoices the whole pending list held by DMQuery->QNFP as one unit: header, items, links and
// totals are committed together or not at all.
void GerarNotaPendentes()
{
    TraceExec(ni("TDM.Gerarnotafiscal1Click"), kTraceNotaInterna + ni("6"));
    TDM &dm = BibFiscalDM();
    if (!DMQuery)
        return;
    vxdb::Query &pendentes = DMQuery->QNFP;
    if (!pendentes.Active() || pendentes.IsEmpty() ||
        pendentes.FieldByName(ni("VEN_CODIGO")).AsInteger() == 0)
        return niErro("Nenhuma nota para gerar!");
    if (MsgPergunta(ni("Gerar Nota"), ni("Deseja gerar a nota fiscal?")) != ui::mrOk)
        return;

    {
        // The loop moves through the list the user has on screen, so its controls are held still
        // meanwhile. Being declared before the unit of work, they are released after it ends, also
        // when an error leaves the block.
        vxdb::ControlsDisabled congelada(pendentes);
        vxdb::UnitOfWork trabalho(dm.DBTrans);
        try {
            niEscreverNotaPendentes(dm, pendentes);
            trabalho.CommitRetaining();
        } catch (...) {
            // The rows the datasets hold were rolled back with the rest.
            for (vxdb::DataSet *ds :
                 {static_cast<vxdb::DataSet *>(&dm.NTI), static_cast<vxdb::DataSet *>(&dm.NTF)}) {
                // A row left in edit or insert is cancelled before closing, so the close has no
                // half-made row to deal with. Items are handled before their invoice.
                if (ds->State() == vxdb::DataSetState::Edit || ds->State() == vxdb::DataSetState::Insert)
                    ds->Cancel();
                ds->Close();
            }
            // Passing the error on leaves the block without a commit, which undoes the work, and
            // skips the refresh of the lists below.
            throw;
        }
    }
    dm.DataCase.ExecuteGrid(ni("NTF"));
    // Closing and opening runs the query again, so the list reflects the links just written.
    pendentes.Close();
    pendentes.Open();
}

// Opens the product of the selected pending row in its own list. A closed or empty list and a row
// without a product all end in the same message.
void IrAoCadastroDoProdutoPendente()
{
    TraceExec(ni("TDM.Iraocadastrodoproduto1Click"), kTraceNotaInterna + ni("7"));
    TDM &dm = BibFiscalDM();
    int produto = 0;
    if (DMQuery && DMQuery->QNFP.Active() && !DMQuery->QNFP.IsEmpty())
        produto = DMQuery->QNFP.FieldByName(ni("PRO_CODIGO")).AsInteger();
    if (produto == 0)
        return niErro("Nenhum produto selecionado!");
    BibFiscalAbrirCaso("PRO", "PRO_CODIGO", produto);
    dm.DataCase.ExecuteGrid(ni("PRO"));
}

// ---- the purchase import ----

namespace {

// False means only that no note is loaded; the caller words the error. The window receives the
// component's address as a number, not a copy, so the component must stay alive while the window
// uses it, and its ownership does not pass on.
bool niAbrirImportacao(TRADuNFe &nfe)
{
    if (nfe.NotasFiscais().Count() == 0)
        return false;
    QVariantMap v{{ni("NFe"), QVariant::fromValue(reinterpret_cast<quintptr>(&nfe))}};
    entrypoints::OpenWindowWith(ni("TFrmAuxImportaNFECompra"), ni("Importar NF-e de compra"), v);
    return true;
}

} // namespace

void ImportarCompraArquivoXML()
{
    TraceExec(ni("TDM.ImportarcompradeNFeimportarXML1Click"), kTraceNotaInterna + ni("8"));
    TRADuNFe *nfe = dmfiscal::NFeImportacao();
    if (!nfe)
        return;
    // The file is chosen before the component is touched: cancelling leaves the notes it already
    // holds.
    const QString arquivo = DialogOpenFile(ni("*.xml"), ni("Nota Fiscal Eletrônica"), QString(), QString());
    if (arquivo.isEmpty())
        return;
    // The component is shared by the imports. Emptying it first keeps a note of an earlier import
    // from making the count non-zero when this file brings none.
    nfe->NotasFiscais().Clear();
    nfe->NotasFiscais().LoadFromFile(arquivo);
    if (!niAbrirImportacao(*nfe))
        niErro("Nenhuma nota fiscal foi encontrada no arquivo!");
}

// Also registered as a call for other modules. True says that a note was loaded and the window was
// asked to open, not that the user completed the import.
bool ImportarCompraDoXML(const QString &xml)
{
    TraceExec(ni("TDM.ImportarCompraDoXML"), kTraceNotaInterna + ni("9"));
    TRADuNFe *nfe = dmfiscal::NFeImportacao();
    if (!nfe)
        return false;
    nfe->NotasFiscais().Clear();
    nfe->NotasFiscais().LoadFromString(xml, false);
    if (niAbrirImportacao(*nfe))
        return true;
    niErro("Nenhuma nota fiscal foi carregada!");
    return false;
}

QString NotaInternaChaveDigitada(const QString &texto)
{
    // White space inside the key goes too, as keys are often printed in groups: eleven groups of
    // four with ten spaces are 54 characters and become 44. The length is the only test; any other
    // length returns an empty string.
    QString chave = texto.trimmed();
    chave.remove(QRegularExpression(ni("\\s")));
    return chave.size() == 44 ? chave : QString();
}

namespace {

// The note archived under the current manifest's id. The manifest's own event
// is archived under the same id, so only a row holding a note counts: the
// event alone means the note has not been downloaded yet.
QString niNotaDoManifesto()
{
    // Relies on the manifest selected in dm.NMD at the moment, as XML_IdManifesto is given no key.
    // The newest row comes first, and rows without the "<infNFe" element are passed over. An empty
    // result tells the caller to download.
    TDM &dm = BibFiscalDM();
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(ni("SELECT XML_DADOS FROM XMLS WHERE XML_OPERA = :OPERA AND XML_ID = :ID "
                "ORDER BY XML_DATA DESC, XML_HORA DESC"));
    q.ParamByName(ni("OPERA")).setAsString(XML_NomeOperacao(kXMLManifestoNotaInterna));
    q.ParamByName(ni("ID")).setAsString(XML_IdManifesto());
    q.Open();
    for (; !q.Eof(); q.Next()) {
        const QString xml = QString::fromUtf8(q.FieldByName(ni("XML_DADOS")).AsBytes());
        if (xml.contains(ni("<infNFe")))
            return xml;
    }
    return QString();
}

} // namespace

// Looks for the note in the cheapest place first: the archive, then a manifest already sent, then
// a new manifest and a download. Each stage leaves the manifest's row current in dm.NMD for the
// next one, so the order of the stages matters.
void ImportarCompraViaChave()
{
    TraceExec(ni("TDM.ImportarcompradeNFeviachave1Click"), kTraceNotaInterna + ni("10"));
    TDM &dm = BibFiscalDM();
    QVariant resposta;
    if (!GetValueForm(0, ni("Importar Compra"), ni("Informe a chave da NF-e:"), QString(), resposta))
        return;
    // Cleaned here as well so that a blank answer, which ends quietly, can be told from a key of
    // the wrong length, which gets an error.
    QString digitada = resposta.toString().trimmed();
    digitada.remove(QRegularExpression(ni("\\s")));
    if (digitada.isEmpty())
        return;
    const QString chave = NotaInternaChaveDigitada(digitada);
    if (chave.isEmpty())
        return niErro("A chave deve conter 44 dígitos!");

    // A manifest sent for the key archives its event under the key too: only
    // a row holding the note itself counts, as at the manifest's step below.
    BibFiscalAbrirCaso("XML", "XML_CHAVE", chave);
    if (dm.XML.Active()) {
        for (dm.XML.First(); !dm.XML.Eof(); dm.XML.Next()) {
            const QString arquivado = QString::fromUtf8(dm.XML.FieldByName(ni("XML_DADOS")).AsBytes());
            // Both conditions are needed: a filled XML_UUID and the note itself in the data. The
            // first such row is imported and nothing is sent.
            if (!niTexto(dm.XML, "XML_UUID").trimmed().isEmpty() && arquivado.contains(ni("<infNFe"))) {
                ImportarCompraDoXML(arquivado);
                return;
            }
        }
    }

    BibFiscalAbrirCaso("NMD", "NMD_CHAVE", chave);
    // Code 0 means the search found no manifest for this key.
    if (niInteiro(dm.NMD, "NMD_CODIGO") == 0) {
        if (MsgPergunta(
                ni("Importar Compra"),
                ni("O sistema não encontrou a chave informada entre os manifestos de conhecimento. Para "
                   "conseguir baixar o xml é necessário manifestar o conhecimento dele usando a chave da "
                   "nota. Deseja fazer o manifesto agora?")) != ui::mrOk)
            return;
        // The new manifest is filled in beforehand and handed to its entry form, where the user
        // saves or gives up.
        dm.NMD.Append();
        const QDateTime agora = rtl::Now();
        dm.NMD.FieldByName(ni("NMD_DATA")).setAsDate(agora.date());
        dm.NMD.FieldByName(ni("NMD_HOTA")).setAsTime(agora.time());
        dm.NMD.FieldByName(ni("NMD_TIPO")).setAsInteger(0);
        dm.NMD.FieldByName(ni("NMD_CHAVE")).setAsString(chave);
        QVariant codigo = dm.NMD.FieldByName(ni("NMD_CODIGO")).Value();
        dm.DataCase.ExecuteCad(ni("NMD"), codigo);
        // A row still being inserted or edited after the form was not saved, so it is discarded.
        if (dm.NMD.State() == vxdb::DataSetState::Insert || dm.NMD.State() == vxdb::DataSetState::Edit)
            dm.NMD.Cancel();
        // After a cancel the current row is another one or none, so its key differs and the import
        // stops here. Only a saved manifest for this very key goes on.
        if (niTexto(dm.NMD, "NMD_CHAVE").trimmed() != chave)
            return;
    }

    // A protocol already present means the manifest was accepted earlier and is not sent again.
    // The call receives no key, only the request not to ask; success is judged by reading the
    // field again, not by the call's return value.
    if (niTexto(dm.NMD, "NMD_PROTOCOLO").trimmed().isEmpty()) {
        QVariantMap v{{ni("SemPergunta"), true}};
        entrypoints::RunCall(ni("NFeRADU_ManifestoDestinatario"), v);
        if (niTexto(dm.NMD, "NMD_PROTOCOLO").trimmed().isEmpty())
            return niErro(
                "O sistema tentou transmitir o manifesto mas não conseguiu obter o protocolo, talvez um "
                "erro tenha ocorrido. O processo será interrompido!\rTente ir ao módulo de manifesto e "
                "refazer o envio dele para baixar o xml!");
    }

    // Looks before downloading, since an earlier attempt may have archived the note already. After
    // the download the same search is repeated, and that alone decides whether it worked.
    QString xml = niNotaDoManifesto();
    if (xml.isEmpty()) {
        QVariantMap v{{ni("SemPergunta"), true}};
        entrypoints::RunCall(ni("NFeRADU_BaixarXML"), v);
        xml = niNotaDoManifesto();
    }
    if (xml.trimmed().isEmpty())
        return niErro(
            "O sistema tentou baixar o xml da nota mas não conseguiu, talvez um erro tenha ocorrido. O "
            "processo será interrompido!\rTente ir ao módulo de manifesto para baixar o xml!");
    ImportarCompraDoXML(xml);
}

void InstallNotaInternaEntryPoints()
{
    // Adapts a routine without arguments to the command's signature and drops the QObject it is
    // given. The function is moved into the registered handler, so it outlives this one.
    auto comando = [](const char *nome, std::function<void()> f) {
        entrypoints::RegisterCommand(ni(nome), [f = std::move(f)](QObject *) { f(); });
    };
    comando("Emitirnotafiscal1Click", [] { EmitirNotaInterna(ni("VEN")); });
    comando("emitenotaosClick", [] { EmitirNotaInterna(ni("OSE")); });
    comando("Emitirnotafiscal4Click", [] { EmitirNotaInterna(ni("LOC")); });
    comando("Visualizarnotaemitidadavenda1Click", [] { VisualizarNotaEmitida(ni("VEN")); });
    comando("Visualizarnotaemitidadavenda2Click", [] { VisualizarNotaEmitida(ni("OSE")); });
    comando("Visualizarnotaemitidadavenda3Click", [] { VisualizarNotaEmitida(ni("LOC")); });
    comando("Gerarnotafiscal1Click", [] { GerarNotaPendentes(); });
    comando("Iraocadastrodoproduto1Click", [] { IrAoCadastroDoProdutoPendente(); });
    comando("ImportarcompradeNFeimportarXML1Click", [] { ImportarCompraArquivoXML(); });
    comando("ImportarcompradeNFeviachave1Click", [] { ImportarCompraViaChave(); });
    // Calls exchange values through the map: this one reads "Tipo", the next reads "XML" and puts
    // its outcome back as "Result".
    entrypoints::RegisterCall(ni("TDM.EmitirNotaInterna"),
                              [](QVariantMap &v) { EmitirNotaInterna(v.value(ni("Tipo")).toString()); });
    entrypoints::RegisterCall(ni("ImportarCompraDoXML"), [](QVariantMap &v) {
        v.insert(ni("Result"), ImportarCompraDoXML(v.value(ni("XML")).toString()));
    });
}

// The names registered above, ten commands and two calls. The list is kept by hand, so a name
// added or changed there must be changed here too.
QStringList NotaInternaEntryPoints()
{
    return {ni("Emitirnotafiscal1Click"),
            ni("emitenotaosClick"),
            ni("Emitirnotafiscal4Click"),
            ni("Visualizarnotaemitidadavenda1Click"),
            ni("Visualizarnotaemitidadavenda2Click"),
            ni("Visualizarnotaemitidadavenda3Click"),
            ni("Gerarnotafiscal1Click"),
            ni("Iraocadastrodoproduto1Click"),
            ni("ImportarcompradeNFeimportarXML1Click"),
            ni("ImportarcompradeNFeviachave1Click"),
            ni("TDM.EmitirNotaInterna"),
            ni("ImportarCompraDoXML")};
}
