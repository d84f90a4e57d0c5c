// The RPS writer of the IPM layout: the reference set written byte for byte
// in production and homologation (well-formed to xmllint), the rps group only
// for a whole-number RPS, the root's identifier, cancelled RPS, decimals
// with a comma (the generator's own separator given back), the three kinds
// of taker, the items' fallbacks, the withheld ISS and the instalments.
#include "escrita_rps.h"
#include "esperados.h"
#include "formatsettings.h"
#include "nfsenfse.h"
#include "nfsenfsew.h"
#include "nfsenfsew_ipm.h"
#include "rps_referencia.h"
#include "xmllint_nfse.h"

#include <gtest/gtest.h>

namespace {

using namespace escritarps;

// Turns the writer's output into plain text comparisons. A lambda fills a TNFSe, escreverIPM() has
// it written, and the assertions look at the XML, the alerts and the file name that come back.
// Outside the reference set, the tests start from completa() and then change just the fields they
// are about, so the order matters: a change made before completa() could be overwritten.
// Elemento() and listas() cut single groups out of the text. Two pieces of state outlive a single
// writing and are watched: the global format settings and the generator's decimal separator.
std::string s(const QString &t)
{
    return t.toStdString();
}

// Fixes layout and provider together, so a test can't pair loIPM with another provider by mistake.
// preencher works on the note and configurar on the writer class; the latter is an empty function
// unless a test has to set something such as Identificador.
Escrita escreverIPM(const std::function<void(TNFSe &)> &preencher,
                    const std::function<void(TNFSeWClass &)> &configurar = {})
{
    return Escrever(loIPM, proIPM, preencher, configurar);
}

// The reference company note with everything the layout bounds accept: the
// RPS's own date, the item codes, a one-letter municipal taxation, a phone
// that fits.
void completa(TNFSe &n)
{
    // The case comes first because the lines below overwrite parts of it. Tests that call
    // completa() rely on these values: Momento() is what shows up as 10/03/2026 14:30:05.
    rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
    n.DataEmissaoRps = rpsreferencia::Momento();
    // With this filled, the items show "1" in tributa_municipio_prestador, and the fallback on the
    // place of incidence doesn't come into play. A test of that fallback has to clear it again.
    n.Servico.CodigoTributacaoMunicipio = QStringLiteral("1");
    n.Tomador.Contato.DDD = QStringLiteral("11");
    n.Tomador.Contato.Telefone = QStringLiteral("33334444");
    n.Tomador.Endereco.EnderecoInformado = QStringLiteral("S");
    for (int i = 0; i < n.Servico.ItemServico.Count(); ++i) {
        // A reference, so the changes reach the note's own item and not a copy.
        TItemServicoCollectionItem &item = *n.Servico.ItemServico.GetItem(i);
        item.ItemListaServico = QStringLiteral("14.01");
        item.ValorServicos = item.ValorTotal;
    }
}

// The lista groups of the text, each as the texts of the given tags joined by "|".
QStringList listas(const QString &xml, const QStringList &tags)
{
    QStringList l;
    for (qsizetype p = xml.indexOf(QLatin1String("<lista>")); p >= 0;
         p = xml.indexOf(QLatin1String("<lista>"), p + 1)) {
        // The block ends where its own closing tag starts, so the tags looked up below can't be
        // picked up from the next item.
        const QString bloco = xml.mid(p, xml.indexOf(QLatin1String("</lista>"), p) - p);
        QStringList campos;
        // A null text becomes "-", which keeps the columns in place when a tag is missing: an item
        // with a rate but no withheld ISS ends in "5,0000|-".
        for (const QString &t : tags)
            campos << (Elemento(bloco, t).isNull() ? QStringLiteral("-") : Elemento(bloco, t));
        l << campos.join('|');
    }
    return l;
}

TEST(NFSeWIPM, ReferenciaIgualAoEsperado)
{
    // Stays in scope through both loops, so it is in place for each text written and compared
    // here.
    rpsreferencia::RelogioReferencia relogio;
    for (const auto &caso : rpsreferencia::Casos()) {
        for (const bool homologacao : {false, true}) {
            // Two files for each case: one called "empresa" gives IPM_empresa.xml for production
            // and IPM_empresa_homologacao.xml for homologation.
            const QString arquivo =
                QStringLiteral("nfse/rps/ipm/IPM_%1%2.xml")
                    .arg(caso.nome, homologacao ? QStringLiteral("_homologacao") : QString());
            const Escrita e = escreverIPM([&](TNFSe &n) {
                caso.preencher(n);
                // Set after the case has filled the note, so that the loop and not the case
                // decides the environment.
                n.Producao = homologacao ? snNao : snSim;
            });
            // The comparison gives back a text that is empty when both agree, so a failure prints
            // the difference itself along with the file name.
            EXPECT_EQ(s(teste::ConferirEsperado(arquivo, e.xml.toUtf8())), "") << s(arquivo);
            // This takes the path, not e.xml. It speaks for the writer's output only together with
            // the comparison above, which ties that output to the file.
            EXPECT_EQ(s(xmllintnfse::ErrosXmllint(arquivo)), "") << s(arquivo);
            // Comparing with homologacao checks both ways: the test mark has to be the first child
            // of the root in homologation, and must not open the text in production.
            EXPECT_EQ(e.xml.startsWith(QLatin1String("<nfse><nfse_teste>1</nfse_teste>")), homologacao)
                << s(arquivo);
        }
    }
}

TEST(NFSeWIPM, NotaCompletaSemAlertas)
{
    const Escrita e = escreverIPM(completa);
    EXPECT_TRUE(e.resultado) << s(e.alertas.join('\n'));
    // The text is matched from the first character, so the root has no attribute here and rps is
    // its first child. The number keeps its leading zeros.
    EXPECT_TRUE(e.xml.startsWith(
        QLatin1String("<nfse><rps><nro_recibo_provisorio>00123</nro_recibo_provisorio>"
                      "<serie_recibo_provisorio>A</serie_recibo_provisorio>"
                      "<data_emissao_recibo_provisorio>10/03/2026</data_emissao_recibo_provisorio>"
                      "<hora_emissao_recibo_provisorio>14:30:05</hora_emissao_recibo_provisorio></rps>")))
        << s(e.xml);
    // The whole inside of the group is compared, so a tag added, dropped or moved fails the test.
    // Note the document and postcode written as bare digits, the escaped ampersand, and the empty
    // tag that stays for the missing trade name.
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("tomador"))),
              "<endereco_informado>S</endereco_informado><tipo>J</tipo><cpfcnpj>04252011000110</cpfcnpj>"
              "<ie>110042490114</ie><nome_razao_social>Escritorio Contabil Silva &amp; Filhos Ltda"
              "</nome_razao_social><sobrenome_nome_fantasia/><logradouro>Rua das Flores</logradouro>"
              "<email>contato@silvaefilhos.com.br</email><numero_residencia>120</numero_residencia>"
              "<complemento>Sala 3</complemento><bairro>Centro</bairro><cidade>3550308</cidade>"
              "<cep>01001000</cep><ddd_fone_comercial>11</ddd_fone_comercial>"
              "<fone_comercial>33334444</fone_comercial>");
    EXPECT_EQ(s(e.arquivo), "00123.xml");
}

TEST(NFSeWIPM, DataEHoraNaFormaDoLeiauteQualquerQueSejaARegiao)
{
    // A copy, not a reference: FormatSettings() gives access to the shared settings changed below,
    // and a reference would change along with them.
    const rtl::TFormatSettings antes = rtl::FormatSettings();
    rtl::FormatSettings().DateSeparator = QLatin1Char('-');
    rtl::FormatSettings().TimeSeparator = QLatin1Char('.');
    rtl::FormatSettings().ShortDateFormat = QStringLiteral("MM/dd/yyyy");
    // Under these settings a writer that followed the region would give 03-10-2026 and 14.30.05 in
    // place of the layout's form.
    const Escrita e = escreverIPM(completa);
    // Put back before the assertions, so that the second writing and the tests that follow run
    // with the usual settings.
    rtl::FormatSettings() = antes;
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("data_emissao_recibo_provisorio"))), "10/03/2026");
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("hora_emissao_recibo_provisorio"))), "14:30:05");
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("data_vencimento"))), "10/04/2026");

    // Without a date the RPS carries the empty date, with no alert for it.
    const Escrita semData = escreverIPM([](TNFSe &n) {
        completa(n);
        // An invalid QDateTime comes out as day zero of the Delphi calendar, 30/12/1899 at
        // midnight, and not as an empty tag.
        n.DataEmissaoRps = QDateTime();
    });
    EXPECT_EQ(s(Elemento(semData.xml, QStringLiteral("data_emissao_recibo_provisorio"))), "30/12/1899");
    EXPECT_EQ(s(Elemento(semData.xml, QStringLiteral("hora_emissao_recibo_provisorio"))), "00:00:00");
    // The filter text is common to the date tag and the time tag, so one check covers both.
    EXPECT_TRUE(semData.alertas.filter(QStringLiteral("emissao_recibo")).isEmpty())
        << s(semData.alertas.join('\n'));
}

TEST(NFSeWIPM, GrupoRpsSoParaNumeroInteiro)
{
    const struct
    {
        const char *numero;
        // True when the number reads as a whole number other than zero. "0" has no group, just
        // like the empty text and those with letters.
        bool grupo;
        const char *arquivo;
    } casos[] = {
        {"123", true, "123.xml"}, {"00123", true, "00123.xml"}, {"0", false, "0.xml"},
        {"", false, ".xml"},      {"ABC", false, ".xml"},       {"RPS-123", false, "123.xml"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.numero);
        const Escrita e = escreverIPM([&](TNFSe &m) {
            completa(m);
            m.IdentificacaoRps.Numero = QString::fromLatin1(c.numero);
        });
        EXPECT_EQ(e.xml.contains(QLatin1String("<rps>")), c.grupo);
        // Without the group there is no number to compare. With it, the number is the text as
        // given: "00123" isn't cut down to 123.
        if (c.grupo) {
            EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("nro_recibo_provisorio"))), c.numero);
        }
        // The name doesn't depend on the group. It takes the digits of the number, so "RPS-123"
        // gives 123.xml although it has no group, and "ABC" leaves just the extension.
        EXPECT_EQ(s(e.arquivo), c.arquivo);
    }
}

TEST(NFSeWIPM, RaizComOIdentificadorQuandoHa)
{
    const struct
    {
        // identificador is the name of the root's attribute and numero its value. A name made of
        // blanks counts as none.
        const char *identificador, *numero, *raiz;
    } casos[] = {
        {"Id", "55", "<nfse Id=\"55\">"},
        {"", "55", "<nfse>"},
        {"  ", "55", "<nfse>"},
        // The number is the attribute's text, escaped.
        {"Id", "5\"5&", "<nfse Id=\"5&quot;5&amp;\">"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.identificador);
        const Escrita e = escreverIPM(
            [&](TNFSe &n) {
                completa(n);
                n.IdentificacaoRps.Numero = QString::fromLatin1(c.numero);
            },
            [&](TNFSeWClass &w) { w.Identificador = QString::fromLatin1(c.identificador); });
        // Each expected root includes its closing bracket, so "<nfse>" also proves that no
        // attribute was written.
        EXPECT_TRUE(e.xml.startsWith(QLatin1String(c.raiz))) << s(e.xml.left(40));
        EXPECT_TRUE(e.xml.endsWith(QLatin1String("</nfse>")));
    }
}

TEST(NFSeWIPM, RpsCanceladoLevaSituacaoENumeroSemPagamento)
{
    const Escrita e = escreverIPM([](TNFSe &n) {
        completa(n);
        n.Status = srCancelado;
        n.Numero = QStringLiteral("2045");
    });
    // valor_total is part of the expected text to prove that situacao and numero stand right
    // before it, in this order.
    EXPECT_TRUE(e.xml.contains(QLatin1String("<nf><situacao>C</situacao><numero>2045</numero><valor_total>")))
        << s(e.xml);
    // completa() does set EnderecoInformado to "S", so the tag is missing because of the
    // cancellation and not for want of a value.
    EXPECT_FALSE(e.xml.contains(QLatin1String("endereco_informado")));
    EXPECT_FALSE(e.xml.contains(QLatin1String("forma_pagamento")));
    // With the payment gone, the items are the last group before the root closes.
    EXPECT_TRUE(e.xml.endsWith(QLatin1String("</itens></nfse>")));

    // Normal: neither situacao nor numero in nf.
    const Escrita normal = escreverIPM(completa);
    // nf followed directly by valor_total leaves no room for situacao or numero between them.
    EXPECT_TRUE(normal.xml.contains(QLatin1String("<nf><valor_total>1500,00</valor_total>")))
        << s(normal.xml);
    EXPECT_TRUE(normal.xml.contains(QLatin1String("<forma_pagamento>")));
}

TEST(NFSeWIPM, DecimaisComVirgulaEOSeparadorDevolvido)
{
    // The writer is built by hand because the generator's options have to be read after the
    // writing, and Escrita is used elsewhere only for text, alerts and file name.
    TNFSe n;
    completa(n);
    n.Servico.Valores.ValorServicos = rtl::Currency(1234.5);
    n.Servico.Valores.DescontoIncondicionado = rtl::Currency(0.1);
    TNFSeW w(n);
    w.TrocarLayout(loIPM);
    EXPECT_TRUE(w.GerarXml()) << s(w.NFSeWClass().Gerador.ListaDeAlertas.join('\n'));
    const QString xml = w.NFSeWClass().Gerador.ArquivoFormatoXML;
    // The amount takes two places and no thousands separator: 1234.5 becomes 1234,50.
    EXPECT_EQ(s(Elemento(xml, QStringLiteral("valor_total"))), "1234,50");
    EXPECT_EQ(s(Elemento(xml, QStringLiteral("valor_desconto"))), "0,10");
    // The number of places differs by field: three for the quantity, six for the unit price and
    // four for the rate. Only the first item is compared.
    EXPECT_EQ(s(listas(xml, {QStringLiteral("unidade_quantidade"), QStringLiteral("unidade_valor_unitario"),
                             QStringLiteral("aliquota_item_lista_servico")})
                    .first()),
              "2,000|300,000000|5,0000");
    // The comma belongs to this writing alone. If it stayed in the options, whatever the same
    // generator wrote next would get commas too.
    EXPECT_EQ(w.NFSeWClass().Gerador.Opcoes.DecimalChar, QLatin1Char('.'));
}

TEST(NFSeWIPM, TresTiposDeTomador)
{
    const struct
    {
        const char *documento, *tipo, *estrangeiro, *esperado;
    } casos[] = {
        {"04.252.011/0001-10", "", "", "<tipo>J</tipo><cpfcnpj>04252011000110</cpfcnpj>"},
        {"123.456.789-09", "", "", "<tipo>F</tipo><cpfcnpj>12345678909</cpfcnpj>"},
        // Neither 11 nor 14 digits: a person.
        {"123", "", "", "<tipo>F</tipo><cpfcnpj>123</cpfcnpj>"},
        // The model's kind wins over the document's size.
        {"123.456.789-09", " J ", "", "<tipo>J</tipo><cpfcnpj>12345678909</cpfcnpj>"},
        {"", "", " P123456 ",
         "<identificador>P123456</identificador><tipo>E</tipo><estado>EX</estado><pais>Estados Unidos</pais>"
         "<cpfcnpj/>"},
        // Abroad whatever the kind says.
        {"", "F", "P123456", "<tipo>E</tipo>"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.documento);
        const Escrita e = escreverIPM([&](TNFSe &n) {
            completa(n);
            TDadosTomador &t = n.Tomador;
            t.IdentificacaoTomador.CpfCnpj = QString::fromLatin1(c.documento);
            // Tipo() hands out a reference, so this assignment changes the taker itself.
            t.IdentificacaoTomador.Tipo() = QString::fromLatin1(c.tipo);
            t.IdentificacaoTomador.DocTomadorEstrangeiro = QString::fromLatin1(c.estrangeiro);
            // Set for the domestic takers as well, to show that a state of EX doesn't make a taker
            // foreign. Only a filled foreign document does that.
            t.Endereco.UF = QStringLiteral("EX");
            t.Endereco.xPais = QStringLiteral("Estados Unidos");
        });
        EXPECT_TRUE(e.xml.contains(QLatin1String(c.esperado)))
            << s(Elemento(e.xml, QStringLiteral("tomador")));
        // contains() alone would still pass if two branches each wrote their kind.
        EXPECT_EQ(e.xml.count(QLatin1String("<tipo>")), 1);
    }
}

TEST(NFSeWIPM, ItensComAsSobrasDaNota)
{
    // The order here is the order of the columns between the bars in the expected lines below.
    const QStringList tags = {QStringLiteral("tributa_municipio_prestador"),
                              QStringLiteral("codigo_item_lista_servico"), QStringLiteral("descritivo"),
                              QStringLiteral("aliquota_item_lista_servico"), QStringLiteral("valor_issrf")};
    const Escrita e = escreverIPM([](TNFSe &n) {
        completa(n);
        n.Servico.Discriminacao = QStringLiteral("Servicos do mes");
        TItemServicoCollectionItem &a = *n.Servico.ItemServico.GetItem(0);
        // An item without a description takes the note's Discriminacao, "Servicos do mes" in the
        // first expected line.
        a.Descricao.clear();
        a.ItemListaServico = QStringLiteral("1.07");
        a.ValorIss = rtl::Currency(30);
        // This item has a rate of its own, 2, while its neighbours show 5,0000. The third item
        // gets no ISS value, so its last column is "-".
        TItemServicoCollectionItem &b = *n.Servico.ItemServico.GetItem(1);
        b.Aliquota = 2;
        b.ValorIss = rtl::Currency(5.01);
    });
    EXPECT_EQ(s(listas(e.xml, tags).join('\n')), "1|107|Servicos do mes|5,0000|30,0000\n"
                                                 "1|1401|Fonte ATX 500W|2,0000|5,0100\n"
                                                 "1|1401|Limpeza interna|5,0000|-");

    // No withheld ISS: no valor_issrf, whatever the items' ISS.
    const Escrita semRetencao = escreverIPM([](TNFSe &n) {
        completa(n);
        // The note's withheld ISS decides whether the items may show theirs: with zero here, the
        // 30 set on the first item isn't written.
        n.Servico.Valores.ValorIssRetido = rtl::Currency();
        n.Servico.ItemServico.GetItem(0)->ValorIss = rtl::Currency(30);
    });
    EXPECT_FALSE(semRetencao.xml.contains(QLatin1String("valor_issrf")));

    // Without the municipal taxation: "1" when the ISS is due where the
    // provider is, else "0".
    for (const auto &[incidencia, tributa] : {std::pair{3550308, "1"}, std::pair{3304557, "0"}}) {
        const Escrita m = escreverIPM([&](TNFSe &n) {
            completa(n);
            // Needed because completa() fills in "1", which would hide the choice made from the
            // place of incidence.
            n.Servico.CodigoTributacaoMunicipio.clear();
            n.Servico.MunicipioIncidencia = incidencia;
        });
        // The note has three items, so the same value is expected three times.
        EXPECT_EQ(s(listas(m.xml, {QStringLiteral("tributa_municipio_prestador")}).join(',')),
                  std::string(tributa) + ',' + tributa + ',' + tributa);
    }

    // No items: an empty itens group.
    const Escrita vazio = escreverIPM([](TNFSe &n) {
        completa(n);
        n.Servico.ItemServico.Clear();
    });
    // The group is written as an opening and a closing tag, unlike empty fields, which come out as
    // a single tag.
    EXPECT_TRUE(vazio.xml.contains(QLatin1String("<itens></itens>"))) << s(vazio.xml);
}

TEST(NFSeWIPM, FormaDePagamentoEParcelas)
{
    const struct
    {
        TnfseCondicaoPagamento condicao;
        const char *codigo;
    } codigos[] = {{cpAVista, "1"},
                   {cpAPrazo, "2"},
                   {cpNaApresentacao, "3"},
                   {cpCartaoDebito, "4"},
                   {cpCartaoCredito, "5"}};
    for (const auto &c : codigos)
        EXPECT_EQ(s(nfsenfsew_ipm::CodigoPagamentoIPM(c.condicao)), c.codigo);

    // Without QtdParcela: no parcelas, though the list holds two.
    const Escrita semQtd = escreverIPM([](TNFSe &n) {
        completa(n);
        // Zero alone suppresses the instalments. The payment type is still written, as "2", the
        // code of cpAPrazo in the table above.
        n.CondicaoPagamento.QtdParcela = 0;
    });
    EXPECT_TRUE(semQtd.xml.endsWith(
        QLatin1String("<forma_pagamento><tipo_pagamento>2</tipo_pagamento></forma_pagamento></nfse>")))
        << s(semQtd.xml);

    // With it, every instalment of the list, whatever the count says.
    const Escrita umaSo = escreverIPM([](TNFSe &n) {
        completa(n);
        // A count that disagrees with the list on purpose: one announced, two present. The count
        // only switches the group on, and the list gives its content.
        n.CondicaoPagamento.QtdParcela = 1;
    });
    EXPECT_EQ(umaSo.xml.count(QLatin1String("<parcela>")), 2);
    EXPECT_TRUE(umaSo.xml.contains(QLatin1String("<parcela><numero>2</numero><data_vencimento>10/05/2026</"
                                                 "data_vencimento><valor>672,62</valor></parcela>")));
}

} // namespace
