/*
 * Turns the note held in NFSe into one EGoverneISS NotaFiscal element on the shared generator.
 * GerarXml resets the generator, derives InfID.ID and calls GerarNotaFiscal, which writes the flat
 * fields in order and hands over to GerarTomador halfway when the taker has a document. The state
 * that ties them together is Gerador.Prefixo: a tag takes the prefix in force when it is written,
 * so a group must be closed under the same prefix it was opened with, and GerarTomador must give
 * back the one it found.
 */
#include "nfsenfsew_egoverneiss.h"

#include "dfenfecomum.h"
#include "nfsecodigos.h"
#include "nfsenfse.h"
#include "strutils.h"

using dfenfecomum::digitos;
using dfenfecomum::moeda;

namespace {

const QString kPrefixoNota = QStringLiteral("rgm:");
const QString kPrefixoCampos = QStringLiteral("rgm1:");
const QString kPrefixoTomador = QStringLiteral("rgm2:");

QString booleanoEGoverneISS(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QString TNFSeW_EGoverneISS::NomeClasse() const
{
    return QStringLiteral("TNFSeW_EGoverneISS");
}

QString TNFSeW_EGoverneISS::ObterNomeArquivo()
{
    // The name follows InfID.ID, which GerarXml rewrites, so ask for it after generating.
    return NomeArquivoDoId();
}

bool TNFSeW_EGoverneISS::GerarXml()
{
    IniciarGeracao();
    Gerador.Prefixo = Prefixo4;
    // The series is appended as held: number "12-3" with series "A" gives "123A". AjustarLayoutTXT
    // below needs the new ID.
    NFSe->InfID.ID = digitos(NFSe->IdentificacaoRps.Numero) + NFSe->IdentificacaoRps.Serie;
    GerarNotaFiscal();
    Gerador.AjustarLayoutTXT(NFSe->InfID.ID);
    // False means that at least one alert was listed; the element has been written all the same.
    return Gerador.ListaDeAlertas.isEmpty();
}

// The flags take five characters: "true" is written with its short-size
// alert.
void TNFSeW_EGoverneISS::GerarNotaFiscal()
{
    const TNFSe &n = *NFSe;
    const TDadosServico &s = n.Servico;
    const TValores &v = s.Valores;
    // The place of service is taken from the provider's own address.
    const TEndereco &local = n.PrestadorServico.Endereco;

    Gerador.Prefixo = kPrefixoNota;
    Gerador.wGrupo(QStringLiteral("NotaFiscal"));
    Gerador.Prefixo = kPrefixoCampos;
    Campo(tcDe4, "Aliquota", 1, 15, 1, v.Aliquota);
    Campo(tcStr, "Atividade", 1, 9, 1, s.CodigoTributacaoMunicipio);
    Campo(tcStr, "CEPPrestacaoServico", 1, 36, 1, local.CEP);
    Campo(tcStr, "ChaveAutenticacao", 1, 36, 1, n.Prestador.ChaveAcesso);
    Campo(tcStr, "CidadePrestacaoServico", 1, 36, 1, local.xMunicipio);
    Campo(tcStr, "EnderecoPrestacaoServico", 1, 36, 1, local.Endereco);
    Campo(tcStr, "EstadoPrestacaoServico", 1, 36, 1, local.UF);
    // Only a Producao whose code is "1" gives "false". The minimum here is 4, so both words fit
    // the bounds.
    Campo(tcStr, "Homologacao", 4, 5, 1,
          booleanoEGoverneISS(SimNaoNFSeToStr(n.Producao) != QLatin1String("1")));
    Campo(tcStr, "InformacoesAdicionais", 0, 2300, 0, n.OutrasInformacoes);
    Campo(tcStr, "NotificarTomadorPorEmail", 5, 5, 1,
          booleanoEGoverneISS(!n.Tomador.Contato.Email.isEmpty()));
    Campo(tcStr, "SubstituicaoTributaria", 5, 5, 1, booleanoEGoverneISS(false));
    if (!n.Tomador.IdentificacaoTomador.CpfCnpj.isEmpty())
        GerarTomador();
    // Abroad is any country but the one written exactly "BRASIL".
    const QString &pais = n.Tomador.Endereco.xPais;
    // A blank country counts as not foreign, hence "false".
    Campo(tcStr, "TomadorEstrangeiro", 5, 5, 1,
          booleanoEGoverneISS(!rtl::Trim(pais).isEmpty() && pais != QLatin1String("BRASIL")));
    Campo(tcDe2, "Valor", 1, 15, 1, moeda(v.ValorServicos));
    Campo(tcDe2, "ValorCSLL", 1, 15, 0, moeda(v.ValorCsll));
    Campo(tcDe2, "ValorCOFINS", 1, 15, 0, moeda(v.ValorCofins));
    Campo(tcDe2, "ValorDeducao", 1, 15, 1, moeda(v.ValorDeducoes));
    Campo(tcDe2, "ValorINSS", 1, 15, 0, moeda(v.ValorInss));
    Campo(tcDe2, "ValorIR", 1, 15, 0, moeda(v.ValorIr));
    Campo(tcDe2, "ValorOutrosImpostos", 1, 15, 0, moeda(v.OutrasRetencoes));
    Campo(tcDe2, "ValorPisPasep", 1, 15, 0, moeda(v.ValorPis));
    // The closing tag must carry the prefix the note was opened with.
    Gerador.Prefixo = kPrefixoNota;
    Gerador.wGrupo(QStringLiteral("/NotaFiscal"));
}

void TNFSeW_EGoverneISS::GerarTomador()
{
    const TDadosTomador &t = NFSe->Tomador;
    const TEndereco &e = t.Endereco;
    // Opened before the switch to the taker's prefix, so the prefix has to be put back before this
    // group is closed.
    Gerador.wGrupo(QStringLiteral("Tomador"));
    Gerador.Prefixo = kPrefixoTomador;

    // Both documents are always written, the one that does not apply empty
    // with its missing-value alert. The kind is told by the length of the
    // document as stored, which is written unchanged.
    const QString &documento = t.IdentificacaoTomador.CpfCnpj;
    // An 11-digit document is a CPF and a 14-digit one a CNPJ; punctuation, if stored, counts
    // towards the length.
    const bool cpf = documento.size() < 12;
    Campo(tcStr, "CNPJ", 1, 14, 1, cpf ? QString() : documento);
    Campo(tcStr, "CPF", 1, 14, 1, cpf ? documento : QString());

    const QString telefone = digitos(t.Contato.Telefone);
    // Eleven digits give a three-digit DDD and ten a two-digit one: "04133334444" gives "041",
    // "4133334444" gives "41". Any other length leaves the DDD empty.
    if (telefone.size() == 11)
        Campo(tcStr, "DDD", 0, 3, 0, telefone.left(3));
    else
        Campo(tcStr, "DDD", 0, 3, 1, telefone.size() == 10 ? telefone.left(2) : QString());
    Campo(tcStr, "Email", 1, 120, 1, t.Contato.Email);

    Gerador.wGrupo(QStringLiteral("Endereco"));
    Campo(tcStr, "Bairro", 1, 50, 1, e.Bairro);
    // Reduced to digits here, while the note's CEPPrestacaoServico is written as held.
    Campo(tcStr, "CEP", 1, 8, 1, digitos(e.CEP));
    Campo(tcStr, "Cidade", 1, 50, 1, e.xMunicipio);
    Campo(tcStr, "Complemento", 1, 30, 0, e.Complemento);
    Campo(tcStr, "Estado", 1, 8, 1, e.UF);
    Campo(tcStr, "Logradouro", 1, 50, 1, e.Endereco);
    Campo(tcStr, "Numero", 1, 9, 1, e.Numero);
    Campo(tcStr, "Pais", 1, 8, 1, e.xPais);
    Campo(tcStr, "TipoLogradouro", 0, 10, 1, e.TipoLogradouro);
    Gerador.wGrupo(QStringLiteral("/Endereco"));

    Campo(tcStr, "InscricaoMunicipal", 1, 11, 0, t.IdentificacaoTomador.InscricaoMunicipal);
    Campo(tcStr, "Nome", 1, 120, 1, t.RazaoSocial);
    // The last eight digits, whatever the DDD was: "04133334444" gives "33334444". A shorter
    // number goes whole.
    Campo(tcStr, "Telefone", 0, 8, 1, telefone.right(8));

    Gerador.Prefixo = kPrefixoCampos;
    Gerador.wGrupo(QStringLiteral("/Tomador"));
}
