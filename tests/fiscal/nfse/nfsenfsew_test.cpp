// The RPS writer front and the ABRASF 1 writer: layout swaps, the provider
// rows against the provider table, the reference set written byte for byte
// and checked against the published schema, the alerts and the rulings on
// escaping.
#include "escrita_rps.h"
#include "esperados.h"
#include "nfsenfse.h"
#include "nfsenfsew.h"
#include "nfsenfsew_abrasfv1.h"
#include "nfseprovedores.h"
#include "radudfeexception.h"
#include "radudfexslibxml2.h"
#include "rps_referencia.h"
#include "testutil.h"

#include <QSet>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

using nfsenfsew_abrasfv1::LinhaDoProvedor;
using nfsenfsew_abrasfv1::TLinhaABRASFv1;

const QString kNameSpaceAbrasf1 = QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");

// The settings the issuing side would copy from the provider's files.
void configurar(TNFSeWClass &w, TnfseProvedor provedor, const QString &prefixo = QString())
{
    w.Provedor = provedor;
    w.Prefixo4 = prefixo;
    // Becomes the name of the attribute that carries the identifier, as in <InfRps id="124A">.
    w.Identificador = QStringLiteral("id");
    w.NameSpace = kNameSpaceAbrasf1;
    // A test that wants a types file must set it after this call, which would otherwise clear it.
    w.DefTipos.clear();
    w.ServicoEnviar = QStringLiteral("servico_enviar_lote_rps_envio.xsd");
}

// Holds copies taken from the writer, which is gone when escrever returns. The test at the end of
// the file stands outside this namespace and uses the type of the same name from escritarps.
struct Escrita
{
    QString xml;
    QStringList alertas;
    bool resultado = false;
};

// Fills an RPS, writes it in the ABRASF 1 layout and hands back text, alerts and result. The
// adjustment runs after the common settings and can therefore replace any of them.
Escrita escrever(TnfseProvedor provedor, const std::function<void(TNFSe &)> &preencher, const QString &prefixo = {},
                 const std::function<void(TNFSeWClass &)> &ajustar = {})
{
    // Declared before the writer front and so destroyed after it, because the writer keeps a
    // pointer to this object.
    TNFSe n;
    preencher(n);
    TNFSeW w(n);
    // The layout comes before the settings: changing it puts a new writer with default settings in
    // place, and whatever was set earlier would be lost.
    w.TrocarLayout(loABRASFv1);
    configurar(w.NFSeWClass(), provedor, prefixo);
    if (ajustar)
        ajustar(w.NFSeWClass());
    Escrita e;
    // Text and alerts are read only after this call, which is what fills them.
    e.resultado = w.GerarXml();
    e.xml = w.NFSeWClass().Gerador.ArquivoFormatoXML;
    e.alertas = w.NFSeWClass().Gerador.ListaDeAlertas;
    return e;
}

QString nomeProvedor(TnfseProvedor p)
{
    // Drops the three letters "pro" of the enumerator, so proGINFES gives "GINFES", the form used
    // in the names of the expected files.
    return NomeEnumeradoNFSe(p).mid(3);
}

// One provider per distinct row: the first of the table with that row.
QList<TnfseProvedor> provedoresDeLinhasDistintas()
{
    QList<TnfseProvedor> r;
    QList<TLinhaABRASFv1> vistas;
    for (TnfseProvedor p : nfsenfsew_abrasfv1::ProvedoresComLinha()) {
        TLinhaABRASFv1 l = LinhaDoProvedor(p);
        // The provider is blanked before the comparison; with it in place, two providers with the
        // same settings would still count as different rows.
        l.provedor = proNenhum;
        // The first provider met with a row stands for it, so the order of the table decides whose
        // name the expected files carry.
        if (!vistas.contains(l)) {
            vistas.append(l);
            r.append(p);
        }
    }
    return r;
}

// The RPS as the schema wants it sent: inside a batch of one.
QString emLote(const QString &rps)
{
    // The batch declares the layout's namespace as the default one. That lets the prefixed form
    // validate too: its Rps root has no prefix and declares just xmlns:ns4, so it takes its own
    // namespace from here.
    return QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"%1\"><LoteRps id=\"L1\"><NumeroLote>1</NumeroLote>"
                          "<Cnpj>11222333000181</Cnpj><InscricaoMunicipal>12345</InscricaoMunicipal>"
                          "<QuantidadeRps>1</QuantidadeRps><ListaRps>%2</ListaRps></LoteRps></EnviarLoteRpsEnvio>")
        .arg(kNameSpaceAbrasf1, rps);
}

QString errosDeEsquemaAbrasf1(const QString &xml)
{
    dfexml::FalhaSchema falha = dfexml::FalhaSchema::Nenhuma;
    dfexml::ErroXml erro;
    const QString esquema = testutil::sourcePath(QStringLiteral("schemas/nfse/abrasf-1.00/nfse.xsd"));
    if (dfexml::ValidarComSchema(xml, esquema, falha, erro))
        return QString();
    // A failure without a message still gives a non-empty text with its number, because an empty
    // one means the XML is valid.
    return erro.mensagem.isEmpty() ? QStringLiteral("falha %1").arg(int(falha)) : erro.mensagem;
}

// Rows whose RPS is the plain ABRASF 1 form and so must pass the schema;
// the others write elements of their own (CpfCnpj in the provider, the
// taker's contact outside Contato, ItensServico, a payment condition...).
bool linhaNoEsquemaAbrasf1(const TLinhaABRASFv1 &l)
{
    using namespace nfsenfsew_abrasfv1;
    // One departure is enough to exclude a row. Besides the flags for extra or changed elements,
    // the place of IssRetido counts: it has to come right after ValorIss.
    return !l.semOptanteIncentivador && !l.valorTotalRecebido && !l.itensServico && !l.prestadorCpfCnpj &&
           !l.enderecoCidadeEstado && !l.contatoDireto && !l.municipioPrestacaoServico &&
           l.formaPagamento == TFormaPagamento::SemPagamento && !l.informacoesComplementares &&
           !l.outrasInformacoes && l.formaItemLista != TFormaItemLista::Omitido &&
           l.defTipos != TDefTipos::DoServicoEnviar && l.posicaoIssRetido == TPosicaoIssRetido::AposValorIss;
}

TEST(NFSeWFront, TrocarLayoutGuardaOuRenovaOEscritor)
{
    TNFSe n;
    TNFSeW w(n);
    // Without a layout the front still holds a writer object, the base class, whose methods can be
    // called but throw.
    EXPECT_EQ(w.LayOutXML(), loNone);
    // Caught by hand instead of with EXPECT_THROW because the message is checked as well.
    try {
        w.GerarXml();
        FAIL() << "sem escritor, GerarXml deveria falhar";
    } catch (const VOVUrURaZazerurar &e) {
        EXPECT_EQ(e.message(), QStringLiteral("TNFSeWClass.GerarXml, não implementado"));
    }
    EXPECT_THROW(w.NFSeWClass().ObterNomeArquivo(), VOVUrURaZazerurar);

    w.TrocarLayout(loABRASFv1);
    // The address is kept to tell a retained writer from a new one. Asking for the layout already
    // in use must keep both the object and its settings.
    TNFSeWClass *primeiro = &w.NFSeWClass();
    primeiro->QuebradeLinha = QStringLiteral("ENTER");
    primeiro->Prefixo4 = QStringLiteral("ns4:");
    w.TrocarLayout(loABRASFv1);
    EXPECT_EQ(&w.NFSeWClass(), primeiro);
    EXPECT_EQ(w.NFSeWClass().Prefixo4, QStringLiteral("ns4:"));

    // A layout without a writer of its own here falls back to the base class, which refuses to
    // generate. The swap also discards the earlier writer, so primeiro is not used from here on.
    w.TrocarLayout(loElotech);
    EXPECT_EQ(w.NFSeWClass().NomeClasse(), QStringLiteral("TNFSeWClass"));
    EXPECT_THROW(w.GerarXml(), VOVUrURaZazerurar);
    w.TrocarLayout(loABRASFv1);
    // Taken after the last swap, since each change of layout replaces the object behind the
    // reference.
    const TNFSeWClass &novo = w.NFSeWClass();
    EXPECT_EQ(novo.NomeClasse(), QStringLiteral("TNFSeW_ABRASFv1"));
    // The new writer still points to the caller's RPS, but its settings are back to the defaults:
    // the line break is ";" again and not the "ENTER" set on the first writer. Settings therefore
    // have to be given again after each change of layout.
    EXPECT_EQ(novo.NFSe, &n);
    EXPECT_EQ(novo.QuebradeLinha, QStringLiteral(";"));
    EXPECT_EQ(novo.VersaoDados, QStringLiteral("1.0"));
    EXPECT_TRUE(novo.Prefixo4.isEmpty() && novo.Identificador.isEmpty() && novo.NameSpace.isEmpty() &&
                novo.DefTipos.isEmpty() && novo.ServicoEnviar.isEmpty() && novo.AtributoNS.isEmpty());
    EXPECT_EQ(novo.Provedor, proNenhum);
    EXPECT_EQ(novo.Gerador.IgnorarTagNivel,
              QStringLiteral("|?xml version|NFSe xmlns|infNFSe versao|obsCont|obsFisco|"));
}

TEST(NFSeWFront, DuasGeracoesDaoOMesmoTexto)
{
    rpsreferencia::RelogioReferencia relogio;
    TNFSe n;
    rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
    n.Servico.ItemListaServico.clear(); // one alert, which must not pile up
    TNFSeW w(n);
    w.TrocarLayout(loABRASFv1);
    configurar(w.NFSeWClass(), proGINFES);
    // Set after configurar, which clears it. The file name is then appended to the namespace after
    // a slash, as the root checked at the end shows.
    w.NFSeWClass().DefTipos = QStringLiteral("tipos_v01.xsd");
    EXPECT_FALSE(w.GerarXml());
    // Copied before the second run, which writes into the same generator.
    const QString primeiro = w.NFSeWClass().Gerador.ArquivoFormatoXML;
    const QStringList alertas = w.NFSeWClass().Gerador.ListaDeAlertas;
    EXPECT_FALSE(w.GerarXml());
    EXPECT_EQ(w.NFSeWClass().Gerador.ArquivoFormatoXML, primeiro);
    EXPECT_EQ(w.NFSeWClass().Gerador.ListaDeAlertas.join('\n').toStdString(), alertas.join('\n').toStdString());
    // The comparison above shows that the second run adds nothing; the count pins the list to the
    // one alert of the emptied service item.
    EXPECT_EQ(alertas.size(), 1);
    EXPECT_TRUE(primeiro.startsWith(QStringLiteral("<Rps xmlns=\"%1/tipos_v01.xsd\">").arg(kNameSpaceAbrasf1)));
}

TEST(NFSeWABRASFv1, UmaLinhaPorProvedorDoLeiaute)
{
    // Built by walking the whole enumeration, so a provider moved into or out of the layout shows
    // up here even if nobody touched the rows.
    QSet<TnfseProvedor> doLeiaute;
    for (int i = 0; i < QuantidadeEnumeradoNFSe<TnfseProvedor>(); ++i)
        if (LayoutDoProvedor(TnfseProvedor(i)) == loABRASFv1)
            doLeiaute.insert(TnfseProvedor(i));
    const QList<TnfseProvedor> linhas = nfsenfsew_abrasfv1::ProvedoresComLinha();
    EXPECT_EQ(linhas.size(), 34);
    EXPECT_EQ(QSet<TnfseProvedor>(linhas.begin(), linhas.end()), doLeiaute);
    // A set hides repetitions, so the comparison above would pass with a provider listed twice.
    // The size of the list against that of its set catches it.
    EXPECT_EQ(QSet<TnfseProvedor>(linhas.begin(), linhas.end()).size(), linhas.size()) << "linha repetida";
}

TEST(NFSeWABRASFv1, ReferenciaIgualAoEsperadoPorLinha)
{
    rpsreferencia::RelogioReferencia relogio;
    // Providers that share a row would give the same text, so one of each is enough.
    const QList<TnfseProvedor> provedores = provedoresDeLinhasDistintas();
    // These names must stay the representatives of their rows. If one of them became equal to an
    // earlier row it would drop out of the list, and its expected files would silently stop being
    // compared.
    for (const char *nome : {"GINFES", "Betha", "ISSNet", "SimplISS", "NFSeBrasil", "Publica", "Recife", "Pronim"})
        EXPECT_TRUE(std::any_of(provedores.begin(), provedores.end(),
                                [&](TnfseProvedor p) { return nomeProvedor(p) == QLatin1String(nome); }))
            << nome;
    for (TnfseProvedor p : provedores) {
        for (const auto &caso : rpsreferencia::Casos()) {
            // For example, GINFES with the case "cpf" is compared with
            // nfse/rps/abrasfv1/GINFES_cpf.xml.
            const QString arquivo = QStringLiteral("nfse/rps/abrasfv1/%1_%2.xml").arg(nomeProvedor(p), caso.nome);
            EXPECT_EQ(teste::ConferirEsperado(arquivo, escrever(p, caso.preencher).xml.toUtf8()).toStdString(), "");
        }
        // With an element prefix the root declares it; a root written
        // without a namespace cannot, so those rows have no prefixed form.
        if (LinhaDoProvedor(p).raizSemNameSpace)
            continue;
        // The prefixed form is compared for the case "empresa" alone, as the prefix changes the
        // names of elements and not the choice of them.
        const QString arquivo = QStringLiteral("nfse/rps/abrasfv1/%1_empresa_ns4.xml").arg(nomeProvedor(p));
        EXPECT_EQ(teste::ConferirEsperado(arquivo,
                                          escrever(p, rpsreferencia::Caso(QStringLiteral("empresa")).preencher,
                                                   QStringLiteral("ns4:"))
                                              .xml.toUtf8())
                      .toStdString(),
                  "");
    }
}

TEST(NFSeWABRASFv1, LinhasNoEspacoDoLeiauteValidamNoEsquema)
{
    rpsreferencia::RelogioReferencia relogio;
    // Counts the rows that pass the filter; without the minimum asked for at the end, a filter
    // that turned every row away would leave the test green with nothing validated.
    int validados = 0;
    for (TnfseProvedor p : provedoresDeLinhasDistintas()) {
        if (!linhaNoEsquemaAbrasf1(LinhaDoProvedor(p)))
            continue;
        ++validados;
        for (const auto &caso : rpsreferencia::Casos()) {
            // The schema takes the operation natures as the codes 50 to 79,
            // which the one-character field of the layout reports with a size
            // alert but writes in full.
            const auto preencher = [&](TNFSe &n) {
                // The case goes first, so that its own operation nature does not replace the one
                // the schema takes.
                caso.preencher(n);
                n.NaturezaOperacao = no51;
            };
            // Each case is validated both with the layout's namespace as the default and with it
            // bound to a prefix.
            for (const QString &prefixo : {QString(), QStringLiteral("ns4:")})
                EXPECT_EQ(errosDeEsquemaAbrasf1(emLote(escrever(p, preencher, prefixo).xml)).toStdString(), "")
                    << nomeProvedor(p).toStdString() << " " << caso.nome.toStdString() << " "
                    << prefixo.toStdString();
        }
    }
    EXPECT_GE(validados, 8);
}

TEST(NFSeWABRASFv1, PrefixoNosElementosEEspacoNaRaiz)
{
    rpsreferencia::RelogioReferencia relogio;
    // The root stays without the prefix and only declares it, while the elements inside carry it.
    // The identifier joins number and series, 124 and "A".
    const QString xml = escrever(proGINFES, rpsreferencia::Caso(QStringLiteral("cpf")).preencher,
                                 QStringLiteral("ns4:"))
                            .xml;
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<Rps xmlns:ns4=\"%1\"><ns4:InfRps id=\"124A\"><ns4:IdentificacaoRps>")
                                   .arg(kNameSpaceAbrasf1)))
        << xml.left(160).toStdString();
    EXPECT_TRUE(xml.endsWith(QStringLiteral("</ns4:InfRps></Rps>")));
    // A single unprefixed Numero would mean that an element was written past the prefix.
    EXPECT_FALSE(xml.contains(QLatin1String("<Numero>")));
}

TEST(NFSeWABRASFv1, Alertas)
{
    rpsreferencia::RelogioReferencia relogio;
    const auto caso = [](const char *nome) { return rpsreferencia::Caso(QString::fromLatin1(nome)).preencher; };

    // An RPS without a taker writes Tomador empty and raises nothing.
    const Escrita semTomador = escrever(proGINFES, caso("substituto"));
    // The result is true because there is no alert; an absent taker is a valid RPS and not a
    // missing value.
    EXPECT_TRUE(semTomador.resultado);
    EXPECT_TRUE(semTomador.alertas.isEmpty()) << semTomador.alertas.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(semTomador.xml.contains(QLatin1String("<Tomador/>")));

    // Eleven items: all written, one alert.
    const Escrita onzeItens = escrever(proSimplISS, [&](TNFSe &n) {
        // The case brings three items of its own, and the eight added here make eleven, one above
        // the maximum of ten.
        caso("empresa")(n);
        for (int i = 0; i < 8; ++i) {
            TItemServicoCollectionItem &item = *n.Servico.ItemServico.New();
            item.Descricao = QStringLiteral("Item extra");
            item.Quantidade = rtl::Currency(1.0);
            item.ValorUnitario = rtl::Currency(1.0);
        }
    });
    EXPECT_EQ(onzeItens.xml.count(QLatin1String("<ItensServico>")), 11);
    // ASSERT stops the test here when the count is wrong, before the index below reads an element
    // that may not exist.
    ASSERT_EQ(onzeItens.alertas.size(), 1);
    EXPECT_TRUE(onzeItens.alertas[0].contains(
        QStringLiteral("ID:#33a/ItensServico(Quantidade de Itens na lista) - Número de ocorrências maior que o máximo "
                       "permitido - Máximo 10.")))
        << onzeItens.alertas[0].toStdString();

    // Rate 0 for GINFES: required for an optant, left out otherwise.
    const auto aliquotaZero = [&](TnfseSimNao optante) {
        // The rate and the option are set after the case has filled the RPS, so that nothing but
        // these two values differs from the plain "cpf" case.
        return escrever(proGINFES, [&](TNFSe &n) {
                   caso("cpf")(n);
                   n.OptanteSimplesNacional = optante;
                   n.Servico.Valores.Aliquota = 0;
               })
            .xml;
    };
    // A required rate is written even when it is zero, with four decimals.
    EXPECT_TRUE(aliquotaZero(snSim).contains(QLatin1String("<Aliquota>0.0000</Aliquota>")));
    EXPECT_FALSE(aliquotaZero(snNao).contains(QLatin1String("<Aliquota>")));

    // Deductions of 0: written by the providers of set A, left out by the others.
    EXPECT_TRUE(escrever(proGINFES, caso("cpf")).xml.contains(QLatin1String("<ValorDeducoes>0.00</ValorDeducoes>")));
    EXPECT_FALSE(escrever(proTiplan, caso("cpf")).xml.contains(QLatin1String("<ValorDeducoes>")));

    // A missing required value quotes ID, tag and description.
    const Escrita semSerie = escrever(proTiplan, [&](TNFSe &n) {
        // The empty series also shortens the identifier, from "124A" to "124", which is why the
        // path quoted in the alert has id="124".
        caso("cpf")(n);
        n.IdentificacaoRps.Serie.clear();
    });
    ASSERT_EQ(semSerie.alertas.size(), 1);
    EXPECT_EQ(semSerie.alertas[0].toStdString(),
              QStringLiteral("TAG:<Rps xmlns=\"%1\"><InfRps id=\"124\"><IdentificacaoRps> ID:#2/Serie(Serie do RPS) - "
                             "Nenhum valor informado.")
                  .arg(kNameSpaceAbrasf1)
                  .toStdString());
}

TEST(NFSeWABRASFv1, NomeDoArquivoEIdentificador)
{
    rpsreferencia::RelogioReferencia relogio;
    // The identifier depends on the provider: number followed by series for proGINFES, "rps"
    // followed by the number for the other two. The file name is the number alone in each case,
    // with its leading zeros kept.
    struct Caso
    {
        TnfseProvedor provedor;
        const char *id;
        const char *arquivo;
    };
    for (const Caso &c : {Caso{proGINFES, "00123A", "00123.xml"}, Caso{proRecife, "rps00123", "00123.xml"},
                          Caso{proSmarAPDv1, "rps00123", "00123.xml"}}) {
        TNFSe n;
        rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
        TNFSeW w(n);
        w.TrocarLayout(loABRASFv1);
        configurar(w.NFSeWClass(), c.provedor);
        // Has to run before the checks, because generating is what stores the identifier in the
        // RPS. The result is ignored, as alerts are not the subject here.
        w.GerarXml();
        EXPECT_EQ(n.InfID.ID, QLatin1String(c.id));
        EXPECT_EQ(w.NFSeWClass().ObterNomeArquivo(), QLatin1String(c.arquivo));
    }
}

// Element names in document order, or the parse error.
QStringList elementos(const QString &xml)
{
    // The reader gives local names, without a prefix, so a count by name finds prefixed elements
    // too.
    QXmlStreamReader r(xml);
    QStringList nomes;
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement)
            nomes.append(r.name().toString());
    // A parse error is added as one more name. Otherwise malformed XML would just give a shorter
    // list, which could pass a check for absent elements.
    if (r.hasError())
        nomes.append(QStringLiteral("ERRO: ") + r.errorString());
    return nomes;
}

TEST(NFSeWABRASFv1, TextoNuncaViraMarcacao)
{
    rpsreferencia::RelogioReferencia relogio;
    // The text tries to close its element and open a second Numero, and its semicolon also sends
    // it through the replacement of line breaks.
    const QString injecao = QStringLiteral("Troca de tela;</Discriminacao><Numero>9");
    // The provider's municipality decides how the line-break token is written: as markup for
    // 3304557 and as text for 3550308. Both paths must escape the rest of the description.
    for (const char *municipio : {"3304557", "3550308"}) {
        const Escrita e = escrever(
            proTiplan,
            [&](TNFSe &n) {
                rpsreferencia::Caso(QStringLiteral("cpf")).preencher(n);
                n.PrestadorServico.Endereco.CodigoMunicipio = QString::fromLatin1(municipio);
                n.Servico.Discriminacao = injecao;
                n.Tomador.RazaoSocial = injecao;
                // The series also ends up in the id attribute, where the quote is the dangerous
                // character, so this value tests the escaping of attributes.
                n.IdentificacaoRps.Serie = QStringLiteral("A\"><x");
            },
            QString(), [](TNFSeWClass &w) { w.QuebradeLinha = QStringLiteral("&#xD;&#xA;"); });
        const QStringList nomes = elementos(e.xml);
        // Had the text become markup, the closing tag and the Numero in it would raise these
        // counts or break the parse.
        EXPECT_EQ(nomes.count(QStringLiteral("Discriminacao")), 1) << municipio;
        EXPECT_EQ(nomes.count(QStringLiteral("Numero")), 1) << municipio; // the RPS number alone
        EXPECT_FALSE(nomes.contains(QStringLiteral("x")));
        EXPECT_FALSE(nomes.join(QLatin1Char(' ')).contains(QLatin1String("ERRO"))) << nomes.join(' ').toStdString();
        // In an attribute the quote and "<" are escaped and ">" stays as it is, which XML allows
        // there; in element text, as the next check shows, ">" is escaped too.
        EXPECT_TRUE(e.xml.contains(QLatin1String("<InfRps id=\"124A&quot;>&lt;x\">")));
        EXPECT_TRUE(e.xml.contains(QLatin1String("&lt;/Discriminacao&gt;&lt;Numero&gt;9</Discriminacao>")));
    }
    // Where the token is markup it stands as written; elsewhere it is text.
    const auto discriminacao = [&](const char *municipio, const QString &texto = QStringLiteral("linha 1;linha 2")) {
        return escrever(
                   proTiplan,
                   [&](TNFSe &n) {
                       rpsreferencia::Caso(QStringLiteral("cpf")).preencher(n);
                       n.PrestadorServico.Endereco.CodigoMunicipio = QString::fromLatin1(municipio);
                       n.Servico.Discriminacao = texto;
                   },
                   QString(), [](TNFSeWClass &w) { w.QuebradeLinha = QStringLiteral("&#xD;&#xA;"); })
            .xml;
    };
    // Each ";" of the description is replaced by the configured token. Here the token reaches the
    // XML as character references, which a parser reads as a line break.
    EXPECT_TRUE(discriminacao("3304557").contains(QLatin1String("<Discriminacao>linha 1&#xD;&#xA;linha 2<")));
    // Here the ampersands of the token are escaped, so a parser reads back the literal characters
    // of the token and no line break.
    EXPECT_TRUE(discriminacao("3550308").contains(QLatin1String("<Discriminacao>linha 1&amp;#xD;&amp;#xA;linha 2<")));
    // Unfiltered where the token is markup: accents and blanks stay as typed;
    // elsewhere the text is filtered as every other element.
    const QString acentos = QStringLiteral("Manuten\u00e7\u00e3o  de  tela;pe\u00e7a");
    // The accents and the double blanks survive on both sides of the break.
    EXPECT_TRUE(discriminacao("3304557", acentos)
                    .contains(QStringLiteral("<Discriminacao>Manuten\u00e7\u00e3o  de  tela&#xD;&#xA;pe\u00e7a<")));
    // The filter takes off the accents and reduces each run of blanks to one: "Manutenção  de
    // tela" becomes "Manutencao de tela".
    EXPECT_TRUE(discriminacao("3550308", acentos)
                    .contains(QStringLiteral("<Discriminacao>Manutencao de tela&amp;#xD;&amp;#xA;peca<")));
}

TEST(NFSeWABRASFv1, QuebraDeLinhaNaDiscriminacao)
{
    rpsreferencia::RelogioReferencia relogio;
    // Returns the XML for the description "a;b" with the given line break, everything else being
    // equal.
    const auto com = [](const QString &quebra) {
        return escrever(
                   proTiplan,
                   [](TNFSe &n) {
                       rpsreferencia::Caso(QStringLiteral("cpf")).preencher(n);
                       n.Servico.Discriminacao = QStringLiteral("a;b");
                   },
                   QString(), [&](TNFSeWClass &w) { w.QuebradeLinha = quebra; })
            .xml;
    };
    // With ";" as the token the replacement changes nothing, so the default setting leaves the
    // description as typed.
    EXPECT_TRUE(com(QStringLiteral(";")).contains(QLatin1String("<Discriminacao>a;b</Discriminacao>")));
    // Real line-break characters go into the element raw and are not turned into character
    // references.
    EXPECT_TRUE(com(QStringLiteral("\r\n")).contains(QLatin1String("<Discriminacao>a\r\nb</Discriminacao>")));
}

} // namespace

// A description longer than the layout takes gives one size alert; it names
// the description of the service where the layout's writer describes the
// element, and only the element in Giap, CONAM and AssessorPublico, whose
// description element carries no description.
TEST(NFSeWFront, DescricaoLongaDaOMesmoAlertaEmCadaLeiaute)
{
    // Each row gives the longest description its layout accepts and the description its alert has
    // to quote, empty where the element has none.
    struct Caso
    {
        TLayOutXML layout;
        TnfseProvedor provedor;
        int maximo;
        const char *descricao;
    };
    // A narrow literal in UTF-8, which is why it is read back with fromUtf8 below; as Latin-1 its
    // accents would not match the alert.
    const char *discriminacao = "Discriminação do Serviço";
    for (const Caso &c : {Caso{loABRASFv2, proWebISSv2, 2000, discriminacao}, Caso{loGiap, proGiap, 4000, ""},
                          Caso{loCONAM, proCONAM, 4000, ""},
                          Caso{loAssessorPublico, proAssessorPublico, 4000, ""}})
        for (const int tamanho : {c.maximo, c.maximo + 1}) {
            SCOPED_TRACE(std::to_string(int(c.layout)) + " " + std::to_string(tamanho));
            const escritarps::Escrita e = escritarps::Escrever(c.layout, c.provedor, [tamanho](TNFSe &n) {
                rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
                n.Servico.Discriminacao = QString(tamanho, QLatin1Char('x'));
            });
            // The alert quotes the value, so a run of x picks out the ones about the description
            // and leaves aside alerts on other elements that a layout may raise for this case.
            const QStringList sobreADescricao = e.alertas.filter(QStringLiteral("xxxxxxxxxx"));
            if (tamanho > c.maximo) {
                // Exactly one is required, and ASSERT keeps first() below from being called on an
                // empty list.
                ASSERT_EQ(sobreADescricao.size(), 1)
                    << e.alertas.join(QLatin1Char('\n')).left(400).toStdString();
                // With an empty description the expected text starts with "()", so an alert that
                // did name the description would fail for those layouts.
                const QString alerta = QStringLiteral("(%1) - Tamanho maior que o máximo permitido")
                                           .arg(QString::fromUtf8(c.descricao));
                EXPECT_TRUE(sobreADescricao.first().contains(alerta))
                    << sobreADescricao.first().left(200).toStdString();
            } else {
                EXPECT_TRUE(sobreADescricao.isEmpty());
            }
        }
}
