// The settings of the manifest component before each operation, from the
// workstation's INI file, the configuration row and the company row; the
// service-status query of the manifests' menu.
#include "mdfe_fixture.h"

#include "bibmdfe_config.h"
#include "chavesconfig.h"
#include "entrypoints.h"
#include "mdfews_fixture.h"
#include "radumdfe.h"
#include "radumdfeconfiguracoes.h"
#include "radumdfewebservices.h"
#include "servico_falso.h"
#include "vx_cripto.h"
#include "vx_inifile.h"

#include "platform/rtl/exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using namespace mdfeemissao;
using MdfeConfig = MdfeTest;

// The cases run in order on one component and one INI file, so each starts from what the case
// before left. That carry-over is part of what is tested, and reordering the table would change
// the expected values.
TEST_F(MdfeConfig, ini_e_padroes_chegam_ao_componente)
{
    // The references are taken once and read after each MDFeRADU_SetConfig, so the test relies on
    // the component updating the same configuration objects and not replacing them.
    mdfe::TConfiguracoesMDFe &c = mdf().Configuracoes();
    const TWebServicesConf &ws = c.WebServices();
    struct Caso
    {
        const char *nome;
        QMap<QString, QString> conexao; // keys of NFE_CONEXAO written
        int forma, ambiente;
        int tentativas, timeout;
        // Both are in milliseconds, while the INI keys are in seconds: TIMEOUT 40 is expected as
        // 40000, AGUARDARET 2 as 2000 and INTERVALOTENTATIVAS 4 as 4000.
        uint32_t aguardar, intervalo;
        TdfeTipoEmissao formaEsperada;
        TdfeTipoAmbiente ambienteEsperado;
    };
    // Form 1 maps to teNormal and 2 to teContingencia; environment 1 maps to taProducao and 2 to
    // taHomologacao. The last case passes 7 and 0, so it must follow "valores" to find
    // teContingencia and taProducao still in place.
    const Caso casos[] = {
        // The manifests' own time-out default is 10 seconds.
        {"padroes", {}, 1, 2, 5, 10000, 0, 1000, teNormal, taHomologacao},
        {"valores",
         {{u("TENTATIVAS"), u("3")},
          {u("TIMEOUT"), u("40")},
          {u("AGUARDARET"), u("2")},
          {u("INTERVALOTENTATIVAS"), u("4")}},
         2,
         1,
         3,
         40000,
         2000,
         4000,
         teContingencia,
         taProducao},
        // Blank keys take the defaults; forms and environments outside their
        // lists keep what the last operation left.
        {"brancos",
         {{u("TENTATIVAS"), u("")},
          {u("TIMEOUT"), u(" ")},
          {u("AGUARDARET"), u("")},
          {u("INTERVALOTENTATIVAS"), u("")}},
         7,
         0,
         5,
         10000,
         0,
         1000,
         teContingencia,
         taProducao},
    };
    for (const Caso &caso : casos) {
        // Keys are only written, not removed, between cases. "brancos" therefore has to overwrite
        // the four keys with blanks; an empty map there would leave the 3, 40, 2 and 4 of
        // "valores" in force.
        for (auto it = caso.conexao.begin(); it != caso.conexao.end(); ++it)
            SaveConfig(u("NFE_CONEXAO"), it.key(), it.value());
        MDFeRADU_SetConfig(caso.forma, caso.ambiente, false, QDate(2026, 12, 14));
        EXPECT_EQ(ws.Tentativas(), caso.tentativas) << caso.nome;
        EXPECT_EQ(ws.TimeOut(), caso.timeout) << caso.nome;
        EXPECT_EQ(ws.AguardarConsultaRet, caso.aguardar) << caso.nome;
        EXPECT_EQ(ws.IntervaloTentativas(), caso.intervalo) << caso.nome;
        EXPECT_EQ(c.Geral().FormaEmissao, caso.formaEsperada) << caso.nome;
        EXPECT_EQ(ws.Ambiente, caso.ambienteEsperado) << caso.nome;
    }
    EXPECT_EQ(ws.UF(), u("PR"));
    EXPECT_FALSE(ws.Visualizar);
    EXPECT_EQ(c.Geral().VersaoDF, mdfe::ve300);
    // Value 1 selects ve100, but 2 is expected to change nothing: the version stays at the ve100
    // set by the call before, not at the ve300 the test started with. Without the step through 1
    // the two outcomes could not be told apart.
    mudar(u("UPDATE CONFIGURA SET CFG_MDFE_VERSAO = 1"));
    MDFeRADU_SetConfig(1, 2, false, QDate(2026, 12, 14));
    EXPECT_EQ(c.Geral().VersaoDF, mdfe::ve100);
    mudar(u("UPDATE CONFIGURA SET CFG_MDFE_VERSAO = 2"));
    MDFeRADU_SetConfig(1, 2, false, QDate(2026, 12, 14));
    EXPECT_EQ(c.Geral().VersaoDF, mdfe::ve100);

    // A mistyped value is seen, not replaced.
    SaveConfig(u("NFE_CONEXAO"), u("TIMEOUT"), u("15s"));
    // This comes last because the bad TIMEOUT stays in the INI file and would make later calls
    // raise as well.
    EXPECT_THROW(MDFeRADU_SetConfig(1, 2, false, QDate(2026, 12, 14)), rtl::EConvertError);
}

TEST_F(MdfeConfig, fuso_pastas_proxy_e_tabela_de_servicos)
{
    mdfe::TConfiguracoesMDFe &c = mdf().Configuracoes();
    TWebServicesConf &ws = c.WebServices();
    struct Fuso
    {
        int modo;
        TTimeZoneModoDeteccao esperado;
        // An empty text means that the zone string is not compared for that mode.
        const char *texto;
    };
    // The column holds -02:00 in all three rounds, but only the manual mode, 2, is required to
    // pass it on to the component.
    for (const Fuso &f : {Fuso{0, tzSistema, ""}, Fuso{1, tzDFE, ""}, Fuso{2, tzManual, "-02:00"}}) {
        mudar(u("UPDATE CONFIGURA SET CFG_NFE_TIMEZONE = %1, CFG_NFE_TIMEZONESTR = '-02:00'").arg(f.modo));
        MDFeRADU_SetConfig(1, 2, false, QDate(2026, 12, 14));
        EXPECT_EQ(ws.TimeZoneConf.ModoDeteccao(), f.esperado) << f.modo;
        if (*f.texto) {
            EXPECT_EQ(ws.TimeZoneConf.TimeZoneStr(), u(f.texto));
        }
    }

    // The month's folder with the manifests' and events' folders in it.
    MDFeRADU_SetConfig(1, 2, false, QDate(2027, 1, 5));
    // The folder name comes from the date argument: 5 January 2027 gives 2027-01. The next check
    // also requires that MDFeRADU_SetConfig has created the folder on disk, not just set its path.
    const QString mes = pasta.filePath(u("MDFE/2027-01/"));
    EXPECT_TRUE(QFileInfo(mes).isDir());
    EXPECT_EQ(c.Arquivos().PathSalvar(), mes);
    EXPECT_EQ(c.Arquivos().PathMDFe, mes + u("TRANSMITIDOS/"));
    EXPECT_EQ(c.Arquivos().PathEvento, mes + u("EVENTOS/"));
    EXPECT_EQ(c.Arquivos().PathSchemas(), pasta.filePath(u("SCHEMASMDFE/")));
    EXPECT_TRUE(c.Arquivos().EmissaoPathMDFe);
    EXPECT_TRUE(c.Arquivos().SalvarApenasMDFeProcessados);
    // PathSalvar already ends in the month, so the component's own split by month is expected to
    // be off.
    EXPECT_FALSE(c.Arquivos().SepararPorMes());

    // The proxy of section NFE, its password stored scrambled.
    SaveConfig(u("NFE"), u("PROXYHOST"), u("proxy.loja"));
    SaveConfig(u("NFE"), u("PROXYPORT"), u("3128"));
    SaveConfig(u("NFE"), u("PROXYUSER"), u("caixa"));
    // The value is encrypted with the same key that the settings code must use to read it. The
    // comparison with the plain text below fails if either the key or the decryption differs.
    SaveConfig(u("NFE"), u("PROXYPASS"), Encripta(u("s3nh@Proxy"), ChaveConfig(TChaveConfig::Proxy)));
    MDFeRADU_SetConfig(1, 2, false, QDate(2026, 12, 14));
    EXPECT_EQ(ws.ProxyHost(), u("proxy.loja"));
    EXPECT_EQ(ws.ProxyPort(), u("3128"));
    EXPECT_EQ(ws.ProxyUser(), u("caixa"));
    EXPECT_EQ(ws.ProxyPass(), u("s3nh@Proxy"));

    // Without the store's table the built-in one stays; with it, it is read.
    const QStringList antes = ws.Params();
    // The list is copied before the store's table exists. The loopback address is absent here and
    // present after the table is read, which shows that the file was the source.
    EXPECT_FALSE(antes.join(u("\n")).contains(u("127.0.0.1")));
    tabelaServicos();
    MDFeRADU_SetConfig(1, 2, false, QDate(2026, 12, 14));
    EXPECT_EQ(c.Arquivos().IniServicos(), pasta.filePath(u("RADuMDFeServicos.ini")));
    EXPECT_TRUE(ws.Params().join(u("\n")).contains(u("127.0.0.1")));
}

TEST_F(MdfeConfig, pasta_que_nao_pode_ser_criada_passa_ao_chamador)
{
    // A plain file takes the name of the folder that has to be created, so creating MDFE/2026-12
    // under it must fail. The exception has to reach the caller.
    QFile bloqueio(pasta.filePath(u("MDFE")));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    EXPECT_THROW(MDFeRADU_SetConfig(1, 2, false, QDate(2026, 12, 14)), rtl::Exception);
}

TEST_F(MdfeConfig, status_do_servico_com_seus_dialogos)
{
    // The table gets only the homologation section of PR. The production query further down
    // depends on that gap.
    tabelaServicos(u("PR"), u("H"));
    autorizador->cStatStatus = 107;
    // This goes through the menu's entry point, which also proves that the handler name is
    // registered; the later homologation queries call the routine directly.
    entrypoints::RunCommand(u("ConsultarStatusdoServioHomologao2Click"),
                            u("Consultar Status do Serviço - Homologação"), nullptr);
    EXPECT_EQ(dialogos,
              QStringList{u("INFO Consulta Status do Serviço: Consulta de Status do Serviço\r Código: 107\r "
                            "Motivo/Descrição: Serviço em Operação\r Tempo Médio: 3")});

    // Any other answer (a paralysed service, 108) is a failed query.
    dialogos.clear();
    autorizador->cStatStatus = 108;
    MDFeRADU_StatusServico(false);
    EXPECT_EQ(
        dialogos,
        QStringList{u("ERRO Consulta Status do Serviço: A consulta do status do serviço do MDF-e falhou!")});

    // Production has no address in the store's table: the call raises.
    dialogos.clear();
    entrypoints::RunCommand(u("ConsultarStatusdoServio2Click"), u("Consultar Status do Serviço - Produção"),
                            nullptr);
    // The size is asserted first because at(0) on an empty list would abort the program. The text
    // has to name MDFe_PR_P, the section the lookup did not find.
    ASSERT_EQ(dialogos.size(), 1);
    EXPECT_TRUE(
        dialogos.at(0).startsWith(u("ERRO Consulta Status do Serviço: Erro consultando status!\r\n")) &&
        dialogos.at(0).contains(u("MDFe_PR_P")))
        << dialogos.at(0).toStdString();
    // The failed query does not put the environment back: production stays set until the next
    // operation configures the component.
    EXPECT_EQ(mdf().Configuracoes().WebServices().Ambiente, taProducao);

    // A send whose error the log took leaves the call without an answer.
    QFile tabela(pasta.filePath(u("RADuMDFeServicos.ini")));
    // Truncating leaves this one service as the whole table. The file is closed before the query
    // so that the text is on disk when the settings are read.
    ASSERT_TRUE(tabela.open(QIODevice::WriteOnly | QIODevice::Truncate));
    tabela.write((u("[MDFe_PR_H]\r\nMDFeStatusServico_3.00=") +
                  mdfewsteste::servico().url(u("/ws/nada.asmx")) + u("\r\n"))
                     .toUtf8());
    tabela.close();
    // Setting tratado marks the error line as handled, so the component does not raise it. The
    // routine then finds no answer and has to report the general failure, not a success.
    mdf().OnGerarLog = [](const QString &linha, bool &tratado) { tratado = linha.startsWith(u("ERRO: ")); };
    dialogos.clear();
    MDFeRADU_StatusServico(false);
    EXPECT_EQ(
        dialogos,
        QStringList{u("ERRO Consulta Status do Serviço: A consulta do status do serviço do MDF-e falhou!")});

    // Through a proxy that refuses the connection: the error is shown, its
    // password is not.
    mdf().OnGerarLog = nullptr;
    // The previous step cut the table down to one dead address, so it is written anew; otherwise
    // the failure could come from the address and not from the proxy.
    tabelaServicos(u("PR"), u("H"));
    SaveConfig(u("NFE"), u("PROXYHOST"), u("127.0.0.1"));
    SaveConfig(u("NFE"), u("PROXYPORT"), u("1"));
    SaveConfig(u("NFE"), u("PROXYUSER"), u("caixa"));
    SaveConfig(u("NFE"), u("PROXYPASS"), Encripta(u("s3nh@Proxy"), ChaveConfig(TChaveConfig::Proxy)));
    dialogos.clear();
    MDFeRADU_StatusServico(false);
    ASSERT_EQ(dialogos.size(), 1);
    EXPECT_TRUE(dialogos.at(0).startsWith(u("ERRO Consulta Status do Serviço: ")))
        << dialogos.at(0).toStdString();
    EXPECT_FALSE(dialogos.at(0).contains(u("s3nh@Proxy"))) << dialogos.at(0).toStdString();
    // The component still holds the plain password, so its absence from the dialog means that the
    // message leaves it out and not that it was never loaded.
    EXPECT_EQ(mdf().Configuracoes().WebServices().ProxyPass(), u("s3nh@Proxy"));
}

} // namespace
