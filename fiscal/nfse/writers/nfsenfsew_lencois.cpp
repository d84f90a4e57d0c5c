/*
 * Writes one RPS as a Nota document from the record in NFSe. GerarXml readies the generator,
 * stores the id in the note and opens the root; GerarNota then writes the fields and hands the
 * taker and the amounts to GerarTomador and GerarValores. They all append to the same Gerador, so
 * the order of the calls is the order of the elements. Listed alerts turn the result to false, but
 * the document is still written to its end.
 */
#include "nfsenfsew_lencois.h"

#include "dfenfecomum.h"
#include "nfsenfse.h"

using dfenfecomum::digitos;
using dfenfecomum::moeda;

QString TNFSeW_Lencois::NomeClasse() const
{
    return QStringLiteral("TNFSeW_Lencois");
}

QString TNFSeW_Lencois::ObterNomeArquivo()
{
    return NomeArquivoDoId();
}

bool TNFSeW_Lencois::GerarXml()
{
    IniciarGeracao();
    Gerador.Prefixo = Prefixo4;
    Gerador.Opcoes.DecimalChar = QLatin1Char('.');
    // AtributoNS is joined to the root's name when Nota opens, so it has to be built before that.
    MontarAtributoNSDoServicoEnviar();

    Gerador.wGrupo(QStringLiteral("Nota") + AtributoNS);
    // Only the number is reduced to digits, the series keeps its letters: number 12 and series A1
    // give 12A1. ObterNomeArquivo draws on this id, so it counts on GerarXml having run.
    NFSe->InfID.ID = digitos(NFSe->IdentificacaoRps.Numero) + NFSe->IdentificacaoRps.Serie;
    GerarNota();
    Gerador.wGrupo(QStringLiteral("/Nota"));

    Gerador.AjustarLayoutTXT(NFSe->InfID.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

void TNFSeW_Lencois::GerarNota()
{
    const TNFSe &n = *NFSe;
    Campo(tcStr, "Versao", 1, 30, 1, QStringLiteral("1.1"));
    Campo(tcStr, "InscricaoMunicipal", 1, 5, 1, n.Prestador.InscricaoMunicipal);
    Gerador.wGrupo(QStringLiteral("PASNF"));
    Campo(tcInt, "Numero", 1, 5, 1, n.Numero);
    Campo(tcDat, "Data", 10, 10, 1, n.DataEmissao);
    Gerador.wGrupo(QStringLiteral("/PASNF"));
    GerarTomador();
    if (!n.Servico.CodigoMunicipio.isEmpty())
        Campo(tcInt, "CidadeExecucao", 1, 7, 1, n.Servico.CodigoMunicipio);
    Campo(tcStr, "Descricao", 1, 1000, 1, n.Servico.Descricao);
    GerarValores();
}

void TNFSeW_Lencois::GerarTomador()
{
    const TNFSe &n = *NFSe;
    const TDadosTomador &t = n.Tomador;
    const TEndereco &e = t.Endereco;
    // One filled field out of the five is enough for the full group; only when all are empty does
    // a single empty Tomador stand in for it.
    if (t.IdentificacaoTomador.CpfCnpj.isEmpty() && t.RazaoSocial.isEmpty() && e.Endereco.isEmpty() &&
        t.Contato.Telefone.isEmpty() && t.Contato.Email.isEmpty()) {
        Campo(tcStr, "Tomador", 0, 1, 1, QString());
        return;
    }

    Gerador.wGrupo(QStringLiteral("Tomador"));
    // A taker abroad, told by the UF "EX", gets no document element at all.
    if (e.UF != QLatin1String("EX"))
        Campo(tcStr, "CPF_CNPJ", 11, 14, 1, digitos(t.IdentificacaoTomador.CpfCnpj));
    Campo(tcStr, "Nome", 1, 50, 0, t.RazaoSocial);
    Gerador.wGrupo(QStringLiteral("Endereco"));
    Campo(tcStr, "Logradouro", 1, 95, 1, e.Endereco);
    Campo(tcStr, "Numero", 1, 15, 1, e.Numero);
    Campo(tcStr, "Complemento", 1, 20, 1, e.Complemento);
    Campo(tcStr, "Bairro", 1, 75, 1, e.Bairro);
    Campo(tcStr, "Municipio", 7, 7, 1, digitos(e.CodigoMunicipio));
    Gerador.wGrupo(QStringLiteral("/Endereco"));
    if (!t.Contato.Email.isEmpty())
        Campo(tcStr, "Email", 1, 50, 0, t.Contato.Email);
    // Told by the provider's own document: a company is not a private party.
    Campo(tcStr, "Particular", 1, 1, 1,
          digitos(n.Prestador.Cnpj).size() > 11 ? QStringLiteral("0") : QStringLiteral("1"));
    Gerador.wGrupo(QStringLiteral("/Tomador"));
}

void TNFSeW_Lencois::GerarValores()
{
    const TNFSe &n = *NFSe;
    const TDadosServico &s = n.Servico;
    const TValores &v = s.Valores;
    Campo(tcDe2, "ValorTotal", 1, 15, 1, moeda(v.ValorServicos));
    Campo(tcDe2, "ValorDeducao", 1, 15, 1, moeda(v.ValorDeducoes));
    // Six places within seven characters: a rate of two integer digits is
    // written in full with a length alert.
    Campo(tcDe6, "Aliquota", 1, 7, 1, v.Aliquota);
    // The two amounts stand under their own names only for a provider outside the Simples
    // Nacional; RetencaoPIS and RetencaoCOFINS below carry the same amounts under either regime.
    if (n.OptanteSimplesNacional == snNao) {
        Campo(tcDe2, "ValorPIS", 1, 15, 1, moeda(v.ValorPis));
        Campo(tcDe2, "ValorCOFINS", 1, 15, 1, moeda(v.ValorCofins));
    }
    Campo(tcDe2, "RetencaoIRRF", 1, 15, 1, moeda(v.ValorIr));
    Campo(tcDe2, "RetencaoINSS", 1, 15, 1, moeda(v.ValorInss));
    Campo(tcDe2, "RetencaoPIS", 1, 15, 1, moeda(v.ValorPis));
    Campo(tcDe2, "RetencaoCOFINS", 1, 15, 1, moeda(v.ValorCofins));
    Campo(tcDe2, "RetencaoCSLL", 1, 15, 1, moeda(v.ValorCsll));
    Campo(tcInt, "EnviarEmail", 1, 1, 1, 1);
    Campo(tcInt, "TributacaoISS", 1, 2, 1, 0);
    // Zero means that no municipality of incidence was given. Obrigacao is 1 when the taker
    // answers for the withholding and 0 in every other case.
    if (s.MunicipioIncidencia > 0) {
        Gerador.wGrupo(QStringLiteral("RecolhimentoFora"));
        Campo(tcDe6, "Aliquota", 1, 8, 1, v.Aliquota);
        Campo(tcInt, "Obrigacao", 1, 1, 1, s.ResponsavelRetencao == rrTomador ? 1 : 0);
        Gerador.wGrupo(QStringLiteral("/RecolhimentoFora"));
    }
}
