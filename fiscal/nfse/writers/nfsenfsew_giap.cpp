/*
 * Turns one RPS into a notaFiscal document. GerarXml drives the work: it resets the generator,
 * sets the ID, then calls the section methods in the order their elements must appear, as each
 * appends straight to the shared Gerador. The sections read the note through NFSe and write
 * through the local Campo, while GerarItem runs from inside GerarDetalheServico. Alerts raised on
 * the way gather in Gerador.ListaDeAlertas and decide the result.
 */
#include "nfsenfsew_giap.h"

#include "dfenfecomum.h"
#include "nfseconversao.h"
#include "nfsenfse.h"
#include "strutils.h"

using dfenfecomum::digitos;
using dfenfecomum::emBranco;
using dfenfecomum::moeda;

namespace {

// The municipality code of a taker abroad: its city goes by name.
const QString kMunicipioExteriorGiap = QStringLiteral("9999999");
// Money elements of the service detail: the layout's bound of two
// characters is broken by every value, 0.00 included, so each leaves a size
// alert and is written in full.
constexpr int kTamanhoMoedaGiap = 2;

} // namespace

QString TNFSeW_Giap::NomeClasse() const
{
    return QStringLiteral("TNFSeW_Giap");
}

// Relies on the InfID.ID that GerarXml sets; asked for earlier, the name follows whatever ID the
// note already held.
QString TNFSeW_Giap::ObterNomeArquivo()
{
    return NomeArquivoDoId();
}

// This overload hides the base class's Campo, so the call below has to name the base explicitly.
void TNFSeW_Giap::Campo(TdfeTipoCampo tipo, const char *tag, int max, const QVariant &valor)
{
    TNFSeWClass::Campo(tipo, tag, 1, max, 1, valor);
}

// False means that alerts were listed, not that writing stopped: no section ends the generation
// early.
bool TNFSeW_Giap::GerarXml()
{
    IniciarGeracao();
    Gerador.Prefixo = Prefixo4;
    Gerador.Opcoes.DecimalChar = QLatin1Char('.');
    AtributoNS.clear();

    Gerador.wGrupo(QStringLiteral("notaFiscal"));
    // Must come before AjustarLayoutTXT, which receives this ID. Only the number is reduced to
    // digits: number "12-3" with series "A" gives "123A".
    NFSe->InfID.ID = digitos(NFSe->IdentificacaoRps.Numero) + NFSe->IdentificacaoRps.Serie;
    GerarDadosPrestador();
    GerarDadosTomador();
    GerarDetalheServico();
    Gerador.wGrupo(QStringLiteral("/notaFiscal"));

    Gerador.AjustarLayoutTXT(NFSe->InfID.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

// The RPS data (dadosPrestador) and the provider's address (dadosServico).
void TNFSeW_Giap::GerarDadosPrestador()
{
    const TNFSe &n = *NFSe;
    Gerador.wGrupo(QStringLiteral("dadosPrestador"));
    Campo(tcDatVcto, "dataEmissao", 21, n.DataEmissaoRps);
    Campo(tcStr, "im", 11, n.Prestador.InscricaoMunicipal);
    Campo(tcStr, "numeroRps", 11, n.IdentificacaoRps.Numero);
    // Campo writes a required element, so these guards are what leave the number, the verification
    // code and the link out while they are blank.
    if (!emBranco(n.Numero))
        Campo(tcStr, "numeroNota", 11, n.Numero);
    if (!emBranco(n.CodigoVerificacao))
        Campo(tcStr, "codigoVerificacao", 11, n.CodigoVerificacao);
    if (!emBranco(n.Link))
        Campo(tcStr, "link", 11, n.Link);
    Gerador.wGrupo(QStringLiteral("/dadosPrestador"));

    // The address comes from PrestadorServico, while the registration above comes from Prestador;
    // the caller has to fill both records.
    const TEndereco &e = n.PrestadorServico.Endereco;
    Gerador.wGrupo(QStringLiteral("dadosServico"));
    Campo(tcStr, "bairro", 25, e.Bairro);
    // Digits only: "12345-678" becomes "12345678", within the bound of 9.
    Campo(tcStr, "cep", 9, digitos(e.CEP));
    Campo(tcStr, "cidade", 30, e.xMunicipio);
    Campo(tcStr, "complemento", 30, e.Complemento);
    Campo(tcStr, "logradouro", 50, e.Endereco);
    Campo(tcStr, "numero", 10, e.Numero);
    Campo(tcStr, "pais", 9, e.xPais);
    Campo(tcStr, "uf", 2, e.UF);
    Gerador.wGrupo(QStringLiteral("/dadosServico"));
}

// Written also for a note without a taker.
void TNFSeW_Giap::GerarDadosTomador()
{
    const TDadosTomador &t = NFSe->Tomador;
    const TEndereco &e = t.Endereco;
    // Kept in a variable because both documento and the choice of tipoDoc depend on the same bare
    // digits.
    const QString documento = digitos(t.IdentificacaoTomador.CpfCnpj);

    QString cidade;
    if (e.CodigoMunicipio == kMunicipioExteriorGiap) {
        cidade = e.xMunicipio;
    } else {
        bool ok = false;
        const int codigo = e.CodigoMunicipio.toInt(&ok);
        // A code that is no number is looked up as 0, which names no municipality, so cidade is
        // then empty. A name found in the table has the form "Name/UF", unlike the plain
        // xMunicipio used for a taker abroad.
        cidade = NomeMunicipioPorIbge(ok ? codigo : 0);
    }

    Gerador.wGrupo(QStringLiteral("dadosTomador"));
    Campo(tcStr, "bairro", 50, e.Bairro);
    Campo(tcStr, "cep", 9, digitos(e.CEP));
    Campo(tcStr, "cidade", 50, cidade);
    Campo(tcStr, "complemento", 60, e.Complemento);
    Campo(tcStr, "documento", 14, documento);
    Campo(tcStr, "email", 60, t.Contato.Email);
    Campo(tcStr, "ie", 14, digitos(t.IdentificacaoTomador.InscricaoEstadual));
    Campo(tcStr, "logradouro", 50, e.Endereco);
    Campo(tcStr, "nomeTomador", 120, t.RazaoSocial);
    Campo(tcStr, "numero", 50, e.Numero);
    Campo(tcStr, "pais", 50, e.xPais);
    // Exactly eleven digits give "F"; any other length gives "J", also for a taker without a
    // document.
    Campo(tcStr, "tipoDoc", 120, documento.size() == 11 ? QStringLiteral("F") : QStringLiteral("J"));
    Campo(tcStr, "uf", 50, e.UF);
    Gerador.wGrupo(QStringLiteral("/dadosTomador"));
}

void TNFSeW_Giap::GerarDetalheServico()
{
    const TValores &v = NFSe->Servico.Valores;
    Gerador.wGrupo(QStringLiteral("detalheServico"));
    Campo(tcDe2, "cofins", kTamanhoMoedaGiap, moeda(v.ValorCofins));
    Campo(tcDe2, "csll", kTamanhoMoedaGiap, moeda(v.ValorCsll));
    Campo(tcDe2, "deducaoMaterial", kTamanhoMoedaGiap, moeda(v.ValorDeducoes));
    Campo(tcDe2, "descontoIncondicional", kTamanhoMoedaGiap, moeda(v.DescontoIncondicionado));
    Campo(tcDe2, "inss", kTamanhoMoedaGiap, moeda(v.ValorInss));
    Campo(tcDe2, "ir", kTamanhoMoedaGiap, moeda(v.ValorIr));
    Campo(tcDe2, "issRetido", kTamanhoMoedaGiap, moeda(v.ValorIssRetido));
    // The item group sits between issRetido and obs because the call order is the element order,
    // which is alphabetical in this section.
    GerarItem();
    Campo(tcStr, "obs", 4000, NFSe->OutrasInformacoes);
    Campo(tcDe2, "pisPasep", kTamanhoMoedaGiap, moeda(v.ValorPis));
    Gerador.wGrupo(QStringLiteral("/detalheServico"));
}

// The one service line, from the RPS totals.
void TNFSeW_Giap::GerarItem()
{
    const TDadosServico &s = NFSe->Servico;
    QString descricao = s.Discriminacao;
    // Works on a copy, so the note keeps its semicolons. The bound of 4000 is checked against the
    // text after the replacement.
    descricao.replace(QLatin1Char(';'), QuebradeLinha);

    Gerador.wGrupo(QStringLiteral("item"));
    Campo(tcDe2, "aliquota", 15, s.Valores.Aliquota);
    Campo(tcStr, "cnae", 8, digitos(s.CodigoCnae));
    Campo(tcStr, "codigo", 4, digitos(s.ItemListaServico));
    Campo(tcStr, "descricao", 4000, descricao);
    Campo(tcDe2, "valor", 15, moeda(s.Valores.ValorServicos));
    Gerador.wGrupo(QStringLiteral("/item"));
}
