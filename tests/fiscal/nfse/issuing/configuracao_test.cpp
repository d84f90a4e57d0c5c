// The component set up from the company, the settings and the INI file; the
// provider of a city; the rounding of the service-invoice screens; the
// public link and the menu's commands that show it and the provider.
#include "nfse_fixture.h"

#include "bibfiscalnfse.h"
#include "dm.h"
#include "entrypoints.h"
#include "nfsearredonda.h"
#include "radunfse.h"
#include "radunfseconfiguracoes.h"
#include "vx_inifile.h"

#include "platform/rtl/exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace nfseemissao;

// Checks how the company's row, the stored settings and the INI files reach the NFS-e component,
// and what the screens make of them. The fixture tests change one of these sources, call the
// routine or the menu command, and compare the outcome. Dialogs and browser addresses are
// collected in lists of the fixture, so comparing a whole list also proves that nothing else was
// shown or opened. A change to a setting counts only after NFSeRADU_SetConfig runs again.
TEST_F(NfseTest, ProvedorDaCidadeLeASecaoDeSeteDigitos)
{
    QFile f(pasta.filePath(u("Cidades.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The code is padded with zeros to seven digits to name its section: 110 must find [0000110],
    // and the plain [110] is a decoy for a lookup that skips the padding.
    f.write("[3550308]\r\nProvedor=SP\r\n[0000110]\r\nProvedor=Teste110\r\n[110]\r\nProvedor=Errado\r\n");
    f.close();
    EXPECT_EQ(CodCidadeToProvedor(3550308), u("SP"));
    EXPECT_EQ(CodCidadeToProvedor(110), u("Teste110"));
    EXPECT_EQ(CodCidadeToProvedor(4106902), u("NENHUM"));
    QFile::remove(pasta.filePath(u("Cidades.ini")));
    // The same code gave SP a moment ago, so this also shows that the answer is not remembered
    // once the file is gone.
    EXPECT_EQ(CodCidadeToProvedor(3550308), u("NENHUM"));
}

TEST(NfseArredondamento, ExemplosDasTelas)
{
    const struct
    {
        // 0.125 is exact in binary, a true tie: it must go up to 0.13, where rounding half to even
        // would give 0.12. The -2 passed below is a power of ten, meaning two decimals.
        double valor, esperado;
    } casos[] = {{0.125, 0.13}, {0.124, 0.12}, {2.345, 2.35}, {2.344, 2.34}, {7.5, 7.5}, {10, 10}};
    for (const auto &c : casos)
        EXPECT_DOUBLE_EQ(NFSeRADU_RoundTo5(c.valor, -2), c.esperado) << c.valor;
}

TEST_F(NfseTest, ConfiguracaoDaEmpresaDoIniEDasConfiguracoes)
{
    selecionar(801);
    SaveConfig(u("NFE_CONEXAO"), u("TIMEOUT"), 30);
    SaveConfig(u("NFE_CONEXAO"), u("AGUARDARET"), QString());
    NFSeRADU_SetConfig(false);
    TConfiguracoesNFSe &c = nfse().Configuracoes();
    TWebServicesConf &ws = c.WebServices();
    // The stored 30 is multiplied by a thousand on its way to the component.
    EXPECT_EQ(ws.TimeOut(), 30000);
    // The empty text saved above must come out as 0 instead of failing as a number.
    EXPECT_EQ(ws.AguardarConsultaRet, 0u);
    EXPECT_EQ(ws.Tentativas(), 5);
    EXPECT_EQ(ws.IntervaloTentativas(), 1000u);
    EXPECT_EQ(ws.Ambiente, taHomologacao);
    EXPECT_EQ(ws.TimeZoneConf.ModoDeteccao(), tzManual);
    EXPECT_EQ(ws.TimeZoneConf.TimeZoneStr(), u("-03:00"));

    const TGeralConfNFSe &g = c.Geral();
    EXPECT_EQ(g.CodigoMunicipio(), kCuritiba);
    EXPECT_EQ(g.Provedor(), proWebISSv2);
    EXPECT_TRUE(g.ConsultaLoteAposEnvio);
    EXPECT_EQ(g.Emitente.CNPJ, u("11222333000181"));
    EXPECT_EQ(g.Emitente.InscMun, u("1234567"));
    EXPECT_EQ(g.Emitente.RazSocial, u("EMPRESA TESTE LTDA"));
    EXPECT_EQ(g.Emitente.WebUser, u("usuario"));
    EXPECT_EQ(g.Emitente.WebSenha, u("senha-web"));
    EXPECT_EQ(g.Emitente.WebFraseSecr, u("frase secreta"));
    // The emitter's login and this general one hold different values, so mixing up their sources
    // fails here.
    EXPECT_EQ(g.SenhaWeb, u("senha-cfg"));
    EXPECT_EQ(g.UserWeb, u("usuario-cfg"));

    // Every file of the month under "NFSE/2026-12/", made at once.
    const QString mes = QDir(pasta.path()).filePath(u("NFSE/2026-12/"));
    EXPECT_TRUE(QFileInfo(mes).isDir());
    EXPECT_EQ(c.Arquivos().PathNFSe, mes);
    EXPECT_EQ(c.Arquivos().PathRPS, mes);
    EXPECT_EQ(c.Arquivos().PathCan, mes);
    EXPECT_TRUE(c.Arquivos().Salvar);
    EXPECT_EQ(c.Arquivos().PathSchemas(), QDir(pasta.path()).filePath(u("SCHEMASNFSE/")));

    // Environment: 0 production, 1 homologation, anything else keeps it.
    for (const auto &[valor, esperado] : {std::pair{0, taProducao}, std::pair{7, taProducao},
                                          std::pair{1, taHomologacao}, std::pair{9, taHomologacao}}) {
        // The order of the pairs matters, because the environment carries over: 0 sets production
        // and 7 must leave it, then 1 sets homologation and 9 must leave that. ws was taken before
        // the loop, so the configuration has to change in place.
        SaveConfig(u("NFE"), u("AMBIENTE"), valor);
        NFSeRADU_SetConfig(false);
        EXPECT_EQ(ws.Ambiente, esperado) << valor;
    }
}

TEST_F(NfseTest, LinkDoModeloDoProvedorEComandoDoNavegador)
{
    mudar(u("UPDATE NOTASERV SET NFS_NUMERO = '123', NFS_CODIGOVERIFICACAO = 'CV9' WHERE NFS_CODIGO = 801"));
    selecionar(801);
    // The provider's address model filled in: host and port of the fake server, 123 as the number
    // and CV9 as the verification code.
    const QString esperado =
        u("https://127.0.0.1:%1/abrasf2/visualizar?nfse=123&codigo=CV9").arg(falso->porta());
    EXPECT_EQ(NFSeRADU_GetLink(), esperado);
    entrypoints::RunCommand(u("AbrirNFSenonavegador1Click"), QString(), nullptr);
    // A single entry: the command opened the address once, and NFSeRADU_GetLink above opened
    // nothing.
    EXPECT_EQ(enderecos, QStringList{esperado});
    EXPECT_TRUE(dialogos.isEmpty()) << dialogos.join(u("|")).toStdString();

    // Without a number the conversion fails.
    mudar(u("UPDATE NOTASERV SET NFS_NUMERO = 'X1' WHERE NFS_CODIGO = 801"));
    selecionar(801);
    EXPECT_THROW(NFSeRADU_GetLink(), rtl::EConvertError);
}

TEST_F(NfseTest, SoEnderecoWebVaiAoNavegador)
{
    mudar(u("UPDATE NOTASERV SET NFS_NUMERO = '123' WHERE NFS_CODIGO = 801"));
    const QString arquivo = pasta.filePath(u("WebISSv2.ini"));
    const QString original = lerArquivo(arquivo);
    const QString linha =
        u("Homologacao=https://%NomeURL_H%/abrasf2/visualizar?nfse=%NumeroNFSe%&codigo=%CodVerif%");
    // Without this line the replacement below would silently do nothing, and the loop would run on
    // the valid model.
    ASSERT_TRUE(original.contains(linha));
    // The last model contains https, but not at its start, so looking for the scheme anywhere in
    // the text is not enough.
    for (const char *modelo : {"", "file:///etc/passwd?%NumeroNFSe%", "javascript:alert(%NumeroNFSe%)",
                               "xdg-open https://%NomeURL_H%/"}) {
        // Starts from the untouched text each round, since the line to replace is gone from the
        // file after the first.
        QString t = original;
        t.replace(linha, u("Homologacao=") + QLatin1String(modelo));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(t.toLatin1());
        f.close();
        dialogos.clear();
        selecionar(801);
        entrypoints::RunCommand(u("AbrirNFSenonavegador1Click"), QString(), nullptr);
        EXPECT_EQ(dialogos, QStringList{u("ERRO Erro: Consulta não suportada!")}) << modelo;
    }
    // The list is not cleared between rounds, so one check covers the four models.
    EXPECT_TRUE(enderecos.isEmpty()) << enderecos.join(u("|")).toStdString();
}

TEST_F(NfseTest, DisponibilidadeParaACidadeDaEmpresa)
{
    entrypoints::RunCommand(u("ConsultardisponibilidadedeNFSeparaminhacidade1Click"), QString(), nullptr);
    // The command follows the company's city, not an invoice: moving the company to a city without
    // a provider here turns the INFO into an AVISO.
    mudar(u("UPDATE REGISTRO SET REG_CIDADE = 'SAO PAULO', REG_UF = 'SP' WHERE REG_CODIGO = 1"));
    entrypoints::RunCommand(u("ConsultardisponibilidadedeNFSeparaminhacidade1Click"), QString(), nullptr);
    EXPECT_EQ(dialogos,
              (QStringList{u("INFO Disponibilidade da NFS-e: CÓDIGO: 4106902\rCIDADE: CURITIBA/PR\r"
                             "PROVEDOR: WebISSv2\r\rSua cidade é suportada por nosso sistema, mas recomendamos "
                             "tentar o envio de uma nota de teste para confirmar."),
                           u("AVISO Disponibilidade da NFS-e: CÓDIGO: 3550308\rCIDADE: SAO PAULO/SP\r"
                             "PROVEDOR: NENHUM\r\rNão foi identificado um provedor para envio de NFS-e para "
                             "sua cidade. Provavelmente ela não é suportada por nosso sistema, mas pode tentar "
                             "emitir uma nota de teste para confirmar.")}));
}
