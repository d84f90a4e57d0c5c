// The component follows the workstation's sections SAT and SATREDE: set
// before the first command, set again when they changed, and a library that
// cannot be loaded shows the driver's message.
#include "sat_fixture.h"
#include "vx_caminhos.h"

#include "chavesconfig.h"
#include "radusat.h"
#include "sat_install.h"
#include "satradu_venda.h"
#include "vx_cripto.h"

namespace {

using sattest::SatTest;


using SatConfig = SatTest;

} // namespace

TEST_F(SatConfig, configuracao_aplicada_e_reaplicada_quando_muda)
{
    config(u("SATREDE"), u("INTERFACE"), 1);
    config(u("SATREDE"), u("WIFI_SEG"), 2);
    config(u("SATREDE"), u("WIFI_SENHA"), Encripta(u("senha-wifi"), ChaveConfig(TChaveConfig::Sat)));
    config(u("SATREDE"), u("TIPO"), 2);
    config(u("SATREDE"), u("FIXO_IP"), u("10.0.0.9"));
    selecionar(910);
    SATRADU_Venda(true);
    ASSERT_TRUE(sat().Inicializado());
    EXPECT_EQ(sat().Modelo(), satDinamico_cdecl);
    EXPECT_EQ(sat().Config().PaginaDeCodigo(), 65001);
    EXPECT_DOUBLE_EQ(sat().Config().infCFe_versaoDadosEnt, 0.07);
    EXPECT_EQ(sat().Rede().tipoInter, infWIFI);
    EXPECT_EQ(sat().Rede().seg, segWPA_PERSONAL);
    EXPECT_EQ(sat().Rede().codigo, u("senha-wifi"));
    EXPECT_EQ(sat().Rede().tipoLan, lanIPFIX);
    EXPECT_EQ(sat().Rede().lanIP, u("10.0.0.9"));
    EXPECT_FALSE(coluna(910, u("SAT_INTER_CHAVE")).isEmpty());

    // The other calling convention and another code page: the next sale
    // runs on the new settings. (The fake library stays the same file: two
    // copies of it in one process would each set up the signing library.)
    config(u("SAT"), u("MODELODLL"), 2);
    config(u("SAT"), u("CODIGOPAGINA"), 2);
    roteiro({u("pagina=Windows-1252")});
    mudar(u("INSERT INTO SAT (SAT_CODIGO, CON_CODIGO, VEN_CODIGO, SAT_VERSAODADOSENT, SAT_INTER_TESTE) "
            "VALUES (911, 901, 59, 0.07, 1)"));
    mudar(u("INSERT INTO SATPRODUTOS (SAP_CODIGO, SAT_CODIGO, PRO_CODIGO, NFA_CODIGO, PRC_UUID, SAP_NITEM, "
            "SAP_QCOM, "
            "SAP_VUNCOM) VALUES (913, 911, 901, 901, '00000000-0000-0000-0000-000000000901', 1, 1, 100)"));
    mudar(u("INSERT INTO SATPAGAMENTO (SAG_CODIGO, SAT_CODIGO, SAG_CMP, SAG_VMP) VALUES (913, 911, 1, 100)"));
    dialogos.clear();
    selecionar(911);
    SATRADU_Venda(true);
    EXPECT_TRUE(dialogos.isEmpty()) << dialogos.join(u("\n")).toStdString();
    EXPECT_EQ(sat().Modelo(), satDinamico_stdcall);
    EXPECT_EQ(sat().Config().PaginaDeCodigo(), 1252);
    EXPECT_EQ(sat().NomeDLL(), u(vx_sat_falso_lib));
    EXPECT_FALSE(coluna(911, u("SAT_INTER_CHAVE")).isEmpty());
}

TEST_F(SatConfig, biblioteca_ausente_mostra_a_mensagem_do_driver)
{
    const QString ausente = pasta.filePath(u("nao-existe/libsat.so"));
    config(u("SAT"), u("CAMINHODLL"), ausente);
    selecionar(910);
    SATRADU_Venda(false);
    EXPECT_EQ(dialogos, QStringList{u("Erro: Arquivo não encontrado: ") + ausente});
    EXPECT_FALSE(sat().Inicializado());
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM SATRETORNO")), u("0"));
    EXPECT_EQ(coluna(910, u("SAT_INTER_CHAVE")), QString());

    // Corrected, the next attempt loads it.
    config(u("SAT"), u("CAMINHODLL"), u(vx_sat_falso_lib));
    dialogos.clear();
    selecionar(910);
    SATRADU_Venda(true);
    EXPECT_TRUE(dialogos.isEmpty()) << dialogos.join(u("\n")).toStdString();
    EXPECT_FALSE(coluna(910, u("SAT_INTER_CHAVE")).isEmpty());
}

TEST_F(SatConfig, callbacks_do_componente)
{
    EXPECT_EQ(SATGetCodigoAtivacao(), u(sattest::kCodigoAtivacao));
    EXPECT_EQ(SATGetSignAC(), u(sattest::kSignAC));
    QString codigo;
    sat().OnGetcodigoDeAtivacao(codigo);
    EXPECT_EQ(codigo, u(sattest::kCodigoAtivacao));
}
