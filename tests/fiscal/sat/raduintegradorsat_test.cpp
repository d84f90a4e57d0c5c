// The Integrador's file exchange: the command document, the folders and the
// session number, the answer taken apart, and the exchange with the fake
// Integrador program (started per test, stopped by its id) under a clock
// whose waits advance its own time, so the 25-second minimum and the
// re-drops cost milliseconds.
#include "dferede.h"
#include "integradorfalso_processo.h"
#include "raduintegradorsat.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The fixed start of every test clock. The day folder 20260314, the stamp 20260314100000 in the
// copies' names and the times in the log lines all follow from it, so the tests can compare them
// literally.
const QDateTime kInicio(QDate(2026, 3, 14), QTime(10, 0, 0));

// A clock whose waits move its time; with divisor n each wait also sleeps
// 1/n of it for real, so the fake program, which runs in real time, keeps up.
struct RelogioDeTeste
{
    // Moves only when the Integrador component waits or a test sets it, so time spent by the
    // machine never shows in a stamp or a deadline.
    QDateTime agora = kInicio;
    // Zero means no real sleep at all, right for the tests where nobody answers. With 20, a wait
    // of 500 ms costs 25 ms.
    int divisor = 0;
    QList<int> esperas;
    // Runs inside the wait, after the time has moved. It lets a test look at the folders while
    // Enviar is still blocked in the same thread.
    std::function<void()> aoEsperar;

    void instalar(raduintegrador::TRADuIntegrador &integrador)
    {
        // Both lambdas keep this pointer, so the clock has to stay at its address for as long as
        // the component may call them.
        integrador.Relogio.Agora = [this] { return agora; };
        integrador.Relogio.Aguardar = [this](int ms) {
            esperas << ms;
            agora = agora.addMSecs(ms);
            // Integer division: a wait shorter than the divisor sleeps 0 ms, yet it still advances
            // the clock by its full length.
            if (divisor > 0)
                QThread::msleep(ulong(ms / divisor));
            if (aoEsperar)
                aoEsperar();
        };
    }
    // Whole seconds, cut and not rounded: 25,000 ms and 25,999 ms both give 25.
    qint64 segundosDesdeInicio() const { return kInicio.msecsTo(agora) / 1000; }
};

// The session number can be set for the document's golden text.
struct IntegradorComSessao : raduintegrador::TRADuIntegrador
{
    using ::TRADuIntegrador::setNumeroSessao;
};

QStringList arquivos(const QString &pasta)
{
    // Names only, sorted, so lists compare the same on each run. A folder that does not exist also
    // lists as empty.
    return QDir(pasta).entryList(QDir::Files, QDir::Name);
}

// The folders, the clock and the log of one exchange; with iniciar, the fake
// Integrador on those folders over a fresh fake SAT device.
struct Troca : integradorfalso::Processo
{
    // Declared before the component because members are destroyed in reverse order: the clock its
    // callbacks point at goes last.
    RelogioDeTeste relogio;
    raduintegrador::TRADuIntegrador integrador;
    QStringList log;

    Troca()
    {
        relogio.instalar(integrador);
        integrador.setPastaInput(entrada);
        integrador.setPastaOutput(saida);
        // Marking the line as handled keeps it out of any log file; the tests read it from the
        // list instead.
        integrador.OnGravarLog = [this](const QString &linha, bool &tratado) {
            log << linha;
            tratado = true;
        };
        // A known session number lets answers, file names and log lines be written out in the
        // expectations. A test that needs a new number for each command replaces this handler.
        integrador.OnGetNumeroSessao = [](int &n) { n = 4242; };
    }

    void iniciar(const QString &roteiro)
    {
        // The first text is the state of the device, activated with the code the tests send as
        // codigoDeAtivacao; the second is the script that makes the fake program misbehave.
        integradorfalso::Processo::iniciar("ativado=1\ncodigoAtivacao=123456789\n", roteiro);
    }

    QStringList vistos() const
    {
        // One command file name per line, in the order the fake program saw them. Skipping empty
        // parts drops the piece after the last line break.
        return QString::fromUtf8(testutil::readFile(dir->filePath(QStringLiteral("vistos.txt"))))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    void comando(const char *metodo, const QStringList &parametros = {})
    {
        // Clearing comes first so that no parameter of the previous command goes along; the
        // component name is set again after it. False leaves the method name without the H prefix.
        integrador.Limpar();
        integrador.setNomeComponente(QStringLiteral("MF-e"));
        integrador.SetNomeMetodo(QLatin1String(metodo), false);
        integrador.Parametros() = parametros;
    }
};

} // namespace

TEST(Integrador, CommandDocument)
{
    IntegradorComSessao i;
    i.setNomeComponente(QStringLiteral("MF-e"));
    // True asks for the homologation form of the method, which appears in the document as
    // HEnviarDadosVenda.
    i.SetNomeMetodo(QStringLiteral("EnviarDadosVenda"), true);
    i.setNumeroSessao(123456);
    // Each entry is name=value and splits at its first equals sign: the sale keeps the one in
    // versaoDadosEnt="0.07". An empty value still yields its parameter, as an empty Valor element.
    i.Parametros() << u("codigoDeAtivacao=a&b<c>\"d")
                   << u("dadosVenda=<![CDATA[<CFe><infCFe versaoDadosEnt=\"0.07\"/></CFe>]]>") << u("vazio=");
    EXPECT_EQ(i.GerarXml(),
              u("<Integrador><Identificador><Valor>123456</Valor></Identificador>"
                "<Componente Nome=\"MF-e\"><Metodo Nome=\"HEnviarDadosVenda\"><Parametros>"
                "<Parametro><Nome>codigoDeAtivacao</Nome><Valor>a&amp;b&lt;c&gt;&quot;d</Valor></Parametro>"
                "<Parametro><Nome>dadosVenda</Nome>"
                "<Valor><![CDATA[<CFe><infCFe versaoDadosEnt=\"0.07\"/></CFe>]]></Valor></Parametro>"
                "<Parametro><Nome>vazio</Nome><Valor/></Parametro>"
                "</Parametros></Metodo></Componente></Integrador>"));

    struct Caso
    {
        const char *componente, *metodo;
        bool homologacao;
        const char *valor, *esperado;
    };
    // The last row begins and ends like a CDATA section, but its first section closes in the
    // middle and markup follows. Taken as it is, it would add elements to the command, so the
    // whole value is escaped. The rows on names show that attributes are escaped too.
    const Caso casos[] = {
        {"MF-e", "ConsultarMFe", false, "1", "<Componente Nome=\"MF-e\"><Metodo Nome=\"ConsultarMFe\">"},
        {"MF-e", "ConsultarMFe", true, "1", "<Metodo Nome=\"HConsultarMFe\">"},
        {"A\"B<C>&", "x\"><Injetado", false, "1",
         "<Componente Nome=\"A&quot;B&lt;C&gt;&amp;\"><Metodo Nome=\"x&quot;&gt;&lt;Injetado\">"},
        // Only a value that is one CDATA section goes in as it is.
        {"MF-e", "M", false, "x<![CDATA[y]]></Valor><Parametro>",
         "<Valor>x&lt;![CDATA[y]]&gt;&lt;/Valor&gt;&lt;Parametro&gt;</Valor>"},
        {"MF-e", "M", false, "<![CDATA[a]]></Valor><b><![CDATA[c]]>",
         "<Valor>&lt;![CDATA[a]]&gt;&lt;/Valor&gt;&lt;b&gt;&lt;![CDATA[c]]&gt;</Valor>"},
    };
    for (const Caso &c : casos) {
        // The same object builds every document, so without this the parameters of earlier rows
        // would pile up.
        i.Limpar();
        i.setNomeComponente(u(c.componente));
        i.SetNomeMetodo(u(c.metodo), c.homologacao);
        i.Parametros() << u("p=") + u(c.valor);
        EXPECT_TRUE(i.GerarXml().contains(u(c.esperado))) << c.metodo << "\n" << i.GerarXml().toStdString();
    }
}

TEST(Integrador, FoldersKeptWithSeparatorAndRequiredBeforeAnythingIsWritten)
{
    TComandoIntegrador c;
    EXPECT_TRUE(c.PastaInput().isEmpty());
    EXPECT_TRUE(c.PastaOutput().isEmpty());
    // Input and output folders are trimmed and given a final separator, because file names are
    // appended to them; the backup folder is kept exactly as given.
    c.setPastaInput(u("  /var/integrador/entrada "));
    c.setPastaOutput(u("/var/integrador/saida/"));
    c.setPastaBackup(u(" /copias "));
    EXPECT_EQ(c.PastaInput(), u("/var/integrador/entrada/"));
    EXPECT_EQ(c.PastaOutput(), u("/var/integrador/saida/"));
    EXPECT_EQ(c.PastaBackup(), u(" /copias "));
    // An empty folder must stay empty. With a separator added it would become "/", the root, and
    // would no longer count as not configured.
    c.setPastaInput(QString());
    EXPECT_TRUE(c.PastaInput().isEmpty());

    // Each folder is taken away in turn, since a command needs both: one to be dropped in, the
    // other to be answered in.
    for (bool semEntrada : {true, false}) {
        Troca t;
        (semEntrada ? t.integrador.ComandoIntegrador().setPastaInput(QString())
                    : t.integrador.ComandoIntegrador().setPastaOutput(QString()));
        t.comando("ConsultarMFe");
        try {
            t.integrador.Enviar(true);
            FAIL() << "sent without folders";
        } catch (const EComandoIntegradorException &e) {
            EXPECT_EQ(e.message(), u("Pastas do Integrador não configuradas"));
        }
        // The check precedes the writing: with only the output folder missing, the input folder is
        // usable and still receives nothing.
        EXPECT_TRUE(arquivos(t.entrada).isEmpty());
        EXPECT_TRUE(t.log.contains(u("EComandoIntegradorException: Pastas do Integrador não configuradas")));
    }

    Troca t;
    // A missing method name is refused with the component's own exception type, not the one of the
    // file exchange, although the folders are in order here.
    t.comando("");
    EXPECT_THROW(t.integrador.Enviar(true), EIntegradorException);
    EXPECT_EQ(t.log.last(), u("EIntegradorException: NomeMetodo não definido"));
}

TEST(Integrador, SessionNumberDrawnOrGivenByTheHandler)
{
    raduintegrador::TRADuIntegrador i;
    // Only a positive number from the handler replaces the drawn one: 77 is used, while 0 and -5
    // leave the draw standing.
    for (int dado : {0, -5, 77}) {
        // Outside the range of the draw, so a handler that is never called fails the check below.
        int recebido = -1;
        i.OnGetNumeroSessao = [&](int &n) {
            recebido = n;
            n = dado;
        };
        const int numero = i.GerarNumeroSessao();
        EXPECT_GE(recebido, 0);
        EXPECT_LE(recebido, 999998);
        EXPECT_EQ(numero, dado > 0 ? dado : recebido) << dado;
    }
}

TEST(Integrador, AnswerPartTakenFromRetornoOrResposta)
{
    struct Caso
    {
        const char *resposta, *resultado, *erro;
    };
    // The inner retorno wins, then the text of Resposta itself. An Erro alone gives an empty
    // result, and beside a retorno it is kept without replacing it. With none of these the whole
    // document comes back, so the caller has something to show.
    const Caso casos[] = {
        {"<Integrador><Resposta><retorno>1|06000|Ok &amp; pronto</retorno></Resposta></Integrador>",
         "1|06000|Ok & pronto", ""},
        {"<Integrador><Resposta><retorno><![CDATA[1|<x>]]></retorno></Resposta></Integrador>", "1|<x>", ""},
        {"<Integrador><Resposta>2|08000</Resposta></Integrador>", "2|08000", ""},
        {"<Integrador><Erro>Falhou</Erro></Integrador>", "", "Falhou"},
        {"<Integrador><Resposta><retorno>3</retorno></Resposta><Erro>Aviso</Erro></Integrador>", "3",
         "Aviso"},
        {"<Integrador><Outro/></Integrador>", "<Integrador><Outro/></Integrador>", ""},
    };
    for (const Caso &c : casos) {
        // A new object for each row, so the error text of one answer cannot be seen in the next.
        TComandoIntegrador comando;
        EXPECT_EQ(comando.ExtrairResposta(u(c.resposta)), u(c.resultado)) << c.resposta;
        EXPECT_EQ(comando.UltimoErro(), u(c.erro)) << c.resposta;
    }
}

TEST(Integrador, SecretsMaskedInLogAndCopiesButSentInTheOwnerOnlyCommandFile)
{
    // The fake program is not started, so the command file stays in the folder until the exchange
    // gives up.
    Troca t;
    t.integrador.setPastaBackup(t.backup);
    // Three of the secrets sit inside a CDATA value, where masking by parameter name would not
    // reach them: the elements within the document have to be masked as well.
    const QString rede =
        u("<![CDATA[<config><tipoInter>WIFI</tipoInter><codigo>wifi-chave</codigo><senha>pppoe-"
          "senha</senha><proxy_senha>proxy-senha</proxy_senha></config>|||]]>");
    t.comando("TrocarCodigoDeAtivacao",
              {u("codigoDeAtivacao=codigo-atual"), u("opcao=1"), u("novoCodigo=codigo-novo"),
               u("confNovoCodigo=codigo-novo"), u("dadosConfiguracao=") + rede});
    QByteArray enviado;
    QFile::Permissions permissoes;
    // The command file exists only while Enviar runs, so its content and permissions are captured
    // from inside a wait. The first one seen is kept; later drops are ignored.
    t.relogio.aoEsperar = [&] {
        const QStringList cmds = arquivos(t.entrada);
        if (enviado.isEmpty() && !cmds.isEmpty()) {
            enviado = testutil::readFile(QDir(t.entrada).filePath(cmds.first()));
            permissoes = QFile::permissions(QDir(t.entrada).filePath(cmds.first()));
        }
    };
    EXPECT_THROW(t.integrador.Enviar(true), EComandoIntegradorException); // nobody answers

    const QStringList segredos = {u("codigo-atual"), u("codigo-novo"), u("wifi-chave"), u("pppoe-senha"),
                                  u("proxy-senha")};
    // The file the Integrador reads must carry the real values, or the command would not work;
    // masking belongs to the log and the copies.
    for (const QString &s : segredos)
        EXPECT_TRUE(enviado.contains(s.toUtf8())) << s.toStdString();
    // Qt reports the rights of the owner and of the current user separately, and here both are the
    // same account. With those bits removed nothing may remain for group or others.
    EXPECT_EQ(permissoes & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions())
        << "readable by its owner only";

    const QString dia = QDir(t.backup).filePath(u("20260314"));
    const QStringList copias = arquivos(dia);
    ASSERT_FALSE(copias.isEmpty());
    // Log and copies are joined into one text, so a secret left in either is found by the same
    // search.
    QString copiasELog = t.log.join(QLatin1Char('\n'));
    for (const QString &c : copias)
        copiasELog += QString::fromUtf8(testutil::readFile(QDir(dia).filePath(c)));
    for (const QString &s : segredos)
        EXPECT_FALSE(copiasELog.contains(s)) << s.toStdString();
    // The mask has a fixed length and does not give away the size of the secret; values that are
    // not secret, such as tipoInter, stay readable.
    EXPECT_TRUE(copiasELog.contains(u("<Nome>novoCodigo</Nome><Valor>********</Valor>")));
    EXPECT_TRUE(copiasELog.contains(u("<proxy_senha>********</proxy_senha>")));
    EXPECT_TRUE(copiasELog.contains(u("<tipoInter>WIFI</tipoInter>")));
}

TEST(Integrador, LogLinesGoToTheFileUnlessHandled)
{
    Troca t;
    const QString arquivo = t.dir->filePath(u("integrador.log"));
    t.integrador.setArqLOG(arquivo);
    for (bool tratado : {true, false}) {
        // The parameter t hides the Troca of the same name: assigning it answers whether the line
        // was handled.
        t.integrador.OnGravarLog = [tratado](const QString &, bool &t) { t = tratado; };
        t.integrador.GravarLog(tratado ? u("tratada") : u("gravada"));
    }
    t.integrador.OnGravarLog = nullptr;
    // 1234 ms after the start is written as 10:00:01:234, which shows that the stamp comes from
    // the injected clock and includes milliseconds.
    t.relogio.agora = t.relogio.agora.addMSecs(1234);
    t.integrador.GravarLog(u("sem tratador"));
    // The line "tratada" is missing because its handler claimed it. A handler that declines and no
    // handler at all both lead to the file.
    EXPECT_EQ(QString::fromUtf8(testutil::readFile(arquivo)),
              u("14/03/26 10:00:00:000 - gravada\n14/03/26 10:00:01:234 - sem tratador\n"));
}

// ---- Against the fake Integrador ------------------------------------------------

TEST(IntegradorFalso, AnswerSplitAndCopiesOfCommandAndAnswerInTheDaysFolder)
{
    Troca t;
    t.iniciar(QString());
    // The fake program works in real time, so the waits must sleep a little; otherwise the 25
    // simulated seconds would be over before it could answer.
    t.relogio.divisor = 20;
    t.integrador.setPastaBackup(t.backup);
    t.comando("ConsultarStatusOperacionalMFE", {u("codigoDeAtivacao=123456789")});
    const QString resposta = t.integrador.Enviar(true);

    EXPECT_EQ(t.integrador.NumeroSessao(), 4242);
    EXPECT_TRUE(resposta.startsWith(u("4242|10000|Resposta com Sucesso.|"))) << resposta.toStdString();
    EXPECT_EQ(t.integrador.Respostas(), resposta.split(QLatin1Char('|')));
    EXPECT_GT(t.integrador.Respostas().size(), 20);
    EXPECT_FALSE(t.integrador.ErroTimeout());
    EXPECT_EQ(t.integrador.ComandoIntegrador().Resposta().Identificador, 4242);
    EXPECT_EQ(t.integrador.ComandoIntegrador().Resposta().Codigo, u("AP"));
    // Both folders end empty: the command was consumed and the component removed the answer after
    // reading it.
    EXPECT_TRUE(arquivos(t.entrada).isEmpty());
    EXPECT_TRUE(arquivos(t.saida).isEmpty()) << "the session's answer is taken";

    const QString dia = QDir(t.backup).filePath(u("20260314"));
    // The copy of the command has its method name in lower case, as the dropped file does; the
    // copy of the answer keeps the case of the method.
    const QString nomeCopia = u("consultarstatusoperacionalmfe-20260314100000-4242.xml");
    EXPECT_TRUE(arquivos(dia).contains(nomeCopia)) << arquivos(dia).join(u(", ")).toStdString();
    EXPECT_TRUE(arquivos(dia).contains(u("ConsultarStatusOperacionalMFE-20260314100000-resposta-4242.xml")));
    const QString copiaComando = QString::fromUtf8(testutil::readFile(QDir(dia).filePath(nomeCopia)));
    // The test passed only the activation code, so the session parameter was added by the
    // component itself.
    EXPECT_TRUE(copiaComando.contains(u("<Nome>numeroSessao</Nome><Valor>4242</Valor>")));
    EXPECT_TRUE(copiaComando.contains(u("<Nome>codigoDeAtivacao</Nome><Valor>********</Valor>")));
    EXPECT_FALSE(copiaComando.contains(u("123456789")));
    EXPECT_TRUE(t.log.contains(u("Sessão: 4242, Resposta: ") + resposta));
}

TEST(IntegradorFalso, AnswerShapes)
{
    struct Caso
    {
        const char *roteiro;
        const char *inicio;  // of the answer returned
        const char *excecao; // EIntegradorException raised instead
        const char *contem;  // in the answer returned
    };
    // The first row sets a prefixo of backslash and quote, and the answer must still begin at its
    // session number. The second has an error beside an answer, so the whole document is returned.
    // The third has an error and no retorno, which becomes an exception with that text.
    const Caso casos[] = {
        {"prefixo=\\\"\n", "4242|08000|SAT em operação|", nullptr, nullptr},
        {"codigo=EE\nerro=Falha no Integrador\n", "<?xml", nullptr, "<Erro>Falha no Integrador</Erro>"},
        {"semRetorno=1\nerro=Componente indisponível\n", nullptr, "Componente indisponível", nullptr},
    };
    for (const Caso &c : casos) {
        Troca t;
        t.iniciar(u(c.roteiro));
        t.relogio.divisor = 20;
        t.comando("ConsultarMFe");
        if (c.excecao) {
            try {
                t.integrador.Enviar(true);
                ADD_FAILURE() << c.roteiro;
            } catch (const EIntegradorException &e) {
                EXPECT_EQ(e.message(), u(c.excecao));
                EXPECT_TRUE(t.log.contains(u("EIntegradorException: ") + u(c.excecao)));
            }
            // After an exception there is no returned answer to compare.
            continue;
        }
        const QString resposta = t.integrador.Enviar(true);
        EXPECT_TRUE(resposta.startsWith(u(c.inicio))) << c.roteiro << resposta.toStdString();
        if (c.contem) {
            EXPECT_TRUE(resposta.contains(u(c.contem))) << resposta.toStdString();
        }
        EXPECT_EQ(t.integrador.Respostas(), resposta.split(QLatin1Char('|')));
    }
}

TEST(IntegradorFalso, CommandNotTakenIsDroppedAgainEveryFiveSeconds)
{
    Troca t;
    t.iniciar(u("aposQuedas=3\n"));
    t.relogio.divisor = 20;
    t.comando("ConsultarMFe");
    EXPECT_TRUE(t.integrador.Enviar(true).startsWith(u("4242|08000|")));

    const QStringList vistos = t.vistos();
    // Fatal on purpose, because positions 0 to 2 are read below.
    ASSERT_GE(vistos.size(), 3) << vistos.join(u(", ")).toStdString();
    EXPECT_EQ(vistos.at(0).toStdString(), "consultarmfe-20260314100000-4242.xml");
    // The first drop has the plain name; each later one adds the time of day, so a drop at
    // 10:00:05 ends in -100005. The new name lets the program see it as another file.
    const QRegularExpression novoNome(u("^consultarmfe-20260314100000-4242-(\\d{6})\\.xml$"));
    QList<QTime> horas;
    for (int k = 1; k < 3; ++k) {
        const QRegularExpressionMatch m = novoNome.match(vistos.at(k));
        ASSERT_TRUE(m.hasMatch()) << vistos.at(k).toStdString();
        horas << QTime::fromString(m.captured(1), u("HHmmss"));
    }
    // A lower limit and not an exact value: the component looks at the time between waits and may
    // pass the five seconds slightly.
    EXPECT_GE(QTime(10, 0, 0).secsTo(horas.at(0)), 5);
    EXPECT_GE(horas.at(0).secsTo(horas.at(1)), 5);
    EXPECT_TRUE(
        t.log.contains(u("Apagando arquivo não processado: ") + QDir(t.entrada).filePath(vistos.at(0))));
    EXPECT_TRUE(arquivos(t.entrada).isEmpty());
}

TEST(IntegradorFalso, AnotherSessionsAnswerLeftAndHalfWrittenAnswerReadAfterRetries)
{
    {
        Troca t;
        t.iniciar(u("outraSessao=1\n"));
        t.relogio.divisor = 20;
        t.comando("ConsultarMFe");
        EXPECT_TRUE(t.integrador.Enviar(true).startsWith(u("4242|08000|")));
        // The file belongs to session 4243. Removing it would lose the answer of another program
        // sharing the folder.
        EXPECT_EQ(arquivos(t.saida), QStringList{u("outra-4243.xml")});
    }
    {
        Troca t;
        t.iniciar(u("emDuasEtapas=150\n"));
        // A smaller divisor than elsewhere: a wait of 500 ms really lasts 100 ms, which gives the
        // second part of the answer time to be written.
        t.relogio.divisor = 5;
        t.comando("ConsultarMFe");
        EXPECT_TRUE(t.integrador.Enviar(true).startsWith(u("4242|08000|")));
        EXPECT_TRUE(t.relogio.esperas.contains(500)) << "read again after a wait";
    }
}

TEST(IntegradorFalso, SilenceEndsAtTheDeadlineOfAtLeast25Seconds)
{
    struct Caso
    {
        int timeout;
        qint64 segundos;
    };
    // The timeout is in seconds and has a floor: 10 is raised to 25, 60 is kept.
    for (const Caso c : {Caso{10, 25}, Caso{60, 60}}) {
        Troca t;
        t.iniciar(u("silencio=1\n"));
        t.integrador.setTimeout(c.timeout);
        // The divisor is left at 0, so a minute of silence passes without any real sleep.
        t.comando("ConsultarMFe");
        try {
            t.integrador.Enviar(true);
            ADD_FAILURE() << "answered";
        } catch (const EComandoIntegradorException &e) {
            EXPECT_EQ(e.message(), u("Sem Resposta do Integrador"));
        }
        EXPECT_TRUE(t.integrador.ErroTimeout());
        // Exact, because the clock moves only through the waits: they have to add up to the
        // deadline without passing it by a whole second.
        EXPECT_EQ(t.relogio.segundosDesdeInicio(), c.segundos) << c.timeout;
        EXPECT_TRUE(arquivos(t.entrada).isEmpty()) << "the command is taken back";
        EXPECT_TRUE(t.log.contains(u("EComandoIntegradorException: Sem Resposta do Integrador")));
    }
}

TEST(IntegradorFalso, MFeMethodsReachTheDevice)
{
    Troca t;
    t.iniciar(QString());
    t.relogio.divisor = 20;
    int sessao = 100;
    // Each command gets the next number, 101 for the first, so an answer left from an earlier
    // command cannot pass for the current one.
    t.integrador.OnGetNumeroSessao = [&](int &n) { n = ++sessao; };
    TRede rede;
    rede.tipoInter = infWIFI;
    rede.SSID = u("Loja");
    rede.seg = segWPA2;
    rede.codigo = u("chave wifi");
    // The MF-e driver sends the document on one line inside a CDATA section.
    const QString config = QString::fromUtf8(rede.AsXMLString())
                               .remove(QRegularExpression(u("\\r?\\n\\s*")))
                               .replace(u("> <"), u("><"));
    struct Caso
    {
        const char *metodo;
        bool homologacao;
        QStringList parametros;
        const char *codigo; // the device's return code; empty: the Integrador's "EE"
    };
    const QString ativacao = u("codigoDeAtivacao=123456789");
    // The rows run in order on one device. The change of code takes effect at once, so the status
    // after it has to use 987654321; the wrong code before it is refused without harm to the rows
    // that follow.
    const Caso casos[] = {
        {"ConsultarMFe", true, {}, "08000"},
        {"ConsultarStatusOperacionalMFE", false, {ativacao}, "10000"},
        {"ConsultarStatusOperacionalMFE", false, {u("codigoDeAtivacao=errado")}, "10001"},
        {"ConfigurarInterfaceDeRedeMFE",
         false,
         {ativacao, u("dadosConfiguracao=<![CDATA[") + config + u("|||]]>")},
         "12000"},
        {"BloquearMFe", false, {ativacao}, "16000"},
        {"DesbloquearMFe", false, {ativacao}, "17000"},
        {"TrocarCodigoDeAtivacao",
         false,
         {ativacao, u("opcao=1"), u("novoCodigo=987654321"), u("confNovoCodigo=987654321")},
         "18000"},
        {"ConsultarStatusOperacionalMFE", false, {u("codigoDeAtivacao=987654321")}, "10000"},
        {"MetodoInexistente", false, {}, ""},
    };
    for (const Caso &c : casos) {
        t.comando(c.metodo, c.parametros);
        // The helper always sets the plain name, so the method is set again here for the row that
        // wants the H prefix.
        t.integrador.SetNomeMetodo(u(c.metodo), c.homologacao);
        const QString resposta = t.integrador.Enviar(true);
        // An empty code marks the method the Integrador does not know: there is no device answer
        // to split, only its error document.
        if (*c.codigo == 0) {
            EXPECT_EQ(t.integrador.ComandoIntegrador().Resposta().Codigo, u("EE"));
            EXPECT_TRUE(resposta.contains(u("<Erro>Método não suportado: MetodoInexistente</Erro>")))
                << resposta.toStdString();
            continue;
        }
        // Stops before the positions below are read from an answer that has too few fields.
        ASSERT_GE(t.integrador.Respostas().size(), 2) << c.metodo << resposta.toStdString();
        EXPECT_EQ(t.integrador.Respostas().at(0), QString::number(sessao)) << c.metodo;
        EXPECT_EQ(t.integrador.Respostas().at(1), u(c.codigo)) << c.metodo << " " << resposta.toStdString();
    }
}
