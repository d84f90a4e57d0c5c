// Fuzzing of the XML reader: the libFuzzer target of tests/fiscal/dfe/fuzz is
// built with clang beside the main build and run from the seeds of
// tests/fixtures/dfe/fuzz for 20000 inputs or five seconds, whichever ends
// first (VX_FUZZ_SEGUNDOS sets another length; scripts/test-sanitizers.sh runs
// it for minutes). It passes when the run ends without a crash, a sanitizer
// report or a broken promise of the reader; what fails is kept as a "crash-*"
// file in the fuzz build folder to be replayed.
#include "fuzzutil.h"
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

using fuzzutil::executar;

TEST(DfeLeitorFuzz, EntradasAleatoriasSemFalha)
{
    const QString fonte = testutil::sourcePath(QStringLiteral("tests/fiscal/dfe/fuzz"));
    const QString build = testutil::buildPath(QStringLiteral("fuzz/leitor"));
    fuzzutil::Execucao r = fuzzutil::construir(fonte, build);
    ASSERT_TRUE(r.terminou && r.codigo == 0) << qPrintable(r.saida);

    // New inputs go to a temporary corpus; the seeds in the source tree are only read.
    auto corpus = testutil::tempDir();
    ASSERT_TRUE(corpus->isValid());
    const int segundos =
        qEnvironmentVariableIsSet("VX_FUZZ_SEGUNDOS") ? qEnvironmentVariableIntValue("VX_FUZZ_SEGUNDOS") : 5;
    r = executar(build + QStringLiteral("/leitor_fuzz"),
                 {QStringLiteral("-runs=20000"), QStringLiteral("-max_total_time=%1").arg(segundos),
                  QStringLiteral("-seed=1"), QStringLiteral("-timeout=20"),
                  QStringLiteral("-rss_limit_mb=2048"),
                  QStringLiteral("-dict=") + fonte + QStringLiteral("/leitor.dict"),
                  QStringLiteral("-artifact_prefix=") + build + QLatin1Char('/'), corpus->path(),
                  testutil::fixture(QStringLiteral("dfe/fuzz"))},
                 300000);
    ASSERT_TRUE(r.terminou) << qPrintable(r.saida.right(4000));
    EXPECT_EQ(r.codigo, 0) << qPrintable(r.saida.right(4000));
    EXPECT_TRUE(r.saida.contains(QStringLiteral("Done "))) << qPrintable(r.saida.right(4000));
}

} // namespace
