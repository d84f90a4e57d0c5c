// The tax services' answers as the issuing reads them: the status query
// against the fake tax service (named by the store's own service table)
// through the note grid's commands, the answer texts of every service, and
// the tests and the protocol lookup made after a send.
#include "fiscal_fixture.h"

#include "bibfiscal_estado.h"
#include "bibfiscal_retorno.h"
#include "certificados_teste.h"
#include "chavesconfig.h"
#include "entrypoints.h"
#include "fiscal_install.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "radunfeservicos.h"
#include "respostas_nfe.h"
#include "servico_falso.h"
#include "vx_cripto.h"
#include "vx_dialog_form.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"

#include "dfenfe.h"
#include "platform/net/http.h"
#include "platform/ui/guardedcall.h"
#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include <functional>

using fiscaltest::FiscalTest;

namespace {

// Base for both groups of tests here. It creates the NF-e component and gives short access to it
// and to its service objects, whose answer fields a test can fill by hand without sending
// anything. StatusServicoTest adds a fake server for the tests that do send.
class RetornoNFeTest : public FiscalTest
{
  protected:
    void SetUp() override
    {
        FiscalTest::SetUp();
        // nfe() dereferences the component this creates, so no test code may touch nfe() or ws()
        // earlier.
        dmfiscal::CriarComponentes();
        // The issuing state is shared by the whole process. It is reset here and again in
        // TearDown, so that a flag such as EnvioLevantouErro can't leak from one test into the
        // next.
        NFeEmissaoEstado() = TNFeEmissaoEstado{};
    }
    void TearDown() override
    {
        NFeEmissaoEstado() = TNFeEmissaoEstado{};
        FiscalTest::TearDown();
    }
    TRADuNFe &nfe() { return *dmfiscal::NFe(); }
    TWebServices &ws() { return nfe().WebServices(); }
};

// A dialog as the user saw it.
struct Dialogo
{
    QString titulo;
    QString texto;
    bool erro = false;
};

// The answer returned keeps a reference to the list, so the list has to outlive the ModalAnswers
// it is added to.
ui::ModalAnswer verDialogo(QList<Dialogo> &vistos)
{
    return [&vistos](QDialog &d) {
        auto &f = static_cast<TFrmDialog &>(d);
        // isHidden() reads the icon's own flag. isVisible() would also depend on the dialog being
        // shown, and would say no for an icon that merely sits in a window not yet visible.
        vistos << Dialogo{f.windowTitle(), f.LblMens->text(), !f.ImError->isHidden()};
        // Static, so the numbering runs on over the calls and a later dialog doesn't overwrite an
        // earlier picture.
        static int grade = 0;
        apptest::saveScreen(&d, QStringLiteral("nfe_status_%1").arg(++grade));
        return 1;
    };
}

TEST_F(RetornoNFeTest, AnswerTextsOfEveryService)
{
    // From here on the answers are written straight into the service objects: the test is about
    // turning fields into text, and no request is made.
    TNFeStatusServico &st = ws().StatusServico();
    st.cStat = 107;
    st.xMotivo = QStringLiteral("Serviço em Operação");
    st.tMed = 2;
    TNFeRecepcao &envio = ws().Enviar();
    envio.cStat = 103;
    envio.xMotivo = QStringLiteral("Lote recebido com sucesso");
    envio.tMed = 1;
    TNFeRetRecepcao &ret = ws().Retorno();
    ret.cStat = 104;
    ret.xMotivo = QStringLiteral("Lote processado");
    ret.ChaveNFe = QStringLiteral("41261211222333000181550010000000121123456785");
    ret.Protocolo = QStringLiteral("141260000000012");
    // Blanks alone count as no message, which is why the receipt's text below ends at the
    // protocol.
    ret.xMsg = QStringLiteral("   ");
    TNFeInutilizacao &inu = ws().Inutilizacao();
    inu.cStat = 102;
    inu.xMotivo = QStringLiteral("Inutilização de número homologado");
    inu.Protocolo = QStringLiteral("141260000000044");
    TDistribuicaoDFe &dist = ws().DistribuicaoDFe();
    dist.RetDistDFeInt().cStat = 138;
    dist.RetDistDFeInt().xMotivo = QStringLiteral("Documento localizado");
    dist.RetDistDFeInt().ultNSU = QStringLiteral("000000000000201");
    dist.RetDistDFeInt().maxNSU = QStringLiteral("000000000000350");
    TAdministrarCSCNFCe &csc = ws().AdministrarCSCNFCe();
    csc.RetAdmCSCNFCe().cStat = 150;
    csc.RetAdmCSCNFCe().xMotivo = QStringLiteral("Consulta realizada");
    csc.RetAdmCSCNFCe().indOp = iop1;
    // Left without results for now, and expected to give an empty text; results are added further
    // down.
    TNFeEnvEvento &evento = ws().EnvEvento();

    // The service is held by its base type, as NFeRADU_TextoRetorno takes it, so the function
    // itself has to find out which service it was given.
    struct Caso
    {
        const char *nome;
        TDFeWebService *servico;
        QString texto;
    };
    // Lines are joined by a carriage return and a space, with no separator after the last one. The
    // labels are not uniform: the status query has "Código", the others here "Codigo", and the
    // comparison is exact.
    const Caso casos[] = {
        {"status", &st,
         QStringLiteral("Consulta de Status do Serviço\r Código: 107\r Motivo/Descrição: Serviço em Operação\r "
                        "Tempo Médio: 2")},
        {"batch send", &envio,
         QStringLiteral("Recepção da Nota Eletrônica - Envio\r Codigo: 103\r Motivo/Descrição: Lote recebido com "
                        "sucesso\r Tempo Médio: 1")},
        {"receipt without a message: five lines", &ret,
         QStringLiteral("Recepção da Nota Eletrônica - Retorno\r Codigo: 104\r Motivo/Descrição: Lote processado\r "
                        "Chave: 41261211222333000181550010000000121123456785\r Protocolo: 141260000000012")},
        {"voiding", &inu,
         QStringLiteral("Inutilização\r Codigo: 102\r Motivo/Descrição: Inutilização de número homologado\r "
                        "Protocolo: 141260000000044")},
        {"distribution", &dist,
         QStringLiteral("Distribuição DF-e\r Codigo: 138\r Motivo/Descrição: Documento localizado\r Último NSU: "
                        "000000000000201\r Maior NSU: 000000000000350")},
        {"CSC list without codes", &csc,
         QStringLiteral("Administrar CSC da NFC-e\r Codigo: 150\r Motivo/Descrição: Consulta realizada\r Operação: 1")},
        {"event answer without results", &evento, QString()},
        {"a service without a text", &ws().Recibo(), QString()},
        {"nor the registry", &ws().ConsultaCadastro(), QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // An exact match, so a missing, added or reordered line fails the case.
        EXPECT_EQ(NFeRADU_TextoRetorno(*c.servico), c.texto);
    }

    // The authority's message to the taxpayer follows the receipt's lines.
    ret.cMsg = 200;
    // The text is now more than blanks, so the block with cMsg and xMsg is added. endsWith() is
    // enough, as the lines in front were compared in the table.
    ret.xMsg = QStringLiteral("Contribuinte com pendência");
    EXPECT_TRUE(NFeRADU_TextoRetorno(ret).endsWith(
        QStringLiteral("Protocolo: 141260000000012\r ##### IMPORTANTE: MENSAGEM DA SEFAZ #####\r Código: 200\r "
                       "Mensagem: Contribuinte com pendência")));

    // Two codes: two pairs of lines.
    for (const auto &[id, codigo] : {std::pair{1, "A1B2C3D4E5F6G7H8"}, std::pair{2, "Z9Y8X7W6V5U4T3S2"}}) {
        auto *item = csc.RetAdmCSCNFCe().dadosCsc.New();
        item->idCsc = id;
        item->codigoCsc = QString::fromLatin1(codigo);
    }
    // The operation is printed as its number: iop1 gave "1" in the table, iop3 gives "3" here. The
    // pairs follow in the order they were added.
    csc.RetAdmCSCNFCe().indOp = iop3;
    EXPECT_TRUE(NFeRADU_TextoRetorno(csc).endsWith(
        QStringLiteral("Operação: 3\r Identificador: 1\r CSC: A1B2C3D4E5F6G7H8\r Identificador: 2\r CSC: "
                       "Z9Y8X7W6V5U4T3S2")));

    // An event answer: the first result's lines.
    TRetInfEvento &r = evento.EventoRetorno().RetInfEvento.New()->RetInfEvento;
    r.cStat = 135;
    r.xMotivo = QStringLiteral("Evento registrado e vinculado a NF-e");
    r.nProt = QStringLiteral("141260000000777");
    r.chNFe = QStringLiteral("41261211222333000181550010000000121123456785");
    evento.EventoRetorno().RetInfEvento.New()->RetInfEvento.cStat = 999;
    EXPECT_EQ(NFeRADU_TextoRetorno(evento),
              QStringLiteral("Envio da Nota Eletrônica\r Codigo: 135\r Motivo/Descrição: Evento registrado e vinculado "
                             "a NF-e\r Protocolo: 141260000000777\r Chave: "
                             "41261211222333000181550010000000121123456785"));

    // The note consult names the key asked for.
    TNFeConsulta &cons = ws().Consulta();
    // The consult keeps its key through a setter and not in a plain field, and the text is
    // expected to repeat the key that was asked for, ahead of the protocol.
    cons.setNFeChave(QStringLiteral("35240111222333000181550010000000011123456796"));
    cons.cStat = 100;
    cons.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    cons.Protocolo = QStringLiteral("135240000000001");
    EXPECT_EQ(NFeRADU_TextoRetorno(cons),
              QStringLiteral("Consulta da Nota Eletrônica\r Codigo: 100\r Motivo/Descrição: Autorizado o uso da NF-e\r "
                             "Chave: 35240111222333000181550010000000011123456796\r Protocolo: 135240000000001"));
}

TEST_F(RetornoNFeTest, SendTestsContingencyAndProtocol)
{
    // One send: the code answered to the batch, the code of the receipt, whether the send raised
    // an error, and what the two tests must then say.
    struct Envio
    {
        int cStatEnvio, cStatRetorno;
        bool levantou;
        bool transmitida, denegada;
    };
    // The two results are independent. 110 and 302 count as transmitted and denied at once, while
    // 539 with receipt 303 is denied but not transmitted. With 104 the receipt decides: 301 makes
    // it denied, 100 does not.
    const Envio envios[] = {
        {100, 0, false, true, false},  {150, 0, false, true, false},  {204, 0, false, false, false},
        {0, 0, false, false, false},   {100, 0, true, false, false},  {110, 0, false, true, true},
        {302, 0, false, true, true},   {104, 301, false, true, true}, {104, 100, false, true, false},
        {539, 303, false, false, true},
    };
    for (const Envio &e : envios) {
        SCOPED_TRACE(QStringLiteral("%1/%2 %3").arg(e.cStatEnvio).arg(e.cStatRetorno).arg(e.levantou).toStdString());
        ws().Enviar().cStat = e.cStatEnvio;
        ws().Retorno().cStat = e.cStatRetorno;
        // A raised error outweighs the code: 100 counts as transmitted without it and as not
        // transmitted with it.
        NFeEmissaoEstado().EnvioLevantouErro = e.levantou;
        EXPECT_EQ(NFETransmitidaSucesso(), e.transmitida);
        EXPECT_EQ(NFEDenegada(), e.denegada);
    }

    // The off-line forms are contingencies and say so in the note's log;
    // the service contingencies are not.
    exec(QStringLiteral("INSERT INTO NOTASFISCAIS (NTF_CODIGO, CON_CODIGO, NTF_MODELO) VALUES (8, 2, '65')"));
    // The note has to be the dataset's current row, since the log entry expected below carries its
    // code, 8.
    dm->NTF.Open();
    struct Forma
    {
        TdfeTipoEmissao forma;
        bool contingencia;
    };
    for (const Forma &f : {Forma{teNormal, false}, Forma{teContingencia, true}, Forma{teSCAN, false},
                           Forma{teDPEC, true}, Forma{teFSDA, true}, Forma{teSVCAN, false}, Forma{teSVCRS, false},
                           Forma{teSVCSP, false}, Forma{teOffLine, true}}) {
        SCOPED_TRACE(static_cast<int>(f.forma));
        // Emptied on each pass, so the query below sees only what this form of issue wrote.
        exec(QStringLiteral("DELETE FROM NOTASLOG"));
        nfe().Configuracoes().Geral().FormaEmissao = f.forma;
        // The call does more than answer: for an off-line form it also writes the log row checked
        // next, so it is made exactly once per pass.
        EXPECT_EQ(NFEContingenciaOFF(), f.contingencia);
        // The three columns are joined to compare the row at once. value() gives "<no row>" for an
        // empty table, which is the expected result of the other forms.
        EXPECT_EQ(value(QStringLiteral("SELECT NTF_CODIGO || '|' || NTL_OPERA || '|' || NTL_LOG FROM NOTASLOG")),
                  f.contingencia ? QStringLiteral("8|MONTA E/OU ENVIA NOTA|ENVIO EM CONTINGÊNCIA")
                                 : QStringLiteral("<no row>"));
    }

    // The protocol: the note's own first, then the receipt's, then the
    // receipt's first protocol; an empty list is no error.
    QString protocolo = QStringLiteral("antigo");
    // With no source filled, the variable comes back empty: the "antigo" it held must not survive
    // as if it were a protocol.
    GetProtocolo(protocolo);
    EXPECT_EQ(protocolo, QString());
    // The sources are filled from the last choice to the first, each with a protocol of its own,
    // so every step shows the stronger source winning over those already there.
    ws().Retorno().NFeRetorno().ProtDFe.New()->nProt = QStringLiteral("141260000000003");
    GetProtocolo(protocolo);
    EXPECT_EQ(protocolo, QStringLiteral("141260000000003"));
    ws().Retorno().Protocolo = QStringLiteral("141260000000002");
    GetProtocolo(protocolo);
    EXPECT_EQ(protocolo, QStringLiteral("141260000000002"));
    // A note whose own protocol is still empty must not hide the receipt's, so the result stays as
    // it was.
    nfe().NotasFiscais().Add();
    GetProtocolo(protocolo);
    EXPECT_EQ(protocolo, QStringLiteral("141260000000002"));
    nfe().NotasFiscais().Items(0).NFe().ProcNFe.nProt = QStringLiteral("141260000000001");
    GetProtocolo(protocolo);
    EXPECT_EQ(protocolo, QStringLiteral("141260000000001"));
}

// The status query against the fake tax service, which the store's own
// service table names; the A1 of the test authority is the workstation's
// certificate.
class StatusServicoTest : public RetornoNFeTest
{
  protected:
    // The order matters: the authority must exist before it issues the two certificates, the
    // server needs its certificate before it starts, and the service table needs the address of
    // the running server. A fatal ASSERT in here keeps the test body from running.
    void SetUp() override
    {
        RetornoNFeTest::SetUp();
        // Set ahead of everything that could send, and lifted in TearDown because the setting is
        // not tied to this fixture.
        net::setLoopbackOnly(true);
        QDir(pasta.path()).mkpath(QStringLiteral("ac"));
        fabrica = std::make_unique<certteste::Fabrica>(pasta.filePath(QStringLiteral("ac")));
        const certteste::Certificado servidor =
            fabrica->emitir(QStringLiteral("servidor"), certteste::pedidoServidor());
        // Kept as a member since its file and password go into the configuration below.
        a1 = fabrica->emitir(QStringLiteral("a1"), certteste::pedidoA1());
        servico = std::make_unique<fiscalteste::ServicoFalso>(servidor.arquivoCertPEM, servidor.arquivoChavePEM,
                                                              fabrica->arquivoCA());
        // Only the authority's file in the trusted folder.
        QDir(pasta.path()).mkpath(QStringLiteral("confiaveis"));
        QFile::copy(fabrica->arquivoCA(), pasta.filePath(QStringLiteral("confiaveis/ac.pem")));
        // The client accepts the fake server because this folder holds the authority that issued
        // the server's certificate.
        nfe().SSL().setPastaCertificadosAC(pasta.filePath(QStringLiteral("confiaveis")));
        gravarCert(QStringLiteral("CERT1"), a1.arquivoPFX);
        // The password is stored scrambled with the certificate key, not in plain text, as the
        // program decrypts it on reading.
        gravarCert(QStringLiteral("CERT2"),
                   Encripta(QString::fromLatin1(a1.senha), ChaveConfig(TChaveConfig::Certificado)));
        QFile tabela(pasta.filePath(QStringLiteral("DIReVUdUvizeduz.ini")));
        ASSERT_TRUE(tabela.open(QIODevice::WriteOnly));
        // The table has a section for the state and environment the tests query, with CRLF between
        // lines, and is written as Latin-1.
        tabela.write(fiscalteste::tabelaServicosNFe(*servico, QStringLiteral("PR"), QStringLiteral("H"))
                         .join(QStringLiteral("\r\n"))
                         .toLatin1());
        tabela.close();
        // The program's schema folder beside the executable.
        ASSERT_TRUE(QFile::link(testutil::sourcePath(QStringLiteral("schemas/nfe")),
                                pasta.filePath(QStringLiteral("SCHEMAS"))));
        exec(QStringLiteral("UPDATE CONFIGURA SET CFG_NFE_VERSAO = '4.00'"));
        SaveConfig(QStringLiteral("NFE_CONEXAO"), QStringLiteral("TIMEOUT"), QStringLiteral("2"));
    }
    void TearDown() override
    {
        // The server goes first, so it is no longer listening when the loopback limit is lifted.
        servico.reset();
        net::setLoopbackOnly(false);
        RetornoNFeTest::TearDown();
    }
    // Sets what the status address answers. Calling it again replaces the earlier answer, which
    // lets one test go through several.
    void responder(const fiscalteste::Roteiro &roteiro)
    {
        servico->rota(fiscalteste::caminhoNFe(QStringLiteral("NfeStatusServico")), roteiro);
    }
    void responder(int cStat, const QString &motivo)
    {
        fiscalteste::RespostaStatus r;
        r.cStat = cStat;
        r.xMotivo = motivo;
        // 41 is the code of Paraná, the state whose section SetUp wrote into the table.
        r.cUF = 41;
        responder(fiscalteste::roteiroNFe4(QStringLiteral("NFeStatusServico4"), fiscalteste::retConsStatServ(r)));
    }
    // Runs the command as the menu would and returns the dialogs it showed, in order. The list is
    // declared before the ModalAnswers, so it is destroyed after the object that refers to it.
    QList<Dialogo> consultar(const char *comando)
    {
        QList<Dialogo> vistos;
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("TFrmDialog"), verDialogo(vistos));
        entrypoints::RunCommand(QString::fromLatin1(comando), QString(), nullptr);
        return vistos;
    }

    std::unique_ptr<certteste::Fabrica> fabrica;
    certteste::Certificado a1;
    std::unique_ptr<fiscalteste::ServicoFalso> servico;
};

TEST_F(StatusServicoTest, AnswersOfTheServiceInTheirDialogs)
{
    responder(107, QStringLiteral("Serviço em Operação"));
    QList<Dialogo> vistos = consultar("ConsultarstatusdoservioHomologao1Click");
    // Fatal on purpose: the lines below index the list, and would read past its end if no dialog
    // had come.
    ASSERT_EQ(vistos.size(), 1);
    EXPECT_EQ(vistos[0].titulo, QStringLiteral("Status do Serviço"));
    EXPECT_FALSE(vistos[0].erro);
    EXPECT_TRUE(vistos[0].texto.startsWith(QStringLiteral("Consulta de Status do Serviço")));
    EXPECT_TRUE(vistos[0].texto.contains(QStringLiteral("Código: 107")));
    EXPECT_TRUE(vistos[0].texto.contains(QStringLiteral("Serviço em Operação")));
    ASSERT_EQ(servico->requisicoes().size(), 1);
    // The client certificate was the workstation's A1.
    EXPECT_TRUE(servico->requisicoes()[0].titular.contains("EMPRESA TESTE LTDA"));
    // The command chooses the environment and the model by itself. The NFC-e command further down
    // leaves moNFCe instead, and both get their answer from the one address set by responder().
    EXPECT_EQ(nfe().Configuracoes().WebServices().Ambiente, taHomologacao);
    EXPECT_EQ(nfe().Configuracoes().Geral().ModeloDF(), moNFe);

    responder(108, QStringLiteral("Serviço Paralisado Momentaneamente"));
    vistos = consultar("ConsultarstatusdoservioNFCeemHomologao1Click");
    ASSERT_EQ(vistos.size(), 1);
    EXPECT_EQ(vistos[0].titulo, QStringLiteral("Status do Serviço"));
    // The error icon follows the code: 107 is shown without it, 108 with it, although both are
    // proper answers under the same title.
    EXPECT_TRUE(vistos[0].erro);
    EXPECT_TRUE(vistos[0].texto.contains(QStringLiteral("Código: 108")));
    EXPECT_EQ(nfe().Configuracoes().Geral().ModeloDF(), moNFCe);

    // A request that brought no answer, its error taken by the component's
    // log handler: the plain failure.
    fiscalteste::Roteiro falha;
    falha.status = 500;
    falha.corpo = "falha interna";
    responder(falha);
    // Marking the error as handled keeps it from being raised, so the command goes on without an
    // answer and has to report that by itself. An unhandled error takes the path of the next test.
    nfe().OnGerarLog = [](const QString &, bool &tratado) { tratado = true; };
    vistos = consultar("ConsultarstatusdoservioHomologao1Click");
    // Taken off at once, so that later queries raise their errors again.
    nfe().OnGerarLog = nullptr;
    ASSERT_EQ(vistos.size(), 1);
    EXPECT_EQ(vistos[0].titulo, QStringLiteral("Erro"));
    EXPECT_EQ(vistos[0].texto, QStringLiteral("A consulta de status do serviço falhou!"));
}

TEST_F(StatusServicoTest, ATimeOutReachesTheGlobalHandler)
{
    fiscalteste::Roteiro lento = fiscalteste::roteiroNFe4(
        QStringLiteral("NFeStatusServico4"), fiscalteste::retConsStatServ(fiscalteste::RespostaStatus{}));
    // Room for the secure connection to be made on a slow (instrumented)
    // build before the wait runs out.
    lento.atrasoMs = 6000;
    // The delay has to outlast the client's time limit, or the answer would arrive and there would
    // be no error. The TIMEOUT of 3 saved next replaces the 2 from SetUp.
    responder(lento);
    SaveConfig(QStringLiteral("NFE_CONEXAO"), QStringLiteral("TIMEOUT"), QStringLiteral("3"));
    trataerros_start();
    ui::ModalAnswers respostas;
    // Cleared so that the single message expected below can only come from this command.
    mensagens.clear();
    // callGuarded stands in for the event loop's guard: it passes the exception to the global
    // handler and returns false instead of letting it out.
    const bool terminou = ui::callGuarded(nullptr, [] {
        entrypoints::RunCommand(QStringLiteral("ConsultarstatusdoservioHomologao1Click"), QString(), nullptr);
    });
    // The handler is taken down before the checks, so it doesn't stay installed if one of them
    // ends the test.
    trataerros_end();
    EXPECT_FALSE(terminou);
    ASSERT_EQ(mensagens.size(), 1);
    // The service had the request and would have answered 107 later: the
    // error is the wait that ran out, not a refused connection.
    EXPECT_TRUE(mensagens[0].startsWith(QStringLiteral("Erro: WebService Consulta Status serviço")))
        << mensagens[0].toStdString();
    // Exactly one: the request did reach the server, and it was not sent a second time after the
    // wait ran out.
    EXPECT_EQ(servico->requisicoes().size(), 1);
    // The command itself showed no dialog; the error was left wholly to the handler.
    EXPECT_TRUE(respostas.opened().isEmpty());
}

} // namespace
