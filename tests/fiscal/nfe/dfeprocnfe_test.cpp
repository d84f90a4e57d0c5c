// The processed NF-e: the protocol built from fields, from a receipt answer
// and from a situation answer, the alerts of missing input, and the nfeProc
// envelope checked against the official schema.
#include "dfedatahora.h"
#include "dfenfe.h"
#include "dfeprocnfe.h"
#include "tests/fiscal/support/esquema_xml.h"
#include "tests/support/testutil.h"
#include "testutil.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The access key of the fixture note: state 35, month 2412, the issuer's CNPJ, model 55, series
// 001, number 000000001, emission type 1, code 12345678 and check digit 4.
const QString kChave = u("35241211222333000181550010000000011123456784");

QString texto(const QString &caminho)
{
    return QString::fromUtf8(testutil::readFile(caminho));
}

using esquemateste::errosDeEsquema;

// The writers' time-zone setting, restored after each test.
class FusoFixo
{
  public:
    // Saves the shared setting before changing it. The zone text is optional, since the
    // state-table mode is used without one.
    explicit FusoFixo(TTimeZoneModoDeteccao modo, const char *fuso = nullptr)
    {
        m_anterior.Assign(dfedatahora::TimeZoneConf());
        dfedatahora::TimeZoneConf().setModoDeteccao(modo);
        if (fuso)
            dfedatahora::TimeZoneConf().setTimeZoneStr(u(fuso));
    }
    // Puts the saved setting back even when an ASSERT leaves the test early. Nested guards would
    // restore in reverse order.
    ~FusoFixo() { dfedatahora::TimeZoneConf().Assign(m_anterior); }

  private:
    TTimeZoneConf m_anterior;
};

// A processed-document builder on the fixture NF-e with the protocol in fields.
void preencherCampos(TProcNFe &p)
{
    // The key is not filled in here: the builder has to take it from this file.
    p.ArqNFe = testutil::fixture(u("nfe/nfe_v400_assinada.xml"));
    p.tpAmb = taHomologacao;
    p.verAplic = u("SP_NFE_PL009_V4");
    // A local time with no offset. The builder adds the offset according to the setting, the state
    // and the version.
    p.dhRecbto = QDateTime(QDate(2024, 12, 10), QTime(10, 16, 2));
    p.nProt = u("135240000012345");
    p.digVal = u("q7dsEJxXS6KeSFrtN5nIGnE1LsE=");
    p.cStat = 100;
    p.xMotivo = u("Autorizado o uso da NF-e");
    p.xMsg = u("Mensagem de teste");
    p.versao = u("4.00");
}

// Looks for the exact code and tag, from the ID up to the opening parenthesis. XR01 with NFE
// therefore matches ID:XR01/NFE( and not ID:XR01/ID/NFE(, which is a different alert.
bool temAlerta(const TProcNFe &p, const char *id, const char *tag)
{
    for (const QString &a : p.Gerador.ListaDeAlertas)
        if (a.contains(u(" ID:") + u(id) + u("/") + u(tag) + u("(")))
            return true;
    return false;
}

// MontarTag returns the first matching element with its tags. When the element is missing or never
// closed, the result is an empty pair of tags and not an empty string.
TEST(DfeProcNFe, MontarTag)
{
    EXPECT_EQ(TProcNFe::MontarTag(u("nProt"), u("<a><nProt>123</nProt><nProt>9</nProt></a>")),
              u("<nProt>123</nProt>"));
    EXPECT_EQ(TProcNFe::MontarTag(u("xMsg"), u("<a><cStat>1</cStat></a>")), u("<xMsg></xMsg>"));
    EXPECT_EQ(TProcNFe::MontarTag(u("xMsg"), u("<xMsg>sem fim")), u("<xMsg></xMsg>"));
}

TEST(DfeProcNFe, ProtocoloDosCampos)
{
    // A fixed offset keeps the expected time independent of the machine's zone.
    FusoFixo fuso(tzManual, "-03:00");
    TProcNFe p;
    preencherCampos(p);
    ASSERT_TRUE(p.GerarXML()) << p.Gerador.ListaDeAlertas.join(u("\n")).toStdString();
    EXPECT_EQ(p.chNFe, kChave); // taken from the NF-e file
    // The Id is the protocol number with ID in front. The message code was never set, and on this
    // path it is written as 0.
    EXPECT_EQ(p.XMLProt,
              u("<protNFe versao=\"4.00\"><infProt Id=\"ID135240000012345\"><tpAmb>2</tpAmb>"
                "<verAplic>SP_NFE_PL009_V4</verAplic><chNFe>") +
                  kChave +
                  u("</chNFe><dhRecbto>2024-12-10T10:16:02-03:00</dhRecbto><nProt>135240000012345</nProt>"
                    "<digVal>q7dsEJxXS6KeSFrtN5nIGnE1LsE=</digVal><cStat>100</cStat>"
                    "<xMotivo>Autorizado o uso da NF-e</xMotivo><cMsg>0</cMsg><xMsg>Mensagem de teste</xMsg>"
                    "</infProt></protNFe>"));
    // The protocol is checked as text above. Here the whole envelope, note and protocol together,
    // goes through the schema.
    EXPECT_EQ(errosDeEsquema(p.Gerador.ArquivoFormatoXML, u("schemas/nfe/procNFe_v4.00.xsd")).toStdString(),
              "");
}

TEST(DfeProcNFe, IdEFusoDoProtocoloDosCampos)
{
    // The second row shows that an ID prefix already in the number isn't doubled. The third shows
    // that a verAplic starting with SVRS gives -03:00 although the key's state is 12. The last two
    // show that versions 3.00 and 2.00 write no offset.
    const struct
    {
        const char *nProt;
        const char *verAplic;
        const char *chave; // state 12 is AC, five hours behind
        const char *versao;
        const char *id;
        const char *dhRecbto;
    } casos[] = {
        {"135240000012345", "AC_NFE", "12", "4.00", "ID135240000012345", "2024-06-10T10:16:02-05:00"},
        {"ID135240000012345", "AC_NFE", "12", "4.00", "ID135240000012345", "2024-06-10T10:16:02-05:00"},
        {"135240000012345", "SVRS202401", "12", "4.00", "ID135240000012345", "2024-06-10T10:16:02-03:00"},
        {"135240000012345", "AC_NFE", "12", "3.10", "ID135240000012345", "2024-06-10T10:16:02-05:00"},
        {"135240000012345", "AC_NFE", "12", "3.00", "ID135240000012345", "2024-06-10T10:16:02"},
        {"135240000012345", "AC_NFE", "35", "2.00", "ID135240000012345", "2024-06-10T10:16:02"},
    };
    FusoFixo fuso(tzDFE); // the states' table, so the state in use shows
    for (const auto &c : casos) {
        const QString nfe = texto(testutil::fixture(u("nfe/nfe_v400_assinada.xml")))
                                .replace(u("Id=\"NFe35"), u("Id=\"NFe") + u(c.chave));
        // The folder is removed when this object goes, so it has to live until GerarXML has read
        // the file.
        auto pasta = testutil::tempDir();
        const QString arq = pasta->filePath(u("nfe.xml"));
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(nfe.toUtf8());
        // Closed before the builder opens it, so that the buffered text is on disk.
        f.close();

        TProcNFe p;
        preencherCampos(p);
        p.ArqNFe = arq;
        p.nProt = u(c.nProt);
        p.verAplic = u(c.verAplic);
        p.versao = u(c.versao);
        // The clock time stays 10:16:02 in all rows: the offset is appended and the time is not
        // converted.
        p.dhRecbto = QDateTime(QDate(2024, 6, 10), QTime(10, 16, 2));
        ASSERT_TRUE(p.GerarXML()) << c.nProt;
        EXPECT_TRUE(p.XMLProt.contains(u("<infProt Id=\"") + u(c.id) + u("\">"))) << c.nProt;
        EXPECT_TRUE(p.XMLProt.contains(u("<dhRecbto>") + u(c.dhRecbto) + u("</dhRecbto>")))
            << c.verAplic << " " << c.versao << " " << p.XMLProt.toStdString();
        EXPECT_TRUE(p.XMLProt.startsWith(u("<protNFe versao=\"") + u(c.versao) + u("\">")));
    }
}

TEST(DfeProcNFe, TextosDosCamposSaoEscapados)
{
    FusoFixo fuso(tzManual, "-03:00");
    TProcNFe p;
    preencherCampos(p);
    // The two markup characters must be escaped, while the accented letters stay as they are.
    p.xMotivo = u("Rejeição: valor < 0 & outro");
    ASSERT_TRUE(p.GerarXML());
    EXPECT_TRUE(p.XMLProt.contains(u("<xMotivo>Rejeição: valor &lt; 0 &amp; outro</xMotivo>")));
}

TEST(DfeProcNFe, TextosDadosMontamOEnvelope)
{
    const QString nfe = texto(testutil::fixture(u("nfe/nfe_v400_assinada.xml")));
    const QString prot =
        u("<protNFe versao=\"4.00\"><infProt Id=\"ID135240000012345\"><tpAmb>2</tpAmb>"
          "<verAplic>SP_NFE_PL009_V4</verAplic><chNFe>") +
        kChave +
        u("</chNFe><dhRecbto>2024-12-10T10:16:02-03:00</dhRecbto><nProt>135240000012345</nProt>"
          "<digVal>q7dsEJxXS6KeSFrtN5nIGnE1LsE=</digVal><cStat>100</cStat>"
          "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>");
    // Cuts out the note element alone, without the XML declaration before it. The 6 is the length
    // of the closing tag, so the cut includes it.
    const qsizetype i = nfe.indexOf(u("<NFe xmlns"));
    const QString elementoNFe = nfe.mid(i, nfe.indexOf(u("</NFe>")) + 6 - i);

    // Both texts are given and no file is named, so the builder has just to join them. The
    // protocol is expected unchanged, with no message fields added.
    TProcNFe p;
    p.versao = u("4.00");
    p.XMLNFe = nfe;
    p.XMLProt = prot;
    ASSERT_TRUE(p.GerarXML());
    // One declaration, then the note and the protocol in that order, with versao ahead of the
    // namespace.
    const QString esperado = u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                               "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">") +
                             elementoNFe + prot + u("</nfeProc>");
    EXPECT_EQ(p.Gerador.ArquivoFormatoXML, esperado);
    EXPECT_EQ(errosDeEsquema(p.Gerador.ArquivoFormatoXML, u("schemas/nfe/procNFe_v4.00.xsd")).toStdString(),
              "");

    // An nfeProc around the given NF-e is dropped: only the NFe element is kept.
    TProcNFe q;
    q.versao = u("4.00");
    // The old envelope carries a protocol of its own, number 1. It must vanish too, or the result
    // would hold two.
    q.XMLNFe = u("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">") + elementoNFe +
               u("<protNFe versao=\"4.00\"><infProt><nProt>1</nProt></infProt></protNFe></nfeProc>");
    q.XMLProt = prot;
    ASSERT_TRUE(q.GerarXML());
    EXPECT_EQ(q.Gerador.ArquivoFormatoXML, esperado);
}

TEST(DfeProcNFe, SoUmDosTextosFalhaSemMexerNaSaida)
{
    TProcNFe p;
    p.versao = u("4.00");
    p.XMLNFe = texto(testutil::fixture(u("nfe/nfe_v400_assinada.xml")));
    // A protocol with an empty infProt is enough here: the builder joins given texts without
    // checking their content.
    p.XMLProt = u("<protNFe versao=\"4.00\"><infProt/></protNFe>");
    ASSERT_TRUE(p.GerarXML());
    // Kept to prove that the failed calls below leave the last good document in place.
    const QString anterior = p.Gerador.ArquivoFormatoXML;

    p.XMLProt.clear();
    EXPECT_FALSE(p.GerarXML());
    // The alert names the text that is missing, here the protocol. The next case clears the note
    // and expects NFE.
    EXPECT_TRUE(temAlerta(p, "XR01", "PROTNFE"));
    EXPECT_TRUE(p.Gerador.ListaDeAlertas.join(u("")).contains(u("Nenhum valor informado")));
    EXPECT_EQ(p.Gerador.ArquivoFormatoXML, anterior);

    const QString nfe = p.XMLNFe;
    p.XMLNFe.clear();
    p.XMLProt = u("<protNFe versao=\"4.00\"><infProt/></protNFe>");
    EXPECT_FALSE(p.GerarXML());
    EXPECT_TRUE(temAlerta(p, "XR01", "NFE"));
    // A count of one shows that the alert of the earlier failed call was cleared when this one
    // started.
    EXPECT_EQ(p.Gerador.ListaDeAlertas.size(), 1);
    EXPECT_EQ(p.Gerador.ArquivoFormatoXML, anterior);

    // A text with no NFe element in it builds nothing either.
    p.XMLNFe = u("<outro/>");
    EXPECT_FALSE(p.GerarXML());
    EXPECT_EQ(p.Gerador.ArquivoFormatoXML, anterior);
}

TEST(DfeProcNFe, ReciboComTresProtocolosDaOQueCasa)
{
    TProcNFe p;
    p.versao = u("4.00");
    p.ArqNFe = testutil::fixture(u("nfe/nfe_v400_assinada.xml"));
    // The answer holds three protocols, and the builder picks the one whose key is that of the
    // note.
    p.ArqRetConsReci = testutil::fixture(u("nfe/retConsReciNFe_tres.xml"));
    ASSERT_TRUE(p.GerarXML()) << p.Gerador.ListaDeAlertas.join(u("\n")).toStdString();
    EXPECT_TRUE(p.Gerador.ListaDeAlertas.isEmpty()); // the earlier groups' alerts are gone
    // The number is filled from the matching group, so the caller can read it after the call.
    EXPECT_EQ(p.nProt, u("135240000012345"));
    EXPECT_TRUE(p.XMLProt.startsWith(u("<protNFe versao=\"4.00\"><infProt Id=\"ID135240000012345\">")));
    EXPECT_TRUE(p.XMLProt.endsWith(u("</protNFe>")));
    EXPECT_EQ(p.XMLProt.count(u("<protNFe")), 1);
    // The group copied from the receipt answer must also be valid inside the envelope.
    EXPECT_EQ(errosDeEsquema(p.Gerador.ArquivoFormatoXML, u("schemas/nfe/procNFe_v4.00.xsd")).toStdString(),
              "");
}

TEST(DfeProcNFe, ReciboSemOProtocoloDaNota)
{
    // A different key: every group raises its alert, and a protocol number
    // filled beforehand does not make another document's group this one's.
    const QString nfe = texto(testutil::fixture(u("nfe/nfe_v400_assinada.xml")))
                            .replace(u("Id=\"NFe35241211222333000181550010000000011"),
                                     u("Id=\"NFe35241211222333000181550010000000099"));
    auto pasta = testutil::tempDir();
    QFile f(pasta->filePath(u("nfe.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(nfe.toUtf8());
    f.close();

    TProcNFe p;
    p.versao = u("4.00");
    p.nProt = u("999");
    p.ArqNFe = f.fileName();
    p.ArqRetConsReci = testutil::fixture(u("nfe/retConsReciNFe_tres.xml"));
    EXPECT_FALSE(p.GerarXML());
    // One alert for each of the three groups, since none of them matches.
    EXPECT_EQ(p.Gerador.ListaDeAlertas.size(), 3);
    EXPECT_TRUE(temAlerta(p, "XR01", "PROTOCOLO/NFe"));
    EXPECT_TRUE(p.Gerador.ArquivoFormatoXML.isEmpty());
}

TEST(DfeProcNFe, SituacaoCanceladaUsaInfCanc)
{
    TProcNFe p;
    // Version 2.00, so the times expected below have no offset.
    p.versao = u("2.00");
    p.ArqNFe = testutil::fixture(u("nfe/nfe_v400_assinada.xml"));
    p.ArqRetConsSit = testutil::fixture(u("nfe/retConsSitNFe_101.xml"));
    ASSERT_TRUE(p.GerarXML()) << p.Gerador.ListaDeAlertas.join(u("\n")).toStdString();
    // With status 101 the number and the time come from the cancellation group: 135240000099999
    // and not the authorisation's 135240000012345. The message fields are empty here, where the
    // path from fields writes a 0.
    EXPECT_EQ(p.XMLProt,
              u("<protNFe versao=\"2.00\"><infProt Id=\"ID135240000099999\"><tpAmb>2</tpAmb>"
                "<verAplic>SP_NFE_PL_006q</verAplic><chNFe>") +
                  kChave +
                  u("</chNFe><dhRecbto>2024-12-11T09:00:00</dhRecbto><nProt>135240000099999</nProt>"
                    "<digVal>q7dsEJxXS6KeSFrtN5nIGnE1LsE=</digVal><cStat>101</cStat>"
                    "<xMotivo>Cancelamento de NF-e homologado</xMotivo><cMsg></cMsg><xMsg></xMsg>"
                    "</infProt></protNFe>"));

    // An authorised document takes its protocol from infProt.
    const QString autorizada = texto(testutil::fixture(u("nfe/retConsSitNFe_101.xml")))
                                   .replace(u("<cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado"
                                              "</xMotivo><cUF>"),
                                            u("<cStat>100</cStat><xMotivo>Autorizado</xMotivo><cUF>"));
    auto pasta = testutil::tempDir();
    QFile f(pasta->filePath(u("sit.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(autorizada.toUtf8());
    f.close();
    TProcNFe q;
    q.versao = u("2.00");
    // The same note as before, so the status in the answer is the one thing that decides which
    // protocol is taken.
    q.ArqNFe = p.ArqNFe;
    q.ArqRetConsSit = f.fileName();
    ASSERT_TRUE(q.GerarXML());
    EXPECT_TRUE(q.XMLProt.contains(u("<infProt Id=\"ID135240000012345\">")));
    EXPECT_TRUE(
        q.XMLProt.contains(u("<dhRecbto>2024-12-10T10:16:02</dhRecbto><nProt>135240000012345</nProt>")));
}

TEST(DfeProcNFe, ArquivosAusentes)
{
    auto pasta = testutil::tempDir();
    // A path inside a new folder where nothing is created, so the file can't exist.
    const QString nada = pasta->filePath(u("nao-existe.xml"));
    const QString nfe = testutil::fixture(u("nfe/nfe_v400_assinada.xml"));
    const struct
    {
        // An empty path means that the file wasn't given, which is a different case from a path to
        // a missing file. The first row has both: a missing note, hence no key, and neither a
        // receipt nor a situation answer, which makes three alerts.
        QString arqNFe, reci, sit;
        std::vector<std::pair<const char *, const char *>> alertas;
    } casos[] = {
        {nada, {}, {}, {{"XR04", "NFE"}, {"XR01", "ID/NFE"}, {"XR06", "RECIBO/SITUAÇÃO"}}},
        {nfe, nada, {}, {{"XR06", "PROTOCOLO"}}},
        {nfe, {}, nada, {{"XR06", "SITUAÇÃO"}}},
    };
    for (const auto &c : casos) {
        TProcNFe p;
        p.versao = u("4.00");
        // Filled beforehand to show that a failed call leaves the earlier output alone.
        p.Gerador.ArquivoFormatoXML = u("anterior");
        p.ArqNFe = c.arqNFe;
        p.ArqRetConsReci = c.reci;
        p.ArqRetConsSit = c.sit;
        EXPECT_FALSE(p.GerarXML());
        // Together with the loop below, the count makes sure that no other alert came up, whatever
        // their order.
        EXPECT_EQ(p.Gerador.ListaDeAlertas.size(), qsizetype(c.alertas.size()))
            << p.Gerador.ListaDeAlertas.join(u("\n")).toStdString();
        for (const auto &[id, tag] : c.alertas)
            EXPECT_TRUE(temAlerta(p, id, tag)) << id << " " << tag;
        EXPECT_EQ(p.Gerador.ArquivoFormatoXML, u("anterior"));
    }
    // The wording is checked apart from the table, which compares just codes and tags. The missing
    // file must be the first alert in the list.
    TProcNFe p;
    p.ArqNFe = nada;
    p.GerarXML();
    EXPECT_TRUE(p.Gerador.ListaDeAlertas.at(0).contains(u("Arquivo não encontrado")));
}

} // namespace
