/*
 * Sets up the surroundings in which the tests run NFeRADU_NotasFiscais, and reads back what a run
 * left behind. SetUp loads the fixture, starts a local service with its own certificates and swaps
 * the routines reached by name for recorders. emitir then runs the sequence on one note, while
 * dialogs gather in dialogos and routine calls in chamadas. The remaining helpers read the
 * database or work out the expected key. TearDown undoes the settings that reach beyond one test.
 */
#include "emissao_suporte.h"

#include "bibfiscal_dm.h"
#include "bibfiscal_estado.h"
#include "chavesconfig.h"
#include "dm.h"
#include "emissao_nota.h"
#include "entrypoints.h"
#include "fiscal_install.h"
#include "inicio.h"
#include "preencher_nota.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "respostas_nfe.h"
#include "vx_cripto.h"
#include "vx_datacase.h"
#include "vx_dialog_form.h"
#include "vx_inifile.h"
#include "vx_log.h"

#include "platform/net/http.h"
#include "tests/db/fbtestdb.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QLabel>

namespace emissaoteste {

namespace {

// Joins the arguments with a bar: true, "a.pdf" and 2 give "true|a.pdf|2". A bar inside an
// argument is not escaped, and an empty list gives empty text.
QString textoArgumentos(const QVariantList &args)
{
    QStringList partes;
    for (const QVariant &a : args)
        partes << (a.typeId() == QMetaType::Bool ? QString::fromLatin1(a.toBool() ? "true" : "false")
                                                 : a.toString());
    return partes.join(QLatin1Char('|'));
}

} // namespace

void EmissaoTest::SetUp()
{
    ValidacaoTest::SetUp();
    carregarFixture(u("db/preencher.sql"));
    dmfiscal::CriarComponentes();
    // This state is reached through a function and outlives a single test, so it goes back to its
    // defaults here.
    NFeEmissaoEstado() = TNFeEmissaoEstado{};
    // Must be saved before the operations log is configured, because TearDown puts this copy back.
    logAnterior = LogSettings;
    ConfigurarLogOperacoes();
    // The waits between the result queries cost the tests nothing.
    nfe().Relogio.Aguardar = [](int) {};

    net::setLoopbackOnly(true);
    QDir(pasta.path()).mkpath(u("ac"));
    // The factory gets the folder created just above and issues both the server's certificate and
    // the A1, so one authority file covers the two.
    fabrica = std::make_unique<certteste::Fabrica>(pasta.filePath(u("ac")));
    const certteste::Certificado servidor = fabrica->emitir(u("servidor"), certteste::pedidoServidor());
    a1 = fabrica->emitir(u("a1"), certteste::pedidoA1());
    servico = std::make_unique<fiscalteste::ServicoFalso>(servidor.arquivoCertPEM, servidor.arquivoChavePEM,
                                                          fabrica->arquivoCA());
    autorizador = std::make_unique<fiscalteste::AutorizadorFalso>(*servico);
    QDir(pasta.path()).mkpath(u("confiaveis"));
    QFile::copy(fabrica->arquivoCA(), pasta.filePath(u("confiaveis/ac.pem")));
    nfe().SSL().setPastaCertificadosAC(pasta.filePath(u("confiaveis")));
    gravarCert(u("CERT1"), a1.arquivoPFX);
    // The password is stored encrypted under the certificate key, so a reader has to decrypt it
    // with that same key.
    gravarCert(u("CERT2"), Encripta(QString::fromLatin1(a1.senha), ChaveConfig(TChaveConfig::Certificado)));
    gravarCert(u("CERT_CRIPTO"), 0);
    gravarCert(u("CERT_ASSINA"), 0);
    SaveConfig(u("NFE"), u("AMBIENTE"), 1);
    SaveConfig(u("NFE_CONEXAO"), u("TIMEOUT"), u("5"));
    for (const auto &[chave, valor] : {std::pair{"NOME", "SUPORTE TESTE"}, std::pair{"MAIL", "suporte@teste.com.br"},
                                       std::pair{"FONE", "4133334444"}})
        SaveConfigFile(GetDirConfig(u("REVF.INI")), u("SOFTHOUSE"), QLatin1String(chave), QLatin1String(valor));
    // The reseller's data is read again only after the three values are in REVF.INI.
    RevendaRefresh();
    QFile tabela(pasta.filePath(u("DIReVUdUvizeduz.ini")));
    // A fatal assertion leaves SetUp at once. googletest then skips the test body but still calls
    // TearDown.
    ASSERT_TRUE(tabela.open(QIODevice::WriteOnly));
    QStringList linhas = fiscalteste::tabelaServicosNFe(*servico, u("PR"), u("H"));
    // The NFC-e's QR code and consult addresses of the state.
    const qsizetype nfce = linhas.indexOf(u("[NFCe_PR_H]"));
    // indexOf gives -1 when the section is absent, and the lines below would then land at
    // positions 0 and 1. With the header at 10 they go in at 11 and 12, directly under it.
    ASSERT_GE(nfce, 0);
    linhas.insert(nfce + 1, u("URL-QRCode=http://www.fazenda.pr.gov.br/nfce/qrcode?"));
    linhas.insert(nfce + 2, u("URL-ConsultaNFCe=http://www.fazenda.pr.gov.br/nfce/consulta"));
    tabela.write(linhas.join(u("\r\n")).toLatin1());
    tabela.close();
    ASSERT_TRUE(QFile::link(testutil::sourcePath(u("schemas/nfe")), pasta.filePath(u("SCHEMAS"))));

    TFieldMetric *pais = dm->DataCase.FindFieldMetric(u("CON"), u("CON_PAIS"));
    ASSERT_TRUE(pais);
    pais->setListItems({u("Brasil"), u("China"), u("Japão")});
    // Values pair with the items by position: Brasil is 1058, China 1600, Japão 3999.
    pais->setListValues({u("1058"), u("1600"), u("3999")});

    mudar(u("UPDATE CONFIGURA SET CFG_NFE_VERSAO = '4.00', CFG_NFE_SINCRONO = 0, CFG_NFE_DANFE_E_EMAIL = 1, "
            "CFG_NFE_IMPRMAIL = 3"));

    // The recorders capture this, so they must not outlive the fixture. The answer is read at call
    // time, so a test can change confirmaImpressao after SetUp.
    entrypoints::RegisterCall(u("ConfirmaImpressao"), [this](QVariantMap &v) {
        chamadas << u("ConfirmaImpressao|") + v.value(u("Pergunta")).toString() + u("|") +
                        v.value(u("Tipo")).toString();
        v[u("Result")] = confirmaImpressao;
    });
    entrypoints::RegisterPrint(u("NFeRADU_Danfe"),
                               [this](const QVariantList &args) { chamadas << u("NFeRADU_Danfe|") + textoArgumentos(args); });
    entrypoints::RegisterCall(u("NFeRADU_SendMail"), [this](QVariantMap &v) {
        // The list fixes the order of the recorded arguments, whatever the map's order. A key the
        // caller left out is recorded as empty text.
        chamadas << u("NFeRADU_SendMail|") + textoArgumentos({v.value(u("XML")), v.value(u("DANFE"))});
    });
    entrypoints::RegisterCall(u("NFeRADU_ConsultNotaFiscal"), [this](QVariantMap &v) {
        chamadas << u("NFeRADU_ConsultNotaFiscal|") + textoArgumentos({v.value(u("Silencioso")), v.value(u("Recarregar"))});
    });
    entrypoints::RegisterCall(u("NFeRADU_EPECEnvio"), [this](QVariantMap &v) {
        chamadas << u("NFeRADU_EPECEnvio");
        v[u("Result")] = resultadoEPEC;
    });
}

void EmissaoTest::TearDown()
{
    for (const char *nome :
         {"ConfirmaImpressao", "NFeRADU_Danfe", "NFeRADU_SendMail", "NFeRADU_ConsultNotaFiscal", "NFeRADU_EPECEnvio"})
        entrypoints::Unregister(QString::fromLatin1(nome));
    // The authorizer was built on *servico, so it goes first.
    autorizador.reset();
    servico.reset();
    LogSettings = logAnterior;
    net::setLoopbackOnly(false);
    QFile::remove(GetDirConfig(u("REVF.INI")));
    RevendaRefresh();
    ValidacaoTest::TearDown();
}

TRADuNFe &EmissaoTest::nfe()
{
    return *dmfiscal::NFe();
}

void EmissaoTest::mudar(const QString &sql)
{
    alterar(sql);
    // The commit makes the change visible to other connections; the reload comes last so that it
    // reads the new values.
    dm->DBTrans.CommitRetaining();
    recarregar();
}

void EmissaoTest::emitir(int codigo, bool transmitir, bool apenasTransmitir, bool silencioso)
{
    posicionarNota(codigo);
    ui::ModalAnswers respostas;
    respostas.add(u("TFrmAuxNFEReceita"), ui::mrOk);
    respostas.add(u("TFrmDialog"), [this](QDialog &d) {
        auto &f = static_cast<TFrmDialog &>(d);
        // Recorded before the hook runs, so aoMostrarDialogo finds its own dialog as the last
        // entry.
        dialogos << f.windowTitle() + u(": ") + f.LblMens->text();
        if (aoMostrarDialogo)
            aoMostrarDialogo(f);
        // A question is recognised only by how its title starts. With respostaPergunta at 2, an
        // "Enviar" dialog closes with 2 and any other title still gets 1.
        const bool pergunta = f.windowTitle().startsWith(u("Enviar")) || f.windowTitle().startsWith(u("Salvar"));
        return pergunta ? respostaPergunta : 1;
    });
    NFeRADU_NotasFiscais(transmitir, apenasTransmitir, silencioso);
}

QString EmissaoTest::coluna(int codigo, const char *campo)
{
    // The column name is pasted into the statement, so it must come from the test itself. Null and
    // empty text look the same in the result.
    return value(u("SELECT COALESCE(CAST(%1 AS VARCHAR(4000)), '') FROM NOTASFISCAIS WHERE NTF_CODIGO = %2")
                     .arg(QLatin1String(campo))
                     .arg(codigo));
}

QStringList EmissaoTest::linhasLog(int codigo)
{
    // Opens its own connection, which sees only committed rows.
    fbtest::Database db(path);
    QStringList linhas;
    for (const QStringList &r :
         db.rows(u("SELECT NTL_OPERA, NTL_LOG FROM NOTASLOG WHERE NTF_CODIGO = %1 ORDER BY NTL_CODIGO").arg(codigo))) {
        EXPECT_EQ(r.value(0), QString::fromUtf8(kOperacaoEmissao));
        linhas << r.value(1);
    }
    return linhas;
}

int EmissaoTest::registrosOperacoes()
{
    // Counts the whole table, not one note's rows.
    return value(u("SELECT COUNT(*) FROM LOG")).toInt();
}

QString EmissaoTest::chaveDaNota(int codigo)
{
    posicionarNota(codigo);
    ui::ModalAnswers respostas;
    respostas.add(u("TFrmAuxNFEReceita"), ui::mrOk);
    EXPECT_TRUE(NFeRADU_PreencherNota());
    nfe().NotasFiscais().GerarNFe();
    // The key is taken before Clear drops the item. Clearing dialogos also discards entries
    // recorded before this call.
    const QString chave = nfe().NotasFiscais().Items(0).NumID();
    nfe().NotasFiscais().Clear();
    dialogos.clear();
    return chave;
}

} // namespace emissaoteste
