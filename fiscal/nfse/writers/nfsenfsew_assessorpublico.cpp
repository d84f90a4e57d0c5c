/*
 * Writes one service note as a NOTA record of flat tags, drawn from the NFSe object the writer
 * holds. GerarXml starts the generation, opens NOTA, writes the head fields itself and then calls
 * GerarTomador, GerarRetencoes and GerarServicos, so the order of these calls is the order of the
 * elements in the text. The helpers return nothing: they share Gerador, and an alert recorded by
 * any of them reaches the caller through the result of GerarXml.
 */
#include "nfsenfsew_assessorpublico.h"

#include "dfenfecomum.h"
#include "nfsenfse.h"

using dfenfecomum::moeda;

namespace {

// Every element is written even when empty; the bounds fit the values of the
// layout, so that a complete note records no alert, and the taker's state
// registration, complement and e-mail, which many takers lack, may be empty.
constexpr int kTextoCurtoAssessor = 15;   // batch, RPS number, situation, activity
constexpr int kValorAssessor = 15;        // money and rates
constexpr int kNomeAssessor = 150;        // names and streets
constexpr int kTextoLongoAssessor = 4000; // the description of the service

const QString kSimAssessor = QStringLiteral("S");

} // namespace

QString TNFSeW_AssesorPublico::NomeClasse() const
{
    return QStringLiteral("TNFSeW_AssesorPublico");
}

QString TNFSeW_AssesorPublico::ObterNomeArquivo()
{
    return NomeArquivoDoId();
}

bool TNFSeW_AssesorPublico::GerarXml()
{
    const TNFSe &n = *NFSe;
    const TDadosServico &s = n.Servico;
    const TValores &v = s.Valores;
    IniciarGeracao();
    Gerador.Prefixo = Prefixo4;

    // An invalid emission date falls back to day zero of the Delphi calendar and goes out as
    // 30/12/1899, which still fills the ten characters of DATAEMISSAO. HORAEMISSAO gets the stored
    // value itself, without this fallback.
    const QDate emissao = n.DataEmissao.isValid() ? n.DataEmissao.date() : QDate(1899, 12, 30);
    const QString incidencia = QString::number(s.MunicipioIncidencia);
    // Compared as text, so both sides must be spelled alike. An empty CodigoMunicipio matches
    // nothing, since even an incidence code of 0 becomes the text "0"; the note then goes out as
    // F, with UFFORA and MUNICIPIOFORA.
    const bool dentro = s.CodigoMunicipio == incidencia;

    Gerador.wGrupo(QStringLiteral("NOTA"));
    Campo(tcStr, "LOTE", 1, kTextoCurtoAssessor, 1, n.NumeroLote);
    Campo(tcStr, "SEQUENCIA", 1, kTextoCurtoAssessor, 1, n.IdentificacaoRps.Numero);
    Campo(tcStr, "DATAEMISSAO", 10, 10, 1, emissao.toString(QStringLiteral("dd/MM/yyyy")));
    Campo(tcHor, "HORAEMISSAO", 8, 8, 1, n.DataEmissao);
    Campo(tcStr, "LOCAL", 1, 1, 1, dentro ? QStringLiteral("D") : QStringLiteral("F"));
    if (!dentro) {
        Campo(tcStr, "UFFORA", 2, 2, 1, s.UFPrestacao);
        Campo(tcStr, "MUNICIPIOFORA", 1, 7, 1, incidencia);
    }
    Campo(tcStr, "SITUACAO", 1, kTextoCurtoAssessor, 1, n.Situacao);
    // Only irRetencao gives S; every other withholding state is written as N.
    Campo(tcStr, "RETIDO", 1, 1, 1, v.IssRetido == irRetencao ? kSimAssessor : QStringLiteral("N"));
    Campo(tcStr, "ATIVIDADE", 1, kTextoCurtoAssessor, 1, s.ItemListaServico);
    Campo(tcDe2, "ALIQUOTAAPLICADA", 1, kValorAssessor, 1, v.Aliquota);
    Campo(tcDe2, "DEDUCAO", 1, kValorAssessor, 1, moeda(v.ValorDeducoes));
    Campo(tcDe2, "IMPOSTO", 1, kValorAssessor, 1, moeda(v.VlrOtrRtn));
    Campo(tcDe2, "RETENCAO", 1, kValorAssessor, 1, moeda(v.ValorIssRetido));
    Campo(tcStr, "OBSERVACAO", 1, kTextoLongoAssessor, 1, s.Discriminacao);
    GerarTomador();
    GerarRetencoes();
    GerarServicos();
    Gerador.wGrupo(QStringLiteral("/NOTA"));
    // False means that at least one alert was recorded; the record is written to its end even
    // then, since no step above stops on an alert.
    return Gerador.ListaDeAlertas.isEmpty();
}

void TNFSeW_AssesorPublico::GerarTomador()
{
    const TDadosTomador &t = NFSe->Tomador;
    const TEndereco &e = t.Endereco;
    // The document goes as stored, punctuation included.
    Campo(tcStr, "CPFCNPJ", 11, 18, 1, t.IdentificacaoTomador.CpfCnpj);
    Campo(tcStr, "RGIE", 0, 20, 1, t.IdentificacaoTomador.InscricaoEstadual);
    Campo(tcStr, "NOMERAZAO", 1, kNomeAssessor, 1, t.RazaoSocial);
    Campo(tcStr, "NOMEFANTASIA", 1, kNomeAssessor, 1, t.RazaoSocial);
    Campo(tcStr, "MUNICIPIO", 1, 7, 1, e.CodigoMunicipio);
    Campo(tcStr, "BAIRRO", 1, 60, 1, e.Bairro);
    // Eight characters hold the bare digits and nine the form with a hyphen, as in 01310-100, so
    // either way of storing it fits.
    Campo(tcStr, "CEP", 8, 9, 1, e.CEP);
    Campo(tcStr, "PREFIXO", 1, 3, 1, QStringLiteral("RUA"));
    Campo(tcStr, "LOGRADOURO", 1, kNomeAssessor, 1, e.Endereco);
    Campo(tcStr, "COMPLEMENTO", 0, 60, 1, e.Complemento);
    Campo(tcStr, "NUMERO", 1, 10, 1, e.Numero);
    Campo(tcStr, "EMAIL", 0, 120, 1, t.Contato.Email);
    Campo(tcStr, "DENTROPAIS", 1, 1, 1, kSimAssessor);
}

void TNFSeW_AssesorPublico::GerarRetencoes()
{
    const TValores &v = NFSe->Servico.Valores;
    const struct
    {
        const char *tag, *flag;
        rtl::Currency valor;
    } retencoes[] = {
        {"PIS", "RETPIS", v.ValorPis},    {"COFINS", "RETCOFINS", v.ValorCofins},
        {"INSS", "RETINSS", v.ValorInss}, {"IR", "RETIR", v.ValorIr},
        {"CSLL", "RETCSLL", v.ValorCsll},
    };
    // Each tax carries its withholding flag only when it has a value.
    for (const auto &r : retencoes) {
        // The amount is written for zero as well: with ValorPis at 6.50 and ValorCofins at zero
        // the record gets PIS, RETPIS and COFINS, but no RETCOFINS.
        Campo(tcDe2, r.tag, 1, kValorAssessor, 1, moeda(r.valor));
        if (r.valor > rtl::Currency())
            Campo(tcStr, r.flag, 1, 1, 1, kSimAssessor);
    }
}

void TNFSeW_AssesorPublico::GerarServicos()
{
    const TItemServicoCollection &itens = NFSe->Servico.ItemServico;
    // The group is opened and closed outside the loop, so a note without items still gets an empty
    // SERVICOS.
    Gerador.wGrupo(QStringLiteral("SERVICOS"));
    for (int i = 0; i < itens.Count(); ++i) {
        const TItemServicoCollectionItem &item = *itens.GetItem(i);
        Gerador.wGrupo(QStringLiteral("SERVICO"));
        Campo(tcStr, "DESCRICAO", 1, kTextoLongoAssessor, 1, item.Descricao);
        Campo(tcDe2, "VALORUNIT", 1, kValorAssessor, 1, moeda(item.ValorUnitario));
        Campo(tcDe4, "QUANTIDADE", 1, kValorAssessor, 1, moeda(item.Quantidade));
        Campo(tcDe2, "DESCONTO", 1, kValorAssessor, 1, moeda(item.DescontoIncondicionado));
        Gerador.wGrupo(QStringLiteral("/SERVICO"));
    }
    Gerador.wGrupo(QStringLiteral("/SERVICOS"));
}
