// The SAT component over its real drivers: the fake SAT library loaded by its
// path in both conventions, the fake Integrador program for the MF-e driver.
// Every command end to end, the answers taken apart, the session check and
// its recovery, the files saved, the code pages, the refusals, and the log
// kept free of activation codes.
#include "certificados_teste.h"
#include "cfe_exemplos.h"
#include "esquema_cfe.h"
#include "integradorfalso_processo.h"
#include "raduintegradorsat.h"
#include "radusat.h"
#include "radusatclass.h"
#include "radusatextratoclass.h"
#include "radusatmfe_integrador.h"
#include "testutil.h"
#include "vx_caminhos.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <xmlsec/list.h>
#include <sys/mman.h>

namespace {

// Used both to activate the fake device and as the text the logs are searched for, so it has to be
// distinctive enough not to appear there by chance.
const char *const kCodigoSAT = "Ativa-SAT-77x";

struct CertificadosSAT
{
    // The order of the members matters: the factory works in this folder and the certificate is
    // issued by the factory, so each needs the ones declared before it.
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    certteste::Fabrica fabrica{pasta->path()};
    certteste::Certificado a1 = fabrica.emitir(QStringLiteral("a1"), certteste::pedidoA1());
};

CertificadosSAT &certificadosSAT()
{
    // Built on first use and kept until the process ends, so the certificate is issued once for
    // all the tests and its file is there whenever a script names it.
    static CertificadosSAT c;
    return c;
}

// The message of the SAT error a call raises; empty when it raises none.
template <typename F> QString erroSAT(F &&f)
{
    // Only the SAT component's own error type is turned into text. Any other exception passes
    // through and fails the test, unless the test converts it first.
    try {
        f();
    } catch (const ERADuSATErro &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// Every file under a folder, by its path relative to it.
QStringList arquivosSob(const QString &pasta)
{
    QStringList r;
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << QDir(pasta).relativeFilePath(it.next());
    // The iterator promises no order, so the list is sorted to be compared with a literal one.
    r.sort();
    return r;
}

// A device's state folder with its script; the component's files and log in
// the same temporary folder.
class SatComponente : public testing::TestWithParam<TRADuSATModelo>
{
  protected:
    void SetUp() override
    {
        m_dir = testutil::tempDir();
        m_pastaSat = pasta("sat");
        // The fake library finds its state folder through this variable, so it is set before any
        // test loads the library.
        qputenv("VX_SAT_FALSO", m_pastaSat.toLocal8Bit());
        roteiro({});
        sat.ArqLOG = arquivo("sat.log");
        // Reads the member at each call, so a test that changes the device's code only has to
        // assign codigo.
        sat.OnGetcodigoDeAtivacao = [this](QString &c) { c = codigo; };
        sat.OnGetsignAC = [](QString &s) { s = u("ASSINATURA-DO-AC-DE-TESTE"); };
        sat.ConfigArquivos().setPastaCFeVenda(pasta("vendas"));
        sat.ConfigArquivos().setPastaCFeCancelamento(pasta("cancelamentos"));
        sat.ConfigArquivos().setPastaEnvio(pasta("enviados"));
    }
    // The folder goes away with the fixture; the variable must not go on naming it for the tests
    // that follow.
    void TearDown() override { qunsetenv("VX_SAT_FALSO"); }

    QString arquivo(const char *nome) const { return QDir(m_dir->path()).filePath(QLatin1String(nome)); }
    QString pasta(const char *nome) const
    {
        // Unlike arquivo, which only builds a path, this also creates the folder.
        const QString p = arquivo(nome);
        QDir().mkpath(p);
        return p;
    }

    void roteiro(const QStringList &linhas)
    {
        // The base lines are written each time, so a test gives only what differs. The file is
        // replaced whole: a later call with an empty list takes back the settings of an earlier
        // one.
        QStringList tudo{u("certificado=") + certificadosSAT().a1.arquivoPFX,
                         u("senha=") + QString::fromLatin1(certificadosSAT().a1.senha),
                         u("ativado=1"),
                         u("codigoAtivacao=") + u(kCodigoSAT),
                         u("serie=900004019"),
                         u("relogio=20261215143000")};
        tudo << linhas;
        QFile f(QDir(m_pastaSat).filePath(u("roteiro.txt")));
        // A fatal failure inside this helper leaves only the helper, and the test itself goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(tudo.join(u("\n")).toUtf8());
    }

    // The component on the fake library, initialised.
    void iniciar(TRADuSATModelo modelo = satDinamico_cdecl, const char *biblioteca = vx_sat_falso_lib)
    {
        // The model has to come first, since it cannot be changed once the component is
        // initialised. For the same reason a second call needs DesInicializar before it.
        sat.setModelo(modelo);
        sat.setNomeDLL(QString::fromUtf8(biblioteca));
        sat.Inicializar();
    }

    QString log() const { return QString::fromUtf8(testutil::readFile(arquivo("sat.log"))); }
    bool dispositivoChamado(int sessao) const
    {
        // The fake device leaves one file per session it has answered. Its absence shows that a
        // command never got as far as the device.
        return QFile::exists(QDir(m_pastaSat).filePath(QStringLiteral("sessao_%1.txt").arg(sessao)));
    }

    // Declared before the component, so the component is destroyed while its folder still exists.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_pastaSat;
    QString codigo = u(kCodigoSAT);
    TRADuSAT sat;
};

} // namespace

// ---- Answers taken apart ------------------------------------------------------

TEST(RADuSATResposta, campos_por_posicao)
{
    struct Caso
    {
        const char *resposta;
        int sessao, retorno, alerta;
        const char *mensagem;
        int codSefaz;
        const char *msgSefaz;
    } casos[] = {
        {"123456|06000|0000|Emitido|1234|Autorizado|QkFTRTY0|x", 123456, 6000, 0, "Emitido", 1234,
         "Autorizado"},
        {"123456|06000|1005|Emitido|0|Aviso|QkFTRTY0", 123456, 6000, 1005, "Emitido", 0, "Aviso"},
        {"1|08000|ABCD|5|Sefaz", 1, 8000, 0, "ABCD", 5, "Sefaz"},
        {"1|08000|12345|5|Sefaz", 1, 8000, 0, "12345", 5, "Sefaz"},
        {"x|y| Em operação |7|Msg ", 0, 0, 0, "Em operação", 7, "Msg"},
        {"Erro de comunicação", 0, 0, 0, "Erro de comunicação", 0, ""},
        {"5|06000|0000|curta", 5, 6000, 0, "5|06000|0000|curta", 0, ""},
    };
    // The third field counts as an alert only when it is four digits: 1005 is one, while ABCD and
    // 12345 are taken as the message and move the later fields one place forward. A single field
    // is all message. An answer with an alert but too few fields, such as 5|06000|0000|curta,
    // gives its whole text as the message.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.resposta);
        TRADuSATResposta r;
        r.setRetornoSAT(u(c.resposta));
        EXPECT_EQ(r.NumeroSessao, c.sessao);
        EXPECT_EQ(r.CodigoRetorno, c.retorno);
        EXPECT_EQ(r.CodigoAlerta, c.alerta);
        EXPECT_EQ(r.MensagemRetorno, u(c.mensagem));
        EXPECT_EQ(r.CodigoSEFAZ, c.codSefaz);
        EXPECT_EQ(r.MensagemSEFAZ, u(c.msgSefaz));
        EXPECT_EQ(r.RetornoTexto, u(c.resposta));
        EXPECT_EQ(r.RetornoLista, u(c.resposta).split(QLatin1Char('|')));
    }
    // Empty fields are kept, as positions would shift otherwise: four bars always make five
    // fields.
    TRADuSATResposta vazios;
    vazios.setRetornoSAT(u("1||||"));
    EXPECT_EQ(vazios.RetornoLista.size(), 5);
}

// A device that answers with megabytes of message: the messages the dialogs
// and the stored answer take are the first kilobyte and "…"; the answer
// itself stays whole.
TEST(RADuSATResposta, mensagens_longas_cortadas)
{
    const QString longa = QString(2 * 1024 * 1024, QLatin1Char('m'));
    // The limit is 1024 characters and the ellipsis comes on top, so a cut message has 1025.
    const QString cortada = longa.left(1024) + QChar(0x2026);
    TRADuSATResposta r;
    r.setRetornoSAT(u("123456|06000|0000|") + longa + u("|1234|") + longa);
    EXPECT_EQ(r.MensagemRetorno, cortada);
    EXPECT_EQ(r.MensagemSEFAZ, cortada);
    EXPECT_EQ(r.RetornoLista.at(3), longa);
    // An answer without bars takes another path to the message and has to be cut there too.
    r.setRetornoSAT(longa);
    EXPECT_EQ(r.MensagemRetorno, cortada);
}

// ---- Settings ------------------------------------------------------------------

TEST(RADuSATConfig, pagina_utf8_pastas_e_separacao_por_data)
{
    TRADuSAT sat;
    TRADuSATConfig &c = sat.Config();
    EXPECT_EQ(c.objectName(), u("RADuSATConfig"));
    EXPECT_EQ(sat.ConfigArquivos().objectName(), u("RADuSATConfigArquivos"));
    EXPECT_DOUBLE_EQ(c.infCFe_versaoDadosEnt, 0.07);
    EXPECT_EQ(c.ide_tpAmb, taHomologacao);
    EXPECT_EQ(c.emit_cRegTribISSQN, RTISSMicroempresaMunicipal);
    EXPECT_FALSE(c.EhUTF8());
    // UTF-8 is not a setting of its own but the code page 65001 seen as yes or no.
    c.setEhUTF8(true);
    EXPECT_EQ(c.PaginaDeCodigo(), 65001);
    c.setEhUTF8(false);
    EXPECT_EQ(c.PaginaDeCodigo(), 0);
    c.setPaginaDeCodigo(1252);
    // Turning UTF-8 off resets the page only when it was UTF-8; a page chosen explicitly, here
    // 1252, is left alone.
    c.setEhUTF8(false);
    EXPECT_EQ(c.PaginaDeCodigo(), 1252);
    // The setting is handed on to the SSL configuration, which is where the signing library is
    // read from.
    c.setXmlSignLib(xsLibXml2);
    EXPECT_EQ(sat.SSL().SSLXmlSignLib(), xsLibXml2);

    TRADuSATConfigArquivos &a = sat.ConfigArquivos();
    EXPECT_TRUE(a.PastaCFeVenda().endsWith(u("/Vendas")));
    EXPECT_TRUE(a.PastaCFeCancelamento().endsWith(u("/Cancelamentos")));
    EXPECT_TRUE(a.PastaEnvio().endsWith(u("/Enviado")));
    // Outer blanks and any run of final separators, of both kinds, are removed, so later joins do
    // not double them.
    a.setPastaEnvio(u("  /tmp/envio/\\/ "));
    EXPECT_EQ(a.PastaEnvio(), u("/tmp/envio"));
    EXPECT_EQ(a.PrefixoArqCFe, u("AD"));
    EXPECT_EQ(a.PrefixoArqCFeCanc, u("ADC"));

    // A day folder exists only inside a month folder: asking for days turns months on, and turning
    // months off takes the days away too.
    a.setSepararPorDia(true);
    EXPECT_TRUE(a.SepararPorMes());
    a.setSepararPorMes(false);
    EXPECT_FALSE(a.SepararPorDia());

    const QDate data(2026, 3, 9);
    struct Caso
    {
        bool cnpj, modelo, ano, mes, dia;
        const char *esperado;
    } casos[] = {
        {false, false, false, true, false, "/p/202603/"},
        {false, false, true, true, false, "/p/2026/03/"},
        {false, false, true, false, false, "/p/2026/"},
        {false, false, false, true, true, "/p/202603/09/"},
        {true, true, true, true, true, "/p/11222333000181/CFe/2026/03/09/"},
    };
    // Without a year level the month carries the year, 202603; with one, it is split into 2026/03.
    // The order of the parts is fixed: CNPJ, model, year, month, day.
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.esperado);
        a.SepararPorCNPJ = k.cnpj;
        a.SepararPorModelo = k.modelo;
        a.SepararPorAno = k.ano;
        // The month is set before the day because setting it to false would also clear the day.
        a.setSepararPorMes(k.mes);
        a.setSepararPorDia(k.dia);
        EXPECT_EQ(a.CalcularPasta(u("/p"), u("11.222.333/0001-81"), data), u(k.esperado));
    }
    // Without digits of its own the issuer's CNPJ; OnCalcPath has the last word.
    c.emit_CNPJ = u("34.765.812/0001-40");
    a.SepararPorModelo = false;
    a.SepararPorAno = false;
    a.setSepararPorMes(false);
    EXPECT_EQ(a.CalcularPasta(u("/p/"), QString(), data), u("/p/34765812000140/"));
    // The handler changes the path in place, after the component's own parts are in it; the final
    // separator is added after the handler, as the result shows.
    sat.OnCalcPath = [](QString &p, const QString &, const QDateTime &d) { p += d.toString(u("'dia'dd")); };
    EXPECT_EQ(a.CalcularPasta(u("/p"), QString(), data), u("/p/34765812000140/dia09/"));

    // Both settings classes reach the component through their owner, so any other owner is refused
    // in the constructor.
    QObject outro;
    EXPECT_EQ(erroSAT([&] { TRADuSATConfig x(&outro); }), u("Dono de TRADuSATConfig deve ser TRADuSAT"));
    EXPECT_EQ(erroSAT([&] { TRADuSATConfigArquivos x(&outro); }),
              u("Dono de TRADuSATConfig deve ser TRADuSAT"));
}

TEST(RADuSAT, nome_da_biblioteca_modelo_e_extrato)
{
    TRADuSAT sat;
    // A path ending in a separator has no file name and gets the default one, SAT.DLL; a path with
    // a file name is only trimmed.
    sat.setNomeDLL(u("  /opt/sat/  "));
    EXPECT_EQ(sat.NomeDLL(), u("/opt/sat/SAT.DLL"));
    sat.setNomeDLL(u(" /opt/sat/libsat.so "));
    EXPECT_EQ(sat.NomeDLL(), u("/opt/sat/libsat.so"));
    // A folder named without the final separator has a file part: unchanged.
    auto pasta = testutil::tempDir();
    sat.setNomeDLL(pasta->path());
    EXPECT_EQ(sat.NomeDLL(), pasta->path());

    EXPECT_EQ(sat.SAT().ModeloStr(), u("Não Definido"));
    EXPECT_EQ(erroSAT([] { TRADuSATClass semDono(nullptr); }),
              u("Essa Classe deve ser instanciada por TRADuSAT"));
    sat.setModelo(satDinamico_stdcall);
    EXPECT_EQ(sat.SAT().ModeloStr(), u("Emulador_SAT_Dinamico"));
    sat.setModelo(satDinamico_cdecl);
    EXPECT_EQ(sat.SAT().ModeloStr(), u("Emulador_SAT_Dinamico_cdecl"));
    // The refusal comes before anything is replaced, so the previous model is still in place
    // afterwards.
    EXPECT_EQ(erroSAT([&] { sat.setModelo(mfe_Integrador_XML); }),
              u("Componente RADuIntegrador não atribuido a RADuSAT"));
    EXPECT_EQ(sat.Modelo(), satDinamico_cdecl);

    // The extract printer and the component point at each other.
    TRADuSATExtratoClass extrato, outro;
    // Either side can make the link, and it is kept in both directions: when another printer takes
    // over, the former one loses its reference to the component.
    sat.setExtrato(&extrato);
    EXPECT_EQ(extrato.RADuSAT(), &sat);
    outro.setRADuSAT(&sat);
    EXPECT_EQ(sat.Extrato(), &outro);
    EXPECT_EQ(extrato.RADuSAT(), nullptr);
    {
        // Destroyed at the end of this block while still attached. The component must drop its
        // pointer then, or it would keep the address of a dead object.
        TRADuSATExtratoClass breve;
        sat.setExtrato(&breve);
        EXPECT_EQ(outro.RADuSAT(), nullptr);
    }
    EXPECT_EQ(sat.Extrato(), nullptr);
}

// ---- Refusals ---------------------------------------------------------------------

TEST_F(SatComponente, recusas_de_inicializacao_e_de_biblioteca)
{
    // A command before Inicializar is refused by the component itself, before any driver is asked.
    EXPECT_EQ(erroSAT([&] { sat.ConsultarSAT(); }), u("RADuSAT não foi inicializado corretamente"));
    // The base driver refuses every command, binding included.
    const QString naoImplementada = erroSAT([&] { sat.Inicializar(); });
    EXPECT_EQ(naoImplementada, u("Procedure: LoadDLLFunctions \r\n não implementada para o SAT: Não Definido"
                                 "\r\n\r\nConsulte o fabricante do equipamento SAT."));
    EXPECT_FALSE(sat.Inicializado());
    EXPECT_TRUE(
        erroSAT([&] {
            sat.SAT().EnviarDadosVenda(u("<x/>"));
        }).startsWith(u("Procedure: EnviarDadosVenda \r\n não implementada para o SAT: Não Definido")));

    sat.setModelo(satDinamico_stdcall);
    // A name with a folder is checked as a file first, so the message can say that it does not
    // exist. A bare name cannot be checked like that and shows up only when the first function is
    // missing.
    const QString ausente = arquivo("nada/libsat.so");
    sat.setNomeDLL(ausente);
    EXPECT_EQ(erroSAT([&] { sat.Inicializar(); }), u("Arquivo não encontrado: ") + ausente);
    // A bare name goes through the system's search.
    sat.setNomeDLL(u("libsat_que_nao_existe.so"));
    EXPECT_EQ(erroSAT([&] { sat.Inicializar(); }),
              u("Erro ao carregar a função: AssociarAssinatura na Biblioteca: libsat_que_nao_existe.so"));
    // A library without the functions stops at the first one missing.
    sat.setNomeDLL(u("libm.so.6"));
    EXPECT_EQ(erroSAT([&] { sat.Inicializar(); }),
              u("Erro ao carregar a função: AssociarAssinatura na Biblioteca: libm.so.6"));
    EXPECT_FALSE(sat.Inicializado());

    // Without ConsultarUltimaSessaoFiscal the library binds; the call raises.
    sat.setNomeDLL(u(vx_sat_falso_sem_ultima_lib));
    sat.Inicializar();
    EXPECT_TRUE(sat.Inicializado());
    EXPECT_EQ(erroSAT([&] { sat.SAT().ConsultarUltimaSessaoFiscal(); }),
              u("Erro ao carregar a função: ConsultarUltimaSessaoFiscal na Biblioteca: ") +
                  u(vx_sat_falso_sem_ultima_lib));
    EXPECT_EQ(sat.ConsultarSAT().split(u("|")).value(1), u("08000"));
    // The driver holds the loaded library, so changing the model requires DesInicializar first.
    EXPECT_EQ(erroSAT([&] { sat.setModelo(satDinamico_cdecl); }),
              u("Não é possível mudar o Modelo com o SAT Inicializado"));
    sat.DesInicializar();
    EXPECT_FALSE(sat.Inicializado());
    // The name of the library is still set, but its functions are unbound: the driver raises
    // instead of calling into a library it has released.
    EXPECT_EQ(erroSAT([&] { sat.SAT().ConsultarSAT(); }),
              u("Erro ao carregar a função: ConsultarSAT na Biblioteca: ") + u(vx_sat_falso_sem_ultima_lib));
    sat.setModelo(satDinamico_cdecl);

    // The full library answers the last fiscal session.
    sat.setNomeDLL(u(vx_sat_falso_lib));
    sat.Inicializar();
    EXPECT_FALSE(QString::fromUtf8(sat.SAT().ConsultarUltimaSessaoFiscal()).isEmpty());
}

TEST_F(SatComponente, ocupado_parametros_vazios_e_validacao)
{
    iniciar();
    QStringList eventos;
    QString recusa;
    // The event comes twice, when the flag goes up and when it comes down. Calling a second
    // command from inside the first is the simplest way to find the component busy.
    sat.OnAguardandoRespostaChange = [&] {
        eventos << (sat.AguardandoResposta() ? u("ocupado") : u("livre"));
        if (sat.AguardandoResposta())
            recusa = erroSAT([&] { sat.ConsultarSAT(); });
    };
    sat.ConsultarSAT();
    // Two entries only: the refused command neither raised nor lowered the flag.
    EXPECT_EQ(eventos, (QStringList{u("ocupado"), u("livre")}));
    // The message names the session in progress, and the number is still the same afterwards, so
    // the refused call did not draw a new one.
    EXPECT_EQ(recusa, u("SAT ocupado!\r\nAguardando resposta da sessão %1").arg(sat.numeroSessao()));
    EXPECT_FALSE(sat.AguardandoResposta());

    // Blank text counts as missing in each of these parameters, and the refusal names the
    // parameter.
    EXPECT_EQ(erroSAT([&] { sat.EnviarDadosVenda(u("  ")); }), u("Parâmetro: \"dadosVenda\" não informado"));
    EXPECT_EQ(erroSAT([&] { sat.CancelarUltimaVenda(u(" "), u("<x/>")); }),
              u("Parâmetro: \"chave\" não informado"));
    EXPECT_EQ(erroSAT([&] { sat.CancelarUltimaVenda(u("CFe1"), u(" ")); }),
              u("Parâmetro: \"dadosCancelamento\" não informado"));
    EXPECT_EQ(erroSAT([&] { sat.ExtrairLogs(u(" ")); }), u("Nome para Arquivo de Log não especificado"));

    QString msg;
    EXPECT_EQ(erroSAT([&] { sat.ValidarDadosVenda(u("<CFe/>"), msg); }), u("Config.ArqSchema não informado"));
    // The command is recorded before its settings are checked, so it can be read after a refusal.
    EXPECT_EQ(sat.Comando(), u("ValidarDadosVenda( <CFe/> )"));
    // The path is set but the file does not exist yet: the empty document is refused before the
    // schema is read.
    sat.Config().ArqSchema = arquivo("dadosVenda.xsd");
    EXPECT_EQ(erroSAT([&] { sat.ValidarDadosVenda(u("  "), msg); }),
              u("Parâmetro: \"dadosVenda\" não informado"));

    // Through the validation facade, with the signing library of the settings.
    QFile xsd(sat.Config().ArqSchema);
    ASSERT_TRUE(xsd.open(QIODevice::WriteOnly));
    // The smallest schema that can tell a good document from a bad one: a CFe with exactly one
    // infCFe.
    xsd.write("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
              "<xs:element name=\"CFe\"><xs:complexType><xs:sequence>"
              "<xs:element name=\"infCFe\" type=\"xs:string\"/>"
              "</xs:sequence></xs:complexType></xs:element></xs:schema>");
    xsd.close();
    sat.Config().setXmlSignLib(xsLibXml2);
    // The document is accepted with blanks around it, and success leaves the message empty.
    EXPECT_TRUE(sat.ValidarDadosVenda(u(" <CFe><infCFe>x</infCFe></CFe> "), msg)) << msg.toStdString();
    EXPECT_TRUE(msg.isEmpty());
    // A document that breaks the schema is a result, not an error: the call returns false and
    // explains it in msg, whereas the missing settings above raise.
    EXPECT_FALSE(sat.ValidarDadosVenda(u("<CFe><outro/></CFe>"), msg));
    EXPECT_FALSE(msg.isEmpty());
}

// A driver's error reaches the caller after the frame closed: the busy flag
// is down and the next command runs.
TEST_F(SatComponente, erro_do_driver_passa_depois_de_fechar_o_comando)
{
    raduintegrador::TRADuIntegrador integrador; // no folders: every send fails
    // Attached before the model is chosen, because that model is refused without an Integrador.
    sat.setIntegrador(&integrador);
    sat.setModelo(mfe_Integrador_XML);
    sat.Inicializar();
    bool mudou = false;
    sat.OnAguardandoRespostaChange = [&] { mudou = true; };
    EXPECT_EQ(erroSAT([&] {
                  try {
                      // The driver raises the file exchange's own exception type, which the helper
                      // would let through, so it is turned into the type the helper reads.
                      sat.ConsultarSAT();
                  } catch (const EComandoIntegradorException &e) {
                      throw ERADuSATErro(QString::fromUtf8(e.what()));
                  }
              }),
              u("Pastas do Integrador não configuradas"));
    // The flag did go up and come down again: the failure happened inside the command, not before
    // it, and the command was still closed.
    EXPECT_TRUE(mudou);
    EXPECT_FALSE(sat.AguardandoResposta());
    EXPECT_TRUE(sat.Comando().isEmpty());
    // An event answers in place of the driver, which has no folders and would fail again. That
    // this command runs at all shows the busy flag was lowered.
    sat.OnConsultarSAT = [&](QString &r) { r = QString::number(sat.numeroSessao()) + u("|08000|ok|0|"); };
    EXPECT_EQ(sat.ConsultarSAT().split(u("|")).value(1), u("08000"));
}

// ---- Every command end to end, in both conventions ------------------------------

TEST_P(SatComponente, comandos_de_ponta_a_ponta)
{
    iniciar(GetParam());
    TRADuSATConfigArquivos &a = sat.ConfigArquivos();
    a.SalvarCFe = true;
    a.SalvarCFeCanc = true;
    a.SalvarEnvio = true;
    a.setSepararPorMes(true);

    // The sale: sent, saved as sent, answered, decoded and saved as received.
    sat.PrepararCFe();
    cfeteste::RegimeNormal(sat.CFe());
    const QString venda = sat.EnviarDadosVenda();
    // Kept because each command draws a new number, and the consult further down asks for this
    // session.
    const int sessaoVenda = sat.numeroSessao();
    ASSERT_EQ(sat.Resposta().CodigoRetorno, 6000) << venda.toStdString();
    EXPECT_EQ(sat.RespostaComando(), venda);
    EXPECT_EQ(sat.Resposta().NumeroSessao, sessaoVenda);
    // After the answer, the component's document is the one the device signed, with the key and
    // serial number it received there.
    const QString chave = sat.CFe().infCFe.ID;
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(sat.CFe().ide.nserieSAT, 900004019);
    EXPECT_EQ(sat.CFe().Emit.CNPJ, u("11222333000181"));
    // The folder is the December 2026 of the script's clock.
    EXPECT_EQ(arquivosSob(a.PastaCFeVenda()), QStringList{u("202612/AD") + chave + u(".xml")});
    const QStringList enviados = arquivosSob(a.PastaEnvio());
    ASSERT_EQ(enviados.size(), 1);
    // Folder and stamp are matched only by their shape, the session exactly: it is padded to six
    // digits, so 123 would be 000123.
    EXPECT_TRUE(QRegularExpression(u("^\\d{6}/AD\\d{14}-%1-env\\.xml$")
                                       .arg(QString::number(sessaoVenda).rightJustified(6, QLatin1Char('0'))))
                    .match(enviados[0])
                    .hasMatch())
        << enviados[0].toStdString();
    const QByteArray enviado = testutil::readFile(QDir(a.PastaEnvio()).filePath(enviados[0]));
    // The saved copy has the XML declaration in front and no line break at the end.
    EXPECT_TRUE(enviado.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE(enviado.endsWith('\n'));
    EXPECT_TRUE(log().contains(u("  Tempo de Processamento: ")));

    // The cancellation built from the sale.
    const QString canc = sat.CancelarUltimaVenda();
    ASSERT_EQ(sat.Resposta().CodigoRetorno, 7000) << canc.toStdString();
    // The key in the cancellation carries the prefix CFe before its 44 digits, hence the
    // comparison from the right.
    EXPECT_EQ(sat.CFeCanc().infCFe.chCanc.right(44), chave);
    const QString chaveCanc = sat.CFeCanc().infCFe.ID;
    ASSERT_EQ(chaveCanc.size(), 44);
    EXPECT_EQ(arquivosSob(a.PastaCFeCancelamento()), QStringList{u("202612/ADC") + chaveCanc + u(".xml")});
    // The sent cancellation is named after the sale it cancels; the received one, above, after its
    // own key.
    EXPECT_TRUE(arquivosSob(a.PastaEnvio()).contains(u("202612/ADC") + chave + u("-env.xml")));

    // The end-to-end test: its own names.
    TCFe teste;
    // A separate document is prepared, so the test sale does not have to pass through the
    // component's own one before it is sent.
    sat.PrepararCFe(&teste);
    cfeteste::RegimeNormal(teste);
    sat.TesteFimAFim(QString::fromUtf8(teste.GerarXML(true)));
    ASSERT_EQ(sat.Resposta().CodigoRetorno, 9000) << sat.RespostaComando().toStdString();
    // The suffix keeps a test apart from real sales in the same folder. The key is read from the
    // component's document, which now holds the answer of the test.
    EXPECT_TRUE(
        arquivosSob(a.PastaCFeVenda()).contains(u("202612/AD") + sat.CFe().infCFe.ID + u("-teste.xml")));
    EXPECT_EQ(arquivosSob(a.PastaEnvio())
                  .filter(QRegularExpression(u("^\\d{6}/AD\\d{14}-\\d{6}-teste-env\\.xml$")))
                  .size(),
              1);

    // The status, by position.
    sat.ConsultarStatusOperacional();
    ASSERT_EQ(sat.Resposta().CodigoRetorno, 10000);
    EXPECT_EQ(sat.Resposta().RetornoLista.size(), 28);
    const TRADuSATStatus &s = sat.Status();
    EXPECT_EQ(s.NumeroSerie, u("900004019"));
    EXPECT_EQ(s.EnderecoMAC, u("00:11:22:33:44:55"));
    EXPECT_EQ(s.StatusLAN, slCONECTADO);
    EXPECT_EQ(s.NivelBateria, nbALTO);
    EXPECT_EQ(s.MemoriaTotal, u("4 Gbytes"));
    EXPECT_EQ(s.DataHoraAtual, QDateTime(QDate(2026, 12, 15), QTime(14, 30)));
    // Compared with the raw field at position 22, so the reading of that position is checked
    // without fixing a key that differs on every run.
    EXPECT_EQ(s.UltimoCFeMemoria, sat.Resposta().RetornoLista[22]);
    EXPECT_EQ(s.VencimentoCertificado, QDateTime(QDate(2030, 12, 31), QTime(0, 0)));
    EXPECT_EQ(s.EstadoOperacao, eoDESBLOQUEADO);
    EXPECT_EQ(sat.Rede().lanIP, u("192.168.0.50"));
    EXPECT_EQ(sat.Rede().lanDNS2, u("8.8.4.4"));

    // The rest: each command reaches the device and its answer is kept.
    struct Comando
    {
        const char *nome;
        std::function<QString()> executar;
        int codigo;
    } comandos[] = {
        {"ConsultarSAT", [&] { return sat.ConsultarSAT(); }, 8000},
        {"AssociarAssinatura", [&] { return sat.AssociarAssinatura(u("11.222.333/0001-81"), u("QUJD")); },
         13000},
        {"AtivarSAT", [&] { return sat.AtivarSAT(1, u("11.222.333/0001-81"), 35); }, 4003},
        {"AtualizarSoftwareSAT", [&] { return sat.AtualizarSoftwareSAT(); }, 14000},
        {"BloquearSAT", [&] { return sat.BloquearSAT(); }, 16000},
        {"DesbloquearSAT", [&] { return sat.DesbloquearSAT(); }, 17000},
        {"ComunicarCertificadoICPBRASIL", [&] { return sat.ComunicarCertificadoICPBRASIL(u("CERT")); }, 5000},
        {"ConfigurarInterfaceDeRede", [&] { return sat.ConfigurarInterfaceDeRede(); }, 12000},
        {"ConsultarNumeroSessao", [&] { return sat.ConsultarNumeroSessao(sessaoVenda); }, 6000},
        {"TrocarCodigoDeAtivacao",
         [&] { return sat.TrocarCodigoDeAtivacao(QString(), 1, u("NOVOCODIGO77")); }, 18000},
    };
    // The change of activation code is the last row because the commands before it still send the
    // old one.
    for (const Comando &c : comandos) {
        SCOPED_TRACE(c.nome);
        const QString r = c.executar();
        EXPECT_EQ(sat.RespostaComando(), r);
        EXPECT_EQ(sat.Resposta().CodigoRetorno, c.codigo) << r.toStdString();
        // The consult is excepted by its code, 6000: it brings back the stored answer of the sale
        // and need not leave a file for its own session.
        EXPECT_TRUE(dispositivoChamado(sat.numeroSessao()) || c.codigo == 6000);
    }
    // The code changed: the new one works, and the old one no more.
    codigo = u("NOVOCODIGO77");
    sat.ConsultarStatusOperacional();
    EXPECT_EQ(sat.Resposta().CodigoRetorno, 10000);

    // The activation codes never reach the log.
    const QString texto = log();
    // The new code appears as asterisks in the recorded command, while the parameters that are not
    // secret stay visible.
    EXPECT_TRUE(texto.contains(u("Comando: TrocarCodigoDeAtivacao(, 1, *** )")));
    EXPECT_FALSE(texto.contains(u(kCodigoSAT)));
    EXPECT_FALSE(texto.contains(u("NOVOCODIGO77")));
    EXPECT_TRUE(QRegularExpression(u("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3} - NumeroSessao: "))
                    .match(texto)
                    .hasMatch());
}

// Only the TEST_P above runs once per convention. The TEST_F tests share the fixture but must not
// call GetParam; they choose the convention through iniciar.
INSTANTIATE_TEST_SUITE_P(Convencoes, SatComponente, testing::Values(satDinamico_cdecl, satDinamico_stdcall));

TEST_F(SatComponente, status_de_27_campos_e_logs_para_arquivo_lista_e_stream)
{
    // One field fewer than the usual 28. The missing one is UltimoCFeMemoria, and the fields after
    // it sit one place earlier, so the dates checked below would be wrong if they were read at
    // fixed positions.
    roteiro({u("camposStatus=27")});
    iniciar(satDinamico_stdcall);
    sat.ConsultarStatusOperacional();
    ASSERT_EQ(sat.Resposta().RetornoLista.size(), 27);
    EXPECT_TRUE(sat.Status().UltimoCFeMemoria.isEmpty());
    EXPECT_EQ(sat.Status().PrimeiroCFeMemoria, u("0"));
    EXPECT_EQ(sat.Status().UltimoEnvioCFe, QDateTime(QDate(2026, 12, 15), QTime(14, 30)));
    EXPECT_EQ(sat.Status().EmissaoCertificado, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    EXPECT_EQ(sat.Status().VencimentoCertificado, QDateTime(QDate(2030, 12, 31), QTime(0, 0)));

    const QString linha = u("20261215143000|SAT|info|Log do SAT falso");
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    // Old content longer than nothing at all must not survive: the stream is emptied before the
    // log is written, and the list further down is replaced, not extended.
    stream.write("conteudo antigo que some");
    sat.ExtrairLogs(stream);
    // Stream and file hold the line with a final line break; the list holds it without one.
    EXPECT_EQ(stream.data(), linha.toUtf8() + '\n');
    QStringList lista{u("antiga")};
    sat.ExtrairLogs(lista);
    EXPECT_EQ(lista, QStringList{linha});
    const QString arq = arquivo("logs.txt");
    sat.ExtrairLogs(arq);
    EXPECT_EQ(testutil::readFile(arq), linha.toUtf8() + '\n');
}

// The device signed the sale: a folder that cannot be written is logged,
// and the sale, its answer and its CF-e still come back.
TEST_F(SatComponente, falha_ao_gravar_o_cfe_recebido_nao_perde_a_venda)
{
    iniciar();
    // A plain file stands where a folder is needed, so creating the subfolder fails even for an
    // account that may write everywhere, which a test by permissions could not ensure.
    QFile ocupado(arquivo("ocupado"));
    ASSERT_TRUE(ocupado.open(QIODevice::WriteOnly));
    ocupado.close();
    sat.ConfigArquivos().setPastaCFeVenda(arquivo("ocupado") + u("/vendas"));
    sat.ConfigArquivos().SalvarCFe = true;
    sat.PrepararCFe();
    cfeteste::RegimeNormal(sat.CFe());
    sat.EnviarDadosVenda();
    // The return code is that of a normal sale: the failed save is only logged and does not reach
    // the caller as an error.
    EXPECT_EQ(sat.Resposta().CodigoRetorno, 6000);
    EXPECT_EQ(sat.CFe().infCFe.ID.size(), 44);
    EXPECT_TRUE(log().contains(u("  Erro ao gravar o arquivo: ") + arquivo("ocupado") + u("/vendas/AD")));
}

// ---- Code pages -------------------------------------------------------------------

TEST_F(SatComponente, respostas_em_cada_pagina_de_codigo)
{
    struct Caso
    {
        const char *pagina;
        uint16_t numero;
    } casos[] = {{"UTF-8", 65001}, {"Windows-1252", 1252}, {"IBM850", 850}, {"IBM852", 852}, {"IBM860", 860}};
    iniciar();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.pagina);
        // The script is rewritten with the library already loaded, and the next command answers in
        // the new page. Page and setting are changed together because the component decodes by its
        // setting.
        roteiro({u("pagina=") + u(c.pagina)});
        sat.Config().setPaginaDeCodigo(c.numero);
        sat.ConsultarSAT();
        EXPECT_EQ(sat.Resposta().CodigoRetorno, 8000);
        // Code page 852 has no "ã": the device writes the plain letter.
        EXPECT_EQ(sat.Resposta().MensagemRetorno,
                  c.numero == 852 ? u("SAT em operaçao") : u("SAT em operação"));
    }
}

// ---- Session check and recovery ---------------------------------------------------

TEST_F(SatComponente, sessao_divergente_aceita_sem_recuperacao)
{
    roteiro({u("sessaoErrada=1"), u("codigoSEFAZ=1234"), u("mensagemSEFAZ=Aviso da SEFAZ")});
    iniciar();
    QList<QPair<int, QString>> mensagens;
    sat.OnMensagemSEFAZ = [&](int cod, const QString &m) { mensagens << qMakePair(cod, m); };
    sat.ConsultarSAT();
    // The script makes the device answer with a session one higher than the one sent.
    const int n = sat.numeroSessao();
    EXPECT_EQ(sat.Resposta().NumeroSessao, n + 1);
    EXPECT_EQ(sat.Resposta().CodigoRetorno, 8000);
    EXPECT_TRUE(log().contains(
        u("   ERRO: Sessao retornada pelo SAT [%1], diferente da enviada [%2].").arg(n + 1).arg(n)));
    // Without ValidarNumeroSessaoResposta the difference is only logged: the answer is accepted
    // and no consult follows.
    EXPECT_FALSE(log().contains(u("Consultando Sessao")));
    EXPECT_EQ(mensagens, (QList<QPair<int, QString>>{qMakePair(1234, u("Aviso da SEFAZ"))}));
}

TEST_F(SatComponente, sessao_divergente_consulta_uma_vez_e_recusa)
{
    roteiro({u("sessaoErrada=1")});
    iniciar();
    sat.ValidarNumeroSessaoResposta = true;
    // Exactly two numbers are needed: 1000 for the command, 2000 for the consult. The first answer
    // says 1001 and starts the consult, whose answer says 1001 again. That differs from 2000, and
    // as the single attempt is used up, the error is raised.
    QList<int> sessoes{1000, 2000};
    sat.OnGetNumeroSessao = [&](int &n) { n = sessoes.takeFirst(); };
    EXPECT_EQ(erroSAT([&] { sat.ConsultarSAT(); }),
              u("ERRO: Sessao retornada pelo SAT [1001], diferente da enviada [2000]."));
    const QString texto = log();
    EXPECT_EQ(texto.count(u("Consultando Sessao")), 1);
    EXPECT_TRUE(texto.contains(u("   Consultando Sessao [1000], tentativa: 1")));
    EXPECT_TRUE(texto.contains(u("Comando: ConsultarNumeroSessao( 1000 )")));
    EXPECT_FALSE(sat.AguardandoResposta());

    // The count starts again with the next command.
    roteiro({});
    // The list of numbers is used up, so the handler is removed and the component draws its own
    // number again.
    sat.OnGetNumeroSessao = {};
    sat.ConsultarSAT();
    EXPECT_EQ(sat.Resposta().CodigoRetorno, 8000);
}

// A consult that fails without an answer is checked like an empty answer:
// its session differs too, and with the attempts used up that is the error.
TEST_F(SatComponente, consulta_de_recuperacao_sem_resposta)
{
    roteiro({u("sessaoErrada=1")});
    iniciar();
    sat.ValidarNumeroSessaoResposta = true;
    QList<int> sessoes{1000, 2000};
    sat.OnGetNumeroSessao = [&](int &n) { n = sessoes.takeFirst(); };
    // The event stands in for the consult and fails. Its error does not reach the caller: the
    // answer counts as empty, an empty answer has session 0, and the message therefore shows [0]
    // against [2000].
    sat.OnConsultarNumeroSessao = [](const QString &, QString &) {
        throw ERADuSATErro(QStringLiteral("falha na consulta"));
    };
    EXPECT_EQ(erroSAT([&] { sat.ConsultarSAT(); }),
              u("ERRO: Sessao retornada pelo SAT [0], diferente da enviada [2000]."));
    EXPECT_FALSE(sat.AguardandoResposta());
}

TEST_F(SatComponente, sessao_recuperada_ou_sem_resposta)
{
    iniciar();
    sat.ValidarNumeroSessaoResposta = true;
    // Two numbers per command: 500 and its consult 600, then 700 and its consult 800.
    QList<int> sessoes{500, 600, 700, 800};
    sat.OnGetNumeroSessao = [&](int &n) { n = sessoes.takeFirst(); };
    // The answer of session 500 came lost; the device kept it.
    sat.OnConsultarSAT = [](QString &r) { r = u("499|08000|Resposta de outra sessao|0000|"); };
    // Planting the file that the device keeps for session 500 makes the consult find an answer to
    // a command the device never received in this test.
    QFile guardada(QDir(m_pastaSat).filePath(u("sessao_500.txt")));
    ASSERT_TRUE(guardada.open(QIODevice::WriteOnly));
    guardada.write("500|08000|SAT em operação|0000|");
    guardada.close();
    const QString r = sat.ConsultarSAT();
    // The caller receives the recovered answer in place of the foreign one, as if the command had
    // been answered normally.
    EXPECT_EQ(r, u("500|08000|SAT em operação|0000|"));
    EXPECT_EQ(sat.Resposta().NumeroSessao, 500);
    EXPECT_TRUE(log().contains(u("   Sessao [500] recuperada com sucesso")));

    // Session 700 never reached the device: the consult answers 11003.
    EXPECT_EQ(erroSAT([&] { sat.ConsultarSAT(); }), u("ERRO: SAT nao respondeu a sessao [700]"));
    EXPECT_FALSE(sat.AguardandoResposta());
}

// A plain error text has no session: it passes the check without a
// mismatch and without a consult.
TEST_F(SatComponente, resposta_de_um_campo_passa_na_verificacao_de_sessao)
{
    iniciar();
    sat.ValidarNumeroSessaoResposta = true;
    sat.OnConsultarSAT = [](QString &r) { r = u("Erro de comunicação com o SAT"); };
    EXPECT_EQ(sat.ConsultarSAT(), u("Erro de comunicação com o SAT"));
    // Session 0 differs from the one sent, but it comes from an answer of one field, not from
    // another session, so the text reaches the caller untouched.
    EXPECT_EQ(sat.Resposta().NumeroSessao, 0);
    EXPECT_EQ(sat.Resposta().CodigoRetorno, 0);
    EXPECT_EQ(sat.Resposta().MensagemRetorno, u("Erro de comunicação com o SAT"));
    EXPECT_FALSE(log().contains(u("ERRO: Sessao")));
    EXPECT_FALSE(log().contains(u("Consultando Sessao")));
}

TEST_F(SatComponente, eventos_respondem_no_lugar_do_dispositivo)
{
    iniciar();
    QStringList dados;
    // Reads the session at the moment of the call, so the answer of each event matches the command
    // that is running.
    const auto resposta = [&](const char *codigo) {
        return QString::number(sat.numeroSessao()) + u("|") + u(codigo) + u("|pelo evento|0000|");
    };
    sat.OnConsultarSAT = [&](QString &r) { r = resposta("08000"); };
    sat.OnConsultaStatusOperacional = [&](QString &r) { r = resposta("10001"); };
    sat.OnExtrairLogs = [&](QString &r) { r = resposta("15001"); };
    sat.OnEnviarDadosVenda = [&](const QString &d, QString &r) {
        dados << d;
        r = resposta("06001");
    };
    sat.OnCancelarUltimaVenda = [&](const QString &d, QString &r) {
        dados << d;
        r = resposta("07001");
    };
    sat.OnConsultarNumeroSessao = [&](const QString &d, QString &r) {
        dados << d;
        r = resposta("11000");
    };
    const std::function<void()> comandos[] = {
        [&] { sat.ConsultarSAT(); },
        [&] { sat.ConsultarStatusOperacional(); },
        [&] {
            QStringList l;
            sat.ExtrairLogs(l);
        },
        [&] { sat.EnviarDadosVenda(u("<CFe><infCFe/></CFe>")); },
        [&] { sat.CancelarUltimaVenda(u("CFe123"), u("<CFeCanc/>")); },
        [&] { sat.ConsultarNumeroSessao(42); },
    };
    for (const auto &c : comandos) {
        c();
        EXPECT_EQ(sat.Resposta().MensagemRetorno, u("pelo evento"));
        // The event replaced the device completely: the answer was taken apart as usual, yet the
        // device has no file for the session.
        EXPECT_FALSE(dispositivoChamado(sat.numeroSessao()));
    }
    // The events receive the data as the device would: documents with the XML declaration in
    // front, the session to consult as text. For a cancellation they get the document but not the
    // key.
    EXPECT_EQ(dados, (QStringList{u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe/></CFe>"),
                                  u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFeCanc/>"), u("42")}));
    // An event that leaves the answer empty lets the device answer.
    sat.OnConsultarSAT = [](QString &) {};
    sat.ConsultarSAT();
    EXPECT_TRUE(dispositivoChamado(sat.numeroSessao()));
}

// ---- The library freed --------------------------------------------------------------

namespace {

// The address ranges the library file is mapped at, from the process's map.
QList<std::pair<quintptr, quintptr>> mapeamentos(const QString &biblioteca)
{
    QList<std::pair<quintptr, quintptr>> r;
    QFile f(u("/proc/self/maps"));
    if (!f.open(QIODevice::ReadOnly))
        return r;
    // The kernel lists the resolved path, so links in the given name are followed before
    // comparing.
    const QString real = QFileInfo(biblioteca).canonicalFilePath();
    // A library has several lines here, one for each of its mapped segments. The file is read in
    // one go because files under /proc report no size.
    for (const QByteArray &linha : f.readAll().split('\n')) {
        if (!linha.endsWith(real.toLocal8Bit()))
            continue;
        // A line begins with start-end in hexadecimal, followed by a blank; the end is the first
        // address after the range.
        const QByteArray faixa = linha.left(linha.indexOf(' '));
        const qsizetype traco = faixa.indexOf('-');
        r.append({faixa.left(traco).toULongLong(nullptr, 16), faixa.mid(traco + 1).toULongLong(nullptr, 16)});
    }
    return r;
}

// Where the library was, inaccessible while it lives: code of the freed
// library called afterwards faults at once, wherever the library is loaded
// again.
class EnderecosBloqueados
{
  public:
    explicit EnderecosBloqueados(const QList<std::pair<quintptr, quintptr>> &faixas)
    {
        for (const auto &[inicio, fim] : faixas) {
            // The last flag makes the call fail when something is already mapped there, where a
            // plain fixed mapping would replace it. Memory that was reused in the meantime is left
            // untouched.
            void *p = mmap(reinterpret_cast<void *>(inicio), fim - inicio, PROT_NONE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
            if (p != MAP_FAILED)
                m_blocos.append({p, fim - inicio});
        }
    }
    ~EnderecosBloqueados()
    {
        // The addresses become available again, so the object has to live as long as the check is
        // meant to hold.
        for (const auto &[p, tamanho] : m_blocos)
            munmap(p, tamanho);
    }
    // Lets the caller confirm that each range was really blocked, since the constructor skips
    // failures silently.
    qsizetype blocos() const { return m_blocos.size(); }

  private:
    QList<std::pair<void *, size_t>> m_blocos;
};

} // namespace

// A sale signed by the library, the library freed and its addresses made
// unreadable; then an xmlsec error of the program's own (its callback once
// pointed into the library), the library loaded again, a sale and its check
// against the schema: nothing calls into the freed copy.
TEST_F(SatComponente, nada_chama_a_biblioteca_liberada)
{
    const auto vender = [this] {
        sat.PrepararCFe();
        cfeteste::RegimeNormal(sat.CFe());
        sat.EnviarDadosVenda();
        EXPECT_EQ(sat.Resposta().CodigoRetorno, 6000);
        return sat.CFe().GerarXML(false);
    };
    iniciar();
    vender();
    // Read while the library is still loaded; after DesInicializar its lines would be gone from
    // the map.
    const auto faixas = mapeamentos(u(vx_sat_falso_lib));
    ASSERT_FALSE(faixas.isEmpty());
    sat.DesInicializar();
    // With this flag nothing is loaded: a null result means that no copy is left in the process.
    // If one were left, the rest of the test would prove nothing.
    ASSERT_EQ(dlopen(vx_sat_falso_lib, RTLD_NOW | RTLD_NOLOAD), nullptr) << "a biblioteca ficou carregada";
    // Lives until the end of the test, which forces the second load to other addresses, so an old
    // pointer cannot hit valid code by luck.
    EnderecosBloqueados bloqueio(faixas);
    ASSERT_EQ(bloqueio.blocos(), faixas.size());
    // A null list makes xmlsec report an error through its callback. The value 0 matters less than
    // the fact that the call returns at all.
    EXPECT_EQ(xmlSecPtrListGetSize(nullptr), 0u);

    iniciar();
    const QByteArray xml = vender();
    // The schema check uses the XML libraries of the program once more, after the second load and
    // with the old addresses still blocked.
    const QString erros = esquemacfe::ErrosRecepcao(QString::fromUtf8(xml));
    EXPECT_TRUE(erros.isEmpty()) << erros.toStdString();
    sat.DesInicializar();
}

// ---- Documents prepared ------------------------------------------------------------

TEST(RADuSAT, preparar_venda_e_cancelamento)
{
    TRADuSAT sat;
    TRADuSATConfig &c = sat.Config();
    c.ide_CNPJ = u("16716114000172");
    c.ide_numeroCaixa = 3;
    c.ide_tpAmb = taProducao;
    c.emit_CNPJ = u("11222333000181");
    c.emit_IE = u("111111111111");
    c.emit_IM = u("123");
    c.emit_cRegTrib = RTRegimeNormal;
    c.emit_cRegTribISSQN = RTISSMicroempresaMunicipal;
    c.emit_indRatISSQN = irNao;
    c.infCFe_versaoDadosEnt = 0.08;
    sat.OnGetsignAC = [](QString &s) { s = u("SIGNAC"); };
    // A customer left from an earlier sale. Preparing a new one must clear it, which the empty
    // field further down confirms.
    sat.CFe().dest.CNPJCPF = u("12345678909");
    sat.PrepararCFe();
    const TCFe &v = sat.CFe();
    EXPECT_EQ(v.ide.CNPJ, u("16716114000172"));
    EXPECT_EQ(v.ide.numeroCaixa, 3);
    EXPECT_EQ(v.ide.tpAmb, taProducao);
    EXPECT_EQ(v.ide.signAC, u("SIGNAC"));
    EXPECT_EQ(v.ide.mod, 59);
    EXPECT_EQ(v.Emit.CNPJ, u("11222333000181"));
    EXPECT_EQ(v.Emit.IE, u("111111111111"));
    EXPECT_EQ(v.Emit.IM, u("123"));
    EXPECT_EQ(v.Emit.cRegTrib, RTRegimeNormal);
    EXPECT_EQ(v.Emit.indRatISSQN, irNao);
    EXPECT_EQ(v.infCFe.versaoDadosEnt, cfeteste::Versao(8));
    EXPECT_TRUE(v.dest.CNPJCPF.isEmpty());

    // What a device would have filled in after a sale, set by hand because the cancellation is
    // built from the component's current document.
    sat.CFe().infCFe.ID = u("35261211222333000181599000040190000010123456");
    sat.CFe().infCFe.versao = cfeteste::Versao(8);
    sat.CFe().ide.dhEmi = QDateTime(QDate(2026, 12, 15), QTime(14, 30, 5));
    sat.CFe().dest.CNPJCPF = u("12345678909");
    sat.PrepararCFeCanc();
    const TCFeCanc &k = sat.CFeCanc();
    EXPECT_DOUBLE_EQ(k.infCFe.versao, 0.08);
    // The key of the sale gets the prefix CFe in front of its 44 digits.
    EXPECT_EQ(k.infCFe.chCanc, u("CFe35261211222333000181599000040190000010123456"));
    EXPECT_EQ(k.infCFe.dhEmi, QDateTime(QDate(2026, 12, 15), QTime(14, 30, 5)));
    // The software house, its signature and the till number come along as in the sale, and the
    // customer is copied from it.
    EXPECT_EQ(k.ide.CNPJ, u("16716114000172"));
    EXPECT_EQ(k.ide.signAC, u("SIGNAC"));
    EXPECT_EQ(k.ide.numeroCaixa, 3);
    EXPECT_EQ(k.dest.CNPJCPF, u("12345678909"));
}

// ---- The MF-e driver through the fake Integrador ----------------------------------

namespace {

struct IntegradorFalso : integradorfalso::Processo
{
    raduintegrador::TRADuIntegrador integrador;

    IntegradorFalso()
    {
        integrador.setPastaInput(entrada);
        integrador.setPastaOutput(saida);
        integrador.setPastaBackup(backup);
    }
    void iniciar()
    {
        // Besides the activation state, this device gets a certificate and a fixed clock, because
        // the tests here send sales that it must sign.
        integradorfalso::Processo::iniciar("certificado=" + certificadosSAT().a1.arquivoPFX.toUtf8() +
                                               "\nsenha=" + certificadosSAT().a1.senha +
                                               "\nativado=1\ncodigoAtivacao=" + kCodigoSAT +
                                               "\nrelogio=20261215143000\n",
                                           QString());
    }
    // The copies of the commands the Integrador took, by method.
    QString copia(const QString &metodo) const
    {
        // The search goes through the copies in path order and returns the first that names the
        // method. The closing quote in the pattern keeps a method from matching a longer name that
        // starts the same. No match gives an empty text.
        const QStringList todas = arquivosSob(backup);
        for (const QString &a : todas) {
            const QString texto = QString::fromUtf8(testutil::readFile(QDir(backup).filePath(a)));
            if (texto.contains(QStringLiteral("<Metodo Nome=\"%1\">").arg(metodo)))
                return texto;
        }
        return QString();
    }
};

} // namespace

TEST(RADuSATMFe, comandos_pelo_integrador_falso)
{
    IntegradorFalso f;
    // A fatal failure inside the helper would only leave the helper; this stops the test as well,
    // before commands are sent to a program that did not start.
    ASSERT_NO_FATAL_FAILURE(f.iniciar());
    QStringList logIntegrador;
    // These two handlers belong to the Integrador before the SAT component attaches to it. The end
    // of the test checks that they are in place again.
    f.integrador.OnGravarLog = [&](const QString &l, bool &t) {
        logIntegrador << l;
        t = true;
    };
    f.integrador.OnGetNumeroSessao = [](int &n) { n = 4242; };

    auto dir = testutil::tempDir();
    QStringList logSat;
    {
        TRADuSAT sat;
        // The second parameter is left alone, so the line counts as not handled and goes to the
        // file as well; both places are searched for secrets below.
        sat.OnGravarLog = [&](const QString &l, bool &) { logSat << l; };
        sat.ArqLOG = dir->filePath(u("sat.log"));
        sat.OnGetcodigoDeAtivacao = [](QString &c) { c = u(kCodigoSAT); };
        sat.setIntegrador(&f.integrador);
        sat.setModelo(mfe_Integrador_XML);
        EXPECT_EQ(sat.SAT().ModeloStr(), u("MFe_Integrador_XML"));
        sat.Inicializar();
        sat.ConfigArquivos().setPastaCFeVenda(dir->filePath(u("vendas")));
        sat.ConfigArquivos().SalvarCFe = true;

        sat.PrepararCFe();
        cfeteste::RegimeNormal(sat.CFe());
        sat.EnviarDadosVenda();
        ASSERT_EQ(sat.Resposta().CodigoRetorno, 6000) << sat.RespostaComando().toStdString();
        EXPECT_EQ(sat.Resposta().NumeroSessao, sat.numeroSessao());
        // Taken now, as the later commands change the session, and the consult and the
        // cancellation are compared with this sale.
        const int sessaoVenda = sat.numeroSessao();
        const QString chaveVenda = sat.CFe().infCFe.ID;
        EXPECT_EQ(sat.CFe().infCFe.ID.size(), 44);
        EXPECT_EQ(arquivosSob(sat.ConfigArquivos().PastaCFeVenda()).size(), 1);
        const QString venda = f.copia(u("EnviarDadosVenda"));
        EXPECT_TRUE(venda.contains(
            u("<Nome>dadosVenda</Nome><Valor><![CDATA[<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe>")))
            << venda.toStdString();
        // The driver sends the session number as the document number too.
        EXPECT_TRUE(venda.contains(u("<Nome>nrDocumento</Nome><Valor>%1</Valor>").arg(sat.numeroSessao())));
        EXPECT_TRUE(venda.contains(u("<Componente Nome=\"MF-e\">")));
        EXPECT_FALSE(venda.contains(u(kCodigoSAT)));

        sat.ConsultarSAT();
        EXPECT_EQ(sat.Resposta().CodigoRetorno, 8000);
        EXPECT_TRUE(f.copia(u("ConsultarMFe")).contains(u("Metodo Nome=\"ConsultarMFe\"")));

        sat.Rede().lanIP = u("10.0.0.9");
        sat.Rede().tipoLan = lanPPPoE;
        sat.Rede().usuario = u("loja");
        // A value found nowhere else, so a single search shows whether it reached a copy or the
        // log.
        sat.Rede().senha = u("segredo-da-rede");
        sat.ConfigurarInterfaceDeRede();
        EXPECT_EQ(sat.Resposta().CodigoRetorno, 12000);
        const QString rede = f.copia(u("ConfigurarInterfaceDeRedeMFE"));
        EXPECT_TRUE(rede.contains(u("<![CDATA[<?xml version=\"1.0\" encoding=\"UTF-8\"?><config>")))
            << rede.toStdString();
        // The three bars belong to the value and stand inside the CDATA section, after the closing
        // tag of the document.
        EXPECT_TRUE(rede.contains(u("</config>|||]]>")));
        EXPECT_FALSE(rede.contains(u("segredo-da-rede")));

        sat.ConsultarStatusOperacional();
        EXPECT_EQ(sat.Resposta().CodigoRetorno, 10000);
        EXPECT_EQ(sat.Status().NumeroSerie, u("900004019"));
        EXPECT_FALSE(f.copia(u("ConsultarStatusOperacionalMFE")).isEmpty());

        // The new code equals the current one, so the command is exercised and the commands after
        // it keep working.
        sat.TrocarCodigoDeAtivacao(QString(), 1, u(kCodigoSAT));
        EXPECT_EQ(sat.Resposta().CodigoRetorno, 18000) << sat.RespostaComando().toStdString();
        EXPECT_TRUE(f.copia(u("TrocarCodigoDeAtivacao")).contains(u("<Nome>confNovoCodigo</Nome>")));

        // The other commands, each by its Integrador method.
        TCFe teste;
        sat.PrepararCFe(&teste);
        cfeteste::RegimeNormal(teste);
        struct Comando
        {
            const char *metodo;
            std::function<void()> executar;
            int codigo;
        } comandos[] = {
            {"CancelarUltimaVenda", [&] { sat.CancelarUltimaVenda(); }, 7000},
            {"TesteFimAFim", [&] { sat.TesteFimAFim(QString::fromUtf8(teste.GerarXML(true))); }, 9000},
            {"AssociarAssinatura", [&] { sat.AssociarAssinatura(u("11222333000181"), u("QUJD")); }, 13000},
            {"AtivarMFe", [&] { sat.AtivarSAT(1, u("11222333000181"), 35); }, 4003},
            {"AtualizarSoftwareMFe", [&] { sat.AtualizarSoftwareSAT(); }, 14000},
            {"BloquearMFe", [&] { sat.BloquearSAT(); }, 16000},
            {"DesbloquearMFe", [&] { sat.DesbloquearSAT(); }, 17000},
            {"ComunicarCertificadoICPBRASIL", [&] { sat.ComunicarCertificadoICPBRASIL(u("CERT")); }, 5000},
            {"ConsultarNumeroSessao", [&] { sat.ConsultarNumeroSessao(sessaoVenda); }, 6000},
            {"ExtrairLogs",
             [&] {
                 QStringList l;
                 sat.ExtrairLogs(l);
                 EXPECT_EQ(l.size(), 1);
             },
             15000},
        };
        // The order matters: the cancellation runs first, before the end-to-end test brings
        // another document into the component.
        for (const Comando &c : comandos) {
            SCOPED_TRACE(c.metodo);
            c.executar();
            EXPECT_EQ(sat.Resposta().CodigoRetorno, c.codigo) << sat.RespostaComando().toStdString();
            EXPECT_FALSE(f.copia(u(c.metodo)).isEmpty());
        }
        const QString cancelamento = f.copia(u("CancelarUltimaVenda"));
        // Here the key goes without the prefix CFe, whereas the chCanc checked below carries it
        // and is compared by its last 44 characters.
        EXPECT_TRUE(cancelamento.contains(u("<Nome>chave</Nome><Valor>") + chaveVenda + u("</Valor>")))
            << cancelamento.toStdString();
        EXPECT_TRUE(cancelamento.contains(u("<Nome>dadosCancelamento</Nome><Valor><![CDATA[<?xml")));
        EXPECT_TRUE(f.copia(u("TesteFimAFim")).contains(u("<Nome>dadosVenda</Nome><Valor><![CDATA[<?xml")));
        EXPECT_EQ(sat.CFeCanc().infCFe.chCanc.right(44), chaveVenda);

        // The Integrador's lines went to the SAT log, none to its own handler.
        EXPECT_TRUE(logIntegrador.isEmpty());
        EXPECT_FALSE(logSat.filter(u("Sessão: ")).isEmpty());
        EXPECT_TRUE(logSat.filter(u(kCodigoSAT)).isEmpty());
        EXPECT_TRUE(logSat.filter(u("segredo-da-rede")).isEmpty());
        EXPECT_FALSE(
            QString::fromUtf8(testutil::readFile(dir->filePath(u("sat.log")))).contains(u(kCodigoSAT)));
        // Model and Integrador are released in this order because the model cannot change while
        // initialised; giving up the model hands the events back.
        sat.DesInicializar();
        sat.setModelo(satNenhum);
        // The Integrador's own events are back.
        int n = 0;
        f.integrador.OnGetNumeroSessao(n);
        EXPECT_EQ(n, 4242);
    }
    bool tratado = false;
    // Called after the SAT component is gone: a handler that still pointed into it would fail
    // here.
    f.integrador.OnGravarLog(u("linha"), tratado);
    EXPECT_EQ(logIntegrador, QStringList{u("linha")});
}

TEST(RADuSATMFe, compactacao_do_xml)
{
    // White space between tags disappears entirely, also at the end, but within a text a run only
    // shrinks to one blank: x and y stay separate words.
    EXPECT_EQ(TRADuSATMFe_integrador_XML::CompactarXML(u("<a>\r\n   <b>x  y</b> <c/>\n</a>\r")),
              u("<a><b>x y</b><c/></a>"));
}
