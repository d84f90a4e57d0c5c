// The NF-e component, its note collection and its settings: notes generated,
// signed (checked by the xmlsec1 command line), validated against the
// official schema, saved and loaded; the NFC-e QR-code text against the
// official composition hashed by the openssl command line; the contingency
// key; the NF-e settings and their INI keys.
#include "certificados_teste.h"
#include "cp1252.h"
#include "dfenfe.h"
#include "nfew_suporte.h"
#include "radunfe.h"
#include "radunfeconfiguracoes.h"
#include "radunfenotasfiscais.h"
#include "testutil.h"
#include "vx_inidocument.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>


namespace {

// The tests compose their expected hash inputs from this same constant that Componente puts in the
// settings, so a difference in the hash comes from the composition and not from the code.
const QString kCSC = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");

// The order of the members matters: the folder has to exist before the factory is given its path,
// and the factory before it can issue the certificate. Destruction runs the other way, so the
// folder goes last.
struct AmbienteNFe
{
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    certteste::Fabrica fabrica{pasta->path()};
    certteste::Certificado a1 = fabrica.emitir(QStringLiteral("a1"), certteste::pedidoA1());
};

// Built on the first call and then shared by the tests of the process, so the test CA and the
// certificate are issued once. Tests should only read from it, because a change would reach the
// tests that run afterwards.
AmbienteNFe &ambNFe()
{
    static AmbienteNFe a;
    return a;
}

// A component set up as the program sets it before an operation: test A1
// certificate, the official schemas, every file under a folder of its own,
// the fixed time zone and clock.
struct Componente
{
    // Declared before the component so that it is destroyed after it: the component's paths point
    // into this folder for as long as it lives.
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    TRADuNFe nfe;

    // Sets the model of the component only; a note takes its own from novaNota, so an NFC-e test
    // passes moNFCe here and 65 there. The environment is left at its default. The token id "1" is
    // stored as "000001".
    explicit Componente(TdfeModeloDF modelo = moNFe)
    {
        TConfiguracoesNFe &c = nfe.Configuracoes();
        c.Geral().setSSLLib(libOpenSSL);
        c.Geral().setModeloDF(modelo);
        c.Geral().setIdCSC(u("1"));
        c.Geral().setCSC(kCSC);
        c.Certificados().setArquivoPFX(ambNFe().a1.arquivoPFX);
        c.Certificados().setSenha(ambNFe().a1.senha);
        c.Arquivos().setPathSchemas(testutil::sourcePath(u("schemas/nfe")));
        // Calling caminho here is valid because the member initializers, pasta among them, have
        // run before the constructor body.
        c.Arquivos().setPathSalvar(caminho(u("salvar")));
        c.Arquivos().PathNFe = caminho(u("nfe"));
        c.WebServices().setUF(u("SP"));
        // The mode has to be manual for the fixed offset to be the one used; otherwise the times
        // written would depend on the machine.
        c.WebServices().TimeZoneConf.setModoDeteccao(tzManual);
        c.WebServices().TimeZoneConf.setTimeZoneStr(u("-03:00"));
        // December 2026 is deliberately far from the March 2024 emission date of the notes, so a
        // folder named by month shows which of the two dates was used: 202612 or 202403.
        nfe.Relogio.Agora = [] { return QDateTime(QDate(2026, 12, 14), QTime(8, 0)); };
    }

    // Only composes the path; nothing is created, which lets tests check that a folder does not
    // exist yet.
    QString caminho(const QString &nome) const { return QDir(pasta->path()).filePath(nome); }

    // Returns a reference to the note held in the component's list. Tests go on using it after
    // adding further notes, so the list has to keep its notes in place; after Clear it must no
    // longer be used.
    NotaFiscal &novaNota(int mod = 55)
    {
        NotaFiscal &n = nfe.NotasFiscais().Add();
        nfewteste::preencher(n.NFe(), 4.00, mod);
        return n;
    }
};

// Exit code and messages of "xmlsec1 --verify" with the test CA trusted.
std::pair<int, QString> verificarXmlsec1(const QString &pasta, const QString &xml)
{
    // The signature points at infNFe through its Id, and xmlsec1 has to be told which element
    // carries that Id, hence the qualified name. The XML is written to verificar.xml in the given
    // folder, over that of an earlier call.
    return ambNFe().fabrica.verificarXml(xml, QDir(pasta).filePath(u("verificar.xml")),
                                         {u("http://www.portalfiscal.inf.br/nfe:infNFe")});
}

// Upper-case hexadecimal SHA-1 of the text, by the openssl command line.
QString sha1OpenSSL(const QString &texto)
{
    QProcess p;
    p.start(u("openssl"), {u("dgst"), u("-sha1")});
    p.write(texto.toUtf8());
    // openssl hashes until the end of its input, so without closing the channel it would keep
    // waiting and the call below would run into its time limit.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    const QString saida = QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    // The output ends in "= " followed by the digest, so the last section is the digest whatever
    // label stands before it. If openssl could not run the result is empty, which the size check
    // in ComposicaoOficial turns into a clear failure.
    return saida.section(u("= "), -1).toUpper();
}

// Returns the message of an exception of type E or derived from it. An exception of another type
// is not caught and fails the test, so the template argument is itself part of what is checked.
// When nothing is thrown the fixed text makes the comparison fail readably.
template <typename E> QString mensagemDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const E &e) {
        return e.message();
    }
    return u("(nenhum erro)");
}

} // namespace

// ---------------------------------------------------------------------------
// Settings

TEST(NFeConfiguracoes, PadroesESetters)
{
    TRADuNFe nfe;
    TConfiguracoesNFe &c = nfe.Configuracoes();
    TGeralConfNFe &g = c.Geral();
    EXPECT_EQ(c.SessaoIni, u("NFe"));
    EXPECT_EQ(c.WebServices().ResourceName, u("DIReVUdUvizeduz"));
    EXPECT_EQ(g.ModeloDF(), moNFe);
    EXPECT_EQ(g.ModeloDFCodigo(), 55);
    EXPECT_EQ(g.VersaoDF(), ve400);
    EXPECT_EQ(g.VersaoQRCode, veqr200);
    EXPECT_TRUE(g.CamposFatObrigatorios);
    EXPECT_EQ(g.ForcarGerarTagRejeicao938, fgtNunca);
    EXPECT_FALSE(c.Arquivos().EmissaoPathNFe);
    EXPECT_TRUE(c.Arquivos().PathNFe.isEmpty());
    EXPECT_EQ(nfe.GetNomeModeloDFe(), u("NFe"));

    // The numeric model and the component's model name both follow this one setting; no other call
    // is needed after it.
    g.setModeloDF(moNFCe);
    EXPECT_EQ(g.ModeloDFCodigo(), 65);
    EXPECT_EQ(nfe.GetNomeModeloDFe(), u("NFCe"));

    // The token id is padded with zeros to six digits: "12" becomes "000012". Text that is no
    // number becomes six zeros, and a longer number such as "1234567" is kept whole, not cut.
    const struct
    {
        const char *entrada;
        const char *guardado;
    } ids[] = {
        {"12", "000012"}, {"000012", "000012"}, {"abc", "000000"}, {"1", "000001"}, {"1234567", "1234567"}};
    for (const auto &caso : ids) {
        g.setIdCSC(u(caso.entrada));
        EXPECT_EQ(g.IdCSC(), u(caso.guardado)) << caso.entrada;
    }
    // Blanks around the code are dropped when it is set; left in, they would enter the text that
    // is hashed for the QR code.
    g.setCSC(u("  ABC123  "));
    EXPECT_EQ(g.CSC(), u("ABC123"));
}

TEST(NFeConfiguracoes, IniComChavesNaOrdemESegredoCifrado)
{
    TRADuNFe nfe;
    TConfiguracoesNFe &c = nfe.Configuracoes();
    // The values set here differ from the defaults checked in PadroesESetters wherever that test
    // covers them, so a key that was not written or not read shows up as a default after the round
    // trip.
    c.Geral().ForcarGerarTagRejeicao938 = fgtSempre;
    c.Geral().ForcarGerarTagRejeicao906 = fgtSomenteHomologacao;
    c.Geral().setModeloDF(moNFCe);
    c.Geral().setVersaoDF(ve310);
    c.Geral().setIdCSC(u("7"));
    c.Geral().setCSC(kCSC);
    c.Geral().VersaoQRCode = veqr100;
    c.Arquivos().EmissaoPathNFe = true;
    c.Arquivos().PathEvento = u("/tmp/eventos");
    // The key that encrypts the security code in the INI. It belongs to the settings object and
    // has to be set before GravarIni.
    c.ChaveCryptINI = "chave-de-teste";

    TVXIniDocument ini;
    c.GravarIni(ini);
    // ForcarGerarTagRejeicao938 is stored under the key TagNT2018005, with fgtSempre written as 3,
    // and not under its own name. ForcarGerarTagRejeicao906 does use its own name. Renaming either
    // key would lose the setting from existing INI files.
    EXPECT_EQ(ini.readString(u("NFe"), u("TagNT2018005")).value_or(QString()), u("3"));
    EXPECT_FALSE(ini.readString(u("NFe"), u("ForcarGerarTagRejeicao938")).has_value());
    EXPECT_FALSE(ini.text().contains(kCSC)) << "the CSC is a secret";

    // Cuts each line at its first "=" to leave the key names in file order, so the checks below
    // cover the order as well as the presence of the keys.
    QStringList chaves;
    for (const QString &linha : ini.sectionValues(u("NFe")))
        chaves << linha.section(QLatin1Char('='), 0, 0);
    const QStringList geral{u("IdCSC"),
                            u("CSC"),
                            u("ModeloDF"),
                            u("VersaoDF"),
                            u("AtualizarXMLCancelado"),
                            u("VersaoQRCode"),
                            u("CamposFatObrigatorios"),
                            u("TagNT2018005"),
                            u("ForcarGerarTagRejeicao906")};
    const QStringList arquivos{u("SalvarEvento"),   u("SalvarApenasNFeProcessadas"),
                               u("EmissaoPathNFe"), u("NormatizarMunicipios"),
                               u("PathNFe"),        u("PathInu"),
                               u("PathEvento"),     u("PathArquivoMunicipios")};
    // Each group has to be an unbroken run starting at its first key. Other keys of the section
    // may stand before, between or after the two runs without failing the test.
    const qsizetype ig = chaves.indexOf(u("IdCSC"));
    ASSERT_GE(ig, 0);
    EXPECT_EQ(chaves.mid(ig, geral.size()), geral);
    const qsizetype ia = chaves.indexOf(u("SalvarEvento"));
    // Also catches a missing key: indexOf then gives -1, which is not greater than ig.
    ASSERT_GT(ia, ig);
    EXPECT_EQ(chaves.mid(ia, arquivos.size()), arquivos);

    TRADuNFe outro;
    TConfiguracoesNFe &d = outro.Configuracoes();
    // The reader needs the same key, set before LerIni, or the encrypted code could not be turned
    // back into kCSC.
    d.ChaveCryptINI = c.ChaveCryptINI;
    d.LerIni(ini);
    EXPECT_EQ(d.Geral().ForcarGerarTagRejeicao938, fgtSempre);
    EXPECT_EQ(d.Geral().ForcarGerarTagRejeicao906, fgtSomenteHomologacao);
    EXPECT_EQ(d.Geral().ModeloDFCodigo(), 65);
    EXPECT_EQ(d.Geral().VersaoDF(), ve310);
    // The "7" set above comes back as "000007": the padded form is what the settings hold.
    EXPECT_EQ(d.Geral().IdCSC(), u("000007"));
    EXPECT_EQ(d.Geral().CSC(), kCSC);
    EXPECT_EQ(d.Geral().VersaoQRCode, veqr100);
    EXPECT_TRUE(d.Arquivos().EmissaoPathNFe);
    EXPECT_EQ(d.Arquivos().PathEvento, u("/tmp/eventos"));

    // Without a key the code is neither written nor read.
    TVXIniDocument semChave;
    c.ChaveCryptINI.clear();
    // A fresh document is used, so a CSC key found in it could only come from this call and not
    // from the encrypted write above.
    c.GravarIni(semChave);
    EXPECT_FALSE(semChave.readString(u("NFe"), u("CSC")).has_value());
}

TEST(NFeConfiguracoes, Pastas)
{
    Componente comp(moNFCe);
    TArquivosConfNFe &a = comp.nfe.Configuracoes().Arquivos();
    // With both switches on, a path can gain a model level and a literal level. For notes the two
    // have the same name and appear once: the null date and the empty texts add nothing, which
    // leaves nfe/NFCe.
    a.AdicionarLiteral = true;
    a.SepararPorModelo = true;
    a.PathInu = comp.caminho(u("inu"));
    a.PathEvento = comp.caminho(u("eventos"));

    // Model 0 takes the component's model as literal and description.
    EXPECT_EQ(a.GetPathNFe(QDateTime(), QString(), QString(), 0), comp.caminho(u("nfe/NFCe")));
    // An explicit model wins over the component's: 55 gives the NFe folder although the component
    // is set to NFC-e.
    EXPECT_EQ(a.GetPathNFe(QDateTime(), QString(), QString(), 55), comp.caminho(u("nfe/NFe")));
    // Here the model folder and the literal "Inu" differ, so both levels appear.
    EXPECT_EQ(a.GetPathInu(), comp.caminho(u("inu/NFCe/Inu")));
    const QString evento = a.GetPathEvento(teCancelamento, u("11.222.333/0001-81"));
    EXPECT_TRUE(evento.endsWith(u("/Evento/Cancelamento"))) << evento.toStdString();
    // Asking for the path also creates the folder; nothing else in the test does.
    EXPECT_TRUE(QDir(evento).exists());

    // Settings built on their own have no component to ask for a model name, and the folder is
    // then NFe.
    TConfiguracoesNFe semDono;
    semDono.Arquivos().PathNFe = comp.caminho(u("semdono"));
    semDono.Arquivos().AdicionarLiteral = true;
    EXPECT_EQ(semDono.Arquivos().GetPathNFe(), comp.caminho(u("semdono/NFe")));
}

// ---------------------------------------------------------------------------
// Component rules

TEST(NFeComponente, PredicadosEVersoes)
{
    // The codes 301 to 303 count as confirmed just as 100 does, so "confirmed" here means more
    // than "authorized". Code that needs only authorized notes cannot rely on this predicate
    // alone.
    for (int c : {100, 110, 150, 301, 302, 303}) {
        EXPECT_TRUE(TRADuNFe::CstatConfirmada(c)) << c;
        EXPECT_TRUE(TRADuNFe::CstatProcessado(c)) << c;
    }
    // Codes next to or between the accepted ones: 304 follows the last of them, and 101 and 135
    // belong to the cancelled group checked below.
    for (int c : {0, 101, 135, 204, 304})
        EXPECT_FALSE(TRADuNFe::CstatConfirmada(c)) << c;
    for (int c : {101, 135, 151, 155})
        EXPECT_TRUE(TRADuNFe::CstatCancelada(c)) << c;
    EXPECT_FALSE(TRADuNFe::CstatCancelada(100));

    // The layout limits the QR-code version: 4.00 raises version 0 to 1 and keeps 2, while 3.10
    // brings 2 down to 0. The 3.10 case of ComposicaoOficial depends on this last rule.
    EXPECT_EQ(TRADuNFe::AjustarVersaoQRCode(veqr000, ve400), veqr100);
    EXPECT_EQ(TRADuNFe::AjustarVersaoQRCode(veqr200, ve400), veqr200);
    EXPECT_EQ(TRADuNFe::AjustarVersaoQRCode(veqr200, ve310), veqr000);

    // With layout 3.10 the answer for an NFC-e depends on the state, true for 35 and false for 13;
    // with 4.00 it is true for 13 as well. For model 55 the layout changes the answer: false with
    // 2.00, true with 4.00.
    EXPECT_TRUE(TRADuNFe::EhAutorizacao(ve310, moNFCe, 35));
    EXPECT_FALSE(TRADuNFe::EhAutorizacao(ve310, moNFCe, 13));
    EXPECT_TRUE(TRADuNFe::EhAutorizacao(ve400, moNFCe, 13));
    EXPECT_FALSE(TRADuNFe::EhAutorizacao(ve200, moNFe, 35));
    EXPECT_TRUE(TRADuNFe::EhAutorizacao(ve400, moNFe, 35));
}

TEST(NFeComponente, StatusAvisaSoQuandoMuda)
{
    TRADuNFe nfe;
    QList<TStatusNFe> vistos;
    // The handler receives the base type; the cast is valid because the only sender here is the
    // TRADuNFe declared above.
    nfe.OnStatusChange = [&](TRADuDFe *s) { vistos << static_cast<TRADuNFe *>(s)->Status(); };
    nfe.SetStatus(stNFeRecepcao);
    nfe.SetStatus(stNFeRecepcao);
    nfe.SetStatus(stIdle);
    // Three calls, two notices: the repeated stNFeRecepcao is not announced again.
    EXPECT_EQ(vistos, (QList<TStatusNFe>{stNFeRecepcao, stIdle}));

    // Without a mail component the base raises; the status still returns to idle.
    vistos.clear();
    // The exception leaves EnviarEmail only after the status has been set back, so a failed
    // sending does not leave the component looking busy. The two notices checked next show that
    // order.
    EXPECT_THROW(nfe.EnviarEmail(u("a@b.c"), u("assunto")), VOVUrURaZazerurar);
    EXPECT_EQ(vistos, (QList<TStatusNFe>{stNFeEmail, stIdle}));
}

TEST(NFeComponente, ServicosEEsquemas)
{
    Componente comp;
    TRADuNFe &nfe = comp.nfe;
    // A service maps to the base name of the schema of what it sends. URL-QRCode is only an
    // address, so it has no schema, and the file name asked for further down is empty too.
    EXPECT_EQ(nfe.NomeServicoToNomeSchema(u("NfeAutorizacao")), u("Nfe"));
    EXPECT_EQ(nfe.NomeServicoToNomeSchema(u("NfeStatusServico")), u("consStatServ"));
    EXPECT_EQ(nfe.NomeServicoToNomeSchema(u("URL-QRCode")), QString());
    EXPECT_EQ(nfe.GetNameSpaceURI(), u("http://www.portalfiscal.inf.br/nfe"));

    const QString pasta = comp.nfe.Configuracoes().Arquivos().PathSchemas();
    EXPECT_EQ(nfe.GerarNomeArqSchema(lnNfeAutorizacao, 4.00), pasta + u("nfe_v4.00.xsd"));
    EXPECT_EQ(nfe.GerarNomeArqSchema(lnNfeStatusServico, 4.00), pasta + u("consStatServ_v4.00.xsd"));
    EXPECT_EQ(nfe.GerarNomeArqSchema(lnURLQRCode, 4.00), QString());
    EXPECT_EQ(nfe.GerarNomeArqSchemaEvento(schcancNFe, 1.0), pasta + u("e110111_v1.00.xsd"));
    // The EPEC schema carries the model in its name, unlike the cancellation one.
    EXPECT_EQ(nfe.GerarNomeArqSchemaEvento(schEnvEPEC, 1.0), pasta + u("e110140NFe_v1.00.xsd"));
    // A version of zero gives an empty name, not a file name ending in v0.00.
    EXPECT_EQ(nfe.GerarNomeArqSchemaEvento(schEnvCCe, 0.0), QString());

    // The four variables are filled by LerServicoDeParams. The version starts at zero and has to
    // come back as 4.00, taken from the settings.
    double versao = 0;
    QString url, servico, soap;
    nfe.LerServicoDeParams(lnNfeStatusServico, versao, url, servico, soap);
    EXPECT_EQ(versao, 4.00);
    // Componente sets no environment, so the test address shows that the default is homologation.
    EXPECT_TRUE(url.startsWith(u("https://homologacao.nfe.fazenda.sp.gov.br/"))) << url.toStdString();
    EXPECT_EQ(nfe.LerVersaoServico(lnNfeStatusServico), u("4.00"));

    // Contingency sends through the contingency service's section.
    nfe.Configuracoes().Geral().FormaEmissao = teSVCAN;
    nfe.LerServicoDeParams(lnNfeAutorizacao, versao, url, servico, soap);
    EXPECT_TRUE(url.startsWith(u("https://hom.sefazvirtual.fazenda.gov.br/NFeAutorizacao4")))
        << url.toStdString();
}

// The 36 digits of the key are built from the fields of the note; each case changes the fields
// that select another branch, and the last checks call the check-digit function by itself.
TEST(NFeComponente, ChaveDeContingencia)
{
    // Layout: state (2), emission type (1), document (14), total in cents (14), a digit for ICMS
    // and one for ST (1 when there is a value, 2 when it is zero), day (2), check digit. The RJ
    // outgoing case reads 33, 0, 00012345678909, 00000000005025, 1, 2, 15, 9. Note that teNormal
    // is written as 0.
    const struct
    {
        const char *ufDest;
        // The first two digits give the state code: 3304557 gives 33. It is not used for a
        // recipient abroad, where the key starts with 99.
        int cMunDest;
        TdfeTpNF tpNF;
        TdfeTipoEmissao tpEmis;
        const char *documento;
        double vNF, vICMS, vST;
        QDate emissao;
        const char *esperada;
    } casos[] = {
        // Abroad: "99" and fourteen zeros; remainder 1 gives digit 0.
        {"EX",
         9999999,
         tnSaida,
         teContingencia,
         "",
         1234.56,
         0,
         0,
         {2024, 3, 5},
         "992000000000000000000000012345622050"},
        {"RJ",
         3304557,
         tnSaida,
         teNormal,
         "123.456.789-09",
         50.25,
         9,
         0,
         {2024, 3, 15},
         "330000123456789090000000000502512159"},
        // An incoming note takes the issuer's state; remainder 0 gives digit 0.
        {"RJ",
         3304557,
         tnEntrada,
         teFSDA,
         "11.444.777/0001-61",
         100,
         1,
         1,
         {2024, 3, 1},
         "355114447770001610000000001000011010"},
        {"PR",
         4106902,
         tnSaida,
         teSVCRS,
         "191",
         999.99,
         0,
         5,
         {2024, 1, 31},
         "417000000000001910000000009999921316"},
    };
    for (const auto &caso : casos) {
        TNFe n;
        n.Dest.enderDest.UF = u(caso.ufDest);
        n.Dest.enderDest.cMun = caso.cMunDest;
        // Punctuation is dropped and the document padded to fourteen digits, so "191" becomes
        // 00000000000191.
        n.Dest.CNPJCPF = u(caso.documento);
        // The same issuer in every case, so a key that starts with 35 shows that the state was
        // taken from the issuer; no recipient here is from that state.
        n.Emit.enderEmit.cMun = 3550308;
        n.Ide.tpNF = caso.tpNF;
        n.Ide.tpEmis = caso.tpEmis;
        // Only the day of the emission date enters the key; month, year and hour do not appear in
        // it.
        n.Ide.dEmi = QDateTime(caso.emissao, QTime(10, 0));
        n.Total.ICMSTot.vNF = rtl::Currency(caso.vNF);
        n.Total.ICMSTot.vICMS = rtl::Currency(caso.vICMS);
        n.Total.ICMSTot.vST = rtl::Currency(caso.vST);
        EXPECT_EQ(TRADuNFe::GerarChaveContingencia(n), u(caso.esperada)) << caso.esperada;
    }

    // Starts at -1, which no check digit can be, so the 9 below must have been written by the
    // call.
    int digito = -1;
    // Modulo 11 with weights 2 to 9 from the right: the sum is 442, the remainder 2, and 11 - 2 =
    // 9, the last digit of the RJ case above.
    EXPECT_TRUE(TRADuNFe::CalcularDVChaveContingencia(u("33000012345678909000000000050251215"), digito));
    EXPECT_EQ(digito, 9);
    // The function takes exactly 35 digits: 34 are refused, and so are 35 characters of which one
    // is a letter.
    EXPECT_FALSE(TRADuNFe::CalcularDVChaveContingencia(u("3300001234567890900000000005025121"), digito));
    EXPECT_FALSE(TRADuNFe::CalcularDVChaveContingencia(u("3300001234567890900000000005025121A"), digito));
}

// ---------------------------------------------------------------------------
// NFC-e QR code

namespace {

// A service table of its own, so the base addresses of the cases are known.
const char *const kTabelaQRCode = "[NFCe_SP_H]\n"
                                  "URL-QRCode=https://qr.sp.teste/qrcode\n"
                                  "URL-ConsultaNFCe=https://qr.sp.teste/consulta\n"
                                  "[NFCe_PR_H]\n"
                                  "URL-QRCode=https://qr.pr.teste/qrcode?p=\n"
                                  "[NFCe_RJ_H]\n"
                                  "URL-QRCode=https://qr.rj.teste/consulta?x=1\n"
                                  "[NFCe_MS_H]\n"
                                  "URL-QRCode=https://qr.ms.teste/qrcode\n";

// 35 2403 11222333000181 65 001 000001234 <tpEmis> 10203040 <dv>
const QString kChaveOnline = QStringLiteral("35240311222333000181650010000012341102030405");
// The same note with emission type 9 in digit 35 and therefore another check digit. GetURLQRCode
// gets no emission type of its own, so the key is what selects the off-line form.
const QString kChaveOffline = QStringLiteral("35240311222333000181650010000012349102030409");
// The emission time of the cases with its -03:00 offset, as the hexadecimal codes of its
// characters. It must be kept in step with emissao in the test below.
const QString kDhEmiHex = QStringLiteral("323032342d30332d31355431303a32303a33302d30333a3030");
const QString kDigest = QStringLiteral("q7dsEJxXS6KeSFrtN5nIGnE1LsE=");
// The hexadecimal codes of the characters of kDigest, that is, of the Base64 text itself and not
// of the bytes it encodes.
const QString kDigestHex = QStringLiteral("71376473454a785853364b65534672744e356e49476e45314c73453d");

} // namespace

TEST(NFeQRCode, ComposicaoOficial)
{
    // Declared first so that it is in force before the emission time is built and until the test
    // ends.
    nfewteste::FusoFixo fuso;
    Componente comp(moNFCe);
    const QString tabela = comp.caminho(u("servicos.ini"));
    {
        // The inner block closes the file, and so writes it out, before the component is pointed
        // at it.
        QFile f(tabela);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kTabelaQRCode);
    }
    comp.nfe.Configuracoes().Arquivos().setIniServicos(tabela);
    // A reference to the live settings: what is changed through it counts from the next
    // GetURLQRCode call on.
    TGeralConfNFe &g = comp.nfe.Configuracoes().Geral();
    const QDateTime emissao(QDate(2024, 3, 15), QTime(10, 20, 30));

    // The expected text is antesDoHash, separador and the SHA-1 of entradaHash. In version 2
    // on-line the parameters are key, version 2, environment 2 and token 1; off-line inserts day
    // 15, total 50.25 and the digest in hexadecimal before the token. The security code is
    // appended to what is hashed and does not appear in the URL.
    const struct
    {
        const char *nome;
        // The state selects the address and, as the cases show, the case of the hexadecimal: upper
        // in 33, lower in 35, 41 and 50. The parameters are joined to fit the address: "?p=" is
        // not repeated, and "&" is used where a "?" is already there.
        int cUF;
        TdfeVersaoQrCode versao;
        double versaoNFe;
        QString chave;
        // Blanks around it are dropped. When it is empty, cDest is left out altogether, not
        // written without a value.
        QString destinatario;
        // The 9.045 of one case has to appear as 9.05: the third decimal is rounded up, not cut.
        double vICMS;
        QString antesDoHash; // the URL up to the token, inclusive
        QString entradaHash; // what is hashed: parameters, token and CSC
        QString separador;   // between the URL and the hash
    } casos[] = {
        {"v2 on-line", 35, veqr200, 4.00, kChaveOnline, QString(), 0,
         u("https://qr.sp.teste/qrcode?p=") + kChaveOnline + u("|2|2|1"), kChaveOnline + u("|2|2|1") + kCSC,
         u("|")},
        {"v2 off-line, hex minúsculo em 35", 35, veqr200, 4.00, kChaveOffline, QString(), 0,
         u("https://qr.sp.teste/qrcode?p=") + kChaveOffline + u("|2|2|15|50.25|") + kDigestHex + u("|1"),
         kChaveOffline + u("|2|2|15|50.25|") + kDigestHex + u("|1") + kCSC, u("|")},
        {"v2 sem segundo ?p=, hex minúsculo em 41", 41, veqr200, 4.00, kChaveOffline, QString(), 0,
         u("https://qr.pr.teste/qrcode?p=") + kChaveOffline + u("|2|2|15|50.25|") + kDigestHex + u("|1"),
         kChaveOffline + u("|2|2|15|50.25|") + kDigestHex + u("|1") + kCSC, u("|")},
        {"v1 com & e hex maiúsculo em 33", 33, veqr100, 4.00, kChaveOnline, u(" 11444777000161 "), 9.045,
         u("https://qr.rj.teste/consulta?x=1&chNFe=") + kChaveOnline +
             u("&nVersao=100&tpAmb=2&cDest=11444777000161&dhEmi=") + kDhEmiHex.toUpper() +
             u("&vNF=50.25&vICMS=9.05&digVal=") + kDigestHex.toUpper() + u("&cIdToken=000001"),
         u("chNFe=") + kChaveOnline + u("&nVersao=100&tpAmb=2&cDest=11444777000161&dhEmi=") +
             kDhEmiHex.toUpper() + u("&vNF=50.25&vICMS=9.05&digVal=") + kDigestHex.toUpper() +
             u("&cIdToken=000001") + kCSC,
         u("&cHashQRCode=")},
        {"v1 hex minúsculo em 50", 50, veqr100, 4.00, kChaveOnline, QString(), 0,
         u("https://qr.ms.teste/qrcode?chNFe=") + kChaveOnline + u("&nVersao=100&tpAmb=2&dhEmi=") +
             kDhEmiHex + u("&vNF=50.25&vICMS=0.00&digVal=") + kDigestHex + u("&cIdToken=000001"),
         u("chNFe=") + kChaveOnline + u("&nVersao=100&tpAmb=2&dhEmi=") + kDhEmiHex +
             u("&vNF=50.25&vICMS=0.00&digVal=") + kDigestHex + u("&cIdToken=000001") + kCSC,
         u("&cHashQRCode=")},
        {"layout 3.10: versão 0 mesmo configurada 2", 35, veqr200, 3.10, kChaveOnline, QString(), 0,
         u("https://qr.sp.teste/qrcode?chNFe=") + kChaveOnline + u("&nVersao=100&tpAmb=2&dhEmi=") +
             kDhEmiHex + u("&vNF=50.25&vICMS=0.00&digVal=") + kDigestHex + u("&cIdToken=000001"),
         u("chNFe=") + kChaveOnline + u("&nVersao=100&tpAmb=2&dhEmi=") + kDhEmiHex +
             u("&vNF=50.25&vICMS=0.00&digVal=") + kDigestHex + u("&cIdToken=000001") + kCSC,
         u("&cHashQRCode=")},
    };
    for (const auto &caso : casos) {
        // The version comes from the settings, but the layout passed to the call may lower it, as
        // in the 3.10 case.
        g.VersaoQRCode = caso.versao;
        const QString obtido =
            comp.nfe.GetURLQRCode(caso.cUF, taHomologacao, caso.chave, caso.destinatario, emissao,
                                  rtl::Currency(50.25), rtl::Currency(caso.vICMS), kDigest, caso.versaoNFe);
        const QString hash = sha1OpenSSL(caso.entradaHash);
        // Stops here if openssl gave no digest, so that a missing tool is not mistaken for a wrong
        // composition.
        ASSERT_EQ(hash.size(), 40) << caso.nome;
        EXPECT_EQ(obtido, caso.antesDoHash + caso.separador + hash) << caso.nome;
    }

    g.VersaoQRCode = veqr200;
    // The only section of the test table with this address is that of SP.
    EXPECT_EQ(comp.nfe.GetURLConsultaNFCe(35, taHomologacao, 4.00), u("https://qr.sp.teste/consulta"));

    // No security code: the test code is key digits 7-14, "20", key digits 3-4 and token digits 3-6.
    g.setCSC(QString());
    // Worked out for kChaveOnline: 11222333, then 20, then 24, then 0001 from the padded token
    // 000001, which makes 1122233320240001.
    g.VersaoQRCode = veqr100;
    const QString v1 = u("chNFe=") + kChaveOnline + u("&nVersao=100&tpAmb=2&dhEmi=") + kDhEmiHex +
                       u("&vNF=50.25&vICMS=0.00&digVal=") + kDigestHex + u("&cIdToken=000001");
    EXPECT_EQ(comp.nfe.GetURLQRCode(50, taHomologacao, kChaveOnline, QString(), emissao, rtl::Currency(50.25),
                                    rtl::Currency(0), kDigest, 4.00),
              u("https://qr.ms.teste/qrcode?") + v1 + u("&cHashQRCode=") + sha1OpenSSL(v1 + u("1122233320240001")));
    // Version 2 uses the token without its zeros. "1" has no digits 3 to 6, so the test code ends
    // after the year: 112223332024, which follows the token "1" in the hashed text.
    g.VersaoQRCode = veqr200;
    EXPECT_EQ(comp.nfe.GetURLQRCode(35, taHomologacao, kChaveOnline, QString(), emissao, rtl::Currency(50.25),
                                    rtl::Currency(0), kDigest, 4.00),
              u("https://qr.sp.teste/qrcode?p=") + kChaveOnline + u("|2|2|1|") +
                  sha1OpenSSL(kChaveOnline + u("|2|2|1112223332024")));
}

// ---------------------------------------------------------------------------
// Notes: generate, sign, validate, save

TEST(NFeNotaFiscal, PadroesDaNovaNota)
{
    Componente comp(moNFCe);
    // Set before Add because a new note takes model, emission form and environment from the
    // settings when it is created.
    comp.nfe.Configuracoes().Geral().FormaEmissao = teOffLine;
    comp.nfe.Configuracoes().WebServices().Ambiente = taProducao;
    NotaFiscal &n = comp.nfe.NotasFiscais().Add();
    EXPECT_EQ(n.NFe().Ide.mod, 65);
    EXPECT_EQ(n.NFe().InfNFe.versao, 4.00);
    EXPECT_EQ(n.NFe().Ide.tpNF, tnSaida);
    EXPECT_EQ(n.NFe().Ide.verProc, u("RADuNFe"));
    EXPECT_EQ(n.NFe().Ide.tpAmb, taProducao);
    EXPECT_EQ(n.NFe().Ide.tpEmis, teOffLine);
    EXPECT_EQ(n.NFe().Emit.enderEmit.nro, u("SEM NUMERO"));
    EXPECT_EQ(n.NFe().Emit.enderEmit.cPais, 1058);
    EXPECT_EQ(n.NFe().Dest.enderDest.xPais, u("BRASIL"));
    EXPECT_EQ(comp.nfe.NotasFiscais().GetNamePath(), u("NotaFiscal"));

    // The list needs a TRADuNFe as its owner; the constructor itself refuses any other QObject, so
    // no list without a component comes into being.
    QObject qualquer;
    EXPECT_EQ(mensagemDe<ERADuNFeException>([&] { TNotasFiscais l(&qualquer); }),
              u("AOwner deve ser do tipo TRADuNFe"));
}

TEST(NFeNotaFiscal, NFCeAssinadaComQRCodeValidaEVerificada)
{
    Componente comp(moNFCe);
    NotaFiscal &n = comp.novaNota(65);
    n.Assinar();

    const QString xml = n.XMLAssinado();
    EXPECT_TRUE(xml.startsWith(u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
    EXPECT_EQ(n.XMLOriginal(), xml);
    // This reference is read again at the end, after another note has been added. The component is
    // left in its default test environment, so the 1 after the version in the QR code comes from
    // the note itself.
    const TinfNFeSupl &supl = n.NFe().infNFeSupl;
    // Production addresses of SP from the built-in table.
    EXPECT_TRUE(
        supl.qrCode.startsWith(u("https://www.nfce.fazenda.sp.gov.br/qrcode?p=") + n.NumID() + u("|2|1|1|")))
        << supl.qrCode.toStdString();
    EXPECT_EQ(supl.urlChave, u("https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica"));
    // The schema wants the supplement between infNFe and Signature. The signature refers to infNFe
    // alone, so the supplement stands outside the signed part.
    EXPECT_TRUE(xml.contains(u("<infNFeSupl><qrCode>") + supl.qrCode + u("</qrCode><urlChave>") +
                             supl.urlChave + u("</urlChave></infNFeSupl><Signature")))
        << xml.toStdString();
    // The blank after the name keeps SignatureValue and SignatureMethod out of the count.
    EXPECT_EQ(xml.count(u("<Signature ")), 1);
    EXPECT_EQ(n.NFe().Signature.URI, u("#NFe") + n.NumID());
    EXPECT_FALSE(n.NFe().Signature.DigestValue.isEmpty());

    const auto [rc, saida] = verificarXmlsec1(comp.pasta->path(), xml);
    EXPECT_EQ(rc, 0) << saida.toStdString();
    // An empty text means that the schema check found no errors. It is made apart from the
    // component's own Validar, so the two can be compared.
    EXPECT_EQ(nfewteste::errosDeEsquema(xml, u("schemas/nfe/nfe_v4.00.xsd")), QString());
    EXPECT_NO_THROW(n.Validar());


    // Signing saved the signed note in its folder.
    const QString arquivo = comp.caminho(u("nfe/") + n.NumID() + u("-nfe.xml"));
    ASSERT_TRUE(QFile::exists(arquivo));
    EXPECT_EQ(QString::fromUtf8(testutil::readFile(arquivo)), xml);

    // Without a security code the NFC-e is still signed, its QR code hashed with the test code.
    NotaFiscal &semCSC = comp.novaNota(65);
    // The note already exists when the code is cleared, yet the change takes effect: the QR code
    // is composed while signing, from the settings of that moment.
    comp.nfe.Configuracoes().Geral().setCSC(QString());
    EXPECT_NO_THROW(semCSC.Assinar());
    EXPECT_TRUE(semCSC.NFe().infNFeSupl.qrCode.startsWith(u("https://www.nfce.fazenda.sp.gov.br/qrcode?p=") +
                                                          semCSC.NumID() + u("|2|1|1|")));
    EXPECT_NE(semCSC.NFe().infNFeSupl.qrCode, supl.qrCode);
}

TEST(NFeNotaFiscal, NFeAssinadaValidadaEGravadaNasPastas)
{
    Componente comp;
    TArquivosConfNFe &a = comp.nfe.Configuracoes().Arquivos();
    a.AdicionarLiteral = true;
    a.setSepararPorMes(true);
    a.SalvarApenasNFeProcessadas = true; // signing saves nothing here
    NotaFiscal &n = comp.novaNota();
    n.Assinar();
    const QString xml = n.XMLAssinado();
    // The supplement with the QR code belongs to the NFC-e; a model 55 note must not carry it.
    EXPECT_FALSE(xml.contains(u("infNFeSupl")));
    EXPECT_EQ(verificarXmlsec1(comp.pasta->path(), xml).first, 0);
    EXPECT_EQ(nfewteste::errosDeEsquema(xml, u("schemas/nfe/nfe_v4.00.xsd")), QString());
    EXPECT_NO_THROW(comp.nfe.NotasFiscais().Validar());
    // Not even the folder may appear, which shows that neither signing nor validating touched the
    // output path.
    EXPECT_FALSE(QDir(comp.caminho(u("nfe"))).exists());

    // Today's month (the component's clock), then the emission month.
    ASSERT_TRUE(n.GravarXML());
    // The levels are base folder, year and month, literal, then key and suffix. An explicit
    // GravarXML writes the file although SalvarApenasNFeProcessadas is on; that switch holds back
    // only the saving done by signing.
    EXPECT_EQ(n.NomeArquivo(), comp.caminho(u("nfe/202612/NFe/") + n.NumID() + u("-nfe.xml")));
    EXPECT_EQ(QString::fromUtf8(testutil::readFile(n.NomeArquivo())), xml);
    // Takes effect on the next save of the same note, which then gets a new path from its March
    // 2024 emission date.
    a.EmissaoPathNFe = true;
    ASSERT_TRUE(n.GravarXML());
    EXPECT_EQ(n.NomeArquivo(), comp.caminho(u("nfe/202403/NFe/") + n.NumID() + u("-nfe.xml")));

    // A name with a folder of its own ignores the folder argument.
    ASSERT_TRUE(n.GravarXML(comp.caminho(u("meu/nota.xml")), comp.caminho(u("ignorada"))));
    EXPECT_EQ(n.NomeArquivo(), comp.caminho(u("meu/nota.xml")));
    EXPECT_TRUE(QFile::exists(n.NomeArquivo()));

    // Re-keyed: the note keeps its folder and takes the new key's name.
    ASSERT_TRUE(n.GravarXML(QString(), comp.caminho(u("outra"))));
    const QString chaveAntiga = n.NumID();
    // The number is part of the key, so GerarXML has to compute a new Id, and the stored file name
    // follows it.
    n.NFe().Ide.nNF = 1235;
    n.GerarXML();
    EXPECT_NE(n.NumID(), chaveAntiga);
    EXPECT_EQ(n.NomeArquivo(), comp.caminho(u("outra/") + n.NumID() + u("-nfe.xml")));
}

TEST(NFeNotaFiscal, AssinaturaSobDemandaECertificadoDeOutroCNPJ)
{
    Componente comp;
    NotaFiscal &n = comp.novaNota();
    n.GerarXML();
    // The declaration is followed directly by the note element, with no envelope, since no
    // protocol has been filled in.
    EXPECT_TRUE(n.XMLOriginal().startsWith(u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe")));
    EXPECT_FALSE(n.XMLOriginal().contains(u("<Signature")));
    // Reading the signed XML signs first.
    const QString xml = n.XMLAssinado();
    EXPECT_TRUE(xml.contains(u("<SignatureValue>")));
    EXPECT_EQ(verificarXmlsec1(comp.pasta->path(), xml).first, 0);

    // The certificate's CNPJ is compared with the issuer's before any work is done, so the note is
    // left without generated XML.
    NotaFiscal &outra = comp.novaNota();
    outra.NFe().Emit.CNPJCPF = u("11.444.777/0001-61");
    EXPECT_EQ(mensagemDe<VOVUrURaZazerurar>([&] { outra.Assinar(); }),
              u("O CNPJ do Documento é diferente do CNPJ do Certificado Digital"));
    EXPECT_TRUE(outra.XMLOriginal().isEmpty()) << "refused before generating and signing";
}

TEST(NFeNotaFiscal, FalhaDeValidacao)
{
    Componente comp;
    NotaFiscal &n = comp.novaNota();
    n.NFe().Emit.xNome.clear(); // required by the schema: an alert and an invalid document
    n.GerarXML();
    ASSERT_FALSE(n.Alertas().isEmpty());

    // The number in the message is that of the note, and the alerts follow on the next line. This
    // short form is the opening part of the complete one.
    const QString inicio = u("Falha na validação dos dados da nota: 1234\n") + n.Alertas();
    // Decides only which text the exception carries. ErroValidacao keeps the short form and
    // ErroValidacaoCompleto the long one, whichever of them is thrown.
    comp.nfe.Configuracoes().Geral().ExibirErroSchema = true;
    const QString completa = mensagemDe<ERADuNFeException>([&] { n.Validar(); });
    EXPECT_EQ(n.ErroValidacao(), inicio);
    EXPECT_TRUE(n.ErroValidacaoCompleto().startsWith(inicio + u("\n")));
    // Something must follow the line break: the text of the schema validator.
    EXPECT_GT(n.ErroValidacaoCompleto().size(), inicio.size() + 1);
    EXPECT_EQ(completa, n.ErroValidacaoCompleto());
    // The validator's text opens with the Portuguese line naming the field (here the last error:
    // the unsigned note lacks its signature).
    EXPECT_TRUE(
        completa.mid(inicio.size() + 1)
            .startsWith(u("Campo NFe (nota fiscal): falta um dos elementos infNFeSupl, Signature\n1871 - ")))
        << completa.toStdString();

    comp.nfe.Configuracoes().Geral().ExibirErroSchema = false;
    EXPECT_EQ(mensagemDe<ERADuNFeException>([&] { n.Validar(); }), inicio);

    // A text without an NFe element fails with the reader's message.
    n.setXMLOriginal(u("<outro/>"));
    // The returned message is ignored because with ExibirErroSchema off it would be the short
    // form; the reader's text is looked up in ErroValidacaoCompleto.
    mensagemDe<ERADuNFeException>([&] { n.Validar(); });
    EXPECT_TRUE(n.ErroValidacaoCompleto().endsWith(u("\nNFe não encontrada no XML")));

    // No schema in the folder.
    const QString vazia = comp.caminho(u("semesquemas"));
    // The folder has to exist and be empty, so that what fails is the search for schema files in
    // it.
    QDir().mkpath(vazia);
    comp.nfe.Configuracoes().Arquivos().setPathSchemas(vazia);
    // Replaces the "<outro/>" text set above with the note's own XML, so that validation gets as
    // far as looking for the schema.
    n.GerarXML();
    EXPECT_TRUE(mensagemDe<VOVUrURaZazerurar>([&] {
                    n.Validar();
                }).startsWith(u("Nenhum arquivo de Schema encontrado na pasta")));
}

TEST(NFeNotaFiscal, NomesDeArquivo)
{
    Componente comp;
    NotaFiscal &n = comp.nfe.NotasFiscais().Add();
    EXPECT_EQ(mensagemDe<ERADuNFeException>([&] { n.CalcularNomeArquivo(); }),
              u("ID Inválido. Impossível Salvar XML"));
    // The file name is the Id without its "NFe" prefix, followed by the suffix; with an empty Id
    // there is nothing to name the file after, hence the error above.
    n.NFe().InfNFe.Id = u("NFe") + kChaveOnline;
    EXPECT_EQ(n.CalcularNomeArquivo(), kChaveOnline + u("-nfe.xml"));
    // A bare name is joined to the given folder, a name with a folder of its own wins over it, and
    // with neither given the name comes from the key and the folder from the settings.
    EXPECT_EQ(n.CalcularNomeArquivoCompleto(u("x.xml"), u("/tmp/pasta")), u("/tmp/pasta/x.xml"));
    EXPECT_EQ(n.CalcularNomeArquivoCompleto(u("/a/b.xml"), u("/tmp/pasta")), u("/a/b.xml"));
    EXPECT_EQ(n.CalcularNomeArquivoCompleto(), comp.caminho(u("nfe/")) + kChaveOnline + u("-nfe.xml"));

    // The list saves every note; an empty list succeeds.
    TRADuNFe vazio;
    // No notes means that none failed to save, so the result is true.
    EXPECT_TRUE(vazio.NotasFiscais().GravarXML());
}

TEST(NFeNotaFiscal, XMLOriginalGuardaDeclaracaoUTF8)
{
    Componente comp;
    NotaFiscal &n = comp.nfe.NotasFiscais().Add();
    n.setXMLOriginal(u("<NFe><a>é</a></NFe>"));
    EXPECT_EQ(n.XMLOriginal(), u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe><a>é</a></NFe>"));
    // The encoding name is recognized in lower case too, and the text is kept exactly as given.
    const QString utf8 = u("<?xml version=\"1.0\" encoding=\"utf-8\"?><NFe><Signature/></NFe>");
    n.setXMLOriginal(utf8);
    EXPECT_EQ(n.XMLOriginal(), utf8);
    // A text with a Signature element counts as signed, even an empty one as here, so it is handed
    // back as it is and no signing is started.
    EXPECT_EQ(n.XMLAssinado(), utf8);
    // Another declaration is replaced, not kept behind the UTF-8 one.
    n.setXMLOriginal(u("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><NFe/>"));
    EXPECT_EQ(n.XMLOriginal(), u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe/>"));
}

// ---------------------------------------------------------------------------
// Notes: load

namespace {

// The signed XML of a note numbered nNF.
QString notaAssinada(Componente &comp, int nNF)
{
    NotaFiscal &n = comp.novaNota();
    n.NFe().Ide.nNF = nNF;
    n.Assinar();
    const QString xml = n.XMLAssinado();
    // Empties the whole list, so notes added earlier by the caller are lost too; the text has
    // already been copied into xml.
    comp.nfe.NotasFiscais().Clear();
    return xml;
}

} // namespace

TEST(NFeNotaFiscal, LoadFromStringCortaCadaDocumento)
{
    Componente comp;
    // Keeps signing from writing files, which these tests do not need.
    comp.nfe.Configuracoes().Arquivos().Salvar = false;
    const QString primeira = notaAssinada(comp, 11);
    const QString segunda = notaAssinada(comp, 12);

    TNotasFiscais &lista = comp.nfe.NotasFiscais();
    ASSERT_TRUE(lista.LoadFromString(primeira + u("\r\n") + segunda));
    ASSERT_EQ(lista.Count(), 2);
    EXPECT_EQ(lista[0].NFe().Ide.nNF, 11);
    EXPECT_EQ(lista[1].NFe().Ide.nNF, 12);
    // Each document ends at its own closing tag: nothing of the next one.
    EXPECT_EQ(lista[0].XMLOriginal(), primeira);
    EXPECT_EQ(lista[1].XMLOriginal(), segunda);
    EXPECT_EQ(lista[0].XMLAssinado(), primeira) << "a signed text is the signed XML";
    EXPECT_EQ(lista[1].NFe().Signature.DigestValue.isEmpty(), false);
    // Regenerating a loaded signed note writes the same signed document
    // (the writer's form of the empty signature elements).
    lista.Clear();
    // The second argument has the XML regenerated from the fields read instead of keeping the
    // given text.
    ASSERT_TRUE(lista.LoadFromString(segunda, true));
    EXPECT_NE(lista[0].XMLOriginal(), segunda);
    // The regenerated text differs in how empty elements are written. Canonicalization makes the
    // two forms equal before hashing, so the original signature still verifies.
    EXPECT_EQ(verificarXmlsec1(comp.pasta->path(), lista[0].XMLOriginal()).first, 0);
    EXPECT_EQ(lista[0].XMLAssinado(), lista[0].XMLOriginal());

    // An unsigned text leaves the signed XML empty.
    lista.Clear();
    NotaFiscal &n = comp.novaNota();
    // Copied before the list is cleared, because the note it came from goes away with it.
    const QString semAssinatura = n.GerarXML();
    lista.Clear();
    ASSERT_TRUE(lista.LoadFromString(semAssinatura));
    EXPECT_EQ(lista[0].XMLOriginal(), semAssinatura);
    EXPECT_TRUE(lista[0].NFe().Signature.DigestValue.isEmpty());
    // ... and reading it signs.
    EXPECT_TRUE(lista[0].XMLAssinado().contains(u("<SignatureValue>")));

    lista.Clear();
    EXPECT_FALSE(lista.LoadFromString(u("<outro/>")));
}

TEST(NFeNotaFiscal, LoadFromStringDeNfeProcTrazOProtocolo)
{
    Componente comp;
    comp.nfe.Configuracoes().Arquivos().Salvar = false;
    NotaFiscal &n = comp.novaNota();
    n.Assinar();
    // Filled by hand in place of an answer from the service. With a protocol present, GerarXML
    // wraps the note in nfeProc, and the digest must be read after signing, when it exists.
    TProcNFe &p = n.NFe().ProcNFe;
    p.tpAmb = taHomologacao;
    p.verAplic = u("SP_NFE_PL009_V4");
    p.chNFe = n.NumID();
    p.dhRecbto = QDateTime(QDate(2024, 3, 15), QTime(10, 21, 0));
    p.nProt = u("135240000012345");
    p.digVal = n.NFe().Signature.DigestValue;
    p.cStat = 100;
    p.xMotivo = u("Autorizado o uso da NF-e");
    const QString proc = n.GerarXML();
    ASSERT_TRUE(proc.contains(u("<nfeProc")));
    comp.nfe.NotasFiscais().Clear();

    TNotasFiscais &lista = comp.nfe.NotasFiscais();
    // The line break added after the document must not end up in the note: the text kept ends at
    // the closing tag of nfeProc.
    ASSERT_TRUE(lista.LoadFromString(proc + u("\n")));
    ASSERT_EQ(lista.Count(), 1);
    const NotaFiscal &lida = lista[0];
    EXPECT_TRUE(lida.XMLOriginal().endsWith(u("</nfeProc>")));
    // The status is taken from the protocol in the file, and 100 is one of the codes accepted by
    // CstatConfirmada, hence the two answers below.
    EXPECT_EQ(lida.cStat(), 100);
    EXPECT_TRUE(lida.Confirmada());
    EXPECT_TRUE(lida.Processada());
    EXPECT_EQ(lida.Msg(), u("Autorizado o uso da NF-e"));
    EXPECT_EQ(lida.NFe().ProcNFe.nProt, u("135240000012345"));
}

// The NF-e namespace declaration is taken out for reading: on the start
// tags of the note and its envelopes it changes nothing read, wherever else
// it stands the note is read from a copy without it, as before.
TEST(NFeNotaFiscal, LerXMLComNamespaceNosEnvelopesENoTexto)
{
    Componente comp;
    comp.nfe.Configuracoes().Arquivos().Salvar = false;
    NotaFiscal &n = comp.novaNota();
    // A plain marker word that the last step can split in two by putting the declaration in the
    // middle of it.
    n.NFe().InfAdic.infCpl = u("OBSERVACAO");
    n.Assinar();
    TProcNFe &p = n.NFe().ProcNFe;
    p.tpAmb = taHomologacao;
    p.chNFe = n.NumID();
    p.dhRecbto = QDateTime(QDate(2024, 3, 15), QTime(10, 21, 0));
    p.nProt = u("135240000012345");
    p.cStat = 100;
    p.xMotivo = u("Autorizado o uso da NF-e");
    const QString proc = n.GerarXML();
    // The leading blank belongs to the text, so removing it leaves a start tag such as "<NFe>"
    // with nothing left over.
    const QString ns = u(" xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
    ASSERT_TRUE(proc.contains(u("<nfeProc")));
    // Without this the replacements below might change nothing, and the comparisons would hold for
    // no reason.
    ASSERT_TRUE(proc.contains(u("<NFe") + ns));

    // The note read back and written again, with its infCpl as read.
    const auto lida = [&](const QString &xml, QString *infCpl = nullptr) {
        TNotasFiscais &lista = comp.nfe.NotasFiscais();
        lista.Clear();
        NotaFiscal &nota = lista.Add();
        nota.LerXML(xml);
        if (infCpl)
            *infCpl = nota.NFe().InfAdic.infCpl;
        // The note keeps the text as it was given, declarations included, even when it was read
        // from a copy without them.
        EXPECT_EQ(nota.XMLOriginal(), xml);
        return nota.GerarXML();
    };
    QString semNamespace = proc;
    semNamespace.remove(ns);
    // The document without any declaration is the reference; the variants have to give the same
    // note when written again.
    const QString esperado = lida(semNamespace);
    EXPECT_EQ(lida(proc), esperado);
    QString naInfNFe = proc;
    naInfNFe.replace(u("<infNFe "), u("<infNFe") + ns + u(" "));
    EXPECT_EQ(lida(naInfNFe), esperado);

    // The declaration stands inside the text of infCpl, where it is no attribute. It is taken out
    // there as well, so the field reads OBSERVACAO again, without a gap.
    QString noTexto = proc;
    noTexto.replace(u("<infCpl>OBSERVACAO"), u("<infCpl>OBSER") + ns + u("VACAO"));
    QString infCpl;
    EXPECT_EQ(lida(noTexto, &infCpl), esperado);
    EXPECT_EQ(infCpl, u("OBSERVACAO"));
}

TEST(NFeNotaFiscal, LoadFromFile)
{
    Componente comp;
    comp.nfe.Configuracoes().Arquivos().Salvar = false;
    NotaFiscal &n = comp.novaNota();
    n.NFe().Emit.xFant = u("AÇÚCAR & CIA");
    // Has to be off before GerarXML so that the accented letters reach the file; without them the
    // encodings below could not be told apart.
    comp.nfe.Configuracoes().Geral().RetirarAcentos = false;
    QString xml = n.GerarXML();
    comp.nfe.NotasFiscais().Clear();
    const QString corpo = xml.mid(xml.indexOf(u("<NFe")));

    // The file is closed when the lambda returns, so its content is complete before the path is
    // used for loading.
    const auto gravar = [&](const QString &nome, const QByteArray &bytes) {
        const QString arq = comp.caminho(nome);
        QFile f(arq);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return arq;
    };
    // The same note as UTF-8 with and without declaration, with blank lines at the end, as
    // windows-1252 and as UTF-16 after its byte order mark. Whatever the bytes, the note has to
    // hold the same text with the UTF-8 declaration.
    const struct
    {
        const char *nome;
        QByteArray bytes;
    } casos[] = {
        {"com-declaracao.xml", xml.toUtf8()},
        {"com-quebra-final.xml", xml.toUtf8() + "\r\n \n"},
        {"sem-declaracao.xml", corpo.toUtf8()},
        {"windows-1252.xml", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + rtl::toCp1252(corpo)},
        {"utf-16.xml", QByteArray("\xFF\xFE", 2) +
                           QByteArray(reinterpret_cast<const char *>(xml.utf16()), xml.size() * 2)},
    };
    for (const auto &caso : casos) {
        TNotasFiscais &lista = comp.nfe.NotasFiscais();
        lista.Clear();
        const QString arq = gravar(u(caso.nome), caso.bytes);
        ASSERT_TRUE(lista.LoadFromFile(arq)) << caso.nome;
        ASSERT_EQ(lista.Count(), 1) << caso.nome;
        EXPECT_EQ(lista[0].NomeArquivo(), arq);
        EXPECT_EQ(lista[0].NFe().Emit.xFant, u("AÇÚCAR & CIA")) << caso.nome;
        // Compared with the full original text, so this also shows the trailing blanks dropped, a
        // missing declaration added and the windows-1252 one replaced.
        EXPECT_EQ(lista[0].XMLOriginal(), xml) << caso.nome;
    }

    // A file without NFe adds nothing: false on an empty list, true when it held notes.
    const QString vazio = gravar(u("vazio.xml"), "<?xml version=\"1.0\"?><outro/>");
    TNotasFiscais &lista = comp.nfe.NotasFiscais();
    // The list still holds the note of the last case. The result tells whether the list has notes,
    // not whether this file gave one, so callers who need to know that have to compare Count.
    EXPECT_TRUE(lista.LoadFromFile(vazio));
    EXPECT_EQ(lista.Count(), 1);
    lista.Clear();
    EXPECT_FALSE(lista.LoadFromFile(vazio));

    // A cut file and bytes that are no XML hold no note either: nothing is added and the caller says so.
    const struct
    {
        const char *nome;
        // The garbage is given with its length because it contains a zero byte, which would
        // otherwise end the text early.
        QByteArray bytes;
    } ruins[] = {
        {"cortado.xml", xml.toUtf8().left(xml.size() / 2)},
        {"lixo.xml", QByteArray("\x01\x02\xff\xfe\x00garbage", 13)},
    };
    for (const auto &r : ruins) {
        lista.Clear();
        const QString arq = gravar(u(r.nome), r.bytes);
        // Half a document has no closing tag, so no complete note can be cut out of it.
        EXPECT_FALSE(lista.LoadFromFile(arq)) << r.nome;
        EXPECT_EQ(lista.Count(), 0) << r.nome;
    }
}

TEST(NFeNotaFiscal, LerXMLDevolveOResultadoDoLeitor)
{
    Componente comp;
    NotaFiscal &n = comp.novaNota();
    QString xml = n.GerarXML();
    comp.nfe.NotasFiscais().Clear();
    NotaFiscal &boa = comp.nfe.NotasFiscais().Add();
    EXPECT_TRUE(boa.LerXML(xml));
    // Only the payment code is changed, to one the reader does not know; the document stays well
    // formed.
    xml.replace(u("<tPag>01</tPag>"), u("<tPag>77</tPag>"));
    NotaFiscal &ma = comp.nfe.NotasFiscais().Add();
    // A true result means that the text was read, not that every value in it was recognized, so it
    // does not take the place of Validar.
    EXPECT_TRUE(ma.LerXML(xml)) << "an unknown payment code is not reported";
    EXPECT_EQ(ma.NFe().Ide.nNF, 1234) << "the rest is read all the same";
}
