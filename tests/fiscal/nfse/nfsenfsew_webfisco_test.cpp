// The RPS writer of the WebFisco layout: the reference set written byte for
// byte in production and in homologation (well-formed to xmllint inside a
// wrapper that declares the xsi prefix), the test credentials taken from the
// provider file through the component, the own city, the Simples Nacional
// data, the password as a number, the empty slots and a note without items.
#include "componente_nfse.h"
#include "escrita_rps.h"
#include "esperados.h"
#include "nfsenfse.h"
#include "nfsenfsew.h"
#include "nfsenfsew_webfisco.h"
#include "radunfsenotasfiscais.h"
#include "rps_referencia.h"
#include "xmllint_nfse.h"

#include <gtest/gtest.h>

namespace {

using namespace escritarps;

// Converting to std::string lets EXPECT_EQ compare against plain char literals and print readable
// text when a check fails.
std::string s(const QString &t)
{
    return t.toStdString();
}

// The provider's own credentials and Simples Nacional data, the ISS due in
// the provider's city.
void credenciais(TNFSe &n)
{
    // Usuario is set as a number while Senha is text, because the writer turns the password into a
    // number itself; the last table of this file depends on that text form.
    n.Prestador.Usuario() = 654321;
    n.Prestador.Senha = QStringLiteral("112233");
    n.Prestador.prf() = QStringLiteral("98.765.432/0001-98");
    n.Prestador.sssrecbr() = rtl::Currency(120000.0);
    n.Prestador.ssdtini() = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    // The same code as the provider's city in the loc table further down, where equal codes give
    // 0000.
    n.Servico.MunicipioIncidencia = 3550308;
}

TCredenciaisHomologacaoNFSe credenciaisTeste()
{
    // The order is the opting user, the non-opting user, the shared password, then the CNPJ of
    // each in the same order. Swapping two of them would still compile, since all five are
    // strings.
    return {QStringLiteral("100001"), QStringLiteral("100002"), QStringLiteral("123456"),
            QStringLiteral("00.000.001/0001-91"), QStringLiteral("00.000.002/0001-72")};
}

Escrita escreverWebFisco(const std::function<void(TNFSe &)> &preencher,
                         TdfeTipoAmbiente ambiente = taProducao)
{
    // The test credentials are set in production too, so the production rows also prove that the
    // writer ignores them there.
    return Escrever(loWebFisco, proWebFisco, preencher, [ambiente](TNFSeWClass &c) {
        c.Ambiente = ambiente;
        c.Homologacao = credenciaisTeste();
    });
}

std::function<void(TNFSe &)> doCaso(const QString &nome, const std::function<void(TNFSe &)> &ajuste = {})
{
    // Both arguments are captured by value because the returned function runs after doCaso has
    // ended. The order matters: the reference case first, then the credentials over it, then the
    // adjustment, which therefore has the last word.
    return [nome, ajuste](TNFSe &n) {
        rpsreferencia::Caso(nome).preencher(n);
        credenciais(n);
        // Calling an empty std::function throws, and the default argument is an empty one.
        if (ajuste)
            ajuste(n);
    };
}

TEST(NFSeWWebFisco, ReferenciaIgualAoEsperado)
{
    // A named local, so that it lives until the end of the test and covers each note written in
    // the loops.
    rpsreferencia::RelogioReferencia relogio;
    const struct
    {
        TdfeTipoAmbiente ambiente;
        const char *nome;
        QStringList casos;
    } ambientes[] = {
        {taProducao, "producao", {"empresa", "cpf", "exterior", "substituto"}},
        {taHomologacao, "homologacao", {"empresa", "cpf"}},
    };
    for (const auto &a : ambientes) {
        for (const QString &caso : a.casos) {
            // For production and the case cpf this gives
            // nfse/rps/webfisco/WebFisco_producao_cpf.xml.
            const QString arquivo =
                QStringLiteral("nfse/rps/webfisco/WebFisco_%1_%2.xml").arg(QLatin1String(a.nome), caso);
            const Escrita e = escreverWebFisco(doCaso(caso), a.ambiente);
            // The helper answers with text, and an empty answer means a match, so a failing check
            // prints what it reported.
            EXPECT_EQ(s(teste::ConferirEsperado(arquivo, e.xml.toUtf8())), "") << s(arquivo);
            // This check gets the path of the reference and not the text just written, so it
            // speaks for the writer's output only while the comparison above holds.
            EXPECT_EQ(s(xmllintnfse::ErrosXmllint(arquivo, {QStringLiteral("xsi")})), "") << s(arquivo);
        }
    }
}

TEST(NFSeWWebFisco, CredenciaisDeCadaAmbiente)
{
    const struct
    {
        TdfeTipoAmbiente ambiente;
        TnfseSimNao optante;
        // In production the opting flag changes nothing. In homologation it picks both usuario and
        // usr (100001 with the first CNPJ, 100002 with the second), while pass is shared and prf
        // becomes a CNPJ of zeros. The production usr is not set by credenciais; it comes with the
        // reference case.
        const char *usuario, *senha, *prf, *usr;
    } casos[] = {
        {taProducao, snSim, "654321", "112233", "98.765.432/0001-98", "11.222.333/0001-81"},
        {taProducao, snNao, "654321", "112233", "98.765.432/0001-98", "11.222.333/0001-81"},
        {taHomologacao, snSim, "100001", "123456", "00.000.000/0000-00", "00.000.001/0001-91"},
        {taHomologacao, snNao, "100002", "123456", "00.000.000/0000-00", "00.000.002/0001-72"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.ambiente) + ' ' + std::to_string(c.optante));
        const Escrita e = escreverWebFisco(
            doCaso(QStringLiteral("cpf"), [&](TNFSe &n) { n.OptanteSimplesNacional = c.optante; }),
            c.ambiente);
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("usuario"))), c.usuario);
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("pass"))), c.senha);
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("prf"))), c.prf);
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("usr"))), c.usr);
    }

    // Without a provider file's credentials, homologation sends empty ones.
    const Escrita vazio = Escrever(loWebFisco, proWebFisco, doCaso(QStringLiteral("cpf")),
                                   [](TNFSeWClass &c) { c.Ambiente = taHomologacao; });
    // Both values are written as numbers, so an empty text comes out as 0 and not as an empty
    // element.
    EXPECT_EQ(s(Elemento(vazio.xml, QStringLiteral("usuario"))), "0");
    EXPECT_EQ(s(Elemento(vazio.xml, QStringLiteral("pass"))), "0");
}

TEST(NFSeWWebFisco, CredenciaisDeHomologacaoDoArquivoDoProvedor)
{
    using namespace componentenfse;
    // The component swaps the text [XML] for this one, which ends in [XML] again. The new section
    // thus lands just before it and the keys that follow stay in their own section. The blank
    // before 200001 checks that the value is trimmed.
    const QString secao = u("[Homologacao]\r\nUsuarioOptante= 200001\r\nUsuarioNaoOptante=200002\r\n"
                            "Senha=654987\r\nCNPJOptante=11.111.111/0001-11\r\n"
                            "CNPJNaoOptante=22.222.222/0001-22\r\n\r\n[XML]");
    Componente c({u("WEBFISCO"), u("SP"), {{u("[XML]"), secao}}, {}});
    const TCredenciaisHomologacaoNFSe &h = c.nfse.Configuracoes().Geral().ConfigHomologacao();
    EXPECT_EQ(s(h.UsuarioOptante), "200001");
    EXPECT_EQ(s(h.CNPJNaoOptante), "22.222.222/0001-22");

    radunfse::NotaFiscal &nota = c.nfse.NotasFiscais().Add();
    doCaso(u("empresa"))(nota.NFSe());
    // Set after the case has filled the note, otherwise the case could overwrite it.
    nota.NFSe().OptanteSimplesNacional = snNao;
    // The component is still in homologation here, so the non-opting pair of the file is expected.
    const QString xml = nota.GerarXML();
    EXPECT_EQ(s(Elemento(xml, u("usuario"))), "200002");
    EXPECT_EQ(s(Elemento(xml, u("pass"))), "654987");
    EXPECT_EQ(s(Elemento(xml, u("prf"))), "00.000.000/0000-00");
    EXPECT_EQ(s(Elemento(xml, u("usr"))), "22.222.222/0001-22");

    // Production keeps the provider's own, whatever the file says.
    c.nfse.Configuracoes().WebServices().Ambiente = taProducao;
    // The same note is generated again without being refilled: the environment is read at each
    // GerarXML, not when the note is added.
    const QString producao = nota.GerarXML();
    EXPECT_EQ(s(Elemento(producao, u("usuario"))), "654321");
    EXPECT_EQ(s(Elemento(producao, u("usr"))), "11.222.333/0001-81");

    // A saved RPS never shows the password.
    const QString salvo = c.caminho(u("rps")) + u("/webfisco.xml");
    // Saved while in production, so the password at stake is the real 112233 and not the one of
    // the provider file.
    nota.GravarXML(u("webfisco.xml"), c.caminho(u("rps")));
    QFile arquivo(salvo);
    // Without an open file the text would be empty, and the check that the password is absent
    // would pass for nothing.
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(arquivo.readAll());
    EXPECT_TRUE(texto.contains(u("<pass xsi:type=\"xsd:string\">****</pass>"))) << s(texto.left(300));
    EXPECT_FALSE(texto.contains(u("112233")));
}

TEST(NFSeWWebFisco, LocalSimplesSenhaESlotsVazios)
{
    const struct
    {
        const char *municipioPrestador;
        int incidencia;
        // Equal codes give 0000 and a service in another city gives the code. In the third row
        // both fields are blank and the result is still 3550308, so a blank city and 0 do not
        // count as equal, and the code does not come from the address there.
        const char *loc;
    } locais[] = {{"3550308", 3550308, "0000"}, {"3550308", 3509502, "3550308"}, {"", 0, "3550308"}};
    for (const auto &l : locais) {
        const Escrita e = escreverWebFisco(doCaso(QStringLiteral("cpf"), [&](TNFSe &n) {
            n.PrestadorServico.Endereco.CodigoMunicipio = QString::fromLatin1(l.municipioPrestador);
            n.Servico.MunicipioIncidencia = l.incidencia;
        }));
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("loc"))), l.loc) << l.incidencia;
    }

    // Not opting: no gross revenue, no start date; the ISS withheld says SIM.
    const Escrita naoOptante = escreverWebFisco(doCaso(QStringLiteral("empresa")));
    // credenciais gave this note 120000.00 and a start date as well, so the zero and the empty
    // date come from the writer, which drops them for a provider that is not opting.
    EXPECT_EQ(s(Elemento(naoOptante.xml, QStringLiteral("sssrecbr"))), "0.00");
    EXPECT_TRUE(naoOptante.xml.contains(QLatin1String("<ssdtini xsi:type=\"xsd:string\"></ssdtini>")));
    EXPECT_EQ(s(Elemento(naoOptante.xml, QStringLiteral("ret"))), "SIM");
    const Escrita optante = escreverWebFisco(doCaso(QStringLiteral("cpf")));
    EXPECT_EQ(s(Elemento(optante.xml, QStringLiteral("sssrecbr"))), "120000.00");
    EXPECT_EQ(s(Elemento(optante.xml, QStringLiteral("ssdtini"))), "01/01/2020");
    const Escrita semInicio =
        escreverWebFisco(doCaso(QStringLiteral("cpf"), [](TNFSe &n) { n.Prestador.ssdtini() = QDateTime(); }));
    // A null date is not left empty for an opting provider: it is written as day zero of the
    // TDateTime calendar.
    EXPECT_EQ(s(Elemento(semInicio.xml, QStringLiteral("ssdtini"))), "30/12/1899");
    EXPECT_EQ(s(Elemento(optante.xml, QStringLiteral("ret"))), "NAO");

    // The empty slots: start and end tag, the type attribute, and the alert.
    EXPECT_TRUE(optante.xml.contains(QLatin1String("<f1n xsi:type=\"xsd:string\"></f1n>")));
    // Including the closing tag in the text proves that itemsav5 is the last element and that
    // nothing stands between the two.
    EXPECT_TRUE(
        optante.xml.contains(QLatin1String("<itemsav5 xsi:type=\"xsd:string\"></itemsav5></EnvNfe>")));
    EXPECT_TRUE(TemAlerta(optante, QStringLiteral("paisest"), QStringLiteral("Nenhum valor informado")));
    // The result is false although the XML was written up to its closing tag, so the two have to
    // be looked at separately.
    EXPECT_FALSE(optante.resultado);

    // A note without items: its item slots empty, with the alert.
    EXPECT_EQ(s(Elemento(optante.xml, QStringLiteral("val1"))), "");
    EXPECT_EQ(s(Elemento(optante.xml, QStringLiteral("txt"))), "");
    EXPECT_TRUE(TemAlerta(optante, QStringLiteral("val1"), QStringLiteral("Nenhum valor informado")));
    EXPECT_EQ(s(Elemento(naoOptante.xml, QStringLiteral("val1"))), "300.00");
    EXPECT_EQ(s(Elemento(naoOptante.xml, QStringLiteral("txt"))), "Mao de obra tecnica");

    // The password goes as a number: one that is no whole number goes as 0,
    // leading zeros are dropped, and one too long is reported without being
    // quoted.
    const struct
    {
        const char *senha, *escrita;
        // A null pointer means that no alert on pass is expected. 12ab is such a row: it turns
        // into 0 without a report. 12345678 is reported as too long and still written whole, not
        // cut.
        const char *alerta;
    } senhas[] = {{"123456", "123456", nullptr},
                  {"001234", "1234", nullptr},
                  {"12ab", "0", nullptr},
                  {"12345678", "12345678", "Tamanho maior"}};
    for (const auto &c : senhas) {
        const Escrita e = escreverWebFisco(doCaso(
            QStringLiteral("empresa"), [&](TNFSe &n) { n.Prestador.Senha = QString::fromLatin1(c.senha); }));
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("pass"))), c.escrita);
        if (c.alerta) {
            EXPECT_TRUE(TemAlerta(e, QStringLiteral("pass"), QString::fromUtf8(c.alerta))) << c.senha;
        } else {
            EXPECT_FALSE(TemAlerta(e, QStringLiteral("pass"), QString())) << c.senha;
        }
        // Joining the alerts lets one search cover all of them, for the rows without an alert on
        // pass too.
        EXPECT_FALSE(e.alertas.join('\n').contains(QLatin1String(c.senha))) << c.senha;
    }
}

} // namespace
