/*
 * Turns the RPS held in NFSe into the nfse document of the IPM layout. GerarXml prepares the
 * generator, opens the root and calls the section methods in document order; each of them reads
 * the same NFSe and appends to the same Gerador, so the order of the calls is the order of the
 * elements. The note's status steers the content: a cancelled note gains its situation and number,
 * and only a normal one gets the form of payment. Problems found in the fields gather in the
 * generator's alert list, which decides the result of GerarXml.
 */
#include "nfsenfsew_ipm.h"

#include "dfenfecomum.h"
#include "nfsecodigos.h"
#include "nfsenfse.h"
#include "nfsenfsew.h"
#include "strutils.h"

using dfenfecomum::digitos;
using dfenfecomum::moeda;

namespace {

// A date or time of the RPS in the layout's text form, whatever the
// workstation's separators; an RPS without the date carries the empty
// date's 30/12/1899 00:00:00.
QString dataHoraTexto(const QString &formato, const QDateTime &d)
{
    return (d.isValid() ? d : QDateTime(QDate(1899, 12, 30), QTime(0, 0))).toString(formato);
}

} // namespace

namespace nfsenfsew_ipm {

// Looks the condition up by its text from CondicaoPagamentoToStr, not by its enum value, so the
// table depends on the exact spelling of those texts. "CARTAO_DEBITO" gives "4"; a text that is
// not in the table gives an empty string, which GerarFormaPagamento then passes on as
// tipo_pagamento.
QString CodigoPagamentoIPM(TnfseCondicaoPagamento condicao)
{
    const QString texto = CondicaoPagamentoToStr(condicao);
    static const struct
    {
        QLatin1StringView condicao;
        QLatin1StringView codigo;
    } codigos[] = {{QLatin1StringView("A_VISTA"), QLatin1StringView("1")},
                   {QLatin1StringView("A_PRAZO"), QLatin1StringView("2")},
                   {QLatin1StringView("NA_APRESENTACAO"), QLatin1StringView("3")},
                   {QLatin1StringView("CARTAO_DEBITO"), QLatin1StringView("4")},
                   {QLatin1StringView("CARTAO_CREDITO"), QLatin1StringView("5")}};
    for (const auto &c : codigos)
        if (texto == c.condicao)
            return c.codigo;
    return QString();
}

} // namespace nfsenfsew_ipm

QString TNFSeW_IPM::NomeClasse() const
{
    return QStringLiteral("TNFSeW_IPM");
}

// The name depends on InfID.ID, which GerarXml replaces with the RPS number, so it can differ
// before and after a generation.
QString TNFSeW_IPM::ObterNomeArquivo()
{
    return NomeArquivoDoId();
}

// Returns true when the generation left no alerts. The note itself is changed on the way, since
// its InfID.ID is overwritten.
bool TNFSeW_IPM::GerarXml()
{
    TNFSe &n = *NFSe;
    IniciarGeracao();
    Gerador.Prefixo = Prefixo4;
    // Set before the root is opened, because the root's attribute and AjustarLayoutTXT both read
    // it.
    n.InfID.ID = n.IdentificacaoRps.Numero;

    {
        // The guard lives until the end of this block, so every section must be written inside the
        // braces to get the comma as its decimal sign.
        const nfsenfsew::TSinalDecimal virgula(Gerador, QLatin1Char(','));
        // Replaces the Prefixo4 set above, so the tags of this layout carry no namespace prefix.
        Gerador.Prefixo.clear();
        // Without the name of the identifier attribute the root carries none.
        const QString raiz = rtl::Trim(Identificador).isEmpty()
                                 ? QStringLiteral("nfse")
                                 : QStringLiteral("nfse %1=\"%2\"")
                                       .arg(rtl::Trim(Identificador), dfenfecomum::atributoXML(n.InfID.ID));
        // With an identifier named id and RPS number 123 the root opens as nfse id="123"; the
        // closing tag stays plain "/nfse" either way.
        Gerador.wGrupo(raiz);
        if (n.Producao == snNao)
            Campo(tcStr, "nfse_teste", 1, 1, 1, QStringLiteral("1"), QStringLiteral("1"));
        GerarRps();
        GerarNota();
        GerarPrestador();
        GerarTomador();
        GerarItens();
        // Tests for the normal status, not for the absence of cancellation, so any other status
        // goes without forma_pagamento as well.
        if (n.Status == srNormal)
            GerarFormaPagamento();
        Gerador.wGrupo(QStringLiteral("/nfse"));
    }

    Gerador.AjustarLayoutTXT(n.InfID.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

// Writes the RPS identification or nothing at all. An empty number, a zero or one with letters
// such as "A12" reads as 0 and leaves the group out. When it is written the number keeps its
// original text, leading zeros included.
void TNFSeW_IPM::GerarRps()
{
    const TNFSe &n = *NFSe;
    // Only a whole number greater than zero identifies the RPS here.
    if (rtl::StrToIntDef(n.IdentificacaoRps.Numero, 0) <= 0)
        return;
    Gerador.wGrupo(QStringLiteral("rps"));
    Campo(tcStr, "nro_recibo_provisorio", 1, 12, 1, n.IdentificacaoRps.Numero,
          QStringLiteral("Numero do RPS"));
    Campo(tcStr, "serie_recibo_provisorio", 1, 2, 1, n.IdentificacaoRps.Serie,
          QStringLiteral("Serie do RPS"));
    Campo(tcStr, "data_emissao_recibo_provisorio", 1, 10, 1,
          dataHoraTexto(QStringLiteral("dd/MM/yyyy"), n.DataEmissaoRps), QStringLiteral("Data de emissão"));
    Campo(tcStr, "hora_emissao_recibo_provisorio", 1, 8, 1,
          dataHoraTexto(QStringLiteral("HH:mm:ss"), n.DataEmissaoRps), QStringLiteral("Hora de emissão"));
    Gerador.wGrupo(QStringLiteral("/rps"));
}

// Writes the amounts of the whole note; those of the single items are left to GerarItens.
void TNFSeW_IPM::GerarNota()
{
    const TNFSe &n = *NFSe;
    const TValores &v = n.Servico.Valores;
    Gerador.wGrupo(QStringLiteral("nf"));
    // Only a cancellation has to name an existing note, so the situation "C" and the note's number
    // go in here alone.
    if (n.Status == srCancelado) {
        Campo(tcStr, "situacao", 1, 1, 1, QStringLiteral("C"));
        Campo(tcStr, "numero", 0, 9, 1, n.Numero);
    }
    // The gross service value, with the discount stated beside it and not subtracted: 100.00 with
    // a discount of 10.00 gives 100,00 and 10,00.
    Campo(tcDe2, "valor_total", 1, 15, 1, moeda(v.ValorServicos), QStringLiteral("Valor do Serviço"));
    Campo(tcDe2, "valor_desconto", 1, 15, 0, moeda(v.DescontoIncondicionado),
          QStringLiteral("Valor do desconto"));
    Campo(tcDe2, "valor_ir", 1, 15, 0, moeda(v.ValorIr));
    Campo(tcDe2, "valor_inss", 1, 15, 0, moeda(v.ValorInss));
    Campo(tcDe2, "valor_contribuicao_social", 1, 15, 0, moeda(v.ValorCsll));
    Campo(tcDe2, "valor_pis", 1, 15, 0, moeda(v.ValorPis), QStringLiteral("Valor do PIS"));
    Campo(tcDe2, "valor_cofins", 1, 15, 0, moeda(v.ValorCofins), QStringLiteral("Valor do COFINS"));
    Campo(tcStr, "observacao", 1, 1000, 0, n.OutrasInformacoes, QStringLiteral("Outras Informações"));
    Gerador.wGrupo(QStringLiteral("/nf"));
}

// Draws on two records of the note: the document number comes from Prestador, the city from
// PrestadorServico.
void TNFSeW_IPM::GerarPrestador()
{
    const TNFSe &n = *NFSe;
    Gerador.wGrupo(QStringLiteral("prestador"));
    Campo(tcStr, "cpfcnpj", 11, 14, 1, digitos(n.Prestador.Cnpj), QStringLiteral("CNPJ(MF)"));
    Campo(tcStr, "cidade", 1, 9, 1, n.PrestadorServico.Endereco.CodigoMunicipio);
    Gerador.wGrupo(QStringLiteral("/prestador"));
}

// Writes the taker, whose kind is settled in three steps: a foreign document comes first, then the
// type stored in the note, and last the length of the document number.
void TNFSeW_IPM::GerarTomador()
{
    const TNFSe &n = *NFSe;
    const TDadosTomador &t = n.Tomador;
    const TIdentificacaoTomador &id = t.IdentificacaoTomador;
    const QString documento = digitos(id.CpfCnpj);
    const QString estrangeiro = rtl::Trim(id.DocTomadorEstrangeiro);

    Gerador.wGrupo(QStringLiteral("tomador"));
    if (n.Status != srCancelado)
        Campo(tcStr, "endereco_informado", 1, 1, 0,
              rtl::Trim(t.Endereco.EnderecoInformado).isEmpty() ? QStringLiteral("N") : QStringLiteral("S"));
    // A foreign document overrides any stored type. Only this branch writes the identifier, the
    // state and the country.
    if (!estrangeiro.isEmpty()) {
        Campo(tcStr, "identificador", 1, 20, 1, estrangeiro);
        Campo(tcStr, "tipo", 1, 1, 1, QStringLiteral("E"));
        Campo(tcStr, "estado", 1, 100, 1, t.Endereco.UF);
        Campo(tcStr, "pais", 1, 100, 1, t.Endereco.xPais);
    } else if (!rtl::Trim(id.Tipo()).isEmpty()) {
        Campo(tcStr, "tipo", 1, 1, 1, rtl::Trim(id.Tipo()));
    } else {
        // Fourteen digits are a CNPJ and give "J", a legal entity. Any other length gives "F", so
        // an 11-digit CPF and a missing document are both written as a natural person.
        Campo(tcStr, "tipo", 1, 1, 1, documento.size() == 14 ? QStringLiteral("J") : QStringLiteral("F"));
    }
    Campo(tcStr, "cpfcnpj", 1, 14, 1, documento, QStringLiteral("CNPJ(MF)"));
    Campo(tcStr, "ie", 0, 16, 1, digitos(id.InscricaoEstadual), QStringLiteral("Inscrição Estadual"));
    Campo(tcStr, "nome_razao_social", 1, 100, 1, t.RazaoSocial, QStringLiteral("Razão Social ou Nome"));
    // Sent with no content on purpose of its place in the layout: the minimum size of 0 allows the
    // empty value.
    Campo(tcStr, "sobrenome_nome_fantasia", 0, 100, 1, QString());
    Campo(tcStr, "logradouro", 1, 70, 0, t.Endereco.Endereco, QStringLiteral("Logradouro"));
    Campo(tcStr, "email", 1, 100, 0, t.Contato.Email);
    Campo(tcStr, "numero_residencia", 1, 8, 0, t.Endereco.Numero, QStringLiteral("Número"));
    Campo(tcStr, "complemento", 0, 50, 0, t.Endereco.Complemento, QStringLiteral("Complemento (Endereço)"));
    Campo(tcStr, "bairro", 0, 30, 0, t.Endereco.Bairro, QStringLiteral("Bairro"));
    Campo(tcStr, "cidade", 1, 9, 0, t.Endereco.CodigoMunicipio);
    Campo(tcStr, "cep", 1, 8, 0, digitos(t.Endereco.CEP));
    Campo(tcStr, "ddd_fone_comercial", 0, 3, 0, t.Contato.DDD, QStringLiteral("DDD"));
    Campo(tcStr, "fone_comercial", 0, 9, 0, t.Contato.Telefone);
    Gerador.wGrupo(QStringLiteral("/tomador"));
}

// Writes one lista per service item, filling gaps in an item from the service as a whole.
void TNFSeW_IPM::GerarItens()
{
    const TNFSe &n = *NFSe;
    const TDadosServico &s = n.Servico;
    const TValores &v = s.Valores;
    // Taxed in the provider's municipality: the municipal tax code when
    // given, else whether the ISS is due where the provider is.
    const QString tributa =
        !s.CodigoTributacaoMunicipio.isEmpty() ? s.CodigoTributacaoMunicipio
        : QString::number(s.MunicipioIncidencia) == n.PrestadorServico.Endereco.CodigoMunicipio
            ? QStringLiteral("1")
            : QStringLiteral("0");

    Gerador.wGrupo(QStringLiteral("itens"));
    for (int k = 0; k < s.ItemServico.Count(); ++k) {
        const TItemServicoCollectionItem &i = *s.ItemServico.GetItem(k);
        Gerador.wGrupo(QStringLiteral("lista"));
        // Worked out once from the service, so each item of the note carries the same value.
        Campo(tcStr, "tributa_municipio_prestador", 1, 1, 1, tributa);
        Campo(tcStr, "codigo_local_prestacao_servico", 1, 9, 1, s.CodigoMunicipio);
        Campo(tcStr, "unidade_codigo", 1, 9, 0, UnidadeItemToStr(i.UnidadeCodigo()));
        Campo(tcDe3, "unidade_quantidade", 1, 15, 0, moeda(i.Quantidade));
        Campo(tcDe6, "unidade_valor_unitario", 1, 30, 0, moeda(i.ValorUnitario));
        Campo(tcStr, "codigo_item_lista_servico", 1, 9, 1, digitos(i.ItemListaServico));
        // An item without its own description takes the description of the whole service.
        Campo(tcStr, "descritivo", 1, 1000, 1, i.Descricao.isEmpty() ? s.Discriminacao : i.Descricao);
        // A rate of zero counts as not given: an item at 0 in a service at 3 is written with 3. A
        // real zero rate therefore shows only when the service's rate is zero too.
        Campo(tcDe4, "aliquota_item_lista_servico", 1, 15, 1, i.Aliquota == 0 ? v.Aliquota : i.Aliquota);
        Campo(tcStr, "situacao_tributaria", 1, 4, 1, NaturezaOperacaoToStr(n.NaturezaOperacao));
        Campo(tcDe2, "valor_tributavel", 1, 15, 1, moeda(i.ValorServicos));
        Campo(tcDe2, "valor_deducao", 1, 15, 0, moeda(i.ValorDeducoes));
        // The note's withheld ISS decides for all items: when it is above zero each item gives its
        // own ISS value, otherwise each passes zero to an optional field.
        Campo(tcDe4, "valor_issrf", 1, 15, 0,
              v.ValorIssRetido > rtl::Currency() ? moeda(i.ValorIss) : moeda({}),
              QStringLiteral("Valor do Imposto sobre Serviço"));
        Gerador.wGrupo(QStringLiteral("/lista"));
    }
    Gerador.wGrupo(QStringLiteral("/itens"));
}

// Writes the payment code and the instalments. GerarXml calls it for a normal note only.
void TNFSeW_IPM::GerarFormaPagamento()
{
    const TCondicaoPagamento &c = NFSe->CondicaoPagamento;
    Gerador.wGrupo(QStringLiteral("forma_pagamento"));
    Campo(tcStr, "tipo_pagamento", 1, 9, 1, nfsenfsew_ipm::CodigoPagamentoIPM(c.Condicao));
    // QtdParcela only opens or skips the group; the entries themselves come from the list. At zero
    // the list is not read, and above zero with an empty list the group is written without
    // entries.
    if (c.QtdParcela > 0) {
        // Every instalment of the list, however many QtdParcela says.
        Gerador.wGrupo(QStringLiteral("parcelas"));
        for (int k = 0; k < c.Parcelas.Count(); ++k) {
            const TParcelasCollectionItem &p = *c.Parcelas.GetItem(k);
            const QString id = QStringLiteral("#55");
            Gerador.wGrupo(QStringLiteral("parcela"));
            // These three go straight to wCampo, since they carry an identifier of their own.
            Gerador.wCampo(tcInt, id, QStringLiteral("numero"), 1, 3, 1, p.Parcela);
            Gerador.wCampo(tcDatVcto, id, QStringLiteral("data_vencimento"), 10, 10, 1, p.DataVencimento);
            Gerador.wCampo(tcDe2, id, QStringLiteral("valor"), 1, 18, 1, moeda(p.Valor));
            Gerador.wGrupo(QStringLiteral("/parcela"));
        }
        Gerador.wGrupo(QStringLiteral("/parcelas"));
    }
    Gerador.wGrupo(QStringLiteral("/forma_pagamento"));
}
