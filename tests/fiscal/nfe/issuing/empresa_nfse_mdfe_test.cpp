// The company's data from REGISTRO into the provider of an RPS and into the
// issuer and technical-responsible groups of a manifest.
#include "fiscal_fixture.h"

#include "chavesconfig.h"
#include "mdfemdfew.h"
#include "mdfemodelo.h"
#include "mdfew_fixture.h"
#include "nfsenfse.h"
#include "radumdfe.h"
#include "radumdfemanifestos.h"
#include "radunfse.h"
#include "radunfsenotasfiscais.h"
#include "testutil.h"
#include "vx_cripto.h"
#include "vx_inifile.h"
#include "vx_nfe_emitente.h"
#include "vx_radu.h"

#include "platform/rtl/exceptions.h"

#include <QFile>

using fiscaltest::FiscalTest;

namespace {

// Gives each test a way to change the company's row and load it again through CarregaEmitente. The
// reseller file is written only by tests that ask for it, but removed after each one.
class EmpresaOutrosTest : public FiscalTest
{
  protected:
    // The text goes into the UPDATE as it stands, so callers pass complete assignments with their
    // own quotes.
    void registro(const QString &sets)
    {
        exec(u("UPDATE REGISTRO SET ") + sets + u(" WHERE REG_CODIGO = 1"));
        // An open dataset would keep the row it already fetched; closing it makes the next load
        // read the changed one.
        if (dm->REG.Active())
            dm->REG.Close();
    }
    // The message of what CarregaEmitente raised, or "(nada)".
    static QString erroDe(TRADuDFe &componente)
    {
        // Only rtl::Exception is turned into text; any other type passes through to the test. The
        // "(nada)" marker keeps "nothing raised" distinct from an exception with an empty message.
        try {
            CarregaEmitente(&componente);
        } catch (const rtl::Exception &e) {
            return e.message();
        }
        return u("(nada)");
    }
    void revendaSoftHouse()
    {
        QFile revf(pasta.filePath(u("REVF.INI")));
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE(revf.open(QIODevice::WriteOnly));
        revf.write("[SOFTHOUSE]\r\nCNPJ=11444777000161\r\nNOME=SUPORTE\r\nMAIL=suporte@casa.com.br\r\n"
                   "FONE=4130000000\r\n");
        // Closing writes out the buffered text before the refresh reads the file.
        revf.close();
        RevendaRefresh();
    }
    void TearDown() override
    {
        QFile::remove(pasta.filePath(u("REVF.INI")));
        // Refreshing after the removal keeps the software house of one test from reaching the
        // next.
        RevendaRefresh();
        FiscalTest::TearDown();
    }
};

TEST_F(EmpresaOutrosTest, ProviderOfTheRpsFromTheRegistryRow)
{
    registro(u("REG_NFSE_SENHA = '") + Encripta(u("s3nh@ forte"), ChaveConfig(TChaveConfig::Nfse)) +
             u("', REG_NFSE_FRASE = 'FRASE SECRETA'"));
    TRADuNFSe nfse;
    // doc refers to the document held by the component, so it must be added before the load, and
    // it shows the results of the later loads too.
    TNFSe &doc = nfse.NotasFiscais().Add().NFSe();
    CarregaEmitente(&nfse);

    const TIdentificacaoPrestador &id = doc.Prestador;
    EXPECT_EQ(id.Cnpj, u("11222333000181"));
    EXPECT_EQ(id.InscricaoMunicipal, u("1234567"));
    EXPECT_EQ(id.Senha, u("s3nh@ forte")); // scrambled in the registry, clear in the RPS
    EXPECT_EQ(id.FraseSecreta, u("FRASE SECRETA"));
    EXPECT_EQ(id.InscricaoEstadual, u("9044016688"));

    const TDadosPrestador &p = doc.PrestadorServico;
    EXPECT_EQ(p.RazaoSocial, u("EMPRESA TESTE LTDA"));
    EXPECT_EQ(p.Endereco.TipoLogradouro, u("RUA"));
    // The street keeps its full text; the type is derived beside it, not cut out of it.
    EXPECT_EQ(p.Endereco.Endereco, u("RUA XV DE NOVEMBRO"));
    EXPECT_EQ(p.Endereco.Numero, u("100"));
    EXPECT_EQ(p.Endereco.Complemento, u("SALA 2"));
    EXPECT_EQ(p.Endereco.TipoBairro, u("BAIRRO"));
    EXPECT_EQ(p.Endereco.Bairro, u("CENTRO"));
    EXPECT_EQ(p.Endereco.UF, u("PR"));
    EXPECT_EQ(p.Endereco.CEP, u("80020310"));
    EXPECT_EQ(p.Endereco.xMunicipio, u("CURITIBA"));
    EXPECT_EQ(p.Endereco.CodigoPais, 1058);
    EXPECT_EQ(p.Endereco.xPais, u("Brasil"));
    EXPECT_EQ(p.Endereco.CodigoMunicipio, u("4106902"));

    // The types come from the first ten characters of street and neighbourhood.
    struct Caso
    {
        const char *rua, *bairro, *tipoRua, *tipoBairro;
    };
    // "ROD. BR 27" gives RODOVIA. "AV. RODOVI" breaks off before the word is complete and falls
    // back to RUA, as "AVENIDA DA" does. "ALTO DA XV" ends before JARDIM, so the type is BAIRRO.
    for (const Caso &c : {Caso{"ROD. BR 277, KM 10", "CHACARA SANTA ROSA", "RODOVIA", "CHÁCARA"},
                          Caso{"AVENIDA DA VILA", "JARDIM BOTANICO", "RUA", "JARDIM"},
                          Caso{"AV. RODOVIA VELHA", "ALTO DA XV JARDIM", "RUA", "BAIRRO"}}) {
        registro(u("REG_ENDERECO = '%1', REG_BAIRRO = '%2'").arg(u(c.rua), u(c.bairro)));
        CarregaEmitente(&nfse);
        EXPECT_EQ(doc.PrestadorServico.Endereco.TipoLogradouro, u(c.tipoRua)) << c.rua;
        EXPECT_EQ(doc.PrestadorServico.Endereco.TipoBairro, u(c.tipoBairro)) << c.bairro;
    }
}

TEST_F(EmpresaOutrosTest, UnknownCityOrStateStopsTheRpsWithoutThePassword)
{
    // The password stays in the row through the updates below, so both failing loads run with one
    // that could leak into the message.
    registro(u("REG_NFSE_SENHA = '") + Encripta(u("segredo123"), ChaveConfig(TChaveConfig::Nfse)) + u("'"));
    TRADuNFSe nfse;
    nfse.NotasFiscais().Add();
    registro(u("REG_CIDADE = 'CURITIBINHA'"));
    const QString cidade = erroDe(nfse);
    EXPECT_EQ(cidade, u("A cidade/uf da sua empresa informada no registro do sistema é inválida!\r"
                        "CIDADE: CURITIBINHA\rUF: PR"));
    // The city is valid again here, so the message can only be about the state, and it names the
    // state alone.
    registro(u("REG_CIDADE = 'CURITIBA', REG_UF = 'XX'"));
    const QString uf = erroDe(nfse);
    EXPECT_EQ(uf, u("A UF da sua empresa informada no registro do sistema é inválida!\rUF: XX"));
    EXPECT_FALSE(cidade.contains(u("segredo123")) || uf.contains(u("segredo123")));

    // A component without a document is left alone; the shared data is read.
    registro(u("REG_UF = 'PR'"));
    // REG_CIDADE has been CURITIBA since the previous update, so restoring the state alone makes
    // the row valid again.
    TRADuNFSe vazio;
    EXPECT_EQ(erroDe(vazio), u("(nada)"));
    EXPECT_EQ(FiscalEmpresaDados().NFSeSenha, u("segredo123"));
}

TEST_F(EmpresaOutrosTest, ManifestIssuerAndTechnicalResponsibleWriteWithoutAlerts)
{
    mdfeteste::Fuso fuso;
    mdfe::TRADuMDFe componente;
    mdfe::TMDFe &m = componente.Manifestos().Add().MDFe();
    mdfeteste::preencher(m);
    // Emptied after the fill, so whatever the group holds later was put there by
    // radu_configurarresptec.
    m.infRespTec = mdfe::TinfRespTec();
    CarregaEmitente(&componente);

    const mdfe::Temit &e = m.Emit;
    EXPECT_EQ(e.CNPJCPF, u("11222333000181"));
    EXPECT_EQ(e.IE, u("9044016688"));
    EXPECT_EQ(e.xNome, u("EMPRESA TESTE LTDA"));
    EXPECT_EQ(e.xFant, u("LOJA TESTE"));
    EXPECT_EQ(e.enderEmit.xLgr, u("RUA XV DE NOVEMBRO"));
    EXPECT_EQ(e.enderEmit.nro, u("100"));
    EXPECT_EQ(e.enderEmit.xCpl, u("SALA 2"));
    EXPECT_EQ(e.enderEmit.xBairro, u("CENTRO"));
    // The manifest holds city code and CEP as numbers, where the RPS holds them as text.
    EXPECT_EQ(e.enderEmit.cMun, 4106902);
    EXPECT_EQ(e.enderEmit.xMun, u("CURITIBA"));
    EXPECT_EQ(e.enderEmit.CEP, 80020310);
    EXPECT_EQ(e.enderEmit.UF, u("PR"));
    EXPECT_EQ(e.enderEmit.fone, u("4133334444"));
    EXPECT_EQ(e.enderEmit.email, u("fiscal@lojateste.com.br"));

    // São Paulo does not ask for the group; Paraná does from 2019-06-03, with
    // the software house the reseller's branding names.
    revendaSoftHouse();
    rtl::TestClock dia(QDateTime(QDate(2019, 6, 3), QTime(9, 0)));
    // São Paulo goes first, while the group is still empty; after the Paraná call an untouched
    // group would no longer read as empty.
    radu_configurarresptec(componente, u("SP"), u("11222333000181"));
    EXPECT_EQ(m.infRespTec.CNPJ, QString());
    radu_configurarresptec(componente, u("PR"), u("11222333000181"));
    EXPECT_EQ(m.infRespTec.CNPJ, u("11444777000161"));
    EXPECT_EQ(m.infRespTec.xContato, u("SUPORTE"));
    EXPECT_EQ(m.infRespTec.email, u("suporte@casa.com.br"));
    EXPECT_EQ(m.infRespTec.fone, u("4130000000"));

    mdfe::TMDFeW w(m);
    mdfeteste::configurar(w);
    // Fatal, because the XML checks below mean nothing if generation failed.
    ASSERT_TRUE(w.GerarXml()) << mdfeteste::alertas(w).toStdString();
    EXPECT_TRUE(w.Gerador.ListaDeAlertas.isEmpty()) << mdfeteste::alertas(w).toStdString();
    const QString xml = w.Gerador.ArquivoFormatoXML;
    EXPECT_TRUE(xml.contains(u("<enderEmit><xLgr>RUA XV DE NOVEMBRO</xLgr>"))) << xml.toStdString();
    // Matching the two tags together also proves that CNPJ comes first in the group.
    EXPECT_TRUE(xml.contains(u("<infRespTec><CNPJ>11444777000161</CNPJ>"))) << xml.toStdString();

    // A day earlier no state asks for it.
    mdfe::TRADuMDFe antes;
    // A second component is needed because m already carries the group from the Paraná call.
    antes.Manifestos().Add();
    // Declared while dia is still in scope; the two clocks are destroyed in reverse order, this
    // one first.
    rtl::TestClock vespera(QDateTime(QDate(2019, 6, 2), QTime(9, 0)));
    radu_configurarresptec(antes, u("PR"), u("11222333000181"));
    EXPECT_EQ(antes.Manifestos().Items(0).MDFe().infRespTec.CNPJ, QString());
}

} // namespace
