// The SAT device's commands through the real driver and the fake device:
// every prompt cancelled or left empty sends nothing; the activation code
// typed is stored scrambled, also when the device refuses it; what each
// command sends; every answer judged into SATRETORNO; the status report and
// the end-to-end test.
#include "comandos_fixture.h"

#include "bibfiscal_xml.h"
#include "chavesconfig.h"
#include "entrypoints.h"
#include "esperados.h"
#include "radusat.h"
#include "sat_install.h"
#include "satradu_comandos.h"
#include "satradu_venda.h"
#include "testutil.h"
#include "vx_cripto.h"
#include "vx_inifile.h"

#include "platform/rtl/cp1252.h"

#include <QDir>

#include <functional>

namespace {

using sattest::SatComandos;

// Expected in what the device receives: once in the activation, twice in a row in the association.
const char *const kCNPJ = "11222333000181";

// Reads the setting as it is stored, still scrambled, whereas SATGetCodigoAtivacao gives back the
// readable code. Comparing the two shows that the typed text is not kept in the clear.
QString codigoGuardado()
{
    return LoadConfig(u("SAT"), u("CODIGOATIVA"), QString()).toString();
}

} // namespace

// Each prompt refused or answered empty ends the command with its message
// before anything reaches the device.
TEST_F(SatComandos, prompts_cancelados_ou_vazios_nao_enviam_nada)
{
    using Respostas = QList<QPair<QString, ui::ModalAnswer>>;
    // These titles are the keys under which answers are registered, so they must match the
    // windows' titles exactly. Activation and code change share the first one.
    const QString codigoAntigo = u("Informe o Código Antigo");
    const QString tipoCertificado = u("Informe o Tipo de Certificado");
    const QString tipoCodigo = u("Informe o Tipo de Código");
    const QString novoCodigo = u("Informe o Novo Código");
    const QString cancelada = u("Aviso: Operação cancelada!");
    // The answers follow the order of the prompts: all but the last let the routine go on, and the
    // last one ends it. An empty message means that the routine must end without any dialog.
    struct Caso
    {
        const char *nome;
        std::function<void()> rotina;
        Respostas respostas;
        QString mensagem;
    };
    // Each routine is stopped at each of its prompts in turn. Reaching a later prompt needs valid
    // answers to the earlier ones: stopping the code change at the new code takes a typed old code
    // and a chosen type first.
    const QList<Caso> casos = {
        {"ativar, código cancelado",
         SATRADU_Ativar,
         {{codigoAntigo, ui::answerResult(ui::mrCancel)}},
         cancelada},
        {"ativar, código vazio",
         SATRADU_Ativar,
         {{codigoAntigo, digitar(QString())}},
         u("Erro: Você não informou o código de ativação, operação cancelada!")},
        {"ativar, tipo cancelado",
         SATRADU_Ativar,
         {{codigoAntigo, confirmar()}, {tipoCertificado, ui::answerResult(ui::mrCancel)}},
         cancelada},
        {"ativar, tipo não escolhido",
         SATRADU_Ativar,
         {{codigoAntigo, confirmar()}, {tipoCertificado, escolherLinha(-1)}},
         u("Erro: Você não selecionou o tipo de certificado, operação cancelada!")},
        {"trocar, antigo cancelado",
         SATRADU_TrocarCodigoAtiva,
         {{codigoAntigo, ui::answerResult(ui::mrCancel)}},
         cancelada},
        {"trocar, antigo vazio",
         SATRADU_TrocarCodigoAtiva,
         {{codigoAntigo, digitar(QString())}},
         u("Erro: Você não informou o código antigo, operação cancelada!")},
        {"trocar, tipo cancelado",
         SATRADU_TrocarCodigoAtiva,
         {{codigoAntigo, digitar(u("X"))}, {tipoCodigo, ui::answerResult(ui::mrCancel)}},
         cancelada},
        {"trocar, tipo não escolhido",
         SATRADU_TrocarCodigoAtiva,
         {{codigoAntigo, digitar(u("X"))}, {tipoCodigo, escolherLinha(-1)}},
         u("Erro: Você não selecionou o tipo de código, operação cancelada!")},
        {"trocar, novo cancelado",
         SATRADU_TrocarCodigoAtiva,
         {{codigoAntigo, digitar(u("X"))},
          {tipoCodigo, escolherLinha(0)},
          {novoCodigo, ui::answerResult(ui::mrCancel)}},
         cancelada},
        {"trocar, novo vazio",
         SATRADU_TrocarCodigoAtiva,
         {{codigoAntigo, digitar(u("X"))}, {tipoCodigo, escolherLinha(1)}, {novoCodigo, digitar(QString())}},
         u("Erro: Você não informou o novo código, operação cancelada!")},
        {"sessão cancelada",
         [] { SATRADU_ConsultarNumeroSessao(-1); },
         {{u("Número de Sessão"), ui::answerResult(ui::mrCancel)}},
         cancelada},
        {"certificado não escolhido",
         SATRADU_ComunicarCertificado,
         {{u("QFileDialog"), ui::answerResult(QDialog::Rejected)}},
         u("Processo cancelado: Para continuar é necessário abrir um certiticado digital!")},
        {"certificado inexistente",
         SATRADU_ComunicarCertificado,
         {{u("QFileDialog"), escolher(pastaPrograma() + u("/falta.cer"))}},
         u("Erro: O certificado ") + pastaPrograma() + u("/falta.cer não foi encontrado!")},
        {"logs sem arquivo",
         SATRADU_ExtrairLogs,
         {{u("QFileDialog"), ui::answerResult(QDialog::Rejected)}},
         QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        dialogos.clear();
        responderDialogos();
        for (const auto &[titulo, resposta] : c.respostas)
            respostas->add(titulo, resposta);
        // Runs with only this case's answers added after the reset, so a prompt is met by the
        // answer meant for it.
        c.rotina();
        EXPECT_EQ(dialogos, c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
        // The record and the table are not emptied between cases, so anything sent or judged by an
        // earlier case would still show up here.
        EXPECT_EQ(recebidos(), QStringList());
        EXPECT_EQ(retornos(), QStringList());
    }
    // The empty code was never stored.
    EXPECT_EQ(SATGetCodigoAtivacao(), u(sattest::kCodigoAtivacao));
}

// The code typed is kept scrambled before the device is asked, so it stays
// also when the device refuses the activation (here: already active).
TEST_F(SatComandos, ativacao_guarda_o_codigo_digitado_mesmo_recusada)
{
    // Differs from the code the device is active with, so finding it stored afterwards can only
    // come from this prompt.
    respostas->add(u("Informe o Código Antigo"), digitar(u("Novo-Codigo-9")));
    respostas->add(u("Informe o Tipo de Certificado"), escolherLinha(1));
    SATRADU_Ativar();
    EXPECT_EQ(SATGetCodigoAtivacao(), u("Novo-Codigo-9"));
    EXPECT_FALSE(codigoGuardado().contains(u("Novo-Codigo-9")));
    // The second line of the list has index 1 and is sent as type 2; below, the list confirmed as
    // it opened sends type 1. The activation code itself does not appear in the record.
    EXPECT_EQ(recebidos(), QStringList{u("AtivarSAT|2|") + u(kCNPJ) + u("|41")});
    // The leading 0 is the helper's replacement for a null sale: this command belongs to none, yet
    // its refusal is still kept.
    EXPECT_EQ(retornos(), QStringList{u("0|04003|AtivarSAT")});
    ASSERT_EQ(dialogos.size(), 1);
    EXPECT_TRUE(dialogos[0].startsWith(u("Erro: A função AtivarSAT apresentou problemas: ")))
        << dialogos[0].toStdString();

    // A new device: the pre-filled code (the stored one) confirmed as it
    // came activates it with that code.
    QDir(pastaSat).remove(u("estado.txt"));
    // Without this the refused activation would stay in the record and the exact comparison below
    // would see two calls. A missing file reads as no calls.
    QFile::remove(pastaSat + u("/recebido.txt"));
    script({u("ativado=0")});
    dialogos.clear();
    responderDialogos();
    QString mostrado;
    respostas->add(u("Informe o Código Antigo"), confirmar(&mostrado));
    respostas->add(u("Informe o Tipo de Certificado"), confirmar());
    SATRADU_Ativar();
    // The prompt offers the code kept from the refused attempt, which is what lets the user simply
    // confirm it.
    EXPECT_EQ(mostrado, u("Novo-Codigo-9"));
    EXPECT_EQ(recebidos(), QStringList{u("AtivarSAT|1|") + u(kCNPJ) + u("|41")});
    EXPECT_EQ(SATGetCodigoAtivacao(), u("Novo-Codigo-9"));
    ASSERT_EQ(dialogos.size(), 1);
    EXPECT_TRUE(dialogos[0].startsWith(u("Informação: Função AtivarSAT executada com sucesso!\rSESSÃO ")));
    // The device now answers to the new code.
    dialogos.clear();
    // Asked silently, so only the stored answer tells the outcome: 10000 here, against the 10001
    // that a wrong code gets in the status report test.
    SATRADU_ConsultarStatusOperacional(true);
    EXPECT_EQ(retornos().last(), u("0|10000|ConsultarStatusOperacional"));

    // The code never reaches the answers' log.
    const QString satlog = rtl::fromCp1252(testutil::readFile(pasta.filePath(u("satlogmsg.txt"))));
    // The log is decoded from its Windows-1252 bytes before the search; the same code is then
    // looked for in the messages kept in the database.
    EXPECT_FALSE(satlog.contains(u("Novo-Codigo-9")));
    EXPECT_EQ(
        value(u("SELECT COUNT(*) FROM SATRETORNO WHERE SAR_INTER_MENSRETORNO CONTAINING 'Novo-Codigo'")),
        u("0"));
}

// The association sends the company's CNPJ as software house and issuer, and
// the stored signature; the commands without parameters send only their call.
TEST_F(SatComandos, comandos_enviados_e_respostas_julgadas)
{
    // Plain function pointers are enough because these routines take no arguments. A null recebido
    // stands for the association, whose text is put together at run time from the CNPJ and the
    // signature.
    struct Caso
    {
        void (*rotina)();
        const char *recebido;
        const char *retorno;
    };
    // The two CNPJs go as one parameter with nothing between them; only the signature is set apart
    // by a separator.
    const QString associacao = u("AssociarAssinatura|") + u(kCNPJ) + u(kCNPJ) + u("|") + u(sattest::kSignAC);
    const Caso casos[] = {
        {SATRADU_AssociarAssinatura, nullptr, "0|13000|AssociarAssinatura"},
        {SATRADU_Bloquear, "BloquearSAT", "0|16000|BloquearSAT"},
        {SATRADU_Desbloquear, "DesbloquearSAT", "0|17000|DesbloquearSAT"},
        {SATRADU_ConsultarSAT, "ConsultarSAT", "0|08000|ConsultarSAT"},
        {SATRADU_AtualizarSoftwareSAT, "AtualizarSoftwareSAT", "0|14000|AtualizarSoftwareSAT"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.retorno);
        // The device's record starts empty for each command, so it can be compared whole. The
        // answers pile up in the database, so only their last row is compared.
        QFile::remove(pastaSat + u("/recebido.txt"));
        dialogos.clear();
        c.rotina();
        EXPECT_EQ(recebidos(), QStringList{c.recebido ? u(c.recebido) : associacao});
        EXPECT_EQ(retornos().last(), u(c.retorno));
        ASSERT_EQ(dialogos.size(), 1);
        // The function's name is taken from the expected row: section 2 of "0|16000|BloquearSAT"
        // is BloquearSAT.
        EXPECT_TRUE(dialogos[0].startsWith(u("Informação: Função ") + u(c.retorno).section(u("|"), 2) +
                                           u(" executada com sucesso!")))
            << dialogos[0].toStdString();
    }
    // A blocked device refuses a sale until it is unblocked.
    SATRADU_Bloquear();
    // The same sale is tried twice: refused with 06006 while blocked, accepted with 06000
    // afterwards. The refused attempt must therefore leave the row free to be sent again.
    selecionar(910);
    SATRADU_Venda(true);
    EXPECT_EQ(retornos().last(), u("910|06006|EnviarDadosVenda"));
    SATRADU_Desbloquear();
    selecionar(910);
    SATRADU_Venda(true);
    EXPECT_EQ(retornos().last(), u("910|06000|EnviarDadosVenda"));
}

// The new code is stored when the old one typed was the stored one; else the
// user decides.
TEST_F(SatComandos, troca_de_codigo_guarda_o_novo_quando_convem)
{
    // Sets the code stored beforehand against the one left stored afterwards. The old code typed
    // is not part of a case, since it depends on what the previous case did to the device.
    struct Caso
    {
        const char *nome;
        QString guardadoAntes; // the stored code before the change
        int resposta;          // to the question, when asked
        bool perguntou;
        QString guardadoDepois;
    };
    const QString ativa = u(sattest::kCodigoAtivacao);
    const QList<Caso> casos = {
        {"antigo igual ao guardado", ativa, 1, false, u("Troca-1")},
        {"antigo diferente, sim", u("Outro"), 1, true, u("Troca-2")},
        {"antigo diferente, não", u("Outro"), 2, true, u("Outro")},
    };
    // The device takes the new code in every case, even when the user declines to store it, so the
    // value moves on: the initial code, then Troca-1, then Troca-2. The last case ends with the
    // device on Troca-3 and "Outro" still stored.
    QString doDispositivo = ativa; // the code the device answers to
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The counter gives the names the table expects: Troca-1 for the first case, Troca-2 for
        // the second.
        const QString novo = u("Troca-") + QString::number(++n);
        // Written scrambled with the same key the program uses, because the routine unscrambles
        // what it finds before comparing it with the typed code.
        config(u("SAT"), u("CODIGOATIVA"), Encripta(c.guardadoAntes, ChaveConfig(TChaveConfig::Sat)));
        QFile::remove(pastaSat + u("/recebido.txt"));
        dialogos.clear();
        responderDialogos();
        // Set in every case, even where no question is expected; the number of dialogs below tells
        // whether it was asked. Here 2 is the answer no.
        respostaDialogo[u("Atualizar Código")] = c.resposta;
        respostas->add(u("Informe o Código Antigo"), digitar(doDispositivo));
        respostas->add(u("Informe o Tipo de Código"), escolherLinha(1));
        respostas->add(u("Informe o Novo Código"), digitar(novo));
        SATRADU_TrocarCodigoAtiva();
        // The list line with index 1 goes out as type 2, and neither code shows in the record.
        EXPECT_EQ(recebidos(), QStringList{u("TrocarCodigoDeAtivacao|2")});
        EXPECT_EQ(retornos().last(), u("0|18000|TrocarCodigoDeAtivacao"));
        // The device's result comes first and the question second, so the question is at index 1
        // and only follows a change the device has already accepted.
        ASSERT_EQ(dialogos.size(), c.perguntou ? 2 : 1) << dialogos.join(u("\n")).toStdString();
        if (c.perguntou) {
            EXPECT_TRUE(dialogos[1].startsWith(u("Atualizar Código: Deseja atualizar o código de ativação")));
        }
        EXPECT_EQ(SATGetCodigoAtivacao(), c.guardadoDepois);
        doDispositivo = novo;
    }
}

// Only 0 to 999999 reach the device; a negative number is asked for.
TEST_F(SatComandos, numero_de_sessao_entre_0_e_999999)
{
    // One above the upper limit: refused by the program itself, with neither a call nor a stored
    // answer.
    SATRADU_ConsultarNumeroSessao(1000000);
    EXPECT_EQ(dialogos, QStringList{u("Erro: O número de sessão deve estar entre 0 e 999999!")});
    EXPECT_EQ(recebidos(), QStringList());
    EXPECT_EQ(retornos(), QStringList());

    // Both ends of the range must pass: 0 is a real session number and not a request to ask, while
    // -1 opens the prompt, where 999999 is typed.
    SATRADU_ConsultarNumeroSessao(0);
    respostas->add(u("Número de Sessão"), apptest::answerInput(u("999999")));
    SATRADU_ConsultarNumeroSessao(-1);
    EXPECT_EQ(recebidos(), (QStringList{u("ConsultarNumeroSessao|0"), u("ConsultarNumeroSessao|999999")}));
    EXPECT_EQ(retornos(),
              (QStringList{u("0|11003|ConsultarNumeroSessao"), u("0|11003|ConsultarNumeroSessao")}));

    // A sale's session gives the sale back, judged as a success.
    selecionar(910);
    // Issued silently, so that its session number can be read back from the answer stored for the
    // sale.
    SATRADU_Venda(true);
    const QString chave = sat().CFe().infCFe.ID;
    const int sessao = value(u("SELECT SAR_INTER_NUMEROSESSAO FROM SATRETORNO WHERE SAR_INTER_OPERA = "
                               "'EnviarDadosVenda'"))
                           .toInt();
    // Emptied so that the key found afterwards can only have come from the answer to the session
    // query.
    sat().CFe().Clear();
    dialogos.clear();
    SATRADU_ConsultarNumeroSessao(sessao);
    // The answer carries the sale's own code, 06000, instead of one from the 11 series, and is
    // still stored under the function that asked. The sale column stays empty, read here as 0.
    EXPECT_EQ(retornos().last(), u("0|06000|ConsultarNumeroSessao"));
    EXPECT_EQ(sat().CFe().infCFe.ID, chave);
    ASSERT_EQ(dialogos.size(), 1);
    EXPECT_TRUE(dialogos[0].startsWith(u("Informação: Função ConsultarNumeroSessao executada com sucesso!")));
}

// The network data sent are the component's network document, from the
// workstation's section SATREDE.
TEST_F(SatComandos, rede_envia_o_documento_da_rede)
{
    // Settings go in before the command, which builds the document from them. The address is then
    // looked for in the text, so that two equal but empty documents could not pass.
    config(u("SATREDE"), u("TIPO"), 2);
    config(u("SATREDE"), u("FIXO_IP"), u("10.0.0.9"));
    config(u("SATREDE"), u("FIXO_MASCARA"), u("255.255.255.0"));
    SATRADU_ConfigurarInterfaceRede();
    const QString documento = QString::fromUtf8(sat().Rede().AsXMLString());
    EXPECT_TRUE(documento.contains(u("10.0.0.9"))) << documento.toStdString();
    QString enviado = u("ConfigurarInterfaceDeRede|") + documento;
    // The record is read back by splitting at line breaks and dropping empty parts, so trailing
    // breaks are lost. They are removed from the expected text as well.
    while (enviado.endsWith(QLatin1Char('\n')))
        enviado.chop(1);
    // A document with line breaks takes up several entries of the record; joining them again gives
    // the single call.
    EXPECT_EQ(recebidos().join(QLatin1Char('\n')), enviado);
    EXPECT_EQ(retornos(), QStringList{u("0|12000|ConfigurarInterfaceDeRede")});
}

TEST_F(SatComandos, logs_extraidos_para_o_arquivo_escolhido)
{
    const QString arquivo = pastaPrograma() + u("/sat.log");
    // Registered before the command, which asks for the target file while it runs.
    respostas->add(u("QFileDialog"), escolher(arquivo));
    SATRADU_ExtrairLogs();
    // The whole file is compared, final line break included: the log is written as the device gave
    // it.
    EXPECT_EQ(QString::fromUtf8(testutil::readFile(arquivo)),
              u("20261215143000|SAT|info|Log do SAT falso\n"));
    EXPECT_EQ(retornos(), QStringList{u("0|15000|ExtrairLogs")});
    EXPECT_EQ(recebidos(), QStringList{u("ExtrairLogs")});
}

TEST_F(SatComandos, certificado_enviado_com_o_texto_do_arquivo)
{
    const QString arquivo = pastaPrograma() + u("/sat.cer");
    {
        // The file lives in its own block so that it is closed, and its text flushed to disk,
        // before the command reads it.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("-----BEGIN CERTIFICATE-----\nMIIBSAT\n-----END CERTIFICATE-----\n");
    }
    respostas->add(u("QFileDialog"), escolher(arquivo));
    SATRADU_ComunicarCertificado();
    // The three lines of the certificate reach the record as three entries, joined here. The final
    // line break is missing from the expected text because reading the record drops empty parts.
    EXPECT_EQ(
        recebidos().join(u("\n")),
        u("ComunicarCertificadoICPBRASIL|-----BEGIN CERTIFICATE-----\nMIIBSAT\n-----END CERTIFICATE-----"));
    EXPECT_EQ(retornos(), QStringList{u("0|05000|ComunicarCertificadoICPBRASIL")});
}

// The 17 lines of the report after a 28-field answer, opened in the viewer;
// after a failed query the report still shows the last status received.
TEST_F(SatComandos, relatorio_de_status)
{
    const QString arquivo = pastaPrograma() + u("/SAT_STATUS.TXT");
    selecionar(910);
    SATRADU_Venda(true); // a CF-e in the device's memory
    SATRADU_ConsultarStatusOperacional(false);
    EXPECT_EQ(abertos, QStringList{arquivo});
    const QByteArray primeiro = testutil::readFile(arquivo);
    // The comparison gives back an empty text when the report equals the stored sample. The bytes
    // are kept to be compared again after the failed query.
    EXPECT_EQ(teste::ConferirEsperado(u("sat/SAT_STATUS.TXT"), primeiro), QString());
    EXPECT_EQ(SATRADU_LinhasStatus().size(), 17);
    EXPECT_EQ(retornos().last(), u("0|10000|ConsultarStatusOperacional"));

    // A wrong code: the device refuses, the report keeps the last values.
    config(u("SAT"), u("CODIGOATIVA"), Encripta(u("errado"), ChaveConfig(TChaveConfig::Sat)));
    // The stored code no longer matches the device's, so the next query fails with 10001 instead
    // of 10000.
    dialogos.clear();
    SATRADU_ConsultarStatusOperacional(false);
    EXPECT_EQ(retornos().last(), u("0|10001|ConsultarStatusOperacional"));
    ASSERT_EQ(dialogos.size(), 1);
    EXPECT_TRUE(dialogos[0].startsWith(u("Erro: A função ConsultarStatusOperacional apresentou problemas")));
    // Byte for byte the first report: the refusal overwrote none of the status values. The viewer
    // still opens, for the second time, after the error dialog.
    EXPECT_EQ(testutil::readFile(arquivo), primeiro);
    EXPECT_EQ(abertos.size(), 2);

    // Silent: judged, no dialog, no report.
    QFile::remove(arquivo);
    dialogos.clear();
    SATRADU_ConsultarStatusOperacional(true);
    EXPECT_TRUE(dialogos.isEmpty());
    EXPECT_FALSE(QFile::exists(arquivo));
    // One answer for the sale and three for the status queries: successful, refused and silent.
    // The silent one is stored like the others.
    EXPECT_EQ(retornos().size(), 4);

    // No device configured: nothing at all.
    config(u("SAT"), u("MODELODLL"), 0);
    SATRADU_ConsultarStatusOperacional(false);
    EXPECT_TRUE(dialogos.isEmpty());
    EXPECT_FALSE(QFile::exists(arquivo));
    // Still four: without a device model the routine leaves before any query, so there is no
    // answer to store.
    EXPECT_EQ(retornos().size(), 4);
}

// The test CF-e (signAC of 344 zeros) marks the row as a test and is
// archived without protocol, so it never reads as transmitted.
TEST_F(SatComandos, teste_fim_a_fim_marca_a_venda_e_arquiva_sem_protocolo)
{
    selecionar(910);
    SATRADU_TesteFimaFim();
    // A reference to the component's own document, not a copy: anything that loads or clears a
    // CF-e changes what it shows. The key is copied out for the later comparisons.
    const TCFe &cfe = sat().CFe();
    const QString chave = cfe.infCFe.ID;
    ASSERT_EQ(chave.size(), 44) << dialogos.join(u("\n")).toStdString();
    EXPECT_EQ(cfe.ide.signAC, QString(344, QLatin1Char('0')));
    EXPECT_EQ(funcoesRecebidas(), QStringList{u("TesteFimAFim")});
    EXPECT_EQ(retornos(), QStringList{u("910|09000|TesteFimAFim")});
    ASSERT_EQ(dialogos.size(), 1);
    EXPECT_TRUE(dialogos[0].startsWith(u("Informação: Função TesteFimAFim executada com sucesso!")));

    EXPECT_EQ(coluna(910, u("SAT_INTER_CHAVE")), chave);
    // The mark is inverted: 0 means a test, while ordinary sales carry 1. The cancellation refuses
    // rows marked this way.
    EXPECT_EQ(coluna(910, u("SAT_INTER_TESTE")), u("0"));
    EXPECT_EQ(coluna(910, u("SAT_INTER_NSERIESAT")), u("900004019"));
    EXPECT_EQ(coluna(910, u("SAT_INTER_NCFE")), QString::number(cfe.ide.nCFe));
    // COALESCE replaces only a null, so NULO proves that the protocol was left unset and not
    // stored as an empty text. Reading the table without a filter also shows that this is the only
    // document archived.
    EXPECT_EQ(linhas(u("SELECT XML_TIPO, XML_OPERA, XML_STATUS, COALESCE(XML_PROTOCOLO, 'NULO'), XML_CHAVE, "
                       "XML_ID FROM XMLS")),
              QStringList{u("SAT CF-e|GERAR|TESTE FIM A FIM|NULO|") + chave + u("|SAT_910")});
    // The row is selected again before the search, so that the document is looked up with the
    // values the test has just written.
    selecionar(910);
    EXPECT_TRUE(XML_BuscarSAT(0).contains(chave));
    // The row is no longer sendable as a sale.
    dialogos.clear();
    SATRADU_Venda(false);
    // The list of calls has not grown: the sale was stopped before the device, though this time it
    // was sent with dialogs on.
    EXPECT_EQ(funcoesRecebidas(), QStringList{u("TesteFimAFim")});
}

// The configuration window's list of libraries and the SAT menu's commands.
TEST_F(SatComandos, entradas_registradas)
{
    QVariantMap v;
    // The routine answers through the map it is given, with the names in one text separated by
    // line breaks. Their order is checked too.
    ASSERT_TRUE(entrypoints::RunCall(u("SATRADU_XmlSignLibList"), v));
    EXPECT_EQ(v.value(u("Lista")).toString().split(u("\n")),
              (QStringList{u("xsNone"), u("xsXmlSec"), u("xsMsXml"), u("xsMsXmlCapicom"), u("xsLibXml2")}));
    // Only the registration is checked here, by name; a missing entry is reported with the
    // command's name.
    for (const char *c : {"AtivarSAT1Click",
                          "ComunicarCertificadoICPBrasil1Click",
                          "AssociarAssinatura1Click",
                          "BloquearSAT1Click",
                          "DesbloquearSAT1Click",
                          "ConfigurarInterfaceRede1Click",
                          "rocarCdigodeAtivao1Click",
                          "AtualizarSoftwareSAT1Click",
                          "ConsultarStatusOperaciona1Click",
                          "ConsultarSAT1Click",
                          "ExtrairLogs1Click",
                          "CancelarUltimaVenda1Click",
                          "ValidarXML1Click",
                          "esteFimaFim1Click",
                          "Salvarcpiadoxmldavendaselecionada1Click",
                          "Salvarcpiadoxmldecancelamentodavendaselecionada1Click",
                          "Salvarcpiadoxmldetodasasvendasnatela1Click",
                          "Salvarcpiadoxmldecancelamentodetodasasvendasnatela1Click",
                          "Gerarxmlesalvarusarapenascasonoconsigaenviarocupomparaenviaraodesenvolvedor1Click",
                          "Consultarnmerodesesso1Click"})
        EXPECT_TRUE(entrypoints::HasCommand(u(c))) << c;

    // The answers' list: the selected answer's session.
    entrypoints::RunCommand(u("Consultarnmerodesesso1Click"), QString(), nullptr);
    // No answer is selected yet, so the command stops with this message and no number is sent.
    EXPECT_EQ(dialogos, QStringList{u("Erro: Nenhum evento para consultar!")});
    SATRADU_ConsultarSAT();
    // The list is opened on the answer just stored, and its first row becomes the current one,
    // from which the command takes the session number.
    DM->DataCase.OpenDataSetSQL(u("SAR"), u("WHERE SAR_INTER_OPERA = 'ConsultarSAT'"), 0);
    DM->SAR.First();
    const QString sessao = DM->SAR.FieldByName(u("SAR_INTER_NUMEROSESSAO")).AsString();
    entrypoints::RunCommand(u("Consultarnmerodesesso1Click"), QString(), nullptr);
    // The number sent must be the one read from the row. The last call is compared because the
    // earlier ConsultarSAT is in the record as well.
    EXPECT_EQ(recebidos().last(), u("ConsultarNumeroSessao|") + sessao);
}
