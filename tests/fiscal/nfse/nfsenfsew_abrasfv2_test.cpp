// The ABRASF 2 writer: the provider rows against the provider table, the
// reference set written byte for byte per distinct row and checked against
// the layout schema, the layout's edge cases, and every row written and read
// back.
#include "dfeleitor.h"
#include "dfeutil.h"
#include "esperados.h"
#include "nfseconversao.h"
#include "nfsenfse.h"
#include "nfsenfser.h"
#include "nfsenfsew.h"
#include "nfsenfsew_abrasfv2.h"
#include "nfseprovedores.h"
#include "radudfexslibxml2.h"
#include "rps_referencia.h"
#include "testutil.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace nfsenfsew_abrasfv2;

// Converted once from the writer's constant, so that the settings and the expected texts below are
// built from the same value and agree if the constant changes.
const QString kNameSpaceV2 = kNameSpaceABRASFv2.toString();

// What one writing leaves behind. The fields are copies, because the RPS and the writer in
// escreverV2 are locals that end with the call.
struct EscritaV2
{
    QString xml;
    QStringList alertas;
    // The return of GerarXml. ReferenciaCompletaSemAlertas expects true of each row that is not
    // listed there as giving alerts.
    bool resultado = false;
};

// The settings the issuing side would copy from the provider's files, for
// the row's provider, municipality and data version.
void configurarV2(TNFSeWClass &w, const TLinhaABRASFv2 &l, const QString &prefixo)
{
    // The writer gets only the row's provider and data version, not the row object, so it has to
    // find the form by itself from these and the municipality in the RPS.
    w.Provedor = l.provedor;
    w.Prefixo4 = prefixo;
    w.Identificador = QStringLiteral("Id");
    w.NameSpace = kNameSpaceV2;
    // Left empty so that no schema file name is appended to the namespace of the root;
    // DefTiposDoServicoEnviar sets both names again through ajustar to test just that.
    w.DefTipos.clear();
    w.ServicoEnviar.clear();
    // A row of no version of its own is written at 2.00, which no row names,
    // so that it is the row itself that writes.
    w.VersaoDados = l.versaoDados.isEmpty() ? QStringLiteral("2.00") : l.versaoDados.toString();
}

// The municipality goes in after the reference data, or the data's own would replace it. For the
// fintelISS row of 3136702 the service then names 3136702, and the row without a municipality
// leaves the case's value as it was.
void preencherV2(TNFSe &n, const TLinhaABRASFv2 &l, const std::function<void(TNFSe &)> &preencher)
{
    preencher(n);
    if (!l.municipio.isEmpty())
        n.Servico.CodigoMunicipio = l.municipio.toString();
}

// Writes one RPS with the settings of row l and returns the result. The RPS is built anew in each
// call because writing changes it: GerarXml sets InfID.ID, as IdentificacaoDoRps checks. preencher
// shapes the RPS and ajustar the writer's settings, and both are used up before the call ends.
EscritaV2 escreverV2(const TLinhaABRASFv2 &l, const std::function<void(TNFSe &)> &preencher,
                     const QString &prefixo = {}, const std::function<void(TNFSeWClass &)> &ajustar = {})
{
    TNFSe n;
    preencherV2(n, l, preencher);
    TNFSeW w(n);
    // The layout is chosen before NFSeWClass() is asked for, so that the settings below go to the
    // ABRASF 2 writer. Keep the order: layout, settings, ajustar, GerarXml.
    w.TrocarLayout(loABRASFv2);
    configurarV2(w.NFSeWClass(), l, prefixo);
    if (ajustar)
        ajustar(w.NFSeWClass());
    EscritaV2 e;
    // The XML and the alerts are read from the Gerador only after this call, which fills them.
    e.resultado = w.GerarXml();
    e.xml = w.NFSeWClass().Gerador.ArquivoFormatoXML;
    e.alertas = w.NFSeWClass().Gerador.ListaDeAlertas;
    return e;
}

// Shorthand for a provider's plain row, the one without municipality or data version, so the
// writing is done at 2.00.
EscritaV2 escreverV2(TnfseProvedor p, const std::function<void(TNFSe &)> &preencher, const QString &prefixo = {})
{
    return escreverV2(LinhaABRASFv2(p), preencher, prefixo);
}

// Returns the filler by value, so it stays usable after the reference case it was taken from is
// gone.
std::function<void(TNFSe &)> casoV2(const char *nome)
{
    return rpsreferencia::Caso(QString::fromLatin1(nome)).preencher;
}

// "Goiania", "fintelISS_3136702", "Actconv2_v201".
QString nomeLinhaV2(const TLinhaABRASFv2 &l)
{
    // Drops the three letters in front of the enumerator's name: profintelISS gives fintelISS and
    // ProTecnos gives Tecnos. The result is part of the names of the expected files, so a change
    // here means renaming those files.
    QString nome = NomeEnumeradoNFSe(l.provedor).mid(3);
    if (!l.municipio.isEmpty())
        nome += QLatin1Char('_') + l.municipio.toString();
    // The dot is removed from the version, so 2.01 becomes _v201. The municipality comes first
    // when a row has both.
    if (!l.versaoDados.isEmpty())
        nome += QStringLiteral("_v") + QString(l.versaoDados.toString()).remove(QLatin1Char('.'));
    return nome;
}

// One row per distinct form: the first of the table with that form.
QList<TLinhaABRASFv2> linhasDistintasV2()
{
    // Two lists are needed: vistas holds the rows with their keys blanked, for comparing, and r
    // holds the same rows with their keys, for the caller to write and name.
    QList<TLinhaABRASFv2> r, vistas;
    for (const TLinhaABRASFv2 &l : Linhas()) {
        // Provider, municipality and data version say when a row applies, not how it writes. With
        // them blanked, two rows are equal exactly when the rest of their fields are, so a
        // provider that shares its form with an earlier one is left out.
        TLinhaABRASFv2 forma = l;
        forma.provedor = proNenhum;
        forma.municipio = {};
        forma.versaoDados = {};
        if (!vistas.contains(forma)) {
            vistas.append(forma);
            r.append(l);
        }
    }
    return r;
}

// Validates against a schema below schemas/nfse and returns an empty string when the document is
// valid, so a test can compare with "" and have the validator's message printed on failure.
QString errosDeEsquemaV2(const QString &xml, const QString &esquema)
{
    dfexml::FalhaSchema falha = dfexml::FalhaSchema::Nenhuma;
    dfexml::ErroXml erro;
    if (dfexml::ValidarComSchema(xml, testutil::sourcePath(QStringLiteral("schemas/nfse/") + esquema), falha, erro))
        return QString();
    // A failure that brings no message still has to return some text, since callers take an empty
    // string as valid; the number of the failure is given instead.
    return erro.mensagem.isEmpty() ? QStringLiteral("falha %1").arg(int(falha)) : erro.mensagem;
}

TEST(NFSeWABRASFv2, UmaLinhaPorProvedorDoLeiaute)
{
    // Built from the whole provider enumeration and not from the rows, so a provider assigned to
    // this layout without a row of its own is noticed, as is a row for a provider of another
    // layout.
    QSet<TnfseProvedor> doLeiaute;
    for (int i = 0; i < QuantidadeEnumeradoNFSe<TnfseProvedor>(); ++i)
        if (LayoutDoProvedor(TnfseProvedor(i)) == loABRASFv2)
            doLeiaute.insert(TnfseProvedor(i));
    // A list and not a set, so that a repeated provider makes it longer than the set built from it
    // further down. Comparing sets alone would hide the repetition.
    QList<TnfseProvedor> proprias;
    QSet<TnfseProvedor> comExcecao;
    for (const TLinhaABRASFv2 &l : Linhas()) {
        // A row with neither key is the provider's own; a row with either of them is an exception
        // that applies beside it.
        if (l.municipio.isEmpty() && l.versaoDados.isEmpty())
            proprias.append(l.provedor);
        else
            comExcecao.insert(l.provedor);
    }
    // Adding a provider to the layout means adding its plain row and raising this number.
    EXPECT_EQ(proprias.size(), 64);
    EXPECT_EQ(QSet<TnfseProvedor>(proprias.begin(), proprias.end()), doLeiaute);
    EXPECT_EQ(QSet<TnfseProvedor>(proprias.begin(), proprias.end()).size(), proprias.size()) << "linha repetida";
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // the macro's arguments.
    EXPECT_EQ(comExcecao, (QSet<TnfseProvedor>{profintelISS, proActconv202, proiiBrasilv2, proVersaTecnologia,
                                               proActconv2, proActconv201, proABRASFv2}));
    // The exception rows are chosen by municipality or data version only.
    EXPECT_EQ(LinhaABRASFv2(profintelISS, QStringLiteral("3136702")).municipio, u"3136702");
    // No row names this municipality, so the lookup falls back to the provider's plain row,
    // recognised by its empty municipio. The lookup for 2.02 below falls back in the same way.
    EXPECT_TRUE(LinhaABRASFv2(profintelISS, QStringLiteral("3550308")).municipio.isEmpty());
    EXPECT_EQ(LinhaABRASFv2(proActconv201, {}, QStringLiteral("2.01")).versaoDados, u"2.01");
    EXPECT_TRUE(LinhaABRASFv2(proActconv201, {}, QStringLiteral("2.02")).versaoDados.isEmpty());
}

TEST(NFSeWABRASFv2, ReferenciaIgualAoEsperadoPorLinha)
{
    rpsreferencia::RelogioReferencia relogio;
    const QList<TLinhaABRASFv2> linhas = linhasDistintasV2();
    QStringList nomes;
    // The names are collected first to check that these known forms are still distinct. If one
    // became equal to an earlier row it would drop out of the list, and its expected files would
    // silently stop being compared.
    for (const TLinhaABRASFv2 &l : linhas)
        nomes << nomeLinhaV2(l);
    for (const char *nome : {"Tecnos", "Sigep", "Goiania", "iiBrasilv2_3550704", "SystemPro", "fintelISS",
                             "fintelISS_3136702", "ABRASFv2", "Elotech", "MegaSoft"})
        EXPECT_TRUE(nomes.contains(QLatin1String(nome))) << nome;
    for (const TLinhaABRASFv2 &l : linhas)
        for (const auto &caso : rpsreferencia::Casos()) {
            // Row and case make the file name: the fintelISS row of 3136702 with the case
            // "empresa" is compared with fintelISS_3136702_empresa.xml.
            const QString arquivo = QStringLiteral("nfse/rps/abrasfv2/%1_%2.xml").arg(nomeLinhaV2(l), caso.nome);
            // ConferirEsperado returns an empty text on a match, so comparing with "" prints its
            // report when the files differ. The std::string conversion keeps that report readable
            // in the test output.
            EXPECT_EQ(teste::ConferirEsperado(arquivo, escreverV2(l, caso.preencher).xml.toUtf8()).toStdString(),
                      "");
        }
    // With an element prefix the root declares it and keeps none itself.
    const EscritaV2 ns2 = escreverV2(proABRASFv2, casoV2("empresa"), QStringLiteral("ns2:"));
    EXPECT_EQ(teste::ConferirEsperado(QStringLiteral("nfse/rps/abrasfv2/ABRASFv2_empresa_ns2.xml"), ns2.xml.toUtf8())
                  .toStdString(),
              "");
    // The outer Rps stays without the prefix while the inner one, which carries the Id, has it.
    // Checking the start of the document pins the order of declaration, declaration group and
    // inner Rps at once.
    EXPECT_TRUE(ns2.xml.startsWith(
        QStringLiteral("<Rps xmlns:ns2=\"%1\"><ns2:InfDeclaracaoPrestacaoServico><ns2:Rps Id=\"rps00123A\">")
            .arg(kNameSpaceV2)))
        << ns2.xml.left(200).toStdString();
    EXPECT_TRUE(ns2.xml.endsWith(QStringLiteral("</ns2:InfDeclaracaoPrestacaoServico></Rps>")));
}

// The schema wants the declaration inside Rps of a batch or of GerarNfseEnvio;
// the writer's outer Rps is taken as that element. From 2.04 the batch names
// the provider in a group of its own.
QString emEnvioV2(const QString &rps, bool lote, bool prestadorNoLote)
{
    // Here the writer's Rps is the direct content of the request, with no batch data around it.
    if (!lote)
        return QStringLiteral("<GerarNfseEnvio xmlns=\"%1\">%2</GerarNfseEnvio>").arg(kNameSpaceV2, rps);
    const QString prestador =
        QStringLiteral("<CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>12345</InscricaoMunicipal>");
    // The three values go into one arg call, which replaces all the places in a single pass. With
    // chained calls, a percent sign followed by a digit inside the RPS text could be taken for a
    // place still to fill.
    return QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"%1\"><LoteRps Id=\"L1\" versao=\"2.02\"><NumeroLote>1</NumeroLote>"
                          "%2<QuantidadeRps>1</QuantidadeRps><ListaRps>%3</ListaRps></LoteRps></EnviarLoteRpsEnvio>")
        .arg(kNameSpaceV2,
             prestadorNoLote ? QStringLiteral("<Prestador>") + prestador + QStringLiteral("</Prestador>") : prestador,
             rps);
}

TEST(NFSeWABRASFv2, LinhasDoModeloValidamNoEsquema)
{
    rpsreferencia::RelogioReferencia relogio;
    // Rows whose RPS is the layout's own form, each against a schema version
    // it fits, written for that data version. The reference data is brought
    // to what the schemas take: a competence, item codes of the national
    // list, the intermediary's municipality and the foreign taker's country.
    struct Caso
    {
        TnfseProvedor provedor;
        const char *esquema;
        // The version times one hundred, so that it compares as a whole number; 202 is turned into
        // "2.02" for the writer below.
        int versao;
    };
    // Counts the validations, so that a shorter list of rows or cases cannot let the test pass
    // with less checked.
    int validados = 0;
    for (const Caso &c : {Caso{proWebISSv2, "abrasf-2.02/nfse_v2_02.xsd", 202},
                          Caso{proBethav2, "abrasf-2.02/nfse_v2_02.xsd", 202},
                          Caso{proDesenvolve, "abrasf-2.01/nfse_v2_01.xsd", 201},
                          Caso{proWebISSv2, "abrasf-2.03/nfse_v2-03.xsd", 203},
                          Caso{proActconv204, "abrasf-2.04/nfse_v2-04.xsd", 204}}) {
        for (const auto &caso : rpsreferencia::Casos()) {
            // The corrections run after the reference data of each case, so they win over it. They
            // live only in this test; the byte for byte comparison uses the data as it is.
            const auto preencher = [&](TNFSe &n) {
                caso.preencher(n);
                n.Competencia = QStringLiteral("10/03/2026");
                // Only these two spellings are changed, 0107 to 01.07 and 1.05 to 01.05; another
                // code in the data stays as it is.
                if (n.Servico.ItemListaServico == QLatin1String("0107"))
                    n.Servico.ItemListaServico = QStringLiteral("01.07");
                if (n.Servico.ItemListaServico == QLatin1String("1.05"))
                    n.Servico.ItemListaServico = QStringLiteral("01.05");
                n.IntermediarioServico.CodigoMunicipio = QStringLiteral("3550308");
                // UF "EX" marks the taker abroad, and only that one gets a country code; for the
                // rest it is set to 0.
                n.Tomador.Endereco.CodigoPais = n.Tomador.Endereco.UF == QLatin1String("EX") ? 2496 : 0;
            };
            const QString versao = QString::number(c.versao / 100.0, 'f', 2);
            // The plain row leads configurarV2 to set 2.00; the last argument runs after it and
            // puts the schema's version in its place.
            const QString xml = escreverV2(LinhaABRASFv2(c.provedor), preencher, QString(),
                                           [&](TNFSeWClass &w) { w.VersaoDados = versao; })
                                    .xml;
            // The same text is checked in both envelopes, so it has to fit the batch and the
            // single request without being written again.
            for (bool lote : {true, false}) {
                ++validados;
                EXPECT_EQ(errosDeEsquemaV2(emEnvioV2(xml, lote, c.versao >= 204), QString::fromLatin1(c.esquema))
                              .toStdString(),
                          "")
                    << NomeEnumeradoNFSe(c.provedor).toStdString() << " " << caso.nome.toStdString() << " "
                    << c.esquema << (lote ? " lote" : " gerar");
            }
        }
    }
    // Five rows, four reference cases and two envelopes: 5 x 4 x 2 = 40.
    EXPECT_EQ(validados, 40);
}

TEST(NFSeWABRASFv2, IdDaDeclaracaoSoNasLinhasQueONomeiam)
{
    rpsreferencia::RelogioReferencia relogio;
    // The declaration carries an Id only for the providers that name it; the
    // others (the plain ABRASF provider, Goiania, Prodata ...) write it
    // without attributes, and a signature on it then references the document.
    const QRegularExpression id(QStringLiteral("<InfDeclaracaoPrestacaoServico[^>]* Id=\"([^\"]*)\""));
    // An empty string differs from nullptr here: proVirtual does write the attribute, with nothing
    // in it, and the expression matches that too because the text between the quotes may be empty.
    const struct
    {
        TnfseProvedor provedor;
        const char *id; // nullptr: no Id
    } casos[] = {
        {proWebISSv2, "124A"},   {proSigCorp, "dec124A"}, {proSaatri, "Declaracao_11222333000181"},
        {proVirtual, ""},        {proABRASFv2, nullptr},  {proGoiania, nullptr},
        {proProdata, nullptr},   {proPronimv2, nullptr},  {pro4R, nullptr},
    };
    for (const auto &c : casos) {
        const QString xml = escreverV2(c.provedor, casoV2("cpf")).xml;
        // The part before Id cannot pass a closing bracket, so only the opening tag of the
        // declaration is searched and the Id of the inner Rps is not taken for it.
        const auto m = id.match(xml);
        EXPECT_EQ(m.hasMatch(), c.id != nullptr) << NomeEnumeradoNFSe(c.provedor).toStdString() << "\n"
                                                 << xml.left(200).toStdString();
        // The pointer is tested first, because a std::string cannot be compared with a null
        // pointer, and a row without the match has already failed above.
        if (c.id && m.hasMatch()) {
            EXPECT_EQ(m.captured(1).toStdString(), c.id) << NomeEnumeradoNFSe(c.provedor).toStdString();
        }
    }
}

TEST(NFSeWABRASFv2, Versoes203E204)
{
    rpsreferencia::RelogioReferencia relogio;
    // Writes a case at the given data version. The provider stays the same in all calls, so
    // differences between two results come from the version or from mudar, which runs after the
    // case and can override it.
    const auto escrever = [](const char *versao, const char *caso, const std::function<void(TNFSe &)> &mudar = {}) {
        return escreverV2(
                   LinhaABRASFv2(proABRASFv2),
                   [&](TNFSe &n) {
                       casoV2(caso)(n);
                       if (mudar)
                           mudar(n);
                   },
                   QString(), [&](TNFSeWClass &w) { w.VersaoDados = QString::fromLatin1(versao); })
            .xml;
    };
    // From 2.03 the intermediary names its municipality (required).
    const auto intermediario = [](TNFSe &n) { n.IntermediarioServico.CodigoMunicipio = QStringLiteral("3550308"); };
    // The search starts at the closing RazaoSocial because CodigoMunicipio alone also occurs
    // elsewhere in the document. The municipality is set in this call too, so its absence is due
    // to version 2.02 and not to missing data.
    EXPECT_FALSE(escrever("2.02", "empresa", intermediario).contains(QLatin1String("</RazaoSocial><CodigoMunicipio>")));
    EXPECT_TRUE(escrever("2.03", "empresa", intermediario)
                    .contains(QLatin1String("Intermediadora ME</RazaoSocial><CodigoMunicipio>3550308</CodigoMunicipio>"
                                            "</Intermediario>")));
    // The case itself gives the intermediary no municipality, so at 2.03 the missing field has to
    // be reported. The whole result is kept here because escrever returns only the XML.
    const EscritaV2 semMunicipio =
        escreverV2(LinhaABRASFv2(proABRASFv2), casoV2("empresa"), QString(),
                   [](TNFSeWClass &w) { w.VersaoDados = QStringLiteral("2.03"); });
    EXPECT_TRUE(semMunicipio.alertas.join(QLatin1Char('\n')).contains(QLatin1String("CodigoMunicipio")))
        << semMunicipio.alertas.join(QLatin1Char('\n')).toStdString();

    // A taker abroad: Uf "EX" up to 2.02, no Uf in 2.03, EnderecoExterior in 2.04.
    const auto pais = [](TNFSe &n) { n.Tomador.Endereco.CodigoPais = 2496; };
    EXPECT_TRUE(escrever("2.02", "exterior", pais).contains(QLatin1String("<Uf>EX</Uf>")));
    // In this version the country is told by CodigoPais beside the municipality 9999999, in an
    // address that otherwise keeps its usual group.
    const QString v203 = escrever("2.03", "exterior", pais);
    EXPECT_FALSE(v203.contains(QLatin1String("<Uf>")));
    EXPECT_TRUE(v203.contains(QLatin1String("<CodigoMunicipio>9999999</CodigoMunicipio><CodigoPais>2496</CodigoPais>")))
        << v203.toStdString();
    EXPECT_TRUE(escrever("2.04", "exterior", pais)
                    .contains(QLatin1String("<RazaoSocial>Northwind Traders Inc</RazaoSocial><EnderecoExterior>"
                                            "<CodigoPais>2496</CodigoPais><EnderecoCompletoExterior>5th Avenue"
                                            "</EnderecoCompletoExterior></EnderecoExterior>")));

    // 2.04 names the taker TomadorServico; an empty taker writes nothing.
    EXPECT_TRUE(escrever("2.04", "empresa").contains(QLatin1String("<TomadorServico><IdentificacaoTomador>")));
    // The taker of this case is written, but under its 2.04 name, so the tag of the earlier
    // versions must not appear.
    EXPECT_FALSE(escrever("2.04", "cpf").contains(QLatin1String("<Tomador>")));
    // The bare word covers both element names, opened or self-closed, so nothing at all may be
    // left of the empty taker; 2.03 still writes an empty element for it.
    EXPECT_FALSE(escrever("2.04", "substituto").contains(QLatin1String("Tomador")));
    EXPECT_TRUE(escrever("2.03", "substituto").contains(QLatin1String("<Tomador/>")));
}

// Every published ABRASF schema has the unconditioned discount before the
// conditioned one; no row writes them the other way round. Three rows write
// the unconditioned one only, and fintelISS's items carry no discounts.
TEST(NFSeWABRASFv2, DescontosNaOrdemDosEsquemas)
{
    rpsreferencia::RelogioReferencia relogio;
    QStringList semCondicionado;
    // Runs over the whole table and not only the distinct forms, so the result lists each provider
    // that leaves the conditioned discount out.
    for (const TLinhaABRASFv2 &l : Linhas()) {
        const QString xml = escreverV2(l, [](TNFSe &n) {
                                casoV2("empresa")(n);
                                n.Servico.Valores.DescontoIncondicionado = rtl::Currency(25);
                                n.Servico.Valores.DescontoCondicionado = rtl::Currency(10.5);
                                // The discounts are set on the items as well as on the service,
                                // since some rows write one Servico per item and take the values
                                // from there.
                                for (int i = 0; i < n.Servico.ItemServico.Count(); ++i) {
                                    n.Servico.ItemServico.Items(i)->DescontoIncondicionado = rtl::Currency(5);
                                    n.Servico.ItemServico.Items(i)->DescontoCondicionado = rtl::Currency(2);
                                }
                            }).xml;
        // indexOf gives the first occurrence, or -1 when there is none. The order is therefore
        // judged on the first discount of each kind in the document.
        const qsizetype incondicionado = xml.indexOf(QLatin1String("<DescontoIncondicionado>"));
        const qsizetype condicionado = xml.indexOf(QLatin1String("<DescontoCondicionado>"));
        // A row without the conditioned discount has no order to check and is named instead; the
        // final comparison then decides whether it may be without it.
        if (condicionado < 0)
            semCondicionado << nomeLinhaV2(l);
        else
            EXPECT_TRUE(incondicionado >= 0 && incondicionado < condicionado) << nomeLinhaV2(l).toStdString();
    }
    // The names come in the order of the table, so moving rows changes this text. fintelISS stands
    // for its plain row only: the row of 3136702 writes both discounts and is not in the list.
    EXPECT_EQ(semCondicionado.join(QLatin1Char(' ')).toStdString(), "fintelISS Prodata Centi MegaSoft");
}

TEST(NFSeWABRASFv2, ReferenciaCompletaSemAlertas)
{
    rpsreferencia::RelogioReferencia relogio;
    // A complete reference RPS writes without alerts unless the row's sizes
    // or required elements make one; those are listed here with the cause.
    const QSet<QString> comAlerta = {
        QStringLiteral("Tecnos"),    // the provider's name and required contact and site fields
        QStringLiteral("ISSDigital"), // the password and secret phrase are required
        QStringLiteral("Adm"),       // key, auth and request id are required
        QStringLiteral("fintelISS"), // one Servico per item: the items carry no Discriminacao
        QStringLiteral("SystemPro"), // the same
        QStringLiteral("Virtual"),   // the empty Cpf beside the intermediary's CNPJ
        QStringLiteral("Elotech"),   // the items carry no code; the CNAE goes unchanged into 7 places
    };
    // The set above holds row names, not providers: fintelISS is expected to alert, while
    // fintelISS_3136702 has to write without alerts.
    for (const TLinhaABRASFv2 &l : linhasDistintasV2()) {
        const EscritaV2 e = escreverV2(l, casoV2("empresa"));
        // Checked in both directions, so a row that stops giving alerts fails until its entry is
        // taken out of the set.
        if (comAlerta.contains(nomeLinhaV2(l)))
            EXPECT_FALSE(e.alertas.isEmpty()) << nomeLinhaV2(l).toStdString();
        else
            EXPECT_TRUE(e.resultado) << nomeLinhaV2(l).toStdString() << "\n"
                                     << e.alertas.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(NFSeWABRASFv2, TomadorVazioEIdentificacao)
{
    rpsreferencia::RelogioReferencia relogio;
    struct Caso
    {
        TnfseProvedor provedor;
        const char *esperado; // empty: nothing written
    };
    for (const Caso &c : {Caso{proABRASFv2, "<Tomador/>"}, Caso{proVersaTecnologia, "<TomadorServico/>"},
                          Caso{proSmarAPDABRASF, "<TomadorServico/>"}, Caso{proAdm, "<TomadorServico/>"},
                          Caso{proSmarAPDv23, "<TomadorServico/>"}, Caso{proGiss, ""},
                          Caso{proNotaInteligente, "<Tomador/>"}}) {
        // The case "substituto" has an empty taker, which is what makes the rows differ here.
        const QString xml = escreverV2(c.provedor, casoV2("substituto")).xml;
        // Only the opened group is searched for. The self-closed <Tomador/> does not contain
        // <Tomador>, so the empty element passes this check and is judged by the next one.
        EXPECT_FALSE(xml.contains(QLatin1String("<Tomador>")) || xml.contains(QLatin1String("<TomadorServico>")));
        if (*c.esperado)
            EXPECT_TRUE(xml.contains(QLatin1String(c.esperado))) << NomeEnumeradoNFSe(c.provedor).toStdString();
        else
            EXPECT_FALSE(xml.contains(QLatin1String("Tomador"))) << xml.toStdString();
    }
    // UF empty: identification only for the two providers that take it so;
    // UF "EX": never, and NifTomador with EnderecoExterior for two.
    const auto comUf = [](const QString &uf) {
        // uf is captured by value because the filler is run after comUf has returned, when a
        // reference to its argument would no longer be valid.
        return [uf](TNFSe &n) {
            rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
            n.Tomador.Endereco.UF = uf;
            // The foreign number and the country are filled in for both values of UF, so that only
            // UF and the provider decide whether they are written.
            n.Tomador.NifTomador = QStringLiteral("NIF-1");
            n.Tomador.Endereco.CodigoPais = 1058;
        };
    };
    for (TnfseProvedor p : {proABRASFv2, proGoiania, proMegaSoft, proSmarAPDABRASF})
        EXPECT_EQ(escreverV2(p, comUf(QString())).xml.contains(QLatin1String("<IdentificacaoTomador>")),
                  p == proGoiania || p == proMegaSoft)
            << NomeEnumeradoNFSe(p).toStdString();
    for (TnfseProvedor p : {proABRASFv2, proGoiania, proSmarAPDABRASF, proISSJoinville}) {
        const QString xml = escreverV2(p, comUf(QStringLiteral("EX"))).xml;
        EXPECT_FALSE(xml.contains(QLatin1String("<IdentificacaoTomador>")));
        const bool exterior = p == proSmarAPDABRASF || p == proISSJoinville;
        EXPECT_EQ(xml.contains(QLatin1String("<NifTomador>NIF-1</NifTomador>")), exterior);
        EXPECT_EQ(xml.contains(QLatin1String("<EnderecoExterior><CodigoPais>1058</CodigoPais>"
                                             "<EnderecoCompletoExterior>Rua das Flores</EnderecoCompletoExterior>"
                                             "</EnderecoExterior>")),
                  exterior)
            << xml.toStdString();
        // The two address forms exclude each other. The tag is doubled because the address group
        // opens with a street element of the same name.
        EXPECT_EQ(xml.contains(QLatin1String("<Endereco><Endereco>")), !exterior);
    }
}

TEST(NFSeWABRASFv2, IdentificacaoDoRps)
{
    rpsreferencia::RelogioReferencia relogio;
    // The fourth RPS type leaves the inner Rps out.
    const QString semRps = escreverV2(proABRASFv2, [](TNFSe &n) {
                               rpsreferencia::Caso(QStringLiteral("cpf")).preencher(n);
                               n.IdentificacaoRps.Tipo = trNenhum;
                           }).xml;
    EXPECT_FALSE(semRps.contains(QLatin1String("<IdentificacaoRps>")));
    EXPECT_FALSE(semRps.contains(QLatin1String("<DataEmissao>")));
    // Competencia follows the opening tag directly, which shows that the whole inner Rps is gone
    // and not just its fields.
    EXPECT_TRUE(semRps.contains(QLatin1String("<InfDeclaracaoPrestacaoServico><Competencia>")));

    // One number and what it becomes as Id and as file name. In these cases the file name is the
    // digits of the Id followed by .xml: RPS7A1 gives 71.xml, rps7A gives 7.xml, and the empty Id
    // of proPronimv2 leaves .xml alone.
    struct Caso
    {
        TnfseProvedor provedor;
        const char *numero;
        const char *id;
        const char *arquivo;
    };
    for (const Caso &c :
         {Caso{proABRASFv2, "00012A", "00012A", "00012.xml"}, Caso{ProTecnos, "00012A", "1112223330001810000000000000001", "1112223330001810000000000000001.xml"},
          Caso{ProTecnos, "345", "1112223330001810000000000000345", "1112223330001810000000000000345.xml"},
          Caso{proSaatri, "7", "RPS7A1", "71.xml"}, Caso{proGovDigital, "7", "Rps7", "7.xml"},
          Caso{proPronimv2, "7", "", ".xml"}, Caso{proNotaInteligente, "007", "007", "007.xml"},
          Caso{proBethav2, "7", "rps7", "7.xml"}, Caso{proDigifred, "7", "rps7A", "7.xml"}}) {
        // escreverV2 is not used because the RPS and the writer are both needed after the writing.
        TNFSe n;
        rpsreferencia::Caso(QStringLiteral("cpf")).preencher(n);
        n.IdentificacaoRps.Numero = QString::fromLatin1(c.numero);
        TNFSeW w(n);
        w.TrocarLayout(loABRASFv2);
        configurarV2(w.NFSeWClass(), LinhaABRASFv2(c.provedor), QString());
        w.GerarXml();
        // GerarXml stores the Id in the RPS it was given, so it is read from n and not from the
        // XML.
        EXPECT_EQ(n.InfID.ID, QLatin1String(c.id)) << NomeEnumeradoNFSe(c.provedor).toStdString();
        EXPECT_EQ(w.NFSeWClass().ObterNomeArquivo(), QLatin1String(c.arquivo));
        // The number 00012A loses its letter in the element but keeps its leading zeros.
        if (c.provedor == proABRASFv2) {
            EXPECT_TRUE(w.NFSeWClass().Gerador.ArquivoFormatoXML.contains(QLatin1String("<Numero>00012</Numero>")));
        }
    }
}

TEST(NFSeWABRASFv2, QuartosEItensDaLista)
{
    rpsreferencia::RelogioReferencia relogio;
    // Makes a filler with the given number of rooms; codes and check-in days count up from 10 and
    // 1 March, so two rooms can be told apart in the text.
    const auto comQuartos = [](int quantos) {
        return [quantos](TNFSe &n) {
            rpsreferencia::Caso(QStringLiteral("cpf")).preencher(n);
            for (int i = 0; i < quantos; ++i) {
                TQuartoCollectionItem &q = *n.Quartos.New();
                q.CodigoInternoQuarto = 10 + i;
                q.QtdHospedes = 2;
                // The time of noon is there to show that only the date is written: 2026-03-01.
                q.CheckIn = QDateTime(QDate(2026, 3, 1 + i), QTime(12, 0));
                q.QtdDiaria = 3;
                q.ValorDiaria = rtl::Currency(180.5);
            }
        };
    };
    const QString dois = escreverV2(proiiBrasilv2, comQuartos(2)).xml;
    EXPECT_TRUE(dois.contains(QLatin1String(
        "<Quartos><Quarto><CodigoInternoQuarto>10</CodigoInternoQuarto><QtdHospedes>2</QtdHospedes>"
        "<CheckIn>2026-03-01</CheckIn><QtdDiaria>3</QtdDiaria><ValorDiaria>180.50</ValorDiaria></Quarto><Quarto>"
        "<CodigoInternoQuarto>11</CodigoInternoQuarto>")))
        << dois.toStdString();
    // Without rooms the group itself is left out, not written empty. The word Quarto also matches
    // Quartos, so both names are covered.
    EXPECT_FALSE(escreverV2(proiiBrasilv2, comQuartos(0)).xml.contains(QLatin1String("Quarto")));
    // Rooms in the data are ignored by a row that has no place for them.
    EXPECT_FALSE(escreverV2(proABRASFv2, comQuartos(2)).xml.contains(QLatin1String("Quarto")));

    struct Caso
    {
        TnfseProvedor provedor;
        const char *item;
        const char *escrito;
    };
    // proVitoria and proISSJoinville drop the leading zero, so 01.07 becomes 1.07 while 14.01 has
    // none to drop; proVirtual drops the dot and keeps the zero.
    for (const Caso &c : {Caso{proVitoria, "01.07", "1.07"}, Caso{proVitoria, "14.01", "14.01"},
                          Caso{proVirtual, "01.07", "0107"}, Caso{proISSJoinville, "01.07", "1.07"},
                          Caso{proABRASFv2, "01.07", "01.07"}}) {
        const QString xml = escreverV2(c.provedor, [&](TNFSe &n) {
                                rpsreferencia::Caso(QStringLiteral("cpf")).preencher(n);
                                n.Servico.ItemListaServico = QString::fromLatin1(c.item);
                            }).xml;
        EXPECT_TRUE(xml.contains(QStringLiteral("<ItemListaServico>%1</ItemListaServico>").arg(QLatin1String(c.escrito))))
            << NomeEnumeradoNFSe(c.provedor).toStdString() << " " << c.item;
    }
}

TEST(NFSeWABRASFv2, FormasDoServico)
{
    rpsreferencia::RelogioReferencia relogio;
    // Goiania leaves the codes, the flags and ISS out; its rate is required
    // only outside the Simples Nacional.
    const auto goiania = [](TnfseSimNao optante, double aliquota) {
        // Optante and rate are set after the case, so each call varies these two values and
        // nothing else.
        return escreverV2(proGoiania, [=](TNFSe &n) {
                   rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
                   n.OptanteSimplesNacional = optante;
                   n.Servico.Valores.Aliquota = aliquota;
               })
            .xml;
    };
    const QString g = goiania(snNao, 5);
    for (const char *tag : {"<ItemListaServico>", "<CodigoCnae>", "<ExigibilidadeISS>", "<MunicipioIncidencia>",
                            "<IssRetido>", "<ValorIss>", "<Competencia>"})
        EXPECT_FALSE(g.contains(QLatin1String(tag))) << tag;
    EXPECT_TRUE(g.contains(QLatin1String("<CodigoTributacaoMunicipio>140101</CodigoTributacaoMunicipio>")));
    // A rate of zero tells the two situations apart: outside the Simples Nacional it is still
    // written, with four decimals, and inside it the element disappears.
    EXPECT_TRUE(goiania(snNao, 0).contains(QLatin1String("<Aliquota>0.0000</Aliquota>")));
    EXPECT_FALSE(goiania(snSim, 0).contains(QLatin1String("<Aliquota>")));

    // Three items: three Servico side by side for SystemPro, inside
    // ListaServicos for fintelISS outside its home municipality.
    const QString sp = escreverV2(proSystemPro, casoV2("empresa")).xml;
    // The tag is counted with its brackets, so ValoresServico and ListaServicos do not add to the
    // number.
    EXPECT_EQ(sp.count(QLatin1String("<Servico>")), 3);
    EXPECT_FALSE(sp.contains(QLatin1String("ListaServicos")));
    const QString fi = escreverV2(profintelISS, casoV2("empresa")).xml;
    EXPECT_EQ(fi.count(QLatin1String("<Servico>")), 3);
    EXPECT_TRUE(fi.contains(QLatin1String("<ListaServicos><Servico>")));
    // The list closes before Competencia, so in this row the services come ahead of the date.
    EXPECT_TRUE(fi.contains(QLatin1String("</ListaServicos><Competencia>2026-03-10T14:30:05</Competencia>")));
    EXPECT_TRUE(fi.contains(QLatin1String("<ValoresServico>")));
    // preencherV2 puts 3136702 into the service, and with it the same three items give a single
    // Servico and no ValoresServico.
    const QString fiCasa = escreverV2(LinhaABRASFv2(profintelISS, QStringLiteral("3136702")), casoV2("empresa")).xml;
    EXPECT_EQ(fiCasa.count(QLatin1String("<Servico>")), 1);
    EXPECT_FALSE(fiCasa.contains(QLatin1String("ValoresServico")));

    // Elotech: Discriminacao before the tax code and the item list inside
    // Servico; MegaSoft: both after CodigoMunicipio.
    const QString el = escreverV2(proElotech, casoV2("empresa")).xml;
    EXPECT_LT(el.indexOf(QLatin1String("<Discriminacao>")), el.indexOf(QLatin1String("<CodigoTributacaoMunicipio>")));
    EXPECT_EQ(el.count(QLatin1String("<ItemServico>")), 3);
    const QString ms = escreverV2(proMegaSoft, casoV2("empresa")).xml;
    EXPECT_LT(ms.indexOf(QLatin1String("<CodigoMunicipio>3550308")), ms.indexOf(QLatin1String("<CodigoTributacaoMunicipio>")));
    EXPECT_LT(ms.indexOf(QLatin1String("<CodigoTributacaoMunicipio>")), ms.indexOf(QLatin1String("<Discriminacao>")));

    // Abacov2 writes the country of the service only for an export.
    for (TnfseExigibilidadeISS e : {exiExigivel, exiExportacao}) {
        const QString xml = escreverV2(proAbacov2, [e](TNFSe &n) {
                                rpsreferencia::Caso(QStringLiteral("cpf")).preencher(n);
                                n.Servico.ExigibilidadeISS = e;
                                // The country is filled in for both values, so the exigibility
                                // alone decides whether it is written.
                                n.Servico.CodigoPais = 1058;
                            }).xml;
        EXPECT_EQ(xml.contains(QLatin1String("<CodigoPais>1058</CodigoPais>")), e == exiExportacao);
    }
}

TEST(NFSeWABRASFv2, DecimaisSuprimidosNaoPassamAoProximo)
{
    rpsreferencia::RelogioReferencia relogio;
    TNFSe n;
    rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
    // One writer serves both writings on purpose. escreverV2 builds a new one per call, and a
    // setting left over from the first row could not show up there.
    TNFSeW w(n);
    w.TrocarLayout(loABRASFv2);
    configurarV2(w.NFSeWClass(), LinhaABRASFv2(proPronimv2), QString());
    w.GerarXml();
    EXPECT_TRUE(w.NFSeWClass().Gerador.ArquivoFormatoXML.contains(QLatin1String("<ValorServicos>1500</ValorServicos>")));
    // Only the settings change between the two writings; the layout is not chosen again. The first
    // row wrote 1500 without decimals, and the second has to bring back 1500.00.
    configurarV2(w.NFSeWClass(), LinhaABRASFv2(proABRASFv2), QString());
    w.GerarXml();
    EXPECT_TRUE(
        w.NFSeWClass().Gerador.ArquivoFormatoXML.contains(QLatin1String("<ValorServicos>1500.00</ValorServicos>")));
    // The option is also read directly, so that it is known to be off after the writing and not
    // merely unused by this field.
    EXPECT_FALSE(w.NFSeWClass().Gerador.Opcoes.SuprimirDecimais);
}

TEST(NFSeWABRASFv2, CompetenciaComoData)
{
    rpsreferencia::RelogioReferencia relogio;
    const auto com = [](TnfseProvedor p, const char *competencia) {
        return escreverV2(p, [=](TNFSe &n) {
                   rpsreferencia::Caso(QStringLiteral("cpf")).preencher(n);
                   // Read as UTF-8 and not as Latin-1 like the other texts, because março has a
                   // letter outside ASCII. A text row writes it as marco, without the cedilla.
                   n.Competencia = QString::fromUtf8(competencia);
               })
            .xml;
    };
    // The text rows write the invoice's text as it is, one that is no date
    // included; the date rows convert it with the pt-BR date settings.
    const struct
    {
        TnfseProvedor provedor;
        const char *competencia;
        const char *escrita;
    } casos[] = {
        {proWebISSv2, "01/02/2026", "2026-02-01"},
        {ProTecnos, "01/02/2026", "2026-02-01T00:00:00"},
        {proPVH, "01/02/2026", "01/02/2026"},
        {proPVH, "março", "marco"},
        {proABRASFv2, "2026-02-01T00:00:00", "2026-02-01T00:00:00"},
        {proABRASFv2, "02/2026", "02/2026"},
        // The service list first, then the text as it is.
        {profintelISS, "02/2026", "02/2026"},
        // None given: the emission date.
        {proWebISSv2, "", "2026-03-10"},
    };
    for (const auto &c : casos)
        EXPECT_TRUE(com(c.provedor, c.competencia)
                        .contains(QStringLiteral("<Competencia>%1</Competencia>").arg(QLatin1String(c.escrita))))
            << NomeEnumeradoNFSe(c.provedor).toStdString() << " " << c.competencia;
    // A text that is no date, where the row writes a date, stops the writing
    // with the conversion's error.
    for (const char *competencia : {"março", "02/2026"})
        EXPECT_THROW(com(proWebISSv2, competencia), rtl::EConvertError) << competencia;
    // The plain ABRASF provider of the versions whose official schema types
    // both dates xs:date writes them as dates; other versions keep the text.
    for (const char *versao : {"2.01", "2.02", "2.03", "2.04", "2.00"}) {
        // No row names 2.00, so the plain row writes and keeps the invoice's text; the other four
        // versions give dates.
        const bool data = QLatin1String(versao) != QLatin1String("2.00");
        const QString xml =
            escreverV2(LinhaABRASFv2(proABRASFv2, {}, QString::fromLatin1(versao)), [=](TNFSe &n) {
                rpsreferencia::Caso(QStringLiteral("cpf")).preencher(n);
                n.Competencia = QStringLiteral("01/02/2026");
            }).xml;
        // Both forms are checked for each version: 01/02/2026 becomes 2026-02-01 or stays as it
        // is, and never does both.
        EXPECT_EQ(xml.contains(QLatin1String("<Competencia>2026-02-01</Competencia>")), data) << versao;
        EXPECT_EQ(xml.contains(QLatin1String("<Competencia>01/02/2026</Competencia>")), !data) << versao;
        // The closing tag follows the day directly, so an emission date with a time part does not
        // match.
        EXPECT_EQ(xml.contains(
                      QRegularExpression(QStringLiteral("<DataEmissao>\\d{4}-\\d\\d-\\d\\d</DataEmissao>"))),
                  data)
            << versao << "\n"
            << xml.toStdString();
    }
}

TEST(NFSeWABRASFv2, DefTiposDoServicoEnviar)
{
    rpsreferencia::RelogioReferencia relogio;
    const auto raiz = [](TnfseProvedor p) {
        // The file names are set through ajustar because configurarV2 clears them first. The
        // result is cut before the first closing bracket, which leaves the root's opening tag
        // without it.
        return escreverV2(LinhaABRASFv2(p), casoV2("cpf"), QString(), [](TNFSeWClass &w) {
                   w.DefTipos = QStringLiteral("tipos.xsd");
                   w.ServicoEnviar = QStringLiteral("servico.xsd");
               })
            .xml.section(QLatin1Char('>'), 0, 0);
    };
    // Which name follows the namespace depends on the provider: the types file here, the service
    // file for proGoiania, and for proPronimv2 a root without a namespace even though both names
    // are set.
    EXPECT_EQ(raiz(proABRASFv2), QStringLiteral("<Rps xmlns=\"%1/tipos.xsd\"").arg(kNameSpaceV2));
    EXPECT_EQ(raiz(proGoiania), QStringLiteral("<Rps xmlns=\"%1/servico.xsd\"").arg(kNameSpaceV2));
    EXPECT_EQ(raiz(proPronimv2), QStringLiteral("<Rps"));
}

} // namespace
