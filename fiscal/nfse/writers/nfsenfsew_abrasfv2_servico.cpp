// The service group of the ABRASF 2.x RPS: one Servico with its Valores and
// codes, or one Servico per service item, the item list inside Servico and
// the totals group, each as the provider's row says.
#include "nfsenfsew_abrasfv2.h"

#include "dfenfecomum.h"
#include "nfsecodigos.h"
#include "nfsenfse.h"

using namespace nfsenfsew_abrasfv2;
using dfenfecomum::digitos;
using dfenfecomum::moeda;

namespace {

// Writes the service part of the RPS from NFSe->Servico by calls on Gerador, so the order of the
// statements is the order of the elements in the XML. GerarServico writes a single Servico:
// GerarValores fills its amounts, the codes follow, and GerarListaItensServico adds the items when
// the row asks for them. GerarListaServicos writes one Servico per item instead, and
// GerarValoresServico writes the amounts of the whole note in a group of their own. GerarValores,
// GerarServico and GerarListaServicos read the row through m_linha, which must be set before they
// run. The texts below are the field descriptions that several of these methods share.
const QString kDescValorServicos = QStringLiteral("Valor do Serviço");
const QString kDescDeducoes = QStringLiteral("Valor das deduções para ISSQN");
const QString kDescValorIss = QStringLiteral("Valor do Imposto sobre Serviço");
const QString kDescAliquotaV2 = QStringLiteral("Alíquota");
const QString kDescIssRetidoV2 = QStringLiteral("Indicador de ISS Retido");
const QString kDescResponsavelV2 = QStringLiteral("Indicador de Responsável pela Retenção");

} // namespace

// Turns each ";" of the text into QuebradeLinha, so "a;b" becomes "a", the break and "b". The
// replacement works in place, hence the copy: the note's own text stays as it was and a second
// generation starts from the same input. An empty text stays empty.
QString TNFSeW_ABRASFv2::Discriminacao(const QString &texto) const
{
    return QString(texto).replace(QLatin1Char(';'), QuebradeLinha, Qt::CaseInsensitive);
}

void TNFSeW_ABRASFv2::GerarValores()
{
    // The row is dereferenced without a test, so m_linha has to point at a row before this method
    // is called.
    const TLinhaABRASFv2 &l = *m_linha;
    const TValores &v = NFSe->Servico.Valores;
    // Gives the amounts of the group one form: two decimals, 1 to 15 characters, converted by
    // moeda. What differs per call is the id, the tag, the occurrence and the description; an
    // occurrence of 1 makes the element required, 0 optional, and -1 keeps it out.
    const auto valor = [this](const char *id, const char *tag, int ocorrencia, rtl::Currency c,
                              const QString &desc = QString()) {
        Gerador.wCampo(tcDe2, QString::fromLatin1(id), QString::fromLatin1(tag), 1, 15, ocorrencia, moeda(c), desc);
    };
    // ValorIss and OutrasRetencoes can each stand at two places of the group, depending on the
    // row. The two lambdas keep id, tag and amount equal at both places, so a change made here
    // reaches both.
    const auto valorIss = [&](int ocorrencia) { valor("#21", "ValorIss", ocorrencia, v.ValorIss, kDescValorIss); };
    const auto outras = [&](int ocorrencia) {
        valor("#23", "OutrasRetencoes", ocorrencia, v.OutrasRetencoes, QStringLiteral("Valor de Outras Retenções"));
    };

    Gerador.wGrupo(QStringLiteral("Valores"));
    // These two elements come before ValorServicos and carry a default Currency, not an amount of
    // the note. Both are required, so they appear for each note of such a row.
    if (l.valoresTc) {
        valor("#13", "BaseCalculoCRS", 1, rtl::Currency(), kDescValorServicos);
        valor("#13", "IrrfIndenizacao", 1, rtl::Currency(), kDescValorServicos);
    }
    valor("#13", "ValorServicos", 1, v.ValorServicos, kDescValorServicos);
    valor("#14", "ValorDeducoes", l.ocorrenciaDeducoes, v.ValorDeducoes, kDescDeducoes);
    valor("#15", "ValorPis", l.ocorrenciaRetencoes, v.ValorPis, QStringLiteral("Valor do PIS"));
    valor("#16", "ValorCofins", l.ocorrenciaRetencoes, v.ValorCofins, QStringLiteral("Valor do COFINS"));
    valor("#17", "ValorInss", l.ocorrenciaRetencoes, v.ValorInss, QStringLiteral("Valor do INSS"));
    valor("#18", "ValorIr", l.ocorrenciaRetencoes, v.ValorIr, QStringLiteral("Valor do IR"));
    valor("#19", "ValorCsll", l.ocorrenciaRetencoes, v.ValorCsll, QStringLiteral("Valor do CSLL"));
    // This position and the one under outrasETotalTributos are decided independently. A row that
    // sets outrasETotalTributos and leaves ocorrenciaOutras at its default of 0 asks for
    // OutrasRetencoes at both places; -1 here leaves the later one alone.
    outras(l.ocorrenciaOutras);
    valorIss(l.ocorrenciaValorIss);
    if (l.outrasETotalTributos)
        outras(1);
    if (l.outrasETotalTributos || l.totalTributos)
        valor("#22", "ValTotTributos", 1, v.ValorTotalTributos);
    // Second place of ValorIss, after the tax total and right before the rate. The field's default
    // is -1, so a row gets it here by asking for it, and a row that wants it here alone also sets
    // ocorrenciaValorIss to -1.
    valorIss(l.ocorrenciaValorIssFinal);

    // Just snSim counts as an optant. Any other value, an unset one included, falls on the
    // non-optant side and makes the rate required under ObrigatoriaSeNaoOptante.
    const bool optante = NFSe->OptanteSimplesNacional == snSim;
    int ocorrenciaAliquota = 0;
    // Decides whether Aliquota has to appear even without a rate. For an optant,
    // ObrigatoriaSeNaoOptante gives 0 and ObrigatoriaSeOptante gives 1; for a non-optant the two
    // results swap. Opcional keeps the 0 set above.
    switch (l.ocorrenciaAliquota) {
    case TAliquotaV2::Opcional:
        break;
    case TAliquotaV2::Obrigatoria:
        ocorrenciaAliquota = 1;
        break;
    case TAliquotaV2::ObrigatoriaSeNaoOptante:
        ocorrenciaAliquota = optante ? 0 : 1;
        break;
    case TAliquotaV2::ObrigatoriaSeOptante:
        ocorrenciaAliquota = optante ? 1 : 0;
        break;
    }
    // The rate is handed over as it is, without moeda, and the field type chooses the decimals:
    // four under aliquota4, the default, otherwise two.
    Gerador.wCampo(l.aliquota4 ? tcDe4 : tcDe2, QStringLiteral("#25"), QStringLiteral("Aliquota"), 1, 5,
                   ocorrenciaAliquota, v.Aliquota, kDescAliquotaV2);

    const QString descIncondicionado = QStringLiteral("Valor Desconto Incondicionado");
    const QString descCondicionado = QStringLiteral("Valor Desconto Condicionado");
    valor("#27", "DescontoIncondicionado", l.ocorrenciaDescontos, v.DescontoIncondicionado, descIncondicionado);
    // The occurrence is shared by both discounts, so SoIncondicionado is the way to drop the
    // conditioned one while the other stays.
    if (l.descontos == TDescontos::Ambos)
        valor("#28", "DescontoCondicionado", l.ocorrenciaDescontos, v.DescontoCondicionado, descCondicionado);
    Gerador.wGrupo(QStringLiteral("/Valores"));
}

// Writes the single Servico of the note. The amounts come first, then withholding, service codes,
// text, places and process number. The optional tcDadosServico group encloses all of these but not
// the item list, which is why that group is closed before GerarListaItensServico is called.
void TNFSeW_ABRASFv2::GerarServico()
{
    const TLinhaABRASFv2 &l = *m_linha;
    const TDadosServico &s = NFSe->Servico;
    Gerador.wGrupo(QStringLiteral("Servico"));
    if (l.gruposTc)
        Gerador.wGrupo(QStringLiteral("tcDadosServico"));
    GerarValores();

    if (!l.semIssRetido)
        Gerador.wCampo(tcStr, QStringLiteral("#20"), QStringLiteral("IssRetido"), 1, 1, 1,
                       IssRetidoToStr(s.Valores.IssRetido, Provedor), kDescIssRetidoV2);
    // The element above is written with Provedor, whose code may differ from the general one, so
    // the decision is made on the code for proNenhum, where "2" means not withheld. Comparing the
    // provider's text with "2" could give another answer. Each value whose general code is not "2"
    // counts as withheld here.
    const bool retido = IssRetidoToStr(s.Valores.IssRetido, proNenhum) != QLatin1String("2");
    if (l.responsavel == TResponsavel::Sempre || (l.responsavel == TResponsavel::SeRetido && retido))
        Gerador.wCampo(tcStr, QStringLiteral("#21"), QStringLiteral("ResponsavelRetencao"), 1, 1, 1,
                       ResponsavelRetencaoToStr(s.ResponsavelRetencao), kDescResponsavelV2);

    if (l.itemLista != TItemLista::Omitido) {
        // Shapes the item code for the row. "07.02" stays as it is under Texto, becomes "0702"
        // under Digitos and "7.02" under SemZeroInicial, which takes four characters after the
        // zero. "17.01" has no leading zero, so SemZeroInicial leaves it alone.
        QString item = s.ItemListaServico;
        if (l.itemLista == TItemLista::Digitos)
            item = digitos(item);
        else if (l.itemLista == TItemLista::SemZeroInicial && item.startsWith(QLatin1Char('0')))
            item = item.mid(1, 4);
        Gerador.wCampo(tcStr, QStringLiteral("#29"), QStringLiteral("ItemListaServico"), 1, 5, l.ocorrenciaItemLista,
                       item, QStringLiteral("Lista Prestação de Serviços"));
        Gerador.wCampo(tcStr, QStringLiteral("#30"), QStringLiteral("CodigoCnae"), 1, 7, l.ocorrenciaCnae,
                       digitos(s.CodigoCnae), QStringLiteral("Classificação Nacional de Atividades Econômicas"));
    }

    // The tax code and the description are held as lambdas because their place depends on the row.
    // The tests on posicaoTributacao around CodigoMunicipio cover the three enum values, so the
    // pair is written once, whichever value the row has. A new enum value needs a branch of its
    // own, or both elements vanish.
    const auto tributacao = [&] {
        Gerador.wCampo(tcStr, QStringLiteral("#31"), QStringLiteral("CodigoTributacaoMunicipio"), 1, 20,
                       l.ocorrenciaTributacao,
                       l.tributacaoTexto ? s.CodigoTributacaoMunicipio : digitos(s.CodigoTributacaoMunicipio),
                       QStringLiteral("Codigo de tributação pelo ISSQN do municipio"));
    };
    const auto discriminacao = [&] {
        Gerador.wCampo(tcStr, QStringLiteral("#32"), QStringLiteral("Discriminacao"), 1, 2000, 1,
                       Discriminacao(s.Discriminacao), QStringLiteral("Discriminação do Serviço"));
    };
    if (l.posicaoTributacao == TPosicaoTributacao::Padrao) {
        tributacao();
        discriminacao();
    } else if (l.posicaoTributacao == TPosicaoTributacao::AposDiscriminacao) {
        discriminacao();
        tributacao();
    }
    Gerador.wCampo(tcStr, QStringLiteral("#33"), QStringLiteral("CodigoMunicipio"), 1, 7, 1,
                   digitos(s.CodigoMunicipio), QStringLiteral("Código do Município"));
    // Same order as Padrao, but after CodigoMunicipio; the two earlier branches have written
    // nothing in this case.
    if (l.posicaoTributacao == TPosicaoTributacao::AposMunicipio) {
        tributacao();
        discriminacao();
    }

    const QString descPais = QStringLiteral("Código do País");
    // SoExportacao ties the element to an exported service and still leaves it optional there, so
    // an export without a country code is not forced to show one.
    switch (l.paisServico) {
    case TPaisServico::Opcional:
        Gerador.wCampo(tcInt, QStringLiteral("#34"), QStringLiteral("CodigoPais"), 4, 4, 0, s.CodigoPais, descPais);
        break;
    case TPaisServico::Obrigatorio:
        Gerador.wCampo(tcInt, QStringLiteral("#34"), QStringLiteral("CodigoPais"), 4, 4, 1, s.CodigoPais, descPais);
        break;
    case TPaisServico::SoExportacao:
        if (s.ExigibilidadeISS == exiExportacao)
            Gerador.wCampo(tcInt, QStringLiteral("#34"), QStringLiteral("CodigoPais"), 4, 4, 0, s.CodigoPais,
                           descPais);
        break;
    case TPaisServico::Nunca:
        break;
    }
    const QString descExigibilidade = QStringLiteral("Indicador da Exigibilidade do ISS");
    // Omitida matches neither branch, so nothing is written for it. ComZero raises the maximum
    // length to 2 to make room for the zero: a code "1" goes out as "01".
    if (l.exigibilidade == TExigibilidade::Codigo)
        Gerador.wCampo(tcStr, QStringLiteral("#35"), QStringLiteral("ExigibilidadeISS"), 1, 1, 1,
                       ExigibilidadeISSToStr(s.ExigibilidadeISS), descExigibilidade);
    else if (l.exigibilidade == TExigibilidade::ComZero)
        Gerador.wCampo(tcStr, QStringLiteral("#35"), QStringLiteral("ExigibilidadeISS"), 1, 2, 1,
                       QLatin1Char('0') + ExigibilidadeISSToStr(s.ExigibilidadeISS), descExigibilidade);
    Gerador.wCampo(tcInt, QStringLiteral("#36"), QStringLiteral("MunicipioIncidencia"), 7, 7,
                   l.ocorrenciaMunicipioIncidencia, s.MunicipioIncidencia, QStringLiteral("Municipio de Incidencia"));
    Gerador.wCampo(tcStr, QStringLiteral("#37"), QStringLiteral("NumeroProcesso"), 1, 30, l.ocorrenciaNumeroProcesso,
                   s.NumeroProcesso, QStringLiteral("Número do Processo"));

    if (l.gruposTc)
        Gerador.wGrupo(QStringLiteral("/tcDadosServico"));
    if (l.listaItensServico)
        GerarListaItensServico();
    Gerador.wGrupo(QStringLiteral("/Servico"));
}

// Writes one ItemServico per item of the note, inside the open Servico of GerarServico. A note
// without items still gets the ListaItensServico group, with nothing in it.
void TNFSeW_ABRASFv2::GerarListaItensServico()
{
    const TDadosServico &s = NFSe->Servico;
    Gerador.wGrupo(QStringLiteral("ListaItensServico"));
    for (int i = 0; i < s.ItemServico.Count(); ++i) {
        const TItemServicoCollectionItem &item = *s.ItemServico.GetItem(i);
        Gerador.wGrupo(QStringLiteral("ItemServico"));
        Gerador.wCampo(tcStr, QString(), QStringLiteral("ItemListaServico"), 1, 6, 1, item.ItemListaServico);
        // The CNAE belongs to the service, not to the item, so the same code is repeated in each
        // entry. It goes out as stored here, whereas GerarServico reduces it to its digits.
        Gerador.wCampo(tcStr, QString(), QStringLiteral("CodigoCnae"), 1, 7, 0, s.CodigoCnae);
        Gerador.wCampo(tcStr, QString(), QStringLiteral("Descricao"), 1, 20, 0, item.Descricao);
        Gerador.wCampo(tcStr, QString(), QStringLiteral("Tributavel"), 1, 1, 0, SimNaoNFSeToStr(item.Tributavel));
        Gerador.wCampo(tcDe2, QString(), QStringLiteral("Quantidade"), 0, 17, 0, moeda(item.Quantidade));
        Gerador.wCampo(tcDe2, QString(), QStringLiteral("ValorUnitario"), 0, 17, 0, moeda(item.ValorUnitario));
        // The discount of the entry is the item's conditioned one. It and ValorLiquido are
        // required, so both appear even when the amount is zero, unlike the optional quantity and
        // unit price above.
        Gerador.wCampo(tcDe2, QString(), QStringLiteral("ValorDesconto"), 0, 17, 1, moeda(item.DescontoCondicionado));
        Gerador.wCampo(tcDe2, QString(), QStringLiteral("ValorLiquido"), 0, 17, 1, moeda(item.ValorTotal));
        Gerador.wGrupo(QStringLiteral("/ItemServico"));
    }
    Gerador.wGrupo(QStringLiteral("/ListaItensServico"));
}

// Writes a full Servico for each item. Amounts, rate and description come from the item, while the
// withholding flag, codes, municipality and process number come from the service and repeat in
// each group. Of the row, grupoServico alone is read: the other fields that shape GerarServico and
// GerarValores, such as occurrences, positions and code forms, have no effect here.
void TNFSeW_ABRASFv2::GerarListaServicos()
{
    const TLinhaABRASFv2 &l = *m_linha;
    const TDadosServico &s = NFSe->Servico;
    // PorItemAgrupado adds the outer ListaServicos and keeps the groups short; PorItem writes the
    // groups without an outer list but with discounts, retentions and the responsible party.
    const bool agrupado = l.grupoServico == TGrupoServico::PorItemAgrupado;
    const bool completo = l.grupoServico == TGrupoServico::PorItem;
    const auto valor = [this](const char *id, const char *tag, int ocorrencia, rtl::Currency c,
                              const QString &desc = QString()) {
        Gerador.wCampo(tcDe2, QString::fromLatin1(id), QString::fromLatin1(tag), 1, 15, ocorrencia, moeda(c), desc);
    };
    if (agrupado)
        Gerador.wGrupo(QStringLiteral("ListaServicos"));
    for (int i = 0; i < s.ItemServico.Count(); ++i) {
        const TItemServicoCollectionItem &item = *s.ItemServico.GetItem(i);
        Gerador.wGrupo(QStringLiteral("Servico"));
        Gerador.wGrupo(QStringLiteral("Valores"));
        valor("#13", "ValorServicos", 1, item.ValorServicos, kDescValorServicos);
        valor("#14", "ValorDeducoes", 1, item.ValorDeducoes, kDescDeducoes);
        valor("#21", "ValorIss", 1, item.ValorIss, kDescValorIss);
        if (completo) {
            valor("", "ValorTTS", 0, item.ValorTTS());
            valor("", "QuantDiarias", 0, item.QuantDiarias());
        }
        // The rate has two decimals in this form whatever aliquota4 says, and it is required for
        // each item.
        Gerador.wCampo(tcDe2, QStringLiteral("#25"), QStringLiteral("Aliquota"), 1, 5, 1, item.Aliquota,
                       kDescAliquotaV2);
        valor("#24", "BaseCalculo", 1, item.BaseCalculo, QStringLiteral("Valor da Base de Cálculo do ISSQN"));
        // The retentions stand per item under PorItem. For PorItemAgrupado the groups leave them
        // out, and GerarValoresServico carries PIS, COFINS, INSS, IR and CSLL for the whole note.
        if (completo) {
            valor("#27", "DescontoIncondicionado", 0, item.DescontoIncondicionado,
                  QStringLiteral("Valor Desconto Incondicionado"));
            valor("#28", "DescontoCondicionado", 0, item.DescontoCondicionado,
                  QStringLiteral("Valor Desconto Condicionado"));
            valor("#15", "ValorPis", 1, item.ValorPis, QStringLiteral("Valor do PIS"));
            valor("#16", "ValorCofins", 1, item.ValorCofins, QStringLiteral("Valor do COFINS"));
            valor("#17", "ValorInss", 1, item.ValorInss, QStringLiteral("Valor do INSS"));
            valor("#18", "ValorIr", 1, item.ValorIr, QStringLiteral("Valor do IR"));
            valor("#19", "ValorCsll", 1, item.ValorCsll, QStringLiteral("Valor do CSLL"));
        }
        Gerador.wGrupo(QStringLiteral("/Valores"));
        // Uses the general code instead of the one for Provedor that GerarServico writes. The flag
        // is the service's, so all items of a note carry the same value.
        Gerador.wCampo(tcStr, QStringLiteral("#20"), QStringLiteral("IssRetido"), 1, 1, 1,
                       IssRetidoToStr(s.Valores.IssRetido, proNenhum), kDescIssRetidoV2);
        Gerador.wCampo(tcStr, QStringLiteral("#29"), QStringLiteral("ItemListaServico"), 1, 5, 1, s.ItemListaServico,
                       QStringLiteral("Lista Prestação de Serviços"));
        Gerador.wCampo(tcStr, QStringLiteral("#30"), QStringLiteral("CodigoCnae"), 1, 7, 0, digitos(s.CodigoCnae),
                       QStringLiteral("Classificação Nacional de Atividades Econômicas"));
        Gerador.wCampo(tcStr, QStringLiteral("#31"), QStringLiteral("CodigoTributacaoMunicipio"), 1, 20, 0,
                       digitos(s.CodigoTributacaoMunicipio),
                       QStringLiteral("Codigo de tributação pelo ISSQN do municipio"));
        Gerador.wCampo(tcStr, QStringLiteral("#32"), QStringLiteral("Discriminacao"), 1, 2000, 1,
                       Discriminacao(item.Discriminacao), QStringLiteral("Discriminação do Serviço"));
        Gerador.wCampo(tcStr, QStringLiteral("#33"), QStringLiteral("CodigoMunicipio"), 1, 7, 1,
                       digitos(s.CodigoMunicipio), QStringLiteral("Código do Município"));
        Gerador.wCampo(tcInt, QStringLiteral("#34"), QStringLiteral("CodigoPais"), 4, 4, 0, s.CodigoPais,
                       QStringLiteral("Código do País"));
        Gerador.wCampo(tcStr, QStringLiteral("#35"), QStringLiteral("ExigibilidadeISS"), 1, 1, 1,
                       ExigibilidadeISSToStr(s.ExigibilidadeISS), QStringLiteral("Indicador da Exigibilidade do ISS"));
        Gerador.wCampo(tcInt, QStringLiteral("#36"), QStringLiteral("MunicipioIncidencia"), 7, 7, 0,
                       s.MunicipioIncidencia, QStringLiteral("Municipio de Incidencia"));
        Gerador.wCampo(tcStr, QStringLiteral("#37"), QStringLiteral("NumeroProcesso"), 1, 30, 0, s.NumeroProcesso,
                       QStringLiteral("Número do Processo"));
        // Here the responsible party closes the group, after the process number; in GerarServico
        // it follows IssRetido directly. The test on "2" is the same.
        if (completo && IssRetidoToStr(s.Valores.IssRetido, proNenhum) != QLatin1String("2"))
            Gerador.wCampo(tcStr, QStringLiteral("#21"), QStringLiteral("ResponsavelRetencao"), 1, 1, 1,
                           ResponsavelRetencaoToStr(s.ResponsavelRetencao), kDescResponsavelV2);
        Gerador.wGrupo(QStringLiteral("/Servico"));
    }
    if (agrupado)
        Gerador.wGrupo(QStringLiteral("/ListaServicos"));
}

// Writes the totals from the note's own Valores; nothing is added up from the items, so the caller
// must have filled these amounts to match them. Each element is required, zero amounts included.
void TNFSeW_ABRASFv2::GerarValoresServico()
{
    const TValores &v = NFSe->Servico.Valores;
    const auto valor = [this](const char *id, const char *tag, rtl::Currency c, const QString &desc) {
        Gerador.wCampo(tcDe2, QString::fromLatin1(id), QString::fromLatin1(tag), 1, 15, 1, moeda(c), desc);
    };
    Gerador.wGrupo(QStringLiteral("ValoresServico"));
    valor("#15", "ValorPis", v.ValorPis, QStringLiteral("Valor do PIS"));
    valor("#16", "ValorCofins", v.ValorCofins, QStringLiteral("Valor do COFINS"));
    valor("#17", "ValorInss", v.ValorInss, QStringLiteral("Valor do INSS"));
    valor("#18", "ValorIr", v.ValorIr, QStringLiteral("Valor do IR"));
    valor("#19", "ValorCsll", v.ValorCsll, QStringLiteral("Valor do CSLL"));
    valor("#21", "ValorIss", v.ValorIss, kDescValorIss);
    valor("#13", "ValorLiquidoNfse", v.ValorLiquidoNfse, QStringLiteral("Valor Liquido da NFS-e"));
    valor("#13", "ValorServicos", v.ValorServicos, kDescValorServicos);
    Gerador.wGrupo(QStringLiteral("/ValoresServico"));
}
