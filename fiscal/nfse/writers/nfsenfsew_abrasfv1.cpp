/*
 * Writes one RPS record as XML in the first ABRASF layout, with the differences between providers
 * held as rows of a table instead of tests on the provider in the code. GerarXml looks up the row,
 * keeps it in m_linha and then calls one method per section; those methods read m_linha, so it has
 * to be set before they run. Each section appends to the shared Gerador, which makes the order of
 * calls the order of the elements. Problems gather there as alerts, and the result tells whether
 * there were none. The generation also changes the record, by storing the new identifier in
 * InfID.ID.
 */
#include "nfsenfsew_abrasfv1.h"

#include "dfenfecomum.h"
#include "formatting.h"
#include "nfsecodigos.h"
#include "nfsenamespaces.h"
#include "nfsenfse.h"

#include <algorithm>
#include <iterator>

namespace nfsenfsew_abrasfv1 {

namespace {

using enum TDefTipos;
using enum TFormaId;
using enum TFormaAliquota;
using enum TOcorrenciaAliquota;
using enum TPosicaoIssRetido;
using enum TFormaItemLista;
using enum TFormaCnae;
using enum TFormaPagamento;

// One row per provider of the layout; a field left out keeps the layout's
// plain form. A test checks that the rows are exactly the providers of the
// layout table.
constexpr TLinhaABRASFv1 kLinhasABRASFv1[] = {
    {.provedor = proTiplan},
    {.provedor = proISSNet,
     .conjuntoA = true,
     .ocorrenciaAliquota = Obrigatoria,
     .formaItemLista = Digitos,
     .municipioPrestacaoServico = true,
     .prestadorCpfCnpj = true,
     .identificacaoTomadorSempre = true,
     .enderecoCidadeEstado = true},
    {.provedor = proWebISS, .defTipos = Vazio, .ocorrenciaAliquota = Obrigatoria, .formaItemLista = Digitos},
    {.provedor = proGINFES, .conjuntoA = true, .formaAliquota = Centesimos, .ocorrenciaAliquota = ObrigatoriaSeOptante},
    {.provedor = proProdemge, .defTipos = DoServicoEnviar},
    {.provedor = proAbaco, .formaAliquota = Centesimos, .formaItemLista = Digitos},
    {.provedor = proBetha,
     .raizSemNameSpace = true,
     .outrasInformacoes = true,
     .posicaoIssRetido = AposValorLiquido,
     .formaItemLista = Digitos,
     .tomadorInscricaoEstadual = true,
     .formaPagamento = CondicaoEParcelas},
    {.provedor = proISSIntel},
    {.provedor = proGovBR, .ocorrenciaAliquota = Obrigatoria, .posicaoIssRetido = AposValorLiquido},
    {.provedor = proRecife,
     .formaId = PrefixoRps,
     .conjuntoA = true,
     .valorTotalRecebido = true,
     .ocorrenciaAliquota = OpcionalSeOptante,
     .formaItemLista = Digitos},
    {.provedor = proSimplISS,
     .outrasInformacoes = true,
     .formaItemLista = SemZeroInicial,
     .itensServico = true,
     .identificacaoTomadorSempre = true,
     .tomadorInscricaoEstadual = true},
    {.provedor = proThema, .conjuntoA = true, .formaAliquota = Centesimos, .ocorrenciaAliquota = Obrigatoria},
    {.provedor = proRJ, .formaAliquota = Centesimos},
    {.provedor = proPublica,
     .semRegimeEspecial = true,
     .formaAliquota = Centesimos,
     .formaCnae = Omitidos,
     .informacoesComplementares = true,
     .formaPagamento = SoParcelas},
    {.provedor = proFISSLex, .outrasInformacoes = true, .identificacaoTomadorSempre = true, .tomadorInscricaoEstadual = true},
    {.provedor = proIssCuritiba, .formaItemLista = Digitos},
    {.provedor = proBHISS, .defTipos = DoServicoEnviar, .formaAliquota = Centesimos},
    {.provedor = proNatal, .defTipos = DoServicoEnviar, .ocorrenciaBaseCalculo = 1},
    {.provedor = proSpeedGov},
    {.provedor = proPronim,
     .defTipos = DoServicoEnviar,
     .conjuntoA = true,
     .ocorrenciaOutrasRetencoes = 1,
     .ocorrenciaBaseCalculo = 1,
     .ocorrenciaAliquota = Obrigatoria,
     .posicaoIssRetido = AposValorLiquido,
     .identificacaoTomadorSempre = true},
    {.provedor = proActcon, .prestadorCpfCnpj = true},
    {.provedor = proSalvador, .formaId = PrefixoRps},
    {.provedor = proDBSeller, .semRegimeEspecial = true},
    {.provedor = proLexsom, .identificacaoTomadorSempre = true},
    {.provedor = proABRASFv1},
    {.provedor = proNFSeBrasil,
     .defTipos = DoServicoEnviar,
     .raizSemNameSpace = true,
     .idPeloNumero = true,
     .semOptanteIncentivador = true,
     .conjuntoA = true,
     .ocorrenciaOutrasRetencoes = 1,
     .ocorrenciaBaseCalculo = -1,
     .formaAliquota = DuasCasas,
     .ocorrenciaAliquota = Obrigatoria,
     .semValorLiquido = true,
     .posicaoIssRetido = Nenhuma,
     .ocorrenciaDescontos = 1,
     .formaItemLista = Omitido,
     .formaCnae = TributacaoAntes,
     .complementoObrigatorio = true,
     .contatoDireto = true},
    {.provedor = proTinus, .defTipos = DoServicoEnviar},
    {.provedor = proSJP},
    {.provedor = proCIGA},
    {.provedor = proMetropolisWeb, .ocorrenciaAliquota = Obrigatoria},
    {.provedor = proSilTecnologia},
    {.provedor = proDSFSJC, .conjuntoA = true, .ocorrenciaAliquota = Obrigatoria},
    {.provedor = progeNFe},
    {.provedor = proSmarAPDv1, .formaId = PrefixoRps},
};

// Stands in for a provider without a row. It has the same form as a row that names a provider and
// nothing else.
constexpr TLinhaABRASFv1 kLinhaPadraoABRASFv1{};

// Municipalities whose service description carries the line-break token as
// markup of its own.
constexpr QStringView kMunicipiosQuebraLiteral[] = {u"3304557"};

} // namespace

// The search is linear and the first match wins, so a second row for the same provider would have
// no effect. The result refers to static storage, which lets GerarXml keep its address in m_linha.
const TLinhaABRASFv1 &LinhaDoProvedor(TnfseProvedor provedor)
{
    const auto it = std::find_if(std::begin(kLinhasABRASFv1), std::end(kLinhasABRASFv1),
                                 [provedor](const TLinhaABRASFv1 &l) { return l.provedor == provedor; });
    return it == std::end(kLinhasABRASFv1) ? kLinhaPadraoABRASFv1 : *it;
}

// Lists the providers in table order, without the default row and without removing duplicates, so
// a provider entered twice shows up twice.
QList<TnfseProvedor> ProvedoresComLinha()
{
    QList<TnfseProvedor> r;
    for (const TLinhaABRASFv1 &l : kLinhasABRASFv1)
        r.append(l.provedor);
    return r;
}

// Compares the whole code as text: punctuation or blanks in it prevent a match, and an empty code
// gives false.
bool QuebraDeLinhaLiteral(const QString &codigoMunicipio)
{
    return std::find(std::begin(kMunicipiosQuebraLiteral), std::end(kMunicipiosQuebraLiteral),
                     QStringView(codigoMunicipio)) != std::end(kMunicipiosQuebraLiteral);
}

} // namespace nfsenfsew_abrasfv1

using namespace nfsenfsew_abrasfv1;
using dfenfecomum::digitos;
using dfenfecomum::moeda;

QString TNFSeW_ABRASFv1::NomeClasse() const
{
    return QStringLiteral("TNFSeW_ABRASFv1");
}

QString TNFSeW_ABRASFv1::ObterNomeArquivo()
{
    // Depends on the identifier that GerarXml stores, so ask for the name after the generation.
    // Letters are lost: "rps15" gives "15.xml", and number 15 with series "A1", stored as "15A1",
    // gives "151.xml".
    return digitos(NFSe->InfID.ID) + QStringLiteral(".xml");
}

bool TNFSeW_ABRASFv1::GerarXml()
{
    IniciarGeracao();
    // Looked up anew in each generation because Provedor may have been changed since the last. The
    // section methods below dereference m_linha without a test.
    m_linha = &LinhaDoProvedor(Provedor);
    const TLinhaABRASFv1 &l = *m_linha;
    TNFSe &n = *NFSe;

    // Worked out in a copy: the setting itself stays as given, so a writer
    // used again without new settings writes the same root.
    MontarAtributoNS(l.defTipos == DoServicoEnviar ? ServicoEnviar : l.defTipos == Vazio ? QString() : DefTipos,
                     true);

    // The outer Rps is opened and closed with no prefix set; Prefixo4 applies from InfRps inwards.
    Gerador.Prefixo.clear();
    Gerador.wGrupo(l.raizSemNameSpace ? QStringLiteral("Rps") : QStringLiteral("Rps") + AtributoNS);

    const QString numero = digitos(n.IdentificacaoRps.Numero);
    // Number 15 and series "A" give "rps15" in the prefixed form and "15A" in the other. The value
    // is stored in the record because the attribute below, the file name and the closing
    // AjustarLayoutTXT call use it.
    n.InfID.ID = l.formaId == PrefixoRps ? QStringLiteral("rps") + numero : numero + n.IdentificacaoRps.Serie;

    Gerador.Prefixo = Prefixo4;
    if (Identificador.isEmpty()) {
        Gerador.wGrupo(QStringLiteral("InfRps"));
    } else {
        // With idPeloNumero the attribute carries the number as stored, punctuation included,
        // while InfID.ID keeps the value built above. The file name therefore doesn't follow the
        // attribute.
        const QString valor = l.idPeloNumero ? n.IdentificacaoRps.Numero : n.InfID.ID;
        Gerador.wGrupo(QStringLiteral("InfRps ") + Identificador + QStringLiteral("=\"") +
                       dfenfecomum::atributoXML(valor) + QLatin1Char('"'));
    }

    GerarIdentificacaoRpsABRASF();

    // The fixed length of 19 is a date of 10 characters, one separator and a time of 8.
    Gerador.wCampo(tcDatHor, QStringLiteral("#4"), QStringLiteral("DataEmissao"), 19, 19, 1, n.DataEmissao,
                   QStringLiteral("Data de emissão"));
    Gerador.wCampo(tcStr, QStringLiteral("#5"), QStringLiteral("NaturezaOperacao"), 1, 1, 1,
                   NaturezaOperacaoToStr(n.NaturezaOperacao), QStringLiteral("Indicador de Natureza de Operação"));
    // Left out on either of two grounds: the provider's row rejects the element, or the record has
    // no special regime.
    if (!l.semRegimeEspecial && n.RegimeEspecialTributacao != retNenhum)
        Gerador.wCampo(tcStr, QStringLiteral("#6"), QStringLiteral("RegimeEspecialTributacao"), 1, 1, 0,
                       RegimeEspecialTributacaoToStr(n.RegimeEspecialTributacao),
                       QStringLiteral("Regime Especial de Tributação do ISSQN"));
    if (!l.semOptanteIncentivador) {
        Gerador.wCampo(tcStr, QStringLiteral("#7"), QStringLiteral("OptanteSimplesNacional"), 1, 1, 1,
                       SimNaoNFSeToStr(n.OptanteSimplesNacional),
                       QStringLiteral("Indicador do Optante pelo Simples Nacional"));
        Gerador.wCampo(tcStr, QStringLiteral("#8"), QStringLiteral("IncentivadorCultural"), 1, 1, 1,
                       SimNaoNFSeToStr(n.IncentivadorCultural), QStringLiteral("Indicador de Incentivador Cultural"));
    }
    Gerador.wCampo(tcStr, QStringLiteral("#9"), QStringLiteral("Status"), 1, 1, 1, StatusRPSToStr(n.Status),
                   QStringLiteral("Indicador de Status"));
    // The same text of the record can also go out as InformacoesComplementares inside Servico.
    // Each has its own switch in the row, so a row that sets both would send the text twice.
    if (l.outrasInformacoes)
        Gerador.wCampo(tcStr, QStringLiteral("#11"), QStringLiteral("OutrasInformacoes"), 1, 255, 0,
                       n.OutrasInformacoes, QStringLiteral("Outras Informações"));

    GerarRpsSubstituidoABRASF();
    GerarServico();
    GerarPrestador();
    GerarTomador();
    // Either the name or the document is enough to open the group. With a name alone,
    // GerarIntermediario still writes the document, as an empty Cpf.
    if (!n.IntermediarioServico.RazaoSocial.isEmpty() || !n.IntermediarioServico.CpfCnpj.isEmpty())
        GerarIntermediario();
    // The work's code alone decides: a record with just an Art gets no group.
    if (!n.ConstrucaoCivil.CodigoObra.isEmpty())
        GerarConstrucaoCivil();
    GerarCondicaoPagamento();

    // InfRps has to be closed while Prefixo still holds the value it was opened with. Clearing it
    // first would give an end tag that doesn't match the start tag.
    Gerador.wGrupo(QStringLiteral("/InfRps"));
    Gerador.Prefixo.clear();
    Gerador.wGrupo(QStringLiteral("/Rps"));

    Gerador.AjustarLayoutTXT(n.InfID.ID);
    // False means that there are alerts, not that the XML is missing: the text has been written to
    // its end either way.
    return Gerador.ListaDeAlertas.isEmpty();
}

// Writes the amounts in the order the layout fixes, while the row decides which are required,
// which are left out and where the withheld ISS stands.
void TNFSeW_ABRASFv1::GerarValores()
{
    const TLinhaABRASFv1 &l = *m_linha;
    const TValores &v = NFSe->Servico.Valores;
    // One switch for seven amounts: deductions, PIS, COFINS, INSS, IR, CSLL and ISS. They become
    // required together, with occurrence 1, or stay optional with 0.
    const int ocorrA = l.conjuntoA ? 1 : 0;
    const auto valor = [this](const char *id, const char *tag, int ocorrencia, rtl::Currency c, const QString &desc) {
        Gerador.wCampo(tcDe2, QString::fromLatin1(id), QString::fromLatin1(tag), 1, 15, ocorrencia, moeda(c), desc);
    };
    // Kept as a function because ValorIssRetido has two possible places, after ValorIss or after
    // ValorLiquidoNfse. The two tests below exclude each other, so it is written at most once;
    // with Nenhuma neither holds and it is left out.
    const auto issRetido = [&] {
        valor("#22", "ValorIssRetido", 0, v.ValorIssRetido, QStringLiteral("Valor Retenção ISS"));
    };

    Gerador.wGrupo(QStringLiteral("Valores"));
    valor("#13", "ValorServicos", 1, v.ValorServicos, QStringLiteral("Valor do Serviço"));
    valor("#14", "ValorDeducoes", ocorrA, v.ValorDeducoes, QStringLiteral("Valor das deduções para ISSQN"));
    // Shares the number #14 with ValorDeducoes, so an alert's number alone doesn't tell the two
    // apart; the tag does.
    if (l.valorTotalRecebido)
        valor("#14", "ValorTotalRecebido", 1, v.ValorTotalRecebido, QStringLiteral("Valor Total Recebido"));
    valor("#15", "ValorPis", ocorrA, v.ValorPis, QStringLiteral("Valor do PIS"));
    valor("#16", "ValorCofins", ocorrA, v.ValorCofins, QStringLiteral("Valor do COFINS"));
    valor("#17", "ValorInss", ocorrA, v.ValorInss, QStringLiteral("Valor do INSS"));
    valor("#18", "ValorIr", ocorrA, v.ValorIr, QStringLiteral("Valor do IR"));
    valor("#19", "ValorCsll", ocorrA, v.ValorCsll, QStringLiteral("Valor do CSLL"));
    // The conversion gets proNenhum and not Provedor, so the code written here doesn't depend on
    // the provider in use.
    Gerador.wCampo(tcStr, QStringLiteral("#20"), QStringLiteral("IssRetido"), 1, 1, 1,
                   IssRetidoToStr(v.IssRetido, proNenhum), QStringLiteral("Indicador de ISS Retido"));
    valor("#21", "ValorIss", ocorrA, v.ValorIss, QStringLiteral("Valor do Imposto sobre Serviço"));
    if (l.posicaoIssRetido == AposValorIss)
        issRetido();
    // This occurrence and the one of BaseCalculo come straight from the row, apart from the
    // conjuntoA switch. A row can require one of them and leave the amounts above optional.
    valor("#23", "OutrasRetencoes", l.ocorrenciaOutrasRetencoes, v.OutrasRetencoes,
          QStringLiteral("Valor de Outras Retenções"));
    valor("#24", "BaseCalculo", l.ocorrenciaBaseCalculo, v.BaseCalculo,
          QStringLiteral("Valor da Base de Cálculo do ISSQN"));

    // The last two cases mirror each other for a company in the Simples Nacional.
    // ObrigatoriaSeOptante gives it 1 and others 0; OpcionalSeOptante gives it 0 and others 1.
    const bool optante = NFSe->OptanteSimplesNacional == snSim;
    int ocorrAliquota = 0;
    switch (l.ocorrenciaAliquota) {
    case Opcional:
        ocorrAliquota = 0;
        break;
    case Obrigatoria:
        ocorrAliquota = 1;
        break;
    case ObrigatoriaSeOptante:
        ocorrAliquota = optante ? 1 : 0;
        break;
    case OpcionalSeOptante:
        ocorrAliquota = optante ? 0 : 1;
        break;
    }
    // The record holds the rate as a percentage. With Centesimos a rate of 2.5 goes out as the
    // fraction 0.025, which needs more than two decimals; in the other forms it stays 2.5. Only
    // DuasCasas takes the two-decimal type.
    const double aliquota = l.formaAliquota == Centesimos ? v.Aliquota / 100 : v.Aliquota;
    Gerador.wCampo(l.formaAliquota == DuasCasas ? tcDe2 : tcDe4, QStringLiteral("#25"), QStringLiteral("Aliquota"), 1,
                   5, ocorrAliquota, aliquota, QStringLiteral("Alíquota"));
    if (!l.semValorLiquido)
        valor("#26", "ValorLiquidoNfse", 0, v.ValorLiquidoNfse, QStringLiteral("Valor Liquido da NFS-e"));
    if (l.posicaoIssRetido == AposValorLiquido)
        issRetido();
    valor("#27", "DescontoIncondicionado", l.ocorrenciaDescontos, v.DescontoIncondicionado,
          QStringLiteral("Valor Desconto Incondicionado"));
    valor("#28", "DescontoCondicionado", l.ocorrenciaDescontos, v.DescontoCondicionado,
          QStringLiteral("Valor Desconto Condicionado"));
    Gerador.wGrupo(QStringLiteral("/Valores"));
}

// Writes the service group: the amounts first, then the item, the activity codes, the description
// and the municipality, and at the end the single items where the row asks for them.
void TNFSeW_ABRASFv1::GerarServico()
{
    const TLinhaABRASFv1 &l = *m_linha;
    const TDadosServico &s = NFSe->Servico;
    Gerador.wGrupo(QStringLiteral("Servico"));
    GerarValores();

    const QString descItem = QStringLiteral("Lista Prestação de Serviços");
    switch (l.formaItemLista) {
    // The stored text goes out unchanged, so "14.01" keeps its point.
    case ComoGuardado:
        Gerador.wCampo(tcStr, QStringLiteral("#29"), QStringLiteral("ItemListaServico"), 1, 5, 1, s.ItemListaServico,
                       descItem);
        break;
    // Drops the point: "14.01" is written as "1401".
    case Digitos:
        Gerador.wCampo(tcStr, QStringLiteral("#29"), QStringLiteral("ItemListaServico"), 1, 5, 1,
                       digitos(s.ItemListaServico), descItem);
        break;
    // Takes off one zero at most and keeps the point: "07.02" becomes "7.02", while "14.01" stays
    // as it is.
    case SemZeroInicial: {
        const QString item =
            s.ItemListaServico.startsWith(QLatin1Char('0')) ? s.ItemListaServico.mid(1) : s.ItemListaServico;
        Gerador.wCampo(tcStr, QStringLiteral("#29"), QStringLiteral("ItemListaServico"), 1, 5, 1, item, QString());
        break;
    }
    case Omitido:
        break;
    }

    // The two codes are functions because their order and occurrence depend on the row, while tag,
    // width and number stay the same.
    const auto tributacao = [&](int ocorrencia) {
        Gerador.wCampo(tcStr, QStringLiteral("#31"), QStringLiteral("CodigoTributacaoMunicipio"), 1, 20, ocorrencia,
                       s.CodigoTributacaoMunicipio, QStringLiteral("Codigo de tributação pelo ISSQN do municipio"));
    };
    const auto cnae = [&](int ocorrencia) {
        Gerador.wCampo(tcStr, QStringLiteral("#30"), QStringLiteral("CodigoCnae"), 1, 7, ocorrencia,
                       digitos(s.CodigoCnae), QStringLiteral("Classificação Nacional de Atividades Econômicas"));
    };
    // In this order the CNAE comes second and is required; in the other it comes first and is
    // optional. A row with Omitidos matches neither branch, so both codes are left out.
    if (l.formaCnae == TributacaoAntes) {
        tributacao(0);
        cnae(1);
    } else if (l.formaCnae == AposItem) {
        cnae(0);
        tributacao(0);
    }

    // The token stands for a line break: where the provider takes it as
    // markup, the text goes unfiltered with the token put in as written; only
    // the characters that would end the element or open markup are turned
    // into their entities, so the text can never become elements.
    const QString descricao = QStringLiteral("Discriminação do Serviço");
    // The municipality is the one in the provider's own address, not the one where the service was
    // rendered, which is written further down.
    if (QuebraDeLinhaLiteral(NFSe->PrestadorServico.Endereco.CodigoMunicipio)) {
        // The text is split before it is escaped because entities end in a semicolon themselves:
        // splitting afterwards would cut "&amp;" in two. Joining comes last, so the token isn't
        // escaped with the text. With the token "<br>", "a;b & c" becomes "a<br>b &amp; c".
        QStringList partes = s.Discriminacao.split(QLatin1Char(';'));
        for (QString &p : partes)
            p = dfenfecomum::textoXML(p);
        Gerador.wCampo(tcStr, QStringLiteral("#32"), QStringLiteral("Discriminacao"), 1, 2000, 1,
                       partes.join(QuebradeLinha), descricao, false);
    } else {
        // Replaces in a copy, so the record keeps its semicolons and a second generation with
        // another token starts from the same text. With the default token ";" nothing changes.
        Gerador.wCampo(tcStr, QStringLiteral("#32"), QStringLiteral("Discriminacao"), 1, 2000, 1,
                       QString(s.Discriminacao).replace(QLatin1Char(';'), QuebradeLinha), descricao);
    }

    if (l.informacoesComplementares)
        Gerador.wCampo(tcStr, QString(), QStringLiteral("InformacoesComplementares"), 1, 255, 0,
                       NFSe->OutrasInformacoes, QString());
    // The row changes the tag and nothing else: value, width and occurrence are the same under
    // both names.
    Gerador.wCampo(tcStr, QStringLiteral("#33"),
                   l.municipioPrestacaoServico ? QStringLiteral("MunicipioPrestacaoServico")
                                               : QStringLiteral("CodigoMunicipio"),
                   1, 7, 1, digitos(s.CodigoMunicipio), QStringLiteral("Código do Município"));

    if (l.itensServico) {
        const int total = s.ItemServico.Count();
        // Each item gets an ItensServico group of its own, directly under Servico with no list
        // element around them. An empty list writes nothing.
        for (int i = 0; i < total; ++i) {
            const TItemServicoCollectionItem &item = *s.ItemServico.GetItem(i);
            Gerador.wGrupo(QStringLiteral("ItensServico"));
            Gerador.wCampo(tcStr, QStringLiteral("#33a"), QStringLiteral("Descricao"), 1, 100, 1, item.Descricao,
                           QStringLiteral("Descrição do serviço"));
            Gerador.wCampo(tcDe2, QStringLiteral("#33b"), QStringLiteral("Quantidade"), 1, 15, 1,
                           moeda(item.Quantidade), QStringLiteral("Quantidade"));
            // The unit price has four decimals and the quantity above two, so the types of the two
            // fields aren't interchangeable.
            Gerador.wCampo(tcDe4, QStringLiteral("#33c"), QStringLiteral("ValorUnitario"), 1, 15, 1,
                           moeda(item.ValorUnitario), QStringLiteral("Valor Unitário"));
            Gerador.wGrupo(QStringLiteral("/ItensServico"));
        }
        // Checked after the loop, so nothing is cut off: 12 items give 12 groups and one alert,
        // and 10 give no alert. The alert is enough to make GerarXml return false.
        if (total > 10)
            Gerador.wAlerta(QStringLiteral("#33a"), QStringLiteral("ItensServico"),
                            QStringLiteral("Quantidade de Itens na lista"),
                            QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo 10"));
    }
    Gerador.wGrupo(QStringLiteral("/Servico"));
}

// Chooses between Cnpj and Cpf by the count of digits alone; check digits aren't looked at here.
// 14 digits go out as Cnpj and 11 as Cpf. A wrong count of 12 or 13 also lands in Cnpj, and an
// empty number in Cpf, so the group always has one child.
void TNFSeW_ABRASFv1::GerarCpfCnpj(const QString &id, const QString &numero)
{
    // Stripped before counting, because a CPF with its punctuation is 14 characters long and would
    // otherwise be taken for a CNPJ.
    const QString d = digitos(numero);
    Gerador.wGrupo(QStringLiteral("CpfCnpj"));
    if (d.size() > 11)
        Gerador.wCampo(tcStr, id, QStringLiteral("Cnpj"), 14, 14, 1, d, QStringLiteral("CNPJ(MF)"));
    else
        Gerador.wCampo(tcStr, id, QStringLiteral("Cpf"), 11, 11, 1, d, QStringLiteral("CPF"));
    Gerador.wGrupo(QStringLiteral("/CpfCnpj"));
}

void TNFSeW_ABRASFv1::GerarPrestador()
{
    const TIdentificacaoPrestador &p = NFSe->Prestador;
    Gerador.wGrupo(QStringLiteral("Prestador"));
    // Rows with prestadorCpfCnpj wrap the number in a CpfCnpj group, which can hold a CPF too. The
    // others take a bare Cnpj with 14 as both the least and the greatest length.
    if (m_linha->prestadorCpfCnpj)
        GerarCpfCnpj(QStringLiteral("#34"), p.Cnpj);
    else
        Gerador.wCampo(tcStr, QStringLiteral("#34"), QStringLiteral("Cnpj"), 14, 14, 1, digitos(p.Cnpj),
                       QStringLiteral("CNPJ(MF)"));
    Gerador.wCampo(tcStr, QStringLiteral("#35"), QStringLiteral("InscricaoMunicipal"), 1, 15, 0,
                   p.InscricaoMunicipal, QStringLiteral("Inscrição Municipal"));
    Gerador.wGrupo(QStringLiteral("/Prestador"));
}

// Writes the customer in three optional blocks, identification, address and contact, each with its
// own test, and the name between the first two.
void TNFSeW_ABRASFv1::GerarTomador()
{
    const TLinhaABRASFv1 &l = *m_linha;
    const TDadosTomador &t = NFSe->Tomador;
    const TIdentificacaoTomador &id = t.IdentificacaoTomador;
    const TEndereco &e = t.Endereco;

    // These five fields decide whether there is a customer at all. A record with only a
    // registration number, or only a district or postal code, counts as empty and loses those
    // values.
    if (id.CpfCnpj.isEmpty() && t.RazaoSocial.isEmpty() && e.Endereco.isEmpty() && t.Contato.Telefone.isEmpty() &&
        t.Contato.Email.isEmpty()) {
        // The layout still gets its Tomador element. The least length of 0 lets the empty value
        // pass although the occurrence is 1.
        Gerador.wCampo(tcStr, QStringLiteral("#"), QStringLiteral("Tomador"), 0, 1, 1, QString());
        return;
    }

    Gerador.wGrupo(QStringLiteral("Tomador"));
    const bool temIdentificacao =
        !id.CpfCnpj.isEmpty() || !id.InscricaoMunicipal.isEmpty() || !id.InscricaoEstadual.isEmpty();
    // UF "EX" marks a customer abroad, whose identification is dropped even when filled in. A row
    // with identificacaoTomadorSempre overrides that and also opens the group when there is
    // nothing to identify.
    if ((e.UF != QLatin1String("EX") && temIdentificacao) || l.identificacaoTomadorSempre) {
        Gerador.wGrupo(QStringLiteral("IdentificacaoTomador"));
        // The group may have been forced open by the row or by a registration number alone.
        // Without this test GerarCpfCnpj would then write an empty required Cpf and raise an alert
        // for a customer who needn't have one.
        if (!id.CpfCnpj.isEmpty())
            GerarCpfCnpj(QStringLiteral("#36"), id.CpfCnpj);
        Gerador.wCampo(tcStr, QStringLiteral("#37"), QStringLiteral("InscricaoMunicipal"), 1, 15, 0,
                       id.InscricaoMunicipal, QStringLiteral("Inscrição Municipal"));
        // The number #38 is used again for RazaoSocial below, so tell their alerts apart by the
        // tag.
        if (l.tomadorInscricaoEstadual)
            Gerador.wCampo(tcStr, QStringLiteral("#38"), QStringLiteral("InscricaoEstadual"), 1, 20, 0,
                           id.InscricaoEstadual, QStringLiteral("Inscrição Estadual"));
        Gerador.wGrupo(QStringLiteral("/IdentificacaoTomador"));
    }
    Gerador.wCampo(tcStr, QStringLiteral("#38"), QStringLiteral("RazaoSocial"), 1, 115, 0, t.RazaoSocial,
                   QStringLiteral("Razão Social ou Nome"));

    // One filled field out of these six opens the group, a lone UF included. Complemento isn't
    // among them, so an address with nothing else is left out.
    if (!e.Endereco.isEmpty() || !e.Numero.isEmpty() || !e.Bairro.isEmpty() || !e.CodigoMunicipio.isEmpty() ||
        !e.UF.isEmpty() || !e.CEP.isEmpty()) {
        Gerador.wGrupo(QStringLiteral("Endereco"));
        Gerador.wCampo(tcStr, QStringLiteral("#39"), QStringLiteral("Endereco"), 1, 125, 0, e.Endereco,
                       QStringLiteral("Logradouro"));
        Gerador.wCampo(tcStr, QStringLiteral("#40"), QStringLiteral("Numero"), 1, 10, 0, e.Numero,
                       QStringLiteral("Número"));
        // Where the row requires it, an empty complement still produces the element, because the
        // occurrence turns from 0 to 1.
        Gerador.wCampo(tcStr, QStringLiteral("#41"), QStringLiteral("Complemento"), 1, 60,
                       l.complementoObrigatorio ? 1 : 0, e.Complemento, QStringLiteral("Complemento (Endereço)"));
        Gerador.wCampo(tcStr, QStringLiteral("#42"), QStringLiteral("Bairro"), 1, 60, 0, e.Bairro,
                       QStringLiteral("Bairro"));
        // Under the tag Cidade the value is still the seven-digit municipality code and not the
        // city's name; only the tags of this field and the next change with the row.
        Gerador.wCampo(tcStr, QStringLiteral("#43"),
                       l.enderecoCidadeEstado ? QStringLiteral("Cidade") : QStringLiteral("CodigoMunicipio"), 7, 7,
                       0, digitos(e.CodigoMunicipio), QStringLiteral("Código do Município"));
        Gerador.wCampo(tcStr, QStringLiteral("#44"),
                       l.enderecoCidadeEstado ? QStringLiteral("Estado") : QStringLiteral("Uf"), 2, 2, 0, e.UF,
                       QStringLiteral("Sigla da UF"));
        Gerador.wCampo(tcStr, QStringLiteral("#45"), QStringLiteral("Cep"), 8, 8, 0, digitos(e.CEP),
                       QStringLiteral("CEP"));
        Gerador.wGrupo(QStringLiteral("/Endereco"));
    }

    const TContato &c = t.Contato;
    // In this form the two fields stand directly under Tomador, e-mail first, and are required, so
    // they are written even when the record has neither. The grouped form puts the telephone
    // first.
    if (l.contatoDireto) {
        Gerador.wCampo(tcStr, QStringLiteral("#47"), QStringLiteral("Email"), 1, 80, 1, c.Email,
                       QStringLiteral("Endereço de Email"));
        Gerador.wCampo(tcStr, QStringLiteral("#46"), QStringLiteral("Telefone"), 1, 11, 1, digitos(c.Telefone),
                       QStringLiteral("Telefone"));
    } else if (!c.Telefone.isEmpty() || !c.Email.isEmpty()) {
        Gerador.wGrupo(QStringLiteral("Contato"));
        // Both are optional inside the group, since a single one of them is enough to open it.
        Gerador.wCampo(tcStr, QStringLiteral("#46"), QStringLiteral("Telefone"), 1, 11, 0, digitos(c.Telefone),
                       QStringLiteral("Telefone"));
        Gerador.wCampo(tcStr, QStringLiteral("#47"), QStringLiteral("Email"), 1, 80, 0, c.Email,
                       QStringLiteral("Endereço de Email"));
        Gerador.wGrupo(QStringLiteral("/Contato"));
    }
    Gerador.wGrupo(QStringLiteral("/Tomador"));
}

// Runs only when GerarXml has found a name or a document. Unlike the customer's, the document here
// isn't tested for being empty.
void TNFSeW_ABRASFv1::GerarIntermediario()
{
    const TIdentificacaoIntermediarioServico &i = NFSe->IntermediarioServico;
    Gerador.wGrupo(QStringLiteral("IntermediarioServico"));
    Gerador.wCampo(tcStr, QStringLiteral("#48"), QStringLiteral("RazaoSocial"), 1, 115, 0, i.RazaoSocial,
                   QStringLiteral("Razão Social ou Nome"));
    // The number is required: an intermediary without one (one abroad) gets
    // an empty Cpf and its alert.
    GerarCpfCnpj(QStringLiteral("#49"), i.CpfCnpj);
    Gerador.wCampo(tcStr, QStringLiteral("#50"), QStringLiteral("InscricaoMunicipal"), 1, 15, 0,
                   i.InscricaoMunicipal, QStringLiteral("Inscrição Municipal"));
    Gerador.wGrupo(QStringLiteral("/IntermediarioServico"));
}

void TNFSeW_ABRASFv1::GerarConstrucaoCivil()
{
    const TDadosConstrucaoCivil &c = NFSe->ConstrucaoCivil;
    // The published ABRASF 1.00 schema spells the group "ContrucaoCivil";
    // providers that publish a schema of their own keep "ConstrucaoCivil".
    QString ns = NameSpace.trimmed();
    // Trailing slashes go first, so that the namespace compares equal whether it was configured
    // with or without them. This works on a copy; the NameSpace used for the root isn't touched.
    while (ns.endsWith(QLatin1Char('/')))
        ns.chop(1);
    const QString grupo =
        ns == nfsens::kAbrasf1 ? QStringLiteral("ContrucaoCivil") : QStringLiteral("ConstrucaoCivil");
    Gerador.wGrupo(grupo);
    Gerador.wCampo(tcStr, QStringLiteral("#51"), QStringLiteral("CodigoObra"), 1, 15, 1, c.CodigoObra,
                   QStringLiteral("Código da Obra"));
    // Required once the group is open: a work with a code but no Art gets an empty element and an
    // alert.
    Gerador.wCampo(tcStr, QStringLiteral("#52"), QStringLiteral("Art"), 1, 15, 1, c.Art, QStringLiteral("Arte"));
    // Built from the same variable as the start tag, so both spellings close correctly.
    Gerador.wGrupo(QLatin1Char('/') + grupo);
}

// Writes the payment terms in one of two forms chosen by the row; for a row with neither form
// nothing is written.
void TNFSeW_ABRASFv1::GerarCondicaoPagamento()
{
    const TCondicaoPagamento &c = NFSe->CondicaoPagamento;
    const QString descForma = QStringLiteral("Forma de Pagamento");
    const QString descParcela = QStringLiteral("Numero da Parcela");
    const QString descVencimento = QStringLiteral("Data de vencimento");
    const QString descValor = QStringLiteral("Valor da Parcela");

    if (m_linha->formaPagamento == CondicaoEParcelas) {
        Gerador.wGrupo(QStringLiteral("CondicaoPagamento"));
        // No instalments means payment at once. The text is fixed, c.Condicao isn't consulted, and
        // neither QtdParcela nor Parcelas is written.
        if (c.QtdParcela <= 0) {
            Gerador.wCampo(tcStr, QStringLiteral("#53"), QStringLiteral("Condicao"), 1, 15, 1,
                           QStringLiteral("A_VISTA"), descForma);
        } else {
            Gerador.wCampo(tcStr, QStringLiteral("#53"), QStringLiteral("Condicao"), 1, 15, 1,
                           CondicaoPagamentoToStr(c.Condicao), descForma);
            Gerador.wCampo(tcInt, QStringLiteral("#54"), QStringLiteral("QtdParcela"), 1, 3, 1, c.QtdParcela,
                           QStringLiteral("Quantidade de Parcelas"));
            // Runs over the list and not up to QtdParcela. If the count says 3 and the list holds
            // 2, the XML carries 3 in QtdParcela and two Parcelas groups.
            for (int i = 0; i < c.Parcelas.Count(); ++i) {
                const TParcelasCollectionItem &p = *c.Parcelas.GetItem(i);
                Gerador.wGrupo(QStringLiteral("Parcelas"));
                Gerador.wCampo(tcInt, QStringLiteral("#55"), QStringLiteral("Parcela"), 1, 3, 1, p.Parcela,
                               descParcela);
                // The due date comes before the amount in this form and after it in the other, so
                // the two loops can't be merged without changing the order of elements.
                Gerador.wCampo(tcDatVcto, QStringLiteral("#55"), QStringLiteral("DataVencimento"), 10, 10, 1,
                               p.DataVencimento, descVencimento);
                Gerador.wCampo(tcDe2, QStringLiteral("#55"), QStringLiteral("Valor"), 1, 18, 1, moeda(p.Valor),
                               descValor);
                Gerador.wGrupo(QStringLiteral("/Parcelas"));
            }
        }
        Gerador.wGrupo(QStringLiteral("/CondicaoPagamento"));
    } else if (m_linha->formaPagamento == SoParcelas && c.QtdParcela > 0) {
        Gerador.wGrupo(QStringLiteral("CondicaoPagamento"));
        for (int i = 0; i < c.Parcelas.Count(); ++i) {
            const TParcelasCollectionItem &p = *c.Parcelas.GetItem(i);
            Gerador.wGrupo(QStringLiteral("Parcelas"));
            // The condition belongs to each instalment: it comes from p.Condicao through its own
            // conversion, not from c.Condicao as in the other form.
            Gerador.wCampo(tcInt, QStringLiteral("#53"), QStringLiteral("Condicao"), 1, 15, 1,
                           CondicaoParcelaToStr(p.Condicao), descForma);
            Gerador.wCampo(tcInt, QStringLiteral("#55"), QStringLiteral("Parcela"), 1, 3, 1, p.Parcela, descParcela);
            Gerador.wCampo(tcDe2, QStringLiteral("#55"), QStringLiteral("Valor"), 1, 18, 1, moeda(p.Valor),
                           descValor);
            // The date is formatted here and passed as text, so its ten characters don't depend on
            // how the generator writes dates. In this format "mm" between year and day is the
            // month.
            Gerador.wCampo(tcStr, QStringLiteral("#55"), QStringLiteral("DataVencimento"), 10, 10, 1,
                           rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd"), p.DataVencimento), descVencimento);
            Gerador.wGrupo(QStringLiteral("/Parcelas"));
        }
        Gerador.wGrupo(QStringLiteral("/CondicaoPagamento"));
    }
}
