/*
 * Prepares a store database on a private Firebird server, runs several workstation processes
 * selling against it at once, and checks afterwards that the database agrees with what they
 * reported. criarLoja fills a Loja with the products, their starting stock and the last sale
 * number. rodar takes that Loja, starts the processes, parses their output lines into one Estacao
 * each and returns them in a Rodada. conferir needs both, because it counts only sales numbered
 * above the Loja's last one. Failures travel as text: an empty string or list means that nothing
 * went wrong.
 */
#include "workstations.h"
#include "vx_caminhos.h"

#include "appfixture.h"
#include "platform/db/vxdb.h"
#include "privateserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <memory>

namespace concorrencia {

namespace {

// Plenty for any run: the benchmark's largest sells a few thousand units.
constexpr int kEstoqueInicial = 1000000;
constexpr int kPrimeiroProduto = 101;

// A connection of the parent to the store on the server.
struct Conexao
{
    // Declared before tr, which is built on its address and, as the later member, is destroyed
    // first.
    vxdb::Database db;
    vxdb::Transaction tr;

    explicit Conexao(const Loja &loja) : tr(&db)
    {
        // With read_committed each new select sees what the workstations have committed by then,
        // although this one transaction is kept going by CommitRetaining. With wait, a statement
        // that meets a locked row waits for its holder instead of failing at once.
        tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                    << QStringLiteral("wait");
        db.setDefaultTransaction(&tr);
        db.setDatabaseName(loja.conexao);
        db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("password=") + loja.senha
                    << QStringLiteral("lc_ctype=WIN1252");
        db.Open();
    }

    void executar(const QString &sql)
    {
        // The commit comes only after the statement has run. An exception from it skips the commit
        // and goes up to the caller, and criarLoja turns it into its error text.
        vxdb::UnitOfWork work(tr);
        vxdb::Query q(&db, &tr);
        q.setSQL(sql);
        q.ExecSQL();
        work.CommitRetaining();
    }

    // Every row of a select, each column as text.
    QList<QStringList> linhas(const QString &sql, int ultimaVenda)
    {
        // The value of ultimaVenda is bound only when the text names :ULTIMA, so statements with
        // and without that parameter can share this method.
        vxdb::Query q(&db, &tr);
        q.setSQL(sql);
        if (sql.contains(QLatin1String(":ULTIMA")))
            q.ParamByName(QStringLiteral("ULTIMA")).setAsInteger(ultimaVenda);
        q.Open();
        QList<QStringList> out;
        for (; !q.Eof(); q.Next()) {
            QStringList linha;
            for (int i = 0; i < q.FieldCount(); ++i)
                linha << q.Fields(i).AsString();
            out << linha;
        }
        q.Close();
        tr.CommitRetaining();
        return out;
    }

    // The first column of the first row, as a number.
    double numero(const QString &sql, int ultimaVenda = 0)
    {
        // A select without rows gives 0, which the caller can't tell from a stored 0. The counts
        // and COALESCE sums used in conferir return one row even when nothing matches, so there 0
        // is a real answer.
        vxdb::Query q(&db, &tr);
        q.setSQL(sql);
        if (sql.contains(QLatin1String(":ULTIMA")))
            q.ParamByName(QStringLiteral("ULTIMA")).setAsInteger(ultimaVenda);
        q.Open();
        const double n = q.Eof() ? 0.0 : q.Fields(0).AsFloat();
        q.Close();
        tr.CommitRetaining();
        return n;
    }
};

// Whether this process still has the file open (an embedded attachment left
// behind would share it with the server under another lock manager).
bool abertoNesteProcesso(const QString &arquivo)
{
    // The links under /proc/self/fd lead to resolved paths, so the file's own path is resolved
    // before the two are compared. QDir::System keeps links in the listing whose target is not an
    // ordinary file, such as sockets and pipes.
    const QString alvo = QFileInfo(arquivo).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == alvo)
            return true;
    return false;
}

// "chave=valor" of a result line.
QString campo(const QStringList &partes, const char *chave)
{
    // The '=' is part of the prefix, so a key matches only as a whole: "falhas" finds "2" in
    // "falhas=2". A key that isn't there gives an empty string, which lerResultado's number
    // conversions turn into 0.
    const QString prefixo = QLatin1String(chave) + QLatin1Char('=');
    for (const QString &p : partes)
        if (p.startsWith(prefixo))
            return p.mid(prefixo.size());
    return QString();
}

// Takes a line such as "resultado feitas=20 falhas=0 qtde=3,0,5". The leading word matches no key
// and is passed over. The quantities are kept by position, in the order of the product codes, and
// conferir reads them by that index; an empty item would be dropped and shift those after it.
// Setting terminou is what lets rodar tell a finished run from a process that merely ended.
void lerResultado(const QString &linha, Estacao &e)
{
    const QStringList partes = linha.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    e.terminou = true;
    e.feitas = campo(partes, "feitas").toInt();
    e.falhas = campo(partes, "falhas").toInt();
    e.tentativas = campo(partes, "tentativas").toInt();
    e.maiorMs = campo(partes, "maior_ms").toLongLong();
    e.decorridoMs = campo(partes, "decorrido_ms").toLongLong();
    e.totalCentavos = campo(partes, "total_centavos").toLongLong();
    e.esperaMs = campo(partes, "espera_ms").toLongLong();
    e.qtde.clear();
    for (const QString &q : campo(partes, "qtde").split(QLatin1Char(','), Qt::SkipEmptyParts))
        e.qtde << q.toInt();
}

// Reads whole lines of the workstation's output as they come.
struct Processo
{
    QProcess proc;
    // Holds the tail of the output that has no line end yet. If "pron" arrives first and "to\n"
    // later, the word is recognised on the second read.
    QByteArray resto;
    bool pronto = false;
    Estacao estacao;

    // Takes in the whole lines that arrived.
    void ler()
    {
        resto += proc.readAllStandardOutput();
        int fim;
        while ((fim = resto.indexOf('\n')) >= 0) {
            // Decoded only once the line is whole, so a UTF-8 character split between two reads is
            // not damaged.
            const QString linha = QString::fromUtf8(resto.left(fim));
            resto.remove(0, fim + 1);
            // Four kinds of line count and others are dropped. "pronto" and "erro" both end the
            // wait for readiness in rodar, while "falha" records one sale that did not close:
            // "falha 12 x" is kept as "venda 12 x".
            if (linha == QLatin1String("pronto"))
                pronto = true;
            else if (linha.startsWith(QLatin1String("resultado ")))
                lerResultado(linha, estacao);
            else if (linha.startsWith(QLatin1String("falha ")))
                estacao.erros << QStringLiteral("venda ") + linha.mid(6);
            else if (linha.startsWith(QLatin1String("erro ")))
                estacao.erros << linha.mid(5);
        }
    }

    // Meant for a process that has ended, since the exit code means nothing before that. Reading
    // standard error empties it, so a second call would lose the text. Only the last 400
    // characters are kept.
    QString porQueParou()
    {
        const QString erro = QString::fromLocal8Bit(proc.readAllStandardError()).trimmed();
        return QStringLiteral("saída %1%2")
            .arg(proc.exitCode())
            .arg(erro.isEmpty() ? QString() : QStringLiteral(": ") + erro.right(400));
    }
};

} // namespace

// The word handed to the workstation as --modo; a mode other than Programa becomes "plain".
QString nomeModo(Modo modo)
{
    return modo == Modo::Programa ? QStringLiteral("app") : QStringLiteral("plain");
}

// Returns an empty string on success and otherwise the reason. The order matters: the file is
// created first, then checked to be closed in this process, and only then opened through the
// server. The Loja is reset on the way, so after a late failure it may be only partly filled.
QString criarLoja(const vxtest::PrivateServer &servidor, const QString &arquivo, Loja &loja, int produtos)
{
    const QString caminho = servidor.path(arquivo);
    const QString erro = apptest::makeStoreDatabase(caminho, true);
    if (!erro.isEmpty())
        return QStringLiteral("a loja não foi criada: ") + erro;
    if (abertoNesteProcesso(caminho))
        return QStringLiteral("o motor embutido deste processo ainda tem %1 aberto").arg(caminho);
    loja = Loja();
    loja.conexao = servidor.connectionString(arquivo);
    loja.senha = servidor.password;
    // Codes run upward from the first one: five products get 101 to 105. Their position in this
    // list is the index used for estoqueInicial and for each workstation's qtde.
    for (int i = 0; i < produtos; ++i)
        loja.produtos << kPrimeiroProduto + i;
    try {
        Conexao c(loja);
        // As the sale benchmark has it: PIX goes to its own account, a card
        // keeps its own terms and unequal payments are refused.
        c.executar(QStringLiteral("UPDATE CONFIGURA SET CFG_PIXCONTA = 'BANCO PIX', CFG_CARTAOAPRAZO = 0, "
                                  "CFG_FORMASVENDABLOQ = 1"));
        // Each product gets a different price, 10 * (i + 1) + 5: the first costs 15, the second
        // 25, the third 35.
        for (int i = 0; i < loja.produtos.size(); ++i)
            c.executar(QStringLiteral("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_TIPO, PRO_UNIDADE, "
                                      "PRO_ATIVO, PRO_ESTOQUE, PRO_CUSTO, PRO_VALOR1, NFA_CODIGO) VALUES "
                                      "(%1, 'PRODUTO DE BALCAO %2', 1, 'UN', 0, %3, 5, %4, 1)")
                           .arg(loja.produtos[i])
                           .arg(i + 1)
                           .arg(kEstoqueInicial)
                           .arg(10 * (i + 1) + 5));
        // Read back through the server, in the order of produtos, so conferir measures the
        // movement from what is really stored.
        for (int produto : loja.produtos)
            loja.estoqueInicial << c.numero(
                QStringLiteral("SELECT PRO_ESTOQUE FROM PRODUTOS WHERE PRO_CODIGO = %1").arg(produto));
        // A step of 0 reads the generator without advancing it. Sales numbered above this value
        // are the ones conferir takes as belonging to the run, so it has to be read before any
        // workstation sells.
        loja.ultimaVenda =
            static_cast<int>(c.numero(QStringLiteral("SELECT GEN_ID(GEN_VENDAS_ID, 0) FROM RDB$DATABASE")));
    } catch (const std::exception &e) {
        return QStringLiteral("a loja não foi preparada no servidor: ") + QString::fromUtf8(e.what());
    }
    return QString();
}

int Rodada::feitas() const
{
    int n = 0;
    for (const Estacao &e : estacoes)
        n += e.feitas;
    return n;
}

int Rodada::falhas() const
{
    int n = 0;
    for (const Estacao &e : estacoes)
        n += e.falhas;
    return n;
}

// One workstation with a negative count makes the whole figure -1 instead of a misleading sum: 5,
// -1 and 7 give -1, not 11.
int Rodada::tentativas() const
{
    int n = 0;
    for (const Estacao &e : estacoes) {
        if (e.tentativas < 0)
            return -1;
        n += e.tentativas;
    }
    return n;
}

qint64 Rodada::maiorMs() const
{
    qint64 n = 0;
    for (const Estacao &e : estacoes)
        n = std::max(n, e.maiorMs);
    return n;
}

// The workstations run side by side, so the run lasted as long as the slowest of them: 3000, 4000
// and 3500 ms give 4000.
qint64 Rodada::decorridoMs() const
{
    qint64 n = 0;
    for (const Estacao &e : estacoes)
        n = std::max(n, e.decorridoMs);
    return n;
}

// A sum over all workstations, unlike decorridoMs, so it can be longer than the run itself.
qint64 Rodada::esperaMs() const
{
    qint64 n = 0;
    for (const Estacao &e : estacoes)
        n += e.esperaMs;
    return n;
}

// For example, 80 closed sales in 4000 ms give 20 per second. A run with no measured time gives 0
// rather than a division by zero.
double Rodada::vendasPorSegundo() const
{
    const qint64 ms = decorridoMs();
    return ms > 0 ? feitas() * 1000.0 / static_cast<double>(ms) : 0.0;
}

// The run's own problems come first, then each workstation's errors under its number counted from
// 1, the same numbering rodar uses in its messages.
QStringList Rodada::erros() const
{
    QStringList out = problemas;
    for (int i = 0; i < estacoes.size(); ++i)
        for (const QString &e : estacoes[i].erros)
            out << QStringLiteral("estação %1: %2").arg(i + 1).arg(e);
    return out;
}

// Works in three stages: start all processes and wait until each says "pronto", release them
// together, then collect output until they end or the limit passes. It returns a Rodada in any of
// these cases, with problemas telling what went wrong, and leaves judging the database to
// conferir.
Rodada rodar(const Loja &loja, Modo modo, int processos, int vendasPorProcesso, quint32 semente,
             int limiteSegundos, int itens)
{
    Rodada r;
    r.modo = modo;
    r.processos = processos;
    r.vendasPorProcesso = vendasPorProcesso;
    QStringList codigos;
    for (int p : loja.produtos)
        codigos << QString::number(p);

    // Held by pointer because a QProcess can be neither copied nor moved, which a growing vector
    // would otherwise require.
    std::vector<std::unique_ptr<Processo>> estacoes;
    for (int i = 0; i < processos; ++i) {
        auto p = std::make_unique<Processo>();
        // start does not wait for the process, so they all come up in parallel. Each gets its own
        // seed, the base plus its index: 20261217, 20261218 and so on, which makes its arguments
        // repeatable from run to run.
        p->proc.start(QString::fromUtf8(vx_workstation),
                      {QStringLiteral("--banco=") + loja.conexao, QStringLiteral("--senha=") + loja.senha,
                       QStringLiteral("--vendas=%1").arg(vendasPorProcesso),
                       QStringLiteral("--semente=%1").arg(semente + static_cast<quint32>(i)),
                       QStringLiteral("--produtos=") + codigos.join(QLatin1Char(',')),
                       QStringLiteral("--itens=%1").arg(itens),
                       QStringLiteral("--modo=") + nomeModo(modo)});
        estacoes.push_back(std::move(p));
    }

    // Every workstation connected and set up before any sells.
    QElapsedTimer relogio;
    // The 60 seconds are shared by all workstations together, not granted to each one in turn.
    relogio.start();
    const qint64 limitePreparo = 60000;
    for (size_t i = 0; i < estacoes.size(); ++i) {
        Processo &p = *estacoes[i];
        // Besides readiness, a reported error, the end of the process or the time limit stops the
        // wait. The short 100 ms wait inside lets these be looked at again even when no output
        // comes.
        while (!p.pronto && p.estacao.erros.isEmpty() && p.proc.state() != QProcess::NotRunning &&
               relogio.elapsed() < limitePreparo) {
            p.proc.waitForReadyRead(100);
            p.ler();
        }
        // Picks up lines that were still waiting when the loop ended, such as the last words of a
        // process that has just stopped.
        p.ler();
        if (!p.pronto)
            r.problemas << QStringLiteral("a estação %1 não ficou pronta: %2")
                               .arg(i + 1)
                               .arg(p.estacao.erros.isEmpty() ? p.porQueParou()
                                                              : p.estacao.erros.join(QLatin1String("; ")));
    }

    // If even one workstation isn't ready, none is released. The sales never start, and the
    // processes still running are ended further down.
    if (r.problemas.isEmpty()) {
        // Without an event loop a write leaves only in a wait on its own
        // process: each is sent at once, not when its process's turn to be
        // waited for comes.
        for (auto &p : estacoes) {
            p->proc.write("\n");
            p->proc.waitForBytesWritten(5000);
        }
        for (auto &p : estacoes)
            p->proc.closeWriteChannel();
        // Restarted so that the time spent on setting up doesn't count against the limit for
        // selling.
        relogio.restart();
        const qint64 limite = static_cast<qint64>(limiteSegundos) * 1000;
        // Each in turn, briefly, so none is held up by a full output pipe.
        bool rodando = true;
        // One round waits at most about 25 ms for each running process, so with four of them the
        // limit is looked at roughly every 100 ms. The loop ends after a round in which none is
        // left running.
        while (rodando && relogio.elapsed() < limite) {
            rodando = false;
            for (auto &p : estacoes) {
                if (p->proc.state() == QProcess::NotRunning)
                    continue;
                p->proc.waitForFinished(25);
                p->ler();
                rodando = rodando || p->proc.state() != QProcess::NotRunning;
            }
        }
        // Two different failures are told apart here: a process still running has passed the
        // limit, and one that ended without a "resultado" line stopped early. The output is read
        // once more first, so a result that came last is not taken for missing.
        for (size_t i = 0; i < estacoes.size(); ++i) {
            Processo &p = *estacoes[i];
            p.ler();
            if (p.proc.state() != QProcess::NotRunning)
                r.problemas << QStringLiteral("a estação %1 não terminou em %2 s e foi parada")
                                   .arg(i + 1)
                                   .arg(limiteSegundos);
            else if (!p.estacao.terminou)
                r.problemas << QStringLiteral("a estação %1 parou sem resultado (%2)")
                                   .arg(i + 1)
                                   .arg(p.porQueParou());
        }
    }
    // Reached after a failed preparation too, when workstations may still be waiting to be
    // released. An entry is added for every process, even one without a result, so that positions
    // in r.estacoes keep matching the workstation numbers.
    for (auto &p : estacoes) {
        if (p->proc.state() != QProcess::NotRunning) {
            p->proc.kill();
            p->proc.waitForFinished(5000);
        }
        r.estacoes << p->estacao;
    }
    return r;
}

// Compares three accounts of the run: what the workstations reported, what the sales hold and what
// the stock, ledger and cash book show. Each disagreement adds a line and the checks go on, so one
// call gives the whole picture.
QStringList conferir(const Loja &loja, const Rodada &rodada)
{
    QStringList diferencas;
    try {
        Conexao c(loja);
        const int u = loja.ultimaVenda;

        // Each product's stock moved by what the workstations sold of it, and
        // by what the closed sales' items hold.
        for (int i = 0; i < loja.produtos.size(); ++i) {
            // A workstation that gave no quantity for this product counts as 0. If the
            // workstations report 37 units in all, the stock must have gone from 1000000 to 999963
            // and the closed sales' items must add up to 37.
            const int produto = loja.produtos[i];
            int informado = 0;
            for (const Estacao &e : rodada.estacoes)
                informado += e.qtde.value(i);
            const double agora = c.numero(
                QStringLiteral("SELECT PRO_ESTOQUE FROM PRODUTOS WHERE PRO_CODIGO = %1").arg(produto));
            const double nasVendas = c.numero(
                QStringLiteral("SELECT COALESCE(SUM(I.VEI_QTDE), 0) FROM VENDASITENS I JOIN VENDAS V ON "
                               "V.VEN_CODIGO = I.VEN_CODIGO WHERE V.VEN_CODIGO > :ULTIMA AND V.VEN_PAGO = 0 "
                               "AND I.PRO_CODIGO = %1")
                    .arg(produto),
                u);
            const double movido = loja.estoqueInicial.value(i) - agora;
            if (movido != informado || nasVendas != informado)
                diferencas << QStringLiteral("produto %1: o estoque andou %2, as vendas fechadas têm %3, as "
                                             "estações venderam %4")
                                  .arg(produto)
                                  .arg(movido)
                                  .arg(nasVendas)
                                  .arg(informado);
        }

        // Every sale of the run closed once: as many closed as reported, the
        // rest still quotes.
        const int fechadas = static_cast<int>(c.numero(
            QStringLiteral("SELECT COUNT(*) FROM VENDAS WHERE VEN_CODIGO > :ULTIMA AND VEN_PAGO = 0"), u));
        // VEN_PAGO is 0 for a closed sale and another value for a quote. A failed sale is expected
        // to stay as a quote, so 78 closed and 2 failed must be found as 80 rows; the second
        // comparison notices a sale that vanished or was stored twice.
        const int abertas = static_cast<int>(c.numero(
            QStringLiteral("SELECT COUNT(*) FROM VENDAS WHERE VEN_CODIGO > :ULTIMA AND VEN_PAGO <> 0"), u));
        if (fechadas != rodada.feitas())
            diferencas << QStringLiteral("%1 vendas fechadas no banco, as estações fecharam %2")
                              .arg(fechadas)
                              .arg(rodada.feitas());
        if (fechadas + abertas != rodada.feitas() + rodada.falhas())
            diferencas << QStringLiteral("%1 vendas no banco, as estações fizeram %2")
                              .arg(fechadas + abertas)
                              .arg(rodada.feitas() + rodada.falhas());

        // The ledger: one row per item of a closed sale, of the item's product
        // and quantity; none for a sale left open.
        const QList<QStringList> itensSemLinha = c.linhas(
            QStringLiteral(
                "SELECT I.VEN_CODIGO, I.VEI_CODIGO, I.PRO_CODIGO, (SELECT COUNT(*) FROM ESTOQUECONTA E "
                "WHERE E.ESC_TIPO = 3 AND E.ESC_ID2 = CAST(I.VEI_CODIGO AS VARCHAR(20))) FROM VENDASITENS I "
                "JOIN VENDAS V ON V.VEN_CODIGO = I.VEN_CODIGO WHERE V.VEN_CODIGO > :ULTIMA AND "
                "(SELECT COUNT(*) FROM ESTOQUECONTA E WHERE E.ESC_TIPO = 3 AND E.ESC_ID2 = "
                "CAST(I.VEI_CODIGO AS VARCHAR(20)) AND E.PRO_CODIGO = I.PRO_CODIGO AND E.ESC_QTDE = "
                "-I.VEI_QTDE AND COALESCE(E.ESC_ACERTAR, 0) = 0) <> IIF(V.VEN_PAGO = 0, 1, 0) "
                "ORDER BY I.VEI_CODIGO"),
            u);
        // At most ten are listed, to keep the message readable. The number shown counts rows by
        // item alone, so a 1 on a closed sale means the row exists but its product, quantity or
        // ESC_ACERTAR is not as required.
        for (const QStringList &l : itensSemLinha.mid(0, 10))
            diferencas << QStringLiteral("venda %1, item %2 (produto %3): %4 linhas no razão de estoque; uma "
                                         "venda fechada tem uma com a quantidade do item, uma aberta nenhuma")
                              .arg(l.value(0), l.value(1), l.value(2), l.value(3));
        // The query above accepts an item that has one right row, even if it also has another with
        // a wrong quantity. This plain count catches the extra one: 161 rows for 160 items.
        const int linhasRazao = static_cast<int>(
            c.numero(QStringLiteral(
                         "SELECT COUNT(*) FROM ESTOQUECONTA E JOIN VENDASITENS I ON E.ESC_ID2 = "
                         "CAST(I.VEI_CODIGO AS VARCHAR(20)) WHERE E.ESC_TIPO = 3 AND I.VEN_CODIGO > :ULTIMA"),
                     u));
        const int itensFechados = static_cast<int>(c.numero(
            QStringLiteral("SELECT COUNT(*) FROM VENDASITENS I JOIN VENDAS V ON V.VEN_CODIGO = I.VEN_CODIGO "
                           "WHERE V.VEN_CODIGO > :ULTIMA AND V.VEN_PAGO = 0"),
            u));
        if (linhasRazao != itensFechados)
            diferencas << QStringLiteral("%1 linhas no razão de estoque para %2 itens de vendas fechadas")
                              .arg(linhasRazao)
                              .arg(itensFechados);

        // The cash book: two entries per closed sale (cash and PIX) that add
        // up to its total, none for an open one.
        const QList<QStringList> caixaErrado = c.linhas(
            QStringLiteral(
                "SELECT V.VEN_CODIGO, V.VEN_PAGO, V.VEN_TOTAL, (SELECT COUNT(*) FROM CAIXA C WHERE "
                "C.CAI_ID = 'VEN' || V.VEN_CODIGO), (SELECT COALESCE(SUM(C.CAI_CREDITO - "
                "COALESCE(C.CAI_DEBITO, 0)), 0) FROM CAIXA C WHERE C.CAI_ID = 'VEN' || V.VEN_CODIGO) AS "
                "LANCADO FROM VENDAS V WHERE V.VEN_CODIGO > :ULTIMA AND ((V.VEN_PAGO = 0 AND ((SELECT "
                "COUNT(*) FROM CAIXA C WHERE C.CAI_ID = 'VEN' || V.VEN_CODIGO) <> 2 OR (SELECT "
                "COALESCE(SUM(C.CAI_CREDITO - COALESCE(C.CAI_DEBITO, 0)), 0) FROM CAIXA C WHERE C.CAI_ID "
                "= 'VEN' || V.VEN_CODIGO) <> V.VEN_TOTAL OR V.VEN_DINHEIRO + V.VEN_PIX <> V.VEN_TOTAL)) OR "
                "(V.VEN_PAGO <> 0 AND EXISTS (SELECT 1 FROM CAIXA C WHERE C.CAI_ID = 'VEN' || "
                "V.VEN_CODIGO))) ORDER BY V.VEN_CODIGO"),
            u);
        // A closed sale is listed when it lacks exactly two entries, when they don't add up to its
        // total, or when its cash and PIX fields don't. A quote is listed as soon as it has an
        // entry.
        for (const QStringList &l : caixaErrado.mid(0, 10))
            diferencas << QStringLiteral("venda %1 (pago %2, total %3): %4 lançamentos no caixa somando %5")
                              .arg(l.value(0), l.value(1), l.value(2), l.value(3), l.value(4));
        qint64 informado = 0;
        for (const Estacao &e : rodada.estacoes)
            informado += e.totalCentavos;
        // Rounded because the sum arrives as a double: 19.99 * 100 comes out just under 1999 and a
        // plain cast would lose a cent. Unlike the sum of totals below, this one includes entries
        // tied to quotes, so money booked for an open sale shows here as well.
        const qint64 noCaixa = qRound64(
            c.numero(QStringLiteral(
                         "SELECT COALESCE(SUM(C.CAI_CREDITO - COALESCE(C.CAI_DEBITO, 0)), 0) FROM CAIXA C "
                         "JOIN VENDAS V ON C.CAI_ID = 'VEN' || V.VEN_CODIGO WHERE V.VEN_CODIGO > :ULTIMA"),
                     u) *
            100.0);
        const qint64 nasVendas = qRound64(
            c.numero(QStringLiteral(
                         "SELECT COALESCE(SUM(VEN_TOTAL), 0) FROM VENDAS WHERE VEN_CODIGO > :ULTIMA AND "
                         "VEN_PAGO = 0"),
                     u) *
            100.0);
        if (noCaixa != informado || nasVendas != informado)
            diferencas << QStringLiteral(
                              "caixa das vendas: %1 centavos lançados, %2 nos totais das vendas fechadas, "
                              "%3 informados pelas estações")
                              .arg(noCaixa)
                              .arg(nasVendas)
                              .arg(informado);
        // The items sold: the closed sales' items, as their view gives them.
        const int itensVendidos = static_cast<int>(c.numero(QString::fromLatin1(kItensVendidosDiferentes)));
        if (itensVendidos != 0)
            diferencas << QStringLiteral("%1 itens vendidos diferem dos itens das vendas fechadas")
                              .arg(itensVendidos);
    } catch (const std::exception &e) {
        // A failed read is itself reported as a difference, so an unreadable database can't pass
        // for one that agrees. Differences found before it are kept.
        diferencas << QStringLiteral("a conferência não leu o banco: ") + QString::fromUtf8(e.what());
    }
    return diferencas;
}

// Returns while isql may still be at work; the caller waits for its end and then reads output and
// errors from the one merged channel. Closing the write channel marks the end of the script. If
// the process doesn't start within 10 seconds the script is not sent, yet the object is returned
// all the same, so its state has to be checked.
std::unique_ptr<QProcess> isql(const vxtest::PrivateServer &servidor, const QString &banco, const QString &script)
{
    auto p = std::make_unique<QProcess>();
    p->setProgram(QStringLiteral("isql-fb"));
    p->setArguments({QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                     QStringLiteral("-password"), servidor.password, banco});
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start();
    if (p->waitForStarted(10000)) {
        p->write(script.toUtf8());
        p->closeWriteChannel();
    }
    return p;
}

// Gives the first column of the first row as text, or an empty string when there is no row. The
// read has a transaction of its own, committed before returning, so that no transaction stays open
// on db between calls.
QString valor(vxdb::Database &db, const QString &sql)
{
    vxdb::Transaction t(&db);
    vxdb::Query q(&db, &t);
    q.setSQL(sql);
    q.Open();
    const QString v = q.Eof() ? QString() : q.Fields(0).AsString();
    q.Close();
    t.Commit();
    return v;
}

} // namespace concorrencia
