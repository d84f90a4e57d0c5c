/*
 * Collects a business document, its customer, items and instalments from the shared data module
 * and passes them to the invoice or trade bill report. The kind number selects a row of
 * kDocumentosFatura, whose dataset codes, columns and conditions let the same steps serve
 * different documents. Both entry points reopen and move the datasets of DM, so a caller cannot
 * count on its position in CON or CAI afterwards. ImprimirFatura numbers a document that has no
 * invoice number yet, while ImprimirDuplicata refuses kinds 1 to 4 without one, so a sale, service
 * order or rental needs its invoice first.
 */
#include "imprimirfatura.h"

#include "dm.h"
#include "impressaoini.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/formatting.h"
#include "relcredito.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_relduplicata.h"
#include "vx_relfatura.h"
#include "vx_trataerros.h"

#include <QScopeGuard>

namespace {

// What each kind of document reads.
struct TDocumentoFatura
{
    // caso and itens are dataset codes, condicao and condicaoItens the filters that open them, and
    // codigo, fatura, data and obs column names. palavra is the document's name in messages, and
    // prefixo begins the CAI_ID of its instalments. An empty string marks something the kind does
    // not use.
    const char *caso, *itens, *codigo, *condicao, *condicaoItens, *fatura, *data, *obs, *palavra, *prefixo;
};

// The order of the rows is the kind number, so a row may not be moved, and a new kind also needs
// the upper limit in documentoFatura raised.
constexpr TDocumentoFatura kDocumentosFatura[] = {
    {"VEN", "VEI", "VEN_CODIGO", "WHERE V.VEN_CODIGO = :CODIGO", "WHERE V.VEN_CODIGO = :CODIGO", "VEN_FATURA",
     "VEN_DATA", "VEN_OBS", "venda", "VEN"},
    {"OSE", "OSI", "OSE_CODIGO", "WHERE O.OSE_CODIGO = :CODIGO", "WHERE O.OSE_CODIGO = :CODIGO", "OSE_FATURA",
     "OSE_PAGAMENTO", "OSE_OBS", "ordem de serviço", "OSE"},
    {"LOC", "LOI", "LOC_CODIGO", "WHERE LOC_CODIGO = :CODIGO", "WHERE LOCACAOITENS.LOC_CODIGO = :CODIGO",
     "LOC_FATURA", "LOC_DATA", "LOC_OBS", "locação", "LOC"},
    {"NTF", "NFP", "NTF_CODIGO", "WHERE N.NTF_CODIGO = :CODIGO", "", "NTF_NUMERO", "", "", "nota fiscal", ""},
    {"CAI", "", "", "", "", "", "", "", "parcela", ""},
};

const TDocumentoFatura *documentoFatura(int tipo)
{
    // Kind 3, for example, gives index 2, the rental row. Outside 1 to 5 the result is null, which
    // a caller must rule out before using it.
    return tipo >= 1 && tipo <= 5 ? &kDocumentosFatura[tipo - 1] : nullptr;
}

// A code that is not listed falls through to CAI. That includes "NFP" and the empty item code, so
// d.itens may be passed here only for kinds 1 to 3.
vxdb::DataSet &conjunto(TDM &dm, const char *caso)
{
    const QLatin1String c(caso);
    if (c == QLatin1String("VEN"))
        return dm.VEN;
    if (c == QLatin1String("VEI"))
        return dm.VEI;
    if (c == QLatin1String("OSE"))
        return dm.OSE;
    if (c == QLatin1String("OSI"))
        return dm.OSI;
    if (c == QLatin1String("LOC"))
        return dm.LOC;
    if (c == QLatin1String("LOI"))
        return dm.LOI;
    if (c == QLatin1String("NTF"))
        return dm.NTF;
    return dm.CAI;
}

vxdb::Field &campoFatura(vxdb::DataSet &ds, const char *nome)
{
    return ds.FieldByName(QLatin1String(nome));
}

QString textoFatura(vxdb::DataSet &ds, const char *nome)
{
    return campoFatura(ds, nome).AsString();
}

// The parameter name must match the one in the condition: "CODIGO" for lookups by code, "ID" for
// the instalments looked up by CAI_ID.
void abrirFatura(TDM &dm, const char *caso, const char *condicao, const QVariant &valor,
                 const QString &parametro = QStringLiteral("CODIGO"))
{
    dm.DataCase.OpenDataSetSQL(QLatin1String(caso), QLatin1String(condicao), 0,
                               QVariantMap{{parametro, valor}});
}

// The document's head on the code: left alone when it is there already.
vxdb::DataSet &posicionaCabecalho(TDM &dm, const TDocumentoFatura &d, int codigo)
{
    vxdb::DataSet &cab = conjunto(dm, d.caso);
    // With sale 120 already current, a call for 120 runs no query and keeps the loaded values,
    // while a call for 121 opens the dataset again. A code that does not exist leaves the dataset
    // empty, which the caller has to test.
    if (!cab.Active() || cab.IsEmpty() || campoFatura(cab, d.codigo).AsInteger() != codigo)
        abrirFatura(dm, d.caso, d.condicao, codigo);
    return cab;
}

void semDocumento(const TDocumentoFatura &d)
{
    MsgErro(QStringLiteral("Erro"),
            QStringLiteral("Nenhuma ") + QString::fromUtf8(d.palavra) + QStringLiteral(" selecionada!"));
}

QString idCaixa(const TDocumentoFatura &d, int codigo)
{
    // Sale 120 gives "VEN120", the key its instalments carry in CAI_ID.
    return QLatin1String(d.prefixo) + QString::number(codigo);
}

// Gives the document the next invoice number. The flag keeps the post from
// running the document's completion again; it is lowered on every way out,
// and a failed post leaves the head as it was.
void numeraFatura(TDM &dm, vxdb::DataSet &cab, const char *coluna)
{
    // Raised before the edit starts, because the post below must already find it set.
    dm.Concluindo = true;
    auto baixa = qScopeGuard([&dm] { dm.Concluindo = false; });
    try {
        cab.Edit();
        // The number is taken before the post, and nothing here hands it back if the post fails,
        // so the series can have gaps.
        campoFatura(cab, coluna).setAsInteger(VXDBManager()->GenID(QStringLiteral("GEN_FATURA"), 1));
        VXDBManager()->PostDataSet(&cab);
    } catch (...) {
        // Cancel is called only while the edit is still open; it drops the number that was set but
        // not stored.
        if (cab.State() == vxdb::DataSetState::Edit)
            cab.Cancel();
        // Passed on so that ImprimirFatura stops before it starts the report.
        throw;
    }
}

// One bill of the document's customer (CON) issued by the company.
void AddDuplicata(const QString &numero, const QString &fatura, rtl::Currency valor, const QDate &vencimento)
{
    TDM &dm = *DM;
    vxdb::DataSet &reg = dm.REG;
    if (!reg.Active())
        reg.Open();
    vxdb::DataSet &con = dm.CON;
    auto r = [&reg](const char *c) { return textoFatura(reg, c); };
    auto c = [&con](const char *n) { return textoFatura(con, n); };
    // The billing address is taken as a whole. Once its street is filled, number, complement,
    // district, city, state and postal code come from the CON_COB columns too, even blank ones, so
    // two addresses are never mixed.
    const bool cobranca = !c("CON_COBENDERECO").trimmed().isEmpty();
    // The arguments go by position: issuer, customer, issue date (today), due date, amount, bill
    // number and invoice number. Most are plain text, so a swapped pair would still compile.
    duplicata_add(r("REG_NOME"), r("REG_ENDERECO"), r("REG_NUMERO"), r("REG_COMPLEMENTO"), r("REG_BAIRRO"),
                  r("REG_CIDADE"), r("REG_UF"), r("REG_CEP"), r("REG_CPF"), r("REG_RG"), r("REG_TELEFONES"),
                  c("CON_NOME"), cobranca ? c("CON_COBENDERECO") : c("CON_ENDERECO"),
                  cobranca ? c("CON_COBENDNUMERO") : c("CON_ENDNUMERO"),
                  cobranca ? c("CON_COBCOMPLEMENTO") : c("CON_COMPLEMENTO"),
                  cobranca ? c("CON_COBBAIRRO") : c("CON_BAIRRO"),
                  cobranca ? c("CON_COBCIDADE") : c("CON_CIDADE"), cobranca ? c("CON_COBUF") : c("CON_UF"),
                  cobranca ? c("CON_COBCEP") : c("CON_CEP"), c("CON_CPF"), c("CON_RG"), rtl::Date(),
                  vencimento, valor, numero, fatura);
}

} // namespace

void ImprimirFatura(int codigo, int tipo)
{
    TraceExec("BibImpressao.ImprimirFatura", "IMPFAT01");
    // Kinds 4 and 5 end here without a message. Past this test documentoFatura cannot return null.
    if (tipo < 1 || tipo > 3)
        return;
    const TDocumentoFatura &d = *documentoFatura(tipo);
    if (codigo == 0) {
        semDocumento(d);
        return;
    }
    TDM &dm = *DM;
    vxdb::DataSet &cab = posicionaCabecalho(dm, d, codigo);
    if (cab.IsEmpty()) {
        semDocumento(d);
        return;
    }
    // Items and customer are opened before the number is given, so an exception here leaves the
    // document unnumbered.
    abrirFatura(dm, d.itens, d.condicaoItens, codigo);
    abrirFatura(dm, "CON", "WHERE CON_CODIGO = :CODIGO", campoFatura(cab, "CON_CODIGO").AsInteger());
    // Only a sale has a freight column; the other kinds pass zero.
    const rtl::Currency frete = tipo == 1 ? campoFatura(cab, "VEN_FRETE").AsCurrency() : rtl::Currency();
    // Only a document still at 0 gets a number, so a reprint keeps the one from the first print.
    if (campoFatura(cab, d.fatura).AsInteger() == 0)
        numeraFatura(dm, cab, d.fatura);
    const int numero = campoFatura(cab, d.fatura).AsInteger();
    const QDate data = campoFatura(cab, d.data).AsDate();
    const QString entrega = tipo == 3 ? textoFatura(cab, "LOC_ENDERECO") : QString();
    // The setting works in reverse: 0 prints the document's notes and any other value leaves them
    // out.
    const QString obs =
        relcredito::configuracao("CFG_IMPOBSFATURA").AsInteger() == 0 ? textoFatura(cab, d.obs) : QString();
    // Paid instalments are listed too, unlike in ImprimirDuplicata, since the invoice shows the
    // whole payment plan.
    abrirFatura(dm, "CAI", "WHERE CAI_ID = :ID ORDER BY CAI_VENCIMENTO", idCaixa(d, codigo),
                QStringLiteral("ID"));

    vxdb::DataSet &con = dm.CON;
    const QString fones = fatura_aux_montafone(textoFatura(con, "CON_FONE1"), textoFatura(con, "CON_FONE2"),
                                               textoFatura(con, "CON_FONE3"), QString());
    fatura_start(numero, textoFatura(con, "CON_RAZAO"), textoFatura(con, "CENDERECO"), data, fones, textoFatura(con, "CON_FAX"),
                 textoFatura(con, "CON_CPF"), relcredito::configuracao("CFG_TITULORELFATURA").AsString(),
                 entrega, LerImpressao(QStringLiteral("GERAL"), QStringLiteral("FORMATO"), 1) == 2,
                 tipo == 3);

    vxdb::DataSet &itens = conjunto(dm, d.itens);
    for (itens.First(); !itens.Eof(); itens.Next()) {
        // Rental items have no surcharge or discount here, and their description gains the rental
        // period when a deadline is set.
        if (tipo == 3) {
            QString descricao = textoFatura(itens, "PRO_NOME");
            const QDate prazo = campoFatura(itens, "LOI_PRAZO").AsDate();
            if (prazo.isValid())
                descricao += QStringLiteral(" (DE ") +
                             rtl::DateToStr(campoFatura(itens, "LOI_DATA").AsDate()) + QStringLiteral(" A ") +
                             rtl::DateToStr(prazo) + QStringLiteral(")");
            fatura_additem(descricao, campoFatura(itens, "LOI_QTDE").AsFloat(),
                           campoFatura(itens, "LOI_VALOR").AsCurrency(), rtl::Currency());
            continue;
        }
        // Sale and service order items share their column endings, so "VEI" with "_QTDE" reads
        // VEI_QTDE and "OSI" reads OSI_QTDE.
        const char *p = tipo == 1 ? "VEI" : "OSI";
        auto f = [&itens, p](const char *sufixo) -> vxdb::Field & {
            return itens.FieldByName(QLatin1String(p) + QLatin1String(sufixo));
        };
        // The surcharge is folded into the price and the discount stays apart: a value of 10 with
        // surcharge 2 and discount 1 is passed as 12 and 1.
        fatura_additem(textoFatura(itens, "PRO_NOME"), f("_QTDE").AsFloat(),
                       f("_VALOR").AsCurrency() + f("_ACRESCIMO").AsCurrency(), f("_DESCONTO").AsCurrency());
    }
    vxdb::DataSet &cai = dm.CAI;
    for (cai.First(); !cai.Eof(); cai.Next())
        fatura_addpagto(textoFatura(cai, "CAI_FORMA"), campoFatura(cai, "CAI_VENCIMENTO").AsDate(),
                        campoFatura(cai, "CAI_CREDITO").AsCurrency());
    // Trimming removes the line break when either text is empty, so no blank line is left at the
    // start or the end.
    const QString texto =
        (relcredito::configuracao("CFG_FATURA_TEXTREL").AsString() + QChar(13) + obs).trimmed();
    fatura_finish(texto, textoFatura(con, "CON_MAIL"), frete);
}

void ImprimirDuplicata(int codigo, int tipo)
{
    TraceExec("BibImpressao.ImprimirDuplicata", "IMPDUP01");
    const TDocumentoFatura *doc = documentoFatura(tipo);
    if (!doc)
        return;
    const TDocumentoFatura &d = *doc;
    if (codigo == 0) {
        semDocumento(d);
        return;
    }
    TDM &dm = *DM;
    const bool meiaFolha = LerImpressao(QStringLiteral("GERAL"), QStringLiteral("FORMATO"), 1) == 2;
    QString fatura;
    // Kind 5 has no head document. Its customer and invoice text are read from each instalment in
    // the loop below.
    if (tipo <= 4) {
        vxdb::DataSet &cab = posicionaCabecalho(dm, d, codigo);
        abrirFatura(dm, "CON", "WHERE CON_CODIGO = :CODIGO", campoFatura(cab, "CON_CODIGO").AsInteger());
        // A head that was not found gives an empty text and so ends in the same message as a
        // document without a number.
        fatura = cab.IsEmpty() ? QString() : textoFatura(cab, d.fatura).trimmed();
        // A number column still at zero reads as "0", which must count as no invoice.
        if (fatura == QLatin1String("0"))
            fatura.clear();
        if (fatura.isEmpty()) {
            MsgErro(QStringLiteral("Erro"),
                    QStringLiteral("Para emitir duplicatas é necessário antes emitir uma fatura !") +
                        QChar(13) + QStringLiteral("Também é necessário que hajam parcelas da ") +
                        QString::fromUtf8(d.palavra) +
                        QStringLiteral(" em haver no financeiro (contas a receber)."));
            return;
        }
    }
    // From here on CON, NFP and CAI are closed however the routine ends.
    auto fecha = qScopeGuard([&dm] {
        dm.CON.Close();
        dm.NFP.Close();
        dm.CAI.Close();
    });
    const QString logotipo = dm.DataCase.ReportFoto;
    if (tipo == 4) {
        vxdb::DataSet &ntf = dm.NTF;
        // Relies on posicionaCabecalho above having put NTF on the requested note.
        abrirFatura(dm, "NFP", "WHERE NTF_CODIGO = :CODIGO ORDER BY NFP_VENCIMENTO",
                    campoFatura(ntf, "NTF_CODIGO").AsInteger());
        vxdb::DataSet &nfp = dm.NFP;
        // Tested before duplicata_start, so that a note without instalments opens no report.
        if (nfp.IsEmpty()) {
            MsgErro(QStringLiteral("Erro"),
                    QStringLiteral("A nota não possui nenhuma duplicata para imprimir !"));
            return;
        }
        duplicata_start(logotipo, meiaFolha);
        int ordem = 0;
        // Bills of a fiscal note are numbered by due date in three digits, "001", "002" and so on;
        // the other kinds use the instalment's own code.
        for (nfp.First(); !nfp.Eof(); nfp.Next())
            AddDuplicata(rtl::FormatFloat(QStringLiteral("000"), ++ordem), fatura,
                         campoFatura(nfp, "NFP_VALOR").AsCurrency(),
                         campoFatura(nfp, "NFP_VENCIMENTO").AsDate());
        duplicata_end();
        return;
    }
    vxdb::DataSet &cai = dm.CAI;
    // Kind 5 keeps the rows the caller selected. The Active test below covers a caller that left
    // CAI closed.
    if (tipo <= 3)
        abrirFatura(dm, "CAI", "WHERE CAI_ID = :ID AND CAI_PAGAMENTO IS NULL ORDER BY CAI_VENCIMENTO",
                    idCaixa(d, codigo), QStringLiteral("ID"));
    if (!cai.Active() || cai.IsEmpty()) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("Não há parcelas pendentes para impressão de duplicatas !"));
        return;
    }
    duplicata_start(logotipo, meiaFolha);
    for (cai.First(); !cai.Eof(); cai.Next()) {
        // For kinds 1 to 3 the query has already left out paid rows, but the rows of kind 5 come
        // unfiltered. A zero amount gives no bill in any of these kinds.
        if (!campoFatura(cai, "CAI_PAGAMENTO").IsNull() ||
            campoFatura(cai, "CAI_CREDITO").AsCurrency() == rtl::Currency())
            continue;
        const int cliente = campoFatura(cai, "CON_CODIGO").AsInteger();
        // Rows without a customer are passed over in kind 5, as there is nobody to address the
        // bill to.
        if (tipo == 5 && cliente == 0)
            continue;
        if (tipo == 5)
            fatura = textoFatura(cai, "CAI_DOCUMENTO");
        // AddDuplicata reads the customer from the current CON record, so CON must be on this
        // row's customer first. In kind 5 the customer can change from row to row.
        abrirFatura(dm, "CON", "WHERE CON_CODIGO = :CODIGO", cliente);
        AddDuplicata(textoFatura(cai, "CAI_CODIGO"), fatura, campoFatura(cai, "CAI_CREDITO").AsCurrency(),
                     campoFatura(cai, "CAI_VENCIMENTO").AsDate());
    }
    duplicata_end();
}
