// The ABRASF 1 readers against the writer: every provider of the layout,
// every reference RPS, written and read back.
#include "dfeutil.h"
#include "nfseconversao.h"
#include "nfsenfse.h"
#include "nfsenfser.h"
#include "nfsenfser_linhas.h"
#include "nfsenfsew.h"
#include "nfsenfsew_abrasfv1.h"
#include "rps_referencia.h"

#include <gtest/gtest.h>

namespace {

using namespace nfsenfsew_abrasfv1;

// Amounts are compared as text with two decimals, so a difference that leaves this text equal goes
// unnoticed. The item quantity passes through here too, not only money.
QString dinheiro(rtl::Currency c)
{
    return dfeutil::FormatarDecimal(c, 2);
}

// The fields an ABRASF 1 RPS carries, one "name=value" a line.
QString campos(const TNFSe &n)
{
    // The lines keep a fixed order and are joined into one string, so a single comparison covers
    // the whole RPS. A field left out here is not checked by the round trip, and a field added
    // here may also need its transformation in esperadoDoLido.
    QStringList l;
    const auto add = [&](const char *nome, const QString &valor) { l << QString::fromLatin1(nome) + '=' + valor; };
    add("Numero", n.IdentificacaoRps.Numero);
    add("Serie", n.IdentificacaoRps.Serie);
    add("Tipo", QString::number(n.IdentificacaoRps.Tipo));
    add("ID", n.InfID.ID);
    add("DataEmissao", n.DataEmissao.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    add("DataEmissaoRps", n.DataEmissaoRps.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    add("Natureza", NomeEnumeradoNFSe(n.NaturezaOperacao));
    add("Regime", NomeEnumeradoNFSe(n.RegimeEspecialTributacao));
    add("Optante", NomeEnumeradoNFSe(n.OptanteSimplesNacional));
    add("Incentivador", NomeEnumeradoNFSe(n.IncentivadorCultural));
    add("Status", NomeEnumeradoNFSe(n.Status));
    add("OutrasInformacoes", n.OutrasInformacoes);
    // Parts joined with a separator keep their place when empty: number 12 without a series and of
    // type 0 gives "12//0".
    add("Substituido", n.RpsSubstituido.Numero + '/' + n.RpsSubstituido.Serie + '/' +
                           QString::number(n.RpsSubstituido.Tipo));
    const TDadosServico &s = n.Servico;
    add("Item", s.ItemListaServico);
    add("Cnae", s.CodigoCnae);
    add("Tributacao", s.CodigoTributacaoMunicipio);
    add("Discriminacao", s.Discriminacao);
    add("MunicipioServico", s.CodigoMunicipio);
    const TValores &v = s.Valores;
    // These fourteen amounts carry no names, so a mismatch is identified by its position in this
    // list.
    add("Valores", QStringList{dinheiro(v.ValorServicos), dinheiro(v.ValorDeducoes), dinheiro(v.ValorPis),
                               dinheiro(v.ValorCofins), dinheiro(v.ValorInss), dinheiro(v.ValorIr),
                               dinheiro(v.ValorCsll), dinheiro(v.ValorIss), dinheiro(v.ValorIssRetido),
                               dinheiro(v.OutrasRetencoes), dinheiro(v.BaseCalculo), dinheiro(v.ValorLiquidoNfse),
                               dinheiro(v.DescontoIncondicionado), dinheiro(v.DescontoCondicionado)}
                       .join(' '));
    add("Aliquota", QString::number(v.Aliquota, 'f', 6));
    add("IssRetido", QString::number(v.IssRetido));
    // Each item has its own line in list order, so a lost, extra or reordered item changes the
    // dump.
    for (int i = 0; i < s.ItemServico.Count(); ++i) {
        const TItemServicoCollectionItem &it = *s.ItemServico.GetItem(i);
        add("ItemServico", it.Descricao + ' ' + dinheiro(it.Quantidade) + ' ' + dinheiro(it.ValorUnitario) + ' ' +
                               dinheiro(it.ValorTotal));
    }
    // The CNPJ is taken from both places the model holds it, so a reader that filled just one of
    // them would differ.
    add("Prestador", n.Prestador.Cnpj + '/' + n.Prestador.InscricaoMunicipal + '/' +
                         n.PrestadorServico.IdentificacaoPrestador.Cnpj);
    const TDadosTomador &t = n.Tomador;
    add("TomadorId", t.IdentificacaoTomador.CpfCnpj + '/' + t.IdentificacaoTomador.InscricaoMunicipal + '/' +
                         t.IdentificacaoTomador.InscricaoEstadual);
    add("TomadorNome", t.RazaoSocial);
    add("TomadorEndereco", QStringList{t.Endereco.Endereco, t.Endereco.Numero, t.Endereco.Complemento,
                                       t.Endereco.Bairro, t.Endereco.CodigoMunicipio, t.Endereco.UF, t.Endereco.CEP,
                                       t.Endereco.xMunicipio}
                               .join('|'));
    add("TomadorContato", t.Contato.Telefone + '|' + t.Contato.Email);
    const TIdentificacaoIntermediarioServico &i = n.IntermediarioServico;
    add("Intermediario", i.RazaoSocial + '|' + i.CpfCnpj + '|' + i.InscricaoMunicipal);
    add("Obra", n.ConstrucaoCivil.CodigoObra + '|' + n.ConstrucaoCivil.Art);
    return l.join('\n');
}

// The item codes of the reference cases as each reader form gives them:
// 14.01, 0107 and 1.05 as stored, and no code at all.
QString itemLido(const QString &escritoDigitos, TFormaItemNFSe forma)
{
    // One row per digit string the writer may have produced, with the code expected back for each
    // form of the reader.
    struct Linha
    {
        const char *escrito;
        // The enumeration value is used directly as the index, so the order of these columns must
        // follow that of TFormaItemNFSe.
        const char *porForma[4]; // DoisDigitosPonto, Numero, QuatroDigitos, SemZeroPonto
    };
    // "0107" and "107" expect the same results: whether or not the writer dropped the leading
    // zero, the reader gives "01.07" in the first form and "107" in the second. The empty row does
    // not expect an empty code.
    static const Linha linhas[] = {{"1401", {"14.01", "1401", "1401", "14.01"}},
                                   {"0107", {"01.07", "107", "0107", "1.07"}},
                                   {"107", {"01.07", "107", "0107", "1.07"}},
                                   {"105", {"01.05", "105", "0105", "1.05"}},
                                   {"", {"00.01", "1", "0001", "0.01"}}};
    for (const Linha &l : linhas)
        if (escritoDigitos == QLatin1String(l.escrito))
            return QString::fromLatin1(l.porForma[int(forma)]);
    // A code missing from the table comes back marked, for example "?0702", so a new reference
    // case without a row here shows up in the comparison instead of passing silently.
    return QStringLiteral("?") + escritoDigitos;
}

// What the reader gives back of an RPS the writer wrote from the case: the
// layout's transformations (digits, accents, the provider's item form, the
// elements a provider leaves out) applied to the case.
void esperadoDoLido(TNFSe &n, TnfseProvedor provedor)
{
    // The writer's row tells which elements were written and how; the reader's row is used just
    // for the form of the item code.
    const TLinhaABRASFv1 &w = LinhaDoProvedor(provedor);
    const TLinhaLeitorNFSe &r = LinhaLeitorNFSe(provedor);
    const auto dig = dfeutil::SomenteDigitos;
    const auto texto = [](const QString &s) { return dfeutil::RemoverAcentos(s); };

    // Digits of the number followed by the series as stored: number "12" with series "A" expects
    // "12A".
    n.InfID.ID = dig(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
    // Only the day survives in this field: an emission at 14:30 expects 00:00 of the same date
    // here, while DataEmissao keeps its time.
    n.DataEmissaoRps = QDateTime(n.DataEmissao.date(), QTime(0, 0));
    if (w.semRegimeEspecial)
        n.RegimeEspecialTributacao = retNenhum;
    if (w.semOptanteIncentivador) // no element reads as the first code, "1"
        n.OptanteSimplesNacional = n.IncentivadorCultural = snSim;
    if (!w.outrasInformacoes)
        n.OutrasInformacoes.clear();

    TDadosServico &s = n.Servico;
    QString item;
    // item holds just the digits that reach the XML. Stored as is or stripped, "14.01" comes to
    // "1401", which is why the first two forms share a branch.
    switch (w.formaItemLista) {
    case TFormaItemLista::ComoGuardado:
    case TFormaItemLista::Digitos:
        item = dig(s.ItemListaServico);
        break;
    case TFormaItemLista::SemZeroInicial:
        // A single leading zero is dropped before the other characters are stripped: "0107" gives
        // "107", while "1.05" has none to lose and gives "105".
        item = dig(s.ItemListaServico.startsWith('0') ? s.ItemListaServico.mid(1) : s.ItemListaServico);
        break;
    case TFormaItemLista::Omitido:
        break;
    }
    // The lookup also runs when the element was omitted; the empty string then selects the last
    // row of the table.
    s.ItemListaServico = itemLido(item, r.formaItem);
    // Both codes disappear together. When written, the CNAE is reduced to digits but the municipal
    // code is expected exactly as stored.
    if (w.formaCnae == TFormaCnae::Omitidos) {
        s.CodigoCnae.clear();
        s.CodigoTributacaoMunicipio.clear();
    } else {
        s.CodigoCnae = dig(s.CodigoCnae);
    }
    s.Discriminacao = texto(s.Discriminacao);
    if (w.semValorLiquido)
        s.Valores.ValorLiquidoNfse = rtl::Currency();
    // A negative occurrence marks a base that the row does not write, so zero is expected back.
    if (w.ocorrenciaBaseCalculo < 0)
        s.Valores.BaseCalculo = rtl::Currency();
    if (w.posicaoIssRetido == TPosicaoIssRetido::Nenhuma)
        s.Valores.ValorIssRetido = rtl::Currency();
    if (w.itensServico) {
        for (int i = 0; i < s.ItemServico.Count(); ++i) {
            TItemServicoCollectionItem &it = *s.ItemServico.GetItem(i);
            it.Descricao = texto(it.Descricao);
            // Whatever total the case stored is replaced by the product: 2 at 1.50 expects 3.00.
            it.ValorTotal = it.Quantidade * it.ValorUnitario;
        }
    } else {
        s.ItemServico.Clear();
    }

    n.Prestador.Cnpj = dig(n.Prestador.Cnpj);
    // Copied after the line above has reduced it to digits, so both places expect the same text.
    n.PrestadorServico.IdentificacaoPrestador.Cnpj = n.Prestador.Cnpj;

    TDadosTomador &t = n.Tomador;
    TIdentificacaoTomador &id = t.IdentificacaoTomador;
    // The identification is expected for a taker outside "EX" with at least one of the three
    // fields filled, or whenever the row forces it. A foreign taker under any other row loses all
    // three.
    const bool identificacao =
        (t.Endereco.UF != QLatin1String("EX") &&
         !(id.CpfCnpj + id.InscricaoMunicipal + id.InscricaoEstadual).isEmpty()) ||
        w.identificacaoTomadorSempre;
    if (identificacao) {
        id.CpfCnpj = dig(id.CpfCnpj);
        if (!w.tomadorInscricaoEstadual)
            id.InscricaoEstadual.clear();
    } else {
        id.CpfCnpj.clear();
        id.InscricaoMunicipal.clear();
        id.InscricaoEstadual.clear();
    }
    t.RazaoSocial = texto(t.RazaoSocial);
    // The check that follows looks at the name and the document in their final form, so it must
    // stay after the identification step: a document cleared there no longer counts as a taker.
    t.Endereco.CodigoMunicipio = dig(t.Endereco.CodigoMunicipio);
    // A taker written without a municipality reads back as the repaired
    // empty code; with no taker at all nothing is read.
    if (t.Endereco.CodigoMunicipio.isEmpty() && !(t.RazaoSocial + id.CpfCnpj).isEmpty())
        t.Endereco.CodigoMunicipio = QStringLiteral("00000");
    t.Endereco.CEP = dig(t.Endereco.CEP);
    bool ok = false;
    // The expected name comes from the code and not from the case's own text, so this must follow
    // the fill-in of the code. An empty code and "00000" both convert to 0.
    t.Endereco.xMunicipio = NomeMunicipioPorIbge(t.Endereco.CodigoMunicipio.toInt(&ok));
    // Neither phone nor e-mail is expected back under such a row. Under the others the phone is
    // reduced to digits and the e-mail stays as stored.
    if (w.contatoDireto) {
        t.Contato.Telefone.clear();
        t.Contato.Email.clear();
    } else {
        t.Contato.Telefone = dig(t.Contato.Telefone);
    }
    // Fields this function does not touch, such as the intermediary's municipal registration or
    // the construction data, must come back exactly as the case stored them.
    n.IntermediarioServico.RazaoSocial = texto(n.IntermediarioServico.RazaoSocial);
    n.IntermediarioServico.CpfCnpj = dig(n.IntermediarioServico.CpfCnpj);
}

TEST(NFSeRABRASFv1, CadaProvedorLeDeVoltaOQueEscreveu)
{
    // Declared outside the loops so that it lives through every write and read.
    rpsreferencia::RelogioReferencia relogio;
    const QList<TnfseProvedor> provedores = ProvedoresComLinha();
    // Pins the number of rows: adding or removing a provider of this layout requires changing it,
    // and a mismatch stops the test before any document is written.
    ASSERT_EQ(provedores.size(), 34);
    for (TnfseProvedor p : provedores) {
        for (const auto &caso : rpsreferencia::Casos()) {
            TNFSe original;
            caso.preencher(original);
            TNFSeW w(original);
            // The layout is chosen before the provider, identifier and namespace are set on the
            // object NFSeWClass returns, and all of them are set before the XML is generated.
            w.TrocarLayout(loABRASFv1);
            w.NFSeWClass().Provedor = p;
            w.NFSeWClass().Identificador = QStringLiteral("Id");
            w.NFSeWClass().NameSpace = QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
            w.GerarXml();

            TNFSe lido;
            TNFSeR r(lido);
            r.Provedor = p;
            r.Leitor.Arquivo = w.NFSeWClass().Gerador.ArquivoFormatoXML;
            EXPECT_TRUE(r.InterpretarDocumento());

            // The case is filled a second time instead of reusing the model given to the writer,
            // so a change made while writing cannot slip into the expectation.
            TNFSe esperado;
            caso.preencher(esperado);
            esperadoDoLido(esperado, p);
            EXPECT_EQ(campos(lido).toStdString(), campos(esperado).toStdString())
                << NomeEnumeradoNFSe(p).toStdString() << " " << caso.nome.toStdString();
        }
    }
}

// The names still carry "ns4:", so the number 5 is not found. The reader nevertheless answers
// true: a true result does not prove that a field was read.
TEST(NFSeRABRASFv1, PrefixoNaoRetiradoNaoEncontraNada)
{
    TNFSe n;
    TNFSeR r(n);
    r.Provedor = proGINFES;
    r.Leitor.Arquivo = QStringLiteral("<Rps xmlns:ns4=\"x\"><ns4:InfRps><ns4:IdentificacaoRps><ns4:Numero>5</ns4:Numero>"
                                      "</ns4:IdentificacaoRps></ns4:InfRps></Rps>");
    EXPECT_TRUE(r.InterpretarDocumento());
    EXPECT_TRUE(n.IdentificacaoRps.Numero.isEmpty());
}

// The first item has no total and expects 2 x 1.50 = 3.00. The second states 3.99 although 1 x 4
// is 4.00, and the stated value must win.
TEST(NFSeRABRASFv1, ItensSemValorTotalSaoQuantidadeVezesUnitario)
{
    TNFSe n;
    TNFSeR r(n);
    r.Provedor = proSimplISS;
    r.Leitor.Arquivo = QStringLiteral(
        "<Rps><InfRps><Servico><Valores><ValorServicos>10</ValorServicos></Valores>"
        "<ItensServico><Descricao>A</Descricao><Quantidade>2</Quantidade><ValorUnitario>1.50</ValorUnitario></ItensServico>"
        "<ItensServico><Descricao>B</Descricao><Quantidade>1</Quantidade><ValorUnitario>4</ValorUnitario>"
        "<ValorTotal>3.99</ValorTotal></ItensServico>"
        "<ItensServico><Descricao>C</Descricao><Quantidade>3</Quantidade><ValorUnitario>1</ValorUnitario></ItensServico>"
        "</Servico></InfRps></Rps>");
    r.InterpretarDocumento();
    // Stops here on a wrong count, since the checks below index the items directly.
    ASSERT_EQ(n.Servico.ItemServico.Count(), 3);
    EXPECT_EQ(n.Servico.ItemServico.GetItem(0)->ValorTotal, rtl::Currency(3.0));
    EXPECT_EQ(n.Servico.ItemServico.GetItem(1)->ValorTotal, rtl::Currency(3.99));
    EXPECT_EQ(n.Servico.ItemServico.GetItem(2)->Descricao, QStringLiteral("C"));
}

} // namespace
