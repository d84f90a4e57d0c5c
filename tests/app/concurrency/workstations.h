#pragma once
// Several store workstations (vx_workstation processes) completing sales at
// the same time against one store database on a private Firebird server, and
// the check of the totals they leave. Shared by the concurrency test and the
// concurrency benchmark.
#include <QList>
#include <QString>
#include <QStringList>

#include <QProcess>

#include <memory>

namespace vxtest {
class PrivateServer;
}
namespace vxdb {
class Database;
}

namespace concorrencia {

// How a workstation completes its sales: through the program's own
// completion, or through the statements it sends, sent plainly.
enum class Modo { Programa, Direto };

// "app" and "plain", as the workstation takes them.
QString nomeModo(Modo modo);

// A store on the server and what it held before a run.
struct Loja
{
    QString conexao; // host/port:path
    QString senha;   // SYSDBA's
    QList<int> produtos;
    QList<double> estoqueInicial; // of each product
    int ultimaVenda = 0;          // the run's sales come after it
};

// Makes a new store file in the server's folder (the app tests' store, forced
// writes on), sets up the sale's accounts and `produtos` products (codes from
// 101) with enough stock for any run, all over TCP. Empty on success, else
// what failed.
QString criarLoja(const vxtest::PrivateServer &servidor, const QString &arquivo, Loja &loja,
                  int produtos = 5);

// What one workstation said.
struct Estacao
{
    bool terminou = false; // its result line came
    int feitas = 0;
    int falhas = 0;
    int tentativas = -1; // -1: not known
    qint64 maiorMs = 0;
    qint64 decorridoMs = 0;
    qint64 totalCentavos = 0;
    qint64 esperaMs = 0; // in the step that locks the product rows
    QList<int> qtde;     // sold of each product
    QStringList erros;
};

struct Rodada
{
    Modo modo = Modo::Programa;
    int processos = 0;
    int vendasPorProcesso = 0;
    QList<Estacao> estacoes;
    // Set when the run itself went wrong (a workstation did not start or
    // was stopped at the time limit).
    QStringList problemas;

    int feitas() const;
    int falhas() const;
    int tentativas() const; // -1 when a workstation did not know
    qint64 maiorMs() const;
    qint64 decorridoMs() const; // the slowest workstation's
    qint64 esperaMs() const;    // all workstations'
    double vendasPorSegundo() const;
    // Every failure and problem, one per line.
    QStringList erros() const;
};

// Starts the workstations (workstation i draws its sales from semente + i,
// each of `itens` of the store's products), lets them go at once when all are
// connected, and waits for them up to limiteSegundos, stopping those still
// running then.
Rodada rodar(const Loja &loja, Modo modo, int processos, int vendasPorProcesso, quint32 semente,
             int limiteSegundos, int itens = 5);

// The store against what the workstations reported: each product's stock
// moved by the sold quantities; one ledger row per item of the closed sales
// and none for the others; the sales' cash-book entries adding up to their
// totals, two per closed sale; every reported sale closed once; the items
// sold those of the closed sales. Empty when everything agrees.
QStringList conferir(const Loja &loja, const Rodada &rodada);

// The count of the items sold (ITENSVENDIDOS) that are not, column for
// column, an item of a closed sale as VW_ITENSVENDIDOS gives it, and of
// those items missing from the table: 0 when the table is right.
inline constexpr const char *kItensVendidosDiferentes =
    "SELECT COUNT(*) FROM ITENSVENDIDOS T FULL JOIN VW_ITENSVENDIDOS W ON W.ITV_CODIGO = T.ITV_CODIGO WHERE "
    "T.ITV_CODIGO IS NULL OR W.ITV_CODIGO IS NULL OR T.ITV_VENDA IS DISTINCT FROM W.ITV_VENDA OR T.ITV_DATA IS "
    "DISTINCT FROM W.ITV_DATA OR T.ITV_PRODUTO IS DISTINCT FROM W.ITV_PRODUTO OR T.ITV_CLIENTE IS DISTINCT FROM "
    "W.ITV_CLIENTE OR T.ITV_FUNCIONARIO IS DISTINCT FROM W.ITV_FUNCIONARIO OR T.ITV_QTDE IS DISTINCT FROM "
    "W.ITV_QTDE OR T.ITV_TOTAL IS DISTINCT FROM W.ITV_TOTAL OR T.ITV_CUSTO IS DISTINCT FROM W.ITV_CUSTO";

// An isql process on the server's database, given `script` on its input.
std::unique_ptr<QProcess> isql(const vxtest::PrivateServer &servidor, const QString &banco, const QString &script);
// The first column of the first row of `sql`, in a transaction of its own.
QString valor(vxdb::Database &db, const QString &sql);

} // namespace concorrencia
