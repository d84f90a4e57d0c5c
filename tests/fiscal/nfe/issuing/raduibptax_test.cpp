// The IBPT API client against the fake API on loopback: the request
// addresses, the checks in their order, the answer records of every kind of
// answer and the HTTP failure with the token hidden.
#include "raduibptax.h"

#include "certificados_teste.h"
#include "ibpt_falso.h"

#include "platform/net/http.h"
#include "testutil.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The literal is repeated inside the expected addresses, so changing it means changing them too.
// The HTTP failure test also searches error messages for it.
const QString kToken = u("tok-EN_1234");

// The CNPJ goes in with its punctuation, while the expected addresses carry only the digits
// 11222333000181. An empty host leaves the default address in use.
TRADuIBPTax componente(const QString &host = QString())
{
    TRADuIBPTax c;
    c.setToken(kToken);
    c.setCNPJEmpresa(u("11.222.333/0001-81"));
    c.setHost(host);
    return c;
}

TEST(RADuIBPTax, EnderecosDasConsultas)
{
    const TRADuIBPTax c = componente();
    const QString base = u("https://apidoni.ibpt.org.br/api/v1/");
    const QString credenciais = u("?token=tok-EN_1234&cnpj=11222333000181");
    // Each row pairs a built address with its full expected text, so parameter order counts as
    // well. Amounts round to two decimals and drop trailing zeros: 10.256 gives 10.26, 0.005 gives
    // 0.01 and 2 stays 2. Accented letters take one Windows-1252 byte, so "é" is %E9 and not the
    // two bytes of UTF-8. Empty texts keep their parameter with no value, except the internal
    // code, which disappears when blank.
    const struct
    {
        QString url;
        QString esperado;
    } casos[] = {
        // values trimmed, Windows-1252 and percent-encoded; the amount "0.##" with "."
        {c.URLProduto(u(" 84713012 "), u("SP"), 0, u("Café & Cia"), u(" UN "), 1234.5, u("SEM GTIN"),
                      QString()),
         base + u("produtos") + credenciais +
             u("&codigo=84713012&uf=SP&ex=0&descricao=Caf%E9%20%26%20Cia&unidadeMedida=UN&valor=1234.5"
               "&gtin=SEM%20GTIN")},
        // the internal code only when given
        {c.URLProduto(u("84713012"), u("PR"), 3, u("TESTE"), u("UN"), 2, u("789"), u("A/1")),
         base + u("produtos") + credenciais +
             u("&codigo=84713012&uf=PR&ex=3&descricao=TESTE&unidadeMedida=UN&valor=2&gtin=789&codigoInterno="
               "A%2F1")},
        {c.URLProduto(u("84713012"), u("PR"), 0, QString(), QString(), 0.005, QString(), u("  ")),
         base + u("produtos") + credenciais +
             u("&codigo=84713012&uf=PR&ex=0&descricao=&unidadeMedida=&valor=0.01&gtin=")},
        {c.URLServico(u("115022000"), u("RJ"), u("Instalação"), u("HR"), 10.256),
         base + u("servicos") + credenciais +
             u("&codigo=115022000&uf=RJ&descricao=Instala%E7%E3o&unidadeMedida=HR&valor=10.26")},
    };
    // Here c is the table row and hides the component c declared above.
    for (const auto &c : casos)
        EXPECT_EQ(c.url, c.esperado);
    // A configured host replaces only the server and port; the https scheme and the /api/v1/ path
    // stay.
    EXPECT_EQ(componente(u("127.0.0.1:8443")).URLServico(u("1"), u("SP"), QString(), QString(), 1),
              u("https://127.0.0.1:8443/api/v1/servicos") + credenciais +
                  u("&codigo=1&uf=SP&descricao=&unidadeMedida=&valor=1"));
}

TEST(RADuIBPTax, VerificacoesNaOrdem)
{
    // This setting outlives the test, so it is switched back at the end.
    net::setLoopbackOnly(true);
    using Ajuste = std::function<void(TRADuIBPTax &)>;
    using Consulta = std::function<void(TRADuIBPTax &)>;
    // Code, UF and exception are all wrong at once, so the message that comes out shows which
    // check runs first. With valid credentials it must be the one about the NCM.
    const Consulta produtoVazio = [](TRADuIBPTax &c) {
        TRADuIBPTaxProdutoDTO r;
        c.ConsultaProdutoAPI(QString(), QString(), -1, QString(), QString(), 1, QString(), QString(), r);
    };
    const Consulta servicoVazio = [](TRADuIBPTax &c) {
        TRADuIBPTaxServicoDTO r;
        c.ConsultaServicoAPI(QString(), QString(), QString(), QString(), 1, r);
    };
    // The exception is still -1 here, which proves that the UF is checked before it. The UF is a
    // single space, so blank counts as not given.
    const Consulta produtoSemUF = [](TRADuIBPTax &c) {
        TRADuIBPTaxProdutoDTO r;
        c.ConsultaProdutoAPI(u("84713012"), u(" "), -1, QString(), QString(), 1, QString(), QString(), r);
    };
    const Consulta servicoSemUF = [](TRADuIBPTax &c) {
        TRADuIBPTaxServicoDTO r;
        c.ConsultaServicoAPI(u("115022000"), QString(), QString(), QString(), 1, r);
    };
    // Code and UF are filled in, leaving -1 as the only thing to refuse.
    const Consulta exNegativo = [](TRADuIBPTax &c) {
        TRADuIBPTaxProdutoDTO r;
        c.ConsultaProdutoAPI(u("84713012"), u("SP"), -1, QString(), QString(), 1, QString(), QString(), r);
    };
    const Ajuste nada = [](TRADuIBPTax &) {};
    // The rows follow the order of the checks: token, CNPJ present, CNPJ valid, code, UF,
    // exception. Each row mends what the earlier ones complained about and leaves later mistakes
    // in place where it can.
    const struct
    {
        Ajuste ajuste;
        Consulta consulta;
        const char *texto;
    } casos[] = {
        {[](TRADuIBPTax &c) {
             // The CNPJ is cleared as well, so the token message shows that the token is checked
             // first. A token of spaces counts as missing.
             c.setToken(u("  "));
             c.setCNPJEmpresa(QString());
         },
         produtoVazio, "Token não foi configurado no componente RADuIBPTax."},
        {[](TRADuIBPTax &c) { c.setCNPJEmpresa(QString()); }, servicoVazio,
         "CNPJ não foi configurado no componente RADuIBPTax."},
        {[](TRADuIBPTax &c) { c.setCNPJEmpresa(u("11222333000180")); }, produtoVazio,
         "CNPJ configurado é inválido."},
        {nada, produtoVazio, "NCM não foi informado."},
        {nada, servicoVazio, "Código NBS/LC-116 não foi informado."},
        {nada, produtoSemUF, "UF não foi informado."},
        {nada, servicoSemUF, "UF não foi informado."},
        {nada, exNegativo, "Informe 0 quando não houver exceção ou o código da exceção."},
    };
    for (const auto &c : casos) {
        // Nothing listens there: a check that let the query through would fail otherwise.
        TRADuIBPTax comp = componente(u("127.0.0.1:1"));
        c.ajuste(comp);
        try {
            c.consulta(comp);
            // This records the failure without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << "no error for " << c.texto;
        } catch (const ERADuIBPTax &e) {
            EXPECT_EQ(e.message(), u(c.texto));
        }
    }
    net::setLoopbackOnly(false);
}

class RADuIBPTaxServidor : public ::testing::Test
{
  protected:
    // The order matters: the authority needs its folder, the server needs a certificate issued by
    // that authority, and a client can verify the server only once the authority's certificate is
    // in the trusted folder.
    void SetUp() override
    {
        net::setLoopbackOnly(true);
        ASSERT_TRUE(pasta.isValid());
        QDir(pasta.path()).mkpath(u("ac"));
        fabrica = std::make_unique<certteste::Fabrica>(pasta.filePath(u("ac")));
        const certteste::Certificado servidor = fabrica->emitir(u("servidor"), certteste::pedidoServidor());
        ibpt = std::make_unique<fiscalteste::IBPTFalso>(servidor.arquivoCertPEM, servidor.arquivoChavePEM);
        QDir(pasta.path()).mkpath(u("confiaveis"));
        QFile::copy(fabrica->arquivoCA(), pasta.filePath(u("confiaveis/ac.pem")));
    }
    void TearDown() override
    {
        // The server goes down here, before the network setting is restored and before the members
        // are destroyed.
        ibpt.reset();
        net::setLoopbackOnly(false);
    }
    // Needs the server from SetUp already running, since the host comes from it. The trusted
    // folder lets the client accept the test authority's certificate.
    TRADuIBPTax cliente()
    {
        TRADuIBPTax c = componente(ibpt->host());
        c.setPastaCertificadosAC(pasta.filePath(u("confiaveis")));
        return c;
    }
    // The amount is 1, so each tax value expected in the tests is simply the rate divided by 100.
    TRADuIBPTaxProdutoDTO produto(const QString &codigo)
    {
        TRADuIBPTaxProdutoDTO r;
        cliente().ConsultaProdutoAPI(codigo, u("PR"), 0, u("TESTE"), u("UN"), 1, u("SEM GTIN"), QString(), r);
        return r;
    }
    TRADuIBPTaxServicoDTO servico(const QString &codigo)
    {
        TRADuIBPTaxServicoDTO r;
        cliente().ConsultaServicoAPI(codigo, u("PR"), u("TESTE"), u("UN"), 1, r);
        return r;
    }

    // Declared first and therefore destroyed last, so the folder outlives the objects that were
    // given files in it.
    QTemporaryDir pasta;
    std::unique_ptr<certteste::Fabrica> fabrica;
    std::unique_ptr<fiscalteste::IBPTFalso> ibpt;
};

TEST_F(RADuIBPTaxServidor, RegistrosDasRespostas)
{
    const QDate hoje = QDate::currentDate();
    const TRADuIBPTaxProdutoDTO bens = produto(u("84713012"));
    EXPECT_EQ(bens.Codigo, u("84713012"));
    EXPECT_EQ(bens.UF, u("PR"));
    EXPECT_EQ(bens.EX, 0);
    EXPECT_EQ(bens.Descricao, u("Maquinas automaticas para processamento de dados"));
    EXPECT_DOUBLE_EQ(bens.Nacional, 6);
    EXPECT_DOUBLE_EQ(bens.Estadual, 10);
    EXPECT_DOUBLE_EQ(bens.Importado, 8);
    EXPECT_DOUBLE_EQ(bens.Municipal, 0);
    EXPECT_EQ(bens.VigenciaInicio, hoje.addDays(-10));
    EXPECT_EQ(bens.VigenciaFim, hoje.addYears(1));
    EXPECT_EQ(bens.Chave, u("22.1.B"));
    EXPECT_EQ(bens.Versao, u("22.1.B"));
    EXPECT_EQ(bens.Fonte, u("IBPT/empresometro.com.br"));
    EXPECT_DOUBLE_EQ(bens.Valor, 1);
    // 6% of the amount 1 is 0.06, and the imported rate of 8% gives 0.08.
    EXPECT_EQ(bens.ValorTributoNacional, rtl::Currency(0.06));
    EXPECT_EQ(bens.ValorTributoImportado, rtl::Currency(0.08));
    // The record also keeps the answer's JSON text, not just the fields read from it.
    EXPECT_TRUE(bens.Resposta.startsWith(u("{\"Codigo\":\"84713012\"")));
    // The last request belongs to the query just made, so it has to be taken before the next one.
    const fiscalteste::Requisicao pedido = ibpt->requisicoes().last();
    EXPECT_EQ(pedido.cabecalho("Accept-Charset"), QByteArray("utf-8;q=*;q=0.7"));
    EXPECT_TRUE(
        pedido.caminho.startsWith("/api/v1/produtos?token=tok-EN_1234&cnpj=11222333000181&codigo=84713012"));

    // "," decimals, with the thousands dot dropped; the accented description
    // whole, ":" and "," included.
    const TRADuIBPTaxProdutoDTO virgulas = produto(u("85176255"));
    EXPECT_EQ(virgulas.Descricao, u("Aparelhos de recepção: rádio, televisão e conversão"));
    EXPECT_DOUBLE_EQ(virgulas.Nacional, 13.45);
    EXPECT_DOUBLE_EQ(virgulas.Estadual, 1018.5);
    EXPECT_DOUBLE_EQ(virgulas.Importado, 15.2);
    EXPECT_DOUBLE_EQ(virgulas.Municipal, 0.5);
    EXPECT_EQ(virgulas.EX, 0);
    // 1018.5% of 1 is 10.185, which rounds to cents as 10.19.
    EXPECT_EQ(virgulas.ValorTributoEstadual, rtl::Currency(10.19));

    const TRADuIBPTaxServicoDTO servicos = servico(u("115022000"));
    EXPECT_EQ(servicos.Tipo, u("NBS"));
    EXPECT_DOUBLE_EQ(servicos.Nacional, 4);
    EXPECT_DOUBLE_EQ(servicos.Municipal, 2);
    EXPECT_EQ(servicos.Chave, u("22.1.S"));
    EXPECT_TRUE(ibpt->requisicoes().last().caminho.startsWith("/api/v1/servicos?token="));

    // Unknown codes: the description says so in any case, and a JSON null
    // reads as its text; missing fields are empty, 0 or the empty date.
    const TRADuIBPTaxProdutoDTO desconhecido = produto(u("99999999"));
    // The text keeps the case the server sent; callers that look for it must ignore case, as the
    // service check below does.
    EXPECT_EQ(desconhecido.Descricao, u("NuLL"));
    EXPECT_TRUE(desconhecido.Chave.isEmpty());
    EXPECT_FALSE(desconhecido.VigenciaFim.isValid());
    EXPECT_DOUBLE_EQ(desconhecido.Estadual, 0);
    EXPECT_EQ(servico(u("999999999")).Descricao.toUpper(), u("NULL"));

    // A redirect on the same server is followed.
    const TRADuIBPTaxProdutoDTO desviado = produto(u("30200000"));
    // The code differs from the one asked for because the record is filled from the answer at the
    // redirected address.
    EXPECT_EQ(desviado.Codigo, u("84713012"));
    EXPECT_TRUE(ibpt->requisicoes().last().caminho.startsWith("/api/v1/desviado?"));
}

TEST_F(RADuIBPTaxServidor, ErroHTTPComOTokenOculto)
{
    try {
        produto(u("50000000"));
        FAIL() << "a 500 answer must raise";
    } catch (const ERADuHTTPError &e) {
        EXPECT_EQ(e.Status(), 500);
        EXPECT_TRUE(e.message().startsWith(u("Erro HTTP: 500"))) << e.message().toStdString();
        // Only the token is masked; the rest of the address stays readable for diagnosis.
        EXPECT_TRUE(e.message().contains(u("URL: https://") + ibpt->host() +
                                         u("/api/v1/produtos?token=***&cnpj=11222333000181&codigo=50000000")))
            << e.message().toStdString();
        // The masked address alone would not rule out the token showing up elsewhere in the
        // message, so the whole text is searched.
        EXPECT_FALSE(e.message().contains(kToken));
    }
    // No answer at all is an HTTP error too, and hides the token the same way.
    TRADuIBPTax semServidor = componente(u("127.0.0.1:1"));
    TRADuIBPTaxServicoDTO r;
    try {
        semServidor.ConsultaServicoAPI(u("115022000"), u("PR"), u("TESTE"), u("UN"), 1, r);
        FAIL() << "no server must raise";
    } catch (const ERADuHTTPError &e) {
        // With no answer there is no HTTP status, and the message shows 0 in its place.
        EXPECT_TRUE(e.message().startsWith(u("Erro HTTP: 0"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(kToken));
    }
}

} // namespace
