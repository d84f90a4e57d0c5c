// A store five years old beside an empty one, through the program's own code:
// the start up to the main window, the alert counts, the first screen of the
// sales, cash-book, products and customers lists, the quick search of the
// sales by a customer's name and by a text no sale holds, a sale of 50 items
// completed, the counter closing of one day, the month's SPED Fiscal (blocks
// 0, H and K), the ABC curve of the products' gross sales over one year and
// over five, and a supplier's NF-e of 500 items imported as a purchase.
//
// The old store holds 100,000 products, 50,000 customers, 1,000,000 sales of
// two items over five years (one register shift a day), 300,000 cash-book
// entries and 2,000,000 stock-ledger rows. Its history is written in bulk,
// with the ledger and stock triggers off, as years of sales would have left
// it; its index statistics are those of a store grown in use: taken when the
// schema made the empty tables, and never again.
//
// Each round starts the program on a store, runs every path once in it and
// ends it; the rounds alternate between the stores. The table gives the
// median and the worst round of each path on both stores and the ratio of the
// medians. The plans of the statements behind the slow paths on the old store
// are printed after it (isql-fb, SET PLANONLY).
//
// Build and run: cmake --build build --target bench_app_loja_antiga &&
//                QT_QPA_PLATFORM=offscreen build/bin/bench_app_loja_antiga [rounds]
// The stores are made in the temporary folder (TMPDIR): the old one takes
// about 1 GB while the bench runs. With LOJA_ANTIGA_PASTA set, the old store
// is kept in that folder and used again by the next runs (made there when it
// holds none); the sales and closings of each run stay in it.
#include "app_install.h"
#include "benchstore.h"
#include "inicioloja.h"
#include "programa.h"

#include "bibalertas.h"
#include "bibglobal.h"
#include "dfenfe.h"
#include "dm.h"
#include "dmquery.h"
#include "dmtemp.h"
#include "entrypoints.h"
#include "formauximportanfecompra.h"
#include "formauxsped.h"
#include "formconsestatisticas.h"
#include "formmovcaixa.h"
#include "frmprincipal.h"
#include "platform/db/vxdb.h"
#include "platform/ui/modal.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "vx_comparedatabase_form.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_estatisticas.h"
#include "vx_estatisticas_curvaabc.h"
#include "vx_form_grid.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"
#include "vx_usercontrol_formlogin.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// How big a store is.
struct Tamanho
{
    const char *nome;
    int produtos, clientes, caixa, vendas, dias;
};
constexpr Tamanho kVazia{"empty", 50, 20, 100, 100, 5};
constexpr Tamanho kAntiga{"five years", 100000, 50000, 300000, 1000000, 1825};
// Purchases: one entry per product at the store's first day.
constexpr int kItensVenda = 50;

QString sql(const char *s)
{
    return QString::fromUtf8(s);
}

// The history of the store: sales of two items, one register shift a day (all
// closed but today's), the ledger rows of the closed sales and one purchase
// per product on the first day. Every twentieth sale is a quote valid ten days.
QString escreverHistorico(const QString &banco, const Tamanho &t)
{
    const QString gatilhos[] = {QStringLiteral("VENDAS_MOVIMENTO"), QStringLiteral("VENDASITENS_ESTOQUE"),
                                QStringLiteral("VENDASITENS_CUSTO"), QStringLiteral("ESTOQUECONTA_SALDO")};
    QStringList desligar, ligar;
    for (const QString &g : gatilhos) {
        desligar << QStringLiteral("ALTER TRIGGER %1 INACTIVE").arg(g);
        ligar << QStringLiteral("ALTER TRIGGER %1 ACTIVE").arg(g);
    }
    const QString inicio = QStringLiteral("DATEADD(%1 DAY TO CURRENT_DATE)").arg(-(t.dias - 1));
    QStringList passos = desligar;
    passos << QStringLiteral(
                  "UPDATE OR INSERT INTO REGISTRO (REG_CODIGO, REG_NOME, REG_RAZAO, REG_CPF, REG_RG, REG_UF, "
                  "REG_CIDADE, REG_CEP, REG_ENDERECO, REG_NUMERO, REG_BAIRRO, REG_TELEFONES, REG_EMAIL) "
                  "VALUES (1, 'LOJA ANTIGA', 'LOJA ANTIGA LTDA', '11.222.333/0001-81', '9044016688', "
                  "'PR', 'CURITIBA', '80020-310', 'RUA XV DE NOVEMBRO', '100', 'CENTRO', "
                  "'(41) 3333-4444', 'fiscal@lojaantiga.com.br') MATCHING (REG_CODIGO)")
           << QStringLiteral(
                  "UPDATE PRODUTOS SET PRO_NCM = '8471.' || LPAD(MOD(PRO_CODIGO, 97), 2, '0') || '.' || "
                  "LPAD(MOD(PRO_CODIGO, 89), 2, '0')")
           << QStringLiteral(
                  "EXECUTE BLOCK AS DECLARE D INTEGER = 0; BEGIN WHILE (D < %1) DO BEGIN "
                  "INSERT INTO PDV (PDV_CODIGO, FUN_CODIGO, PDV_NUMEROCAIXA, PDV_DATAABRE, PDV_HORAABRE, "
                  "PDV_DATAFECHA, PDV_HORAFECHA, PDV_VALORABRE, PDV_NUMTABELA) VALUES (:D + 1, 1, 1, "
                  "DATEADD(:D DAY TO %2), TIME '07:50:00', IIF(:D = %1 - 1, NULL, DATEADD(:D DAY TO %2)), "
                  "IIF(:D = %1 - 1, NULL, TIME '18:10:00'), 100, 0); D = D + 1; END END")
                  .arg(t.dias)
                  .arg(inicio)
           << QStringLiteral(
                  "INSERT INTO ESTOQUECONTA (ESC_CODIGO, PRO_CODIGO, ESC_DATA, ESC_HORA, ESC_TIPO, ESC_ID, "
                  "ESC_ID2, ESC_DETALHES, ESC_QTDE, ESC_CUSTO, ESC_ACERTAR) SELECT PRO_CODIGO, PRO_CODIGO, "
                  "%1, TIME '07:00:00', 1, 'ENT' || PRO_CODIGO, PRO_CODIGO, 'COMPRA', 50, PRO_CUSTO, 0 "
                  "FROM PRODUTOS")
                  .arg(inicio)
           << QStringLiteral(
                  "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE D INTEGER; DECLARE DIA DATE; DECLARE HORA "
                  "TIME; "
                  "DECLARE PAGO INTEGER; DECLARE K INTEGER; DECLARE P INTEGER; DECLARE ITEM INTEGER; "
                  "BEGIN WHILE (I < %1) DO BEGIN "
                  "D = I * %2 / %1; DIA = DATEADD(D DAY TO %3); "
                  "HORA = DATEADD(MOD(I, 600) MINUTE TO TIME '08:00:00'); PAGO = IIF(MOD(I, 20) = 0, 1, 0); "
                  "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_STATUS, "
                  "VEN_PAGO, "
                  "VEN_DATAVALIDORCAM, VEN_TOTAL, VEN_DINHEIRO, VEN_FIADO, VEN_TROCO, VEN_FRETE, "
                  "VEN_ABATIMENTO, "
                  "PDV_CODIGO) VALUES (:I + 1, :DIA, :HORA, 1 + MOD(:I * 7, %4), 1, 'CONCLUÍDA', :PAGO, "
                  "IIF(:PAGO = 1, DATEADD(10 DAY TO :DIA), NULL), 49, IIF(:PAGO = 1, 0, 49), 0, 0, 0, 0, :D "
                  "+ 1); "
                  "K = 0; WHILE (K < 2) DO BEGIN "
                  "ITEM = 2 * I + K + 1; P = 1 + MOD(IIF(K = 0, I * 7, I * 13 + 5), %5); "
                  "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, "
                  "VEI_VALOR, "
                  "VEI_DESCONTO, VEI_ACRESCIMO, VEI_CUSTO, VEI_COMISSAO, VEI_ESTOQUE) VALUES (:ITEM, :I + 1, "
                  ":P, 1, "
                  "1, 25, IIF(MOD(:I, 4) = 0, 0.5, 0), 0, 10, 0, 0); "
                  "IF (PAGO = 0) THEN INSERT INTO ESTOQUECONTA (ESC_CODIGO, PRO_CODIGO, ESC_DATA, ESC_HORA, "
                  "ESC_TIPO, ESC_ID, ESC_ID2, ESC_DETALHES, ESC_QTDE, ESC_CUSTO, ESC_ACERTAR) VALUES (%5 + "
                  ":ITEM, "
                  ":P, :DIA, :HORA, 3, 'VEN' || (:I + 1), :ITEM, 'VENDA N. ' || LPAD(:I + 1, 6, '0'), -1, "
                  "10, 0); "
                  "K = K + 1; END I = I + 1; END END")
                  .arg(t.vendas)
                  .arg(t.dias)
                  .arg(inicio)
                  .arg(t.clientes)
                  .arg(t.produtos)
           << QStringLiteral("SET GENERATOR GEN_VENDAS_ID TO %1").arg(t.vendas)
           << QStringLiteral("SET GENERATOR GEN_VENDASITENS_ID TO %1").arg(2 * t.vendas)
           << QStringLiteral("SET GENERATOR GEN_ESTOQUECONTA_ID TO %1").arg(t.produtos + 2 * t.vendas)
           << QStringLiteral("SET GENERATOR GEN_PDV_ID TO %1").arg(t.dias) << ligar;
    try {
        benchstore::Run(banco, passos);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

QString fazerLoja(const QString &banco, const Tamanho &t)
{
    benchstore::Sizes s;
    s.products = t.produtos;
    s.customers = t.clientes;
    s.cashEntries = t.caixa;
    const QString erro = benchstore::Make(banco, s);
    return erro.isEmpty() ? escreverHistorico(banco, t) : erro;
}

using benchprograma::Programa;

int g_erros = 0;
// The text of the statements behind the slow paths, as the program ran them.
std::map<std::string, QString> g_sql;

QString textoDe(TVXDataCase &dc, const QString &caso)
{
    TFormMetric *fm = dc.GetFormMetric(caso);
    return fm && fm->DataSource ? TVXDBManager::GetDataSetSQL(fm->DataSource) : QString();
}

void executar(TDM &dm, const QString &texto)
{
    vxdb::UnitOfWork work(dm.DBTrans);
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(texto);
    q.ExecSQL();
    work.CommitRetaining();
}

// A list opened as the menu opens it, up to its window shown and painted with
// its first screen; with a text, the quick search of the window is run on it
// and timed alone, up to its rows painted. Answers the milliseconds.
double lista(TDM &dm, const QString &caso, const QString &pesquisa = QString())
{
    TVXDataCase &dc = dm.DataCase;
    QElapsedTimer relogio;
    double ms = -1;
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("TFrmGrid"), [&](QDialog &d) {
        QCoreApplication::processEvents();
        d.grab();
        if (pesquisa.isEmpty()) {
            ms = static_cast<double>(relogio.nsecsElapsed()) / 1e6;
            g_sql["list " + caso.toStdString()] = textoDe(dc, caso);
        } else {
            auto &g = static_cast<TFrmGrid &>(d);
            relogio.restart();
            g.EdtPesquisa->setText(pesquisa);
            g.BtnOKClick();
            QCoreApplication::processEvents();
            d.grab();
            ms = static_cast<double>(relogio.nsecsElapsed()) / 1e6;
            g_sql["quick search of " + caso.toStdString()] = textoDe(dc, caso);
        }
        return ui::mrCancel;
    });
    relogio.start();
    try {
        dc.OpenDataSetSQL(caso, QString(), 0);
        dc.ExecuteGrid(caso);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caso), e.what());
        ++g_erros;
    }
    return ms;
}

// A quote of 50 items, as the record window leaves it before the closing
// save, completed as a sale paid in cash: from the head's post to the commit.
int g_venda = 0;
double concluirVenda(TDM &dm, int produtos)
{
    const int numero = ++g_venda;
    executar(dm, QStringLiteral(
                     "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, "
                     "VEN_ENTREGA, VEN_FRETE, VEN_ABATIMENTO, VEN_TROCO) VALUES (%1, CURRENT_DATE, "
                     "CURRENT_TIME, 1, 1, 1, 2, 0, 0, 0)")
                     .arg(numero));
    {
        vxdb::UnitOfWork work(dm.DBTrans);
        vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
        q.setSQL(QStringLiteral(
            "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, VEI_VALOR, "
            "VEI_DESCONTO, VEI_ACRESCIMO, VEI_ESTOQUE, VEI_SUBQTDE, NTF_CODIGO) VALUES "
            "(GEN_ID(GEN_VENDASITENS_ID, 1), :VENDA, :PRODUTO, 1, :QTDE, :VALOR, 0, 0, 1, 1, 0)"));
        for (int i = 1; i <= kItensVenda; ++i) {
            q.ParamByName(QStringLiteral("VENDA")).setAsInteger(numero);
            q.ParamByName(QStringLiteral("PRODUTO")).setAsInteger(1 + (i * 1999 + numero) % produtos);
            q.ParamByName(QStringLiteral("QTDE")).setAsInteger(1 + i % 3);
            q.ParamByName(QStringLiteral("VALOR")).setAsInteger(20 + i % 50);
            q.ExecSQL();
        }
        work.CommitRetaining();
    }
    executar(dm, QStringLiteral("EXECUTE PROCEDURE SP_SETTOTALVENDA(%1)").arg(numero));
    dm.DataCase.OpenDataSetSQL(QStringLiteral("VEN"), QStringLiteral("WHERE V.VEN_CODIGO = :CODIGO"), 0,
                               QVariantMap{{QStringLiteral("CODIGO"), numero}});
    vxdb::DataSet &ven = dm.VEN;
    const rtl::Currency total = ven.FieldByName(QStringLiteral("VEN_TOTAL")).AsCurrency();
    QElapsedTimer relogio;
    relogio.start();
    ven.Edit();
    ven.FieldByName(QStringLiteral("VEN_PAGO")).setAsInteger(0);
    ven.FieldByName(QStringLiteral("VEN_DINHEIRO")).setAsCurrency(total);
    VXDBManager()->PostDataSet(&ven);
    return static_cast<double>(relogio.nsecsElapsed()) / 1e6;
}

// Today's register shift closed with "Fechamento" (its question answered),
// after it is opened again outside the timing.
double fecharCaixa(TDM &dm, int turno)
{
    executar(dm,
             QStringLiteral("UPDATE PDV SET PDV_DATAFECHA = NULL, PDV_HORAFECHA = NULL WHERE PDV_CODIGO = %1")
                 .arg(turno));
    dm.PDV.Close();
    dm.PDV.setSelectSQL(VXDBManager()->GetMemorySQL(QStringLiteral("PDV")) +
                        QStringLiteral(" WHERE PDV.PDV_CODIGO = %1").arg(turno));
    dm.PDV.Open();
    TFrmMovCaixa f;
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Fechar Caixa"), ui::mrOk);
    QElapsedTimer relogio;
    relogio.start();
    if (!f.FechaCaixa(true)) {
        std::fprintf(stderr, "the register was not closed\n");
        ++g_erros;
    }
    return static_cast<double>(relogio.nsecsElapsed()) / 1e6;
}

// The SPED Fiscal of last month with blocks 0, H and K, from the click to the
// written file.
double sped(const QString &pasta)
{
    const QDate hoje = QDate::currentDate();
    const QDate inicio = QDate(hoje.year(), hoje.month(), 1).addMonths(-1);
    TFrmAuxSped f;
    f.EdtInicio->setValue(inicio);
    f.EdtFim->setValue(inicio.addMonths(1).addDays(-1));
    f.CkBloco0->setChecked(true);
    f.CkBlocoH->setChecked(true);
    f.CkBlocoK->setChecked(true);
    QElapsedTimer relogio;
    double ms = -1;
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("QFileDialog"), [&](QDialog &d) {
        auto &fd = static_cast<QFileDialog &>(d);
        fd.setDirectory(pasta);
        if (auto *nome = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            nome->setText(QStringLiteral("efd.txt"));
        relogio.start();
        return int(QDialog::Accepted);
    });
    respostas.add(QStringLiteral("Concluído"), [&](QDialog &) {
        ms = static_cast<double>(relogio.nsecsElapsed()) / 1e6;
        return ui::mrOk;
    });
    f.BtnGerarClick();
    g_sql["stock position of block H"] = textoDe(DM->DataCase, QStringLiteral("POSEST"));
    return ms;
}

// "Curva ABC" > "Produto" > "Venda Bruta" over the last days of the store,
// from the click on "Pesquisar" to the filled curve.
double curvaABC(int dias)
{
    DefinirCurvasABC();
    TFrmStatistic f;
    f.FormShow();
    const QDate hoje = QDate::currentDate();
    f.EdtIni->setValue(hoje.addDays(-(dias - 1)));
    f.EdtFim->setValue(hoje);
    QElapsedTimer relogio;
    relogio.start();
    f.BtnPesquisarClick();
    const double ms = static_cast<double>(relogio.nsecsElapsed()) / 1e6;
    if (f.TblDados.IsEmpty()) {
        std::fprintf(stderr, "the ABC curve of %d days is empty\n", dias);
        ++g_erros;
    }
    g_sql["ABC curve of the products' gross sales"] = f.LastSQL;
    return ms;
}

// ---- a supplier's NF-e imported as a purchase ---------------------------------

constexpr int kItensNota = 500;

// The bar codes of the products the store knows (given to some of its
// products in the copy) and of the note's new products (new in each note).
QString gtinConhecido(int i)
{
    return QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0'));
}

QString gtinNovo(int nota, int i)
{
    return QStringLiteral("790%1%2").arg(nota, 4, 10, QLatin1Char('0')).arg(i, 6, 10, QLatin1Char('0'));
}

// The note's XML as its supplier's program writes it: every other item a
// product the store knows by its bar code, the others new to it.
QString notaFornecedor(int numero)
{
    TRADuNFe nfe;
    nfe.Configuracoes().WebServices().setUF(QStringLiteral("SP"));
    NotaFiscal &nf = nfe.NotasFiscais().Add();
    TNFe &n = nf.NFe();
    n.InfNFe.versao = 4.00;
    n.Ide.cUF = 35;
    n.Ide.cNF = 10203040 + numero;
    n.Ide.natOp = QStringLiteral("VENDA");
    n.Ide.mod = 55;
    n.Ide.serie = 1;
    n.Ide.nNF = 9000 + numero;
    n.Ide.dEmi = QDateTime(QDate::currentDate().addDays(-1), QTime(9, 30));
    n.Ide.tpNF = tnSaida;
    n.Ide.cMunFG = 3550308;
    n.Ide.tpAmb = taProducao;
    n.Emit.CNPJCPF = QStringLiteral("11444777000161");
    n.Emit.xNome = QStringLiteral("INFO DISTRIBUIDORA LTDA");
    n.Emit.xFant = QStringLiteral("INFO");
    n.Emit.enderEmit.xLgr = QStringLiteral("AV PAULISTA");
    n.Emit.enderEmit.nro = QStringLiteral("1000");
    n.Emit.enderEmit.xBairro = QStringLiteral("BELA VISTA");
    n.Emit.enderEmit.cMun = 3550308;
    n.Emit.enderEmit.xMun = QStringLiteral("SAO PAULO");
    n.Emit.enderEmit.UF = QStringLiteral("SP");
    n.Emit.enderEmit.CEP = 1310100;
    n.Emit.IE = QStringLiteral("110042490114");
    n.Dest.CNPJCPF = QStringLiteral("11222333000181");
    n.Dest.xNome = QStringLiteral("LOJA ANTIGA LTDA");
    rtl::Currency total;
    for (int i = 0; i < kItensNota; ++i) {
        TDetCollectionItem *d = n.Det.New();
        TProd &p = d->Prod;
        const bool conhecido = i % 2 == 0;
        p.nItem = i + 1;
        p.cProd = QString::number(i + 1);
        p.cEAN = conhecido ? gtinConhecido(i / 2) : gtinNovo(numero, i / 2);
        p.cEANTrib = p.cEAN;
        p.xProd = conhecido ? QStringLiteral("PRODUTO CONHECIDO %1").arg(i / 2)
                            : QStringLiteral("PRODUTO NOVO %1-%2").arg(numero).arg(i / 2);
        p.NCM = QStringLiteral("84716053");
        p.CFOP = QStringLiteral("5102");
        p.uCom = QStringLiteral("UN");
        p.uTrib = p.uCom;
        p.qCom = rtl::Currency(double(1 + i % 7));
        p.qTrib = p.qCom;
        p.vUnCom = 10.0 + i % 13;
        p.vUnTrib = p.vUnCom;
        p.vProd = rtl::Currency(p.qCom.toDouble() * p.vUnCom);
        d->Imposto.IPI.CST = ipi50;
        d->Imposto.IPI.vIPI = rtl::Currency(1.0);
        total += p.vProd + d->Imposto.IPI.vIPI;
    }
    n.Total.ICMSTot.vProd = total;
    n.Total.ICMSTot.vNF = total;
    const rtl::Currency parcela = rtl::Currency::fromRaw(total.raw() / 3);
    for (int i = 0; i < 3; ++i) {
        TDupCollectionItem *dup = n.Cobr.Dup.New();
        dup->nDup = QString::number(i + 1);
        dup->dVenc = QDateTime(QDate::currentDate().addMonths(1 + i), QTime());
        dup->vDup = i < 2 ? parcela : total - parcela - parcela;
    }
    TpagCollectionItem *pag = n.pag.New();
    pag->tPag = tpag15;
    pag->vPag = total;
    return nf.GerarXML();
}

int contagem(const QString &texto)
{
    return VXDBManager()->GetValueInteger(QStringLiteral("TOTAL"), texto);
}

// The note of that number imported as the purchase menu does it: the file
// loaded, the review list built and "IMPORTAR F2" with its questions
// answered, up to the committed purchase with its items, products, bar codes
// and payables.
double importar(const QString &pasta, int numero)
{
    const QString arquivo = pasta + QStringLiteral("/nota%1.xml").arg(numero);
    {
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        f.write(notaFornecedor(numero).toUtf8());
    }
    const QString itens = QStringLiteral("SELECT COUNT(*) AS TOTAL FROM COMPRASITENS");
    const QString produtos = QStringLiteral("SELECT COUNT(*) AS TOTAL FROM PRODUTOS");
    const int itensAntes = contagem(itens), produtosAntes = contagem(produtos);
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Importar Nota"), ui::mrOk);
    respostas.add(QStringLiteral("Lançamento financeiro"), ui::mrCancel);
    respostas.add(QStringLiteral("Concluído"), ui::mrOk);
    QElapsedTimer relogio;
    relogio.start();
    {
        TRADuNFe importacao;
        importacao.NotasFiscais().LoadFromFile(arquivo);
        TFrmAuxImportaNFECompra janela(importacao);
        janela.FormShow();
        janela.BtnImportarClick();
    }
    const double ms = static_cast<double>(relogio.nsecsElapsed()) / 1e6;
    if (contagem(itens) != itensAntes + kItensNota || contagem(produtos) != produtosAntes + kItensNota / 2) {
        std::fprintf(stderr, "note %d: %d items and %d products imported, not %d and %d\n", numero,
                     contagem(itens) - itensAntes, contagem(produtos) - produtosAntes, kItensNota,
                     kItensNota / 2);
        ++g_erros;
    }
    return ms;
}

const char *const kImportacoes[] = {
    "NF-e of 500 items imported (250 known, 250 new)",
    "the same after ten earlier imports",
    "the same with one bar-code row per product",
};

const char *const kCaminhos[] = {
    "start to the main window",
    "alert counts",
    "sales list, first screen",
    "cash book, first screen",
    "products list, first screen",
    "customers list, first screen",
    "quick search of the sales by a customer's name",
    "a sale's completion (50 items)",
    "counter closing of one day",
    "month's SPED Fiscal (blocks 0, H, K)",
    "quick search of the sales by a text no sale holds",
    "ABC curve of one year",
    "ABC curve of five years",
    kImportacoes[0],
    kImportacoes[1],
    kImportacoes[2],
};

// The goals of the paths that have one, in milliseconds, on the old store.
const std::map<std::string, double> kMetas = {
    {"alert counts", 100},
    {"quick search of the sales by a customer's name", 1000},
    {"quick search of the sales by a text no sale holds", 2000},
    {"ABC curve of one year", 2000},
    {"ABC curve of five years", 10000},
    {kImportacoes[0], 1000},
    {kImportacoes[1], 1000},
    {kImportacoes[2], 1000},
};

using Medidas = std::map<std::string, std::vector<double>>;

// One round on a store: the program started, every path once, the program ended.
void rodada(const QString &pasta, const Tamanho &t, Medidas &m)
{
    vxinifile::setProgramPath(pasta + QStringLiteral("/tervalo"));
    VXDBManager()->IniFile.clear();
    QElapsedTimer relogio;
    relogio.start();
    Programa p;
    if (!p.iniciar()) {
        std::fprintf(stderr, "the start-up failed\n");
        ++g_erros;
        return;
    }
    m[kCaminhos[0]].push_back(static_cast<double>(relogio.nsecsElapsed()) / 1e6);
    vxtrataerros::setErrorDialog([](const QString &title, const QString &message) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(message));
        ++g_erros;
    });
    for (TModuleList &mod : ModuleList)
        mod.Allowed = true;
    CurrentEmployeeCode = 1;
    TDM &dm = *p.dm;

    relogio.restart();
    RefreshAlertas();
    QApplication::processEvents();
    m[kCaminhos[1]].push_back(static_cast<double>(relogio.nsecsElapsed()) / 1e6);

    m[kCaminhos[2]].push_back(lista(dm, QStringLiteral("VEN")));
    m[kCaminhos[3]].push_back(lista(dm, QStringLiteral("CAI")));
    m[kCaminhos[4]].push_back(lista(dm, QStringLiteral("PRO")));
    m[kCaminhos[5]].push_back(lista(dm, QStringLiteral("CON")));
    // A customer of the store by full name: "ANA SOUZA 9" names one of them.
    m[kCaminhos[6]].push_back(lista(dm, QStringLiteral("VEN"), QStringLiteral("ANA SOUZA 9")));
    m[kCaminhos[7]].push_back(concluirVenda(dm, t.produtos));
    m[kCaminhos[8]].push_back(fecharCaixa(dm, t.dias));
    m[kCaminhos[9]].push_back(sped(pasta));
    m[kCaminhos[10]].push_back(lista(dm, QStringLiteral("VEN"), QStringLiteral("XQZW NADA")));
    m[kCaminhos[11]].push_back(curvaABC(365));
    m[kCaminhos[12]].push_back(curvaABC(t.dias));
    p.encerrar();
}

// The imports of a round, on a copy of the store made for them (the store
// itself keeps no purchase of the bench): a note on the store as it is, nine
// more, the eleventh after ten, then a note after the bar codes are given one
// row per product, as the program's start writes them into an empty table.
void rodadaImportacoes(const QString &origem, const Tamanho &t, Medidas &m)
{
    QTemporaryDir copia;
    const QString pasta = copia.path();
    QDir().mkpath(pasta + QStringLiteral("/Dados"));
    QFile::copy(origem + QStringLiteral("/Dados/DBEMPRESA.FDB"), pasta + QStringLiteral("/Dados/DBEMPRESA.FDB"));
    QFile::copy(origem + QStringLiteral("/municipios_ibge.ini"), pasta + QStringLiteral("/municipios_ibge.ini"));
    // The known products: one in every few of the store's, by bar code.
    try {
        benchstore::Run(pasta + QStringLiteral("/Dados/DBEMPRESA.FDB"),
                        {QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                                        "INSERT INTO PRODUTOSCOD (PRO_CODIGO, PRC_GTIN, PRC_GTINTRIB, PRC_DATA, "
                                        "PRC_CONVERTEQTRIB) VALUES (1 + MOD(:I * 397, %2), '789' || LPAD(:I, 10, "
                                        "'0'), '789' || LPAD(:I, 10, '0'), CURRENT_DATE, 1); I = I + 1; END END")
                             .arg(kItensNota / 2)
                             .arg(t.produtos)});
    } catch (const std::exception &e) {
        std::fprintf(stderr, "the known bar codes were not written: %s\n", e.what());
        ++g_erros;
        return;
    }
    vxinifile::setProgramPath(pasta + QStringLiteral("/tervalo"));
    VXDBManager()->IniFile.clear();
    Programa p;
    if (!p.iniciar()) {
        std::fprintf(stderr, "the start-up on the copy failed\n");
        ++g_erros;
        return;
    }
    vxtrataerros::setErrorDialog([](const QString &title, const QString &message) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(message));
        ++g_erros;
    });
    for (TModuleList &mod : ModuleList)
        mod.Allowed = true;
    CurrentEmployeeCode = 1;
    TDM &dm = *p.dm;
    for (int nota = 1; nota <= 12; ++nota) {
        if (nota == 12)
            executar(dm, QStringLiteral("INSERT INTO PRODUTOSCOD (PRO_CODIGO, PRC_GTIN, PRC_GTINTRIB, PRC_DATA, "
                                        "PRC_CONVERTEQTRIB) SELECT P.PRO_CODIGO, '78' || LPAD(P.PRO_CODIGO, 11, "
                                        "'0'), '78' || LPAD(P.PRO_CODIGO, 11, '0'), CURRENT_DATE, 1 FROM PRODUTOS P "
                                        "WHERE NOT EXISTS (SELECT 1 FROM PRODUTOSCOD C WHERE C.PRO_CODIGO = "
                                        "P.PRO_CODIGO)"));
        const double ms = importar(pasta, nota);
        if (nota == 1)
            m[kImportacoes[0]].push_back(ms);
        else if (nota == 11)
            m[kImportacoes[1]].push_back(ms);
        else if (nota == 12)
            m[kImportacoes[2]].push_back(ms);
    }
    p.encerrar();
}

double mediana(const std::vector<double> &v)
{
    return inicioloja::Mediana(v);
}

double pior(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

QString planOf(const QString &banco, const QString &texto)
{
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                QStringLiteral("-ch"), QStringLiteral("WIN1252"), banco});
    if (!isql.waitForStarted())
        return QStringLiteral("(isql-fb not found)");
    isql.write(("SET PLANONLY ON;\n" + texto + ";\n").toUtf8());
    isql.closeWriteChannel();
    isql.waitForFinished(-1);
    return QString::fromUtf8(isql.readAllStandardOutput() + isql.readAllStandardError()).trimmed();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    IdentificarPrograma();
    vxusercontrol::InstallUserWindows();
    compare_installprogresswindow();
    InstallAppEntryPoints();
    const int rodadas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // The prints and the other areas reached by a completion or a closing do
    // nothing here: without their routines they would stop at a placeholder's dialog.
    for (const char *impressao : {"ImprimirVenda", "ImprimirVendaProd", "ImprimirVendaProdEtiq",
                                  "ImprimirVendaFiado", "ImprimirVendaTicket", "ImprimirParcelamento",
                                  "ImprimirVendaCupomProdutos", "ImprimirFechamentoPDV"})
        entrypoints::RegisterPrint(QString::fromLatin1(impressao), [](const QVariantList &) {});
    entrypoints::RegisterCall(QStringLiteral("TFrmAuxNFEPendencias"), [](QVariantMap &) {});
    entrypoints::RegisterCall(QStringLiteral("ProgramaSATFiscal"), [](QVariantMap &) {});

    const Tamanho *lojas[] = {&kVazia, &kAntiga};
    std::vector<std::unique_ptr<QTemporaryDir>> temporarias;
    std::vector<QString> pastas;
    const QString guardada = qEnvironmentVariable("LOJA_ANTIGA_PASTA");
    for (const Tamanho *t : lojas) {
        QString pasta = guardada;
        if (t != &kAntiga || guardada.isEmpty()) {
            temporarias.push_back(std::make_unique<QTemporaryDir>());
            pasta = temporarias.back()->path();
        }
        QDir().mkpath(pasta + QStringLiteral("/Dados"));
        QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/municipios_ibge.ini"),
                    pasta + QStringLiteral("/municipios_ibge.ini"));
        const QString banco = pasta + QStringLiteral("/Dados/DBEMPRESA.FDB");
        QElapsedTimer carga;
        carga.start();
        const bool feita = QFile::exists(banco);
        // A kept store gets this build's schema at its first start, as a store
        // updated to a new version does (in the round that is not measured).
        if (feita) {
            QFile::remove(pasta + QStringLiteral("/DBEMPRESA.sql"));
            QFile::copy(benchstore::SourcePath(QStringLiteral("db/DBEMPRESA.sql")),
                        pasta + QStringLiteral("/DBEMPRESA.sql"));
        }
        const QString erro = feita ? QString() : fazerLoja(banco, *t);
        if (!erro.isEmpty()) {
            std::fprintf(stderr, "the %s store was not made: %s\n", t->nome, qPrintable(erro));
            return 1;
        }
        std::printf(
            "%s store: %d products, %d customers, %d sales of 2 items over %d days, %d cash-book entries, "
            "%s in %.1f s\n",
            t->nome, t->produtos, t->clientes, t->vendas, t->dias, t->caixa, feita ? "kept, opened" : "made",
            static_cast<double>(carga.elapsed()) / 1000.0);
        std::fflush(stdout);
        pastas.push_back(pasta);
    }
    // Quotes and sales of the bench go above the stores' own sales (and above
    // those of the earlier runs on a kept store).
    g_venda = kAntiga.vendas + 1000;
    if (!guardada.isEmpty()) {
        const QString maior = planOf(
            pastas[1] + QStringLiteral("/Dados/DBEMPRESA.FDB"),
            QStringLiteral("SET PLANONLY OFF;\nSET LIST ON;\nSELECT MAX(VEN_CODIGO) AS N FROM VENDAS"));
        g_venda = std::max(g_venda, maior.section(QLatin1Char(' '), -1).toInt());
    }

    Medidas medidas[2];
    // A first start on each store makes its first user and warms the engine's cache.
    for (int i = 0; i < 2; ++i)
        rodada(pastas[static_cast<size_t>(i)], *lojas[i], medidas[i]);
    for (Medidas &m : medidas)
        m.clear();
    for (int r = 1; r <= rodadas; ++r) {
        for (int i = 0; i < 2; ++i) {
            rodada(pastas[static_cast<size_t>(i)], *lojas[i], medidas[i]);
            rodadaImportacoes(pastas[static_cast<size_t>(i)], *lojas[i], medidas[i]);
        }
        std::printf("round %d of %d done\n", r, rodadas);
        std::fflush(stdout);
    }

    std::printf("\n%d rounds; milliseconds, median (worst); the goal is met when every round of the "
                "five-year store is within it\n",
                rodadas);
    std::printf("| path | empty | five years | ratio | goal | met in every round |\n|---|---|---|---|---|---|\n");
    for (const char *c : kCaminhos) {
        const std::vector<double> &a = medidas[0][c];
        const std::vector<double> &b = medidas[1][c];
        const double ma = mediana(a), mb = mediana(b);
        QString meta = QStringLiteral("-"), cumprida = QStringLiteral("-");
        if (const auto g = kMetas.find(c); g != kMetas.end()) {
            meta = QString::number(g->second, 'f', 0);
            const auto dentro = std::count_if(b.begin(), b.end(), [&](double v) { return v <= g->second; });
            cumprida = dentro == static_cast<long>(b.size()) && !b.empty()
                           ? QStringLiteral("yes")
                           : QStringLiteral("no (%1 of %2)").arg(dentro).arg(b.size());
        }
        std::printf("| %s | %.0f (%.0f) | %.0f (%.0f) | %.2f | %s | %s |\n", c, ma, pior(a), mb, pior(b),
                    ma > 0 ? mb / ma : 0.0, qPrintable(meta), qPrintable(cumprida));
    }

    // The statements the program ran for the slow paths on the old store, and their plans there.
    const QString antiga = pastas[1] + QStringLiteral("/Dados/DBEMPRESA.FDB");
    const QString ontem = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    // The closing's procedure, as its statement reads the shift's items: left to the
    // engine, and with the plan the procedure names.
    const QString itens =
        QStringLiteral("SELECT COALESCE(SUM(I.VEI_QTDE * I.VEI_DESCONTO), 0) FROM VENDAS V JOIN "
                       "VENDASITENS I ON I.VEN_CODIGO = V.VEN_CODIGO WHERE V.PDV_CODIGO = %1 AND "
                       "V.VEN_PAGO = 0")
            .arg(kAntiga.dias);
    g_sql["closing: discounts of the shift's items, left to the engine"] = itens;
    g_sql["closing: discounts of the shift's items, with the procedure's plan"] =
        itens + QStringLiteral(" PLAN JOIN (V INDEX (IX_VEN_PDV_CODIGO), I INDEX (IX_VEI_VEN_CODIGO))");
    // The main window's counts as the program runs them.
    g_sql["alert counts: quotes of 7 days"] = bibalertas::sqlContagem(2);
    g_sql["alert counts: cash book"] = bibalertas::sqlContagem(1);
    g_sql["alert counts: products"] = bibalertas::sqlContagem(3);
    g_sql["alert counts: customers"] = bibalertas::sqlContagem(4);
    g_sql["cash book's alert: renegotiated within 5 days"] =
        sql("SELECT COUNT(CAI_CODIGO) AS TOTAL FROM CAIXA WHERE CAI_PAGAMENTO IS NULL AND CAI_RENEGOCIADO <= "
            "CURRENT_DATE+5 PLAN (CAIXA INDEX (IX_CAI_CAI_RENEGOCIADO))");
    for (const auto &[nome, texto] : g_sql) {
        QString t = texto;
        t.replace(QStringLiteral(":FIM"), QStringLiteral("DATE '%1'").arg(ontem));
        std::printf("\n%s:\n%s\n%s\n", nome.c_str(), qPrintable(t.simplified()),
                    qPrintable(planOf(antiga, t)));
    }
    std::printf("\n%d errors\n", g_erros);
    vxinifile::setProgramPath(QString());
    return g_erros == 0 ? 0 : 1;
}
