// The NF-e component configured before an operation from the workstation's
// INI file, the configuration row and the company row; the destination of a
// note, the stale NFC-e contingency question, the default model, the SAT
// tests, the DANFE logo and the Sintegra window, also through the registry.
#include "fiscal_fixture.h"

#include "bibfiscal_config.h"
#include "bibglobal.h"
#include "chavesconfig.h"
#include "entrypoints.h"
#include "fiscal_install.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "vx_comboradiobox.h"
#include "vx_cripto.h"
#include "vx_dialog_form.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"

#include "dfenfe.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatting.h"
#include "platform/ui/modal.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include <functional>
#include <optional>

using fiscaltest::FiscalTest;

namespace {

// A fixed issue date, so the month folder is "2026-12" on whatever day the tests run.
const QDate kEmissao(2026, 12, 14);

// The tests change a source of settings through cfg() or ini(), run configurar(), and then read
// the component through conf(). That component lives on between the calls of one test, so a
// setting the call leaves alone keeps its earlier value, and several cases depend on that.
class ConfigNFeTest : public FiscalTest
{
  protected:
    void SetUp() override
    {
        // The base set-up comes first, since exec() needs its database and CriarComponentes() must
        // have run before nfe() is used.
        FiscalTest::SetUp();
        dmfiscal::CriarComponentes();
        exec(QStringLiteral("UPDATE CONFIGURA SET CFG_NFE_VERSAO = '4.00'"));
    }
    // Dereferences the component directly, so it may be called only after SetUp has created it.
    TRADuNFe &nfe() { return *dmfiscal::NFe(); }
    TConfiguracoesNFe &conf() { return nfe().Configuracoes(); }
    // The configuration row changed in the database and read anew.
    void cfg(const QString &atribuicoes)
    {
        // atribuicoes is the text of a SET clause, so one call can change several columns
        // separated by commas. Columns it does not name keep what earlier calls wrote.
        exec(QStringLiteral("UPDATE CONFIGURA SET ") + atribuicoes);
        dm->CFG.Close();
        dm->CFG.Open();
    }
    // A value stays in the INI for the rest of the test, until another call writes the same key.
    static void ini(const char *secao, const char *chave, const QString &valor)
    {
        SaveConfig(QLatin1String(secao), QLatin1String(chave), valor);
    }
    // By default an NF-e in normal emission (form 1) without a protocol. Version 4.00 and the
    // issue date are fixed; tests that need another version call NFeRADU_SetConfig themselves.
    void configurar(const QString &modelo = QStringLiteral("55"), int forma = 1,
                    const QString &protocolo = QString())
    {
        NFeRADU_SetConfig(modelo, QStringLiteral("4.00"), protocolo, false, forma, kEmissao);
    }
    // The test's own folder with a closing slash, in the form in which the component's paths are
    // compared.
    QString exe() const { return pasta.path() + QLatin1Char('/'); }
};

TEST_F(ConfigNFeTest, EmissionFormModelAndVersion)
{
    struct Caso
    {
        const char *nome;
        // The form set in the component before the call. It matters where the code is expected to
        // leave it alone, as 0 without a protocol and 12 do here.
        TdfeTipoEmissao antes;
        int codigo;
        // A protocol of blanks counts as none. With a real one, codes 9 and 0 both end in normal
        // emission, as the note is already authorised.
        const char *protocolo;
        TdfeTipoEmissao depois;
    };
    const Caso casos[] = {
        {"off-line without protocol", teNormal, 9, "", teOffLine},
        {"off-line with a protocol is normal", teNormal, 9, "141260000000001", teNormal},
        {"a blank protocol is none", teNormal, 9, "   ", teOffLine},
        {"0 keeps the previous form", teSVCAN, 0, "", teSVCAN},
        {"0 with a protocol turns normal", teDPEC, 0, "141260000000001", teNormal},
        {"service contingency", teNormal, 6, "", teSVCAN},
        {"another code keeps", teFSDA, 12, "", teFSDA},
        {"back to normal", teOffLine, 1, "", teNormal},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Set for each case, because the previous one leaves its result in the component.
        conf().Geral().FormaEmissao = c.antes;
        configurar(QStringLiteral("55"), c.codigo, QString::fromLatin1(c.protocolo));
        EXPECT_EQ(conf().Geral().FormaEmissao, c.depois);
    }

    conf().Geral().setVersaoDF(ve310);
    NFeRADU_SetConfig(QStringLiteral("65"), QStringLiteral("3.10"), {}, false, 1, kEmissao);
    EXPECT_EQ(conf().Geral().ModeloDF(), moNFCe);
    EXPECT_EQ(conf().Geral().VersaoDF(), ve310);
    // The empty model keeps the moNFCe of the call before while the version still changes to 4.00,
    // so these calls depend on their order.
    NFeRADU_SetConfig(QString(), QStringLiteral("4.00"), {}, false, 1, kEmissao);
    EXPECT_EQ(conf().Geral().ModeloDF(), moNFCe);
    EXPECT_EQ(conf().Geral().VersaoDF(), ve400);
    configurar(QStringLiteral("55"));
    EXPECT_EQ(conf().Geral().ModeloDF(), moNFe);
}

// Each model has its folder, with the month of the issue date below it, and everything else hangs
// from that. An empty model goes to the NFE folder, just like 55.
TEST_F(ConfigNFeTest, DocumentFoldersByModelAreCreatedWithTheirParents)
{
    struct Caso
    {
        const char *modelo;
        const char *pasta;
    };
    for (const Caso &c : {Caso{"65", "NFCE/2026-12/"}, Caso{"55", "NFE/2026-12/"}, Caso{"", "NFE/2026-12/"}}) {
        SCOPED_TRACE(c.modelo);
        // The tree is removed before each case, so a folder found afterwards was made by this call
        // and not by the one before. The base folder is put back at once.
        QDir(exe()).removeRecursively();
        QDir().mkpath(exe());
        configurar(QString::fromLatin1(c.modelo));
        const QString pasta = exe() + QString::fromLatin1(c.pasta);
        EXPECT_TRUE(QDir(pasta).exists());
        TArquivosConfNFe &a = conf().Arquivos();
        EXPECT_EQ(a.PathSalvar(), pasta);
        EXPECT_EQ(a.PathNFe, pasta + QStringLiteral("TRANSMITIDAS/"));
        EXPECT_EQ(a.PathInu, pasta + QStringLiteral("INUTILIZADAS/"));
        EXPECT_EQ(a.PathEvento, pasta + QStringLiteral("EVENTO/"));
        EXPECT_EQ(a.PathSchemas(), exe() + QStringLiteral("SCHEMAS/"));
        // Together with the flags that must be off, this shows that the month and model in the
        // path come from the configured folder and not from the component's own splitting, which
        // would add further levels.
        EXPECT_TRUE(a.EmissaoPathNFe && a.Salvar && a.SalvarApenasNFeProcessadas);
        EXPECT_FALSE(a.AdicionarLiteral || a.SepararPorMes() || a.SepararPorModelo || a.SepararPorCNPJ);
    }

    // A plain file where the model's folder should be: the platform's error,
    // with the path.
    QDir(exe() + QStringLiteral("NFE")).removeRecursively();
    // An empty file occupies the name NFE, so NFE/2026-12/ cannot be created beneath it.
    QFile bloqueio(exe() + QStringLiteral("NFE"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    try {
        configurar(QStringLiteral("55"));
        // Reached only if no exception was thrown. Without it the test would pass when the error
        // is missing.
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception &e) {
        EXPECT_TRUE(e.message().contains(exe() + QStringLiteral("NFE/2026-12/"))) << e.message().toStdString();
    }
}

TEST_F(ConfigNFeTest, ConnectionEnvironmentAndProxyFromTheIni)
{
    // No NFE_CONEXAO section at all.
    configurar();
    // The reference stays good for the whole test, since each configurar() changes the same
    // component.
    TWebServicesConf &ws = conf().WebServices();
    // The values that apply when the INI is silent. Times are in milliseconds here, although the
    // INI gives them in seconds.
    EXPECT_EQ(ws.Tentativas(), 5);
    EXPECT_EQ(ws.TimeOut(), 15000);
    EXPECT_EQ(ws.AguardarConsultaRet, 0u);
    EXPECT_EQ(ws.IntervaloTentativas(), 1000u);
    EXPECT_EQ(ws.Ambiente, taProducao);
    EXPECT_EQ(ws.UF(), QStringLiteral("PR"));
    EXPECT_FALSE(ws.Visualizar);

    // Seconds in the INI become milliseconds in the component: 30 gives 30000, 2 gives 2000 and 4
    // gives 4000. TENTATIVAS is a count and passes through as 3.
    ini("NFE_CONEXAO", "TIMEOUT", QStringLiteral("30"));
    ini("NFE_CONEXAO", "TENTATIVAS", QStringLiteral("3"));
    ini("NFE_CONEXAO", "AGUARDARET", QStringLiteral("2"));
    ini("NFE_CONEXAO", "INTERVALOTENTATIVAS", QStringLiteral("4"));
    configurar();
    EXPECT_EQ(ws.TimeOut(), 30000);
    EXPECT_EQ(ws.Tentativas(), 3);
    EXPECT_EQ(ws.AguardarConsultaRet, 2000u);
    EXPECT_EQ(ws.IntervaloTentativas(), 4000u);

    struct Ambiente
    {
        const char *valor;
        TdfeTipoAmbiente antes, depois;
    };
    // 0 means production and 1 homologation, each tried from the opposite setting so that a change
    // must take place. Another value leaves the environment alone, which takes two rows with
    // different starting points to show.
    for (const Ambiente &a : {Ambiente{"0", taHomologacao, taProducao}, Ambiente{"1", taProducao, taHomologacao},
                              Ambiente{"2", taHomologacao, taHomologacao}, Ambiente{"2", taProducao, taProducao}}) {
        SCOPED_TRACE(a.valor);
        ws.Ambiente = a.antes;
        ini("NFE", "AMBIENTE", QString::fromLatin1(a.valor));
        configurar();
        EXPECT_EQ(ws.Ambiente, a.depois);
    }

    // The proxy password is stored scrambled under the proxy key and never
    // reaches the trace, nor does the security code.
    const QString senha = QStringLiteral("Proxy#Senha-5521");
    const QString csc = QStringLiteral("CSCSEGREDO0123456");
    ini("NFE", "PROXYHOST", QStringLiteral("proxy.loja"));
    ini("NFE", "PROXYPORT", QStringLiteral("3128"));
    ini("NFE", "PROXYUSER", QStringLiteral("caixa"));
    ini("NFE", "PROXYPASS", Encripta(senha, ChaveConfig(TChaveConfig::Proxy)));
    cfg(QStringLiteral("CFG_NFE_TOKEN = '%1', CFG_NFE_TOKENID = '2'").arg(csc));
    // Tracing covers just this one configuration, and its lines are collected before it stops.
    vxtrace::start();
    configurar();
    const QString rastro = vxtrace::lines().join(QLatin1Char('\n'));
    vxtrace::stop();
    // Shows that the trace did record the call; otherwise the absence of the two secrets below
    // would prove nothing.
    EXPECT_TRUE(rastro.contains(QStringLiteral("NFeRADU_SetConfig")));
    EXPECT_FALSE(rastro.contains(senha));
    EXPECT_FALSE(rastro.contains(csc));
    EXPECT_EQ(ws.ProxyHost(), QStringLiteral("proxy.loja"));
    EXPECT_EQ(ws.ProxyPort(), QStringLiteral("3128"));
    EXPECT_EQ(ws.ProxyUser(), QStringLiteral("caixa"));
    EXPECT_EQ(ws.ProxyPass(), senha);
    // A CSC still in clear (as earlier versions stored it) is read as it is;
    // a scrambled one under the CSC key.
    EXPECT_EQ(conf().Geral().CSC(), csc);
    // The identifier is padded with zeros to six digits, so the stored '2' becomes "000002".
    EXPECT_EQ(conf().Geral().IdCSC(), QStringLiteral("000002"));
    cfg(QStringLiteral("CFG_NFE_TOKEN = '%1'").arg(Encripta(csc, ChaveConfig(TChaveConfig::Csc))));
    configurar();
    EXPECT_EQ(conf().Geral().CSC(), csc);

    // A setting that is not a number is the conversion error, and says which.
    ini("NFE_CONEXAO", "TIMEOUT", QStringLiteral("trinta"));
    try {
        configurar();
        ADD_FAILURE() << "no error";
    } catch (const rtl::EConvertError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("trinta")));
    }
}

// One row per setting: the columns to write, a starting state for the component, and the check
// afterwards. The cases share one configuration row, so columns written by an earlier case remain
// in force for the later ones.
TEST_F(ConfigNFeTest, SettingsOfTheConfigurationRow)
{
    struct Caso
    {
        const char *nome;
        QString atribuicoes;
        // Puts the component into a state that differs from the expected result, or into one that
        // must survive, so that a call that does nothing is told apart from one that sets the
        // value.
        std::function<void(TConfiguracoesNFe &)> antes;
        std::function<void(TConfiguracoesNFe &)> confere;
    };
    const auto nada = [](TConfiguracoesNFe &) {};
    // Two of the columns work the other way round from what their value suggests:
    // CFG_NFE_CAMPOSFATOBRIGATORIOS = 0 makes the fields required, and CFG_NFE_REJEICAO938 = 1
    // means never. A time zone mode outside 0 to 2 leaves the mode as it was.
    const Caso casos[] = {
        {"system time zone", QStringLiteral("CFG_NFE_TIMEZONE = 0"), nada,
         [](TConfiguracoesNFe &c) { EXPECT_EQ(c.WebServices().TimeZoneConf.ModoDeteccao(), tzSistema); }},
        {"time zone of the states", QStringLiteral("CFG_NFE_TIMEZONE = 1"), nada,
         [](TConfiguracoesNFe &c) { EXPECT_EQ(c.WebServices().TimeZoneConf.ModoDeteccao(), tzDFE); }},
        {"manual time zone", QStringLiteral("CFG_NFE_TIMEZONE = 2, CFG_NFE_TIMEZONESTR = '-04:00'"), nada,
         [](TConfiguracoesNFe &c) {
             EXPECT_EQ(c.WebServices().TimeZoneConf.ModoDeteccao(), tzManual);
             EXPECT_EQ(c.WebServices().TimeZoneConf.TimeZoneStr(), QStringLiteral("-04:00"));
         }},
        {"another mode keeps it", QStringLiteral("CFG_NFE_TIMEZONE = 7, CFG_NFE_TIMEZONESTR = '-05:00'"),
         [](TConfiguracoesNFe &c) { c.WebServices().TimeZoneConf.setModoDeteccao(tzDFE); },
         [](TConfiguracoesNFe &c) { EXPECT_EQ(c.WebServices().TimeZoneConf.ModoDeteccao(), tzDFE); }},
        {"billing fields required", QStringLiteral("CFG_NFE_CAMPOSFATOBRIGATORIOS = 0"),
         [](TConfiguracoesNFe &c) { c.Geral().CamposFatObrigatorios = false; },
         [](TConfiguracoesNFe &c) { EXPECT_TRUE(c.Geral().CamposFatObrigatorios); }},
        {"billing fields optional", QStringLiteral("CFG_NFE_CAMPOSFATOBRIGATORIOS = 1"), nada,
         [](TConfiguracoesNFe &c) { EXPECT_FALSE(c.Geral().CamposFatObrigatorios); }},
        {"tag 938 never", QStringLiteral("CFG_NFE_REJEICAO938 = 1"),
         [](TConfiguracoesNFe &c) { c.Geral().ForcarGerarTagRejeicao938 = fgtSempre; },
         [](TConfiguracoesNFe &c) { EXPECT_EQ(c.Geral().ForcarGerarTagRejeicao938, fgtNunca); }},
        {"tag 938 always", QStringLiteral("CFG_NFE_REJEICAO938 = 0"), nada,
         [](TConfiguracoesNFe &c) { EXPECT_EQ(c.Geral().ForcarGerarTagRejeicao938, fgtSempre); }},
        {"QR code 2.00 and the CSC", QStringLiteral("CFG_NFE_TOKEN = 'ABCDEF', CFG_NFE_TOKENID = '17'"),
         [](TConfiguracoesNFe &c) { c.Geral().VersaoQRCode = veqr100; },
         [](TConfiguracoesNFe &c) {
             // The QR code version comes from the call itself: no column in this case names it,
             // and the component started at 1.00.
             EXPECT_EQ(c.Geral().VersaoQRCode, veqr200);
             EXPECT_EQ(c.Geral().CSC(), QStringLiteral("ABCDEF"));
             EXPECT_EQ(c.Geral().IdCSC(), QStringLiteral("000017"));
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        cfg(c.atribuicoes);
        // Has to come after the row is written and right before the call, so that nothing else
        // touches the starting state.
        c.antes(conf());
        configurar();
        c.confere(conf());
    }
}

TEST_F(ConfigNFeTest, TheStoresServiceTableReplacesTheBuiltInOne)
{
    // A table set by hand with no file in the folder: the configuration must leave it as it is.
    const QStringList propria{QStringLiteral("[NFe_PR_H]"), QStringLiteral("NfeStatusServico_4.00=https://x/")};
    conf().WebServices().setParams(propria);
    configurar();
    EXPECT_EQ(conf().WebServices().Params(), propria);

    QFile arquivo(exe() + QStringLiteral("DIReVUdUvizeduz.ini"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("[NFe_PR_H]\r\nNfeStatusServico_4.00=https://127.0.0.1:9/ws/NfeStatusServico.asmx\r\n");
    // Closed before the call so that the content has reached the file when it is read.
    arquivo.close();
    configurar();
    EXPECT_EQ(conf().Arquivos().IniServicos(), arquivo.fileName());
    EXPECT_TRUE(conf().WebServices().Params().join(QLatin1Char('\n')).contains(QStringLiteral("127.0.0.1:9")));
    // The component must answer with the new table as well, not only its web service settings.
    EXPECT_TRUE(nfe().IniParams().text().contains(QStringLiteral("127.0.0.1:9")));

    // Gone again: the component keeps the table it has.
    arquivo.remove();
    configurar();
    EXPECT_TRUE(conf().WebServices().Params().join(QLatin1Char('\n')).contains(QStringLiteral("127.0.0.1:9")));
}

TEST_F(ConfigNFeTest, DestinationOfTheNote)
{
    exec(QStringLiteral("INSERT INTO NOTASFISCAIS (NTF_CODIGO, CON_CODIGO, NTF_NUMERO, NTF_SERIE, NTF_MODELO) "
                        "VALUES (1, 2, 12, '1', '55')"));
    struct Caso
    {
        // 0 leaves the destination to be worked out from the model and the two states; 1, 2 and 3
        // set it directly, and the 7 in the table ends as idd1.
        int iddest;
        const char *modelo;
        const char *uf; // the customer's
        TdfeIdDest destino;
    };
    // With 0, model 65 is always internal, even for a customer in EX. For model 55 a blank state
    // is internal, EX is abroad, the company's own PR is internal and SP is interstate. With a
    // fixed value the state no longer counts: 1 with SP stays idd1, and 2 with PR stays idd2.
    const Caso casos[] = {
        {0, "55", "EX", idd3}, {0, "65", "EX", idd1}, {0, "55", "", idd1}, {0, "55", "  ", idd1},
        {0, "55", "PR", idd1}, {0, "55", "SP", idd2}, {1, "55", "SP", idd1}, {2, "55", "PR", idd2},
        {3, "55", "PR", idd3}, {7, "55", "SP", idd1},
        // The state as typed: case does not make it another state.
        {0, "55", "pr", idd1}, {0, "55", "Pr", idd1}, {0, "55", "sp", idd2}, {0, "55", "ex", idd3},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 '%3'").arg(c.iddest).arg(QLatin1String(c.modelo), QLatin1String(c.uf))
                         .toStdString());
        exec(QStringLiteral("UPDATE NOTASFISCAIS SET NTF_IDDEST = %1, NTF_MODELO = '%2'")
                 .arg(c.iddest)
                 .arg(QLatin1String(c.modelo)));
        exec(QStringLiteral("UPDATE CONTATOS SET CON_UF = '%1'").arg(QLatin1String(c.uf)));
        // The updates go straight to the database, so the note, customer and company datasets are
        // reopened to bring the new values into the data module.
        for (TDMDataSet *ds : {&dm->NTF, &dm->CON, &dm->REG}) {
            ds->Close();
            ds->Open();
        }
        EXPECT_EQ(NFeRADU_Getiddest(), c.destino);
    }
    // The company's state as typed, the same way.
    exec(QStringLiteral("UPDATE NOTASFISCAIS SET NTF_IDDEST = 0, NTF_MODELO = '55'"));
    exec(QStringLiteral("UPDATE CONTATOS SET CON_UF = 'PR'"));
    exec(QStringLiteral("UPDATE REGISTRO SET REG_UF = 'pr'"));
    // Now the company is 'pr' and the customer 'PR'. An exact comparison would take them for two
    // states and answer idd2.
    for (TDMDataSet *ds : {&dm->NTF, &dm->CON, &dm->REG}) {
        ds->Close();
        ds->Open();
    }
    EXPECT_EQ(NFeRADU_Getiddest(), idd1);
}

TEST_F(ConfigNFeTest, StaleOffLineContingencyAsksWhatToDo)
{
    // Taken from rtl::Date(), so that the test and the code under test have the same idea of
    // today.
    const QDate hoje = rtl::Date();
    const QString ontem = hoje.addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    // The %1 is the start date, filled in later: yesterday for the cases that ask, today for the
    // one that must stay quiet.
    const QString emContingencia =
        QStringLiteral("CFG_NFCE_FORMAEMISSAO = 9, CFG_NFCE_CONTDATA = '%1', CFG_NFCE_CONTHORA = '08:15:00', "
                       "CFG_NFCE_CONTMOTIVO = 'SEM INTERNET', CFG_NFCEC_CONTAUTOJUST = 'QUEDA DA CONEXAO COM A SEFAZ'");
    // Brings the four columns into one string, so each case needs a single comparison. COALESCE is
    // needed because joining a null in SQL makes the whole result null; '-' stands for it instead.
    const QString linha = QStringLiteral(
        "SELECT CFG_NFCE_FORMAEMISSAO || '|' || COALESCE(CAST(CFG_NFCE_CONTDATA AS VARCHAR(10)), '-') || '|' || "
        "COALESCE(CAST(CFG_NFCE_CONTHORA AS VARCHAR(13)), '-') || '|' || COALESCE(CFG_NFCE_CONTMOTIVO, '-') "
        "FROM CONFIGURA");
    const QString intacta = QStringLiteral("9|%1|08:15:00.0000|SEM INTERNET").arg(ontem);
    // Firebird keeps a time to a ten-thousandth of a second.
    const QString agora = rtl::Time().toString(QStringLiteral("HH:mm:ss.zzz")) + QLatin1Char('0');

    struct Caso
    {
        const char *nome;
        const char *escolha; // nullptr: the user cancels
        QString depois;
        // Whether the "Concluído" window follows, which it does only when the row was changed.
        bool concluido;
    };
    // Moving to today keeps form 9, restarts date and time, and takes the automatic justification
    // as the reason. Ending returns to form 1 and clears the other three columns. The time
    // expected was read before the loop, so rtl::Time() has to stand still during the test.
    const Caso casos[] = {
        {"moved to today", "ATUALIZAR PARA A DATA DE HOJE",
         QStringLiteral("9|%1|%2|QUEDA DA CONEXAO COM A SEFAZ").arg(hoje.toString(QStringLiteral("yyyy-MM-dd")), agora),
         true},
        {"ended", "ENCERRAR A CONTINGÊNCIA", QStringLiteral("1|-|-|-"), true},
        {"kept", "MANTER COMO ESTÁ", intacta, false},
        {"cancelled", nullptr, intacta, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Puts the row back into yesterday's contingency, as the case before may have changed or
        // ended it.
        cfg(emContingencia.arg(ontem));
        ui::ModalAnswers respostas;
        QString texto, preSelecionado;
        respostas.add(QStringLiteral("Aviso"), [&](QDialog &d) {
            // The window titled "Aviso" must be a TFrmDialog; the cast does not check it.
            auto &f = static_cast<TFrmDialog &>(d);
            texto = f.LblMens->text();
            preSelecionado = f.CbLista->currentText();
            apptest::saveScreen(&d, QStringLiteral("nfce_contingencia_aviso"));
            // 2 leaves the window by cancelling and 1 by confirming. The choice in the list counts
            // only with the latter.
            if (!c.escolha)
                return 2;
            f.CbLista->setCurrentIndex(f.CbLista->findText(QString::fromUtf8(c.escolha)));
            return 1;
        });
        respostas.add(QStringLiteral("Concluído"), 1);
        NFeRADU_VerificaContingencia();
        EXPECT_EQ(value(linha), c.depois);
        // Holds in every case, because the preselected entry is read before the answer picks
        // another.
        EXPECT_EQ(preSelecionado, QStringLiteral("ATUALIZAR PARA A DATA DE HOJE"));
        EXPECT_TRUE(texto.contains(QStringLiteral("Contingência iniciada em ") +
                                   rtl::DateTimeToStr(QDateTime(hoje.addDays(-1), QTime(8, 15))) +
                                   QStringLiteral(", pelo motivo SEM INTERNET")))
            << texto.toStdString();
        ASSERT_GE(respostas.opened().size(), 1);
        // The question alone when the state is kept or cancelled; question and confirmation when
        // it changes.
        EXPECT_EQ(respostas.opened().size(), c.concluido ? 2 : 1);
    }

    // Started today, or not in off-line contingency: not a word.
    for (const QString &estado : {emContingencia.arg(hoje.toString(QStringLiteral("yyyy-MM-dd"))),
                                  QStringLiteral("CFG_NFCE_FORMAEMISSAO = 1, CFG_NFCE_CONTDATA = '%1'").arg(ontem)}) {
        // The first state is form 9 started today, the second an old date under form 1. Each lacks
        // one of the two conditions for the question.
        cfg(estado);
        ui::ModalAnswers respostas;
        NFeRADU_VerificaContingencia();
        EXPECT_TRUE(respostas.opened().isEmpty());
    }
}

TEST_F(ConfigNFeTest, ModelSatLogoAndSintegraThroughTheRegistry)
{
    // SistemaCodigo is global, so its value is kept here and put back after the loop for the code
    // that follows.
    const QString sistema = SistemaCodigo;
    struct Caso
    {
        const char *sistema;
        const char *vinculo;
        int modelo, sat;
    };
    // The system code alone decides the model. The SAT number needs a VINCULO that is not blank:
    // it is then 1 for the system with model 55 and 2 for "PDV", and 0 otherwise.
    for (const Caso &c : {Caso{"TERVALO", "", 55, 0}, Caso{"TERVALO", "  ", 55, 0}, Caso{"TERVALO", "ASSINATURA", 55, 1},
                          Caso{"PDV", "ASSINATURA", 65, 2}, Caso{"PDV", "", 65, 0}}) {
        SCOPED_TRACE(c.sistema + std::string(" ") + c.vinculo);
        SistemaCodigo = QString::fromLatin1(c.sistema);
        ini("SAT", "VINCULO", QString::fromLatin1(c.vinculo));
        QVariantMap modelo, sat, assinatura;
        ASSERT_TRUE(entrypoints::RunCall(QStringLiteral("ProgramaModeloNota"), modelo));
        ASSERT_TRUE(entrypoints::RunCall(QStringLiteral("ProgramaSATFiscal"), sat));
        ASSERT_TRUE(entrypoints::RunCall(QStringLiteral("ProgramaSATSignAC"), assinatura));
        EXPECT_EQ(modelo.value(QStringLiteral("Result")).toInt(), c.modelo);
        EXPECT_EQ(sat.value(QStringLiteral("Result")).toInt(), c.sat);
        // The signature comes back just as stored: the row with two blanks expects two blanks,
        // though they count as empty for the SAT number.
        EXPECT_EQ(assinatura.value(QStringLiteral("Result")).toString(), QString::fromLatin1(c.vinculo));
    }
    SistemaCodigo = sistema;

    // The DANFE logo: the start-up's file first, then the NF-e's own.
    const auto logo = [] {
        QVariantMap v;
        entrypoints::RunCall(QStringLiteral("NFEGetLogoDanfe"), v);
        return v.value(QStringLiteral("Result")).toString();
    };
    const QString proprio = exe() + QStringLiteral("logo_nfe.jpg");
    // Opening for writing is enough to create the file. It stays empty, since only its existence
    // matters here.
    QFile(proprio).open(QIODevice::WriteOnly);
    EXPECT_EQ(logo(), QString()); // no note in the component
    // The model of the component's first note decides: with 65 there is no logo although the file
    // exists, and with 55 the same file is returned.
    nfe().NotasFiscais().Add().NFe().Ide.mod = 65;
    EXPECT_EQ(logo(), QString());
    nfe().NotasFiscais().Items(0).NFe().Ide.mod = 55;
    EXPECT_EQ(logo(), proprio);
    // The start-up's logo takes precedence only once its file exists. Until then the answer stays
    // with logo_nfe.jpg.
    dm->LogoDanfe = exe() + QStringLiteral("tervalo_danfe.jpg");
    EXPECT_EQ(logo(), proprio); // named but not written
    QFile(dm->LogoDanfe).open(QIODevice::WriteOnly);
    EXPECT_EQ(logo(), dm->LogoDanfe);

    // Sintegra: the placeholder until its window is registered.
    {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Gerador do SINTEGRA"), 1);
        entrypoints::RunCommand(QStringLiteral("GerararquivodoSINTEGRA1Click"), QString(), nullptr);
        // Exactly one window must have opened before its title is read.
        ASSERT_EQ(respostas.opened().size(), 1);
        EXPECT_EQ(respostas.opened().first().title, QStringLiteral("Gerador do SINTEGRA"));
    }
    int aberturas = 0;
    // The registered function holds a reference to the local counter, so it is unregistered below
    // before the counter goes out of scope.
    entrypoints::RegisterWindow(QStringLiteral("TFrmAuxSintegra"), [&aberturas] { ++aberturas; });
    entrypoints::RunCommand(QStringLiteral("GerararquivodoSINTEGRA1Click"), QString(), nullptr);
    entrypoints::Unregister(QStringLiteral("TFrmAuxSintegra"));
    EXPECT_EQ(aberturas, 1);
}

} // namespace
