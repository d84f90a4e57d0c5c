// The ABRASF 2 NFS-e reader pinned field by field: each hand-made NFS-e of
// tests/fixtures/nfse/nfse/abrasfv2 read under every provider of the layout
// (each row of the reader and the plain ones, every data version), the whole
// model written as "field=value" lines and compared with the stored dump.
// Providers that read a document into the same model share one dump. Dates
// that a provider reads in a form of its own are written in that form for it.
#include "dfeutil.h"
#include "esperados.h"
#include "leitura_nfse.h"
#include "nfsenfse.h"
#include "nfseprovedores.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <exception>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

// Collects the dump line by line. The overloads turn each type into text and end in the QString
// one, so the format of a type is decided in a single place.
class DespejoModeloV2
{
  public:
    QStringList linhas;

    void operator()(const char *campo, const QString &v)
    {
        linhas << QLatin1String(campo) + QLatin1Char('=') + v;
    }
    // Four decimals are asked for here, so small differences in amounts and rates held as Currency
    // still reach the dump.
    void operator()(const char *campo, rtl::Currency v) { (*this)(campo, dfeutil::FormatarDecimal(v, 4)); }
    // Seventeen significant digits tell any two doubles apart, so even a change in the last bit
    // shows: 0.05 prints as 0.050000000000000003.
    void operator()(const char *campo, double v) { (*this)(campo, QString::number(v, 'g', 17)); }
    void operator()(const char *campo, int v) { (*this)(campo, QString::number(v)); }
    // An invalid date prints "-", which keeps it apart from an empty text; a valid one goes down
    // to the millisecond.
    void operator()(const char *campo, const QDateTime &v)
    {
        (*this)(campo,
                v.isValid() ? v.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) : QStringLiteral("-"));
    }
    // Enumerations are dumped by number, so inserting or reordering enumerators changes the stored
    // dump even when the reader behaves the same.
    template <typename E>
    requires std::is_enum_v<E>
    void operator()(const char *campo, E v) { (*this)(campo, static_cast<int>(v)); }
};

// The expression itself becomes the field name: D(n.Numero) writes "n.Numero=...". It needs a
// local called d, and renaming the variables n, s, t or i in despejarModeloV2 would change the
// stored text.
#define D(campo) d(#campo, campo)

// The bracketed heading tells apart fields that share a name, since "Numero" and "CodigoMunicipio"
// occur in several sections.
void despejarEndereco(DespejoModeloV2 &d, const char *nome, const TEndereco &e)
{
    d.linhas << QStringLiteral("[%1]").arg(QLatin1String(nome));
    d("EnderecoInformado", e.EnderecoInformado);
    d("TipoLogradouro", e.TipoLogradouro);
    d("Endereco", e.Endereco);
    d("Numero", e.Numero);
    d("Complemento", e.Complemento);
    d("TipoBairro", e.TipoBairro);
    d("Bairro", e.Bairro);
    d("CodigoMunicipio", e.CodigoMunicipio);
    d("UF", e.UF);
    d("CEP", e.CEP);
    d("xMunicipio", e.xMunicipio);
    d("CodigoPais", e.CodigoPais);
    d("xPais", e.xPais);
}

void despejarContato(DespejoModeloV2 &d, const char *nome, const TContato &c)
{
    d.linhas << QStringLiteral("[%1]").arg(QLatin1String(nome));
    d("Telefone", c.Telefone);
    d("Email", c.Email);
    d("DDD", c.DDD);
    d("TipoTelefone", c.TipoTelefone);
}

void despejarIdentificacaoRps(DespejoModeloV2 &d, const char *nome, const TIdentificacaoRps &r)
{
    d.linhas << QStringLiteral("[%1]").arg(QLatin1String(nome));
    d("Numero", r.Numero);
    d("Serie", r.Serie);
    d("Tipo", r.Tipo);
}

void despejarPrestador(DespejoModeloV2 &d, const char *nome, const TIdentificacaoPrestador &p)
{
    d.linhas << QStringLiteral("[%1]").arg(QLatin1String(nome));
    d("Cnpj", p.Cnpj);
    d("InscricaoMunicipal", p.InscricaoMunicipal);
    d("InscricaoEstadual", p.InscricaoEstadual);
    d("RazaoSocial", p.RazaoSocial);
    d("Ccm", p.Ccm);
    // This heading is a plain "[Endereco]" for both providers dumped through here, so the section
    // before it tells whose address it is. The address of PrestadorServico itself has a heading of
    // its own.
    despejarEndereco(d, "Endereco", p.Endereco);
}

void despejarValores(DespejoModeloV2 &d, const TValores &v)
{
    d.linhas << QStringLiteral("[Servico.Valores]");
    d("ValorServicos", v.ValorServicos);
    d("ValorDeducoes", v.ValorDeducoes);
    d("ValorPis", v.ValorPis);
    d("ValorCofins", v.ValorCofins);
    d("ValorInss", v.ValorInss);
    d("ValorIr", v.ValorIr);
    d("ValorCsll", v.ValorCsll);
    d("IssRetido", v.IssRetido);
    d("ValorIss", v.ValorIss);
    d("OutrasRetencoes", v.OutrasRetencoes);
    d("BaseCalculo", v.BaseCalculo);
    d("Aliquota", v.Aliquota);
    d("AliquotaSimples", v.AliquotaSimples);
    d("OutrosDescontos", v.OutrosDescontos);
    d("ValorLiquidoNfse", v.ValorLiquidoNfse);
    d("ValorIssRetido", v.ValorIssRetido);
    d("DescontoCondicionado", v.DescontoCondicionado);
    d("DescontoIncondicionado", v.DescontoIncondicionado);
    d("ValorRetencoes", v.ValorRetencoes);
    d("ValorTotalTributos", v.ValorTotalTributos);
}

// The heading carries the zero-based position, as in "[Servico.ItemServico 0]", so order and
// number of items are part of the comparison. An empty list leaves no heading at all.
void despejarItem(DespejoModeloV2 &d, int i, const TItemServicoCollectionItem &item)
{
    d.linhas << QStringLiteral("[Servico.ItemServico %1]").arg(i);
    d("Descricao", item.Descricao);
    d("Quantidade", item.Quantidade);
    d("ValorUnitario", item.ValorUnitario);
    d("ValorTotal", item.ValorTotal);
    d("Aliquota", item.Aliquota);
    d("ValorIss", item.ValorIss);
    d("BaseCalculo", item.BaseCalculo);
    d("ValorDeducoes", item.ValorDeducoes);
    d("ValorServicos", item.ValorServicos);
    d("DescontoCondicionado", item.DescontoCondicionado);
    d("DescontoIncondicionado", item.DescontoIncondicionado);
    d("Discriminacao", item.Discriminacao);
    d("ValorCsll", item.ValorCsll);
    d("ValorPis", item.ValorPis);
    d("ValorCofins", item.ValorCofins);
    d("ValorInss", item.ValorInss);
    d("ValorIr", item.ValorIr);
    d("QuantidadeDiaria", item.QuantidadeDiaria);
    d("ValorTaxaTurismo", item.ValorTaxaTurismo);
    d("CodigoServico", item.CodigoServico);
    d("ItemListaServico", item.ItemListaServico);
}

// Names, order and headings produced here are all part of the stored file, so adding or moving a
// field means the expected dump has to be renewed for every document.
QString despejarModeloV2(const TNFSe &n)
{
    DespejoModeloV2 d;
    D(n.InfID.ID);
    D(n.Numero);
    D(n.SeriePrestacao);
    D(n.CodigoVerificacao);
    D(n.Link);
    D(n.DataEmissao);
    D(n.DataEmissaoRps);
    D(n.dhRecebimento);
    D(n.Competencia);
    D(n.NaturezaOperacao);
    D(n.RegimeEspecialTributacao);
    D(n.OptanteSimplesNacional);
    D(n.IncentivadorCultural);
    D(n.Producao);
    D(n.Status);
    D(n.Cancelada);
    D(n.NfseSubstituida);
    D(n.NfseSubstituidora);
    D(n.OutrasInformacoes);
    D(n.InformacoesComplementares);
    D(n.ValorCredito);
    D(n.MotivoCancelamento);
    D(n.NfseCancelamento.DataHora);
    D(n.NfseCancelamento.Pedido.CodigoCancelamento);
    D(n.NfseCancelamento.Pedido.IdentificacaoNfse.Numero);
    despejarIdentificacaoRps(d, "IdentificacaoRps", n.IdentificacaoRps);
    despejarIdentificacaoRps(d, "RpsSubstituido", n.RpsSubstituido);

    // The short alias shows in the output: these lines read "s.CodigoCnae=..." under the [Servico]
    // heading.
    const TDadosServico &s = n.Servico;
    d.linhas << QStringLiteral("[Servico]");
    D(s.ItemListaServico);
    D(s.xItemListaServico);
    D(s.CodigoCnae);
    D(s.CodigoTributacaoMunicipio);
    D(s.Discriminacao);
    D(s.Descricao);
    D(s.CodigoMunicipio);
    D(s.CodigoPais);
    D(s.ExigibilidadeISS);
    D(s.MunicipioIncidencia);
    D(s.NumeroProcesso);
    D(s.ResponsavelRetencao);
    despejarValores(d, s.Valores);
    for (int i = 0; i < s.ItemServico.Count(); ++i)
        despejarItem(d, i, *s.ItemServico.GetItem(i));

    // Base, rate, ISS and net value also exist in Servico.Valores. Dumping both shows which of the
    // two places a provider's reading filled.
    d.linhas << QStringLiteral("[ValoresNfse]");
    D(n.ValoresNfse.BaseCalculo);
    D(n.ValoresNfse.Aliquota);
    D(n.ValoresNfse.ValorIss);
    D(n.ValoresNfse.ValorLiquidoNfse);

    // The model keeps the provider in two places, here and in
    // PrestadorServico.IdentificacaoPrestador. Both go through the same helper, so a difference
    // between them is easy to spot.
    despejarPrestador(d, "Prestador", n.Prestador);
    d.linhas << QStringLiteral("[PrestadorServico]");
    D(n.PrestadorServico.RazaoSocial);
    D(n.PrestadorServico.NomeFantasia);
    despejarPrestador(d, "PrestadorServico.IdentificacaoPrestador",
                      n.PrestadorServico.IdentificacaoPrestador);
    despejarEndereco(d, "PrestadorServico.Endereco", n.PrestadorServico.Endereco);
    despejarContato(d, "PrestadorServico.Contato", n.PrestadorServico.Contato);

    const TDadosTomador &t = n.Tomador;
    d.linhas << QStringLiteral("[Tomador]");
    D(t.RazaoSocial);
    D(t.NifTomador);
    D(t.IdentificacaoTomador.CpfCnpj);
    D(t.IdentificacaoTomador.InscricaoMunicipal);
    D(t.IdentificacaoTomador.InscricaoEstadual);
    D(t.IdentificacaoTomador.DocTomadorEstrangeiro);
    despejarEndereco(d, "Tomador.Endereco", t.Endereco);
    despejarContato(d, "Tomador.Contato", t.Contato);

    const TIdentificacaoIntermediarioServico &i = n.IntermediarioServico;
    d.linhas << QStringLiteral("[Intermediario]");
    D(i.RazaoSocial);
    D(i.CpfCnpj);
    D(i.InscricaoMunicipal);
    D(i.IssRetido);
    D(i.CodigoMunicipio);
    d.linhas << QStringLiteral("[Outros]");
    D(n.OrgaoGerador.CodigoMunicipio);
    D(n.OrgaoGerador.Uf);
    D(n.ConstrucaoCivil.CodigoObra);
    D(n.ConstrucaoCivil.Art);
    // The closing line break makes the next "----" or "====" heading of the test start on a line
    // of its own.
    return d.linhas.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

#undef D

// Every provider of the ABRASF 2 layout, in the order of the enumeration.
std::vector<TnfseProvedor> provedoresV2()
{
    std::vector<TnfseProvedor> r;
    // Walks the numeric values from 0 up to the count, which relies on the enumeration having no
    // gaps. A provider newly assigned to this layout joins the test without any change here.
    for (int i = 0; i < QuantidadeEnumeradoNFSe<TnfseProvedor>(); ++i) {
        const auto p = static_cast<TnfseProvedor>(i);
        if (LayoutDoProvedor(p) == loABRASFv2)
            r.push_back(p);
    }
    return r;
}

// The document with the dates in the provider's own form: the competence as
// a date-time, the RPS's date as day/month/year, the NFS-e's date with " - "
// before the time.
QString adaptadoV2(TnfseProvedor p, QString xml)
{
    // Lets "." cross line breaks, needed because the opening tag and the date inside it may stand
    // on different lines.
    const auto opcoes = QRegularExpression::DotMatchesEverythingOption;
    if (p == ProTecnos) {
        // Completing the month must come first: "2024-03" becomes "2024-03-01" and the next step
        // adds "T00:00:00". In the reverse order the time would follow the bare month and this
        // pattern would no longer match. A value that already has a "T" is left alone by the
        // second step.
        xml.replace(QRegularExpression(QStringLiteral("<Competencia>(\\d{4}-\\d{2})</Competencia>")),
                    QStringLiteral("<Competencia>\\1-01</Competencia>"));
        xml.replace(QRegularExpression(QStringLiteral("<Competencia>([^<T]+)</Competencia>")),
                    QStringLiteral("<Competencia>\\1T00:00:00</Competencia>"));
    } else if (p == proAEG) {
        // "2024-03-05T10:20:30" becomes "05/03/2024"; the tail of the pattern swallows the time.
        // Requiring a space or ">" after "<Rps" keeps longer tag names such as RpsSubstituido from
        // matching, and the lazy run stops at the first DataEmissao that fits.
        xml.replace(QRegularExpression(
                        QStringLiteral("(<Rps[ >].*?<DataEmissao>)(\\d{4})-(\\d{2})-(\\d{2})[^<]*"), opcoes),
                    QStringLiteral("\\1\\4/\\3/\\2"));
    } else if (p == proAdm) {
        // Only the "T" is replaced, so "2024-03-05T10:20:30" becomes "2024-03-05 - 10:20:30". The
        // change applies to the first such date after the InfNfse tag, and a date without a time
        // stays as it is.
        xml.replace(QRegularExpression(
                        QStringLiteral("(<InfNfse[ >].*?<DataEmissao>)(\\d{4}-\\d{2}-\\d{2})T"), opcoes),
                    QStringLiteral("\\1\\2 - "));
    }
    return xml;
}

// Turns every outcome into text, so a provider that refuses a document or throws is grouped and
// stored like the others instead of ending the test.
QString lidoV2(TnfseProvedor p, const QString &documento)
{
    const QString xml = adaptadoV2(p, documento);
    TNFSe n;
    try {
        // The model is dumped even after a false result, with a marker line before it, so whatever
        // was filled until then stays visible.
        const bool ok = leituranfse::Ler(n, p, xml);
        return (ok ? QString() : QStringLiteral("(lido como falso)\n")) + despejarModeloV2(n);
    } catch (const std::exception &e) {
        // After an exception just the message is kept, not the partly filled model. Providers
        // failing with the same message therefore fall into one group.
        return QStringLiteral("exceção: %1\n").arg(QString::fromUtf8(e.what()));
    }
}

TEST(NFSeRABRASFv2Modelo, CadaDocumentoLidoPorCadaProvedorIgualAoDespejoGuardado)
{
    const std::vector<TnfseProvedor> provedores = provedoresV2();
    // Guards against a dump that covers too few providers. It is a lower bound, so new providers
    // do not break it; they show in the stored text instead.
    ASSERT_GT(provedores.size(), 40u);
    QString saida;
    for (const char *nome :
         {"nfse_cancelada.xml", "nfse_substituida.xml", "nfse_completa.xml", "nfse_sem_declaracao.xml"}) {
        // An empty text stops the test at once, naming the document, rather than dumping blank
        // models for each provider.
        const QString xml = leituranfse::Documento(QStringLiteral("abrasfv2"), QLatin1String(nome));
        ASSERT_FALSE(xml.isEmpty()) << nome;
        // The distinct models in the order of their first provider.
        std::vector<QString> modelos;
        // The key is the whole dump, so two providers share a group only when every line is equal.
        // The map sorts by that text, which is why the separate vector is needed to keep the order
        // of first appearance.
        std::map<QString, QStringList> porModelo;
        for (TnfseProvedor p : provedores) {
            const QString m = lidoV2(p, xml);
            if (!porModelo.contains(m))
                modelos.push_back(m);
            // Has to come after the contains check: indexing creates the entry, and the model
            // would then never be added to the vector.
            porModelo[m] << NomeEnumeradoNFSe(p);
        }
        saida += QStringLiteral("==== %1: %2 modelos\n").arg(QLatin1String(nome)).arg(modelos.size());
        // Each group starts with the names of its providers on one line, followed by the dump they
        // share. A provider whose reading changes thus moves from one heading to another in the
        // comparison.
        for (const QString &m : modelos)
            saida += QStringLiteral("---- %1\n").arg(porModelo[m].join(QLatin1Char(' '))) + m;
    }
    // All four documents are checked as one text against a single stored file. An empty answer
    // counts as a match; any other text is printed by the failed expectation.
    EXPECT_EQ(teste::ConferirEsperado(QStringLiteral("nfse/nfse/abrasfv2/modelos_lidos.txt"), saida.toUtf8())
                  .toStdString(),
              "");
}

} // namespace
