// The judgement of the device's answers: success by function, the alert and
// tax-authority texts, the SATRETORNO row, the log and the dialogs; a
// rejected sale stays sendable; a wrong activation code is refused by the
// device and shown nowhere.
#include "sat_fixture.h"

#include "chavesconfig.h"
#include "radusat.h"
#include "satradu_retorno.h"
#include "satradu_venda.h"
#include "testutil.h"
#include "vx_cripto.h"

#include "platform/rtl/cp1252.h"
#include "tests/db/fbtestdb.h"

namespace {

using sattest::SatTest;


// Adds two shortcuts to the fixture: one reads back the stored answers, the other hands an answer
// text straight to the judgement, so a test can choose codes and session numbers without sending a
// sale.
class SatRetorno : public SatTest
{
  protected:
    QStringList retornos()
    {
        fbtest::Database db(path);
        QStringList l;
        // COALESCE turns a missing sale code into 0, so a row that names no sale starts with "0|".
        // The order by SAR_CODIGO is what lets the tests take the first row as the oldest and the
        // last as the newest.
        for (const QStringList &r : db.rows(u("SELECT COALESCE(SAT_CODIGO, 0), SAR_EEEEE, SAR_COD, "
                                              "SAR_INTER_OPERA, SAR_INTER_NUMEROSESSAO, "
                                              "SAR_INTER_MENSRETORNO FROM SATRETORNO ORDER BY SAR_CODIGO")))
            l << r.join(u("|"));
        return l;
    }
    // Judges an answer given as the device's text.
    bool julgar(const QString &funcao, const QString &resposta, bool silencioso = false)
    {
        // The judgement takes no text of its own: it reads the answer held by the component, so
        // the text has to be set before the call.
        sat().Resposta().setRetornoSAT(resposta);
        return SATRADU_ProcessaRetorno(sat(), funcao, silencioso);
    }
};

} // namespace

TEST(SATRADURetorno, sucesso_por_funcao_e_textos)
{
    EXPECT_TRUE(SATRADU_Sucesso(u("AtivarSAT"), 4006));
    // Success codes belong to a function: 12000 passes for the session query, while 6000, the
    // success code of a sale, fails under an unknown name. The lower-case name shows that case is
    // ignored here too.
    EXPECT_TRUE(SATRADU_Sucesso(u("consultarnumerosessao"), 12000));
    EXPECT_FALSE(SATRADU_Sucesso(u("EnviarDadosVenda"), 6001));
    EXPECT_FALSE(SATRADU_Sucesso(u("FuncaoDesconhecida"), 6000));
    EXPECT_TRUE(ComparaFuncao(u("enviardadosvenda"), u("EnviarDadosVenda")));
    EXPECT_EQ(SATRADU_TextoAlerta(u("CancelarUltimaVenda"), 1218),
              u("Chave de acesso do CF-e-SAT já consta como cancelado"));
    // Alert texts also depend on the function: 1999 has a text for a sale, as the rejected sale
    // below shows, but none for these two.
    EXPECT_EQ(SATRADU_TextoAlerta(u("AssociarAssinatura"), 1999), QString());
    EXPECT_EQ(SATRADU_TextoAlerta(u("ConsultarSAT"), 1999), QString());
    // The trailing blank belongs to the expected text; trimming either side breaks the comparison.
    EXPECT_EQ(SATRADU_TextoAlerta(u("EnviarDadosVenda"), 1510),
              u("Rejeição: Código de Natureza da Operação para ISSQN inválido "));
    // The code is padded to three digits, so 7 becomes "007". With 1000 only the message is left,
    // and code 0 with a blank message gives an empty text.
    EXPECT_EQ(SATRADU_AvisoSEFAZ(7, u("Aviso")), u("007 - Aviso"));
    EXPECT_EQ(SATRADU_AvisoSEFAZ(1000, u("Livre")), u("Livre"));
    EXPECT_EQ(SATRADU_AvisoSEFAZ(0, u("  ")), QString());
    EXPECT_TRUE(SATRADU_AvisoSEFAZ(3, u("M")).startsWith(u("003 - M\rExistem atualizações para o SAT.")));
    EXPECT_TRUE(SATRADU_AvisoSEFAZ(3, u("M")).contains(u("conveniência em até 24 horas.")));
}

// A sale answered with an alert: success, the alert inside the success dialog.
TEST_F(SatRetorno, alerta_1005_na_venda_aceita)
{
    roteiro({u("alerta=1005")});
    selecionar(910);
    SATRADU_Venda(false);
    ASSERT_EQ(dialogos.size(), 1);
    EXPECT_TRUE(
        dialogos[0].startsWith(u("Informação: Função EnviarDadosVenda executada com sucesso!\rSESSÃO ")));
    EXPECT_TRUE(dialogos[0].endsWith(
        u("\r1005 - Alerta: Versão do leiaute do arquivo de entrada do SAT não é a mais atual")))
        << dialogos[0].toStdString();
    EXPECT_FALSE(coluna(910, u("SAT_INTER_CHAVE")).isEmpty());
    const QStringList r = retornos();
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r[0].contains(u("\rERROS/ALERTAS - 1005 - Alerta: ")));
}

// A rejected sale: error dialog, SATRETORNO and log written, the row left
// unsent; the same sale goes through once the device accepts it.
TEST_F(SatRetorno, venda_rejeitada_fica_pronta_para_reenvio)
{
    struct Caso
    {
        const char *alerta;
        const char *fim; // how the error dialog ends
    };
    // 1236 covers an alert without a text: the dialog then ends right after the code and its dash.
    const Caso casos[] = {{"1999", "\r1999 - Rejeição: Erro não identificado"}, {"1236", "\r1236 -"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.alerta);
        // Each call rewrites the whole script, so the second case carries only its own alert and
        // not 1999 as well.
        roteiro({u("alerta=") + u(c.alerta)});
        dialogos.clear();
        selecionar(910);
        SATRADU_Venda(true); // silent: only a failed sale speaks
        ASSERT_EQ(dialogos.size(), 1);
        EXPECT_TRUE(
            dialogos[0].startsWith(u("Erro: A função EnviarDadosVenda apresentou problemas: SESSÃO ")));
        EXPECT_TRUE(dialogos[0].endsWith(u(c.fim))) << dialogos[0].toStdString();
        // The empty key is what keeps the sale sendable, since the build refuses a sale that
        // already has one.
        EXPECT_EQ(coluna(910, u("SAT_INTER_CHAVE")), QString());
        EXPECT_EQ(value(u("SELECT COUNT(*) FROM XMLS")), u("0"));
        EXPECT_TRUE(extratos.isEmpty());
    }
    // One row for each refused attempt, in the order of the cases, so the first belongs to alert
    // 1999.
    const QStringList r = retornos();
    ASSERT_EQ(r.size(), 2);
    EXPECT_TRUE(r[0].startsWith(u("910|06010|000|EnviarDadosVenda|")));
    const QString satlog = rtl::fromCp1252(testutil::readFile(pasta.filePath(u("satlogmsg.txt"))));
    EXPECT_TRUE(satlog.contains(u("ERROS/ALERTAS - 1999 - Rejeição: Erro não identificado")));

    // A call without lines leaves only the standing script, which drops the alert and lets the
    // device accept the sale.
    roteiro();
    dialogos.clear();
    selecionar(910);
    SATRADU_Venda(true);
    EXPECT_TRUE(dialogos.isEmpty()) << dialogos.join(u("\n")).toStdString();
    EXPECT_FALSE(coluna(910, u("SAT_INTER_CHAVE")).isEmpty());
    // Two refusals and one acceptance: a successful resend adds its row and leaves the earlier
    // ones in place.
    EXPECT_EQ(retornos().size(), 3);
}

TEST_F(SatRetorno, aviso_do_sefaz_codigo_2)
{
    roteiro({u("codigoSEFAZ=2"), u("mensagemSEFAZ=Atualize o SAT")});
    selecionar(910);
    SATRADU_Venda(false);
    // The first dialog is the function's result, the second the tax authority's message.
    ASSERT_EQ(dialogos.size(), 2) << dialogos.join(u("\n")).toStdString();
    EXPECT_TRUE(dialogos[1].startsWith(u("Mensagem do SEFAZ: 002 - Atualize o SAT\rExistem atualizações")));
    // The deadline follows the code: 5 days for code 2, against 24 hours for code 3.
    EXPECT_TRUE(dialogos[1].contains(u("conveniência em até 5 dias.")));
    const QStringList r = retornos();
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r[0].contains(u("|002|")));
    EXPECT_TRUE(r[0].contains(u("\rMENSAGEM DO SEFAZ - 002 - Atualize o SAT")));
}

// The name in lower case is the same function; the summary shows the
// device's session, the row the session the component sent.
TEST_F(SatRetorno, funcao_em_minusculas_e_sessoes)
{
    selecionar(910);
    // Kept to tell the two numbers apart: the dialog must show 424242 from the answer, the row
    // this one.
    const int enviada = sat().numeroSessao();
    EXPECT_TRUE(julgar(u("enviardadosvenda"), u("424242|06000|0000|Emitido com sucesso|||")));
    ASSERT_EQ(dialogos.size(), 1);
    EXPECT_EQ(dialogos[0], u("Informação: Função enviardadosvenda executada com sucesso!\rSESSÃO 424242 - "
                             "MENSAGEM: 06000 - Emitido com sucesso"));
    const QStringList r = retornos();
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r[0].startsWith(u("910|06000|000|enviardadosvenda|") + QString::number(enviada) + u("|")))
        << r[0].toStdString();

    // Functions other than sale, cancellation and end-to-end test name no sale.
    dialogos.clear();
    // The answer counts as a failure, yet the silent flag keeps the dialog away; the row is
    // written all the same.
    EXPECT_FALSE(julgar(u("ConsultarSAT"), u("1|08098|SAT em processamento|||"), true));
    EXPECT_TRUE(dialogos.isEmpty());
    EXPECT_TRUE(retornos().last().startsWith(u("0|08098|000|ConsultarSAT|")));
}

TEST_F(SatRetorno, codigo_de_ativacao_errado_recusado_pelo_dispositivo)
{
    // Replaces the code stored by SetUp, under the same encryption key. The device's script still
    // holds the original code, so the two differ.
    config(u("SAT"), u("CODIGOATIVA"), Encripta(u("Outro-Codigo-9"), ChaveConfig(TChaveConfig::Sat)));
    selecionar(910);
    SATRADU_Venda(false);
    ASSERT_EQ(dialogos.size(), 1);
    EXPECT_TRUE(dialogos[0].contains(u("06001 - Código de ativação inválido"))) << dialogos[0].toStdString();
    EXPECT_EQ(coluna(910, u("SAT_INTER_CHAVE")), QString());
    const QString satlog = rtl::fromCp1252(testutil::readFile(pasta.filePath(u("satlogmsg.txt"))));
    // Looks for both the code that was sent and the device's own in the dialog, the stored rows
    // and the log.
    for (const QString &texto : QStringList{dialogos[0], retornos().join(u("\n")), satlog}) {
        EXPECT_FALSE(texto.contains(u("Outro-Codigo-9")));
        EXPECT_FALSE(texto.contains(u(sattest::kCodigoAtivacao)));
    }
}
