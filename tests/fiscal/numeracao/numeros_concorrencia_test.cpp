// Four workstations (numeros_estacao processes) drawing numbers at the same
// moment from one store database on a private Firebird server: note numbers
// of one model and series (each workstation's own notes and ten notes every
// workstation issues, from a list opened before anyone numbered them), boleto
// and remittance numbers of one boleto configuration and SAT session numbers.
// No number repeats; the note, boleto and remittance numbers run on from the
// stored ones without a gap; each shared note has one number, the same every
// workstation reports.
#include "appfixture.h"
#include "privateserver.h"
#include "testutil.h"
#include "vx_caminhos.h"

#include "platform/db/vxdb.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kEstacoes = 4;
constexpr int kNotasProprias = 25;
constexpr int kNotasComuns = 10;
constexpr int kBoletos = 25;
constexpr int kRemessas = 4;
constexpr int kSessoes = 25;
constexpr int kPrimeiraNota = 7001; // the workstations' own notes follow it
constexpr int kPrimeiraComum = 7501;

// The store on the server, over TCP.
class Conexao
{
  public:
    Conexao(const QString &banco, const QString &senha) : tr(&db)
    {
        db.setDatabaseName(banco);
        db.Params() << u("user_name=SYSDBA") << u("password=") + senha << u("lc_ctype=WIN1252");
        db.Open();
        tr.Params() << u("read_committed") << u("rec_version") << u("wait");
        db.setDefaultTransaction(&tr);
    }
    void executar(const QString &sql)
    {
        vxdb::UnitOfWork w(tr);
        vxdb::Query q(&db, &tr);
        q.setSQL(sql);
        q.ExecSQL();
        w.CommitRetaining();
    }
    // The first column of every row, as numbers.
    QList<qint64> numeros(const QString &sql)
    {
        vxdb::UnitOfWork w(tr);
        vxdb::Query q(&db, &tr);
        q.setSQL(sql);
        q.Open();
        QList<qint64> r;
        for (; !q.Eof(); q.Next())
            r << (q.Fields(0).IsNull() ? -1 : static_cast<qint64>(q.Fields(0).AsFloat()));
        return r;
    }
    qint64 numero(const QString &sql) { return numeros(sql).value(0, -2); }

    vxdb::Database db;
    vxdb::Transaction tr;
};

// What one workstation printed.
struct Relato
{
    QMap<int, int> notas; // note -> number
    QList<int> boletos, remessas, sessoes;
    QStringList erros;
    bool terminou = false;
};

Relato ler(const QString &saida)
{
    Relato r;
    for (const QString &linha : saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList p = linha.trimmed().split(QLatin1Char(' '));
        if (p[0] == u("nota") && p.size() == 3) {
            if (r.notas.contains(p[1].toInt()))
                r.erros << u("nota contada duas vezes: ") + linha;
            r.notas[p[1].toInt()] = p[2].toInt();
        } else if (p[0] == u("boleto") && p.size() == 2) {
            r.boletos << p[1].toInt();
        } else if (p[0] == u("remessa") && p.size() == 2) {
            r.remessas << p[1].toInt();
        } else if (p[0] == u("sessao") && p.size() == 3) {
            r.sessoes << p[1].toInt();
            if (p[1] != p[2])
                r.erros << u("a sessão respondida não é a enviada: ") + linha;
        } else if (p[0] == u("fim")) {
            r.terminou = true;
        } else if (p[0] != u("pronto")) {
            r.erros << linha;
        }
    }
    return r;
}

// first+1 .. first+n, the run a counter must have given out.
QList<qint64> seguidos(qint64 primeiro, int n)
{
    QList<qint64> r;
    for (int i = 1; i <= n; ++i)
        r << primeiro + i;
    return r;
}

template <typename T> QList<qint64> ordenados(const QList<T> &v)
{
    QList<qint64> r(v.begin(), v.end());
    std::sort(r.begin(), r.end());
    return r;
}

} // namespace

TEST(NumerosEntreEstacoes, FourWorkstationsNeverRepeatNorSkipANumber)
{
    if (!vxtest::PrivateServer::installed())
        GTEST_SKIP() << "no Firebird server installed (package firebird3.0-server)";
    vxtest::PrivateServer servidor;
    const QString porque = servidor.start();
    ASSERT_TRUE(porque.isEmpty()) << porque.toStdString();
    const QString arquivo = u("NUMEROS.FDB");
    const QString erro = apptest::makeStoreDatabase(servidor.path(arquivo));
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    const QString banco = servidor.connectionString(arquivo);

    // The notes, without number, of one customer the list can join; the
    // boleto configuration with counters already running.
    Conexao c(banco, servidor.password);
    const qint64 cliente = c.numero(u("SELECT MIN(CON_CODIGO) FROM CONTATOS"));
    ASSERT_GE(cliente, 0);
    QList<int> comuns;
    for (int i = 0; i < kNotasComuns; ++i)
        comuns << kPrimeiraComum + i;
    QList<int> todas = comuns;
    for (int i = 0; i < kEstacoes * kNotasProprias; ++i)
        todas << kPrimeiraNota + i;
    for (int nota : todas)
        c.executar(u("INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_MODELO, NTF_SERIE, NTF_SAIDA, NTF_DATAEMITE, "
                     "CON_CODIGO) VALUES (%1, '55', '1', 'S', CURRENT_DATE, %2)")
                       .arg(nota)
                       .arg(cliente));
    const qint64 boleto = c.numero(u("SELECT GEN_ID(GEN_CONFIGBOLETO_ID, 1) FROM RDB$DATABASE"));
    c.executar(u("INSERT INTO CONFIGBOLETO (CFB_CODIGO, CFB_DESCRICAO, CFB_CONTA_BANCO, CFB_TITULO_ULTIMODOC, "
                 "CFB_TITULO_ULTIMAREM) VALUES (%1, 'CONTA DA LOJA', '001', 340, 17)")
                   .arg(boleto));
    const qint64 numeroAntes = c.numero(u("SELECT GEN_ID(GEN_NOTASFISCAIS_NUMERO, 0) FROM RDB$DATABASE"));
    const qint64 nfceAntes = c.numero(u("SELECT GEN_ID(GEN_NOTASFISCAIS_NUMEROC, 0) FROM RDB$DATABASE"));
    const qint64 sessaoAntes = c.numero(u("SELECT GEN_ID(GEN_SAT_SESSAO, 0) FROM RDB$DATABASE"));
    const qint64 inutilizacoesAntes = c.numero(u("SELECT COUNT(*) FROM NOTASINUTILIZA"));

    // The one SAT device the workstations share.
    const QString dispositivo = servidor.path(u("sat"));
    ASSERT_TRUE(QDir().mkpath(dispositivo));

    // Each workstation: a shared note (each workstation starts at a
    // different one), one of its own, and so on.
    std::vector<std::unique_ptr<QProcess>> estacoes;
    for (int e = 0; e < kEstacoes; ++e) {
        QStringList ordem;
        for (int i = 0; i < std::max(kNotasComuns, kNotasProprias); ++i) {
            if (i < kNotasComuns)
                ordem << QString::number(comuns[(i + 3 * e) % kNotasComuns]);
            if (i < kNotasProprias)
                ordem << QString::number(kPrimeiraNota + e * kNotasProprias + i);
        }
        auto p = std::make_unique<QProcess>();
        p->setProgram(u(vx_numeros_estacao));
        p->setArguments({u("--banco=") + banco, u("--senha=") + servidor.password,
                         u("--notas=") + ordem.join(QLatin1Char(',')), u("--boleto=%1").arg(boleto),
                         u("--boletos=%1").arg(kBoletos), u("--remessas=%1").arg(kRemessas),
                         u("--sessoes=%1").arg(kSessoes), u("--sat=") + u(vx_sat_falso_lib)});
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(u("VX_SAT_FALSO"), dispositivo);
        p->setProcessEnvironment(ambiente);
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start();
        ASSERT_TRUE(p->waitForStarted(10000)) << p->errorString().toStdString();
        estacoes.push_back(std::move(p));
    }
    // All connected, then all at once.
    QStringList saidas(kEstacoes);
    for (int e = 0; e < kEstacoes; ++e) {
        QProcess &p = *estacoes[e];
        while (!saidas[e].contains(u("pronto")) && p.state() == QProcess::Running && p.waitForReadyRead(30000))
            saidas[e] += QString::fromUtf8(p.readAllStandardOutput());
        ASSERT_TRUE(saidas[e].contains(u("pronto")))
            << saidas[e].toStdString() << QString::fromUtf8(p.readAllStandardError()).toStdString();
    }
    for (auto &p : estacoes)
        p->write("\n");
    for (int e = 0; e < kEstacoes; ++e) {
        QProcess &p = *estacoes[e];
        if (!p.waitForFinished(60000))
            p.kill();
        saidas[e] += QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitCode(), 0) << QString::fromUtf8(p.readAllStandardError()).toStdString();
    }

    QList<Relato> relatos;
    for (int e = 0; e < kEstacoes; ++e) {
        relatos << ler(saidas[e]);
        EXPECT_TRUE(relatos[e].terminou) << e << ": " << saidas[e].toStdString();
        EXPECT_TRUE(relatos[e].erros.isEmpty()) << e << ": " << relatos[e].erros.join(u("\n")).toStdString();
    }

    // Notes: one number each, none repeated, none skipped, and what every
    // workstation reported is what is stored.
    QMap<int, int> guardados;
    {
        vxdb::UnitOfWork w(c.tr);
        vxdb::Query q(&c.db, &c.tr);
        q.setSQL(u("SELECT NTF_CODIGO, NTF_NUMERO FROM NOTASFISCAIS WHERE NTF_CODIGO >= %1").arg(kPrimeiraNota));
        q.Open();
        for (; !q.Eof(); q.Next())
            guardados[q.Fields(0).AsInteger()] = q.Fields(1).IsNull() ? -1 : q.Fields(1).AsInteger();
    }
    ASSERT_EQ(guardados.size(), todas.size());
    EXPECT_EQ(ordenados(guardados.values()), seguidos(numeroAntes, static_cast<int>(todas.size())));
    EXPECT_EQ(c.numero(u("SELECT GEN_ID(GEN_NOTASFISCAIS_NUMERO, 0) FROM RDB$DATABASE")), numeroAntes + todas.size());
    EXPECT_EQ(c.numero(u("SELECT GEN_ID(GEN_NOTASFISCAIS_NUMEROC, 0) FROM RDB$DATABASE")), nfceAntes);
    EXPECT_EQ(c.numero(u("SELECT COUNT(*) FROM NOTASINUTILIZA")), inutilizacoesAntes);
    for (int e = 0; e < kEstacoes; ++e) {
        EXPECT_EQ(relatos[e].notas.size(), kNotasComuns + kNotasProprias) << e;
        for (auto it = relatos[e].notas.cbegin(); it != relatos[e].notas.cend(); ++it)
            EXPECT_EQ(it.value(), guardados.value(it.key())) << "workstation " << e << ", note " << it.key();
    }

    // Boleto and remittance numbers: the counters ran on by one per draw.
    QList<int> boletos, remessas, sessoes;
    for (const Relato &r : relatos) {
        boletos += r.boletos;
        remessas += r.remessas;
        sessoes += r.sessoes;
    }
    EXPECT_EQ(ordenados(boletos), seguidos(340, kEstacoes * kBoletos));
    EXPECT_EQ(ordenados(remessas), seguidos(17, kEstacoes * kRemessas));
    EXPECT_EQ(c.numero(u("SELECT CFB_TITULO_ULTIMODOC FROM CONFIGBOLETO WHERE CFB_CODIGO = %1").arg(boleto)),
              340 + kEstacoes * kBoletos);
    EXPECT_EQ(c.numero(u("SELECT CFB_TITULO_ULTIMAREM FROM CONFIGBOLETO WHERE CFB_CODIGO = %1").arg(boleto)),
              17 + kEstacoes * kRemessas);

    // SAT sessions: one from the store's generator per command, none twice.
    ASSERT_EQ(sessoes.size(), kEstacoes * kSessoes);
    EXPECT_EQ(QSet<int>(sessoes.begin(), sessoes.end()).size(), sessoes.size());
    EXPECT_EQ(ordenados(sessoes), seguidos(sessaoAntes, kEstacoes * kSessoes));
    // The device kept one answer per session it was sent.
    EXPECT_EQ(QDir(dispositivo).entryList({u("sessao_*.txt")}, QDir::Files).size(), kEstacoes * kSessoes);
}
