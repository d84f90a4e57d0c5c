// The readers of the DSF and Siat layouts: the reference set written and read
// back through each provider, the RPS file with a header and two RPS, and the
// providers' NFS-e documents with the values each layout works out.
#include "dfeutil.h"
#include "nfsecodigos.h"
#include "nfseconversao.h"
#include "nfsenfse.h"
#include "nfsenfser.h"
#include "nfsenfsew.h"
#include "nfsenfsew_issdsf.h"
#include "radudfeexception.h"
#include "rps_referencia.h"
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

using namespace nfsenfsew_issdsf;

std::string s(const QString &t)
{
    return t.toStdString();
}

// Two places are enough for the comparisons by text, but differences beyond the cent disappear
// here. A test that cares about the exact amount has to compare the rtl::Currency itself.
QString dinheiro(rtl::Currency c)
{
    return dfeutil::FormatarDecimal(c, 2);
}

// An invalid date gives an empty text, so a date that was not read shows as an empty field between
// the bars.
QString dataHora(const QDateTime &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The fields the layouts carry, one "name=value" a line.
QString campos(const TNFSe &n)
{
    // The note's own number, batch, verification code, competence and issue date are not part of
    // this text; NotasDosDoisLeiautes checks those. A field added here changes the expected texts
    // of CamposDasNotas too.
    QStringList l;
    const auto add = [&](const char *nome, const QString &valor) {
        l << QString::fromLatin1(nome) + '=' + valor;
    };
    const auto juntos = [](const QStringList &partes) { return partes.join('|'); };
    add("Rps",
        juntos({n.IdentificacaoRps.Numero, n.IdentificacaoRps.Serie, QString::number(n.IdentificacaoRps.Tipo),
                n.InfID.ID, dataHora(n.DataEmissaoRps), NomeEnumeradoNFSe(n.Status), n.SeriePrestacao}));
    add("Prestador",
        juntos({n.Prestador.Cnpj, n.Prestador.InscricaoMunicipal, n.PrestadorServico.RazaoSocial,
                n.PrestadorServico.Endereco.CodigoMunicipio, n.PrestadorServico.Contato.Telefone}));
    const TDadosTomador &t = n.Tomador;
    const TEndereco &e = t.Endereco;
    add("Tomador", juntos({t.IdentificacaoTomador.InscricaoMunicipal, t.IdentificacaoTomador.CpfCnpj,
                           t.IdentificacaoTomador.DocTomadorEstrangeiro, t.RazaoSocial, t.Contato.Email,
                           t.Contato.Telefone}));
    add("Endereco", juntos({e.TipoLogradouro, e.Endereco, e.Numero, e.Complemento, e.TipoBairro, e.Bairro,
                            e.CodigoMunicipio, e.xMunicipio, e.UF, e.CEP}));
    const TDadosServico &sv = n.Servico;
    const TValores &v = sv.Valores;
    // The withholding, the operation and the taxation are printed as the numbers of their
    // enumerators. Reordering those enums would change the literal texts in CamposDasNotas even if
    // the reader still worked the same way.
    add("Servico",
        juntos({sv.CodigoCnae, sv.CodigoTributacaoMunicipio, sv.CodigoMunicipio, sv.Discriminacao,
                QString::number(v.Aliquota, 'f', 4), QString::number(v.IssRetido), n.TipoRecolhimento,
                QString::number(sv.Operacao), QString::number(sv.Tributacao)}));
    add("Indicadores",
        juntos({NomeEnumeradoNFSe(n.NaturezaOperacao), NomeEnumeradoNFSe(n.OptanteSimplesNacional),
                NomeEnumeradoNFSe(n.DeducaoMateriais), NomeEnumeradoNFSe(n.RegimeEspecialTributacao)}));
    add("Impostos",
        juntos({dinheiro(v.ValorPis), dinheiro(v.ValorCofins), dinheiro(v.ValorInss), dinheiro(v.ValorIr),
                dinheiro(v.ValorCsll), dinheiro(v.AliquotaPis), dinheiro(v.AliquotaCofins),
                dinheiro(v.AliquotaInss), dinheiro(v.AliquotaIr), dinheiro(v.AliquotaCsll)}));
    add("Valores", juntos({dinheiro(v.ValorServicos), dinheiro(v.ValorIss), dinheiro(v.ValorIssRetido),
                           dinheiro(v.ValorLiquidoNfse), dinheiro(v.BaseCalculo)}));
    add("Textos", juntos({n.OutrasInformacoes, n.MotivoCancelamento, n.IntermediarioServico.CpfCnpj}));
    // Items and deductions get one line each, in collection order, so a missing, extra or swapped
    // entry changes the text as much as a wrong value does.
    for (int i = 0; i < sv.ItemServico.Count(); ++i) {
        const TItemServicoCollectionItem &it = *sv.ItemServico.GetItem(i);
        add("Item", juntos({it.Descricao, dinheiro(it.Quantidade), dinheiro(it.ValorUnitario),
                            dinheiro(it.ValorTotal), NomeEnumeradoNFSe(it.Tributavel)}));
    }
    for (int i = 0; i < sv.Deducao.Count(); ++i) {
        const TDeducaoCollectionItem &d = *sv.Deducao.GetItem(i);
        add("Deducao", juntos({QString::number(d.DeducaoPor), QString::number(d.TipoDeducao),
                               d.CpfCnpjReferencia, d.NumeroNFReferencia, dinheiro(d.ValorTotalReferencia),
                               dinheiro(d.PercentualDeduzir), dinheiro(d.ValorDeduzir)}));
    }
    return l.join('\n');
}

// The layout is chosen first, and the provider and identifier are then set on the object
// NFSeWClass() returns. The model is taken by non-const reference, so callers should not count on
// it being unchanged and fill a separate model for what they expect.
QString escrever(TNFSe &n, TLayOutXML layout, TnfseProvedor provedor)
{
    TNFSeW w(n);
    w.TrocarLayout(layout);
    w.NFSeWClass().Provedor = provedor;
    w.NFSeWClass().Identificador = QStringLiteral("Id");
    w.GerarXml();
    return w.NFSeWClass().Gerador.ArquivoFormatoXML;
}

// Reads on top of whatever the model already holds, which several tests use by setting fields
// beforehand. An exception from the reader passes through to the caller, and
// CompetenciaPelaDataDoRps depends on that.
void ler(TNFSe &n, TnfseProvedor provedor, const QString &xml)
{
    TNFSeR r(n);
    r.Provedor = provedor;
    r.Leitor.Arquivo = xml;
    EXPECT_TRUE(r.InterpretarDocumento());
}

// The same as ler, but the document is loaded from a fixture file by the reader itself. The model
// is not cleared here either, so a second call adds to the first.
void lerFixtura(TNFSe &n, TnfseProvedor provedor, const QString &nome)
{
    TNFSeR r(n);
    r.Provedor = provedor;
    r.Leitor.CarregarArquivo(testutil::fixture(QStringLiteral("nfse/nfse/issdsf/") + nome));
    EXPECT_TRUE(r.InterpretarDocumento());
}

// What the reader gives back of an RPS the writer wrote from the case.
void esperadoDoLido(TNFSe &n, const TLinhaISSDSF &linha)
{
    const auto dig = dfeutil::SomenteDigitos;
    const auto texto = [](const QString &t) { return dfeutil::RemoverAcentos(t); };
    // The ID comes back as the digits of the RPS number, with leading zeros kept: "00123" stays
    // "00123".
    n.InfID.ID = dig(n.IdentificacaoRps.Numero);
    // The writer states the situation as SituacaoRPS, which the reader does
    // not read: every RPS reads back as normal.
    n.Status = srNormal;
    // An RPS without a series does not come back empty: the expected model needs "NF" here and
    // "99" for the service series below.
    if (n.IdentificacaoRps.Serie.isEmpty())
        n.IdentificacaoRps.Serie = QStringLiteral("NF");
    if (n.SeriePrestacao.isEmpty())
        n.SeriePrestacao = QStringLiteral("99");
    // A lone RPS gives back neither the provider's CNPJ nor its municipality. They come from the
    // file's header, which ArquivoComCabecalhoEDoisRps covers.
    n.Prestador.Cnpj.clear();
    n.PrestadorServico.Endereco.CodigoMunicipio.clear();
    // The phone comes back as area code and number joined, without punctuation. The writer
    // module's own DividirTelefone is used, so the expected value follows the same split.
    const auto telefone = [](const QString &t) {
        const TTelefoneDSF d = DividirTelefone(t);
        return d.ddd + d.numero;
    };
    n.PrestadorServico.Contato.Telefone = telefone(n.PrestadorServico.Contato.Telefone);

    TDadosTomador &t = n.Tomador;
    TEndereco &e = t.Endereco;
    t.IdentificacaoTomador.CpfCnpj = dig(t.IdentificacaoTomador.CpfCnpj);
    t.IdentificacaoTomador.InscricaoEstadual.clear();
    // Every case is given a foreign document, but not every layout row carries one. The row for
    // this layout and provider tells whether it may be expected back.
    if (!linha.docTomadorEstrangeiro)
        t.IdentificacaoTomador.DocTomadorEstrangeiro.clear();
    t.RazaoSocial = texto(t.RazaoSocial);
    t.Contato.Telefone = telefone(t.Contato.Telefone);
    e.Endereco = texto(e.Endereco);
    e.Complemento = texto(e.Complemento);
    e.Bairro = texto(e.Bairro);
    bool ok = false;
    // The code is converted once, before it may be cleared below. An empty or non-numeric code
    // leaves ok false, and then neither the name nor the code is changed.
    const int codigo = e.CodigoMunicipio.toInt(&ok);
    if (e.xMunicipio.isEmpty() && ok)
        e.xMunicipio = NomeMunicipioPorIbge(codigo);
    if (ok && SiafiPorIbge(codigo).isEmpty()) // no SIAFI code: the municipality is lost
        e.CodigoMunicipio.clear();
    e.UF.clear();
    e.CEP = dig(e.CEP);

    TDadosServico &sv = n.Servico;
    TValores &v = sv.Valores;
    sv.CodigoTributacaoMunicipio.clear();
    sv.Discriminacao.clear();
    // The letter has to be worked out before the next statement changes IssRetido. Substitution
    // has no letter of its own and gives an empty text; if it had already become irNormal, an "A"
    // would wrongly be expected.
    n.TipoRecolhimento = v.IssRetido == irRetencao ? QStringLiteral("R")
                         : v.IssRetido == irNormal ? QStringLiteral("A")
                                                   : QString();
    // Since substitution leaves no letter to read, the reader cannot tell it from the normal case.
    if (v.IssRetido == irSubstituicao)
        v.IssRetido = irNormal;
    // The reference set's operation A with taxation C keeps the nature and
    // gives no flag.
    n.OptanteSimplesNacional = snNao;
    n.DeducaoMateriais = snNao;
    n.RegimeEspecialTributacao = retNenhum;
    n.OutrasInformacoes = texto(n.OutrasInformacoes);
    n.IntermediarioServico.CpfCnpj = dig(n.IntermediarioServico.CpfCnpj);

    // The total is rebuilt from the items because the reader sums their totals. It must start from
    // zero, or the amount brought by the case would be counted as well.
    v.ValorServicos = rtl::Currency();
    for (int i = 0; i < sv.ItemServico.Count(); ++i) {
        TItemServicoCollectionItem &it = *sv.ItemServico.GetItem(i);
        it.Descricao = texto(it.Descricao);
        v.ValorServicos += it.ValorTotal;
    }
    // For an RPS no ISS is worked out, and the federal taxes are not taken off either: the net
    // value and the base both equal the sum of the items, while the tax fields keep their own
    // amounts.
    v.ValorIss = v.ValorIssRetido = rtl::Currency();
    v.ValorLiquidoNfse = v.BaseCalculo = v.ValorServicos;
}

// Pairs a layout with a provider that uses it. The layout alone is not enough, since two of the
// entries below share loISSDSF and differ in the provider.
struct Provedor
{
    TLayOutXML layout;
    TnfseProvedor provedor;
};
constexpr Provedor kProvedores[] = {{loISSDSF, proIssDSF}, {loISSDSF, proCTA}, {loSiat, proSiat}};

TEST(NFSeRISSDSF, CadaProvedorLeDeVoltaOQueEscreveu)
{
    rpsreferencia::RelogioReferencia relogio;
    for (const Provedor &p : kProvedores) {
        for (const auto &caso : rpsreferencia::Casos()) {
            SCOPED_TRACE(s(NomeEnumeradoNFSe(p.provedor) + ' ' + caso.nome));
            // Fills the model to be written and the expected one in the same way. Keeping them
            // separate means that a change made by the writer to its own model cannot slip into
            // the expectation.
            const auto preencher = [&](TNFSe &n) {
                caso.preencher(n);
                n.DataEmissaoRps = n.DataEmissao;
                n.Tomador.IdentificacaoTomador.DocTomadorEstrangeiro = QStringLiteral("PAS-4455");
                // Parentheses, a zero before the area code and a hyphen make the phone go through
                // the splitting and rejoining that esperadoDoLido allows for.
                n.PrestadorServico.Contato.Telefone = QStringLiteral("(011) 3232-1010");
                // The layout writes no RPS without the taker's municipality.
                if (n.Tomador.Endereco.CodigoMunicipio.isEmpty())
                    n.Tomador.Endereco.CodigoMunicipio = n.Servico.CodigoMunicipio;
            };
            TNFSe original;
            preencher(original);
            const QString xml = escrever(original, p.layout, p.provedor);

            TNFSe lido;
            ler(lido, p.provedor, xml);
            TNFSe esperado;
            preencher(esperado);
            esperadoDoLido(esperado, LinhaISSDSF(p.layout, p.provedor));
            // The writer states a cancelled RPS in SituacaoRPS; the reader
            // reads Status, so it comes back normal.
            if (caso.nome == QLatin1String("substituto")) {
                // Checks the case itself: if the reference case stopped being cancelled, the
                // srNormal expected from the reader would prove nothing.
                EXPECT_EQ(original.Status, srCancelado);
                EXPECT_EQ(lido.Status, srNormal);
            }
            EXPECT_EQ(s(campos(lido)), s(campos(esperado)));
        }
    }
}

TEST(NFSeRISSDSF, SiatEDSFDoMesmoConteudoLeemOMesmoModelo)
{
    const auto preencher = [](TNFSe &n) {
        rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
        n.DataEmissaoRps = n.DataEmissao;
        n.Tomador.IdentificacaoTomador.DocTomadorEstrangeiro = QStringLiteral("PAS-4455");
        // Changes the unit value alone and leaves the item's total as the case set it. The
        // services total is summed from the totals, so it is not affected.
        n.Servico.ItemServico.GetItem(1)->ValorUnitario = rtl::Currency(12.5);
    };
    TNFSe a, b;
    preencher(a);
    preencher(b);
    const QString dsf = escrever(a, loISSDSF, proIssDSF);
    const QString siat = escrever(b, loSiat, proSiat);
    ASSERT_NE(dsf, siat); // the unit value's places differ
    TNFSe lidoDsf, lidoSiat;
    ler(lidoDsf, proIssDSF, dsf);
    ler(lidoSiat, proSiat, siat);
    EXPECT_EQ(s(campos(lidoDsf)), s(campos(lidoSiat)));
    // The texts above would also match if both readers made the same mistake in the unit value, so
    // the amount is checked once against the number that was set.
    EXPECT_EQ(lidoSiat.Servico.ItemServico.GetItem(1)->ValorUnitario, rtl::Currency(12.5));
}

TEST(NFSeRISSDSF, ArquivoComCabecalhoEDoisRps)
{
    TNFSe primeiro, segundo;
    for (TNFSe *n : {&primeiro, &segundo}) {
        rpsreferencia::Caso(QStringLiteral("empresa")).preencher(*n);
        n->DataEmissaoRps = n->DataEmissao;
    }
    segundo.IdentificacaoRps.Numero = QStringLiteral("124");
    segundo.Tomador.RazaoSocial = QStringLiteral("Outro tomador");
    // Deletes from the end: removing index 1 first would move the third item into its place and
    // leave no index 2. The second RPS keeps its first item.
    segundo.Servico.ItemServico.Delete(2);
    segundo.Servico.ItemServico.Delete(1);
    for (TLayOutXML layout : {loISSDSF, loSiat}) {
        const TnfseProvedor provedor = layout == loSiat ? proSiat : proIssDSF;
        // Puts two written RPS in one batch behind a header. The two-argument form of arg fills
        // both places in a single pass, so a percent sign inside the first RPS is not taken for a
        // placeholder.
        const QString xml =
            QStringLiteral("<ReqEnvioLoteRPS><Cabecalho><CodCidade>6291</CodCidade>"
                           "<CPFCNPJRemetente>11222333000181</CPFCNPJRemetente>"
                           "<RazaoSocialRemetente>Loja Exemplo</RazaoSocialRemetente></Cabecalho>"
                           "<Lote Id=\"lote:1\">%1%2</Lote></ReqEnvioLoteRPS>")
                .arg(escrever(primeiro, layout, provedor), escrever(segundo, layout, provedor));
        TNFSe n;
        ler(n, provedor, xml);
        // Single fields come from the first RPS, although the second has another number and taker,
        // while items from both are gathered in the one model.
        EXPECT_EQ(s(n.IdentificacaoRps.Numero), "00123");
        EXPECT_EQ(s(n.Tomador.RazaoSocial), "Escritorio Contabil Silva & Filhos Ltda");
        EXPECT_EQ(n.Servico.ItemServico.Count(), 4); // three of the first RPS, one of the second
        // The first RPS gives 600.00 + 250.50 + 649.50 = 1500.00 and the second keeps its 600.00
        // item, which makes 2100.00.
        EXPECT_EQ(n.Servico.Valores.ValorServicos, rtl::Currency(2100.0));
        // The header is where the provider's data comes from here: its CNPJ fills both fields, and
        // the name and municipality are taken from it too.
        EXPECT_EQ(s(n.Prestador.Cnpj), "11222333000181");
        EXPECT_EQ(s(n.PrestadorServico.IdentificacaoPrestador.Cnpj), "11222333000181");
        EXPECT_EQ(s(n.PrestadorServico.RazaoSocial), "Loja Exemplo");
        EXPECT_EQ(s(n.PrestadorServico.Endereco.CodigoMunicipio), "3509502"); // SIAFI 6291
    }
}

TEST(NFSeRISSDSF, SituacaoDoRps)
{
    const struct
    {
        const char *elementos;
        TnfseStatusRPS status;
    } casos[] = {
        // The writer's SituacaoRPS is not what the reader reads.
        {"<SituacaoRPS>C</SituacaoRPS>", srNormal},
        {"<SituacaoRPS>c</SituacaoRPS>", srNormal},
        {"<Status>c</Status>", srCancelado},
        {"<Status>N</Status><SituacaoRPS>C</SituacaoRPS>", srNormal},
        {"<Status>C</Status>", srCancelado},
        {"<SituacaoRPS>X</SituacaoRPS>", srNormal},
        {"", srNormal},
    };
    for (const auto &c : casos) {
        TNFSe n;
        // Starts as cancelled so that an srNormal result has to come from the reading. Even a
        // document with no situation at all must set it back to normal.
        n.Status = srCancelado;
        ler(n, proIssDSF,
            QStringLiteral("<RPS Id=\"rps:1\"><NumeroRPS>1</NumeroRPS>%1</RPS>")
                .arg(QLatin1String(c.elementos)));
        // The letter is accepted in either case, and a SituacaoRPS next to Status has no say: "N"
        // with "C" still gives normal.
        EXPECT_EQ(n.Status, c.status) << c.elementos;
    }
}

// Shows how the two letters combine. In both B rows the materials flag is set, whether the
// taxation is G or K; H marks the Simples option and M the individual micro-entrepreneur regime,
// and these two leave the nature alone. The first row uses small letters and must give the same as
// capitals.
TEST(NFSeRISSDSF, OperacaoETributacaoDoRps)
{
    const struct
    {
        const char *operacao, *tributacao;
        TnfseNaturezaOperacao natureza;
        TnfseSimNao optante, materiais;
        TnfseRegimeEspecialTributacao regime;
    } casos[] = {
        {"a", "n", no7, snNao, snNao, retNenhum},
        {"B", "G", no2, snNao, snSim, retNenhum},
        {"A", "T", no1, snNao, snNao, retNenhum},
        {"A", "H", no50, snSim, snNao, retNenhum},
        {"C", "C", no3, snNao, snNao, retNenhum},
        {"C", "F", no4, snNao, snNao, retNenhum},
        {"B", "K", no5, snNao, snSim, retNenhum},
        {"D", "M", no50, snNao, snNao, retMicroempresarioIndividual},
    };
    for (const auto &c : casos) {
        TNFSe n;
        n.NaturezaOperacao = no50; // kept where no rule applies
        ler(n, proIssDSF,
            QStringLiteral("<RPS><Operacao>%1</Operacao><Tributacao>%2</Tributacao></RPS>")
                .arg(QLatin1String(c.operacao), QLatin1String(c.tributacao)));
        SCOPED_TRACE(std::string(c.operacao) + c.tributacao);
        EXPECT_EQ(n.NaturezaOperacao, c.natureza);
        EXPECT_EQ(n.OptanteSimplesNacional, c.optante);
        EXPECT_EQ(n.DeducaoMateriais, c.materiais);
        EXPECT_EQ(n.RegimeEspecialTributacao, c.regime);
        // Turning the operation back into its letter shows that it was stored as well, not just
        // used to work out the nature; a lower-case "a" comes back as "A".
        EXPECT_EQ(s(OperacaoServicoToStr(n.Servico.Operacao)),
                  QString::fromLatin1(c.operacao).toUpper().toStdString());
    }
}

// Reads each document through both providers, because the layouts work the amounts out
// differently. DSF on the first: ISS 1000.00 x 5% = 50.00, not withheld, net 1000.00 - 6.50 of PIS
// = 993.50. Siat gives no ISS and uses the net value as the base.
TEST(NFSeRISSDSF, NotasDosDoisLeiautes)
{
    struct Caso
    {
        const char *arquivo;
        TnfseProvedor provedor;
        const char *esperado;
    };
    const Caso casos[] = {
        {"nfse_notas.xml", proIssDSF,
         "Numero=1234|55|AB12CD34|202107|2021-07-09 10:20:30|2021-07-09 10:20:30\n"
         "Valores=1000.00|50.00|0.00|993.50|1000.00"},
        {"nfse_notas.xml", proSiat,
         "Numero=1234|55|AB12CD34|202107|2021-07-09 10:20:30|2021-07-09 10:20:30\n"
         "Valores=1000.00|0.00|0.00|993.50|993.50"},
        {"nfse_consulta.xml", proIssDSF,
         "Numero=5678|56|ZX98YW76|202112|2021-12-31 23:59:59|2022-01-03 08:00:00\n"
         "Valores=300.00|6.00|6.00|291.00|300.00"},
        {"nfse_consulta.xml", proSiat,
         "Numero=5678|56|ZX98YW76|202112|2021-12-31 23:59:59|2022-01-03 08:00:00\n"
         "Valores=300.00|0.00|0.00|297.00|297.00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.arquivo) + ' ' + s(NomeEnumeradoNFSe(c.provedor)));
        TNFSe n;
        lerFixtura(n, c.provedor, QString::fromLatin1(c.arquivo));
        const TValores &v = n.Servico.Valores;
        // The first arg call fills %1 to %9 in one pass, and the second fills the two places left,
        // %10 and %11.
        const QString obtido =
            QStringLiteral("Numero=%1|%2|%3|%4|%5|%6\nValores=%7|%8|%9|%10|%11")
                .arg(n.Numero, n.NumeroLote, n.CodigoVerificacao, n.Competencia, dataHora(n.DataEmissaoRps),
                     dataHora(n.DataEmissao), dinheiro(v.ValorServicos), dinheiro(v.ValorIss),
                     dinheiro(v.ValorIssRetido))
                .arg(dinheiro(v.ValorLiquidoNfse), dinheiro(v.BaseCalculo));
        EXPECT_EQ(s(obtido), c.esperado);
        EXPECT_TRUE(n.OutrasInformacoes.isEmpty());

        // Read again into the same model: the items and deductions read are
        // added to those it holds, and the items' totals to its services.
        const int itens = n.Servico.ItemServico.Count(), deducoes = n.Servico.Deducao.Count();
        // Copied by value on purpose: v refers to the model itself and will show the doubled
        // amount after the second reading.
        const rtl::Currency servicos = v.ValorServicos;
        lerFixtura(n, c.provedor, QString::fromLatin1(c.arquivo));
        EXPECT_EQ(n.Servico.ItemServico.Count(), 2 * itens);
        EXPECT_EQ(n.Servico.Deducao.Count(), 2 * deducoes);
        EXPECT_EQ(v.ValorServicos, servicos + servicos);
    }
}

TEST(NFSeRISSDSF, CamposDasNotas)
{
    TNFSe notas;
    lerFixtura(notas, proIssDSF, QStringLiteral("nfse_notas.xml"));
    // Compares the whole set of fields, so the empty ones count as well: a note gives neither the
    // provider's CNPJ nor its municipality here. The services are the sum of the items, 600.00 +
    // 400.00.
    EXPECT_EQ(s(campos(notas)),
              "Rps=77|A1|0|77|2021-07-09 10:20:30|srNormal|99\n"
              "Prestador=||||1932323232\n"
              "Tomador=998877|04252011000110||Escritorio Contabil Silva|contato@silva.com.br|1133334444\n"
              "Endereco=Rua|das Flores|120|Sala 3|Bairro|Centro|3550308|Sao Paulo/SP|SP|01001000\n"
              "Servico=620150|620150|3550308|Manutencao de computadores|5.0000|1|A|0|4\n"
              "Indicadores=no7|snNao|snNao|retNenhum\n"
              "Impostos=6.50|0.00|0.00|0.00|0.00|0.65|0.00|0.00|0.00|0.00\n"
              "Valores=1000.00|50.00|0.00|993.50|1000.00\n"
              "Textos=||\n"
              "Item=Mao de obra|2.00|300.00|600.00|snSim\n"
              "Item=Fonte|1.00|400.00|400.00|snNao");

    TNFSe consulta;
    // Set beforehand to show that this document, whose RPS number is A-78, leaves the ID alone. In
    // the document above the ID became 77, like its RPS number.
    consulta.InfID.ID = QStringLiteral("kept");
    lerFixtura(consulta, proSiat, QStringLiteral("nfse_consulta.xml"));
    // Covers what the first document lacks: a cancellation with its reason, an intermediary, the
    // "NF" series and four deductions. A deduction whose values all come out as zero still takes
    // its place in the collection.
    EXPECT_EQ(s(campos(consulta)), "Rps=A-78|NF|0|kept|2021-12-31 23:59:59|srCancelado|7\n"
                                   "Prestador=||||\n"
                                   "Tomador=|12345678909||Joao da Silva||\n"
                                   "Endereco=|||||||||\n"
                                   "Servico=951180000|951180000|3550308|Reparo cancelado|2.0000|0|R|1|7\n"
                                   "Indicadores=no2|snSim|snSim|retNenhum\n"
                                   "Impostos=0.00|3.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00\n"
                                   "Valores=300.00|0.00|0.00|297.00|297.00\n"
                                   "Textos=|Servico nao prestado|12345678000195\n"
                                   "Item=Reparo de notebook|1.00|300.00|300.00|snNao\n"
                                   "Deducao=2|2|11222333000181|901|80.00|0.00|40.00\n"
                                   "Deducao=1|0|||0.00|10.00|0.00\n"
                                   "Deducao=0|0|||0.00|0.00|0.00\n"
                                   "Deducao=0|1|||0.00|0.00|0.00");
}

TEST(NFSeRISSDSF, DocumentoAlheioOuSemItensAindaCalculaOsValores)
{
    const struct
    {
        const char *documento;
        bool siat;
        const char *esperado; // number, then services, ISS, ISS withheld, net value, base
    } casos[] = {
        {"<Outro><NumeroNota>5</NumeroNota></Outro>", false, "9|200.00|10.00|10.00|190.00|200.00"},
        {"<Outro><NumeroNota>5</NumeroNota></Outro>", true, "9|200.00|0.00|0.00|200.00|200.00"},
        // Without items the services keep the model's value; not withheld
        // and no rate read, so no ISS is worked out.
        {"<Nota><NumeroNota>5</NumeroNota><ValorPIS>1.00</ValorPIS></Nota>", false,
         "5|200.00|0.00|0.00|199.00|200.00"},
    };
    for (const auto &c : casos) {
        TNFSe n;
        // These starting values show what survives the reading. For a foreign document the number
        // stays 9 and the amounts are worked out from the model: with DSF, 200.00 x 5% = 10.00
        // withheld, leaving 190.00. In the Nota row the rate and withholding are replaced, so just
        // the 1.00 of PIS comes off.
        n.Numero = QStringLiteral("9");
        n.Servico.Valores.ValorServicos = rtl::Currency(200.0);
        n.Servico.Valores.Aliquota = 5;
        n.Servico.Valores.IssRetido = irRetencao;
        TNFSeR r(n);
        r.Leitor.Arquivo = QString::fromLatin1(c.documento);
        // Calls the layout's method directly, with no provider set, so the result does not depend
        // on how InterpretarDocumento picks a layout.
        EXPECT_TRUE(c.siat ? r.LerNfseSiat() : r.LerNfseISSDSF());
        const TValores &v = n.Servico.Valores;
        EXPECT_EQ(
            s(QStringList({n.Numero, dinheiro(v.ValorServicos), dinheiro(v.ValorIss),
                           dinheiro(v.ValorIssRetido), dinheiro(v.ValorLiquidoNfse), dinheiro(v.BaseCalculo)})
                  .join('|')),
            c.esperado)
            << c.documento;
    }
}

TEST(NFSeRISSDSF, CompetenciaPelaDataDoRps)
{
    // The year and month of the date read as a date alone, whatever the
    // workstation's date format; a date written day first is no such date
    // and stops the reading.
    for (const auto &[data, competencia] : {std::pair{"2021-07-09T10:20:30", "202107"},
                                            std::pair{"09/07/2021 10:20:30", "erro"}, std::pair{"", ""}}) {
        TNFSe n;
        // An older competence is set first: the row with an empty date expects an empty text, so
        // the reader has to clear the field instead of leaving 199901.
        n.Competencia = QStringLiteral("199901");
        const QString xml =
            QStringLiteral("<Nota><DataEmissaoRPS>%1</DataEmissaoRPS></Nota>").arg(QLatin1String(data));
        // "erro" marks the row that must throw, and both outcomes are checked against it. If that
        // row were read without an exception, the comparison in the try would fail; if another row
        // threw, the one in the catch would.
        try {
            ler(n, proIssDSF, xml);
            EXPECT_EQ(s(n.Competencia), competencia) << data;
        } catch (const ERADuException &e) {
            EXPECT_EQ(std::string(competencia), "erro") << data;
            EXPECT_EQ(s(e.message()), "Tag <DATAEMISSAORPS> com conteúdo inválido. 09/07/2021 10:20:30");
        }
    }
}

TEST(NFSeRISSDSF, NaturezaDaNotaPeloMunicipio)
{
    const struct
    {
        const char *operacao, *tributacao, *municipioPrestador;
        TnfseNaturezaOperacao natureza;
    } casos[] = {
        {"A", "N", "", no7}, {"A", "T", "3550308", no1}, {"B", "T", "3304557", no2}, {"C", "C", "", no3},
        {"C", "F", "", no4}, {"D", "C", "", no50},       {"", "K", "", no5}, // the nature comes from the
                                                                             // taxation alone
    };
    for (const auto &c : casos) {
        TNFSe n;
        // no50 stands for "not changed": operation D with taxation C must leave it, while C with C
        // gives no3. The row without an operation shows that K is enough for no5.
        n.NaturezaOperacao = no50;
        // The document does not state the provider's municipality, so it is placed in the model
        // before the reading. The service is in 7107 throughout; the T rows expect no1 for a
        // provider in 3550308 and no2 for one in 3304557.
        n.PrestadorServico.Endereco.CodigoMunicipio = QString::fromLatin1(c.municipioPrestador);
        ler(n, proIssDSF,
            QStringLiteral("<Nota><MunicipioPrestacao>7107</MunicipioPrestacao><Operacao>%1</Operacao>"
                           "<Tributacao>%2</Tributacao></Nota>")
                .arg(QLatin1String(c.operacao), QLatin1String(c.tributacao)));
        EXPECT_EQ(n.NaturezaOperacao, c.natureza) << c.operacao << c.tributacao;
    }
}

// A municipality code that is not a number must stop the reading with the tag in capitals and the
// text found. "7l07" has a letter among the digits, so a partial conversion is not accepted
// either.
TEST(NFSeRISSDSF, MunicipioQueNaoENumero)
{
    const struct
    {
        const char *documento, *mensagem;
    } casos[] = {
        {"<RPS><CidadeTomador>SP</CidadeTomador></RPS>", "Tag <CIDADETOMADOR> com conteúdo inválido. SP"},
        {"<RPS><MunicipioPrestacao>7l07</MunicipioPrestacao></RPS>",
         "Tag <MUNICIPIOPRESTACAO> com conteúdo inválido. 7l07"},
        {"<Cabecalho><CodCidade>x</CodCidade></Cabecalho><RPS/>", "Tag <CODCIDADE> com conteúdo inválido. x"},
        {"<Nota><CidadeTomador>Campinas</CidadeTomador></Nota>",
         "Tag <CIDADETOMADOR> com conteúdo inválido. Campinas"},
        {"<Nota><MunicipioPrestacao>?</MunicipioPrestacao></Nota>",
         "Tag <MUNICIPIOPRESTACAO> com conteúdo inválido. ?"},
    };
    for (TnfseProvedor provedor : {proIssDSF, proSiat}) {
        for (const auto &c : casos) {
            TNFSe n;
            TNFSeR r(n);
            r.Provedor = provedor;
            r.Leitor.Arquivo = QString::fromLatin1(c.documento);
            try {
                r.InterpretarDocumento();
                // Reached when nothing was thrown. Without it, a reader that silently accepted the
                // bad code would pass the test.
                ADD_FAILURE() << "deveria falhar: " << c.documento;
            } catch (const ERADuException &e) {
                EXPECT_EQ(s(e.message()), c.mensagem);
            }
        }
    }

    // Empty codes are no municipality and no error.
    TNFSe n;
    // Set beforehand so that the two kinds of document can be told apart: an RPS with an empty
    // place of service clears the field.
    n.Servico.CodigoMunicipio = QStringLiteral("3550308");
    ler(n, proIssDSF,
        QStringLiteral("<Cabecalho><CodCidade></CodCidade></Cabecalho><RPS><CidadeTomador></CidadeTomador>"
                       "<MunicipioPrestacao></MunicipioPrestacao></RPS>"));
    EXPECT_TRUE(n.Tomador.Endereco.CodigoMunicipio.isEmpty());
    EXPECT_TRUE(n.Servico.CodigoMunicipio.isEmpty());
    // Set again because the RPS reading above has just cleared it; otherwise the check on the
    // NFS-e would have no value to keep.
    n.Servico.CodigoMunicipio = QStringLiteral("3550308");
    ler(n, proIssDSF, QStringLiteral("<Nota><MunicipioPrestacao></MunicipioPrestacao></Nota>"));
    EXPECT_EQ(s(n.Servico.CodigoMunicipio), "3550308"); // an NFS-e leaves it as it was
}

} // namespace
