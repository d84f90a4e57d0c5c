// Cancelling the last sale through the real driver and the fake device, the
// copies of the stored CF-e in files, the extract and the check of the sale
// data against a schema.
#include "comandos_fixture.h"

#include "bibfiscal_xml.h"
#include "entrypoints.h"
#include "inicio.h"
#include "radusat.h"
#include "sat_install.h"
#include "satradu_cancelamento.h"
#include "satradu_comandos.h"
#include "satradu_venda.h"
#include "testutil.h"
#include "vx_inifile.h"
#include "vx_log.h"

#include <QDir>

namespace {

using sattest::SatComandos;

const char *const kPergunta =
    "Confirmação: IMPORTANTE! o cancelamento é feito apenas sobre a última venda emitida "
    "deste que este programa foi aberto e tenha sido emitida nos últimos 30 minutos.\rTem "
    "certeza que deseja cancelar a última venda?";

class SatCancelamento : public SatComandos
{
  protected:
    void SetUp() override
    {
        SatComandos::SetUp();
        anterior = LogSettings;
        ConfigurarLogOperacoes();
        dm->DataCase.UserConected = u("CAIXA1");
    }
    void TearDown() override
    {
        LogSettings = anterior;
        SatComandos::TearDown();
    }

    // Sale 910 issued without dialogs; its key.
    QString vender()
    {
        selecionar(910);
        SATRADU_Venda(true);
        const QString chave = coluna(910, u("SAT_INTER_CHAVE"));
        EXPECT_EQ(chave.size(), 44) << dialogos.join(u("\n")).toStdString();
        dialogos.clear();
        extratos.clear();
        return chave;
    }
    // The sale issued and cancelled; the cancellation's key.
    QString venderECancelar()
    {
        vender();
        return cancelar();
    }
    // The sale just issued cancelled; the cancellation's key.
    QString cancelar()
    {
        SATRADU_CancelaUltimaVenda();
        const QString chave = coluna(910, u("SAT_INTER_CHAVECANC"));
        EXPECT_EQ(chave.size(), 44) << dialogos.join(u("\n")).toStdString();
        dialogos.clear();
        extratos.clear();
        return chave;
    }
    int cancelamentosEnviados() { return int(funcoesRecebidas().count(u("CancelarUltimaVenda"))); }

    TLogSettings anterior;
};

} // namespace

TEST_F(SatCancelamento, cancelada_logo_apos_a_venda)
{
    vender();
    mudar(u("DELETE FROM LOG"));
    SATRADU_CancelaUltimaVenda();

    const QString chaveCanc = sat().CFeCanc().infCFe.ID;
    ASSERT_EQ(chaveCanc.size(), 44) << dialogos.join(u("\n")).toStdString();
    ASSERT_EQ(dialogos.size(), 2);
    EXPECT_EQ(dialogos[0], u(kPergunta));
    EXPECT_TRUE(dialogos[1].startsWith(u("Informação: Função CancelarUltimaVenda executada com sucesso!")));
    EXPECT_EQ(retornos().last(), u("910|07000|CancelarUltimaVenda"));

    EXPECT_EQ(coluna(910, u("SAT_INTER_CANCELADA")), u("0"));
    EXPECT_EQ(coluna(910, u("SAT_INTER_CHAVECANC")), chaveCanc);
    EXPECT_FALSE(coluna(910, u("SAT_INTER_DATACANCELA")).isEmpty());
    EXPECT_FALSE(coluna(910, u("SAT_INTER_HORACANCELA")).isEmpty());
    EXPECT_EQ(
        linhas(u("SELECT XML_OPERA, XML_STATUS, XML_CHAVE, XML_ID FROM XMLS WHERE XML_OPERA = 'CANCELAR'")),
        QStringList{u("CANCELAR|TRANSMITIDO COM SUCESSO|") + chaveCanc + u("|SAT_910")});
    EXPECT_EQ(linhas(u("SELECT LOG_OPER FROM LOG")), QStringList{u("SAT - CANCELADO")});
    EXPECT_EQ(extratos, (QList<QVariantList>{{910, true, false}}));

    // The cancellation is archived, not kept on the row: a second attempt
    // goes to the device, which refuses it; the row stays as it was.
    dialogos.clear();
    extratos.clear();
    SATRADU_CancelaUltimaVenda();
    ASSERT_EQ(dialogos.size(), 2);
    EXPECT_EQ(dialogos[0], u(kPergunta));
    EXPECT_TRUE(dialogos[1].contains(u("1218 - Chave de acesso do CF-e-SAT já consta como cancelado")))
        << dialogos[1].toStdString();
    EXPECT_EQ(cancelamentosEnviados(), 2);
    EXPECT_EQ(coluna(910, u("SAT_INTER_CHAVECANC")), chaveCanc);
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM XMLS WHERE XML_OPERA = 'CANCELAR'")), u("1"));
    EXPECT_TRUE(extratos.isEmpty());
}

// After a restart the component holds no CF-e: the last sale of this
// workstation is loaded from the archive.
TEST_F(SatCancelamento, cancelada_depois_de_reiniciar)
{
    const QString chave = vender();
    dmsat::LiberarComponente();
    dmsat::CriarComponente();
    SATRADU_CancelaUltimaVenda();
    EXPECT_EQ(recebidos().last(), u("CancelarUltimaVenda|CFe") + chave);
    EXPECT_EQ(coluna(910, u("SAT_INTER_CANCELADA")), u("0"));
    EXPECT_EQ(sat().CFe().infCFe.ID, chave);
}

// Reprinting another sale's extract loads that sale into the component: the
// cancellation asks about that one and the device refuses it, as it is not
// the last CF-e issued; neither row changes.
TEST_F(SatCancelamento, reimpressao_de_outra_venda_a_deixa_no_componente)
{
    const QString chave = vender();
    selecionar(910);
    const QString xml = XML_BuscarSAT(0);
    ASSERT_TRUE(xml.contains(chave));
    // An earlier sale of the store, issued and kept on its row.
    QString outra = chave;
    outra.replace(31, 6, u("000099"));
    ASSERT_NE(outra, chave);
    mudar(u("INSERT INTO SAT (SAT_CODIGO, CON_CODIGO, VEN_CODIGO, SAT_INTER_TESTE, SAT_INTER_CHAVE, "
            "SAT_INTER_XML, SAT_INTER_CANCELADA) VALUES (911, 901, 59, 1, '%1', '%2', 1)")
              .arg(outra, QString(xml).replace(chave, outra).replace(u("'"), u("''"))));
    QList<QVariantList> impressos;
    entrypoints::RegisterPrint(u("ImprimirExtratoSAT"), [&](const QVariantList &a) { impressos << a; });
    selecionar(911);
    SATRADU_Imprimir(false, true);
    ASSERT_EQ(impressos, (QList<QVariantList>{{false, true}}));
    ASSERT_EQ(sat().CFe().infCFe.ID, outra);

    dialogos.clear();
    SATRADU_CancelaUltimaVenda();
    EXPECT_EQ(recebidos().last(), u("CancelarUltimaVenda|CFe") + outra);
    ASSERT_EQ(dialogos.size(), 2);
    EXPECT_TRUE(dialogos[1].contains(u("1270 - Rejeição: Chave de acesso do CFe a ser cancelado inválido")))
        << dialogos[1].toStdString();
    EXPECT_EQ(coluna(910, u("SAT_INTER_CANCELADA")), u("1"));
    EXPECT_EQ(coluna(910, u("SAT_INTER_CHAVECANC")), QString());
    EXPECT_EQ(coluna(911, u("SAT_INTER_CANCELADA")), u("1"));
    EXPECT_EQ(coluna(911, u("SAT_INTER_CHAVECANC")), QString());
}

// Refusals that never reach the device and leave the row as it was.
TEST_F(SatCancelamento, recusas_sem_perguntar_ao_dispositivo)
{
    // Nothing issued from this workstation.
    SATRADU_CancelaUltimaVenda();
    EXPECT_EQ(dialogos,
              QStringList{u("Erro: Não há nenhuma venda carregada no componente para cancelar!\rSó é "
                            "possível cancelar a venda logo após emiti-la!")});

    // The row's own cancellation.
    vender();
    mudar(u("UPDATE SAT SET SAT_INTER_XMLCANC = '<CFeCanc/>' WHERE SAT_CODIGO = 910"));
    SATRADU_CancelaUltimaVenda();
    EXPECT_EQ(dialogos, QStringList{u("Erro: Esta venda já foi cancelada!")});
    mudar(u("UPDATE SAT SET SAT_INTER_XMLCANC = NULL WHERE SAT_CODIGO = 910"));

    // A row without the test mark counts as a test.
    dialogos.clear();
    mudar(u("UPDATE SAT SET SAT_INTER_TESTE = NULL WHERE SAT_CODIGO = 910"));
    SATRADU_CancelaUltimaVenda();
    EXPECT_EQ(dialogos, QStringList{u("Erro: Não é possível cancelar porque este CF-e-SAT é o resultado de um "
                                      "teste fim a fim!")});
    mudar(u("UPDATE SAT SET SAT_INTER_TESTE = 1 WHERE SAT_CODIGO = 910"));

    // A sale the list no longer has.
    dialogos.clear();
    mudar(u("UPDATE SAT SET SAT_INTER_CHAVE = NULL WHERE SAT_CODIGO = 910"));
    SATRADU_CancelaUltimaVenda();
    EXPECT_EQ(dialogos, QStringList{u("Erro: Venda não localizada no sistema!")});
    mudar(u("UPDATE SAT SET SAT_INTER_CHAVE = '") + sat().CFe().infCFe.ID + u("' WHERE SAT_CODIGO = 910"));

    // The question answered no.
    dialogos.clear();
    respostaDialogo[u("Confirmação")] = 2;
    SATRADU_CancelaUltimaVenda();
    EXPECT_EQ(dialogos, QStringList{u(kPergunta)});

    EXPECT_EQ(cancelamentosEnviados(), 0);
    EXPECT_EQ(coluna(910, u("SAT_INTER_CANCELADA")), u("1"));
    EXPECT_EQ(coluna(910, u("SAT_INTER_CHAVECANC")), QString());
    EXPECT_TRUE(extratos.isEmpty());
}

// The component holds the test CF-e after an end-to-end test: its row is a
// test and cannot be cancelled.
TEST_F(SatCancelamento, teste_fim_a_fim_nao_se_cancela)
{
    selecionar(910);
    SATRADU_TesteFimaFim();
    dialogos.clear();
    SATRADU_CancelaUltimaVenda();
    EXPECT_EQ(dialogos,
              QStringList{u("Erro: Não é possível cancelar porque este CF-e-SAT é o resultado de um "
                            "teste fim a fim!")});
    EXPECT_EQ(cancelamentosEnviados(), 0);
}

// The device refuses a cancellation more than 30 minutes after the sale:
// the refusal is shown with its text and the row stays as it was.
TEST_F(SatCancelamento, fora_dos_30_minutos)
{
    vender();
    script({u("relogio=20261215150100")});
    SATRADU_CancelaUltimaVenda();
    ASSERT_EQ(dialogos.size(), 2);
    EXPECT_TRUE(
        dialogos[1].startsWith(u("Erro: A função CancelarUltimaVenda apresentou problemas: SESSÃO ")));
    EXPECT_TRUE(
        dialogos[1].endsWith(u("\r1412 - Rejeição: CFe de cancelamento não corresponde a um CFe emitido nos "
                               "30 minutos anteriores ao pedido de cancelamento")))
        << dialogos[1].toStdString();
    EXPECT_EQ(retornos().last(), u("910|07007|CancelarUltimaVenda"));
    EXPECT_EQ(coluna(910, u("SAT_INTER_CANCELADA")), u("1"));
    EXPECT_EQ(coluna(910, u("SAT_INTER_CHAVECANC")), QString());
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM XMLS WHERE XML_OPERA = 'CANCELAR'")), u("0"));
    EXPECT_TRUE(extratos.isEmpty());
}

// The selected sale's copies: both named after the sale's key.
TEST_F(SatCancelamento, copia_da_venda_selecionada)
{
    const QString chaveCanc = venderECancelar();
    const QString chave = coluna(910, u("SAT_INTER_CHAVE"));
    selecionar(910);
    const QString venda = XML_BuscarSAT(0);
    const QString canc = XML_BuscarSAT(1);
    ASSERT_TRUE(canc.contains(chaveCanc));

    struct Caso
    {
        bool cancelamento;
        QString proposto;
        QString conteudo;
    };
    for (const Caso &c : {Caso{false, u("AD") + chave + u(".xml"), venda},
                          Caso{true, u("AD") + chave + u("-canc.xml"), canc}}) {
        SCOPED_TRACE(c.proposto.toStdString());
        const QString arquivo = pastaPrograma() + u("/copia.xml");
        QFile::remove(arquivo);
        dialogos.clear();
        responderDialogos();
        QString proposto;
        respostas->add(u("QFileDialog"), escolher(arquivo, &proposto));
        SATRADU_SalvaXML(false, c.cancelamento, false);
        EXPECT_EQ(proposto, c.proposto);
        EXPECT_EQ(QString::fromUtf8(testutil::readFile(arquivo)), c.conteudo);
        EXPECT_EQ(dialogos, QStringList{u("Concluído: Processo concluído com sucesso!")});
    }

    // A dialog cancelled writes nothing and says nothing.
    dialogos.clear();
    responderDialogos();
    respostas->add(u("QFileDialog"), ui::answerResult(QDialog::Rejected));
    const int antes = int(QDir(pastaPrograma()).entryList(QDir::Files).size());
    SATRADU_SalvaXML(false, false, false);
    EXPECT_TRUE(dialogos.isEmpty()) << dialogos.join(u(" | ")).toStdString();
    EXPECT_EQ(QDir(pastaPrograma()).entryList(QDir::Files).size(), antes);
}

TEST_F(SatCancelamento, copias_recusadas)
{
    struct Caso
    {
        int venda;
        bool cancelamento;
        const char *mensagem;
    };
    mudar(
        u("INSERT INTO SAT (SAT_CODIGO, CON_CODIGO, VEN_CODIGO, SAT_INTER_TESTE) VALUES (911, 901, 59, 1)"));
    vender();
    for (const Caso &c : {Caso{911, false, "Erro: Esta venda não foi transmitida ao SAT!"},
                          Caso{910, true, "Erro: Esta venda não foi cancelada!"},
                          Caso{0, false, "Erro: Nenhuma venda selecionada!"}}) {
        dialogos.clear();
        selecionar(c.venda);
        SATRADU_SalvaXML(false, c.cancelamento, false);
        EXPECT_EQ(dialogos, QStringList{u(c.mensagem)});
    }
    EXPECT_TRUE(janelas().isEmpty()) << janelas().join(u(" ")).toStdString();
}

// Every row of the list into a folder: the cancellations named after their
// own key, rows without the document skipped, the end reported even when
// nothing was written.
TEST_F(SatCancelamento, copias_de_todas_as_vendas_da_lista)
{
    mudar(
        u("INSERT INTO SAT (SAT_CODIGO, CON_CODIGO, VEN_CODIGO, SAT_INTER_TESTE) VALUES (911, 901, 59, 1)"));
    const QString pastaCopias = pastaPrograma() + u("/copias");
    QDir().mkpath(pastaCopias);
    const auto copiar = [&](bool cancelamento) {
        for (const QString &f : QDir(pastaCopias).entryList(QDir::Files))
            QFile::remove(pastaCopias + u("/") + f);
        dialogos.clear();
        responderDialogos();
        respostas->add(u("Selecione o caminho para salvar"), escolher(pastaCopias));
        DM->DataCase.OpenDataSetSQL(u("SAT"), u("WHERE SAT_CODIGO IN (910, 911) ORDER BY SAT_CODIGO DESC"),
                                    0);
        DM->SAT.First();
        SATRADU_SalvaXML(true, cancelamento, false);
        EXPECT_EQ(dialogos, QStringList{u("Concluído: Processo concluído com sucesso!")});
        // The list stays on the row it was on.
        EXPECT_EQ(DM->SAT.FieldByName(u("SAT_CODIGO")).AsInteger(), 911);
        return QDir(pastaCopias).entryList(QDir::Files);
    };
    EXPECT_EQ(copiar(true), QStringList());
    const QString chave = vender();
    EXPECT_EQ(copiar(false), QStringList{u("AD") + chave + u(".xml")});
    EXPECT_EQ(copiar(true), QStringList());
    const QString chaveCanc = cancelar();
    EXPECT_EQ(copiar(true), QStringList{u("AD") + chaveCanc + u("-canc.xml")});
    selecionar(910);
    EXPECT_EQ(QString::fromUtf8(testutil::readFile(pastaCopias + u("/AD") + chaveCanc + u("-canc.xml"))),
              XML_BuscarSAT(1));
}

// The sale data built for the developer, whether or not the sale was sent.
TEST_F(SatCancelamento, dados_da_venda_para_o_desenvolvedor)
{
    const QString arquivo = pastaPrograma() + u("/dados.xml");
    respostas->add(u("QFileDialog"), escolher(arquivo));
    selecionar(910);
    SATRADU_SalvaXML(false, false, true);
    EXPECT_EQ(dialogos, QStringList{u("Concluído: Processo concluído com sucesso!")});
    const QByteArray dados = testutil::readFile(arquivo);
    EXPECT_EQ(dados, sat().CFe().GerarXML(true));
    EXPECT_TRUE(dados.contains("<signAC>" + QByteArray(sattest::kSignAC) + "</signAC>")) << dados.constData();
    EXPECT_TRUE(dados.contains("MOUSE OPTICO"));
    EXPECT_EQ(recebidos(), QStringList());
}

// The extract from the stored documents through the print routine.
TEST_F(SatCancelamento, extrato_dos_documentos_guardados)
{
    QList<QVariantList> impressos;
    entrypoints::RegisterPrint(u("ImprimirExtratoSAT"), [&](const QVariantList &a) { impressos << a; });
    mudar(
        u("INSERT INTO SAT (SAT_CODIGO, CON_CODIGO, VEN_CODIGO, SAT_INTER_TESTE) VALUES (911, 901, 59, 1)"));
    const QString chave = vender();
    selecionar(911);
    SATRADU_Imprimir(false, true);
    selecionar(910);
    SATRADU_Imprimir(true, true);
    EXPECT_EQ(dialogos, (QStringList{u("Erro: Esta venda não foi transmitida, xml não encontrado!"),
                                     u("Erro: Esta venda não foi cancelada, xml não encontrado!")}));
    EXPECT_TRUE(impressos.isEmpty());

    const QString chaveCanc = cancelar();
    // The list's print command, through the routine the report handler runs.
    InstallSatIssuing();
    // The install registers the real extract; the recorder takes its place.
    entrypoints::RegisterPrint(u("ImprimirExtratoSAT"), [&](const QVariantList &a) { impressos << a; });
    sat().CFe().Clear();
    sat().CFeCanc().Clear();
    selecionar(911);
    entrypoints::RunPrint(u("SATRADU_Imprimir"), {910, true});
    EXPECT_EQ(impressos, (QList<QVariantList>{{true, true}}));
    EXPECT_EQ(sat().CFe().infCFe.ID, chave);
    EXPECT_EQ(sat().CFeCanc().infCFe.ID, chaveCanc);
    entrypoints::RunPrint(u("SATRADU_Imprimir"), {910, false, false});
    EXPECT_EQ(impressos.last(), (QVariantList{false, false}));
    entrypoints::Unregister(u("ImprimirExtratoSAT"));
}

// The sale data against the schema under the executable's folder, with the
// library of SAT/LIBVALIDA.
TEST_F(SatCancelamento, validacao_com_o_schema)
{
    selecionar(910);
    try {
        SATRADU_Validar();
        ADD_FAILURE() << "validated without a schema";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u("SCHEMASAT/CfeDadosVendaAPL_0007.xsd")))
            << e.what();
    }
    EXPECT_TRUE(dialogos.isEmpty());

    QDir().mkpath(pastaPrograma() + u("/SCHEMASAT"));
    ASSERT_TRUE(QFile::copy(testutil::fixture(u("sat/CfeDadosVendaAPL_0007.xsd")),
                            pastaPrograma() + u("/SCHEMASAT/CfeDadosVendaAPL_0007.xsd")));
    for (int biblioteca : {2, 4}) {
        SCOPED_TRACE(biblioteca);
        config(u("SAT"), u("LIBVALIDA"), biblioteca);
        mudar(u("UPDATE SAT SET SAT_NUMEROCAIXA = 3 WHERE SAT_CODIGO = 910"));
        dialogos.clear();
        selecionar(910);
        SATRADU_Validar();
        EXPECT_EQ(dialogos, QStringList{u("Sucesso: XML validado com sucesso, nenhum erro foi encontrado!")});

        mudar(u("UPDATE SAT SET SAT_NUMEROCAIXA = 1000 WHERE SAT_CODIGO = 910"));
        dialogos.clear();
        selecionar(910);
        SATRADU_Validar();
        ASSERT_EQ(dialogos.size(), 1);
        EXPECT_TRUE(dialogos[0].startsWith(u("Erro: Erro na validação do xml!\r")))
            << dialogos[0].toStdString();
        EXPECT_TRUE(dialogos[0].contains(u("numeroCaixa"))) << dialogos[0].toStdString();
    }
    EXPECT_EQ(recebidos(), QStringList());
}
