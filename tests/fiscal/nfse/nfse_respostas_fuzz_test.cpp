// Fuzzing of the answer readers: the libFuzzer targets of
// tests/fiscal/nfse/fuzz are built with clang beside the main build and each
// runs for five seconds (a fixed seed) from its reader's hand-made answers,
// each seed prefixed with the byte that picks its family's provider. A run
// passes when it ends without a crash, a sanitizer report, a time-out or a
// broken promise of the reader; what fails is kept as "<target>-crash-*" in
// the fuzz build folder and replays with
//   build/fuzz/nfse-respostas/<target> build/fuzz/nfse-respostas/<target>-crash-...
// VX_FUZZ_SEGUNDOS sets another length; scripts/test-sanitizers.sh runs the
// same targets for minutes.
#include "fuzzutil.h"
#include "nfseabrirsessaoresposta.h"
#include "nfsecancnfseresposta.h"
#include "nfseconssitloterpsresposta.h"
#include "nfseconsurlresposta.h"
#include "nfseenvloterpsresposta.h"
#include "nfselerlistanfse.h"
#include "respostas_fixturas.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <gtest/gtest.h>

namespace {

using fuzzutil::Execucao;

const QString kFonte = testutil::sourcePath(QStringLiteral("tests/fiscal/nfse/fuzz"));
const QString kBuild = testutil::buildPath(QStringLiteral("fuzz/nfse-respostas"));

// Configures and builds one target; the targets of one folder are built one
// test at a time.
void construir(const QString &alvo)
{
    QDir().mkpath(kBuild);
    QLockFile trava(kBuild + QStringLiteral(".lock"));
    trava.setStaleLockTime(0);
    ASSERT_TRUE(trava.lock());
    const Execucao r = fuzzutil::construir(kFonte, kBuild, alvo);
    ASSERT_TRUE(r.terminou && r.codigo == 0) << qPrintable(r.saida.right(8000));
}

// The reader's answers as seeds: the first byte picks the provider of the
// answer's family among those the target chooses from.
void semear(const QString &pasta, const QString &leitor, const QList<TnfseProvedor> &provedores)
{
    for (const QString &arquivo : respostas::Fixturas(leitor)) {
        const qsizetype indice =
            provedores.indexOf(respostas::ProvedorDaFixtura(arquivo, provedores).value_or(proNenhum));
        QFile f(pasta + QLatin1Char('/') + arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1, char(indice)) + respostas::TextoDaFixtura(leitor, arquivo).toUtf8());
    }
}

void fuzzar(const QString &alvo, const QString &leitor, const QList<TnfseProvedor> &provedores)
{
    construir(alvo);
    if (::testing::Test::HasFatalFailure())
        return;
    auto sementes = testutil::tempDir();
    auto corpus = testutil::tempDir();
    ASSERT_TRUE(sementes->isValid() && corpus->isValid());
    semear(sementes->path(), leitor, provedores);
    if (::testing::Test::HasFatalFailure())
        return;
    const int segundos =
        qEnvironmentVariableIsSet("VX_FUZZ_SEGUNDOS") ? qEnvironmentVariableIntValue("VX_FUZZ_SEGUNDOS") : 5;
    const Execucao r = fuzzutil::executar(
        kBuild + QLatin1Char('/') + alvo,
        {QStringLiteral("-max_total_time=%1").arg(segundos), QStringLiteral("-seed=1"),
         QStringLiteral("-timeout=20"), QStringLiteral("-rss_limit_mb=2048"),
         QStringLiteral("-dict=") + kFonte + QStringLiteral("/respostas.dict"),
         QStringLiteral("-artifact_prefix=") + kBuild + QLatin1Char('/') + alvo + QLatin1Char('-'),
         corpus->path(), sementes->path()},
        (segundos + 120) * 1000);
    ASSERT_TRUE(r.terminou) << qPrintable(r.saida.right(4000));
    EXPECT_EQ(r.codigo, 0) << qPrintable(r.saida.right(4000));
    EXPECT_TRUE(r.saida.contains(QStringLiteral("Done "))) << qPrintable(r.saida.right(4000));
}

TEST(NFSeRespostasFuzz, RecepcaoDeLote)
{
    fuzzar(QStringLiteral("envloterps_fuzz"), QStringLiteral("envloterps"),
           TretEnvLote::ProvedoresConhecidos());
}

TEST(NFSeRespostasFuzz, SituacaoDoLote)
{
    fuzzar(QStringLiteral("conssitloterps_fuzz"), QStringLiteral("conssitloterps"),
           TretSitLote::ProvedoresConhecidos());
}

TEST(NFSeRespostasFuzz, LinkDeVisualizacao)
{
    fuzzar(QStringLiteral("consurl_fuzz"), QStringLiteral("consurl"), TretURL::ProvedoresConhecidos());
}

TEST(NFSeRespostasFuzz, AberturaDeSessao)
{
    fuzzar(QStringLiteral("abrirsessao_fuzz"), QStringLiteral("abrirsessao"),
           TretAbrirSessao::ProvedoresConhecidos());
}

TEST(NFSeRespostasFuzz, Cancelamento)
{
    fuzzar(QStringLiteral("cancnfse_fuzz"), QStringLiteral("cancnfse"), TretCancNFSe::ProvedoresConhecidos());
}

TEST(NFSeRespostasFuzz, ListaDeNFSe)
{
    fuzzar(QStringLiteral("lerlistanfse_fuzz"), QStringLiteral("lerlistanfse"),
           TRetornoNFSe::ProvedoresConhecidos());
}

} // namespace
