// The document component base: saved files, logged errors, e-mail through a
// linked sender, schema lookup and the service table (the built-in one
// against its data files, and test tables).
#include "radudfe.h"
#include "radudfeexception.h"
#include "testutil.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <map>

namespace {

// Writes each call down as a label plus its argument, so a test can compare the whole exchange
// with one list and see the order as well as the values. Nothing is sent.
class MailGravado : public TRADuMail
{
  public:
    QStringList passos;
    void Clear() override { passos << "Clear"; }
    void AddAddress(const QString &e) override { passos << "Para:" + e; }
    void AddCC(const QString &e) override { passos << "CC:" + e; }
    void AddBCC(const QString &e) override { passos << "BCC:" + e; }
    void AddReplyTo(const QString &e) override { passos << "Responder:" + e; }
    void setSubject(const QString &s) override { passos << "Assunto:" + s; }
    void setBody(const QString &s) override { passos << "Corpo:" + s; }
    void setAltBody(const QString &s) override { passos << "Texto:" + s; }
    void ClearAttachments() override { passos << "LimparAnexos"; }
    void AddAttachment(const QString &arquivo) override { passos << "Anexo:" + arquivo; }
    void AddAttachment(QIODevice *stream, const QString &nome) override
    {
        // Reading takes what is left from the stream's current position, so the recorded text
        // shows that the sender receives the stream open, readable and not yet consumed.
        passos << "AnexoStream:" + nome + "=" + QString::fromUtf8(stream->readAll());
    }
    void Send() override { passos << "Enviar"; }
};

// Runs f and gives back the message of the component's exception. When nothing is raised the fixed
// text comes back, so a missing error shows up as a text mismatch and cannot pass unnoticed. An
// exception of an unrelated type is not caught here and fails the test by itself.
template <typename F> QString mensagemDoErro(F &&f)
{
    try {
        f();
    } catch (const VOVUrURaZazerurar &e) {
        return e.message();
    }
    return "(nada levantado)";
}

} // namespace

TEST(DFeComponente, GravarArquivos)
{
    auto pasta = testutil::tempDir();
    TRADuDFe dfe;
    // Two folder levels that the test does not create, so saving the first case has to make both.
    dfe.Configuracoes().Arquivos().setPathSalvar(pasta->path() + "/salvar/aqui");

    struct Caso
    {
        const char *nome;
        const char *conteudo;
        const char *caminho;
        const char *arquivo;
        const char *esperado;
    };
    const QString declaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const QString p = pasta->path();
    const Caso casos[] = {
        // A bare name goes under PathSalvar (created); the declaration is added.
        {"a.xml", "<nfe>ação</nfe>", "", "/salvar/aqui/a.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfe>ação</nfe>"},
        // aPath when the name has no folder; markers removed.
        {"b.xml", "<a><-><->x</a>", "/outra", "/outra/b.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>x</a>"},
        // A content that declares UTF-8 stays as it is.
        {"c.xml", "<?xml version='1.0' ENCODING='utf-8'?><a/>", "", "/salvar/aqui/c.xml",
         "<?xml version='1.0' ENCODING='utf-8'?><a/>"},
        // "utf-8" before "encoding" is not a declaration.
        {"d.xml", "<utf-8 encoding/>", "", "/salvar/aqui/d.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><utf-8 encoding/>"},
    };
    for (const Caso &c : casos) {
        // An empty entry must stay an empty path. Joined to p it would give the temporary folder
        // itself, and the fallback to PathSalvar would not be tested.
        const QString caminho = QString(c.caminho).isEmpty() ? QString() : p + c.caminho;
        EXPECT_TRUE(dfe.Gravar(c.nome, u(c.conteudo), caminho)) << c.nome;
        // The comparison is on raw bytes, so it also shows that the accented text is saved as
        // UTF-8 and that nothing comes before the declaration.
        EXPECT_EQ(testutil::readFile(p + c.arquivo), QByteArray(c.esperado)) << c.nome;
    }
    // A name with its folder wins over aPath and replaces an existing file.
    EXPECT_TRUE(dfe.Gravar(p + "/proprio/e.xml", "<a>1</a>", p + "/outra"));
    EXPECT_TRUE(dfe.Gravar(p + "/proprio/e.xml", "<a>2</a>", p + "/outra"));
    // Just the second content is left: the file is written anew, not appended to. The folder
    // "proprio" is also made by the call.
    EXPECT_EQ(testutil::readFile(p + "/proprio/e.xml"), declaracao.toUtf8() + "<a>2</a>");
    EXPECT_FALSE(QFile::exists(p + "/outra/e.xml"));
}

TEST(DFeComponente, ErrosPassamPeloLog)
{
    TRADuDFe dfe;
    // With no log handler set the error reaches the caller as an exception. Its text is the
    // general message, a line break and the cause.
    EXPECT_EQ(mensagemDoErro([&] { dfe.Gravar("", "<a/>"); }),
              "Erro ao salvar.\r\nNome de arquivo não informado");

    QStringList log;
    // The handler answers through the reference: setting it to true marks the line as dealt with.
    // An error line starts with "ERRO: ", so Gravar below gives false where it raised before.
    dfe.OnGerarLog = [&](const QString &linha, bool &tratado) {
        log << linha;
        tratado = linha.startsWith("ERRO: ");
    };
    EXPECT_FALSE(dfe.Gravar("", "<a/>"));
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0], u("ERRO: Erro ao salvar.\r\nNome de arquivo não informado"));

    // A handler that leaves the line untreated lets the exception out.
    log.clear();
    // The second parameter is not touched, so the exception gets out only if the component hands
    // it over as false.
    dfe.OnGerarLog = [&](const QString &linha, bool &) { log << linha; };
    // The prefix belongs to the log line alone: the exception says "Falhou" while the log holds
    // "ERRO: Falhou".
    EXPECT_EQ(mensagemDoErro([&] { dfe.GerarException("Falhou"); }), "Falhou");
    EXPECT_EQ(log, QStringList{"ERRO: Falhou"});

    // Starts as true so that the check can see FazerLog set it to false. The log still has one
    // line afterwards, so an empty line does not reach the handler.
    bool tratado = true;
    dfe.FazerLog("", tratado);
    EXPECT_FALSE(tratado);
    EXPECT_EQ(log.size(), 1);

    // An error without a text of its own still gets its line break first.
    const VOVUrURaZazerurar causa(u("sem rede"));
    EXPECT_EQ(mensagemDoErro([&] { dfe.GerarException(QString(), &causa); }), u("\r\nsem rede"));
}

// The component's OnAntesDeAssinar is the facade's AntesDeAssinar, both ways.
TEST(DFeComponente, AntesDeAssinarPublicadoNoComponente)
{
    TRADuDFe dfe;
    EXPECT_FALSE(dfe.OnAntesDeAssinar());
    QStringList chamadas;
    // The XML comes by reference, so a handler can change what is about to be signed: "<a/>"
    // leaves the call below as "<a/>!".
    dfe.setOnAntesDeAssinar([&](QString &xml, const QString &doc, const QString &inf, const QString &,
                                const QString &, const QString &) {
        chamadas << doc + "/" + inf;
        xml += "!";
    });
    // A fatal check, because the next lines call the handler and an empty one cannot be called.
    ASSERT_TRUE(dfe.SSL().AntesDeAssinar);
    QString xml = "<a/>";
    dfe.SSL().AntesDeAssinar(xml, "NFe", "infNFe", "", "", "");
    EXPECT_EQ(xml, "<a/>!");
    EXPECT_EQ(chamadas, QStringList{"NFe/infNFe"});

    // Cleared on the facade and then seen as empty on the component. The component must therefore
    // read the facade's handler and keep no copy that could go stale.
    dfe.SSL().AntesDeAssinar = nullptr;
    EXPECT_FALSE(dfe.OnAntesDeAssinar());
    dfe.SSL().AntesDeAssinar = [&](QString &, const QString &, const QString &, const QString &, const QString &,
                                   const QString &) { chamadas << "facade"; };
    dfe.OnAntesDeAssinar()(xml, "", "", "", "", "");
    EXPECT_EQ(chamadas.last(), "facade");
}

TEST(DFeComponente, EnviarEmail)
{
    auto pasta = testutil::tempDir();
    TRADuDFe dfe;
    // The test keeps ownership and deletes the object itself further down. setMAIL makes a link,
    // so the component must neither delete the sender nor use it once it is gone.
    auto *mail = new MailGravado;
    dfe.setMAIL(mail);

    QBuffer xml;
    xml.setData("<nfe/>");
    // The buffer has to be open before it is handed over, since the recording sender reads from it
    // directly.
    xml.open(QIODevice::ReadOnly);
    const QStringList mensagem{"<p>Segue a <b>nota</b></p>", "Obrigado"};
    const QStringList cc{"cc1@x", "cc2@x"}, anexos{"/tmp/danfe.pdf"}, responder{"r@x"}, oculta{"o@x"};
    // The lists go in by pointer so that a caller can leave out the ones it does not need. Mind
    // the order at the end: reply-to addresses come before blind copies.
    dfe.EnviarEmail("para@x", "Nota 1", &mensagem, &cc, &anexos, &xml, "nota.xml", &responder, &oculta);
    // Clear comes first, so nothing of an earlier message is carried over, and Enviar comes last.
    // The message lines are joined with a line break, and the plain text is the same body without
    // its tags: "<p>Segue a <b>nota</b></p>" becomes "Segue a nota". The stream is attached ahead
    // of the files.
    EXPECT_EQ(
        mail->passos,
        QStringList({"Clear", "Para:para@x", "Assunto:Nota 1", "Corpo:<p>Segue a <b>nota</b></p>\r\nObrigado",
                     "Texto:Segue a nota\r\nObrigado", "LimparAnexos", "AnexoStream:nota.xml=<nfe/>",
                     "Anexo:/tmp/danfe.pdf", "CC:cc1@x", "CC:cc2@x", "BCC:o@x", "Responder:r@x", "Enviar"}));

    // Every list may be missing.
    mail->passos.clear();
    dfe.EnviarEmail("para@x", "Sem nada");
    // Without message lines neither body is set, but the attachments are still cleared.
    EXPECT_EQ(mail->passos,
              QStringList({"Clear", "Para:para@x", "Assunto:Sem nada", "LimparAnexos", "Enviar"}));

    // Destroying the sender clears the link.
    delete mail;
    // The component has to notice the deletion by itself. The next EnviarEmail then raises a
    // readable message where it would otherwise follow a dangling pointer.
    EXPECT_EQ(dfe.MAIL(), nullptr);
    EXPECT_EQ(mensagemDoErro([&] { dfe.EnviarEmail("para@x", "x"); }),
              u("Componente RADuMail não associado"));

    // Just an object to link and delete; what Enviar answers does not matter here. The integrator
    // follows the same rule as the sender: deleted outside, it reads back as null.
    struct IntegradorMudo : TRADuIntegrador
    {
        QString Enviar(bool) override { return {}; }
    };
    auto *integrador = new IntegradorMudo;
    dfe.setIntegrador(integrador);
    EXPECT_EQ(dfe.Integrador(), integrador);
    delete integrador;
    EXPECT_EQ(dfe.Integrador(), nullptr);
}

TEST(DFeComponente, LocalizarArquivoSchema)
{
    TRADuDFe dfe;
    dfe.Configuracoes().Arquivos().setPathSchemas(testutil::sourcePath("schemas/nfe"));
    // Read back after being set, because the setter ends the folder with a slash and the expected
    // names below are simply joined to it.
    const QString pasta = dfe.Configuracoes().Arquivos().PathSchemas();

    struct Caso
    {
        const char *schema;
        double pedida;
        const char *arquivo;
        double versao;
    };
    // The version goes in as the one wanted and comes back as the one found, which is the highest
    // not above it: 4.10 gives 4.00 and 3.50 gives 3.10. For 3.00 there is nothing low enough, so
    // the name is empty and the version 0. An empty schema name also gives an empty result but
    // leaves the version as it was, 4.00.
    for (const Caso &c : {Caso{"nfe", 4.10, "nfe_v4.00.xsd", 4.00},
                          {"nfe", 4.00, "nfe_v4.00.xsd", 4.00},
                          {"NFE", 4.00, "nfe_v4.00.xsd", 4.00}, // exact name without case
                          {"nfe", 3.50, "nfe_v3.10.xsd", 3.10},
                          {"nfe", 3.00, "", 0},
                          {"consStatServ", 9.99, "consStatServ_v4.00.xsd", 4.00},
                          {"inexistente", 1.00, "", 0},
                          {"", 4.00, "", 4.00}}) {
        // A copy, since the call overwrites its argument and the failure text still needs the
        // version asked for.
        double versao = c.pedida;
        const QString achado = dfe.LocalizarArquivoSchema(c.schema, versao);
        EXPECT_EQ(achado, QString(c.arquivo).isEmpty() ? QString() : pasta + c.arquivo)
            << c.schema << c.pedida;
        EXPECT_DOUBLE_EQ(versao, c.versao) << c.schema << c.pedida;
    }

    // The version is the text between "_v" and ".xsd". If either mark is missing the result is
    // empty, as the next two checks show.
    EXPECT_EQ(dfe.ExtrairVersaoNomeSchema("nfe_v4.00.xsd"), "4.00");
    EXPECT_EQ(dfe.ExtrairVersaoNomeSchema("nfe.xsd"), "");
    EXPECT_EQ(dfe.ExtrairVersaoNomeSchema("nfe_v4.00"), ""); // no ".xsd" after the version
    // Two decimals are written even for a whole number, which matches the file names. Zero stands
    // for no version and gives an empty text.
    EXPECT_EQ(dfe.VersaoSchemaFloatToStr(4), "4.00");
    EXPECT_EQ(dfe.VersaoSchemaFloatToStr(0), "");
    // A comma is accepted as the decimal mark, and text that is not a number gives 0 without
    // raising.
    EXPECT_DOUBLE_EQ(dfe.VersaoSchemaStrToFloat("3,10"), 3.10);
    EXPECT_DOUBLE_EQ(dfe.VersaoSchemaStrToFloat("x"), 0);

    // A folder without schemas never finds anything: it raises.
    auto vazia = testutil::tempDir();
    dfe.Configuracoes().Arquivos().setPathSchemas(vazia->path());
    double versao = 4.00;
    // The lookup is for a schema that exists elsewhere, so the error is about the empty folder and
    // not about the name. The path is shown with the slash that the setter added.
    EXPECT_EQ(mensagemDoErro([&] { dfe.LocalizarArquivoSchema("nfe", versao); }),
              u("Nenhum arquivo de Schema encontrado na pasta: \r\n") + vazia->path() + "/");
}

namespace {

// One address of the data files, and where the table must give it.
struct Endereco
{
    // While a file is read, uf holds the authorizer's section name. enderecosDosDados then puts in
    // the state served, except for QR code addresses, which keep the name they were read under.
    QString modelo, uf, servico;
    TdfeTipoAmbiente amb;
    double versao;
    QString url;
};

// Turns an element name of the data files into the service name the table uses, for example
// "RecepcaoEPEC" into "EventoEPEC". A name that is not in the map is the same on both sides and
// comes back unchanged.
QString nomeServico(const QString &elemento)
{
    static const std::map<QString, QString> nomes{{"CscNFCe", "AdministrarCSCNFCe"},
                                                  {"RecepcaoEPEC", "EventoEPEC"},
                                                  {"NfeDistribuicaoDFe", "NFeDistribuicaoDFe"},
                                                  {"NfeConsultaQR", "URL-QRCode"}};
    const auto it = nomes.find(elemento);
    return it == nomes.end() ? elemento : it->second;
}

// The data files write these two acronyms without the hyphen that the section names have, so
// "SVCAN" becomes "SVC-AN". Other acronyms pass through.
QString siglaSecao(const QString &sigla)
{
    return sigla == "SVCAN" ? "SVC-AN" : sigla == "SVCRS" ? "SVC-RS" : sigla;
}

// Every address of a data file, for every state the authorizer serves.
std::vector<Endereco> enderecosDosDados(const QString &arquivo, const QString &modelo,
                                        const QJsonObject &quem)
{
    QFile f(testutil::sourcePath("data/nfe-webservices/" + arquivo));
    // EXPECT and not ASSERT: a fatal check returns without a value, which does not compile in a
    // function that returns a vector.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    std::map<QString, std::vector<Endereco>> porSigla;
    // sigla and amb carry over from one element to the next. An address belongs to the last
    // acronym and the last environment read before it, so the result depends on the order of the
    // file.
    QString sigla;
    TdfeTipoAmbiente amb = taProducao;
    while (!xml.atEnd()) {
        // False is also the answer at a closing tag. The loop goes on to the following sibling or
        // parent level and ends only when the reader is at its end or has failed.
        if (!xml.readNextStartElement())
            continue;
        const QString nome = xml.name().toString();
        if (nome == "sigla")
            sigla = xml.readElementText();
        else if (nome == "producao" || nome == "homologacao")
            amb = nome == "producao" ? taProducao : taHomologacao;
        else if (xml.attributes().hasAttribute("version")) {
            // The attribute must be taken before readElementText, which moves the reader to the
            // closing tag, where there are no attributes left.
            const double versao = xml.attributes().value("version").toDouble();
            const QString url = xml.readElementText().trimmed();
            if (!url.isEmpty())
                porSigla[sigla].push_back({modelo, siglaSecao(sigla), nomeServico(nome), amb,
                                           nome == "NfeConsultaQR" ? 4.00 : versao, url});
        }
    }
    std::vector<Endereco> r;
    // quem maps a state to the acronym that serves it. An entry "MA": "SVAN" would add a copy of
    // each SVAN address, QR codes apart, with "MA" as its state. An acronym without addresses adds
    // nothing.
    for (auto it = quem.begin(); it != quem.end(); ++it) {
        for (const Endereco &e : porSigla[it.value().toString()]) {
            if (e.servico == "URL-QRCode")
                continue;
            Endereco c = e;
            // The key is converted as well, for the case where it is one of the two acronyms
            // written without a hyphen.
            c.uf = siglaSecao(it.key());
            r.push_back(c);
        }
    }
    // QR code addresses are added once, under the acronym they were read with. Copying them
    // through quem would expect them in states that merely share an authorizer.
    for (const auto &[s, lista] : porSigla)
        for (const Endereco &e : lista)
            if (e.servico == "URL-QRCode")
                r.push_back(e);
    return r;
}

} // namespace

// Asks the component for each address found in the data files and compares the answers, so an
// entry lost or changed in the built-in table is reported with its model, state, service and
// environment.
TEST(DFeTabelaServicos, TabelaInternaDaOsEnderecosDosDados)
{
    TRADuDFe dfe;
    dfe.Configuracoes().WebServices().ResourceName = "DIReVUdUvizeduz";
    // A path that does not exist makes the component use its built-in table. A real file would
    // replace it and the comparison would mean nothing.
    dfe.Configuracoes().Arquivos().setIniServicos("/nao/existe.ini");

    QFile fa(testutil::sourcePath("data/nfe-webservices/autorizadores.json"));
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly));
    const QJsonObject autorizadores = QJsonDocument::fromJson(fa.readAll()).object();

    std::vector<Endereco> todos =
        enderecosDosDados("wsnfe_4.00_mod55.xml", "NFe", autorizadores["55"].toObject());
    const auto nfce = enderecosDosDados("wsnfe_4.00_mod65.xml", "NFCe", autorizadores["65"].toObject());
    todos.insert(todos.end(), nfce.begin(), nfce.end());
    // Guards the loop below: with an empty or short list it would pass without checking much.
    ASSERT_GT(todos.size(), 800u);
    int ufsComQR = 0;
    for (const Endereco &e : todos) {
        double versao = e.versao;
        QString url, wsdl, soap;
        dfe.LerServicoDeParams(e.modelo, e.uf, e.amb, e.servico, versao, url, wsdl, soap);
        const QString onde = e.modelo + " " + e.uf + " " + e.servico + (e.amb == taProducao ? " P" : " H");
        EXPECT_EQ(url, e.url) << onde.toStdString();
        // For these the version was fixed at 4.00 when the file was read and no WSDL is expected,
        // so the address is the one thing compared.
        if (e.servico == "URL-QRCode") {
            ++ufsComQR;
            continue;
        }
        EXPECT_DOUBLE_EQ(versao, e.versao) << onde.toStdString();
        EXPECT_TRUE(wsdl.startsWith("http://www.portalfiscal.inf.br/nfe/wsdl/")) << onde.toStdString();
        // The SOAP action has to be the WSDL name, a slash and a method, as in the NfeAutorizacao
        // check at the end of this test.
        EXPECT_TRUE(soap.startsWith(wsdl + "/")) << onde.toStdString();
    }
    EXPECT_EQ(ufsComQR, 54);

    // A state served elsewhere carries "Usar"; the NFC-e consultation address
    // comes from its own file; SOAP actions follow the state's methods.
    EXPECT_EQ(dfe.IniParams().readString("NFe_MA_P", "Usar"), "NFe_SVAN_P");
    EXPECT_EQ(dfe.IniParams().readString("NFCe_SP_H", "URL-ConsultaNFCe"),
              "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica");
    double versao = 4.00;
    QString url, wsdl, soap;
    dfe.LerServicoDeParams("NFe", "SVC-AN", taProducao, "NfeAutorizacao", versao, url, wsdl, soap);
    EXPECT_EQ(wsdl, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4");
    EXPECT_EQ(soap, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4/nfeAutorizacaoLote");
}

TEST(DFeTabelaServicos, RegrasDaBusca)
{
    TRADuDFe dfe;
    dfe.Configuracoes().Arquivos().setIniServicos("/nao/existe.ini");
    dfe.Configuracoes().WebServices().ResourceName = "Teste";
    // Each section sets up one rule. SP has two versions of a service plus a key without version,
    // in lower case to show that case is ignored. RS only redirects, while PR has a key of its own
    // and redirects for the rest. AA and BB point at each other, and CC points at a section that
    // is not there.
    dfe.Configuracoes().WebServices().setParams({
        "; tabela de teste",
        "[NFe_SP_H]",
        "NfeStatusServico_3.10=https://127.0.0.1:1/status310",
        "NfeStatusServico_2.00=https://127.0.0.1:1/status200",
        "nfestatusservico=https://127.0.0.1:1/statusSemVersao",
        "NfeConsultaCadastro_2.00=https://127.0.0.1:1/cad",
        "WSDL=WSDL_T",
        "SoapAction=SOAP_T",
        "[NFe_RS_H]",
        "Usar=NFe_SP_H",
        "[NFCe_PR_H]",
        "URL-QRCode=https://127.0.0.1:1/qr",
        "Usar=NFe_SP_H",
        "[NFe_AA_H]",
        "Usar=NFe_BB_H",
        "[NFe_BB_H]",
        "Usar=NFe_AA_H",
        "[NFe_CC_H]",
        "Usar=NFe_ZZ_H",
        "[WSDL_T]",
        "NfeStatusServico_3.10=urn:wsdl-status",
        "[SOAP_T]",
        "NfeStatusServico_3.10=urn:wsdl-status/acao",
    });

    struct Caso
    {
        const char *modelo, *uf, *servico;
        double pedida;
        const char *url;
        double versao;
        const char *wsdl;
    };
    // The highest version not above the one asked for wins: 4.00 finds 3.10 and 2.50 finds 2.00.
    // For 1.00 neither fits, so the key without a version answers and the version stays 1.00. The
    // WSDL section has an entry for 3.10 alone, which leaves it empty in the other cases. PR finds
    // its QR code at home and the registration service through "Usar".
    for (const Caso &c : {
             Caso{"NFe", "SP", "NfeStatusServico", 4.00, "https://127.0.0.1:1/status310", 3.10,
                  "urn:wsdl-status"},
             {"NFe", "SP", "NfeStatusServico", 3.10, "https://127.0.0.1:1/status310", 3.10,
              "urn:wsdl-status"},
             {"NFe", "SP", "NfeStatusServico", 2.50, "https://127.0.0.1:1/status200", 2.00, ""},
             {"NFe", "SP", "NfeStatusServico", 1.00, "https://127.0.0.1:1/statusSemVersao", 1.00, ""},
             {"NFe", "RS", "NfeStatusServico", 4.00, "https://127.0.0.1:1/status310", 3.10,
              "urn:wsdl-status"},
             {"NFCe", "PR", "URL-QRCode", 4.00, "https://127.0.0.1:1/qr", 4.00, ""},
             {"NFCe", "PR", "NfeConsultaCadastro", 4.00, "https://127.0.0.1:1/cad", 2.00, ""},
         }) {
        double versao = c.pedida;
        QString url, wsdl, soap;
        dfe.LerServicoDeParams(c.modelo, c.uf, taHomologacao, c.servico, versao, url, wsdl, soap);
        EXPECT_EQ(url, c.url) << c.uf << c.servico << c.pedida;
        EXPECT_DOUBLE_EQ(versao, c.versao) << c.uf << c.servico << c.pedida;
        EXPECT_EQ(wsdl, c.wsdl) << c.uf << c.servico << c.pedida;
    }
    // Each of these two gives one part of the same lookup, and both must follow the redirection
    // from RS to SP.
    EXPECT_EQ(dfe.LerURLDeParams("NFe", "RS", taHomologacao, "NfeStatusServico", 4.00),
              "https://127.0.0.1:1/status310");
    EXPECT_DOUBLE_EQ(dfe.LerVersaoDeParams("NFe", "RS", taHomologacao, "NfeStatusServico", 4.00), 3.10);

    // Asks for version 4.00 in the test environment and returns the message. With the service "X"
    // the error comes up before any service key matters.
    const auto erro = [&](const char *modelo, const char *uf, const char *servico) {
        return mensagemDoErro([&] { dfe.LerURLDeParams(modelo, uf, taHomologacao, servico, 4.00); });
    };
    EXPECT_EQ(erro("", "SP", "X"), u("ModeloDFe não pode ser vazio"));
    EXPECT_EQ(erro("NFe", "", "X"), u("UF não pode ser vazia"));
    // The search goes from AA to BB and back to AA. The message names the section reached for the
    // second time.
    EXPECT_EQ(erro("NFe", "AA", "X"),
              u("Redirecionamento circular detectado: Sessão \"NFe_AA_H\" no arquivo \"Teste\""));
    // The section named is the missing target of "Usar", not CC where the search began. In the
    // same way the error for RS further down names the SP section.
    EXPECT_EQ(erro("NFe", "CC", "X"), u("Sessão \"NFe_ZZ_H\", não encontrada no arquivo \"Teste\""));
    EXPECT_EQ(erro("NFe", "MG", "X"), u("Sessão \"NFe_MG_H\", não encontrada no arquivo \"Teste\""));
    EXPECT_EQ(erro("NFe", "RS", "Outro"),
              u("URL para o serviço \"Outro\" não encontrada na sessão \"NFe_SP_H\" no arquivo \"Teste\""));

    // Loaded once: a change of Params reaches the lookup only on a forced read.
    dfe.Configuracoes().WebServices().setParams(
        {"[NFe_SP_H]", "NfeStatusServico_4.00=https://127.0.0.1:1/novo"});
    // Still the 3.10 address of the first table, although Params now has an exact 4.00 key.
    EXPECT_EQ(dfe.LerURLDeParams("NFe", "SP", taHomologacao, "NfeStatusServico", 4.00),
              "https://127.0.0.1:1/status310");
    // False asks for a new read even though a table is loaded. The same question then gives the
    // new address.
    dfe.LerParamsIni(false);
    EXPECT_EQ(dfe.LerURLDeParams("NFe", "SP", taHomologacao, "NfeStatusServico", 4.00),
              "https://127.0.0.1:1/novo");
}

TEST(DFeTabelaServicos, ArquivoSubstituiATabela)
{
    auto pasta = testutil::tempDir();
    const QString ini = pasta->path() + "/DIReVUdUvizeduz.ini";
    {
        // The inner block closes the file, so its content is on disk before the component reads
        // it.
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[NFe_SP_P]\r\nNfeStatusServico_4.00=https://127.0.0.1:9/status\r\n");
    }
    TRADuDFe dfe;
    dfe.Configuracoes().WebServices().ResourceName = "DIReVUdUvizeduz";
    dfe.Configuracoes().Arquivos().setIniServicos(ini);
    EXPECT_EQ(dfe.LerURLDeParams("NFe", "SP", taProducao, "NfeStatusServico", 4.00),
              "https://127.0.0.1:9/status");
    // The whole table is replaced: nothing of the built-in one is left.
    EXPECT_EQ(mensagemDoErro([&] { dfe.LerURLDeParams("NFe", "RS", taProducao, "NfeStatusServico", 4.00); }),
              u("Sessão \"NFe_RS_P\", não encontrada no arquivo \"DIReVUdUvizeduz\""));

    // An empty file leaves the built-in table in use.
    TRADuDFe outro;
    // Cut to zero bytes but still there, unlike the missing files of the other tests. A second
    // component is needed because the first already has its table loaded.
    QFile(ini).resize(0);
    outro.Configuracoes().WebServices().ResourceName = "DIReVUdUvizeduz";
    outro.Configuracoes().Arquivos().setIniServicos(ini);
    EXPECT_TRUE(
        outro.LerURLDeParams("NFe", "RS", taProducao, "NfeStatusServico", 4.00).startsWith("https://"));

    // No file and no resource of that name.
    TRADuDFe semRecurso;
    // ResourceName is left at its default, which is the name the error shows.
    semRecurso.Configuracoes().Arquivos().setIniServicos(pasta->path() + "/nenhum.ini");
    EXPECT_EQ(mensagemDoErro([&] { semRecurso.LerParamsIni(true); }),
              u("Recurso \"RUVaReravudo\" não encontrado no programa"));
}
