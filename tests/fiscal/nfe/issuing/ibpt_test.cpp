// The IBPT rate table on the store's database against the fake API: one
// query per code and state, goods and services told apart by the code's
// length, unknown codes deleted, the update of a list, the removal of all
// rows and the products' NCM mark; and the approximate-tax text.
#include "ibpt_suporte.h"

#include "chavesconfig.h"
#include "entrypoints.h"
#include "raduibptax.h"
#include "vx_cripto.h"
#include "vx_inifile.h"

#include "platform/rtl/dateutils.h"
#include "testutil.h"

#include <QVariantMap>

using fiscaltest::IBPTTest;

namespace {

double calcular(const QString &codigo, double valor, const QString &uf = u("SP"), int origem = 0)
{
    QVariantMap v{{u("Codigo"), codigo}, {u("Valor"), valor}, {u("UF"), uf}, {u("Origem"), origem}};
    EXPECT_TRUE(entrypoints::RunCall(u("TDM.CalcularTributosIBPT"), v));
    return v.value(u("Result")).toDouble();
}

QString texto(const QString &anterior = QString())
{
    QVariantMap v{{u("Texto"), anterior}};
    EXPECT_TRUE(entrypoints::RunCall(u("TDM.TextoTributosAproximados"), v));
    return v.value(u("Texto")).toString();
}

void zerar()
{
    QVariantMap v;
    EXPECT_TRUE(entrypoints::RunCall(u("TDM.ZerarTotaisIBPT"), v));
}

TEST_F(IBPTTest, UmaConsultaPorCodigoEEstado)
{
    zerar();
    EXPECT_DOUBLE_EQ(calcular(u("84713012"), 20), 3.20);
    EXPECT_DOUBLE_EQ(calcular(u("84713012"), 10), 1.60);
    EXPECT_EQ(ibpt->consultas(), 1);
    // An item without NCM asks nothing and adds nothing.
    EXPECT_DOUBLE_EQ(calcular(QString(), 50), 0);
    EXPECT_EQ(ibpt->consultas(), 1);
    // Another state is another row.
    EXPECT_DOUBLE_EQ(calcular(u("84713012"), 10, u("PR")), 1.60);
    EXPECT_EQ(ibpt->consultas(), 2);
    EXPECT_EQ(linhasIBPT(), (QStringList{u("84713012//PR 22.1.B"), u("84713012//SP 22.1.B")}));
    EXPECT_DOUBLE_EQ(IBPTEstado().Base, 40);
    // The token, typed in clear into the settings, went out as typed and is
    // kept scrambled since its first reading; the query after it sends it too.
    const QString guardado = LoadConfig(u("IBPT"), u("TOKEN"), QString()).toString();
    EXPECT_FALSE(guardado.contains(fiscaltest::tokenTesteIBPT()));
    EXPECT_EQ(Decripta(guardado, ChaveConfig(TChaveConfig::Ibpt)), fiscaltest::tokenTesteIBPT());
    for (const auto &r : ibpt->requisicoes())
        EXPECT_TRUE(r.caminho.contains("token=" + fiscaltest::tokenTesteIBPT().toLatin1())) << r.caminho.constData();
    EXPECT_TRUE(dialogos.isEmpty()) << dialogos.join(u("|")).toStdString();
}

TEST_F(IBPTTest, BensPorOitoDigitosServicosPelosDemais)
{
    const struct
    {
        const char *codigo;
        const char *caminho;
    } casos[] = {
        {"84713012", "/api/v1/produtos?"},
        {"115022000", "/api/v1/servicos?"},
    };
    for (const auto &c : casos) {
        EXPECT_TRUE(LocalizarIBPT(u(c.codigo), QString(), false, u("RS"))) << c.codigo;
        EXPECT_TRUE(ibpt->requisicoes().last().caminho.startsWith(c.caminho)) << c.codigo;
    }
    // Trimmed before it is looked up: the row is found.
    EXPECT_TRUE(LocalizarIBPT(u(" 84713012 "), QString(), false, u("RS")));
    EXPECT_EQ(ibpt->consultas(), 2);
    // The EX of the TIPI goes as a number; an EX row is a row of its own.
    EXPECT_TRUE(LocalizarIBPT(u("84713012"), u("01"), false, u("RS")));
    EXPECT_TRUE(ibpt->requisicoes().last().caminho.contains("&ex=1&"));
    EXPECT_EQ(linhasIBPT(),
              (QStringList{u("115022000//RS 22.1.S"), u("84713012//RS 22.1.B"), u("84713012/01/RS 22.1.B")}));
}

TEST_F(IBPTTest, CodigoDesconhecidoApagado)
{
    EXPECT_FALSE(LocalizarIBPT(u("99999999"), QString(), false, u("SP")));
    EXPECT_EQ(dialogos,
              QStringList{u("Erro: O código NCM/NBS informado não é válido!\r\nNCM/NBS: 99999999\r\n "
                            "EX da TIPI: ")});
    // Quietly: the same outcome without a word.
    dialogos.clear();
    EXPECT_FALSE(LocalizarIBPT(u("999999999"), QString(), true, u("SP")));
    EXPECT_TRUE(dialogos.isEmpty());
    EXPECT_TRUE(linhasIBPT().isEmpty());
    EXPECT_FALSE(IBPTEstado().Silencioso);
    // An item of an unknown code costs nothing.
    zerar();
    EXPECT_DOUBLE_EQ(calcular(u("99999999"), 100), 0);
    EXPECT_DOUBLE_EQ(IBPTEstado().Base, 0);
}

TEST_F(IBPTTest, ErroDaAPIDesfazALinhaNova)
{
    EXPECT_THROW(LocalizarIBPT(u("50000000"), QString(), false, u("SP")), ERADuHTTPError);
    EXPECT_TRUE(linhasIBPT().isEmpty());
    EXPECT_NE(dm->IBP.State(), vxdb::DataSetState::Insert);
    EXPECT_FALSE(IBPTEstado().Silencioso);
}

TEST_F(IBPTTest, SemTokenNadaSeConsulta)
{
    exec(u("INSERT INTO IBPT (IBP_UUID, IBP_CODIGO, IBP_UF, IBP_ESTADUAL, IBP_NACIONALFEDERAL, IBP_CHAVE, "
           "IBP_VERSAO, IBP_FIM) VALUES ('A', '84713012', 'SP', 10, 5, 'K', 'V', '2000-01-01')"));
    SaveConfig(u("IBPT"), u("TOKEN"), QString());
    EXPECT_TRUE(LocalizarIBPT(u("84713012"), QString(), false, u("SP")));
    EXPECT_FALSE(LocalizarIBPT(u("85176255"), QString(), false, u("SP")));
    zerar();
    EXPECT_DOUBLE_EQ(calcular(u("84713012"), 10), 1.5);
    EXPECT_DOUBLE_EQ(calcular(u("85176255"), 10), 0);
    EXPECT_EQ(ibpt->consultas(), 0);
    EXPECT_EQ(linhasIBPT(), QStringList{u("84713012//SP V")});
    // The update of an outdated list says so once, before asking anything.
    dm->IBP.Close();
    dm->IBP.setSelectSQL(u("SELECT * FROM IBPT"));
    dm->IBP.Open();
    entrypoints::RunCommand(u("TDM.AtualizarTabelasIBPT"), QString(), nullptr);
    EXPECT_EQ(dialogos, QStringList{u("Erro: Token do IBPT não configurado!")});
    EXPECT_EQ(ibpt->consultas(), 0);
}

TEST_F(IBPTTest, AtualizacaoDaListaComUmaLinhaInvalida)
{
    // Three outdated rows, the invalid one in the middle, and one still valid.
    const QString ontem = QDate::currentDate().addDays(-1).toString(u("yyyy-MM-dd"));
    const QString futuro = QDate::currentDate().addDays(30).toString(u("yyyy-MM-dd"));
    exec(u("INSERT INTO IBPT (IBP_UUID, IBP_CODIGO, IBP_UF, IBP_VERSAO, IBP_FIM) VALUES "
           "('1', '84713012', 'SP', 'OLD', '") +
         ontem + u("')"));
    exec(u("INSERT INTO IBPT (IBP_UUID, IBP_CODIGO, IBP_UF, IBP_VERSAO, IBP_FIM) VALUES "
           "('2', '99999999', 'SP', 'OLD', '") +
         ontem + u("')"));
    exec(u("INSERT INTO IBPT (IBP_UUID, IBP_CODIGO, IBP_UF, IBP_VERSAO) VALUES ('3', '115022000', 'SP', "
           "'OLD')"));
    exec(u("INSERT INTO IBPT (IBP_UUID, IBP_CODIGO, IBP_UF, IBP_VERSAO, IBP_FIM) VALUES "
           "('4', '85176255', 'SP', 'OLD', '") +
         futuro + u("')"));
    dm->IBP.Close();
    dm->IBP.setSelectSQL(u("SELECT * FROM IBPT ORDER BY IBP_UUID"));
    dm->IBP.Open();
    entrypoints::RunCommand(u("Atualizartabelas1Click"), QString(), nullptr);
    EXPECT_EQ(dialogos,
              (QStringList{u("Atualizar IBPT: Deseja atualizar as tabelas da lista?"),
                           u("Erro: O código NCM/NBS informado não é válido!\r\nNCM/NBS: 99999999\r\n "
                             "EX da TIPI: "),
                           u("Atualizar IBPT: Atualização concluída!")}));
    EXPECT_EQ(linhasIBPT(),
              (QStringList{u("115022000//SP 22.1.S"), u("84713012//SP 22.1.B"), u("85176255//SP OLD")}));
    EXPECT_EQ(ibpt->consultas(), 3);
    EXPECT_EQ(value(u("SELECT IBP_FIM FROM IBPT WHERE IBP_UUID = '3'")),
              value(u("SELECT CAST(DATEADD(YEAR, 1, CURRENT_DATE) AS DATE) FROM RDB$DATABASE")));

    // Refusing the question changes nothing.
    dialogos.clear();
    resposta = 2;
    entrypoints::RunCommand(u("TDM.AtualizarTabelasIBPT"), QString(), nullptr);
    EXPECT_EQ(dialogos, QStringList{u("Atualizar IBPT: Deseja atualizar as tabelas da lista?")});
    EXPECT_EQ(ibpt->consultas(), 3);
}

TEST_F(IBPTTest, RemoverTodasAsTabelas)
{
    for (int resposta : {2, 1}) {
        exec(u("INSERT INTO IBPT (IBP_UUID, IBP_CODIGO, IBP_UF) VALUES ('%1', '84713012', 'SP')")
                 .arg(resposta));
        dialogos.clear();
        this->resposta = resposta;
        entrypoints::RunCommand(u("Removertodasastabelas1Click"), QString(), nullptr);
        ASSERT_FALSE(dialogos.isEmpty());
        EXPECT_EQ(
            dialogos.first(),
            u("Remover Tabelas: Deseja apagar todas as tabelas?\r\nAVISO! É recomendável fazer isso apenas "
              "se "
              "deseja baixar todas as tabelas novamente. Isso pode ser útil quando houver cancelamento de "
              "ncms por parte do governo."));
        if (resposta == 2) {
            EXPECT_EQ(dialogos.size(), 1);
            EXPECT_EQ(linhasIBPT().size(), 1);
        } else {
            EXPECT_EQ(dialogos.value(1), u("Concluído: Processo concluído!"));
            EXPECT_TRUE(linhasIBPT().isEmpty());
        }
    }
}

TEST_F(IBPTTest, MarcaDoNCMDoProduto)
{
    const struct
    {
        const char *modo; // CFG_NFE_IMPOSTONOTA
        bool verificando; // the product grid's NCM check
        const char *ncm;
        int valido;
        int consultas;
        int mensagens;
    } casos[] = {
        {"itemNao", false, "84713012", 1, 0, 0},                                          // no lookup at all
        {"itemSim", false, "84713012", 0, 1, 0}, {"itemSim", false, "84713012", 0, 1, 0}, // the row is kept
        {"itemSim", false, "99999999", 1, 2, 1}, // said aloud on a plain save
        {"itemNao", true, "85176255", 0, 3, 0},  // forced by the check
        {"itemNao", true, "999999999", 1, 4, 0}, // and quiet
        {"itemSim", false, "", 1, 4, 0},
    };
    for (const auto &c : casos) {
        exec(u("UPDATE CONFIGURA SET CFG_NFE_IMPOSTONOTA = '%1'").arg(u(c.modo)));
        dm->CFG.Close();
        dialogos.clear();
        dm->VerificandoNCM = c.verificando;
        dm->DataCase.OpenDataSetSQL(u("PRO"), u("WHERE PRO_CODIGO = 10"), 0);
        dm->PRO.Edit();
        dm->PRO.FieldByName(u("PRO_NCM")).setAsString(u(c.ncm));
        VXDBManager()->PostDataSet(&dm->PRO);
        EXPECT_EQ(value(u("SELECT PRO_NCMVALIDO FROM PRODUTOS WHERE PRO_CODIGO = 10")),
                  QString::number(c.valido))
            << c.modo << " " << c.ncm;
        EXPECT_EQ(ibpt->consultas(), c.consultas) << c.modo << " " << c.ncm;
        EXPECT_EQ(dialogos.size(), c.mensagens) << c.modo << " " << c.ncm;
    }
    dm->VerificandoNCM = false;
}

TEST_F(IBPTTest, TextoDosTributosAproximados)
{
    // Item 20.00 of a national product in SP: 6% federal, 10% state.
    zerar();
    EXPECT_DOUBLE_EQ(calcular(u("84713012"), 20), 3.20);
    EXPECT_EQ(texto(),
              u("\r\nVocê pagou aproximadamente: R$ 1,20 (6%) de tributos federais, R$ 2,00 (10%) de "
                "tributos estaduais, Fonte: IBPT 22.1.B"));
    // An imported origin takes the imported federal rate; services add the municipal part.
    zerar();
    calcular(u("84713012"), 10, u("SP"), 1);
    calcular(u("115022000"), 10);
    EXPECT_EQ(texto(), u("\r\nVocê pagou aproximadamente: R$ 1,20 (6%) de tributos federais, R$ 1,00 (5%) de "
                         "tributos estaduais, R$ 0,20 (1%) de tributos municipais, Fonte: IBPT 22.1.S"));
    // Rio de Janeiro names its source.
    zerar();
    calcular(u("84713012"), 20, u("rj"));
    EXPECT_TRUE(texto().endsWith(u(", Fonte: IBPT/FECOMERCIO RJ 22.1.RJ"))) << texto().toStdString();
    // No rate found: the opening words and the (empty) source, in place of an earlier sentence.
    zerar();
    EXPECT_EQ(texto(), u("\r\nVocê pagou aproximadamente:, "));
    EXPECT_EQ(texto(u("Pedido 55\r\nVocê pagou aproximadamente: R$ 9,99 de tributos federais, Fonte: IBPT 1")),
              u("Pedido 55\r\nVocê pagou aproximadamente:, "));
    // A previous block gives way to the new line.
    zerar();
    calcular(u("84713012"), 20);
    EXPECT_EQ(
        texto(u("Pedido 55\r\nVocê pagou aproximadamente: R$ 9,99 de tributos federais, Fonte: IBPT 1")),
        u("Pedido 55\r\nVocê pagou aproximadamente: R$ 1,20 (6%) de tributos federais, R$ 2,00 (10%) de "
          "tributos estaduais, Fonte: IBPT 22.1.B"));
}

TEST(RemoverLinhasIBPT, BlocosAnteriores)
{
    const struct
    {
        const char *texto;
        const char *esperado;
    } casos[] = {
        {"Obrigado pela preferência\r\nTrib aprox R$ 3,20 federal\r\nfonte: ibpt 22.1.B",
         "Obrigado pela preferência"},
        {"linha um\r\nlinha dois\r\nFonte: IBPT 22.1.B", ""},
        // every line above a source line goes, up to one that names the taxes
        {"Obs 1\r\nTrib aprox: R$ 1\r\nObs 2\nValor dos tributos\nFonte: IBPT 1\nObs 3", "Obs 1\r\nObs 3"},
        {"Obs\r\nVOCÊ PAGOU APROXIMADAMENTE: R$ 1,00, Fonte: IBPT 1\r\n", "Obs"},
        {"  nada a remover  ", "nada a remover"},
        {"", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(RemoverLinhasIBPT(u(c.texto)), u(c.esperado)) << c.texto;
}

} // namespace
