// The RPS writer of the Agili layout, versions 1.00 and 2: the reference set
// written byte for byte with and without a prefix (well-formed to xmllint),
// the layout's codes and CNAE mask in a complete note, with the size alerts
// of the 1.00 codes and CNAE that break the layout's bounds, the
// elements each version writes on its conditions, the municipalities'
// variants, and the provider's municipality that is no number.
#include "escrita_rps.h"
#include "esperados.h"
#include "nfsecodigos.h"
#include "nfsenfse.h"
#include "nfsenfsew.h"
#include "nfsenfsew_agili.h"
#include "radudfeexception.h"
#include "rps_referencia.h"
#include "xmllint_nfse.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using namespace escritarps;
using namespace nfsenfsew_agili;

// Writes RPS notes through the Agili writer and compares the XML, the alerts and the result flag
// with stored files, literal fragments and code tables. A test hands a fill function to
// escreverAgili, which picks the provider from the version, configures the writer and returns an
// Escrita. The fill function is usually completa, with comAjuste laying a change over it, so a
// difference in the output can be traced to that change. Where a test needs the writer itself, to
// generate twice or to read what was written before an exception, it drives TNFSeW directly and
// chooses the layout before it touches the writer class.
std::string s(const QString &t)
{
    return t.toStdString();
}

const QString kNameSpaceAgili = QStringLiteral("http://nfse.exemplo.gov.br/agili");

// Version ve100 selects proAgili and every other value selects proAgiliv2, so ve110 runs as
// version 2. Escrever gets the fill function and the configuration separately, which lets the same
// note be written in both versions.
Escrita escreverAgili(TVersaoNFSe versao, const std::function<void(TNFSe &)> &preencher,
                      const QString &prefixo4 = QString())
{
    return Escrever(loAgili, versao == TVersaoNFSe::ve100 ? proAgili : proAgiliv2, preencher,
                    [&](TNFSeWClass &c) {
                        c.VersaoNFSe = versao;
                        c.Prefixo4 = prefixo4;
                        c.Identificador = QStringLiteral("Id");
                        // The root's xmlns is this text, a slash and ServicoEnviar, so changing
                        // either one also changes the literal roots that ReferenciaIgualAoEsperado
                        // expects.
                        c.NameSpace = kNameSpaceAgili;
                        c.ServicoEnviar = QStringLiteral("tipos.xsd");
                    });
}

// The reference company note with everything the layout asks for: the
// provider's key, the place of incidence, the taker's street type and
// country, and items with their text, LC 116 code and discount.
void completa(TNFSe &n)
{
    // The shared case comes first because the assignments below overwrite parts of it; called
    // last, it could undo them.
    rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
    n.Prestador.ChaveAcesso = QString(32, QLatin1Char('K'));
    n.RegimeEspecialTributacao = retEstimativa;
    n.Servico.MunicipioIncidencia = 3550308;
    // With no municipal tax code, version 2 writes the CNAE as the activity. CasosDaVersao2 sets
    // "140101" over this note to show the code taking precedence.
    n.Servico.CodigoTributacaoMunicipio.clear();
    n.Servico.CodigoCnae = QStringLiteral("9511800");
    n.Servico.NumeroProcesso = QStringLiteral("PROC-1");
    n.Servico.Valores.OutrasRetencoes = rtl::Currency(2.5);
    TEndereco &e = n.Tomador.Endereco;
    e.TipoLogradouro = QStringLiteral("Rua");
    e.xMunicipio = QStringLiteral("São Paulo");
    e.CodigoPais = 1058;
    e.xPais = QStringLiteral("Brasil");
    // Three spellings of a service code: plain, with a leading zero and without the dot. They are
    // written as 14.01, 1.07 and 14.01. The loop below indexes this array by item, so the company
    // case may hold at most three items.
    const char *codigos[] = {"14.01", "01.07", "1401"};
    for (int i = 0; i < n.Servico.ItemServico.Count(); ++i) {
        TItemServicoCollectionItem &item = *n.Servico.ItemServico.GetItem(i);
        item.Discriminacao = item.Descricao;
        item.CodigoServico116() = QString::fromLatin1(codigos[i]);
        item.DescontoIncondicionado = rtl::Currency(1.0);
    }
}

// Runs base first and ajuste second, so the adjustment wins over what base filled in. Both
// functions are copied into the result, which can therefore outlive the arguments; whatever ajuste
// itself captured by reference must still be alive when the result is called.
std::function<void(TNFSe &)> comAjuste(const std::function<void(TNFSe &)> &base,
                                       const std::function<void(TNFSe &)> &ajuste)
{
    return [base, ajuste](TNFSe &n) {
        base(n);
        ajuste(n);
    };
}

// The name is the first part of the expected file's name: "Agili100" with the case "empresa" gives
// Agili100_empresa.xml.
const struct
{
    TVersaoNFSe versao;
    const char *nome;
} kVersoesAgili[] = {{TVersaoNFSe::ve100, "Agili100"}, {TVersaoNFSe::ve200, "Agili2"}};

TEST(NFSeWAgili, ReferenciaIgualAoEsperado)
{
    rpsreferencia::RelogioReferencia relogio;
    for (const auto &v : kVersoesAgili) {
        for (const auto &caso : rpsreferencia::Casos()) {
            const QString arquivo =
                QStringLiteral("nfse/rps/agili/%1_%2.xml").arg(QLatin1String(v.nome), caso.nome);
            const Escrita e = escreverAgili(v.versao, caso.preencher);
            // The helper reports a mismatch as text, so comparing with an empty string both fails
            // the test and prints the reason.
            EXPECT_EQ(s(teste::ConferirEsperado(arquivo, e.xml.toUtf8())), "") << s(arquivo);
            // This check gets the file's name and not the generated text. It vouches for the
            // writer's output only together with the comparison above, which ties the two.
            EXPECT_EQ(s(xmllintnfse::ErrosXmllint(arquivo)), "") << s(arquivo);
        }
        const QString ns3 = QStringLiteral("nfse/rps/agili/%1_empresa_ns3.xml").arg(QLatin1String(v.nome));
        const Escrita e = escreverAgili(v.versao, rpsreferencia::Caso(QStringLiteral("empresa")).preencher,
                                        QStringLiteral("ns3:"));
        EXPECT_EQ(s(teste::ConferirEsperado(ns3, e.xml.toUtf8())), "") << s(ns3);
        EXPECT_EQ(s(xmllintnfse::ErrosXmllint(ns3)), "") << s(ns3);
        EXPECT_TRUE(e.xml.startsWith(
            QStringLiteral("<ns3:Rps xmlns:ns3=\"%1/tipos.xsd\"><ns3:InfDeclaracao").arg(kNameSpaceAgili)))
            << s(e.xml.left(120));
        EXPECT_TRUE(e.xml.endsWith(QLatin1String("</ns3:InfDeclaracaoPrestacaoServico></ns3:Rps>")));
        // The lookahead finds any "<" that is not followed by "ns3:" or "/ns3:", that is, an
        // opening or closing tag that lost its prefix. "<Numero>" would match, "</ns3:Rps>" does
        // not.
        EXPECT_FALSE(e.xml.contains(QRegularExpression(QStringLiteral("<(?!/?ns3:)"))));
    }
    // Without a prefix the root declares the default namespace; ve110 is
    // version 2 as well, without the declaration's CodigoCnae of 2.00.
    const Escrita sem =
        escreverAgili(TVersaoNFSe::ve110, rpsreferencia::Caso(QStringLiteral("cpf")).preencher);
    // Two elements are called Rps here: the root, which carries the namespace, and the inner one,
    // which carries the Id made of "rps", the number 124 and the series A.
    EXPECT_TRUE(sem.xml.startsWith(
        QStringLiteral("<Rps xmlns=\"%1/tipos.xsd\"><InfDeclaracaoPrestacaoServico><Rps Id=\"rps124A\">")
            .arg(kNameSpaceAgili)))
        << s(sem.xml.left(160));
    EXPECT_FALSE(sem.xml.contains(QLatin1String("<CodigoCnae>")));
    // The counterpart of the check above: the same cpf note written as 2.00 does carry the CNAE,
    // so its absence in ve110 comes from the version and not from the note.
    EXPECT_EQ(s(Elemento(
                  escreverAgili(TVersaoNFSe::ve200, rpsreferencia::Caso(QStringLiteral("cpf")).preencher).xml,
                  QStringLiteral("CodigoCnae"))),
              "9511800");
}

// The tags the alerts name, in their order, each with the message.
QString TagsDosAlertas(const Escrita &e, const QString &mensagem)
{
    // Captures the word between a slash and an opening parenthesis, which is where an alert names
    // its element. An alert with another message gets a "?" after its tag, for example "Codigo?",
    // so an unexpected kind of alert breaks the comparison even when the tag is right.
    static const QRegularExpression tag(QStringLiteral("/(\\w+)\\("));
    QStringList tags;
    for (const QString &a : e.alertas)
        tags << tag.match(a).captured(1) + (a.contains(mensagem) ? QString() : QStringLiteral("?"));
    return tags.join(QLatin1Char(' '));
}

// The 1.00 codes of the layout ("-2") and the item's CNAE in the 1.00 mask
// ("95.1.1-8.00") are longer than the layout's bounds of one and seven: each
// is written in full with its size alert, so a complete 1.00 note writes
// with exactly these alerts.
const char *const kAlertasDaVersao100 = "Tipo Codigo Codigo Codigo CodigoCnae CodigoCnae CodigoCnae";

TEST(NFSeWAgili, NotaCompletaNasDuasVersoes)
{
    const Escrita v1 = escreverAgili(TVersaoNFSe::ve100, completa);
    // Size alerts alone turn the result false, although the text is still written to its end, as
    // the checks below show.
    EXPECT_FALSE(v1.resultado);
    // The first alert is the RPS type "-2". The three Codigo belong to the regime "-2", the
    // responsible "-1" and the exigibility "-1", two characters each, and the CNAE alerts come
    // from the three items.
    EXPECT_EQ(s(TagsDosAlertas(v1, QStringLiteral("Tamanho maior que o máximo permitido"))),
              kAlertasDaVersao100)
        << s(v1.alertas.join('\n'));
    // The layout's own codes, two characters long, and the CNAE in its mask.
    EXPECT_TRUE(v1.xml.contains(QLatin1String("<Serie>A</Serie><Tipo>-2</Tipo>")));
    EXPECT_TRUE(v1.xml.contains(
        QLatin1String("<RegimeEspecialTributacao><Codigo>-2</Codigo></RegimeEspecialTributacao>")));
    EXPECT_TRUE(v1.xml.contains(QLatin1String("<ResponsavelISSQN><Codigo>-1</Codigo></ResponsavelISSQN>")));
    EXPECT_TRUE(
        v1.xml.contains(QLatin1String("<ExigibilidadeISSQN><Codigo>-1</Codigo></ExigibilidadeISSQN>")));
    // The first item: its CNAE 9511800 appears in the mask, the discount is the 1.00 set by
    // completa, and the quantity has four decimals where version 2 writes two.
    EXPECT_TRUE(v1.xml.contains(QLatin1String(
        "<CodigoCnae>95.1.1-8.00</CodigoCnae><ItemLei116>14.01</ItemLei116><Quantidade>2.0000</Quantidade>"
        "<ValorServico>300.00</ValorServico><ValorDesconto>1.00</ValorDesconto>")))
        << s(v1.xml);
    // The activity takes the CNAE in the same mask, but unlike the items' CodigoCnae it raises no
    // alert.
    EXPECT_EQ(s(Elemento(v1.xml, QStringLiteral("CodigoAtividadeEconomica"))), "95.1.1-8.00");
    EXPECT_TRUE(v1.xml.contains(QLatin1String("<ISSQNRetido>1</ISSQNRetido>")));
    EXPECT_TRUE(v1.xml.contains(QLatin1String(
        "<MunicipioIncidencia><CodigoMunicipioIBGE>3550308</CodigoMunicipioIBGE></MunicipioIncidencia>")));
    EXPECT_TRUE(v1.xml.contains(QLatin1String("<ValorIrrf>15.00</ValorIrrf>")));
    EXPECT_TRUE(v1.xml.contains(QLatin1String("<ValorISSQNRecolher>70.00</ValorISSQNRecolher>")));
    EXPECT_TRUE(v1.xml.endsWith(QLatin1String("</ListaServico><Versao>1.00</Versao>"
                                              "</InfDeclaracaoPrestacaoServico></Rps>")));

    const Escrita v2 = escreverAgili(TVersaoNFSe::ve200, completa);
    EXPECT_TRUE(v2.resultado) << s(v2.alertas.join('\n'));
    EXPECT_TRUE(v2.xml.contains(QLatin1String("<Tipo>1</Tipo>")));
    // Version 2 writes the general code of the regime and not the "-2" of the Agili table, so the
    // expected value comes from the general conversion function.
    EXPECT_EQ(s(Elemento(v2.xml, QStringLiteral("RegimeEspecialTributacao"))),
              s(RegimeEspecialTributacaoToStr(retEstimativa)));
    // Here the CNAE stays the plain seven digits in both elements, so it raises no size alert. One
    // long literal is used because it also fixes the order of the elements.
    EXPECT_TRUE(
        v2.xml.contains(QLatin1String("<IssRetido>1</IssRetido><ResponsavelRetencao>1</ResponsavelRetencao>"
                                      "<CodigoAtividadeEconomica>9511800</CodigoAtividadeEconomica>"
                                      "<CodigoCnae>9511800</CodigoCnae><ExigibilidadeIss>1</ExigibilidadeIss>"
                                      "<BeneficioProcesso>PROC-1</BeneficioProcesso>"
                                      "<MunicipioIncidencia>3550308</MunicipioIncidencia>")))
        << s(v2.xml);
    // The second item was filled with "01.07"; the leading zero is dropped.
    EXPECT_TRUE(v2.xml.contains(QLatin1String("<ItemLei116>1.07</ItemLei116><Quantidade>1.00</Quantidade>")));
    EXPECT_FALSE(v2.xml.contains(QLatin1String("Versao")));
    EXPECT_FALSE(v2.xml.contains(QLatin1String("Observacao")));

    // Generating twice writes the same text.
    TNFSe n;
    completa(n);
    TNFSeW w(n);
    // The layout comes first because the version below is set on the writer object that
    // NFSeWClass() returns for the layout in use.
    w.TrocarLayout(loAgili);
    w.NFSeWClass().VersaoNFSe = TVersaoNFSe::ve100;
    w.GerarXml();
    // Kept as a copy. A reference to the generator's text would show the second result on both
    // sides of the comparison, which would then hold even if the second run had appended to the
    // first.
    const QString primeira = w.NFSeWClass().Gerador.ArquivoFormatoXML;
    w.GerarXml();
    EXPECT_EQ(s(w.NFSeWClass().Gerador.ArquivoFormatoXML), s(primeira));
}

TEST(NFSeWAgili, CasosDaVersao100)
{
    const auto v100 = [](const std::function<void(TNFSe &)> &ajuste) {
        return escreverAgili(TVersaoNFSe::ve100, comAjuste(completa, ajuste));
    };
    // No regime: no group at all.
    const Escrita nenhum = v100([](TNFSe &n) { n.RegimeEspecialTributacao = retNenhum; });
    EXPECT_FALSE(nenhum.xml.contains(QLatin1String("RegimeEspecialTributacao")));
    // One Codigo fewer than in the complete note, because the regime's group, with its
    // two-character code, is gone.
    EXPECT_EQ(s(TagsDosAlertas(nenhum, QStringLiteral("Tamanho maior que o máximo permitido"))),
              "Tipo Codigo Codigo CodigoCnae CodigoCnae CodigoCnae")
        << s(nenhum.alertas.join('\n'));

    // A taker with only a state registration besides the name, no contact.
    const Escrita soIe = v100([](TNFSe &n) {
        // A fresh taker drops the address, contact and documents that completa filled in, so just
        // the two fields set below remain.
        n.Tomador = TDadosTomador();
        n.Tomador.RazaoSocial = QStringLiteral("Cliente Sem Contato");
        n.Tomador.IdentificacaoTomador.InscricaoEstadual = QStringLiteral("110042490114");
    });
    EXPECT_TRUE(soIe.xml.contains(QLatin1String("<DadosTomador>")));
    // The name is enough to open DadosTomador, but the state registration alone is not written.
    EXPECT_FALSE(soIe.xml.contains(QLatin1String("InscricaoEstadual")));
    EXPECT_FALSE(soIe.xml.contains(QLatin1String("<Contato>")));

    // Abroad: LocalEndereco 2, the foreign address, no identification.
    const Escrita fora = v100([](TNFSe &n) {
        n.Tomador.Endereco.UF = QStringLiteral("EX");
        n.Tomador.Endereco.CodigoPais = 2496;
        n.Tomador.Endereco.xPais = QStringLiteral("Estados Unidos");
    });
    EXPECT_FALSE(fora.xml.contains(QLatin1String("IdentificacaoTomador")));
    EXPECT_TRUE(fora.xml.contains(QLatin1String(
        "<LocalEndereco>2</LocalEndereco><EnderecoExterior><Descricao>Rua das Flores</Descricao><Pais>"
        "<CodigoPaisBacen>2496</CodigoPaisBacen><Descricao>Estados "
        "Unidos</Descricao></Pais></EnderecoExterior>")))
        << s(fora.xml);

    // The withholding responsible: the provider is "-3", the intermediary "-2".
    for (const auto &[responsavel, codigo] :
         {std::pair{rrPrestador, "-3"}, std::pair{rrIntermediario, "-2"}}) {
        const Escrita e = v100([r = responsavel](TNFSe &n) { n.Servico.ResponsavelRetencao = r; });
        EXPECT_TRUE(e.xml.contains(QStringLiteral("<ResponsavelISSQN><Codigo>%1</Codigo>").arg(codigo)))
            << codigo;
    }
    // A substituted note's digits before the RPS.
    const Escrita substituta = v100([](TNFSe &n) { n.NfseSubstituida = QStringLiteral("2026/88"); });
    // Only the digits of "2026/88" are kept, and the element stands between the provider's
    // identification and the inner Rps.
    EXPECT_TRUE(substituta.xml.contains(
        QLatin1String("</IdentificacaoPrestador><NfseSubstituida>202688</NfseSubstituida><Rps Id=")));
    // A Simples Nacional optant pays no ISS of its own here.
    const Escrita optante = v100([](TNFSe &n) { n.OptanteSimplesNacional = snSim; });
    // The complete note writes 70.00 in this element, so its absence here is due to the option
    // alone.
    EXPECT_FALSE(optante.xml.contains(QLatin1String("ValorISSQNRecolher")));

    // A number with letters gives its digits; the series stays as it is.
    const Escrita letras = v100([](TNFSe &n) {
        n.IdentificacaoRps.Numero = QStringLiteral("RPS-15");
        n.IdentificacaoRps.Serie = QStringLiteral("B1");
    });
    EXPECT_TRUE(
        letras.xml.contains(QLatin1String("<Rps Id=\"rps15B1\"><IdentificacaoRps><Numero>15</Numero>")));
    // The file name is made of the digits of the Id: "rps15B1" leaves 15 and 1, which gives 151.
    EXPECT_EQ(s(letras.arquivo), "151.xml");

    // The codes of every value.
    for (const auto &[tipo, codigo] : {std::pair{trRPS, "-2"}, std::pair{trNFConjugada, "-4"},
                                       std::pair{trCupom, "-5"}, std::pair{trNenhum, ""}})
        EXPECT_EQ(s(AgiliTipoRPSToStr(tipo)), codigo);
    // A regime without a code in this layout gives an empty text, the same as no regime:
    // retMicroempresaMunicipal is such a case.
    for (const auto &[regime, codigo] :
         {std::pair{retNenhum, ""}, std::pair{retEstimativa, "-2"}, std::pair{retCooperativa, "-4"},
          std::pair{retMicroempresarioIndividual, "-5"}, std::pair{retMicroempresarioEmpresaPP, "-6"},
          std::pair{retMicroempresaMunicipal, ""}})
        EXPECT_EQ(s(AgiliRegimeEspecialTributacaoToStr(regime)), codigo);
    EXPECT_EQ(s(AgiliExigibilidadeISSToStr(exiISSFixo)), "-8");
    EXPECT_EQ(s(AgiliExigibilidadeISSToStr(exiSuspensaProcessoAdministrativo)), "-7");
    EXPECT_EQ(s(AgiliSimNaoToStr(snNao)), "0");
}

TEST(NFSeWAgili, CasosDaVersao2)
{
    const auto v2 = [](const std::function<void(TNFSe &)> &ajuste) {
        return escreverAgili(TVersaoNFSe::ve200, comAjuste(completa, ajuste));
    };
    // No place of incidence: "0", too short.
    const Escrita zero = v2([](TNFSe &n) { n.Servico.MunicipioIncidencia = 0; });
    // The value is written even though it is too short; the alert comes in addition to the element
    // and does not replace it.
    EXPECT_EQ(s(Elemento(zero.xml, QStringLiteral("MunicipioIncidencia"))), "0");
    EXPECT_TRUE(TemAlerta(zero, QStringLiteral("MunicipioIncidencia"), QStringLiteral("menor que o mínimo")))
        << s(zero.alertas.join('\n'));

    // The responsible only for an ISS that is withheld (or substituted).
    const struct
    {
        SituacaoIssRetido retido;
        ResponsavelRetencaoNFSe responsavel;
        // A null codigo means that ResponsavelRetencao must be missing. The flag and the
        // responsible are independent: substitution gives flag "0" and still names the provider as
        // "2", while a withheld ISS with the intermediary gives flag "1" and no responsible, since
        // version 2 has no code for it here.
        const char *flag, *codigo;
    } responsaveis[] = {{irRetencao, rrTomador, "1", "1"},
                        {irRetencao, rrPrestador, "1", "2"},
                        {irSubstituicao, rrPrestador, "0", "2"},
                        {irRetencao, rrIntermediario, "1", nullptr},
                        {irNormal, rrTomador, "0", nullptr}};
    for (const auto &r : responsaveis) {
        const Escrita e = v2([&](TNFSe &n) {
            n.Servico.Valores.IssRetido = r.retido;
            n.Servico.ResponsavelRetencao = r.responsavel;
        });
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("IssRetido"))), r.flag);
        const QString codigo = Elemento(e.xml, QStringLiteral("ResponsavelRetencao"));
        // Elemento gives a null string for an element that is not there, so isNull is asked for
        // and not isEmpty, which would also accept an empty element.
        if (r.codigo)
            EXPECT_EQ(s(codigo), r.codigo);
        else
            EXPECT_TRUE(codigo.isNull());
    }

    // The flat address of version 2 and its shorter limits.
    const Escrita e = v2([](TNFSe &n) { n.Tomador.Endereco.Bairro = QString(31, QLatin1Char('b')); });
    EXPECT_TRUE(e.xml.contains(QLatin1String("<CodigoMunicipio>3550308</CodigoMunicipio><Uf>SP</Uf>"
                                             "<CodigoPais>1058</CodigoPais><Cep>01001000</Cep></Endereco>")))
        << s(e.xml);
    EXPECT_TRUE(TemAlerta(e, QStringLiteral("Bairro"), QStringLiteral("maior que o máximo")));
    // Without a tax code the activity is the CNAE as stored.
    const Escrita cnae = v2([](TNFSe &n) { n.Servico.CodigoCnae = QStringLiteral("9511-8/00"); });
    // Version 2 copies the text with its punctuation, where 1.00 would bring the same CNAE into
    // its mask as 95.1.1-8.00.
    EXPECT_EQ(s(Elemento(cnae.xml, QStringLiteral("CodigoAtividadeEconomica"))), "9511-8/00");
    const Escrita tributacao =
        v2([](TNFSe &n) { n.Servico.CodigoTributacaoMunicipio = QStringLiteral("140101"); });
    EXPECT_EQ(s(Elemento(tributacao.xml, QStringLiteral("CodigoAtividadeEconomica"))), "140101");
}

TEST(NFSeWAgili, MunicipiosDaCamada)
{
    const struct
    {
        const char *municipio, *tag;
        const char *itens100, *itens2; // the elements before ValorServico
        // Whether version 2 writes a CodigoCnae at all. None of the itens2 lists has one, so this
        // concerns the declaration's own element.
        bool cnae200;
    } municipios[] = {
        {"3550308", "CodigoAtividadeEconomica", "CodigoCnae ItemLei116 Quantidade", "ItemLei116 Quantidade",
         true},
        {"1505031", "CodigoCnaeAtividadeEconomica", "Quantidade", "ItemLei116 Quantidade", true},
        {"5104526", "CodigoCnaeAtividadeEconomica", "ItemLei116 Quantidade", "ItemLei116 Quantidade", true},
        {"5105150", "ItemLei116AtividadeEconomica", "Quantidade", "Quantidade", false},
        {"5107305", "ItemLei116AtividadeEconomica", "CodigoCnae ItemLei116 Quantidade",
         "ItemLei116 Quantidade", true},
    };
    // Takes the shortest stretch from the end of a Discriminacao to the next ValorServico. match()
    // stops at the first one, so the lists describe the first item.
    const QRegularExpression item(QStringLiteral("</Discriminacao>(.*?)<ValorServico>"));
    // Matches opening tags without attributes; closing tags fail on their slash.
    // "<ItemLei116>14.01</ItemLei116><Quantidade>2.0000</Quantidade>" thus becomes "ItemLei116
    // Quantidade".
    const QRegularExpression tag(QStringLiteral("<(\\w+)>"));
    const auto elementos = [&](const QString &xml) {
        QStringList tags;
        const QString trecho = item.match(xml).captured(1);
        for (const auto &m : tag.globalMatch(trecho))
            tags << m.captured(1);
        return tags.join(QLatin1Char(' '));
    };
    for (const auto &m : municipios) {
        SCOPED_TRACE(m.municipio);
        const auto preencher = comAjuste(completa, [&](TNFSe &n) {
            // The variant follows the municipality in the provider's address. The place of
            // incidence stays 3550308 in every row, so it cannot be what makes the rows differ.
            n.PrestadorServico.Endereco.CodigoMunicipio = QString::fromLatin1(m.municipio);
        });
        const Escrita v1 = escreverAgili(TVersaoNFSe::ve100, preencher);
        const Escrita v2 = escreverAgili(TVersaoNFSe::ve200, preencher);
        EXPECT_FALSE(Elemento(v1.xml, QString::fromLatin1(m.tag)).isNull());
        EXPECT_FALSE(Elemento(v2.xml, QString::fromLatin1(m.tag)).isNull());
        EXPECT_EQ(s(elementos(v1.xml)), m.itens100);
        EXPECT_EQ(s(elementos(v2.xml)), m.itens2);
        EXPECT_EQ(v2.xml.contains(QLatin1String("<CodigoCnae>")), m.cnae200);
        // Only the 1.00 codes and the CNAE of the items that carry one alert.
        const qsizetype cnaes = elementos(v1.xml).startsWith(QLatin1String("CodigoCnae")) ? 3 : 0;
        EXPECT_EQ(v1.alertas.size(), 4 + cnaes) << s(v1.alertas.join('\n'));
        EXPECT_TRUE(v2.resultado) << s(v2.alertas.join('\n'));
    }

    // A provider's municipality that is no number stops the writer before
    // the activity, naming the element and the text.
    for (const char *codigo : {"", "35A0308"}) {
        TNFSe n;
        completa(n);
        // The second text has the length of a municipality code but holds a letter. It is refused
        // as a whole, not reduced to its digits as the RPS number is.
        n.PrestadorServico.Endereco.CodigoMunicipio = QString::fromLatin1(codigo);
        TNFSeW w(n);
        w.TrocarLayout(loAgili);
        // The writer is driven directly so that w outlives the exception and its unfinished text
        // can be read below.
        try {
            w.GerarXml();
            ADD_FAILURE() << "no exception for '" << codigo << "'";
        } catch (const ERADuException &e) {
            // The offending text closes the message, so for the empty code the message ends in the
            // space after the full stop.
            EXPECT_EQ(s(e.message()), s(QStringLiteral("Tag <CODIGOMUNICIPIO> com conteúdo inválido. ") +
                                        QString::fromLatin1(codigo)));
        }
        // What was written before the exception stays in the generator. No version is set here,
        // and the text ends in ResponsavelISSQN, an element of 1.00, so the writer starts out in
        // that version.
        const QString &xml = w.NFSeWClass().Gerador.ArquivoFormatoXML;
        EXPECT_TRUE(xml.endsWith(QLatin1String("</ResponsavelISSQN>"))) << s(xml.right(60));
    }
}

TEST(NFSeWAgili, CodigosFormatadosENomeDoArquivo)
{
    const struct
    {
        // The mask needs exactly seven digits once the punctuation is removed: "9511-8/00" becomes
        // 9511800 and then 95.1.1-8.00. Six or eight digits come back unmasked.
        const char *entrada, *cnae;
    } cnaes[] = {{"9511-8/00", "95.1.1-8.00"},
                 {"9511800", "95.1.1-8.00"},
                 {"951180", "951180"},
                 {"", ""},
                 {"95118001", "95118001"}};
    for (const auto &c : cnaes)
        EXPECT_EQ(s(FormatarCnae(QString::fromLatin1(c.entrada))), c.cnae) << c.entrada;
    const struct
    {
        // The results follow from reading the digits as one number and setting a dot before the
        // last two: "01.07" gives 107 and 1.07, "14.01.01" gives 140101 and 1401.01. A single
        // digit gets no dot, and an empty text counts as 0.
        const char *entrada, *codigo;
    } itens[] = {{"01.07", "1.07"}, {"1401", "14.01"}, {"7", "7"}, {"", "0"}, {"14.01.01", "1401.01"}};
    for (const auto &i : itens)
        EXPECT_EQ(s(CodigoItemAgili(QString::fromLatin1(i.entrada))), i.codigo) << i.entrada;

    // Before any generation the name is the extension alone.
    TNFSe n;
    TNFSeW w(n);
    w.TrocarLayout(loAgili);
    // The name comes from the digits of the Id, and this new note has none yet.
    EXPECT_EQ(s(w.NFSeWClass().ObterNomeArquivo()), ".xml");
    EXPECT_EQ(s(w.NFSeWClass().NomeClasse()), "TNFSeW_Agili");
}

} // namespace
