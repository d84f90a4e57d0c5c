// The review list of the purchase import: the note's header, the supplier
// found by its CNPJ, one row per product of the note (items of the same
// product merged), the note's total spread over the rows and the pack sizes.
#include "formauximportanfecompra.h"

#include "dfenfe.h"
#include "dm.h"
#include "dmtemp.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "platform/rtl/strutils.h"
#include "radunfe.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>

#include <cmath>

namespace {

double realLista(const vxdb::DataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo)).AsFloat();
}

void realParaLista(vxdb::DataSet &ds, const char *campo, double v)
{
    ds.FieldByName(QLatin1String(campo)).setAsFloat(v);
}

// The text cut to the width of the product column, and to the list's own.
QString cortarProduto(const QString &texto, const char *campo)
{
    // Zero stands for "no width known" and returns the text whole. The smaller of the two widths
    // wins: 120 in the products and 100 in the list cut to 100. With the products closed, the
    // list's width decides alone.
    int largura = 0;
    if (DM && DM->PRO.Active())
        if (const vxdb::Field *f = DM->PRO.FindField(QLatin1String(campo)))
            largura = f->Size();
    if (const vxdb::Field *f = DMTemp->IMPNTF.FindField(QLatin1String(campo)))
        if (f->Size() > 0 && (largura == 0 || f->Size() < largura))
            largura = f->Size();
    return largura > 0 ? texto.left(largura) : texto;
}

// Amounts of the note carry four decimals; a difference below that is none.
double arredonda4(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

// The product columns the list copies from a matched product.
constexpr const char *kTextosProdutoLista[] = {"PRO_CATEGORIA", "PRO_SETOR", "PRO_FABRICANTE"};
// These pass through a double, the text columns above through a string, so a new column must go in
// the table that fits its type. PRO_QTDELOTE is among them: it is the pack size AtualizaQtdeLote
// later works with.
constexpr const char *kNumerosProdutoLista[] = {
    "PRO_QTDELOTE", "PRO_LUCRO1",     "PRO_LUCRO2",     "PRO_LUCRO3", "PRO_LUCRO4",
    "PRO_LUCRO5",   "PRO_LUCROPROMO", "PRO_VALOR1",     "PRO_VALOR2", "PRO_VALOR3",
    "PRO_VALOR4",   "PRO_VALOR5",     "PRO_VALORPROMO",
};

} // namespace

// Returns false only for the refused note, before the combos, the labels or the list are touched.
// Otherwise it builds the list in three passes: the items become rows, the difference to the
// note's total is spread, and the quantities are turned into units of sale.
bool TFrmAuxImportaNFECompra::FormShow()
{
    TraceExec("TFrmAuxImportaNFECompra.FormShow", "NFECOMPRA", 10);
    m_listaMontada = true;
    LoadConfigs();

    const TNFe &n = nota();
    // An item without quantity cannot be priced per unit: the note is refused whole.
    for (int i = 0; i < n.Det.Count(); ++i) {
        const TProd &p = n.Det.Items(i)->Prod;
        // Later code divides by this quantity: adicionarItem for the discount per unit and
        // ratearDiferenca for each row's share.
        if (p.qCom == rtl::Currency()) {
            MsgErro(QStringLiteral("Erro"),
                    QStringLiteral("O item %1 da nota (%2) está com a quantidade zerada. A nota não pode ser "
                                   "importada!")
                        .arg(i + 1)
                        .arg(p.xProd));
            return false;
        }
    }

    const std::pair<QComboBox *, const char *> listas[] = {
        {CbCategoria, "PRO_CATEG"}, {CbSetor, "PRO_SETOR"}, {CbFabricante, "PRO_FABRI"}};
    for (const auto &[cb, id] : listas) {
        cb->clear();
        const QString valores =
            VXDBManager()->GetValueList(QStringLiteral("TCA_DESCRICAO"), QStringLiteral("TABCATEGORIAS"),
                                        QStringLiteral("TCA_ID = '%1'").arg(QLatin1String(id)));
        // The values come as one text with a line for each. Both line endings are accepted, and
        // blank lines give no entry in the combo.
        cb->addItems(valores.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts));
    }

    preencherCabecalho();
    localizarFornecedor();

    vxdb::DataSet &l = lista();
    {
        vxdb::ControlsDisabled quieto(l);
        DMTemp->IMPNTF.EmptyDataSet();
        // adicionarItem keeps this running sum equal to the total of the rows, and ratearDiferenca
        // measures the note's total against it.
        double soma = 0;
        for (int i = 0; i < n.Det.Count(); ++i)
            adicionarItem(i, soma);
        // Must come before the pack sizes are applied: it works on the note's own quantities and
        // writes PRO_ACRESCIMOORIGINAL per unit of the note. Run afterwards, it would store an
        // addition per unit of sale there, and the next pack calculation would divide it by the
        // pack again.
        ratearDiferenca(soma);
        AtualizaQtdeLote(false);
        // The unit retained ICMS follows the quantity in units of sale.
        for (l.First(); !l.Eof(); l.Next()) {
            l.Edit();
            CalculaICMSUnitario();
            l.Post();
        }
        l.First();
    }
    return true;
}

void TFrmAuxImportaNFECompra::preencherCabecalho()
{
    const TNFe &n = nota();
    const TEmit &e = n.Emit;
    const TenderEmit &end = e.enderEmit;
    LblNumero->setText(QString::number(n.Ide.nNF));
    LblEmissao->setText(rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), n.Ide.dEmi));
    LblTotal->setText(rtl::CurrencyText(n.Total.ICMSTot.vNF.toDouble()));
    LblFornecedor->setText(e.xNome + QStringLiteral(" (") + e.xFant + QLatin1Char(')'));
    LblEndereco->setText(end.xLgr + QStringLiteral(", ") + end.nro + QLatin1Char(' ') + end.xCpl +
                         QStringLiteral(", ") + end.xBairro + QStringLiteral(", ") + end.xMun +
                         QLatin1Char('/') + end.UF);
    LblCNPJ->setText(e.CNPJCPF);
    LblTelefone->setText(NormalizaTelefone(end.fone, true));
}

void TFrmAuxImportaNFECompra::localizarFornecedor()
{
    TraceExec("TFrmAuxImportaNFECompra.LocalizarFornecedor", "NFECOMPRA", 11);
    // By the CNPJ only: branches of a chain share their trade name.
    DM->DataCase.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CPF = :CNPJ"), 0,
                                QVariantMap{{QStringLiteral("CNPJ"), nota().Emit.CNPJCPF}});
    vxdb::DataSet &con = DM->CON;
    if (!con.IsEmpty())
        LblStatus->setText(QStringLiteral("LOCALIZADO: ") +
                           con.FieldByName(QStringLiteral("CON_NOME")).AsString() + QStringLiteral(" - ") +
                           con.FieldByName(QStringLiteral("CON_CPF")).AsString());
    else
        LblStatus->setText(QStringLiteral("FORNECEDOR NÃO ENCONTRADO, SERÁ CADASTRADO AUTOMATICAMENTE"));
}

// Returns the product's code, or 0 when none matches. It also leaves DM->PRO on the record found,
// and adicionarItem copies the product's columns from there, so nothing may reopen PRO between the
// two.
int TFrmAuxImportaNFECompra::localizarProduto(const QString &Gtin, const QString &Nome)
{
    vxdb::DataSet &pro = DM->PRO;
    const auto codigo = [&pro] {
        return pro.IsEmpty() ? 0 : pro.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger();
    };
    // The note's GTIN among the store's bar codes, then among the suppliers'
    // codes the import keeps, then the exact name. The bar codes are read
    // first on their own: as a sub-select of the products' case the engine
    // would scan them once per product.
    QStringList porGtin;
    {
        // DISTINCT because several bar code rows may belong to one product. Without it such a
        // product would count more than once and miss the single-key path below.
        vxdb::Query &q = DM->ConsultaPreparada(
            QStringLiteral("SELECT DISTINCT PRO_CODIGO FROM PRODUTOSCOD WHERE PRC_GTIN = :GTIN OR "
                           "PRC_GTINTRIB = :GTINTRIB"));
        q.ParamByName(QStringLiteral("GTIN")).setAsString(Gtin);
        q.ParamByName(QStringLiteral("GTINTRIB")).setAsString(Gtin);
        q.Open();
        for (; !q.Eof(); q.Next())
            if (!q.Fields(0).IsNull())
                porGtin << QString::number(q.Fields(0).AsInteger());
        q.Close();
    }
    // One product is the usual answer, and its statement stays prepared: by
    // its key, not along the name order of the products' case.
    if (porGtin.size() == 1)
        DM->DataCase.OpenDataSetSQL(QStringLiteral("PRO"),
                                    QStringLiteral("WHERE PRO_CODIGO = :CODIGO ORDER BY PRODUTOS.PRO_CODIGO"), 0,
                                    QVariantMap{{QStringLiteral("CODIGO"), porGtin.first().toInt()}});
    else if (porGtin.size() > 1)
        DM->DataCase.OpenDataSetSQL(QStringLiteral("PRO"),
                                    QStringLiteral("WHERE PRO_CODIGO IN (") + porGtin.join(QLatin1Char(',')) +
                                        QLatin1Char(')'),
                                    0, {});
    // By the supplier's code, then by the exact name: the first product in
    // the name order of the products' case. The codes are read along the
    // column's own index and sorted, and the record opened by its key: the
    // case's order would walk the whole name index for each item.
    const auto primeiroPor = [&](const QString &coluna, const QString &indice, const QString &valor) {
        // Column and index names go into the statement's text, so they must be constants of the
        // code; only the value is a parameter. The plan names its index outright, and Firebird
        // refuses the statement if that index does not exist, so renaming an index means changing
        // the calls below as well.
        vxdb::Query &q = DM->ConsultaPreparada(
            QStringLiteral("SELECT FIRST 1 PRO_CODIGO FROM PRODUTOS WHERE %1 = :VALOR PLAN SORT (PRODUTOS INDEX "
                           "(%2)) ")
                .arg(coluna, indice) +
            DM->DataCase.GetSQLOrder_win_ptbr(QStringLiteral("PRO"), QStringLiteral("ORDER BY PRO_NOME"), true));
        q.ParamByName(QStringLiteral("VALOR")).setAsString(valor);
        q.Open();
        const int achado = q.Eof() ? 0 : q.Fields(0).AsInteger();
        q.Close();
        return achado;
    };
    // The empty list is tested first because PRO was not reopened in that case and may still hold
    // the previous item's product. The second test covers bar codes whose product the case did not
    // return.
    if (porGtin.isEmpty() || codigo() == 0) {
        // The note's GTIN is compared here with the supplier's code. The name is tried only when
        // this gives nothing, and it must match in full, so the caller passes it already in upper
        // case and cut to the column.
        int achado = primeiroPor(QStringLiteral("PRO_CODFORNECEDOR"), QStringLiteral("IX_PRO_PRO_CODFORNECEDOR"), Gtin);
        if (achado == 0)
            achado = primeiroPor(QStringLiteral("PRO_NOME"), QStringLiteral("IX_PRO_PRO_NOME"), Nome);
        // Found or not, the products' case is left on what was found (by a
        // null key, no row).
        DM->DataCase.OpenDataSetSQL(QStringLiteral("PRO"),
                                    QStringLiteral("WHERE PRO_CODIGO = :CODIGO ORDER BY PRODUTOS.PRO_CODIGO"), 0,
                                    QVariantMap{{QStringLiteral("CODIGO"), achado != 0 ? QVariant(achado) : QVariant()}});
    }
    return codigo();
}

// Turns one item of the note into a list row, or merges it into the row its product already has,
// and adds to Soma just what the list's total grew by. The quantity must not be zero, which
// FormShow has checked.
void TFrmAuxImportaNFECompra::adicionarItem(int Index, double &Soma)
{
    const TDetCollectionItem &det = *nota().Det.Items(Index);
    const TProd &p = det.Prod;
    const TICMS &icms = det.Imposto.ICMS;
    vxdb::DataSet &l = lista();

    QString gtin = p.cEAN;
    // The note writes this text where a product has no GTIN. Left in, it would be taken for a
    // code, and unrelated products without one would merge into a single row.
    gtin.replace(QStringLiteral("SEM GTIN"), QString());
    // Cut before the searches, so that the text looked for is the same one stored in the row; a
    // longer name would never find its own row again.
    const QString nome = cortarProduto(rtl::AnsiUpperCase(p.xProd), "PRO_NOME");
    const int codigo = localizarProduto(gtin, nome);
    const double q = p.qCom.toDouble();

    // The same product twice in the note: by its GTIN, or by its exact name without one.
    const bool repetido = !gtin.trimmed().isEmpty()
                              ? l.Locate(QStringLiteral("PRC_GTIN"), cortarProduto(gtin, "PRC_GTIN"))
                              : l.Locate(QStringLiteral("PRO_NOME"), nome);
    // Locate has left the list on the row to merge into, so the reads and writes below act on that
    // row.
    if (repetido) {
        const double q0 = realLista(l, "PRO_QTDE");
        const double anterior = realLista(l, "PRO_TOTAL");
        const double qt = q0 + q;
        l.Edit();
        // Average weighted by quantity: 10 units at 5.00 and 30 at 7.00 give (50 + 210) / 40 =
        // 6.50.
        const double valor = (q0 * realLista(l, "PRO_VALOR") + q * p.vUnCom) / qt;
        // vDesc is the discount of the whole item, so it is not multiplied by q, unlike the price
        // and the additions, which are per unit. A row of 10 with 0.20 each, joined by 30 units
        // with 4.00 in all, gives (2 + 4) / 40 = 0.15.
        const double desconto = (q0 * realLista(l, "PRO_DESCONTO") + p.vDesc.toDouble()) / qt;
        const double acrescimo = (q0 * realLista(l, "PRO_ACRESCIMO") + q * GetAcrescimos(Index)) / qt;
        realParaLista(l, "PRO_VALOR", valor);
        realParaLista(l, "PRO_DESCONTO", desconto);
        realParaLista(l, "PRO_ACRESCIMO", acrescimo);
        realParaLista(l, "PRO_QTDE", qt);
        realParaLista(l, "PRO_TOTAL", qt * (valor - desconto + acrescimo));
        // The originals follow the merge because AtualizaQtdeLote rebuilds the working columns
        // from them; stale ones would bring back the first item's figures alone.
        realParaLista(l, "PRO_QTDEORIGINAL", qt);
        realParaLista(l, "PRO_VALORORIGINAL", valor);
        realParaLista(l, "PRO_DESCONTOORIGINAL", desconto);
        realParaLista(l, "PRO_ACRESCIMOORIGINAL", acrescimo);
        // The ICMS amounts are totals of the item, not per unit, so they are added up rather than
        // averaged.
        realParaLista(l, "PRO_ICMS_VICMSSUBSTITUTOT",
                      realLista(l, "PRO_ICMS_VICMSSUBSTITUTOT") + icms.vICMS.toDouble());
        realParaLista(l, "PRO_ICMS_VBCSTRETT", realLista(l, "PRO_ICMS_VBCSTRETT") + icms.vBCST.toDouble());
        realParaLista(l, "PRO_ICMS_VICMSSTRETT",
                      realLista(l, "PRO_ICMS_VICMSSTRETT") + icms.vICMSST.toDouble());
        CalculaICMSUnitario();
        l.Post();
        // The row's former total is already in Soma, so only the growth is added: a row going from
        // 50.00 to 260.00 adds 210.00.
        Soma += realLista(l, "PRO_TOTAL") - anterior;
        return;
    }

    l.Append();
    l.FieldByName(QStringLiteral("PRO_CODIGO")).setAsInteger(codigo);
    if (codigo != 0) {
        const vxdb::DataSet &pro = DM->PRO;
        for (const char *c : kTextosProdutoLista)
            l.FieldByName(QLatin1String(c)).setAsString(pro.FieldByName(QLatin1String(c)).AsString());
        for (const char *c : kNumerosProdutoLista)
            realParaLista(l, c, realLista(pro, c));
        l.FieldByName(QStringLiteral("NFA_CODIGO"))
            .setAsInteger(pro.FieldByName(QStringLiteral("NFA_CODIGO")).AsInteger());
        // The date is copied only when there is one, so a product without a promotion leaves the
        // row's date unset.
        const vxdb::Field &promo = pro.FieldByName(QStringLiteral("PRO_DATAPROMO"));
        if (!promo.IsNull())
            l.FieldByName(QStringLiteral("PRO_DATAPROMO")).setAsDate(promo.AsDate());
        // Stock and cost as they stand in the product's record at the time the list is built.
        realParaLista(l, "PRO_ESTOQUEANTERIOR", realLista(pro, "PRO_ESTOQUE"));
        realParaLista(l, "PRO_CUSTOANTERIOR", realLista(pro, "PRO_CUSTO"));
    } else {
        if (!DM->CFG.Active())
            DM->CFG.Open();
        l.FieldByName(QStringLiteral("NFA_CODIGO"))
            .setAsInteger(DM->CFG.FieldByName(QStringLiteral("NFA_CODIGO")).AsInteger());
    }
    // Covers products registered with a zero pack as well as new ones, so that a row starts with a
    // pack it can be divided by.
    if (realLista(l, "PRO_QTDELOTE") == 0)
        realParaLista(l, "PRO_QTDELOTE", 1);
    l.FieldByName(QStringLiteral("PRC_GTIN")).setAsString(cortarProduto(gtin, "PRC_GTIN"));
    l.FieldByName(QStringLiteral("PRO_NOME")).setAsString(nome);
    // The item's discount brought to one unit: 3.00 over 12 units is 0.25.
    const double desconto = p.vDesc.toDouble() / q;
    const double acrescimo = GetAcrescimos(Index);
    realParaLista(l, "PRO_QTDE", q);
    realParaLista(l, "PRO_VALOR", p.vUnCom);
    realParaLista(l, "PRO_DESCONTO", desconto);
    realParaLista(l, "PRO_ACRESCIMO", acrescimo);
    // The originals hold quantity and amounts per unit of the note. They stay as they are when the
    // pack size changes, while the columns without the suffix are recalculated.
    realParaLista(l, "PRO_QTDEORIGINAL", q);
    realParaLista(l, "PRO_VALORORIGINAL", p.vUnCom);
    realParaLista(l, "PRO_DESCONTOORIGINAL", desconto);
    realParaLista(l, "PRO_ACRESCIMOORIGINAL", acrescimo);
    realParaLista(l, "PRO_TOTAL", q * (p.vUnCom - desconto + acrescimo));
    l.FieldByName(QStringLiteral("PRO_UNIDADE"))
        .setAsString(cortarProduto(rtl::AnsiUpperCase(p.uCom), "PRO_UNIDADE"));
    l.FieldByName(QStringLiteral("PRO_NCM")).setAsString(cortarProduto(p.NCM, "PRO_NCM"));
    l.FieldByName(QStringLiteral("PRO_EXTIPI")).setAsString(cortarProduto(p.EXTIPI, "PRO_EXTIPI"));
    l.FieldByName(QStringLiteral("PRO_NFE_CEST")).setAsString(cortarProduto(p.CEST, "PRO_NFE_CEST"));
    realParaLista(l, "PRO_ICMS_VICMSSUBSTITUTOT", icms.vICMS.toDouble());
    realParaLista(l, "PRO_ICMS_VBCSTRETT", icms.vBCST.toDouble());
    realParaLista(l, "PRO_ICMS_VICMSSTRETT", icms.vICMSST.toDouble());
    CalculaICMSUnitario();
    l.FieldByName(QStringLiteral("STATUS"))
        .setAsString(codigo != 0 ? QStringLiteral("CADASTRO ENCONTRADO") : QStringLiteral("SERÁ CADASTRADO"));
    l.Post();
    Soma += realLista(l, "PRO_TOTAL");
}

void TFrmAuxImportaNFECompra::ratearDiferenca(double Soma)
{
    TraceExec("TFrmAuxImportaNFECompra.RatearDiferenca", "NFECOMPRA", 12);
    const TICMSTot &tot = nota().Total.ICMSTot;
    // With the freight box checked, GetAcrescimos has already put the items' freight in the rows.
    // Only freight is set apart here: anything else the note's total holds beyond the rows enters
    // the difference.
    double base = Soma;
    // The freight left out of the items goes to the purchase's own column.
    if (!CkFrete->isChecked())
        base += tot.vFrete.toDouble();
    // Without the rounding, the residue of adding doubles would pass for a difference and rewrite
    // the rows with meaningless fractions.
    const double diferenca = arredonda4(tot.vNF.toDouble() - base);
    if (diferenca == 0)
        return;
    vxdb::DataSet &l = lista();
    // Rows that total nothing have no share to take; the purchase's freight
    // takes the difference when it is written.
    if (Soma == 0) {
        if (!l.IsEmpty())
            MsgAviso(QStringLiteral("Aviso"),
                     QStringLiteral("Os produtos da nota somam zero: a diferença de ") +
                         rtl::CurrencyText(diferenca) +
                         QStringLiteral(" para o total da nota não será rateada entre eles e irá para o frete "
                                        "da compra."));
        return;
    }
    for (l.First(); !l.Eof(); l.Next()) {
        const double qtde = realLista(l, "PRO_QTDE");
        // The share is taken from the row's total before it is rewritten below, and Soma stays
        // fixed through the loop, so the shares add up to one.
        const double parte = realLista(l, "PRO_TOTAL") / Soma;
        l.Edit();
        const double acrescimo = realLista(l, "PRO_ACRESCIMO") + diferenca * parte / qtde;
        realParaLista(l, "PRO_ACRESCIMO", acrescimo);
        // Stored in the original too, or AtualizaQtdeLote, which runs next, would rebuild the
        // addition without this share.
        realParaLista(l, "PRO_ACRESCIMOORIGINAL", acrescimo);
        realParaLista(l, "PRO_TOTAL",
                      qtde * (realLista(l, "PRO_VALOR") - realLista(l, "PRO_DESCONTO") + acrescimo));
        l.Post();
    }
}

// Additions per unit of the note, counting only the parts whose box is checked. For 10 units with
// 12.00 of freight and 6.00 of IPI, both checked, it gives 1.80; with the IPI box off, 1.20. The
// discount is kept apart, in its own column.
double TFrmAuxImportaNFECompra::GetAcrescimos(int Index) const
{
    const TDetCollectionItem &det = *nota().Det.Items(Index);
    const TProd &p = det.Prod;
    const double q = p.qCom.toDouble();
    if (q == 0)
        return 0;
    double acrescimo = 0;
    const std::pair<const QCheckBox *, rtl::Currency> partes[] = {
        {CkFrete, p.vFrete}, {CkIPI, det.Imposto.IPI.vIPI}, {CkICMSST, det.Imposto.ICMS.vICMSST},
        {CkSEGURO, p.vSeg},  {CkDESPESAS, p.vOutro},
    };
    for (const auto &[caixa, valor] : partes)
        if (caixa->isChecked())
            acrescimo += valor.toDouble() / q;
    return acrescimo;
}

// With Atual true, only the current row is recalculated, with no Edit or Post here: the caller
// must already have it in edit and post it. With false, every row is edited and posted, and the
// list ends past its last row.
void TFrmAuxImportaNFECompra::AtualizaQtdeLote(bool Atual)
{
    TraceExec("TFrmAuxImportaNFECompra.AtualizaQtdeLote", "NFECOMPRA", 13);
    vxdb::DataSet &l = lista();
    const auto aplicar = [&l] {
        double lote = realLista(l, "PRO_QTDELOTE");
        if (lote == 0)
            lote = 1;
        // Five boxes at 36.00 with a pack of 12 become 60 units at 3.00. The product of the two
        // stays 180.00, so PRO_TOTAL needs no rewriting. Starting from the originals lets this run
        // again: a pack changed to 6 gives 30 units at 6.00, whatever pack was applied before.
        realParaLista(l, "PRO_QTDE", realLista(l, "PRO_QTDEORIGINAL") * lote);
        realParaLista(l, "PRO_VALOR", realLista(l, "PRO_VALORORIGINAL") / lote);
        realParaLista(l, "PRO_DESCONTO", realLista(l, "PRO_DESCONTOORIGINAL") / lote);
        realParaLista(l, "PRO_ACRESCIMO", realLista(l, "PRO_ACRESCIMOORIGINAL") / lote);
    };
    if (Atual) {
        aplicar();
        return;
    }
    for (l.First(); !l.Eof(); l.Next()) {
        l.Edit();
        aplicar();
        l.Post();
    }
}
