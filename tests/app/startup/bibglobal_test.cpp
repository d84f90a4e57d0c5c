// The edition identification and the permission modules: which edition runs,
// which features exist, the identification file, and which modules the user
// administration lists.
#include "bibglobal.h"
#include "modulos.h"

#include "testutil.h"
#include "vx_cripto.h"
#include "vx_inifile.h"
#include "vx_splashscreen.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class EdicaoTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        dir = testutil::tempDir();
        vxinifile::setProgramPath(dir->filePath(QStringLiteral("tervalo")));
        bibglobal::limparIdentificacao();
        SistemaCodigoNumerico = 0;
        vxtrataerros::setErrorDialog(
            [this](const QString &t, const QString &m) { erros << t + QLatin1Char('|') + m; });
    }
    void TearDown() override
    {
        bibglobal::limparIdentificacao();
        SistemaCodigoNumerico = 0;
        vxinifile::setProgramPath(QString());
        vxtrataerros::setErrorDialog({});
    }
    void arquivo(const QString &nome)
    {
        QFile f(dir->filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The listed flags of the registered modules, by code.
    int listados() const
    {
        int n = 0;
        for (const TModuleList &m : ModuleList)
            n += m.Available ? 1 : 0;
        return n;
    }
    bool listado(const QString &codigo) const
    {
        const int i = IndexOfModule(codigo);
        return i >= 0 && ModuleList[static_cast<size_t>(i)].Available;
    }

    std::unique_ptr<QTemporaryDir> dir;
    QStringList erros;
};

TEST_F(EdicaoTest, IdentificacaoPorArquivosEOrdemDaSonda)
{
    // No edition file: no edition and no configuration file.
    EXPECT_EQ(IdentificaSistema(), QString());
    EXPECT_EQ(IdentificaArquivo(), QString());
    // The later probe wins: TERVALONXCORE comes before CORVELANX.
    arquivo(QStringLiteral("TERVALONXCORE.INI"));
    EXPECT_EQ(IdentificaSistema(), QStringLiteral("TERVALO"));
    EXPECT_EQ(IdentificaArquivo(), dir->filePath(QStringLiteral("TERVALONXCORE.INI")));
    arquivo(QStringLiteral("CORVELANX.INI"));
    EXPECT_EQ(IdentificaSistema(), QStringLiteral("CORVELA"));
    EXPECT_EQ(IdentificaArquivo(), dir->filePath(QStringLiteral("CORVELANX.INI")));
    // The identification set by the program wins over any file.
    SistemaIdentificacao = QStringLiteral("TERVALO");
    EXPECT_EQ(IdentificaSistema(), QStringLiteral("TERVALO"));
    EXPECT_EQ(IniFile(QStringLiteral("X")), dir->filePath(QStringLiteral("X.INI")));
    // The override path wins over the probe.
    SistemaArquivoConfig = QStringLiteral("/outro/lugar.ini");
    EXPECT_EQ(IdentificaArquivo(), QStringLiteral("/outro/lugar.ini"));
}

TEST_F(EdicaoTest, ChavesDeCadaEdicao)
{
    struct Caso
    {
        const char *edicao;
        const char *ligadas; // first letters of the switches that are on, in declaration order
    };
    // R reserva, M medidas, B balança, P produção, G programada, C consuma, S serviço,
    // A agenda, O romaneio, L locação, E externa, N nota fiscal, T etiqueta de produção
    const Caso casos[] = {
        {"TERVALO", "SN"},   {"BRELANO BASE", ""},     {"BRELANO", "BN"},  {"NIVARTE", "RBPCNT"},
        {"VELTRISA", "MNT"}, {"CORVELA", "BPGCAOENT"}, {"HALDERO", "LN"},  {"MAKRIDO", "SN"},
        {"DUVESCA", "OEN"},  {"PALMIRO", "BPGCOENT"},  {"QUANTERA", "SN"}, {"RUVETO", "N"},
    };
    for (const Caso &c : casos) {
        SistemaIdentificacao = QString::fromUtf8(c.edicao);
        QString ligadas;
        const std::pair<char, bool> chaves[] = {
            {'R', TemReserva()},          {'M', TemCalculoMedidas()},     {'B', TemBalanca()},
            {'P', TemProducao()},         {'G', TemProducaoProgramada()}, {'C', TemConsuma()},
            {'S', TemServico()},          {'A', TemAgendaEncomenda()},    {'O', TemRomaneio()},
            {'L', TemLocacao()},          {'E', TemVendaExterna()},       {'N', TemNotaFiscal()},
            {'T', TemEtiquetaProducao()},
        };
        for (const auto &[letra, ligada] : chaves)
            if (ligada)
                ligadas += QLatin1Char(letra);
        EXPECT_EQ(ligadas, QString::fromLatin1(c.ligadas)) << c.edicao;
    }
}

TEST_F(EdicaoTest, NomenclaturaAberturaEIdentificacao)
{
    SistemaIdentificacao = QStringLiteral("TERVALO");
    EXPECT_EQ(LerNomenclatura(QStringLiteral("Histórico do Equipamento")),
              QStringLiteral("Histórico do Equipamento"));
    SistemaIdentificacao = QStringLiteral("MAKRIDO");
    EXPECT_EQ(LerNomenclatura(QStringLiteral("Histórico do Equipamento")),
              QStringLiteral("Histórico do Veículo"));
    EXPECT_EQ(LerNomenclatura(QStringLiteral("EQUIPAMENTO, equipamento; Problemas e PROBLEMA")),
              QStringLiteral("VEÍCULO, veículo; Defeitos e DEFEITO"));

    SistemaCodigo = QStringLiteral("TERVALO");
    splash_descricao = QStringLiteral("antes");
    SetSplash();
    EXPECT_EQ(splash_sistema, QStringLiteral("TERVALO NX"));
    EXPECT_EQ(splash_descricao, QStringLiteral("Gestão de Lojas de Informática"));
    SistemaCodigo = QStringLiteral("DESCONHECIDO");
    SetSplash();
    EXPECT_EQ(splash_sistema, QStringLiteral("DESCONHECIDO NX"));
    EXPECT_EQ(splash_descricao, QStringLiteral("Gestão de Lojas de Informática")); // unchanged

    // Numeric code 0: no file.
    GravarIdentificacao();
    EXPECT_FALSE(QFile::exists(dir->filePath(QStringLiteral("IDCFG.DAT"))));
    SistemaCodigoNumerico = 33;
    SistemaIdentificacao = QStringLiteral("TERVALO");
    GravarIdentificacao();
    QFile f(dir->filePath(QStringLiteral("IDCFG.DAT")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString conteudo = QString::fromLatin1(f.readAll());
    ASSERT_TRUE(conteudo.endsWith(QStringLiteral("\r\n")));
    conteudo.chop(2);
    EXPECT_EQ(Decripta(conteudo, bibglobal::chaveIdentificacao()),
              QStringLiteral("33\r\nTERVALO\r\n") + dir->filePath(QStringLiteral("tervalo.INI")) +
                  QStringLiteral("\r\n"));
}

TEST_F(EdicaoTest, ModulosListadosNestaEdicao)
{
    SistemaIdentificacao = QStringLiteral("TERVALO");
    ASSERT_EQ(ModulosPermissaoCount(), 161u);
    RegistrarModulos();
    ASSERT_EQ(ModuleList.size(), 161u);
    EXPECT_EQ(ModuleList.front().ID, QStringLiteral("PDVCOMABR"));
    EXPECT_EQ(ModuleList.back().ID, QStringLiteral("PDVORCAMENTO"));
    EXPECT_EQ(listados(), 143);
    EXPECT_FALSE(listado(QStringLiteral("PDVSAT")));
    EXPECT_FALSE(listado(QStringLiteral("AGEAGE")));
    EXPECT_FALSE(listado(QStringLiteral("AGECON")));
    EXPECT_EQ(ModuleList[static_cast<size_t>(IndexOfModule(QStringLiteral("AGECTR")))].Name,
              QStringLiteral("AGENDA - Controle de Agenda"));

    // A linked SAT device lists its module; a blank link does not.
    SaveConfig(QStringLiteral("SAT"), QStringLiteral("VINCULO"), QStringLiteral("   "));
    RegistrarModulos();
    EXPECT_EQ(listados(), 143);
    SaveConfig(QStringLiteral("SAT"), QStringLiteral("VINCULO"), QStringLiteral("ASSINATURA"));
    RegistrarModulos();
    EXPECT_EQ(listados(), 144);
    EXPECT_TRUE(listado(QStringLiteral("PDVSAT")));
    EXPECT_FALSE(listado(QStringLiteral("AGEAGE")));
    EXPECT_FALSE(listado(QStringLiteral("AGECON")));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();

    // Registering is idempotent; a code added twice is refused with its message.
    AddModule(QStringLiteral("VEN"), QStringLiteral("outra"), true);
    EXPECT_EQ(ModuleList.size(), 161u);
    EXPECT_EQ(erros, QStringList{QStringLiteral("Erro|O ID VEN está sendo adicionado duas vezes!")});

    // Another edition lists another set: the start edition hides its extras,
    // the confectionery edition renames its agenda.
    SistemaIdentificacao = QStringLiteral("CORVELA");
    RegistrarModulos();
    EXPECT_TRUE(listado(QStringLiteral("AGECTR")));
    EXPECT_EQ(ModuleList[static_cast<size_t>(IndexOfModule(QStringLiteral("AGECTR")))].Name,
              QStringLiteral("AGENDA - Agendamentos e Encomendas"));
    SistemaIdentificacao = QStringLiteral("BRELANO BASE");
    RegistrarModulos();
    EXPECT_FALSE(listado(QStringLiteral("DOC")));
    EXPECT_FALSE(listado(QStringLiteral("NTF")));
    EXPECT_TRUE(listado(QStringLiteral("VEN")));
    ClearModules();
}

} // namespace
