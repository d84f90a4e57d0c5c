// "IMPORTAR F2": the reviewed list written as records, through the main data
// module's datasets so that every table rule runs: the supplier when new, the
// products, their bar codes and, unless only those were asked for, the
// purchase with its items and its payables. Everything is one unit of work.
#include "formauximportanfecompra.h"

#include "dfenfe.h"
#include "dm.h"
#include "dmtemp.h"
#include "platform/db/dbvalue.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"
#include "radunfe.h"
#include "stock_compras.h"
#include "vx_caixa.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_dialog.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include <QCheckBox>
#include <QScopeGuard>

#include <vector>

namespace {

vxdb::Field &campoGravar(const vxdb::DataSet &ds, const char *nome)
{
    return ds.FieldByName(QLatin1String(nome));
}

double realGravar(const vxdb::DataSet &ds, const char *nome)
{
    return campoGravar(ds, nome).AsFloat();
}

// Upper case, cut to the width of the dataset's column.
QString maiusculoNaLargura(const vxdb::DataSet &ds, const char *campo, const QString &texto)
{
    const int largura = campoGravar(ds, campo).Size();
    const QString t = rtl::AnsiUpperCase(texto);
    return largura > 0 ? t.left(largura) : t;
}

void abrirCaso(const QString &caso, const QString &condicao, const QVariantMap &parametros)
{
    DM->DataCase.OpenDataSetSQL(caso, condicao, 0, parametros);
}

// By its key: ordered by the key, one row, and not along the name order
// the products' case keeps, which walks the whole name index at each open.
void abrirProduto(int codigo)
{
    abrirCaso(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = :CODIGO ORDER BY PRODUTOS.PRO_CODIGO"),
              QVariantMap{{QStringLiteral("CODIGO"), codigo}});
}

// The retained-ICMS columns of the list and of the product and item.
constexpr std::pair<const char *, const char *> kColunasICMSRetido[] = {
    {"PRO_ICMS_VICMSSUBSTITUTO", "COI_ICMS_VICMSSUBSTITUTO"},
    {"PRO_ICMS_VBCSTRET", "COI_ICMS_VBCSTRET"},
    {"PRO_ICMS_VICMSSTRET", "COI_ICMS_VICMSSTRET"},
};

// Margin and price suffixes of the five tables and the promotion.
constexpr const char *kSufixosPreco[] = {"1", "2", "3", "4", "5", "PROMO"};

// Whether the product, open on the item's product, already holds every price
// the item's own rule would copy into it (the prices and margins not zero, the
// promotion's end): saving it again would write nothing new.
bool produtoComOsPrecos(const vxdb::DataSet &item, const vxdb::DataSet &pro)
{
    if (!pro.Active() || pro.IsEmpty() ||
        campoGravar(pro, "PRO_CODIGO").AsInteger() != campoGravar(item, "PRO_CODIGO").AsInteger())
        return false;
    for (const char *s : kSufixosPreco) {
        const QString valor = QLatin1String("VALOR") + QLatin1String(s);
        const QString lucro = QLatin1String("LUCRO") + QLatin1String(s);
        const vxdb::Field &valorItem = item.FieldByName(QStringLiteral("COI_") + valor);
        if (valorItem.AsCurrency() == rtl::Currency())
            continue;
        if (vxdb::compareValues(pro.FieldByName(QStringLiteral("PRO_") + valor).value(), valorItem.value()) != 0 ||
            vxdb::compareValues(pro.FieldByName(QStringLiteral("PRO_") + lucro).value(),
                                item.FieldByName(QStringLiteral("COI_") + lucro).value()) != 0)
            return false;
    }
    const vxdb::Field &promo = campoGravar(item, "COI_DATAPROMO");
    return promo.IsNull() || vxdb::compareValues(campoGravar(pro, "PRO_DATAPROMO").value(), promo.value()) == 0;
}

// The postal code as the contact keeps it: 1310100 is "01.310-100".
QString cepFornecedor(int cep)
{
    QString t = QStringLiteral("%1").arg(cep, 8, 10, QLatin1Char('0'));
    t.insert(5, QLatin1Char('-'));
    t.insert(2, QLatin1Char('.'));
    return t;
}

} // namespace

double TFrmAuxImportaNFECompra::MediaICMS(double ValorProduto, double Estoque, double ValorLinha,
                                          double QtdeLinha) const
{
    // The last purchase is the reference, unless the average was asked for.
    if (CkICMSRetCalc->isChecked())
        return ValorLinha;
    if (Estoque + QtdeLinha > 0)
        return (QtdeLinha * ValorLinha + Estoque * ValorProduto) / (Estoque + QtdeLinha);
    return ValorLinha;
}

QString TFrmAuxImportaNFECompra::produtosExcluidos()
{
    vxdb::DataSet &l = lista();
    m_excluidos.clear();
    QStringList codigos;
    for (l.First(); !l.Eof(); l.Next())
        if (const int c = campoGravar(l, "PRO_CODIGO").AsInteger())
            codigos << QString::number(c);
    if (codigos.isEmpty())
        return {};
    // The codes are the list's own integers; a few hundred at a time.
    QSet<int> existentes;
    for (qsizetype i = 0; i < codigos.size(); i += 500) {
        auto q = VXDBManager()->OpenQuery(QStringLiteral("SELECT PRO_CODIGO FROM PRODUTOS WHERE PRO_CODIGO IN (") +
                                              codigos.mid(i, 500).join(QLatin1Char(',')) + QLatin1Char(')'),
                                          true);
        for (; !q->Eof(); q->Next())
            existentes.insert(q->Fields(0).AsInteger());
    }
    QStringList faltam;
    for (l.First(); !l.Eof(); l.Next()) {
        const int c = campoGravar(l, "PRO_CODIGO").AsInteger();
        if (c != 0 && !existentes.contains(c)) {
            faltam << campoGravar(l, "PRO_NOME").AsString();
            m_excluidos.insert(c);
        }
    }
    l.First();
    return faltam.join(QStringLiteral(", "));
}

void TFrmAuxImportaNFECompra::BtnImportarClick()
{
    TraceExec("TFrmAuxImportaNFECompra.BtnImportarClick", "NFECOMPRA", 30);
    const TNFe &n = nota();
    int resposta = 0;
    if (!CkProdFor->isChecked()) {
        const QString chave = n.InfNFe.Id.mid(3);
        abrirCaso(QStringLiteral("COP"), QStringLiteral("WHERE COP_CHAVENFE = :CHAVE"),
                  QVariantMap{{QStringLiteral("CHAVE"), chave}});
        vxdb::DataSet &cop = DM->COP;
        // Importing the same note twice is the user's call, warned.
        if (!cop.IsEmpty() && campoGravar(cop, "COP_CODIGO").AsInteger() >= 1)
            resposta = MsgPerguntaAviso(QStringLiteral("Nota já importada"),
                                        QStringLiteral("Aviso! A chave ") + campoGravar(cop, "COP_CHAVENFE").AsString() +
                                            QStringLiteral(" foi encontrada entre as compras registradas no sistema. "
                                                           "É possível que você já tenha importado este xml, tem "
                                                           "certeza que deseja continuar?"));
        else
            resposta = MsgPergunta(QStringLiteral("Importar Nota"), QStringLiteral("Deseja gravar a compra?"));
    } else {
        resposta = MsgPergunta(QStringLiteral("Importar Nota"),
                               QStringLiteral("Deseja importar os dados dos produtos e do fornecedor?"));
    }
    if (resposta != 1)
        return;

    // The rows are walked several times below; the page's controls catch up once at the end.
    vxdb::DataSet &l = lista();
    vxdb::ControlsDisabled quieto(l);

    // A product deleted since the list was built would leave a bar code and an
    // item without their product: its row is left out, and the purchase's
    // freight takes its value as it takes a row deleted from the list.
    const QString excluidos = produtosExcluidos();
    if (!excluidos.isEmpty())
        MsgAviso(QStringLiteral("Aviso"),
                 QStringLiteral("Os seguintes produtos da lista foram excluídos do cadastro depois que a lista foi "
                                "montada e não serão importados: ") +
                     excluidos + QLatin1Char('.'));

    // The rows that get the code of a product created here, to be put back
    // when the import is undone.
    std::vector<int> novos;
    try {
        vxdb::UnitOfWork work(DM->DBTrans);
        gravarFornecedor();
        for (l.First(); !l.Eof(); l.Next())
            if (campoGravar(l, "PRO_CODIGO").AsInteger() == 0)
                novos.push_back(l.RecNo());
        gravarProdutos();
        bool lancarNaConclusao = false;
        if (!CkProdFor->isChecked())
            gravarCompra(lancarNaConclusao);
        work.CommitRetaining();
    } catch (...) {
        if (l.State() != vxdb::DataSetState::Browse)
            l.Cancel();
        for (int recNo : novos) {
            l.setRecNo(recNo);
            l.Edit();
            campoGravar(l, "PRO_CODIGO").setAsInteger(0);
            l.Post();
        }
        // The supplier written in the undone work is gone again.
        localizarFornecedor();
        throw;
    }

    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Importação realizada com sucesso!"));
    setModalResult(ui::mrOk);
}

void TFrmAuxImportaNFECompra::gravarFornecedor()
{
    TraceExec("TFrmAuxImportaNFECompra.GravarFornecedor", "NFECOMPRA", 31);
    const TEmit &e = nota().Emit;
    vxdb::DataSet &con = DM->CON;
    // The search of the window, again: the contact dataset may have moved since.
    abrirCaso(QStringLiteral("CON"), QStringLiteral("WHERE CON_CPF = :CNPJ"),
              QVariantMap{{QStringLiteral("CNPJ"), e.CNPJCPF}});
    if (!con.IsEmpty() && campoGravar(con, "CON_CODIGO").AsInteger() != 0)
        return;
    const TenderEmit &end = e.enderEmit;
    con.Append();
    DM->DataCase.SetDefaultFieldValues(QStringLiteral("CON"), false);
    campoGravar(con, "CON_NOME").setAsString(rtl::AnsiUpperCase(e.xFant).left(49));
    campoGravar(con, "CON_RAZAO").setAsString(rtl::AnsiUpperCase(e.xNome).left(59));
    if (campoGravar(con, "CON_NOME").AsString().trimmed().isEmpty())
        campoGravar(con, "CON_NOME").setAsString(campoGravar(con, "CON_RAZAO").AsString());
    campoGravar(con, "CON_ENDERECO").setAsString(maiusculoNaLargura(con, "CON_ENDERECO", end.xLgr));
    campoGravar(con, "CON_ENDNUMERO").setAsString(maiusculoNaLargura(con, "CON_ENDNUMERO", end.nro));
    campoGravar(con, "CON_COMPLEMENTO").setAsString(maiusculoNaLargura(con, "CON_COMPLEMENTO", end.xCpl));
    campoGravar(con, "CON_BAIRRO").setAsString(maiusculoNaLargura(con, "CON_BAIRRO", end.xBairro));
    campoGravar(con, "CON_CIDADE").setAsString(maiusculoNaLargura(con, "CON_CIDADE", end.xMun));
    campoGravar(con, "CON_UF").setAsString(maiusculoNaLargura(con, "CON_UF", end.UF));
    campoGravar(con, "CON_CEP").setAsString(maiusculoNaLargura(con, "CON_CEP", cepFornecedor(end.CEP)));
    campoGravar(con, "CON_CPF").setAsString(e.CNPJCPF);
    campoGravar(con, "CON_FONE1").setAsString(NormalizaTelefone(end.fone, true));
    campoGravar(con, "CON_TIPO").setAsInteger(3);
    VXDBManager()->PostDataSet(&con);
}

void TFrmAuxImportaNFECompra::gravarProdutos()
{
    TraceExec("TFrmAuxImportaNFECompra.GravarProdutos", "NFECOMPRA", 32);
    vxdb::DataSet &l = lista();
    vxdb::DataSet &pro = DM->PRO;
    TVXDBManager *db = VXDBManager();
    const bool atualizarBrancos = CkProdAtual->isChecked();
    for (l.First(); !l.Eof(); l.Next()) {
        const int codigo = campoGravar(l, "PRO_CODIGO").AsInteger();
        const QString gtin = campoGravar(l, "PRC_GTIN").AsString();
        const double qtde = realGravar(l, "PRO_QTDE");
        const auto precos = [&] {
            campoGravar(pro, "PRO_CODFORNECEDOR").setAsString(gtin);
            campoGravar(pro, "PRO_QTDELOTE").setAsFloat(realGravar(l, "PRO_QTDELOTE"));
            for (const char *s : kSufixosPreco) {
                const QString lucro = QStringLiteral("PRO_LUCRO") + QLatin1String(s);
                const QString valor = QStringLiteral("PRO_VALOR") + QLatin1String(s);
                pro.FieldByName(lucro).setAsFloat(l.FieldByName(lucro).AsFloat());
                pro.FieldByName(valor).setAsFloat(l.FieldByName(valor).AsFloat());
            }
            if (!campoGravar(l, "PRO_DATAPROMO").IsNull())
                campoGravar(pro, "PRO_DATAPROMO").setAsDate(campoGravar(l, "PRO_DATAPROMO").AsDate());
        };
        if (codigo != 0) {
            abrirProduto(codigo);
            if (!pro.IsEmpty()) {
                pro.Edit();
                precos();
                const double estoque = realGravar(pro, "PRO_ESTOQUE");
                for (const auto &[coluna, item] : kColunasICMSRetido) {
                    Q_UNUSED(item);
                    const double linha = realGravar(l, coluna);
                    campoGravar(pro, coluna)
                        .setAsFloat(estoque > 0 ? MediaICMS(realGravar(pro, coluna), estoque, linha, qtde) : linha);
                }
                if (atualizarBrancos) {
                    const std::pair<const char *, bool> brancos[] = {
                        {"PRO_UNIDADE", true}, {"PRO_NCM", false},     {"PRO_EXTIPI", false},
                        {"PRO_NFE_CEST", false}, {"PRO_SETOR", false}, {"PRO_CATEGORIA", false},
                        {"PRO_FABRICANTE", false}};
                    for (const auto &[coluna, maiusculas] : brancos) {
                        vxdb::Field &f = campoGravar(pro, coluna);
                        if (!f.AsString().trimmed().isEmpty())
                            continue;
                        const QString v = campoGravar(l, coluna).AsString();
                        f.setAsString(maiusculas ? rtl::AnsiUpperCase(v) : v);
                    }
                }
                db->PostDataSet(&pro);
            } else {
                continue;
            }
        } else {
            abrirProduto(0);
            pro.Append();
            DM->DataCase.SetDefaultFieldValues(QStringLiteral("PRO"), false);
            campoGravar(pro, "PRO_CODBARRAS").setAsString(gtin);
            campoGravar(pro, "PRO_NOME").setAsString(rtl::AnsiUpperCase(campoGravar(l, "PRO_NOME").AsString()));
            campoGravar(pro, "PRO_UNIDADE").setAsString(rtl::AnsiUpperCase(campoGravar(l, "PRO_UNIDADE").AsString()));
            for (const char *c : {"PRO_SETOR", "PRO_CATEGORIA", "PRO_FABRICANTE", "PRO_NCM", "PRO_EXTIPI",
                                  "PRO_NFE_CEST"})
                campoGravar(pro, c).setAsString(campoGravar(l, c).AsString());
            campoGravar(pro, "NFA_CODIGO").setAsInteger(campoGravar(l, "NFA_CODIGO").AsInteger());
            precos();
            for (const auto &[coluna, item] : kColunasICMSRetido) {
                Q_UNUSED(item);
                campoGravar(pro, coluna).setAsFloat(realGravar(l, coluna));
            }
            db->PostDataSet(&pro);
            l.Edit();
            campoGravar(l, "PRO_CODIGO").setAsInteger(campoGravar(pro, "PRO_CODIGO").AsInteger());
            l.Post();
        }

        // The note's GTIN among the product's bar codes, once.
        const int produto = campoGravar(l, "PRO_CODIGO").AsInteger();
        abrirCaso(QStringLiteral("PRC"), QStringLiteral("WHERE PRO_CODIGO = :CODIGO AND PRC_GTIN = :GTIN"),
                  QVariantMap{{QStringLiteral("CODIGO"), produto}, {QStringLiteral("GTIN"), gtin}});
        vxdb::DataSet &prc = DM->PRC;
        if (prc.IsEmpty() || campoGravar(prc, "PRC_UUID").AsString().trimmed().isEmpty()) {
            prc.Append();
            campoGravar(prc, "PRC_DATA").setAsDate(QDate::currentDate());
            campoGravar(prc, "PRC_GTIN").setAsString(gtin);
            campoGravar(prc, "PRC_GTINTRIB").setAsString(gtin);
            campoGravar(prc, "PRC_UN").setAsString(campoGravar(pro, "PRO_UNIDADE").AsString());
            campoGravar(prc, "PRC_UNTRIB").setAsString(campoGravar(pro, "PRO_UNIDADE").AsString());
            campoGravar(prc, "PRC_CONVERTEQTRIB").setAsFloat(1);
            db->PostDataSet(&prc);
        }
    }
}

void TFrmAuxImportaNFECompra::gravarCompra(bool &LancarNaConclusao)
{
    TraceExec("TFrmAuxImportaNFECompra.GravarCompra", "NFECOMPRA", 33);
    const TNFe &n = nota();
    TVXDBManager *db = VXDBManager();
    vxdb::DataSet &cop = DM->COP;
    vxdb::DataSet &con = DM->CON;
    vxdb::DataSet &l = lista();
    if (!DM->CFG.Active())
        DM->CFG.Open();

    abrirCaso(QStringLiteral("COP"), QStringLiteral("WHERE COP_CODIGO = :CODIGO"),
              QVariantMap{{QStringLiteral("CODIGO"), 0}});
    cop.Append();
    DM->DataCase.SetDefaultFieldValues(QStringLiteral("COP"), false);
    campoGravar(cop, "COP_DATA").setAsDate(n.Ide.dEmi.date());
    campoGravar(cop, "COP_HORA").setAsTime(n.Ide.dEmi.time());
    campoGravar(cop, "CON_CODIGO").setAsInteger(campoGravar(con, "CON_CODIGO").AsInteger());
    campoGravar(cop, "FUN_CODIGO").setAsInteger(vxcompras::funcionarioPadrao());
    campoGravar(cop, "COP_NOTAFISCAL").setAsString(QString::number(n.Ide.nNF));
    campoGravar(cop, "COP_CHAVENFE").setAsString(n.InfNFe.Id.mid(3));
    campoGravar(cop, "COP_FRETE").setAsCurrency(CkFrete->isChecked() ? rtl::Currency() : n.Total.ICMSTot.vFrete);
    campoGravar(cop, "COP_PAGO").setAsInteger(0);
    campoGravar(cop, "COP_TOTAL").setAsCurrency(rtl::Currency());
    campoGravar(cop, "COP_STATUS").setAsString(QStringLiteral("IMPORTADO DE NFE"));
    vxcompras::postarSemConcluir(cop);
    const int compra = campoGravar(cop, "COP_CODIGO").AsInteger();

    // One item per row, at the product as just written.
    abrirCaso(QStringLiteral("COI"), QStringLiteral("WHERE C.COP_CODIGO = :CODIGO"),
              QVariantMap{{QStringLiteral("CODIGO"), compra}});
    vxdb::DataSet &coi = DM->COI;
    vxdb::DataSet &pro = DM->PRO;
    const double cotacao = vxcompras::cotacaoCompra();
    // Every product of the list was saved above, with its rules, in this unit
    // of work, and each item takes its prices from its product: the item's
    // rule would open and save the product again unchanged. Such an item only
    // takes its average cost; one whose prices would change the product (a
    // margin the item keeps with fewer decimals) goes through the whole rule.
    const vxdb::DataSet::Event regraItem = coi.BeforePost;
    coi.BeforePost = [&regraItem, &pro](vxdb::DataSet &item) {
        if (!produtoComOsPrecos(item, pro)) {
            if (regraItem)
                regraItem(item);
            return;
        }
        if (campoGravar(item, "COI_VALORMED").AsFloat() == 0)
            DM->CustoMedioCompra(false);
    };
    {
        const auto regraDeVolta = qScopeGuard([&coi, &pro, &regraItem] {
            coi.BeforePost = regraItem;
            // As the item's rule leaves it.
            pro.Close();
        });
        for (l.First(); !l.Eof(); l.Next()) {
            const int produto = campoGravar(l, "PRO_CODIGO").AsInteger();
            if (m_excluidos.contains(produto))
                continue;
            abrirProduto(produto);
            const double qtde = realGravar(l, "PRO_QTDE");
            const double lote = realGravar(l, "PRO_QTDELOTE");
            const double qtdeLote = lote != 0 ? qtde / lote : qtde;
            const double valor = realGravar(l, "PRO_VALOR");
            const double valorLote = qtdeLote != 0 ? valor * qtde / qtdeLote : 0;
            coi.Append();
            DM->DataCase.SetDefaultFieldValues(QStringLiteral("COI"), false);
            campoGravar(coi, "COP_CODIGO").setAsInteger(compra);
            campoGravar(coi, "PRO_CODIGO").setAsInteger(produto);
            campoGravar(coi, "COI_QTDELOTE").setAsFloat(qtdeLote);
            campoGravar(coi, "COI_VALORLOTE").setAsFloat(valorLote);
            campoGravar(coi, "COI_QTDE").setAsFloat(qtde);
            campoGravar(coi, "COI_VALOR").setAsFloat(valor);
            campoGravar(coi, "COI_DESCONTO").setAsFloat(realGravar(l, "PRO_DESCONTO"));
            campoGravar(coi, "COI_ACRESCIMO").setAsFloat(realGravar(l, "PRO_ACRESCIMO"));
            campoGravar(coi, "COI_VALORCOTADO").setAsFloat(valor / cotacao);
            campoGravar(coi, "COI_VALORCOTADOLOTE").setAsFloat(valorLote / cotacao);
            campoGravar(coi, "COI_VALORMED").setAsFloat(0);
            vxcompras::precosDoProduto(coi, pro);
            for (const auto &[coluna, item] : kColunasICMSRetido)
                campoGravar(coi, item).setAsFloat(realGravar(l, coluna));
            if (!campoGravar(l, "COI_SERIAL").IsNull())
                campoGravar(coi, "COI_SERIAL").setAsString(campoGravar(l, "COI_SERIAL").AsString());
            db->PostDataSet(&coi);
        }
    }

    // Payables: as the note's duplicates, unless the user edits them through
    // the purchase's ordinary completion.
    const int duplicatas = n.Cobr.Dup.Count();
    LancarNaConclusao =
        duplicatas == 0 ||
        MsgPergunta(QStringLiteral("Lançamento financeiro"),
                    QStringLiteral("Deseja editar o lançamento financeiro?\rCaso não o edite o sistema fará os "
                                   "lançamentos como contas a pagar de acordo com os vencimentos indicados na "
                                   "nota!")) == 1;

    // The purchase totals the note: what the items do not reach is freight.
    cop.Edit();
    const rtl::Currency total = vxcompras::totalDaCompra(compra);
    campoGravar(cop, "COP_TOTAL").setAsCurrency(total);
    const rtl::Currency vNF = n.Total.ICMSTot.vNF;
    if (vNF != total + campoGravar(cop, "COP_FRETE").AsCurrency())
        campoGravar(cop, "COP_FRETE").setAsCurrency(vNF - total);

    if (LancarNaConclusao) {
        db->PostDataSet(&cop);
        return;
    }
    vxcompras::postarSemConcluir(cop);
    const bool abriu = !caixa_dataset();
    if (abriu)
        caixa_opendataset(vxcaixa::filtroVazio());
    auto fecharCaixa = qScopeGuard([abriu] {
        if (abriu)
            caixa_closedataset();
    });
    const QDate data = campoGravar(cop, "COP_DATA").AsDate();
    const int fornecedor = campoGravar(cop, "CON_CODIGO").AsInteger();
    for (int i = 0; i < duplicatas; ++i) {
        const TDupCollectionItem &dup = *n.Cobr.Dup.Items(i);
        caixa_lancarvalordet(QStringLiteral("CAIXA"), QStringLiteral("DINHEIRO"), QStringLiteral("COMPRA"), data,
                             dup.dVenc.date(), QDate(),
                             QStringLiteral("COMPRA Nº ") + rtl::FormatFloat(QStringLiteral("000000"), compra) +
                                 QStringLiteral(", PARCELA Nº ") + QString::number(i + 1),
                             QString(), QStringLiteral("COP") + QString::number(compra), rtl::Currency(), dup.vDup,
                             fornecedor);
    }
}
