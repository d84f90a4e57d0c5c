// One store workstation completing sales against a database server, for the
// tests and benchmarks that run several of them on one database at once.
//
//   vx_workstation --banco=<host/port:path> --senha=<SYSDBA password> --vendas=<n>
//                  --semente=<n> --produtos=<c1,c2,...> [--itens=<per sale, 5>] --modo=app|plain
//
// Every sale is first left as a quote, as the record window leaves it (the
// head, then one item of each of --itens products drawn from the seed among
// those of --produtos, in an order drawn from it, with quantities drawn from
// it too, and the quote's total), and then
// completed, paid part in cash and part by PIX:
//   app    through the program's own completion: the head's post of VEN on
//          the real data module, with its rules, the cash book and its retries;
//   plain  through the statements that completion sends, in its order (the
//          reads around its writes too; the items' stock last, the products
//          locked in code order), each prepared once, each sale one
//          transaction, sent again whole on an update conflict, deadlock or
//          lock time-out (the ceiling the program is measured against).
//
// Lines on standard output, read by the parent:
//   pronto                      connected and set up; it then waits for one line
//                               on standard input, so every workstation starts
//                               at the same moment
//   falha <sale> <message>      a sale that did not close, with the error that
//                               reached the caller
//   resultado feitas=<n> falhas=<n> tentativas=<n, -1 when unknown>
//             maior_ms=<longest completion> decorrido_ms=<all sales>
//             total_centavos=<sum of the closed sales' totals> qtde=<q1,...,qn>
//             espera_ms=<time in the step that locks the product rows: the
//             wait for other workstations' sales of the same products, and
//             the booking itself>
//   erro <message>              the workstation could not run (exit code 1)
#include "appfixture.h"
#include "dm.h"
#include "entrypoints.h"
#include "platform/db/statementcount.h"
#include "platform/db/vxdb.h"
#include "platform/ui/modal.h"
#include "vx_caixa.h"
#include "vx_database.h"
#include "vx_inifile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <ibase.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

namespace {

struct Opcoes
{
    QString banco, senha, modo;
    int vendas = 0;
    int itens = 5;
    quint32 semente = 0;
    QList<int> produtos;
};

QString argumento(const QStringList &args, const QString &nome)
{
    const QString prefixo = QStringLiteral("--") + nome + QLatin1Char('=');
    for (const QString &a : args)
        if (a.startsWith(prefixo))
            return a.mid(prefixo.size());
    return QString();
}

QString lerOpcoes(const QStringList &args, Opcoes &o)
{
    o.banco = argumento(args, QStringLiteral("banco"));
    o.senha = argumento(args, QStringLiteral("senha"));
    o.modo = argumento(args, QStringLiteral("modo"));
    bool vendasOk = false, sementeOk = false;
    o.vendas = argumento(args, QStringLiteral("vendas")).toInt(&vendasOk);
    o.semente = argumento(args, QStringLiteral("semente")).toUInt(&sementeOk);
    for (const QString &p :
         argumento(args, QStringLiteral("produtos")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        o.produtos << p.toInt(&ok);
        if (!ok)
            return QStringLiteral("código de produto inválido: ") + p;
    }
    if (o.banco.isEmpty())
        return QStringLiteral("informe --banco");
    if (!vendasOk || o.vendas < 0)
        return QStringLiteral("informe --vendas (um número)");
    if (!sementeOk)
        return QStringLiteral("informe --semente (um número)");
    const QString itens = argumento(args, QStringLiteral("itens"));
    if (!itens.isEmpty()) {
        bool ok = false;
        o.itens = itens.toInt(&ok);
        if (!ok || o.itens < 1)
            return QStringLiteral("--itens deve ser um número a partir de 1");
    }
    if (o.produtos.size() < o.itens)
        return QStringLiteral("informe --produtos com ao menos %1 códigos").arg(o.itens);
    if (o.modo != QLatin1String("app") && o.modo != QLatin1String("plain"))
        return QStringLiteral("--modo deve ser app ou plain");
    return QString();
}

// One item of a sale as drawn from the seed.
struct Item
{
    int produto = 0;
    int qtde = 0;
    int valor = 0;
};

// The sales of a workstation: --itens different products of the list in a
// shuffled order (all of them when there are as many), one to three units
// each. The same seed gives the same sales in both modes.
QList<QList<Item>> sortearVendas(const Opcoes &o)
{
    QRandomGenerator gerador(o.semente);
    QList<QList<Item>> vendas;
    const int n = static_cast<int>(o.produtos.size());
    for (int v = 0; v < o.vendas; ++v) {
        QList<int> ordem;
        for (int i = 0; i < n; ++i)
            ordem << i;
        for (int i = n - 1; i > 0; --i)
            std::swap(ordem[i], ordem[static_cast<int>(gerador.bounded(i + 1))]);
        QList<Item> itens;
        for (int i = 0; i < o.itens; ++i)
            itens << Item{o.produtos[ordem[i]], 1 + static_cast<int>(gerador.bounded(3)),
                          10 * (ordem[i] + 1) + 5};
        vendas << itens;
    }
    return vendas;
}

QString umaLinha(QString texto)
{
    texto.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return texto.simplified();
}

void escrever(const QString &linha)
{
    std::fputs(linha.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

struct Resultado
{
    int feitas = 0;
    int falhas = 0;
    int tentativas = -1;
    qint64 maiorMs = 0;
    qint64 decorridoMs = 0;
    qint64 totalCentavos = 0;
    qint64 esperaMs = 0;
    QList<int> qtde;
};

qint64 centavos(rtl::Currency valor)
{
    return qRound64(valor.toDouble() * 100.0);
}

// The quote as the record window leaves it before the closing save; returns
// its number. The statements run on the given connection, committed.
int deixarOrcamento(vxdb::Database &db, vxdb::Transaction &tr, const QList<Item> &itens)
{
    vxdb::UnitOfWork work(tr);
    vxdb::Query q(&db, &tr);
    q.setSQL(QStringLiteral("SELECT GEN_ID(GEN_VENDAS_ID, 1) FROM RDB$DATABASE"));
    q.Open();
    const int numero = q.Fields(0).AsInteger();
    q.Close();
    q.setSQL(QStringLiteral(
        "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, "
        "VEN_ENTREGA, VEN_FRETE, VEN_ABATIMENTO, VEN_TROCO) VALUES (:VENDA, CURRENT_DATE, "
        "CURRENT_TIME, 1, 1, 1, 0, 0, 0, 0)"));
    q.ParamByName(QStringLiteral("VENDA")).setAsInteger(numero);
    q.ExecSQL();
    q.setSQL(
        QStringLiteral("INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, "
                       "VEI_VALOR, VEI_DESCONTO, VEI_ACRESCIMO, VEI_ESTOQUE, VEI_SUBQTDE, NTF_CODIGO) VALUES "
                       "(GEN_ID(GEN_VENDASITENS_ID, 1), :VENDA, :PRODUTO, 1, :QTDE, :VALOR, 0, 0, 1, 1, 0)"));
    for (const Item &item : itens) {
        q.ParamByName(QStringLiteral("VENDA")).setAsInteger(numero);
        q.ParamByName(QStringLiteral("PRODUTO")).setAsInteger(item.produto);
        q.ParamByName(QStringLiteral("QTDE")).setAsInteger(item.qtde);
        q.ParamByName(QStringLiteral("VALOR")).setAsInteger(item.valor);
        q.ExecSQL();
    }
    q.setSQL(QStringLiteral("EXECUTE PROCEDURE SP_SETTOTALVENDA(:VENDA)"));
    q.ParamByName(QStringLiteral("VENDA")).setAsInteger(numero);
    q.ExecSQL();
    work.CommitRetaining();
    return numero;
}

// PIX pays a fixed part, cash the rest.
rtl::Currency parteNoPix(rtl::Currency total)
{
    return std::min(total, rtl::Currency(25.0));
}

// Runs the sales, each through `concluir` (which closes the quote and returns
// the sale's total), and keeps the counts; `concluir` throws when the sale
// did not close.
Resultado venderTudo(const Opcoes &o, vxdb::Database &db, vxdb::Transaction &tr,
                     const std::function<rtl::Currency(int numero)> &concluir)
{
    const QList<QList<Item>> vendas = sortearVendas(o);
    Resultado r;
    r.qtde = QList<int>(o.produtos.size(), 0);
    QElapsedTimer tudo;
    tudo.start();
    for (const QList<Item> &itens : vendas) {
        int numero = 0;
        QElapsedTimer venda;
        try {
            numero = deixarOrcamento(db, tr, itens);
            venda.start();
            const rtl::Currency total = concluir(numero);
            r.maiorMs = std::max(r.maiorMs, venda.elapsed());
            ++r.feitas;
            r.totalCentavos += centavos(total);
            for (const Item &item : itens)
                r.qtde[o.produtos.indexOf(item.produto)] += item.qtde;
        } catch (const std::exception &e) {
            if (venda.isValid())
                r.maiorMs = std::max(r.maiorMs, venda.elapsed());
            ++r.falhas;
            escrever(QStringLiteral("falha %1 %2").arg(numero).arg(umaLinha(QString::fromUtf8(e.what()))));
        }
    }
    r.decorridoMs = tudo.elapsed();
    return r;
}

// The time spent in the statement that locks the product rows and books the
// items, whichever code sends it.
struct EsperaNoEstoque
{
    qint64 ns = 0;
    EsperaNoEstoque()
    {
        vxdb::SetStatementObserver([this](const QString &sql, qint64 gasto) {
            if (sql.contains(QLatin1String("SP_VENDA_ESTOQUE")))
                ns += gasto;
        });
    }
    ~EsperaNoEstoque() { vxdb::SetStatementObserver({}); }
    qint64 ms() const { return ns / 1000000; }
};

// ---- app: the program's own completion ------------------------------------------

Resultado venderPeloPrograma(const Opcoes &o)
{
    // The prints that follow the commit: without a routine of their own they
    // would stop at the placeholder's dialog.
    for (const char *impressao :
         {"ImprimirVenda", "ImprimirVendaProd", "ImprimirVendaProdEtiq", "ImprimirVendaFiado",
          "ImprimirVendaTicket", "ImprimirParcelamento", "ImprimirVendaCupomProdutos"})
        entrypoints::RegisterPrint(QString::fromLatin1(impressao), [](const QVariantList &) {});
    // No window may wait for a person: any the completion opens is refused
    // and named with the sale's failure.
    ui::ModalAnswers janelas;

    TDM dm;
    dm.BaseDados.setDatabaseName(o.banco);
    dm.BaseDados.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("password=") + o.senha
                          << QStringLiteral("lc_ctype=WIN1252");
    dm.BaseDados.Open();
    dm.AttachManager();
    caixa_configurar(apptest::cashBookConfig());
    vxdb::DataSet &ven = dm.VEN;
    // The sale window stands open before the clerk closes a sale: its
    // dataset has read the columns it edits once, as the window does when it
    // opens, and not inside the first sale.
    dm.DataCase.OpenDataSetSQL(QStringLiteral("VEN"), QStringLiteral("WHERE V.VEN_CODIGO = :CODIGO"), 0,
                               QVariantMap{{QStringLiteral("CODIGO"), -1}});

    escrever(QStringLiteral("pronto"));
    std::string linha;
    std::getline(std::cin, linha);

    EsperaNoEstoque espera;
    Resultado r = venderTudo(o, dm.BaseDados, dm.DBTrans, [&](int numero) {
        const int abertas = janelas.opened().size();
        dm.DataCase.OpenDataSetSQL(QStringLiteral("VEN"), QStringLiteral("WHERE V.VEN_CODIGO = :CODIGO"), 0,
                                   QVariantMap{{QStringLiteral("CODIGO"), numero}});
        const rtl::Currency total = ven.FieldByName(QStringLiteral("VEN_TOTAL")).AsCurrency();
        const rtl::Currency pix = parteNoPix(total);
        try {
            ven.Edit();
            ven.FieldByName(QStringLiteral("VEN_PAGO")).setAsInteger(0);
            ven.FieldByName(QStringLiteral("VEN_PIX")).setAsCurrency(pix);
            ven.FieldByName(QStringLiteral("VEN_DINHEIRO")).setAsCurrency(total - pix);
            VXDBManager()->PostDataSet(&ven);
        } catch (const std::exception &e) {
            if (ven.State() == vxdb::DataSetState::Edit || ven.State() == vxdb::DataSetState::Insert)
                ven.Cancel();
            QString motivo = QString::fromUtf8(e.what());
            for (int i = abertas; i < janelas.opened().size(); ++i)
                motivo += QStringLiteral(" [janela \"%1\" (%2) recusada]")
                              .arg(janelas.opened()[i].title, janelas.opened()[i].className);
            throw rtl::Exception(motivo);
        }
        if (janelas.opened().size() > abertas)
            throw rtl::Exception(QStringLiteral("a venda fechou, mas abriu a janela \"%1\"")
                                     .arg(janelas.opened()[abertas].title));
        return total;
    });
    r.esperaMs = espera.ms();
    return r;
}

// ---- plain: the completion's statements, one transaction per sale ----------------

bool conflito(const vxdb::EDatabaseError &e)
{
    switch (e.gdsCode()) {
    case isc_deadlock:
    case isc_update_conflict:
    case isc_lock_conflict:
    case isc_lock_timeout:
        return true;
    default:
        return false;
    }
}

Resultado venderDireto(const Opcoes &o)
{
    vxdb::Database db;
    vxdb::Transaction tr(&db);
    tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                << QStringLiteral("wait");
    db.setDefaultTransaction(&tr);
    db.setDatabaseName(o.banco);
    db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("password=") + o.senha
                << QStringLiteral("lc_ctype=WIN1252");
    db.Open();

    vxdb::Query travar(&db, &tr), lida(&db, &tr), fechar(&db, &tr), total(&db, &tr), apagar(&db, &tr),
        lancar(&db, &tr), estoque(&db, &tr), totalLido(&db, &tr), pagas(&db, &tr), releitura(&db, &tr),
        lancamentos(&db, &tr), marco(&db, &tr), codigo(&db, &tr), lancamento(&db, &tr), soltaMarco(&db, &tr);
    estoque.setSQL(QStringLiteral("EXECUTE PROCEDURE SP_VENDA_ESTOQUE(:VENDA)"));
    // What the record window and the cash book read around those writes: the
    // sale's total and settled entries before the post, the sale read again
    // after each write, the sale's entries (the customer is read only for
    // an amount on instalments), each entry's number and the entry read
    // again, inside a savepoint.
    totalLido.setSQL(QStringLiteral("SELECT TOTAL FROM SP_GETTOTALVENDA(:VENDA)"));
    pagas.setSQL(
        QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE CAI_ID = :ID AND CAI_PAGAMENTO IS NOT NULL"));
    releitura.setSQL(QStringLiteral("SELECT V.*, CON_NOME, FUN_NOME FROM VENDAS V INNER JOIN CONTATOS C ON "
                                    "(C.CON_CODIGO = V.CON_CODIGO) INNER JOIN FUNCIONARIOS F ON "
                                    "(F.FUN_CODIGO = V.FUN_CODIGO) WHERE V.VEN_CODIGO = :VENDA"));
    lancamentos.setSQL(QStringLiteral("SELECT * FROM CAIXA WHERE CAI_ID = :ID"));
    marco.setSQL(QStringLiteral("SAVEPOINT VX_CAIXA_1"));
    codigo.setSQL(QStringLiteral("SELECT GEN_ID(GEN_CAIXA_ID, 1) FROM RDB$DATABASE"));
    lancamento.setSQL(QStringLiteral("SELECT * FROM CAIXA WHERE CAI_CODIGO = :CODIGO"));
    soltaMarco.setSQL(QStringLiteral("RELEASE SAVEPOINT VX_CAIXA_1 ONLY"));
    const auto ler = [](vxdb::Query &q) {
        q.Open();
        q.Close();
    };
    // As the program's completion: the head's post leaves the items' stock to
    // the last step, which locks the product rows in code order and books them.
    travar.setSQL(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'VENDA_ESTOQUE_ADIADO', "
                                 "CURRENT_TRANSACTION || ':' || CAST(:VENDA AS INTEGER)) FROM RDB$DATABASE"));
    lida.setSQL(QStringLiteral("SELECT VEN_TOTAL, VEN_DATA FROM VENDAS WHERE VEN_CODIGO = :VENDA"));
    fechar.setSQL(QStringLiteral("UPDATE VENDAS SET VEN_PAGO = 0, VEN_DINHEIRO = :DINHEIRO, VEN_PIX = :PIX "
                                 "WHERE VEN_CODIGO = :VENDA"));
    total.setSQL(QStringLiteral("EXECUTE PROCEDURE SP_SETTOTALVENDA(:VENDA)"));
    apagar.setSQL(QStringLiteral("DELETE FROM CAIXA WHERE CAI_ID = :ID"));
    lancar.setSQL(QStringLiteral(
        "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_PAGAMENTO, CAI_HISTORICO, CAI_PLANO, "
        "CAI_CATEGORIA, CON_CODIGO, CAI_ID, CAI_CREDITO, CAI_DEBITO, CAI_FORMA, CAI_TRANSF, "
        "CAI_REMESSAGERADA) "
        "VALUES (:CODIGO, :DATA, :DATA, :DATA, :HISTORICO, :PLANO, 'VENDA', 1, :ID, "
        ":CREDITO, 0, "
        ":FORMA, 1, 1)"));
    // A counter sale leaves the delivery and production queues.
    const QStringList filas = {QStringLiteral("DELETE FROM PRODUZIR WHERE VEN_CODIGO = :VENDA"),
                               QStringLiteral("DELETE FROM ENTREGAR WHERE VEN_CODIGO = :VENDA"),
                               QStringLiteral("DELETE FROM ENTREGUE WHERE VEN_CODIGO = :VENDA")};
    QList<std::shared_ptr<vxdb::Query>> filasQ;
    for (const QString &sql : filas) {
        filasQ << std::make_shared<vxdb::Query>(&db, &tr);
        filasQ.last()->setSQL(sql);
    }

    escrever(QStringLiteral("pronto"));
    std::string linha;
    std::getline(std::cin, linha);

    int tentativas = 0;
    EsperaNoEstoque espera;
    Resultado r = venderTudo(o, db, tr, [&](int numero) {
        const QString origem = QStringLiteral("VEN") + QString::number(numero);
        for (;;) {
            try {
                vxdb::UnitOfWork work(tr);
                lida.ParamByName(QStringLiteral("VENDA")).setAsInteger(numero);
                lida.Open();
                const rtl::Currency valor = lida.Fields(0).AsCurrency();
                const QDate data = lida.Fields(1).AsDate();
                lida.Close();
                totalLido.ParamByName(QStringLiteral("VENDA")).setAsInteger(numero);
                ler(totalLido);
                pagas.ParamByName(QStringLiteral("ID")).setAsString(origem);
                ler(pagas);
                travar.ParamByName(QStringLiteral("VENDA")).setAsInteger(numero);
                ler(travar);
                const rtl::Currency pix = parteNoPix(valor);
                fechar.ParamByName(QStringLiteral("DINHEIRO")).setAsCurrency(valor - pix);
                fechar.ParamByName(QStringLiteral("PIX")).setAsCurrency(pix);
                fechar.ParamByName(QStringLiteral("VENDA")).setAsInteger(numero);
                fechar.ExecSQL();
                releitura.ParamByName(QStringLiteral("VENDA")).setAsInteger(numero);
                ler(releitura);
                total.ParamByName(QStringLiteral("VENDA")).setAsInteger(numero);
                total.ExecSQL();
                ler(releitura);
                ler(pagas);
                apagar.ParamByName(QStringLiteral("ID")).setAsString(origem);
                apagar.ExecSQL();
                lancamentos.ParamByName(QStringLiteral("ID")).setAsString(origem);
                ler(lancamentos);
                marco.ExecSQL();
                const QString historico =
                    QStringLiteral("VENDA Nº ") + QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0'));
                const struct
                {
                    const char *forma;
                    QString plano;
                    rtl::Currency valor;
                } partes[] = {{"PIX", QStringLiteral("BANCO PIX"), pix},
                              {"DINHEIRO", QStringLiteral("CAIXA"), valor - pix}};
                for (const auto &parte : partes) {
                    if (parte.valor == rtl::Currency())
                        continue;
                    lancar.ParamByName(QStringLiteral("DATA")).setAsDate(data);
                    lancar.ParamByName(QStringLiteral("HISTORICO")).setAsString(historico);
                    lancar.ParamByName(QStringLiteral("PLANO")).setAsString(parte.plano);
                    lancar.ParamByName(QStringLiteral("ID")).setAsString(origem);
                    lancar.ParamByName(QStringLiteral("CREDITO")).setAsCurrency(parte.valor);
                    lancar.ParamByName(QStringLiteral("FORMA")).setAsString(QString::fromLatin1(parte.forma));
                    codigo.Open();
                    const int numeroLancamento = codigo.Fields(0).AsInteger();
                    codigo.Close();
                    lancar.ParamByName(QStringLiteral("CODIGO")).setAsInteger(numeroLancamento);
                    lancar.ExecSQL();
                    lancamento.ParamByName(QStringLiteral("CODIGO")).setAsInteger(numeroLancamento);
                    ler(lancamento);
                }
                soltaMarco.ExecSQL();
                for (const auto &fila : filasQ) {
                    fila->ParamByName(QStringLiteral("VENDA")).setAsInteger(numero);
                    fila->ExecSQL();
                }
                estoque.ParamByName(QStringLiteral("VENDA")).setAsInteger(numero);
                estoque.ExecSQL();
                work.CommitRetaining();
                return valor;
            } catch (const vxdb::EDatabaseError &e) {
                if (!conflito(e))
                    throw;
                ++tentativas;
            }
        }
    });
    r.tentativas = tentativas;
    r.esperaMs = espera.ms();
    return r;
}

QString listaQtde(const QList<int> &qtde)
{
    QStringList partes;
    for (int q : qtde)
        partes << QString::number(q);
    return partes.join(QLatin1Char(','));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Opcoes o;
    const QString invalido = lerOpcoes(app.arguments().mid(1), o);
    if (!invalido.isEmpty()) {
        escrever(QStringLiteral("erro ") + invalido);
        return 1;
    }
    // The settings the program keeps beside itself go to a folder of this
    // workstation's own.
    QString base = qEnvironmentVariable("VX_TEST_TMP");
    if (base.isEmpty())
        base = QDir::tempPath();
    QTemporaryDir pasta(base + QStringLiteral("/estacao-XXXXXX"));
    if (!pasta.isValid()) {
        escrever(QStringLiteral("erro sem pasta temporária"));
        return 1;
    }
    vxinifile::setProgramPath(pasta.filePath(QStringLiteral("estacao")));
    Resultado r;
    try {
        r = o.modo == QLatin1String("app") ? venderPeloPrograma(o) : venderDireto(o);
    } catch (const std::exception &e) {
        escrever(QStringLiteral("erro ") + umaLinha(QString::fromUtf8(e.what())));
        return 1;
    }
    escrever(QStringLiteral("resultado feitas=%1 falhas=%2 tentativas=%3 maior_ms=%4 decorrido_ms=%5 "
                            "total_centavos=%6 qtde=%7 espera_ms=%8")
                 .arg(r.feitas)
                 .arg(r.falhas)
                 .arg(r.tentativas)
                 .arg(r.maiorMs)
                 .arg(r.decorridoMs)
                 .arg(r.totalCentavos)
                 .arg(listaQtde(r.qtde))
                 .arg(r.esperaMs));
    return 0;
}
