// The NFS-e reader of the IPM layout: the provider's document with the
// number, series and date from their NFS-e elements, the cancellation, the
// padded CPF and CNPJ, the items with their ISS and the note's totals, the
// service code, a document without nfse or lista, and an RPS of the writer
// read back on the fields both map alike.
#include "dfeutil.h"
#include "escrita_rps.h"
#include "leitura_nfse.h"
#include "nfsecodigos.h"
#include "nfsenfse.h"
#include "nfsenfser.h"
#include "rps_referencia.h"

#include <gtest/gtest.h>

namespace {

using leituranfse::Dinheiro;

// Takes a file name and returns that document's text for the "ipm" provider. It comes back by
// value, so a test can rewrite elements of its own copy before reading it.
QString documento(const char *nome)
{
    return leituranfse::Documento(QStringLiteral("ipm"), QLatin1String(nome));
}

// Comparing as std::string lets gtest print readable text when an expectation fails, and lets the
// expected side be a plain literal.
std::string s(const QString &t)
{
    return t.toStdString();
}

// Reads into the caller's model without resetting it first, so a test that needs default values
// must pass a fresh TNFSe. The result goes back to the caller, who asserts it before looking at
// fields.
bool ler(TNFSe &n, const QString &xml)
{
    return leituranfse::Ler(n, proIPM, xml);
}

// Flattens the items to one line each, fields joined by '|', in collection order. A single
// comparison then covers count, order and values, and an empty collection gives an empty text.
QString itens(const TNFSe &n)
{
    QStringList l;
    for (int k = 0; k < n.Servico.ItemServico.Count(); ++k) {
        const TItemServicoCollectionItem &i = *n.Servico.ItemServico.GetItem(k);
        // The quantity is shown with three places, while the rate goes through QString::number
        // without trailing zeros, so a rate of 5 appears as "5" and a quantity of 2 as "2.000".
        l << QStringList({i.ItemListaServico, UnidadeItemToStr(i.UnidadeCodigo()),
                          dfeutil::FormatarDecimal(i.Quantidade, 3), Dinheiro(i.ValorUnitario), i.Descricao,
                          QString::number(i.Aliquota), Dinheiro(i.ValorServicos), Dinheiro(i.ValorDeducoes),
                          Dinheiro(i.BaseCalculo), Dinheiro(i.ValorIss)})
                 .join('|');
    }
    return l.join('\n');
}

// Uses TNFSeR directly instead of ler because LayoutXML and VersaoXML belong to the reader and
// have to be checked after the reading. The provider is set before InterpretarDocumento, which
// must end up with the IPM layout.
TEST(NFSeRIPM, NfseDoProvedor)
{
    TNFSe n;
    TNFSeR r(n);
    r.Provedor = proIPM;
    r.Leitor.Arquivo = documento("nfse.xml");
    ASSERT_TRUE(r.InterpretarDocumento());
    EXPECT_EQ(r.LayoutXML, loIPM);
    EXPECT_EQ(s(r.VersaoXML), "1");

    // The NFS-e's own elements, the date day/month/year.
    EXPECT_EQ(s(n.Numero), "123");
    EXPECT_EQ(s(n.SeriePrestacao), "1");
    EXPECT_EQ(n.DataEmissao, QDateTime(QDate(2019, 3, 5), QTime(10, 20, 30)));
    EXPECT_EQ(s(n.CodigoVerificacao), "8F3A21C7");
    // The RPS is expected with the same number and series as the note, but its date is a day
    // earlier. Swapping the two dates in the reader would therefore show up here.
    EXPECT_EQ(s(n.IdentificacaoRps.Numero), "123");
    EXPECT_EQ(s(n.IdentificacaoRps.Serie), "1");
    EXPECT_EQ(n.DataEmissaoRps, QDateTime(QDate(2019, 3, 4), QTime(9, 0)));
    EXPECT_EQ(n.Status, srNormal);
    EXPECT_EQ(n.Cancelada, snNao);
    EXPECT_EQ(s(n.OutrasInformacoes), "Pedido 77");

    // The provider's CNPJ as read and padded to 14.
    EXPECT_EQ(s(n.Prestador.Cnpj), "1222333000181");
    // The 13 digits 1222333000181 gain one leading zero here, while Prestador keeps them as they
    // were read. Both forms are checked because the two fields must not be made equal.
    EXPECT_EQ(s(n.PrestadorServico.IdentificacaoPrestador.Cnpj), "01222333000181");
    EXPECT_EQ(s(n.PrestadorServico.Endereco.CodigoMunicipio), "4205407");

    // A person's document padded to 11; the phone with its area code.
    const TDadosTomador &t = n.Tomador;
    EXPECT_EQ(
        s(QStringList({t.IdentificacaoTomador.CpfCnpj, t.IdentificacaoTomador.InscricaoEstadual,
                       t.RazaoSocial, t.Endereco.Endereco, t.Endereco.Numero, t.Endereco.Complemento,
                       t.Endereco.Bairro, t.Endereco.CodigoMunicipio, t.Endereco.CEP, t.Contato.Email,
                       t.Contato.Telefone})
              .join('|')),
        "00000000123||Joao da Silva|Rua das Flores|120|Casa|Centro|4205407|88010000|joao@exemplo.com.br|"
        "4833334444");

    // Items: the code padded (or cut) to four, each ISS from its base and
    // rate, the totals summed.
    EXPECT_EQ(s(itens(n)), "0107|2|1.000|100.00|Suporte tecnico remoto|2|100.00|0.00|100.00|2.00\n"
                           "1401|1|2.000|25.00|Instalacao de software|5|50.00|0.00|50.00|2.50");
    // Services are 100.00 + 50.00 = 150.00 and ISS is 2.00 + 2.50 = 4.50. The net value is 150.00
    // - 1.50 - 1.00 - 0.98 - 4.50 = 142.02, so the withheld ISS is taken off once, together with
    // the federal taxes.
    const TValores &v = n.Servico.Valores;
    EXPECT_EQ(s(QStringList({Dinheiro(v.ValorServicos), Dinheiro(v.ValorIr), Dinheiro(v.ValorCsll),
                             Dinheiro(v.ValorPis), Dinheiro(v.ValorCofins), Dinheiro(v.BaseCalculo),
                             Dinheiro(v.ValorIss), Dinheiro(v.ValorIssRetido), Dinheiro(v.ValorLiquidoNfse)})
                    .join('|')),
              "150.00|1.50|1.00|0.98|4.50|150.00|4.50|4.50|142.02");
    // The last item decides the note's fields: "0" taxed elsewhere is
    // nature 2, situation "1" is the ISS withheld.
    EXPECT_EQ(n.NaturezaOperacao, no2);
    // This municipality differs from the provider's 4205407 checked above, which proves that the
    // place of the service is not copied from the provider's address.
    EXPECT_EQ(s(n.Servico.CodigoMunicipio), "4106902");
    EXPECT_EQ(s(n.Servico.CodigoTributacaoMunicipio), "1");
    EXPECT_EQ(v.IssRetido, irRetencao);
}

// Changes the two codes in the provider's document and checks what they map to. An empty or
// unknown taxation code gives no0, and an empty situation counts as ISS withheld, the same as "1".
TEST(NFSeRIPM, CodigosDoItem)
{
    const struct
    {
        const char *tributa, *situacao;
        TnfseNaturezaOperacao natureza;
        SituacaoIssRetido iss;
    } casos[] = {
        {"1", "1", no1, irRetencao},
        {"0", "0", no2, irNormal},
        {"", "2", no0, irSubstituicao},
        {"X", "", no0, irRetencao},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.tributa) + "/" + c.situacao);
        QString xml = documento("nfse.xml");
        const QString agulha = QStringLiteral("<tributa_municipio_prestador>0<");
        // The search starts at the last <lista> because the last item decides the nature; changing
        // an earlier one would prove nothing. The needle ends in the '<' of the closing tag, so
        // the replacement has to put that '<' back.
        xml.replace(xml.indexOf(agulha, xml.lastIndexOf(QLatin1String("<lista>"))), agulha.size(),
                    QStringLiteral("<tributa_municipio_prestador>%1<").arg(QLatin1String(c.tributa)));
        // Unlike the replacement above, this one changes all occurrences of situation "1" in the
        // document.
        xml.replace(QLatin1String("<situacao_tributaria>1<"),
                    QStringLiteral("<situacao_tributaria>%1<").arg(QLatin1String(c.situacao)));
        TNFSe n;
        ASSERT_TRUE(ler(n, xml));
        EXPECT_EQ(n.NaturezaOperacao, c.natureza);
        EXPECT_EQ(n.Servico.Valores.IssRetido, c.iss);
        // The situation is also kept as its raw text, so an empty code leaves an empty field even
        // though it maps to irRetencao.
        EXPECT_EQ(s(n.Servico.CodigoTributacaoMunicipio), c.situacao);
    }
}

TEST(NFSeRIPM, NfseCanceladaComNumeroESemItens)
{
    TNFSe n;
    ASSERT_TRUE(ler(n, documento("nfse_cancelada.xml")));
    EXPECT_EQ(n.Status, srCancelado);
    EXPECT_EQ(n.Cancelada, snSim);
    // numero given: numero_nfse is not looked at.
    EXPECT_EQ(s(n.Numero), "77");
    EXPECT_TRUE(n.SeriePrestacao.isEmpty());
    EXPECT_FALSE(n.DataEmissao.isValid());
    // A company's document padded to 14.
    EXPECT_EQ(s(n.Tomador.IdentificacaoTomador.CpfCnpj), "00000000000123");
    EXPECT_EQ(n.Servico.ItemServico.Count(), 0);
    const TValores &v = n.Servico.Valores;
    // With no items to sum, the base and the ISS stay at zero, yet the services and the net value
    // are still 300.00. The services total therefore does not depend on the items.
    EXPECT_EQ(s(QStringList({Dinheiro(v.ValorServicos), Dinheiro(v.BaseCalculo), Dinheiro(v.ValorIss),
                             Dinheiro(v.ValorIssRetido), Dinheiro(v.ValorLiquidoNfse)})
                    .join('|')),
              "300.00|0.00|0.00|0.00|300.00");

    // "N", or no situacao at all: normal.
    for (const char *situacao : {"<situacao>N</situacao>", ""}) {
        // A new model for each variant, so that a cancelled state left by an earlier reading
        // cannot influence the result.
        TNFSe normal;
        ASSERT_TRUE(
            ler(normal, documento("nfse_cancelada.xml")
                            .replace(QLatin1String("<situacao>C</situacao>"), QLatin1String(situacao))));
        EXPECT_EQ(normal.Status, srNormal) << situacao;
        EXPECT_EQ(normal.Cancelada, snNao) << situacao;
    }
}

// A date or time that does not convert leaves the field invalid without failing the reading, and
// the other fields are still filled.
TEST(NFSeRIPM, DatasQueNaoConvertemEDocumentoSemNfse)
{
    QString xml = documento("nfse.xml");
    // The first replacement puts the note's date in year-first order, which the day/month/year
    // reading does not accept. The second gives the RPS an hour of 25, so its date is right and
    // its time is not.
    xml.replace(QLatin1String("05/03/2019"), QLatin1String("2019-03-05"))
        .replace(QLatin1String("09:00:00"), QLatin1String("25:00:00"));
    TNFSe n;
    ASSERT_TRUE(ler(n, xml));
    EXPECT_FALSE(n.DataEmissao.isValid());
    EXPECT_FALSE(n.DataEmissaoRps.isValid());
    EXPECT_EQ(s(n.Numero), "123");

    // No nfse element: true, the model as it was.
    TNFSe vazio;
    // A value set beforehand shows whether the reader touched the model: the document does hold a
    // numero_nfse, but outside an nfse element, and it must not replace the "9".
    vazio.Numero = QStringLiteral("9");
    TNFSeR r(vazio);
    r.Provedor = proIPM;
    r.Leitor.Arquivo = QStringLiteral("<retorno><numero_nfse>1</numero_nfse></retorno>");
    EXPECT_TRUE(r.LerNfseIPM());
    EXPECT_EQ(s(vazio.Numero), "9");
    EXPECT_EQ(s(r.VersaoXML), "1");
}

// Here o is the model the results are compared with, while the writer fills a model of its own
// through the callback. Fields that the case does not bring in the form needed are set in o first
// and then copied across.
TEST(NFSeRIPM, RpsDoEscritorLidoNosCamposComuns)
{
    TNFSe o;
    rpsreferencia::Caso(QStringLiteral("empresa")).preencher(o);
    o.DataEmissaoRps = rpsreferencia::Momento();
    for (int k = 0; k < o.Servico.ItemServico.Count(); ++k) {
        TItemServicoCollectionItem &i = *o.Servico.ItemServico.GetItem(k);
        // The code is written with a dot and expected back as "1401". The rate is set so that the
        // reader has something to work out each item's ISS from.
        i.ItemListaServico = QStringLiteral("14.01");
        i.ValorServicos = i.ValorTotal;
        i.Aliquota = 5;
    }
    const QString xml = escritarps::Escrever(loIPM, proIPM, [&](TNFSe &n) {
                            rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
                            n.DataEmissaoRps = o.DataEmissaoRps;
                            // Indexes both collections with the same k. That holds because both
                            // models were filled from the same case and so have the same number of
                            // items.
                            for (int k = 0; k < n.Servico.ItemServico.Count(); ++k) {
                                const TItemServicoCollectionItem &d = *o.Servico.ItemServico.GetItem(k);
                                TItemServicoCollectionItem &i = *n.Servico.ItemServico.GetItem(k);
                                i.ItemListaServico = d.ItemListaServico;
                                i.ValorServicos = d.ValorServicos;
                                i.Aliquota = d.Aliquota;
                            }
                        }).xml;
    TNFSe n;
    ASSERT_TRUE(ler(n, xml));
    EXPECT_EQ(s(n.IdentificacaoRps.Numero), "00123");
    EXPECT_EQ(s(n.IdentificacaoRps.Serie), "A");
    EXPECT_EQ(n.DataEmissaoRps, o.DataEmissaoRps);
    EXPECT_EQ(s(n.OutrasInformacoes), s(o.OutrasInformacoes));
    const TValores &v = n.Servico.Valores, &ov = o.Servico.Valores;
    for (const auto &[lido, escrito] : {std::pair{v.ValorServicos, ov.ValorServicos},
                                        {v.ValorIr, ov.ValorIr},
                                        {v.ValorCsll, ov.ValorCsll},
                                        {v.ValorPis, ov.ValorPis},
                                        {v.ValorCofins, ov.ValorCofins},
                                        {v.ValorInss, ov.ValorInss}})
        EXPECT_EQ(s(Dinheiro(lido)), s(Dinheiro(escrito)));
    EXPECT_EQ(s(n.Prestador.Cnpj), "11222333000181");
    EXPECT_EQ(s(n.PrestadorServico.Endereco.CodigoMunicipio), "3550308");
    const TDadosTomador &t = n.Tomador;
    EXPECT_EQ(s(QStringList({t.IdentificacaoTomador.CpfCnpj, t.IdentificacaoTomador.InscricaoEstadual,
                             t.RazaoSocial, t.Endereco.Endereco, t.Endereco.Numero, t.Endereco.Complemento,
                             t.Endereco.Bairro, t.Endereco.CodigoMunicipio, t.Endereco.CEP, t.Contato.Email})
                    .join('|')),
              "04252011000110|110042490114|Escritorio Contabil Silva & Filhos Ltda|Rua das Flores|120|Sala 3|"
              "Centro|3550308|01001000|contato@silvaefilhos.com.br");
    // ISS at 5%: 600.00 gives 30.00, 250.50 gives 12.525 and 649.50 gives 32.475. The last two
    // fall on half a cent and are expected upwards, as 12.53 and 32.48.
    EXPECT_EQ(s(itens(n)), "1401|1|2.000|300.00|Mao de obra tecnica|5|600.00|0.00|600.00|30.00\n"
                           "1401|1|1.000|250.50|Fonte ATX 500W|5|250.50|0.00|250.50|12.53\n"
                           "1401|1|3.000|216.50|Limpeza interna|5|649.50|0.00|649.50|32.48");
    EXPECT_EQ(s(n.Servico.CodigoMunicipio), "3550308");
}

} // namespace
