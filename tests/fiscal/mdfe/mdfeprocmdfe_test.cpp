// The processed manifest: mdfeProc from the two texts, checked against the
// official schema; the protocol built from a receipt answer, a situation
// answer and the fields; the alerts of missing input.
#include "mdfeprocmdfe.h"
#include "mdfew_fixture.h"
#include "tests/fiscal/support/esquema_xml.h"
#include "tests/support/testutil.h"
#include "testutil.h"

#include <QFile>
#include <gtest/gtest.h>

using esquemateste::errosDeEsquema;
using namespace mdfe;

namespace {

// Has to be the key inside the signed fixture manifest. The receipt test compares chMDFe with it
// after reading that file, and also replaces it there to obtain a manifest with another key.
const QString kChave = u("35241211222333000181580010000000011123456785");
const QString kProcMDFe = u("schemas/mdfe/procMDFe_v3.00.xsd");

QString fixture(const char *nome)
{
    // The qualification matters: without it the call would not reach the shared helper of the same
    // name.
    return testutil::fixture(u("mdfe/") + u(nome));
}

QString texto(const QString &caminho)
{
    return QString::fromUtf8(testutil::readFile(caminho));
}

QString gravar(const QTemporaryDir &pasta, const char *nome, const QString &conteudo)
{
    QFile f(pasta.filePath(u(nome)));
    // A failed write gives an empty path, which the test then passes on as if no file had been
    // named, so it fails at its own check of the result.
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(conteudo.toUtf8());
    // The file is closed when f goes out of scope on return, so its content is on disk before the
    // caller uses the path. The path is good only as long as the temporary directory lives.
    return f.fileName();
}

// The protocol as the authority sends it in a reception answer.
QString protocolo()
{
    // infProt carries an Id here. The protocols that TProcMDFe builds itself from a situation
    // answer or from fields are expected without one.
    return u("<protMDFe versao=\"3.00\"><infProt Id=\"MDFe935240000000002\"><tpAmb>2</tpAmb>"
             "<verAplic>RS20241210</verAplic><chMDFe>") +
           kChave +
           u("</chMDFe><dhRecbto>2024-12-10T10:05:01-03:00</dhRecbto><nProt>935240000000002</nProt>"
             "<digVal>n3XNbHh0L+3oXcR2Jx4v0d0m8lk=</digVal><cStat>100</cStat>"
             "<xMotivo>Autorizado o uso do MDF-e</xMotivo></infProt></protMDFe>");
}

bool temAlerta(const TProcMDFe &p, const char *id, const char *tag)
{
    // The colon, slash and opening bracket pin both names down to their ends. Asking for XR01 and
    // MDFe looks for " ID:XR01/MDFe(", which an alert for XR01/ID/MDFe does not contain.
    for (const QString &a : p.Gerador.ListaDeAlertas)
        if (a.contains(u(" ID:") + u(id) + u("/") + u(tag) + u("(")))
            return true;
    return false;
}

QString alertas(const TProcMDFe &p)
{
    return p.Gerador.ListaDeAlertas.join(u("\n"));
}

TEST(MDFeProc, TextosDadosMontamOEnvelopeValido)
{
    const QString mdfe = texto(fixture("mdfe_v300_assinado.xml"));
    // Without a declaration in the source, the later count of exactly one would not prove that the
    // manifest's own is dropped.
    ASSERT_TRUE(mdfe.startsWith(u("<?xml"))) << "the fixture brings a declaration of its own";
    const qsizetype i = mdfe.indexOf(u("<MDFe xmlns"));
    // The 7 is the length of the closing tag, so the cut includes it. With the element starting at
    // 38 and the closing tag at 1000, 969 characters are taken.
    const QString elementoMDFe = mdfe.mid(i, mdfe.indexOf(u("</MDFe>")) + 7 - i);

    TProcMDFe p;
    p.Versao = u("3.00");
    // Both texts are given and no path is set, so the envelope is put together without any file.
    p.XML_MDFe = mdfe;
    p.XML_Prot = protocolo();
    ASSERT_TRUE(p.GerarXML()) << alertas(p).toStdString();
    const QString esperado = u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                               "<mdfeProc versao=\"3.00\" xmlns=\"http://www.portalfiscal.inf.br/mdfe\">") +
                             elementoMDFe + protocolo() + u("</mdfeProc>");
    // Compared as exact text because the manifest is signed: its element must pass through
    // unchanged, not be written anew.
    EXPECT_EQ(p.Gerador.ArquivoFormatoXML, esperado);
    EXPECT_EQ(p.Gerador.ArquivoFormatoXML.count(u("<?xml")), 1);
    EXPECT_EQ(errosDeEsquema(p.Gerador.ArquivoFormatoXML, kProcMDFe).toStdString(), "");

    // Whatever wraps the given manifest is left behind.
    TProcMDFe q;
    q.Versao = u("3.00");
    // The wrapper holds a protocol with number 1. Expecting the same result as before shows that
    // the text in XML_Prot is used and the wrapper's protocol is not.
    q.XML_MDFe = u("<mdfeProc versao=\"3.00\" xmlns=\"http://www.portalfiscal.inf.br/mdfe\">") +
                 elementoMDFe +
                 u("<protMDFe versao=\"3.00\"><infProt><nProt>1</nProt></infProt></protMDFe></mdfeProc>");
    q.XML_Prot = protocolo();
    ASSERT_TRUE(q.GerarXML());
    EXPECT_EQ(q.Gerador.ArquivoFormatoXML, esperado);
}

TEST(MDFeProc, TextoSemOElementoMDFeNaoMontaNada)
{
    TProcMDFe p;
    p.Versao = u("3.00");
    // A marker from an earlier run. Finding it again after the failure shows that the output was
    // left alone, neither cleared nor half written.
    p.Gerador.ArquivoFormatoXML = u("anterior");
    p.XML_MDFe = u("<outro/>");
    p.XML_Prot = protocolo();
    EXPECT_FALSE(p.GerarXML());
    EXPECT_TRUE(temAlerta(p, "XR01", "MDFe")) << alertas(p).toStdString();
    EXPECT_EQ(p.Gerador.ArquivoFormatoXML, u("anterior"));
}

TEST(MDFeProc, ReciboDaOProtocoloDaChave)
{
    TProcMDFe p;
    p.Versao = u("3.00");
    p.nProt = u("111"); // a caller's number is not this file's
    p.PathMDFe = fixture("mdfe_v300_assinado.xml");
    p.PathRetConsReciMDFe = fixture("retConsReciMDFe_dois.xml");
    ASSERT_TRUE(p.GerarXML()) << alertas(p).toStdString();
    EXPECT_TRUE(p.Gerador.ListaDeAlertas.isEmpty()); // the first group's alert is gone
    EXPECT_EQ(p.chMDFe, kChave);
    EXPECT_EQ(p.nProt, u("935240000000002"));
    // Just one protocol is taken over from the receipt file, the one for the key of the manifest
    // read from PathMDFe.
    EXPECT_EQ(p.XML_Prot.count(u("<protMDFe")), 1);
    EXPECT_TRUE(p.XML_Prot.contains(u("<nProt>935240000000002</nProt>")));
    EXPECT_EQ(errosDeEsquema(p.Gerador.ArquivoFormatoXML, kProcMDFe).toStdString(), "");

    // A manifest of another key finds no protocol: one alert per group.
    auto pasta = testutil::tempDir();
    TProcMDFe q;
    q.Versao = u("3.00");
    // The copy differs only in its key, which keeps its 44 digits, so the failure comes from the
    // search for a protocol and not from a malformed key.
    q.PathMDFe = gravar(*pasta, "outro.xml",
                        texto(p.PathMDFe).replace(kChave, u("35241211222333000181580010000000091123456780")));
    q.PathRetConsReciMDFe = p.PathRetConsReciMDFe;
    EXPECT_FALSE(q.GerarXML());
    EXPECT_EQ(q.Gerador.ListaDeAlertas.size(), 2) << alertas(q).toStdString();
    EXPECT_TRUE(temAlerta(q, "XR01", "PROTOCOLO/MDFe"));
    EXPECT_TRUE(q.Gerador.ArquivoFormatoXML.isEmpty());
}

TEST(MDFeProc, SituacaoCanceladaUsaInfCanc)
{
    TProcMDFe p;
    p.Versao = u("3.00");
    p.PathMDFe = fixture("mdfe_v300_assinado.xml");
    p.PathRetConsSitMDFe = fixture("retConsSitMDFe_101.xml");
    ASSERT_TRUE(p.GerarXML()) << alertas(p).toStdString();
    // The number ending in 099 and the time of the 11th belong to the cancellation. The altered
    // copy below, with status 100, yields the number ending in 002 and the time of the 10th from
    // the same answer, so the status decides which group is used.
    EXPECT_EQ(p.XML_Prot,
              u("<protMDFe versao=\"3.00\"><infProt><tpAmb>2</tpAmb><verAplic>RS20241210</verAplic>"
                "<chMDFe>") +
                  kChave +
                  u("</chMDFe><dhRecbto>2024-12-11T09:00:00-03:00</dhRecbto>"
                    "<nProt>935240000000099</nProt><digVal>n3XNbHh0L+3oXcR2Jx4v0d0m8lk=</digVal>"
                    "<cStat>101</cStat><xMotivo>Cancelamento de MDF-e homologado</xMotivo>"
                    "</infProt></protMDFe>"));
    EXPECT_EQ(errosDeEsquema(p.Gerador.ArquivoFormatoXML, kProcMDFe).toStdString(), "");

    // An authorised manifest takes its protocol from infProt, and a message
    // of the authority goes into infFisco.
    auto pasta = testutil::tempDir();
    TProcMDFe q;
    q.Versao = u("3.00");
    q.PathMDFe = p.PathMDFe;
    // Only the status, the reason and the added message change. The authorisation data expected
    // below was already in the cancelled answer.
    q.PathRetConsSitMDFe =
        gravar(*pasta, "sit.xml",
               texto(p.PathRetConsSitMDFe)
                   .replace(u("<cStat>101</cStat><xMotivo>Cancelamento de MDF-e homologado</xMotivo>"),
                            u("<cStat>100</cStat><xMotivo>Autorizado o uso do MDF-e</xMotivo>"
                              "<cMsg>200</cMsg><xMsg>Mensagem do fisco</xMsg>")));
    ASSERT_TRUE(q.GerarXML()) << alertas(q).toStdString();
    EXPECT_TRUE(q.XML_Prot.contains(
        u("<dhRecbto>2024-12-10T10:05:01-03:00</dhRecbto><nProt>935240000000002</nProt>")));
    // infFisco comes after infProt is closed and is the last thing in the protocol.
    EXPECT_TRUE(q.XML_Prot.endsWith(
        u("</infProt><infFisco><cMsg>200</cMsg><xMsg>Mensagem do fisco</xMsg></infFisco></protMDFe>")));
    EXPECT_EQ(errosDeEsquema(q.Gerador.ArquivoFormatoXML, kProcMDFe).toStdString(), "");
}

TEST(MDFeProc, ProtocoloDosCampos)
{
    mdfeteste::Fuso fuso; // the reception time goes out with the offset of the setting
    TProcMDFe p;
    p.Versao = u("3.00");
    // No answer file is named, so the protocol is built from the fields set here. The key is not
    // among them: the expected text gets it from the manifest file.
    p.PathMDFe = fixture("mdfe_v300_assinado.xml");
    p.tpAmb = taHomologacao;
    // The angle brackets here and the ampersand in xMotivo must come out escaped, or the protocol
    // would not be well-formed XML.
    p.verAplic = u("RS<20241210>");
    // The value is a local time without an offset of its own, yet -03:00 is expected in the text.
    p.dhRecbto = QDateTime(QDate(2024, 12, 10), QTime(10, 5, 1));
    p.digVal = u("n3XNbHh0L+3oXcR2Jx4v0d0m8lk=");
    p.cStat = 100;
    p.xMotivo = u("Autorizado o uso do MDF-e & cia");
    ASSERT_TRUE(p.GerarXML()) << alertas(p).toStdString();
    // File mode clears any protocol number; no infFisco without a message.
    EXPECT_EQ(p.XML_Prot,
              u("<protMDFe versao=\"3.00\"><infProt><tpAmb>2</tpAmb>"
                "<verAplic>RS&lt;20241210&gt;</verAplic><chMDFe>") +
                  kChave +
                  u("</chMDFe><dhRecbto>2024-12-10T10:05:01-03:00</dhRecbto><nProt></nProt>"
                    "<digVal>n3XNbHh0L+3oXcR2Jx4v0d0m8lk=</digVal><cStat>100</cStat>"
                    "<xMotivo>Autorizado o uso do MDF-e &amp; cia</xMotivo></infProt></protMDFe>"));
    EXPECT_TRUE(
        p.Gerador.ArquivoFormatoXML.startsWith(u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><mdfeProc")));

    TProcMDFe q;
    q.Versao = u("3.00");
    q.PathMDFe = p.PathMDFe;
    // The message text alone is enough to bring in infFisco; the code that was never set is then
    // written as 0.
    q.xMsg = u("Aviso");
    ASSERT_TRUE(q.GerarXML());
    EXPECT_TRUE(q.XML_Prot.endsWith(u("<infFisco><cMsg>0</cMsg><xMsg>Aviso</xMsg></infFisco></protMDFe>")));
}

TEST(MDFeProc, FaltasSaoAlertasNuncaExcecoes)
{
    auto pasta = testutil::tempDir();
    const QString nada = pasta->filePath(u("nao-existe.xml"));
    const QString mdfe = fixture("mdfe_v300_assinado.xml");
    // Each row lists the alerts by id and tag. Since their number is compared as well, an extra
    // alert fails the test just as a missing one does.
    const struct
    {
        QString arquivo, reci, sit;
        std::vector<std::pair<const char *, const char *>> alertas;
    } casos[] = {
        {{}, {}, {}, {{"XR04", "MDFe"}, {"XR01", "ID/MDFe"}, {"XR06", "RECIBO/SITUAÇÃO"}}},
        {nada, {}, {}, {{"XR04", "MDFe"}, {"XR01", "ID/MDFe"}, {"XR06", "RECIBO/SITUAÇÃO"}}},
        {pasta->path(), {}, {}, {{"XR04", "MDFe"}, {"XR01", "ID/MDFe"}, {"XR06", "RECIBO/SITUAÇÃO"}}},
        {mdfe, nada, {}, {{"XR06", "PROTOCOLO"}}},
        {mdfe, {}, nada, {{"XR06", "SITUAÇÃO"}}},
    };
    // The first three rows expect the same alerts for no path, a path that does not exist and a
    // path that is a directory, so existing on disk is not enough. In the last two the manifest is
    // good and the tag tells which answer was not found.
    for (const auto &c : casos) {
        TProcMDFe p;
        p.Versao = u("3.00");
        p.Gerador.ArquivoFormatoXML = u("anterior");
        p.PathMDFe = c.arquivo;
        p.PathRetConsReciMDFe = c.reci;
        p.PathRetConsSitMDFe = c.sit;
        // Starts as true so that a call that threw would leave it so and fail the next check too.
        bool r = true;
        EXPECT_NO_THROW(r = p.GerarXML());
        EXPECT_FALSE(r);
        EXPECT_EQ(p.Gerador.ListaDeAlertas.size(), qsizetype(c.alertas.size())) << alertas(p).toStdString();
        for (const auto &[id, tag] : c.alertas)
            EXPECT_TRUE(temAlerta(p, id, tag)) << id << " " << tag;
        EXPECT_EQ(p.Gerador.ArquivoFormatoXML, u("anterior"));
    }
    // Nothing at all is set, not even the version. The alerts are then read by position: first the
    // manifest file, then its key.
    TProcMDFe p;
    p.GerarXML();
    ASSERT_EQ(p.Gerador.ListaDeAlertas.size(), 3);
    EXPECT_TRUE(p.Gerador.ListaDeAlertas.at(0).contains(u("Arquivo não encontrado")));
    EXPECT_TRUE(p.Gerador.ListaDeAlertas.at(1).contains(u("Numero da chave do MDFe")));
    EXPECT_TRUE(p.Gerador.ListaDeAlertas.at(1).contains(u("Nenhum valor informado")));

    // Both answers named: neither is read, nothing is written, and with no
    // other alert the call succeeds.
    TProcMDFe q;
    q.Versao = u("3.00");
    q.Gerador.ArquivoFormatoXML = u("anterior");
    q.PathMDFe = mdfe;
    q.PathRetConsReciMDFe = fixture("retConsReciMDFe_dois.xml");
    q.PathRetConsSitMDFe = fixture("retConsSitMDFe_101.xml");
    // Success here means only that there were no alerts. A caller who needs the document has to
    // look at the text as well, because the result is the same as after a real write.
    EXPECT_TRUE(q.GerarXML()) << alertas(q).toStdString();
    EXPECT_TRUE(q.XML_Prot.isEmpty());
    EXPECT_EQ(q.Gerador.ArquivoFormatoXML, u("anterior"));
}

} // namespace
