/*
 * Writes one RPS of the São Paulo layout, with the few differences between providers held in a
 * table of rows. GerarXml picks the row, switches the whole-number option on for the length of the
 * call and leaves the elements to GerarRPS, which calls the section methods in document order.
 * GerarRPS and GerarValores read the row through m_linha, so it has to be set before they run. The
 * signature is not computed here but copied from the note, which must hold it beforehand.
 */
#include "nfsenfsew_sp.h"

#include "dfenfecomum.h"
#include "formatting.h"
#include "nfsecodigos.h"
#include "nfsenfse.h"

#include <algorithm>
#include <iterator>

namespace nfsenfsew_sp {

namespace {

// The first row is the fallback for providers without one of their own and has to stay first.
// Fields not named in a row keep the defaults of TLinhaSP, so the last row differs from the first
// by its provider alone.
constexpr TLinhaSP kLinhasSP[] = {
    {},
    {.provedor = proSP, .aliquotaFracao = true, .municipioPrestacao = true},
    {.provedor = proNotaBlu},
};

} // namespace

// The reference points into the static table, never to a temporary, which is why GerarXml may keep
// its address in m_linha.
const TLinhaSP &LinhaSP(TnfseProvedor provedor)
{
    const auto it = std::find_if(std::begin(kLinhasSP), std::end(kLinhasSP),
                                 [provedor](const TLinhaSP &l) { return l.provedor == provedor; });
    return it == std::end(kLinhasSP) ? kLinhasSP[0] : *it;
}

// Two to four decimal places, with a point whatever separator the formatting used. A rate of 5
// becomes 0.05 where the row asks for a fraction and 5.00 where it does not; 2.5 becomes 0.025 or
// 2.50.
QString TextoAliquotaSP(double aliquota, const TLinhaSP &linha)
{
    // Zero and negative rates give a bare "0", without decimal places.
    if (aliquota <= 0)
        return QStringLiteral("0");
    const double valor = linha.aliquotaFracao ? aliquota / 100 : aliquota;
    return rtl::FormatFloat(QStringLiteral("0.00##"), valor).replace(QLatin1Char(','), QLatin1Char('.'));
}

} // namespace nfsenfsew_sp

using namespace nfsenfsew_sp;
using dfenfecomum::digitos;
using dfenfecomum::moeda;

namespace {

// The layout's words for ISS withheld, not withheld and substitution.
QString issRetidoSP(TnfseSituacaoTributaria s)
{
    // Every state other than these two gives an empty text, for the service and for the
    // intermediary alike.
    switch (s) {
    case irRetencao:
        return QStringLiteral("true");
    case irNormal:
        return QStringLiteral("false");
    default:
        return QString();
    }
}

// The generator's whole-number option holds only while the RPS is written.
class TSemDecimaisSP
{
  public:
    // The former value is saved in the initialiser list, before the body overwrites the option;
    // the other way round there would be nothing to restore.
    explicit TSemDecimaisSP(TGeradorOpcoes &o) : m_opcoes(o), m_antes(o.SuprimirDecimais)
    {
        o.SuprimirDecimais = true;
    }
    // Restoring in the destructor covers every way out of GerarXml, an exception included, so the
    // option does not leak into the generator's next use.
    ~TSemDecimaisSP() { m_opcoes.SuprimirDecimais = m_antes; }
    // A copy would put the option back a second time, possibly while the first object still needs
    // it set.
    TSemDecimaisSP(const TSemDecimaisSP &) = delete;
    TSemDecimaisSP &operator=(const TSemDecimaisSP &) = delete;

  private:
    TGeradorOpcoes &m_opcoes;
    bool m_antes;
};

} // namespace

QString TNFSeW_SP::NomeClasse() const
{
    return QStringLiteral("TNFSeW_SP");
}

QString TNFSeW_SP::ObterNomeArquivo()
{
    return NomeArquivoDoId();
}

bool TNFSeW_SP::GerarXml()
{
    IniciarGeracao();
    m_linha = &LinhaSP(Provedor);
    Gerador.Prefixo = Prefixo4;
    // It needs a name: an unnamed temporary would be destroyed at the end of this statement and
    // the option put back before anything was written.
    const TSemDecimaisSP semDecimais(Gerador.Opcoes);

    MontarAtributoNSDoServicoEnviar();

    // The number alone, as the note holds it, without the series.
    NFSe->InfID.ID = NFSe->IdentificacaoRps.Numero;
    GerarRPS();
    Gerador.AjustarLayoutTXT(NFSe->InfID.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

void TNFSeW_SP::GerarRPS()
{
    const TNFSe &n = *NFSe;
    // No element of the RPS carries a prefix, whatever the provider's setting.
    Gerador.Prefixo.clear();
    Gerador.wGrupo(QStringLiteral("RPS"));
    // Computed by the issuing side (the collection's RPS signature step).
    Campo(tcStr, "Assinatura", 1, 2000, 1, n.Assinatura);
    GerarChaveRPS();
    GerarIdentificacaoRPS();
    GerarValores();
    GerarTomador();
    GerarIntermediario();
    GerarServico();
    GerarConstrucaoCivil();
    // Both the taxed and the exempt form of taxation within the municipality count here, and
    // neither needs the place of service to be named.
    const bool tributadoNoMunicipio =
        n.TipoTributacaoRPS == ttTribnoMun || n.TipoTributacaoRPS == ttTribnoMunIsento;
    // Two conditions have to hold: the provider's row asks for the element, and the taxation is
    // not one of the two above.
    if (m_linha->municipioPrestacao && !tributadoNoMunicipio) {
        // The code as its decimal text: a note without one writes 0.
        Campo(tcStr, "MunicipioPrestacao", 1, 7, 0, QString::number(n.Servico.MunicipioIncidencia));
    }
    Gerador.wGrupo(QStringLiteral("/RPS"));
}

void TNFSeW_SP::GerarChaveRPS()
{
    const TNFSe &n = *NFSe;
    Gerador.wGrupo(QStringLiteral("ChaveRPS"));
    Campo(tcStr, "InscricaoPrestador", 1, 11, 1, n.Prestador.InscricaoMunicipal);
    Campo(tcStr, "SerieRPS", 1, 2, 1, n.IdentificacaoRps.Serie);
    Campo(tcStr, "NumeroRPS", 1, 12, 1, n.IdentificacaoRps.Numero, QStringLiteral("Numero do RPS"));
    Gerador.wGrupo(QStringLiteral("/ChaveRPS"));
}

void TNFSeW_SP::GerarIdentificacaoRPS()
{
    const TNFSe &n = *NFSe;
    QString tipo;
    // A type outside these three leaves the text empty, and TipoRPS is written from that.
    switch (n.IdentificacaoRps.Tipo) {
    case trRPS:
        tipo = QStringLiteral("RPS");
        break;
    case trNFConjugada:
        tipo = QStringLiteral("RPS-M");
        break;
    case trCupom:
        tipo = QStringLiteral("RPS-C");
        break;
    default:
        break;
    }
    Campo(tcStr, "TipoRPS", 1, 5, 1, tipo);
    Campo(tcDat, "DataEmissao", 1, 10, 1, n.DataEmissao);
    // Only a cancelled RPS gives "C"; every other status counts as "N".
    Campo(tcStr, "StatusRPS", 1, 1, 1, n.Status == srCancelado ? QStringLiteral("C") : QStringLiteral("N"));
    Campo(tcStr, "TributacaoRPS", 1, 1, 1, TTributacaoRPSToStr(n.TipoTributacaoRPS));
}

void TNFSeW_SP::GerarValores()
{
    const TDadosServico &s = NFSe->Servico;
    const TValores &v = s.Valores;
    Campo(tcDe2, "ValorServicos", 1, 15, 1, moeda(v.ValorServicos));
    Campo(tcDe2, "ValorDeducoes", 1, 15, 1, moeda(v.ValorDeducoes));
    // The order of the table is the order of the elements in the document, so a new tax has to go
    // in at its place in the layout.
    const struct
    {
        const char *tag;
        rtl::Currency valor;
    } impostos[] = {{"ValorPIS", v.ValorPis},
                    {"ValorCOFINS", v.ValorCofins},
                    {"ValorINSS", v.ValorInss},
                    {"ValorIR", v.ValorIr},
                    {"ValorCSLL", v.ValorCsll}};
    for (const auto &c : impostos)
        Campo(tcDe2, c.tag, 1, 15, 0, moeda(c.valor));
    // The item's punctuation is dropped, which keeps it within five characters: 01.07 becomes
    // 0107.
    Campo(tcStr, "CodigoServico", 1, 5, 1, digitos(s.ItemListaServico));
    Campo(tcStr, "AliquotaServicos", 1, 6, 1, TextoAliquotaSP(v.Aliquota, *m_linha));
    Campo(tcStr, "ISSRetido", 1, 5, 1, issRetidoSP(v.IssRetido));
}

void TNFSeW_SP::GerarTomador()
{
    const TDadosTomador &t = NFSe->Tomador;
    const TEndereco &e = t.Endereco;
    const QString documento = digitos(t.IdentificacaoTomador.CpfCnpj);
    // Without this test a taker who has no document would get an empty CPFCNPJTomador group.
    if (!documento.isEmpty()) {
        Gerador.wGrupo(QStringLiteral("CPFCNPJTomador"));
        Gerador.wCampoCNPJCPF(QString(), QString(), documento);
        Gerador.wGrupo(QStringLiteral("/CPFCNPJTomador"));
    }
    Campo(tcStr, "InscricaoMunicipalTomador", 1, 8, 0, digitos(t.IdentificacaoTomador.InscricaoMunicipal));
    Campo(tcStr, "InscricaoEstadualTomador", 1, 19, 0, digitos(t.IdentificacaoTomador.InscricaoEstadual));
    Campo(tcStr, "RazaoSocialTomador", 1, 75, 0, t.RazaoSocial);
    // The address group is opened without a test, even when no address field is filled. Cidade
    // carries the municipality's code, not its name.
    Gerador.wGrupo(QStringLiteral("EnderecoTomador"));
    Campo(tcStr, "TipoLogradouro", 0, 10, 0, e.TipoLogradouro);
    Campo(tcStr, "Logradouro", 1, 50, 0, e.Endereco);
    Campo(tcStr, "NumeroEndereco", 1, 9, 0, e.Numero);
    Campo(tcStr, "ComplementoEndereco", 1, 30, 0, e.Complemento);
    Campo(tcStr, "Bairro", 1, 50, 0, e.Bairro);
    Campo(tcStr, "Cidade", 1, 10, 0, e.CodigoMunicipio);
    Campo(tcStr, "UF", 1, 2, 0, e.UF);
    Campo(tcStr, "CEP", 1, 8, 0, digitos(e.CEP));
    Gerador.wGrupo(QStringLiteral("/EnderecoTomador"));
    Campo(tcStr, "EmailTomador", 1, 75, 0, t.Contato.Email);
}

void TNFSeW_SP::GerarIntermediario()
{
    const TIdentificacaoIntermediarioServico &i = NFSe->IntermediarioServico;
    const QString documento = digitos(i.CpfCnpj);
    // The document decides for the whole section: without it the registration, the withholding and
    // the e-mail are left out too, even if the note has them.
    if (documento.isEmpty())
        return;
    Gerador.wGrupo(QStringLiteral("CPFCNPJIntermediario"));
    Gerador.wCampoCNPJCPF(QString(), QString(), documento);
    Gerador.wGrupo(QStringLiteral("/CPFCNPJIntermediario"));
    Campo(tcStr, "InscricaoMunicipalIntermediario", 1, 8, 0, digitos(i.InscricaoMunicipal));
    Campo(tcStr, "ISSRetidoIntermediario", 1, 5, 0, issRetidoSP(i.IssRetido));
    Campo(tcStr, "EmailIntermediario", 1, 75, 0, i.EMail);
}

void TNFSeW_SP::GerarServico()
{
    const TDadosServico &s = NFSe->Servico;
    Campo(tcStr, "Discriminacao", 1, 2000, 1, s.Discriminacao);
    Campo(tcDe2, "ValorCargaTributaria", 1, 15, 0, moeda(s.ValorCargaTributaria));
    Campo(tcDe4, "PercentualCargaTributaria", 1, 5, 0, moeda(s.PercentualCargaTributaria));
    Campo(tcStr, "FonteCargaTributaria", 1, 10, 0, s.FonteCargaTributaria);
}

// The three values stand directly in RPS, with no group around them.
void TNFSeW_SP::GerarConstrucaoCivil()
{
    const TDadosConstrucaoCivil &c = NFSe->ConstrucaoCivil;
    Campo(tcStr, "CodigoCEI", 1, 12, 0, c.nCei());
    Campo(tcStr, "MatriculaObra", 1, 12, 0, c.nMatri());
    Campo(tcStr, "NumeroEncapsulamento", 1, 12, 0, c.nNumeroEncapsulamento());
}
