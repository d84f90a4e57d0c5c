// The screen's commands that generate and transmit the current manifest:
// generation with its refusals, the synchronous and the batch send, the
// transmission of an archived XML, the failures of the send (the service's
// error, a time-out, duplicate rejections) and a denial.
#include "mdfe_operacoes.h"

#include "bibmdfe_emissao.h"
#include "dm.h"
#include "entrypoints.h"
#include "esquema_xml.h"
#include "mdfe_install.h"
#include "mdfew_fixture.h"
#include "mdfews_fixture.h"
#include "radudfeutil.h"
#include "radumdfe.h"
#include "vx_dialog_form.h"
#include "vx_inifile.h"

#include "platform/ui/form.h"
#include "tests/db/fbtestdb.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QMenu>
#include <QTimer>

namespace {

using namespace mdfeemissao;

using MdfeEmissao = MdfeOperacoes;

// The files under the manifests' month folder, relative to it.
QStringList arquivosDoMes(const QDir &pasta)
{
    // The month is fixed, so the operations under test must be dated December 2026. If the folder
    // does not exist the iterator finds nothing and the result is an empty list.
    const QString mes = pasta.filePath(QStringLiteral("MDFE/2026-12"));
    QStringList r;
    QDirIterator it(mes, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << QDir(mes).relativeFilePath(it.next());
    // QDirIterator gives no guaranteed order; sorting makes the list comparable.
    r.sort();
    return r;
}

// Follows one generation from the menu command to its traces: the key in the row, the dialogs, the
// log, the archive entry and the XML itself, which is then checked against the schema and its
// signature.
TEST_F(MdfeEmissao, gera_assina_valida_e_arquiva)
{
    selecionar(kCompleto);
    entrypoints::RunCommand(u("GerarXML2Click"), u("Gerar XML"), nullptr);
    const QString chave = col("MDF_ENVIO_CHAVE");
    // The dialogs are printed on failure because a refused generation explains itself there, while
    // the key column would only be empty.
    ASSERT_EQ(chave.size(), 44) << dialogos.join(u("\n")).toStdString();
    EXPECT_TRUE(ValidarChave(chave));
    EXPECT_EQ(col("MDF_INT_STATUS"), u("XML GERADO"));
    EXPECT_EQ(dialogos, (QStringList{u("? Gerar XML: Deseja gerar o xml assinado deste MDF-e?"),
                                     u("INFO Concluído: XML gerado e assinado!")}));
    const QString op = u("GERAR XML|");
    // The whole list is compared, so an added, missing or reordered log line fails the test.
    // Signing has to come before validation and the key is logged only after both.
    EXPECT_EQ(logs(),
              (QStringList{op + u("PROCESS INICIADO"), op + u("MONTANDO..."), op + u("MDF-E Nº 15"),
                           op + u("AJUSTANDO CONFIGURAÇÕES..."), op + u("GERANDO..."), op + u("ASSINANDO..."),
                           op + u("VALIDANDO..."), op + u("FINALIZANDO GRAVAÇÃO DOS DADOS, CHAVE = ") + chave,
                           op + u("PROCESSO CONCLUÍDO")}));
    // An entry reads operation, situation, key and protocol. The last field is empty here because
    // nothing has been authorised yet.
    EXPECT_EQ(arquivo(), QStringList{u("GERAR|XML GERADO|") + chave + u("|")});
    const QString xml = xmlArquivado(u("XML GERADO"));
    EXPECT_EQ(esquemateste::errosDeEsquema(xml, u("schemas/mdfe/mdfe_v3.00.xsd")), QString());
    // The signature is verified with xmlsec1, a tool independent of the code that signed; infMDFe
    // is the element whose Id the signature refers to.
    const auto [codigo, saida] = mdfeteste::xmlsec1Verificar(xml, "infMDFe");
    EXPECT_EQ(codigo, 0) << saida.toStdString();
    EXPECT_TRUE(autorizador->envios().isEmpty());
    // Only processed manifests are saved as files: the generated one is in
    // the archive alone.
    EXPECT_EQ(arquivosDoMes(QDir(pasta.path())), QStringList());
}

// A manifest without a number takes the next one at its first generation and
// keeps it when the validation refuses the XML (a driver without CPF): the
// corrected manifest is generated under that same number, and the generator
// gives no other.
TEST_F(MdfeEmissao, numero_dado_a_uma_geracao_recusada_fica_para_a_seguinte)
{
    // With the generator at 6 and MDF_NMDF at 0, the first generation must draw 7. The driver has
    // a name but nothing after the semicolon, which is what validation refuses.
    exec(u("SET GENERATOR GEN_MDFE_NUMERO TO 6"));
    exec(u("UPDATE MDFE SET MDF_NMDF = 0, MDF_RODO_CONDUTOR = 'JOAO DA SILVA;' WHERE MDF_UUID = '") +
         u(kCompleto) + u("'"));
    respostas->add(u("Gerar XML"), ui::mrOk);
    selecionar(kCompleto);
    MDFeRADU_GerarXML();
    ASSERT_FALSE(dialogos.isEmpty());
    EXPECT_TRUE(dialogos.last().startsWith(u("ERRO Erro Validando MDF-e: "))) << dialogos.last().toStdString();
    // The number is stored although generation failed, while the key and the archive stay empty.
    // Losing the 7 here would leave a gap in the numbering.
    EXPECT_EQ(col("MDF_NMDF"), u("7"));
    EXPECT_EQ(col("MDF_ENVIO_CHAVE"), QString());
    EXPECT_TRUE(arquivo().isEmpty());

    exec(u("UPDATE MDFE SET MDF_RODO_CONDUTOR = 'JOAO DA SILVA;12345678909' WHERE MDF_UUID = '") + u(kCompleto) +
         u("'"));
    dialogos.clear();
    selecionar(kCompleto);
    MDFeRADU_GerarXML();
    EXPECT_EQ(dialogos.last(), u("INFO Concluído: XML gerado e assinado!"));
    EXPECT_EQ(col("MDF_NMDF"), u("7"));
    // In the 44-digit key the number follows state (2), year and month (4), CNPJ (14), model (2)
    // and series (3). It therefore starts at position 25 and takes nine digits.
    EXPECT_EQ(col("MDF_ENVIO_CHAVE").mid(25, 9), u("000000007"));
    // GEN_ID with a step of 0 reads the generator without advancing it. Still 7 means that the
    // second generation drew no number.
    EXPECT_EQ(value(u("SELECT GEN_ID(GEN_MDFE_NUMERO, 0) FROM RDB$DATABASE")), u("7"));
}

TEST_F(MdfeEmissao, recusas_registram_e_nada_mudam)
{
    // No row selected: nothing logged.
    DM->DataCase.OpenDataSetSQL(u("MDF"), u("WHERE MDF_UUID = :V"), 0, {{u("V"), u("nenhum")}});
    MDFeRADU_GerarXML();
    MDFeRADU_GerarTransmitir();
    // One identical message for each of the two routines.
    EXPECT_EQ(dialogos, QStringList(2, u("ERRO Erro: Nenhum MDF-e selecionado!")));
    EXPECT_TRUE(logs(kCompleto).isEmpty());

    struct Caso
    {
        const char *nome;
        const char *update; // of the complete manifest
        const char *log;
        const char *dialogo;
    };
    // "nao" sets a column that has no bearing on the refusals, so the row is ready and the routine
    // gets as far as the question, which is answered with cancel. "(pergunta)" marks that no error
    // dialog is expected.
    const Caso casos[] = {
        {"chave", "MDF_ENVIO_CHAVE = '41261211222333000181580010000000151123456708'",
         "ERRO: CHAVE DE CONSULTA PREENCHIDA",
         "ERRO Erro: A chave de consulta está preenchida, por segurança o sistema cancelará a operação!\rSe "
         "você tem certeza que o MDF-e não foi enviado altere-o a e apague a chave de consulta para "
         "prosseguir."},
        {"protocolo", "MDF_ENVIO_PROTOCOLO = '941260000000001'", "ERRO: PROTOCOLO PREENCHIDO",
         "ERRO Erro: O protocolo de entrega está preenchido, por segurança o sistema cancelará a "
         "operação!\rSe "
         "você tem certeza que o MDF-e não foi enviado altere-o a e apague o protocolo de entrega para "
         "prosseguir."},
        {"nao", "MDF_INT_STATUS = NULL", "CANCELADO PELO USUÁRIO", "(pergunta)"},
    };
    // Only the last case reaches these answers: a filled key or protocol is refused before the
    // question is asked. Questions answered this way are not added to dialogos, hence the empty
    // list expected for "nao".
    respostas->add(u("Gerar XML"), ui::mrCancel);
    respostas->add(u("Gerar e Transmitir"), ui::mrCancel);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Both columns are cleared first, so that a case is refused for its own reason and not for
        // the value left by the one before.
        exec(u("UPDATE MDFE SET MDF_ENVIO_CHAVE = NULL, MDF_ENVIO_PROTOCOLO = NULL WHERE MDF_UUID = '") +
             u(kCompleto) + u("'"));
        exec(u("UPDATE MDFE SET ") + u(c.update) + u(" WHERE MDF_UUID = '") + u(kCompleto) + u("'"));
        // The values are read before the routines run and compared afterwards: a refusal must not
        // touch the row, its number included.
        const QString chave = col("MDF_ENVIO_CHAVE"), protocolo = col("MDF_ENVIO_PROTOCOLO");
        for (const auto &[rotina, operacao] : {std::pair{&MDFeRADU_GerarXML, "GERAR XML|"},
                                               std::pair{&MDFeRADU_GerarTransmitir, "GERAR E ENVIAR|"}}) {
            // Both routines log under the same manifest, so the log is emptied to keep the lines
            // of one out of the other's comparison.
            exec(u("DELETE FROM MDFE_LOG"));
            selecionar(kCompleto);
            dialogos.clear();
            rotina();
            EXPECT_EQ(logs(), (QStringList{u(operacao) + u("PROCESS INICIADO"), u(operacao) + u(c.log)}));
            if (QLatin1String(c.dialogo) != QLatin1String("(pergunta)"))
                EXPECT_EQ(dialogos, QStringList{u(c.dialogo)});
            else
                EXPECT_TRUE(dialogos.isEmpty()) << dialogos.join(u("\n")).toStdString();
        }
        EXPECT_EQ(col("MDF_ENVIO_CHAVE"), chave);
        EXPECT_EQ(col("MDF_ENVIO_PROTOCOLO"), protocolo);
        EXPECT_EQ(col("MDF_NMDF"), u("15"));
    }
    EXPECT_TRUE(arquivo().isEmpty());
    EXPECT_TRUE(autorizador->envios().isEmpty());

    // A key of blanks is no key.
    exec(u("UPDATE MDFE SET MDF_ENVIO_CHAVE = '    ', MDF_ENVIO_PROTOCOLO = NULL WHERE MDF_UUID = '") +
         u(kCompleto) + u("'"));
    // The same title was given a cancel above. The checks below hold only if this later answer
    // takes its place.
    respostas->add(u("Gerar XML"), ui::mrOk);
    selecionar(kCompleto);
    MDFeRADU_GerarXML();
    EXPECT_EQ(col("MDF_ENVIO_CHAVE").size(), 44);
    EXPECT_EQ(col("MDF_INT_STATUS"), u("XML GERADO"));
}

// Covers the synchronous send, which returns the result in the same call, and then a second send
// of the same manifest to show what accumulates in the row.
TEST_F(MdfeEmissao, gera_e_transmite_sincrono_duas_vezes)
{
    selecionar(kCompleto);
    entrypoints::RunCommand(u("GerareTransmitirXML1Click"), u("Gerar e Transmitir XML"), nullptr);
    ASSERT_EQ(autorizador->envios().size(), 1);
    EXPECT_TRUE(autorizador->envios().at(0).sincrono);
    const QString chave = col("MDF_ENVIO_CHAVE");
    ASSERT_EQ(chave.size(), 44) << dialogos.join(u("\n")).toStdString();
    EXPECT_EQ(col("MDF_ENVIO_PROTOCOLO"), u("941260000000001"));
    EXPECT_EQ(col("MDF_INT_STATUS"), u("TRANSMITIDO"));
    const QString lote = col("MDF_ENVIO_LOTE");
    // The batch number in the row is the generator's current value, read with a step of 0 so that
    // the check does not use one up.
    EXPECT_EQ(lote, value(u("SELECT GEN_ID(GEN_MDFE_LOTE, 0) FROM RDB$DATABASE")));
    // The key is also kept in the list of earlier keys, where it survives the user clearing
    // MDF_ENVIO_CHAVE.
    EXPECT_EQ(col("MDF_INT_CHAVESANTERIORES"), chave);
    EXPECT_EQ(MDFeUltimoProtocolo(), u("941260000000001"));
    const QString retorno =
        u("Recepção do MDF-e - Envio\r Codigo: 100\r Motivo/Descrição: Autorizado o uso do "
          "MDF-e\r Tempo Médio: 0");
    EXPECT_EQ(dialogos, (QStringList{u("? Gerar e Transmitir: Deseja gerar e transmitir este MDF-e?"),
                                     u("INFO Concluído: MDF-e transmitido com sucesso!\r") + retorno}));
    const QString op = u("GERAR E ENVIAR|");
    EXPECT_EQ(logs(), (QStringList{op + u("PROCESS INICIADO"), op + u("MONTANDO..."), op + u("MDF-E Nº 15"),
                                   op + u("AJUSTANDO CONFIGURAÇÕES..."), op + u("ENVIANDO"),
                                   op + u("ENVIADO COM SUCESSO, GRAVANDO DADOS..."),
                                   op + u("CHAVE = ") + chave, op + u("PROTOCOLO = 941260000000001"),
                                   op + u("RETORNO: ") + retorno, op + u("PROCESSO CONCLUÍDO")}));
    // The same entry as for a generation, but with the protocol filled in as its last field.
    EXPECT_EQ(arquivo(), QStringList{u("GERAR|TRANSMITIDO COM SUCESSO|") + chave + u("|941260000000001")});
    const QString proc = xmlArquivado(u("TRANSMITIDO COM SUCESSO"));
    // The archive holds the processed document, manifest and protocol together, so it is checked
    // against the procMDFe schema. The signature is verified again because wrapping the manifest
    // must not alter the signed part.
    EXPECT_EQ(esquemateste::errosDeEsquema(proc, u("schemas/mdfe/procMDFe_v3.00.xsd")), QString());
    const auto [codigo, saida] = mdfeteste::xmlsec1Verificar(proc, "infMDFe");
    EXPECT_EQ(codigo, 0) << saida.toStdString();
    // The authorised manifest is saved in the month's folder.
    EXPECT_TRUE(arquivosDoMes(QDir(pasta.path())).contains(u("TRANSMITIDOS/") + chave + u("-mdfe.xml")))
        << arquivosDoMes(QDir(pasta.path())).join(u(" ")).toStdString();

    // Sent again once the user cleared key and protocol: a second line.
    exec(u("UPDATE MDFE SET MDF_ENVIO_CHAVE = NULL, MDF_ENVIO_PROTOCOLO = NULL WHERE MDF_UUID = '") +
         u(kCompleto) + u("'"));
    // The row is selected again after the direct UPDATE so that the command works on the cleared
    // columns; a key still filled would be refused.
    selecionar(kCompleto);
    MDFeRADU_GerarTransmitir();
    // Number, series and date are unchanged, so the same key comes out again. It is appended after
    // a carriage return even though it is already in the list.
    EXPECT_EQ(col("MDF_INT_CHAVESANTERIORES"), chave + u("\r") + chave);
    EXPECT_EQ(col("MDF_ENVIO_LOTE").toInt(), lote.toInt() + 1);
}

TEST_F(MdfeEmissao, em_lote_com_tres_consultas_e_transmissao_do_xml_gerado)
{
    // CFG_MDFE_SINCRONO works the other way round from its name: 1 sends in a batch and 0
    // synchronously.
    mudar(u("UPDATE CONFIGURA SET CFG_MDFE_SINCRONO = 1"));
    autorizador->vezesEmProcessamento = 2;
    selecionar(kCompleto);
    MDFeRADU_GerarTransmitir();
    ASSERT_EQ(autorizador->envios().size(), 1);
    EXPECT_FALSE(autorizador->envios().at(0).sincrono);
    // Two answers say that the batch is still being processed and the third brings the result,
    // which makes three queries of the receipt.
    EXPECT_EQ(autorizador->consultasRecibo(), 3);
    EXPECT_EQ(col("MDF_INT_STATUS"), u("TRANSMITIDO")) << dialogos.join(u("\n")).toStdString();
    EXPECT_EQ(col("MDF_ENVIO_PROTOCOLO"), u("941260000000001"));
    EXPECT_EQ(col("MDF_ENVIO_LOTE"), autorizador->envios().at(0).idLote);

    // A generated XML goes as a batch even when the settings say
    // synchronous.
    mudar(u("UPDATE CONFIGURA SET CFG_MDFE_SINCRONO = 0"));
    exec(u("UPDATE MDFE SET MDF_ENVIO_CHAVE = NULL, MDF_ENVIO_PROTOCOLO = NULL WHERE MDF_UUID = '") +
         u(kCompleto) + u("'"));
    exec(u("DELETE FROM MDFE_LOG"));
    selecionar(kCompleto);
    MDFeRADU_GerarXML();
    const QString chave = col("MDF_ENVIO_CHAVE");
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(col("MDF_ENVIO_PROTOCOLO"), QString());
    dialogos.clear();
    entrypoints::RunCommand(u("ransmitirXML1Click"), u("Transmitir XML"), nullptr);
    // The envios list keeps growing through the test, so the first send is entry 0 and this one is
    // entry 1.
    ASSERT_EQ(autorizador->envios().size(), 2);
    EXPECT_FALSE(autorizador->envios().at(1).sincrono);
    EXPECT_EQ(col("MDF_INT_STATUS"), u("TRANSMITIDO")) << dialogos.join(u("\n")).toStdString();
    // The key is the one stored by the generation: the archived XML is sent as it is, not built
    // again.
    EXPECT_EQ(col("MDF_ENVIO_CHAVE"), chave);
    EXPECT_EQ(col("MDF_ENVIO_PROTOCOLO"), u("941260000000001"));
    EXPECT_EQ(dialogos.first(), u("? Transmitir XML: Deseja transmitir este MDF-e para a receita?"));
    // The generation just before logged under its own prefix, so only the lines of the
    // transmission are kept. The first six are compared, up to the point where the send has
    // succeeded.
    const QStringList l = logs().filter(u("ENVIAR XML|"));
    ASSERT_GE(l.size(), 6);
    EXPECT_EQ(l.mid(0, 6), (QStringList{u("ENVIAR XML|PROCESSO INICIADO"), u("ENVIAR XML|MDFE OS Nº 15"),
                                        u("ENVIAR XML|AJUSTANDO CONFIGURAÇÕES..."),
                                        u("ENVIAR XML|CARREGANDO XML"), u("ENVIAR XML|ENVIANDO"),
                                        u("ENVIAR XML|ENVIADO COM SUCESSO, GRAVANDO DADOS...")}));

    // Nothing generated: refused.
    selecionar(kSimples);
    // kSimples has had no XML generated, so the routine refuses it without asking the question.
    dialogos.clear();
    MDFeRADU_TransmitirXML();
    EXPECT_EQ(dialogos,
              QStringList{u("ERRO Erro: O XML do MDF-e não foi gerado, impossível transmitir!\rEsta "
                            "função é usada apenas para transmitir xml previamente gerado.")});
    EXPECT_EQ(logs(kSimples).last(), u("ENVIAR XML|ERRO: O XML NÃO FOI GERADO"));
}

// An HTTP error and an answer that comes too late must end the same way: the row untouched and
// ready for another try, with the XML kept both in the error folder and in the archive.
TEST_F(MdfeEmissao, falha_do_servico_e_tempo_esgotado_salvam_e_arquivam)
{
    fiscalteste::Roteiro erro500;
    erro500.status = 500;
    erro500.corpo = "erro interno";
    fiscalteste::Roteiro lento =
        fiscalteste::roteiroMDFe(u("MDFeRecepcaoSinc"), u("mdfeRecepcao"), u("<x/>"));
    // The answer takes 2.5 seconds while TIMEOUT is set to 1 second, so the client gives up first.
    // The single attempt keeps a failed send from being repeated.
    lento.atrasoMs = 2500;
    SaveConfig(u("NFE_CONEXAO"), u("TIMEOUT"), u("1"));
    SaveConfig(u("NFE_CONEXAO"), u("TENTATIVAS"), u("1"));
    for (const auto &[nome, roteiro] : {std::pair{"500", erro500}, std::pair{"tempo", lento}}) {
        SCOPED_TRACE(nome);
        // The archive and the error folder are emptied for each round. Exactly one entry in each
        // can then only come from this send.
        exec(u("DELETE FROM XMLS"));
        QDir(pasta.filePath(u("MDFE/2026-12/ERROTRANSMISSAO"))).removeRecursively();
        rotaSincrona(roteiro);
        selecionar(kCompleto);
        dialogos.clear();
        MDFeRADU_GerarTransmitir();
        EXPECT_EQ(col("MDF_ENVIO_CHAVE"), QString());
        EXPECT_EQ(col("MDF_ENVIO_PROTOCOLO"), QString());
        EXPECT_EQ(col("MDF_INT_STATUS"), QString());
        EXPECT_EQ(col("MDF_ENVIO_LOTE"), QString());
        const QStringList salvos = arquivosErro();
        ASSERT_EQ(salvos.size(), 1);
        EXPECT_TRUE(salvos.at(0).endsWith(u("-mdfe.xml")));
        const QStringList a = arquivo();
        ASSERT_EQ(a.size(), 1);
        // The key begins with 41, the state code of Paraná. It is recorded in the archive although
        // the row has none, so the failed attempt can still be traced.
        EXPECT_TRUE(a.at(0).startsWith(u("GERAR|ERRO DE TRANSMISSÃO|41"))) << a.at(0).toStdString();
        // The first dialog is the question and the second the error.
        ASSERT_EQ(dialogos.size(), 2);
        EXPECT_TRUE(dialogos.at(1).startsWith(u("ERRO Erro: "))) << dialogos.at(1).toStdString();
        EXPECT_TRUE(logs().last().startsWith(u("GERAR E ENVIAR|ERRO AO ENVIAR: ")));
    }
}

// A duplicate rejection may name the key already registered at the service. The row takes it over
// only when it can be read whole from the message and belongs to this manifest.
TEST_F(MdfeEmissao, rejeicao_de_duplicidade_so_aceita_chave_do_manifesto)
{
    const QString gerada = chaveGerada();
    ASSERT_EQ(gerada.size(), 44);
    // Built with the manifest's own number, 15. The other key carries 16, so it is well formed but
    // belongs to another manifest.
    const QString boa = chaveDe(15, 87654321);
    const QString forjada = chaveDe(16, 87654321);
    struct Caso
    {
        const char *nome;
        QString motivo;
        QString chaveFinal;
    };
    const QString inicio = u("Rejeição: Duplicidade de MDF-e, com diferença na Chave de Acesso [chMDFe:");
    const Caso casos[] = {
        {"boa", inicio + boa + u("][nProt:941260000000777]"), boa},
        {"forjada", inicio + forjada + u("][nProt:941260000000777]"), QString()},
        {"sem colchete", inicio + boa, QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Puts the row back to unsent, because an adopted key from the case before would make the
        // routine refuse before sending.
        exec(u("UPDATE MDFE SET MDF_ENVIO_CHAVE = NULL WHERE MDF_UUID = '") + u(kCompleto) + u("'"));
        exec(u("DELETE FROM XMLS"));
        rotaSincrona(fiscalteste::roteiroMDFe(
            u("MDFeRecepcaoSinc"), u("mdfeRecepcao"),
            u("<retMDFe versao=\"3.00\" xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><tpAmb>2</tpAmb>"
              "<verAplic>RS20261201</verAplic><cUF>41</cUF><cStat>204</cStat><xMotivo>") +
                c.motivo + u("</xMotivo></retMDFe>")));
        selecionar(kCompleto);
        dialogos.clear();
        MDFeRADU_GerarTransmitir();
        EXPECT_EQ(col("MDF_ENVIO_CHAVE"), c.chaveFinal);
        EXPECT_EQ(col("MDF_INT_STATUS"), QString());
        const QString nota = u("\r\rObservação: o campo chave do MDF-e foi alterado automaticamente para ") +
                             boa + u(". Use a função de consulta para obter o protocolo!");
        ASSERT_EQ(dialogos.size(), 2);
        EXPECT_TRUE(dialogos.at(1).startsWith(u("ERRO Erro: ") + c.motivo)) << dialogos.at(1).toStdString();
        // The note appears exactly when the key was adopted. It is built from boa in all cases, as
        // that is the only key that may be taken over.
        EXPECT_EQ(dialogos.at(1).endsWith(nota), !c.chaveFinal.isEmpty()) << dialogos.at(1).toStdString();
        // The archive records the key that was sent, not the one adopted from the message. Its
        // protocol stays empty although the rejection text carries an nProt: the user has to query
        // for it.
        EXPECT_EQ(arquivo(), QStringList{u("GERAR|ERRO DE DUPLICIDADE|") + gerada + u("|")});
    }
}

TEST_F(MdfeEmissao, denegacao_e_erro_com_chave_e_protocolo_guardados)
{
    const QString chave = chaveGerada();
    // The service answers 110, a denial, for this key alone. In a synchronous send that arrives as
    // a result with a protocol, not as an exception.
    autorizador->cStatManifesto.insert(chave, 110);
    // The answer without authorisation, as the store sees it: an information
    // dialog titled "Erro".
    respostas->add(u("Erro"), [this](QDialog &d) {
        // The cast to a reference throws if another kind of dialog carries this title. isHidden
        // tells whether the icon was hidden explicitly; isVisible would also be false while the
        // dialog itself is not yet shown.
        auto &f = dynamic_cast<TFrmDialog &>(d);
        dialogos << (f.ImInfo->isHidden() ? u("ERRO Erro: ") : u("INFO Erro: ")) + f.LblMens->text();
        if (!f.ImInfo->isHidden())
            apptest::saveScreen(&d, u("mdfe_envio_sem_autorizacao"));
        return 1;
    });
    MDFeRADU_GerarTransmitir();
    // Key and protocol are stored although the use was denied, while the status stays empty so
    // that the manifest does not pass for transmitted.
    EXPECT_EQ(col("MDF_ENVIO_CHAVE"), chave);
    EXPECT_EQ(col("MDF_ENVIO_PROTOCOLO"), u("941260000000001"));
    EXPECT_EQ(col("MDF_INT_STATUS"), QString());
    EXPECT_EQ(col("MDF_INT_CHAVESANTERIORES"), chave);
    ASSERT_EQ(dialogos.size(), 2);
    EXPECT_EQ(dialogos.at(1),
              u("INFO Erro: Erro no envio do MDF-e!\rRecepção do MDF-e - Envio\r Codigo: 110\r "
                "Motivo/Descrição: Uso Denegado\r Tempo Médio: 0"));
    // The archive entry leaves the protocol field empty, unlike the row. The denial is still in
    // the archived XML, which is the processed document with its cStat 110.
    EXPECT_EQ(arquivo().last(), u("GERAR|ERRO DE TRANSMISSÃO|") + chave + u("|"));
    const QString proc = xmlArquivado(u("ERRO DE TRANSMISSÃO"));
    EXPECT_TRUE(proc.contains(u("<mdfeProc"))) << proc.left(300).toStdString();
    EXPECT_TRUE(proc.contains(u("<cStat>110</cStat>")));
    EXPECT_TRUE(
        logs().contains(u("GERAR E ENVIAR|OCORREU UM ERRO NO ENVIO: Recepção do MDF-e - Envio\r Codigo: "
                          "110\r Motivo/Descrição: Uso Denegado\r Tempo Médio: 0")));

    // The number is spent: generation refuses the row.
    dialogos.clear();
    MDFeRADU_GerarXML();
    EXPECT_EQ(logs().last(), u("GERAR XML|ERRO: CHAVE DE CONSULTA PREENCHIDA"));

    // In a batch the denial comes with the result, which the send raises:
    // the failure path, the row as it was.
    mudar(u("UPDATE CONFIGURA SET CFG_MDFE_SINCRONO = 1"));
    exec(u("UPDATE MDFE SET MDF_ENVIO_CHAVE = NULL, MDF_ENVIO_PROTOCOLO = NULL WHERE MDF_UUID = '") +
         u(kCompleto) + u("'"));
    selecionar(kCompleto);
    dialogos.clear();
    MDFeRADU_GerarTransmitir();
    // Unlike the synchronous denial, nothing is stored in the row: the exception ends the send
    // before any result is written.
    EXPECT_EQ(col("MDF_ENVIO_CHAVE"), QString());
    EXPECT_EQ(col("MDF_ENVIO_PROTOCOLO"), QString());
    EXPECT_EQ(col("MDF_INT_STATUS"), QString());
    ASSERT_EQ(dialogos.size(), 2);
    // The exception lists the manifests that were not confirmed, each with its code and reason, so
    // the denial is still readable in the dialog.
    EXPECT_TRUE(dialogos.at(1).startsWith(u("ERRO Erro: ")) &&
                dialogos.at(1).contains(u("Manifesto(s) não confirmado(s):")) &&
                dialogos.at(1).contains(u("->110-Uso Denegado")))
        << dialogos.at(1).toStdString();
    EXPECT_TRUE(logs().last().startsWith(u("GERAR E ENVIAR|ERRO AO ENVIAR: "))) << logs().last().toStdString();
    // Archived under the error without the denial's protocol, which would
    // count the entry as transmitted.
    EXPECT_EQ(arquivo().last(), u("GERAR|ERRO DE TRANSMISSÃO|") + chave + u("|"));
    EXPECT_FALSE(arquivosErro().isEmpty());
}

// While a batch waits for its result the event loop keeps running, so the user could click another
// command. The menu, its actions and the cursor must show and enforce that the screen is busy, and
// be restored on both ways out.
TEST_F(MdfeEmissao, envio_em_lote_deixa_a_tela_ocupada_e_a_devolve)
{
    mudar(u("UPDATE CONFIGURA SET CFG_MDFE_SINCRONO = 1"));
    autorizador->vezesEmProcessamento = 2;
    QMenu *menu = DM->PopupMenu(u("PopMDF"));
    ASSERT_NE(menu, nullptr);
    QAction *gerar = menu->findChild<QAction *>(u("GerarXML2Click"));
    ASSERT_NE(gerar, nullptr);
    // The waits between result queries run the event loop; a timer looks at
    // the screen while they do.
    int vistos = 0, ocupados = 0;
    QTimer relogioTela;
    // Each tick counts as seen, and as busy only if the menu and the action are disabled and the
    // wait cursor is on. overrideCursor is null when none is set, so it is tested before its shape
    // is read.
    QObject::connect(&relogioTela, &QTimer::timeout, [&] {
        ++vistos;
        if (!menu->isEnabled() && !gerar->isEnabled() && QApplication::overrideCursor() &&
            QApplication::overrideCursor()->shape() == Qt::WaitCursor)
            ++ocupados;
    });
    // Replaces the component's wait and ignores the time it asks for: each wait lasts 60 ms with a
    // tick about every 5 ms. The timer runs only inside the wait, so no tick falls before the
    // screen is locked or after it is released.
    mdf().Relogio.Aguardar = [&](int) {
        relogioTela.start(5);
        QDeadlineTimer fim(60);
        while (!fim.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        relogioTela.stop();
    };
    selecionar(kCompleto);
    MDFeRADU_GerarTransmitir();
    EXPECT_EQ(col("MDF_INT_STATUS"), u("TRANSMITIDO"));
    // Without at least one tick the equality below would hold as 0 to 0 and prove nothing.
    EXPECT_GT(vistos, 0);
    EXPECT_EQ(ocupados, vistos);
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(gerar->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Restored after a failure too.
    fiscalteste::Roteiro erro500;
    erro500.status = 500;
    // The batch reception itself now fails with HTTP 500, so the send ends by exception before any
    // receipt is queried.
    mdfewsteste::servico().rota(fiscalteste::caminhoMDFe(u("MDFeRecepcao")), erro500);
    exec(u("UPDATE MDFE SET MDF_ENVIO_CHAVE = NULL, MDF_ENVIO_PROTOCOLO = NULL WHERE MDF_UUID = '") +
         u(kCompleto) + u("'"));
    selecionar(kCompleto);
    MDFeRADU_GerarTransmitir();
    EXPECT_TRUE(logs().last().startsWith(u("GERAR E ENVIAR|ERRO AO ENVIAR: ")));
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(gerar->isEnabled());
    // A null cursor shows that each override was undone; Qt keeps them on a stack, and one left
    // over would keep the wait cursor on the whole application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
