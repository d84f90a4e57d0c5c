// Municipality lookup against a fake IBGE locality service on the loopback
// interface, with its cache file in a temporary folder.
#include "tests/fiscal/dfe/fakeibge.h"

#include "deririzo.h"
#include "platform/net/http.h"
#include "radudfeexception.h"
#include "radudfeutil.h"
#include "testutil.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using Falha = testutil::FakeIBGE::Falha;

class Ibge : public ::testing::Test
{
  protected:
    void SetUp() override { net::setLoopbackOnly(true); }
    void TearDown() override { net::setLoopbackOnly(false); }

    // A component that talks to the fake and keeps its cache in the temporary folder.
    std::unique_ptr<TDERiRIZO> novo()
    {
        auto c = std::make_unique<TDERiRIZO>();
        c->setURLServico(fake.url());
        c->setCacheArquivo(cache);
        return c;
    }

    static QString mensagem(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const rtl::Exception &e) {
            return e.message();
        }
        return QStringLiteral("(nada)");
    }

    QStringList linhasCache() const
    {
        return QString::fromUtf8(testutil::readFile(cache)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    testutil::FakeIBGE fake;
    std::unique_ptr<QTemporaryDir> dir = testutil::tempDir();
    QString cache = dir->filePath(QStringLiteral("DERiRIZO.txt"));
};

TEST_F(Ibge, BuscaPorCodigoBuscaAUFEGravaOCache)
{
    auto ibge = novo();
    int buscas = 0;
    ibge->OnBuscaEfetuada = [&](TDERiRIZO *s) {
        EXPECT_EQ(s, ibge.get());
        ++buscas;
    };
    ASSERT_EQ(ibge->BuscarPorCodigo(3550308), 1);
    EXPECT_EQ(ibge->Resultado().Items(0)->NomeMunicipio, QStringLiteral("São Paulo"));
    EXPECT_EQ(ibge->Resultado().Items(0)->SiglaUF, QStringLiteral("SP"));
    EXPECT_EQ(ibge->Resultado().Items(0)->CodigoUF, 35);
    EXPECT_EQ(buscas, 1);
    EXPECT_EQ(fake.pedidos(QStringLiteral("estados")), 1);
    EXPECT_EQ(fake.pedidos(QStringLiteral("35")), 1);
    EXPECT_EQ(fake.totalPedidos(), 2);
    // Compressed answers were asked for and unpacked.
    EXPECT_EQ(fake.cabecalhosAcceptEncoding().first(), QStringLiteral("deflate, gzip"));
    EXPECT_EQ(fake.respostasGzip(), 2);

    // The state line, then its municipalities in code order.
    QStringList linhas = linhasCache();
    ASSERT_EQ(linhas.size(), 1 + fake.cidadesDaUF(35));
    EXPECT_EQ(linhas[0], QStringLiteral("35|SP|São Paulo|SE|Sudeste|0|0"));
    int anterior = 0;
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QStringList c = linhas[i].split(QLatin1Char('|'));
        ASSERT_EQ(c.size(), 6) << linhas[i].toStdString();
        EXPECT_GT(c[0].toInt(), anterior);
        anterior = c[0].toInt();
        EXPECT_EQ(c.mid(2), (QStringList{QStringLiteral("35"), QStringLiteral("SP"), QStringLiteral("0"),
                                         QStringLiteral("0")}));
    }
    EXPECT_TRUE(linhas.contains(QStringLiteral("3550308|São Paulo|35|SP|0|0")));

    // The same search again asks nothing; a miss within a loaded state neither.
    EXPECT_EQ(ibge->BuscarPorCodigo(3550308), 1);
    EXPECT_EQ(ibge->BuscarPorCodigo(3599999), 0);
    EXPECT_EQ(fake.totalPedidos(), 2);

    // A second state goes into the file before the first, in code order.
    ASSERT_EQ(ibge->BuscarPorCodigo(3304557), 1);
    EXPECT_EQ(ibge->Resultado().Items(0)->NomeMunicipio, QStringLiteral("Rio de Janeiro"));
    linhas = linhasCache();
    EXPECT_EQ(linhas.size(), 2 + fake.cidadesDaUF(33) + fake.cidadesDaUF(35));
    EXPECT_EQ(linhas[0], QStringLiteral("33|RJ|Rio de Janeiro|SE|Sudeste|0|0"));
    EXPECT_EQ(linhas[1 + fake.cidadesDaUF(33)], QStringLiteral("35|SP|São Paulo|SE|Sudeste|0|0"));

    // Another instance reads the file: the state table is completed again,
    // the municipalities of the cached states are not asked for.
    auto outro = novo();
    ASSERT_EQ(outro->BuscarPorCodigo(3550308), 1);
    EXPECT_EQ(outro->Resultado().Items(0)->NomeMunicipio, QStringLiteral("São Paulo"));
    EXPECT_EQ(fake.pedidos(QStringLiteral("35")), 1);
    EXPECT_EQ(fake.pedidos(QStringLiteral("33")), 1);
    EXPECT_EQ(outro->TabelaUFs().Count(), 27);
}

TEST_F(Ibge, ErrosDeEntrada)
{
    auto ibge = novo();
    struct Caso
    {
        std::function<void()> chamada;
        QString msg;
    };
    const Caso casos[] = {
        {[&] { ibge->BuscarPorCodigo(0); }, QStringLiteral("Código do Município deve ser informado")},
        {[&] { ibge->BuscarPorNome(QStringLiteral("   "), QStringLiteral("SP")); },
         QStringLiteral("Nome do Município deve ser informado")},
        {[&] { ibge->BuscarPorNome(QStringLiteral("Campinas"), QStringLiteral("XX")); },
         QStringLiteral("UF XX não encontrada")},
        {[&] { ibge->BuscarPorCodigo(9912345); }, QStringLiteral("Código da UF: 99 inválido")},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(mensagem(c.chamada), c.msg);
    // Only the state table was fetched; no state's municipalities, no file.
    EXPECT_EQ(fake.totalPedidos(), 1);
    EXPECT_EQ(ibge->TabelaMunicipios().Count(), 0);
    EXPECT_FALSE(QFile::exists(cache));
}

TEST_F(Ibge, RespostaRuimNaoMudaTabelasNemCache)
{
    // São Paulo loaded and cached first.
    auto ibge = novo();
    ASSERT_EQ(ibge->BuscarPorCodigo(3550308), 1);
    const QByteArray antes = testutil::readFile(cache);
    const int cidades = ibge->TabelaMunicipios().Count();

    for (Falha f :
         {Falha::Erro500, Falha::JsonQuebrado, Falha::GzipCortado, Falha::NaoLista, Falha::ItensRuins}) {
        SCOPED_TRACE(static_cast<int>(f));
        fake.falha = f;
        // A state not loaded yet, and the whole country.
        EXPECT_NE(mensagem([&] { ibge->BuscarPorCodigo(3304557); }), QStringLiteral("(nada)"));
        EXPECT_NE(mensagem([&] { ibge->BuscarPorNome(QStringLiteral("Niterói")); }),
                  QStringLiteral("(nada)"));
        EXPECT_EQ(ibge->TabelaMunicipios().Count(), cidades);
        EXPECT_EQ(ibge->TabelaUFs().Count(), 27);
        EXPECT_EQ(testutil::readFile(cache), antes);
        EXPECT_EQ(ibge->Resultado().Count(), 0);

        // A fresh instance whose state table cannot be completed keeps what
        // the cache gave it.
        auto outro = novo();
        EXPECT_NE(mensagem([&] { outro->BuscarPorCodigo(3550308); }), QStringLiteral("(nada)"));
        EXPECT_EQ(outro->TabelaUFs().Count(), 1);
        EXPECT_EQ(outro->TabelaMunicipios().Count(), cidades);
        EXPECT_EQ(testutil::readFile(cache), antes);
    }
    EXPECT_TRUE(mensagem([&] {
                    fake.falha = Falha::Erro500;
                    ibge->BuscarPorCodigo(3304557);
                }).contains(QStringLiteral("500")));

    // A small body that would unpack past any real answer is refused.
    fake.falha = Falha::Bomba;
    EXPECT_TRUE(mensagem([&] { ibge->BuscarPorCodigo(3304557); }).contains(QStringLiteral("limite")));
    EXPECT_EQ(ibge->TabelaMunicipios().Count(), cidades);
    EXPECT_EQ(testutil::readFile(cache), antes);

    // Back to normal, the same instance loads the state.
    fake.falha = Falha::Nenhuma;
    EXPECT_EQ(ibge->BuscarPorCodigo(3304557), 1);
}

TEST_F(Ibge, ObjetosSemIdOuNomeSaoIgnorados)
{
    fake.falha = Falha::SemCampos;
    auto ibge = novo();
    EXPECT_EQ(ibge->BuscarPorCodigo(3550308), 1);
    EXPECT_EQ(ibge->TabelaMunicipios().Count(), fake.cidadesDaUF(35) - 2);
}

TEST_F(Ibge, BuscaPorNome)
{
    auto ibge = novo();
    const QString sp = QStringLiteral("São Paulo");

    // Without a state the whole country is fetched, once.
    EXPECT_EQ(ibge->BuscarPorNome(sp, QString(), true), 1);
    EXPECT_EQ(ibge->Resultado().Items(0)->CodigoMunicipio, 3550308);
    EXPECT_EQ(fake.pedidos(QStringLiteral("municipios")), 1);

    // Not exact: every name that begins with the text, in key order.
    ASSERT_EQ(ibge->BuscarPorNome(sp), 4);
    EXPECT_EQ(ibge->Resultado().Items(0)->NomeMunicipio, sp);
    EXPECT_EQ(ibge->Resultado().Items(3)->NomeMunicipio, QStringLiteral("São Paulo do Potengi"));

    // Within a state; the state's text is trimmed and upper-cased.
    ASSERT_EQ(ibge->BuscarPorNome(sp, QStringLiteral(" rs ")), 1);
    EXPECT_EQ(ibge->Resultado().Items(0)->NomeMunicipio, QStringLiteral("São Paulo das Missões"));
    EXPECT_EQ(ibge->BuscarPorNome(sp, QStringLiteral("RS"), true), 0);

    // One name in several states: exact with a state picks that state's.
    ASSERT_EQ(ibge->BuscarPorNome(QStringLiteral("São Domingos"), QStringLiteral("GO"), true), 1);
    EXPECT_EQ(ibge->Resultado().Items(0)->SiglaUF, QStringLiteral("GO"));
    EXPECT_GT(ibge->BuscarPorNome(QStringLiteral("São Domingos"), QString(), false), 1);

    // Case and accents count by default; a text that begins no name finds
    // nothing (not the next name in order).
    EXPECT_EQ(ibge->BuscarPorNome(QStringLiteral("sao paulo")), 0);
    EXPECT_EQ(ibge->BuscarPorNome(QStringLiteral("Sao Paulo"), QStringLiteral("BA")), 0);
    EXPECT_EQ(fake.pedidos(QStringLiteral("municipios")), 1);

    // Ignoring them, the folded text finds the accented name, and so does
    // the name written in capitals.
    ibge->SetIgnorarCaixaEAcentos(true);
    for (const QString &texto : {QStringLiteral("sao paulo"), QStringLiteral("SÃO PAULO")}) {
        ASSERT_EQ(ibge->BuscarPorNome(texto, QString(), true), 1) << texto.toStdString();
        EXPECT_EQ(ibge->Resultado().Items(0)->NomeMunicipio, sp);
    }
    EXPECT_EQ(ibge->BuscarPorNome(QStringLiteral("sao paulo")), 4);
    EXPECT_EQ(fake.pedidos(QStringLiteral("municipios")), 1);
}

TEST_F(Ibge, ChavesRefeitasSemArquivoDeCache)
{
    // No cache to read again: the keys in memory follow the setting anyway.
    auto ibge = novo();
    ibge->setCacheArquivo(QString());
    ASSERT_EQ(ibge->BuscarPorNome(QStringLiteral("Campinas"), QStringLiteral("SP"), true), 1);
    ibge->SetIgnorarCaixaEAcentos(true);
    EXPECT_EQ(ibge->BuscarPorNome(QStringLiteral("campinas"), QStringLiteral("SP"), true), 1);
    EXPECT_FALSE(QFile::exists(cache));
}

TEST_F(Ibge, CacheVencidoEhApagadoEBuscadoDeNovo)
{
    novo()->BuscarPorCodigo(3550308);
    ASSERT_EQ(fake.pedidos(QStringLiteral("35")), 1);
    {
        QFile f(cache);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(QDateTime::currentDateTime().addDays(-10), QFileDevice::FileModificationTime));
    }
    // Still valid for 30 days.
    auto valido = novo();
    valido->setCacheDiasValidade(30);
    EXPECT_EQ(valido->BuscarPorCodigo(3550308), 1);
    EXPECT_EQ(fake.pedidos(QStringLiteral("35")), 1);
    {
        QFile f(cache);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(QDateTime::currentDateTime().addDays(-10), QFileDevice::FileModificationTime));
    }
    // Past 5 days it is thrown away and the state asked for again.
    auto vencido = novo();
    vencido->setCacheDiasValidade(5);
    EXPECT_EQ(vencido->BuscarPorCodigo(3550308), 1);
    EXPECT_EQ(fake.pedidos(QStringLiteral("35")), 2);
    EXPECT_TRUE(QFile::exists(cache)); // written anew
}

TEST_F(Ibge, EventosDeCacheELinhasDanificadas)
{
    novo()->BuscarPorCodigo(3550308); // a real file that the handler must override
    const int pedidos35 = fake.pedidos(QStringLiteral("35"));

    auto ibge = novo();
    ibge->OnLerCache = [](QStringList &linhas, bool &tratado) {
        linhas << QStringLiteral("35|SP|São Paulo|SE|Sudeste|248219.48|46289333")
               << QStringLiteral("3550308|Cidade do Evento|35|SP|1521.2|12325232")
               << QStringLiteral("3509502|Campinas|35|SP|795.7")           // a field missing
               << QStringLiteral("35x9007|Campo Limpo Paulista|35|SP|0|0") // no number
               << QStringLiteral("33|RJ|Rio de Janeiro|SE|Sudeste|0")      // a field missing
               << QStringLiteral("3518800|Guarulhos|35|SP|318.7|1291771");
        tratado = true;
    };
    QStringList gravadas;
    ibge->OnGravarCache = [&](QStringList &linhas, bool &tratado) {
        gravadas = linhas;
        tratado = true;
    };
    ASSERT_EQ(ibge->BuscarPorCodigo(3550308), 1);
    const TDERiRIZOCidade *c = ibge->Resultado().Items(0);
    EXPECT_EQ(c->NomeMunicipio, QStringLiteral("Cidade do Evento"));
    EXPECT_DOUBLE_EQ(c->AreaTotal, 1521.2);
    EXPECT_EQ(c->Habitantes, 12325232);
    EXPECT_EQ(ibge->BuscarPorCodigo(3518800), 1);
    EXPECT_EQ(ibge->BuscarPorCodigo(3509502), 0);
    EXPECT_EQ(fake.pedidos(QStringLiteral("35")), pedidos35);
    EXPECT_TRUE(gravadas.isEmpty());

    // Rio was left out: it is fetched, and the handler takes the lines.
    const QByteArray arquivo = testutil::readFile(cache);
    ASSERT_EQ(ibge->BuscarPorCodigo(3304557), 1);
    ASSERT_FALSE(gravadas.isEmpty());
    EXPECT_EQ(gravadas.first(), QStringLiteral("33|RJ|Rio de Janeiro|SE|Sudeste|0|0"));
    EXPECT_TRUE(gravadas.contains(QStringLiteral("35|SP|São Paulo|SE|Sudeste|0|0")));
    EXPECT_TRUE(gravadas.contains(QStringLiteral("3518800|Guarulhos|35|SP|318.7|1291771")));
    EXPECT_EQ(testutil::readFile(cache), arquivo);
}

TEST_F(Ibge, RotinasDeMunicipioDaUnidadeDeChaves)
{
    TDERiRIZO *ibge = CarregarIBGE(dir->path());
    ibge->setURLServico(fake.url());
    EXPECT_EQ(ibge->CacheArquivoConfigurado(), dir->path() + QStringLiteral("/DERiRIZO.txt"));

    QString uf = QStringLiteral("??");
    EXPECT_EQ(ObterNomeMunicipio(3550308, uf, dir->path()), QStringLiteral("São Paulo"));
    EXPECT_EQ(uf, QStringLiteral("SP"));
    EXPECT_TRUE(QFile::exists(cache));
    EXPECT_EQ(ObterCodigoMunicipio(QStringLiteral("Campinas"), QStringLiteral("SP"), dir->path()), 3509502);
    EXPECT_EQ(ObterCodigoMunicipio(QStringLiteral("Campinas do Nada"), QStringLiteral("SP"), dir->path()), 0);

    // An invalid state code is no lookup at all.
    const int antes = fake.totalPedidos();
    EXPECT_EQ(ObterNomeMunicipio(9912345, uf, dir->path(), true), QString());
    EXPECT_EQ(uf, QString());
    EXPECT_EQ(fake.totalPedidos(), antes);

    // The service failing: swallowed, or raised as the framework's exception.
    auto outra = testutil::tempDir();
    fake.falha = Falha::Erro500;
    uf = QStringLiteral("??");
    EXPECT_EQ(ObterNomeMunicipio(3304557, uf, outra->path(), false), QString());
    EXPECT_EQ(uf, QString());
    try {
        ObterNomeMunicipio(3304557, uf, outra->path(), true);
        ADD_FAILURE() << "no exception";
    } catch (const VOVUrURaZazerurar &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("500"))) << e.what();
    }
    EXPECT_EQ(ibge->CacheArquivoConfigurado(), outra->path() + QStringLiteral("/DERiRIZO.txt"));
    EXPECT_THROW(ObterCodigoMunicipio(QStringLiteral("Niterói"), QStringLiteral("RJ"), outra->path()),
                 rtl::Exception);
    EXPECT_FALSE(QFile::exists(outra->filePath(QStringLiteral("DERiRIZO.txt"))));
}

} // namespace
