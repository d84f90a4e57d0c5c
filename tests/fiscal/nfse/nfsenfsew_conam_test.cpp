// The RPS writer of the CONAM layout: the reference set written byte for
// byte (well-formed to xmllint inside a root, as the batch holds it), the
// series, the taker's document and the final consumer, the municipality
// names, the telephone, the line breaks, the further e-mail addresses, the
// Reg30 list, the place of service at the provider, the comma put back
// afterwards, and a complete note that writes without alerts.
#include "escrita_rps.h"
#include "esperados.h"
#include "nfsenfse.h"
#include "nfsenfsew.h"
#include "nfsenfsew_conam.h"
#include "rps_referencia.h"
#include "xmllint_nfse.h"

#include <gtest/gtest.h>

namespace {

using namespace escritarps;

std::string s(const QString &t)
{
    return t.toStdString();
}

Escrita escreverCONAM(const std::function<void(TNFSe &)> &preencher,
                      const std::function<void(TNFSeWClass &)> &configurar = {})
{
    return Escrever(loCONAM, proCONAM, preencher, configurar);
}

// The reference company note with everything the record carries, the
// service at the provider's address, two further e-mail addresses and the
// COFINS and IR withheld.
void completa(TNFSe &n)
{
    rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
    n.DataEmissaoRps = QDateTime(QDate(2026, 3, 10), QTime(14, 30, 5));
    n.IdentificacaoRps.Serie = QStringLiteral("1");
    n.LogradouLocalPrestacaoServico = llpPrestador;
    TValores &v = n.Servico.Valores;
    v.JustificativaDeducao = QStringLiteral("Material aplicado");
    v.AliquotaCofins = rtl::Currency(3.0);
    v.AliquotaIr = rtl::Currency(1.0);
    TDadosTomador &t = n.Tomador;
    t.Endereco.TipoLogradouro = QStringLiteral("RUA");
    t.Endereco.xMunicipio = QStringLiteral("Pau d'Alho");
    TEndereco &p = n.PrestadorServico.Endereco;
    p.TipoLogradouro = QStringLiteral("AV");
    p.Endereco = QStringLiteral("Avenida Paulista");
    p.Numero = QStringLiteral("1000");
    p.Complemento = QStringLiteral("Loja 2");
    p.Bairro = QStringLiteral("Bela Vista");
    p.xMunicipio = QStringLiteral("São Paulo");
    p.CEP = QStringLiteral("01310-100");
    for (const char *email : {"fiscal@silvaefilhos.com.br", "financeiro@silvaefilhos.com.br"})
        n.email->New()->Email = QString::fromLatin1(email);
}

// The Reg30Item records as "letters:rate:value".
QStringList tributos(const QString &xml)
{
    QStringList l;
    for (qsizetype p = xml.indexOf(QLatin1String("<Reg30Item>")); p >= 0;
         p = xml.indexOf(QLatin1String("<Reg30Item>"), p + 1)) {
        const QString bloco = xml.mid(p, xml.indexOf(QLatin1String("</Reg30Item>"), p) - p);
        l << Elemento(bloco, QStringLiteral("TributoSigla")) + ':' +
                 Elemento(bloco, QStringLiteral("TributoAliquota")) + ':' +
                 Elemento(bloco, QStringLiteral("TributoValor"));
    }
    return l;
}

TEST(NFSeWCONAM, ReferenciaIgualAoEsperado)
{
    rpsreferencia::RelogioReferencia relogio;
    for (const auto &caso : rpsreferencia::Casos()) {
        const QString arquivo = QStringLiteral("nfse/rps/conam/CONAM_%1.xml").arg(caso.nome);
        const Escrita e = escreverCONAM(caso.preencher);
        EXPECT_EQ(s(teste::ConferirEsperado(arquivo, e.xml.toUtf8())), "") << s(arquivo);
        // Checked inside a root of its own, as the batch's Reg20 holds it.
        EXPECT_EQ(s(xmllintnfse::ErrosXmllint(arquivo, {QStringLiteral("lote")})), "") << s(arquivo);
    }
}

TEST(NFSeWCONAM, NotaCompletaSemAlertas)
{
    const Escrita e = escreverCONAM(completa);
    EXPECT_TRUE(e.resultado) << s(e.alertas.join('\n'));
    // No root of its own: the record is the whole text.
    EXPECT_TRUE(e.xml.startsWith(QLatin1String(
        "<Reg20Item><TipoNFS>RPS</TipoNFS><NumRps>00123</NumRps><SerRps>1</SerRps><DtEmi>10/03/2026</DtEmi>"
        "<RetFonte>SIM</RetFonte>")))
        << s(e.xml);
    EXPECT_TRUE(e.xml.contains(QLatin1String(
        "<InscricaoMunicipal>998877</InscricaoMunicipal><TipoLogLocPre>AV</TipoLogLocPre><LogLocPre>Avenida "
        "Paulista</LogLocPre><NumEndLocPre>1000</NumEndLocPre><ComplEndLocPre>Loja 2</ComplEndLocPre>"
        "<BairroLocPre>Bela Vista</BairroLocPre><MunLocPre>SAO "
        "PAULO</MunLocPre><SiglaUFLocpre>SP</SiglaUFLocpre>"
        "<CepLocPre>01310100</CepLocPre><Email1>contato@silvaefilhos.com.br</Email1>"
        "<Email2>fiscal@silvaefilhos.com.br</Email2><Email3>financeiro@silvaefilhos.com.br</Email3><Reg30>")))
        << s(e.xml);
    EXPECT_TRUE(e.xml.endsWith(QLatin1String("</Reg30></Reg20Item>"))) << s(e.xml);
}

TEST(NFSeWCONAM, SerieTomadorETelefone)
{
    const struct
    {
        const char *serie, *documento, *municipio, *telefone;
        const char *serRps, *cpfCnpTom, *munTom, *siglaUF, *fone;
    } casos[] = {
        {"", "04.252.011/0001-10", "Pau d'Alho", "(11) 98765-4321", "001", "04252011000110", "PAU D ALHO",
         "SP", "87654321"},
        {"B", "123.456.789-09", "Olho d'Agua d'Oeste", "3333-4444", "B", "12345678909", "OLHO D AGUA D OESTE",
         "SP", "33334444"},
        // The final consumer takes the provider's town and state.
        {"1", "consumidor", "Pau d'Alho", "4321", "1", "CONSUMIDOR", "SAO PAULO", "RJ", "4321"},
        {"1", "Consumidor", "", "", "1", "CONSUMIDOR", "SAO PAULO", "RJ", ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.documento);
        const Escrita e = escreverCONAM([&](TNFSe &n) {
            completa(n);
            n.IdentificacaoRps.Serie = QString::fromLatin1(c.serie);
            n.Tomador.IdentificacaoTomador.CpfCnpj = QString::fromLatin1(c.documento);
            n.Tomador.Endereco.xMunicipio = QString::fromLatin1(c.municipio);
            n.Tomador.Contato.Telefone = QString::fromLatin1(c.telefone);
            n.PrestadorServico.Endereco.UF = QStringLiteral("RJ");
        });
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("SerRps"))), c.serRps);
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("CpfCnpTom"))), c.cpfCnpTom);
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("MunTom"))), c.munTom);
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("SiglaUFTom"))), c.siglaUF);
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("Telefone"))), c.fone);
        // The place of service is always the provider's town.
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("MunLocPre"))), "SAO PAULO");
    }
}

TEST(NFSeWCONAM, TipoRetencaoEQuebrasDeLinha)
{
    const struct
    {
        TnfseTipoRPS tipo;
        TnfseSituacaoTributaria retido;
        const char *tipoNFS, *retFonte;
    } casos[] = {
        {trRPS, irNormal, "RPS", "NAO"},
        {trNFConjugada, irRetencao, "RPC", "SIM"},
        {trCupom, irSubstituicao, "RPC", "SIM"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tipoNFS);
        const Escrita e = escreverCONAM([&](TNFSe &n) {
            completa(n);
            n.IdentificacaoRps.Tipo = c.tipo;
            n.Servico.Valores.IssRetido = c.retido;
        });
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("TipoNFS"))), c.tipoNFS);
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("RetFonte"))), c.retFonte);
    }

    // Every ";" of the two long texts becomes the writer's line break.
    const Escrita e = escreverCONAM(
        [](TNFSe &n) {
            completa(n);
            n.Servico.Discriminacao = QStringLiteral("Linha um;Linha dois;Linha tres");
            n.Servico.Valores.JustificativaDeducao = QStringLiteral("Material;Frete");
        },
        [](TNFSeWClass &w) { w.QuebradeLinha = QStringLiteral("|"); });
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("DiscrSrv"))), "Linha um|Linha dois|Linha tres");
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("DiscrDed"))), "Material|Frete");
}

TEST(NFSeWCONAM, EmailsTributosELocalDaPrestacao)
{
    const Escrita completo = escreverCONAM(completa);
    EXPECT_EQ(s(tributos(completo.xml).join(' ')), "COFINS:3,00:45,00 IR:1,00:15,00");

    // Every rate in the layout's order; a value without its rate is not sent.
    const Escrita todos = escreverCONAM([](TNFSe &n) {
        completa(n);
        TValores &v = n.Servico.Valores;
        v.AliquotaPis = rtl::Currency(0.65);
        v.AliquotaCsll = rtl::Currency(1.0);
        v.AliquotaInss = rtl::Currency(11.0);
        v.AliquotaCofins = rtl::Currency();
        v.ValorInss = rtl::Currency(165);
    });
    EXPECT_EQ(s(tributos(todos.xml).join(' ')),
              "PIS:0,65:9,75 CSLL:1,00:15,00 INSS:11,00:165,00 IR:1,00:15,00");

    // No positive rate, no further address, the service at the taker's.
    const Escrita simples = escreverCONAM([](TNFSe &n) {
        completa(n);
        n.Servico.Valores.AliquotaCofins = rtl::Currency();
        n.Servico.Valores.AliquotaIr = rtl::Currency(-1.0);
        n.email->Clear();
        n.LogradouLocalPrestacaoServico = llpTomador;
    });
    EXPECT_FALSE(simples.xml.contains(QLatin1String("Reg30"))) << s(simples.xml);
    EXPECT_FALSE(simples.xml.contains(QLatin1String("LocPre"))) << s(simples.xml);
    EXPECT_FALSE(simples.xml.contains(QLatin1String("Email2"))) << s(simples.xml);
    EXPECT_TRUE(simples.xml.endsWith(QLatin1String(
        "<InscricaoMunicipal>998877</InscricaoMunicipal><Email1>contato@silvaefilhos.com.br</Email1>"
        "</Reg20Item>")))
        << s(simples.xml);
}

TEST(NFSeWCONAM, VirgulaDevolvidaENomeDoArquivo)
{
    TNFSe n;
    completa(n);
    n.InfID.ID = QStringLiteral("123A");
    TNFSeW w(n);
    w.TrocarLayout(loCONAM);
    TNFSeWClass &c = w.NFSeWClass();
    EXPECT_TRUE(w.GerarXml());
    EXPECT_EQ(s(Elemento(c.Gerador.ArquivoFormatoXML, QStringLiteral("VlNFS"))), "1500,00");
    EXPECT_EQ(c.Gerador.Opcoes.DecimalChar, QLatin1Char('.'));
    EXPECT_EQ(s(c.ObterNomeArquivo()), "123.xml");
    EXPECT_EQ(s(n.InfID.ID), "123A");
}

} // namespace
