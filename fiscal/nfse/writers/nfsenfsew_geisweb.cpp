/*
 * Writes one GeisWeb Rps element, with its own namespace declaration, from the note held in NFSe.
 * GerarXml resets the generator, fixes the decimal character and leaves the content to GerarRps,
 * which calls the service, provider and taker sections in the layout's order. The sections share
 * Gerador.Prefixo, and GerarServico changes it for all that follows, so moving that call changes
 * the prefix of the other groups. Fields go through a local Campo that makes each one mandatory.
 */
#include "nfsenfsew_geisweb.h"

#include "dfenfecomum.h"
#include "nfsenfse.h"

using dfenfecomum::moeda;

QString TNFSeW_GeisWeb::NomeClasse() const
{
    return QStringLiteral("TNFSeW_GeisWeb");
}

QString TNFSeW_GeisWeb::ObterNomeArquivo()
{
    return NomeArquivoDoId();
}

// Fixes the minimum size at 1 and the occurrence at 1, leaving only the maximum to the caller. It
// hides the base method of the same name, hence the qualified call.
void TNFSeW_GeisWeb::Campo(TdfeTipoCampo tipo, const char *tag, int max, const QVariant &valor)
{
    TNFSeWClass::Campo(tipo, tag, 1, max, 1, valor);
}

bool TNFSeW_GeisWeb::GerarXml()
{
    IniciarGeracao();
    // Set before the first field, so the amounts go out with a dot whatever the generator was
    // using before.
    Gerador.Opcoes.DecimalChar = QLatin1Char('.');
    GerarRps();
    // The ID is used as the note holds it; unlike the number in NumeroRps, it is not derived here,
    // so it must be filled beforehand.
    Gerador.AjustarLayoutTXT(NFSe->InfID.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

void TNFSeW_GeisWeb::GerarRps()
{
    const TNFSe &n = *NFSe;
    Gerador.Prefixo = Prefixo4;
    // The namespace is escaped because it is placed inside a quoted attribute. The closing tag
    // below repeats only the name.
    Gerador.wGrupo(QStringLiteral("Rps xmlns=\"") + dfenfecomum::atributoXML(NameSpace) + QLatin1Char('"'));

    Gerador.wGrupo(QStringLiteral("IdentificacaoRps"));
    Campo(tcInt, "NumeroRps", 8, n.IdentificacaoRps.Numero);
    Gerador.wGrupo(QStringLiteral("/IdentificacaoRps"));
    // Sent as text, day first, which makes exactly ten characters. An invalid date becomes an
    // empty value in a mandatory field.
    Campo(tcStr, "DataEmissao", 10,
          n.DataEmissao.isValid() ? n.DataEmissao.toString(QStringLiteral("dd/MM/yyyy")) : QString());

    GerarServico();
    GerarPrestador();
    GerarTomador();

    const TValores &v = n.Servico.Valores;
    Gerador.wGrupo(QStringLiteral("OrgaoGerador"));
    // The issuing body is identified by the service's municipality and state, not by the
    // provider's address.
    Campo(tcStr, "CodigoMunicipio", 10, n.Servico.CodigoMunicipio);
    Campo(tcStr, "Uf", 2, n.Servico.UFPrestacao);
    Gerador.wGrupo(QStringLiteral("/OrgaoGerador"));

    // Every tax as a decimal: a value with cents must not go out as 0.
    Gerador.wGrupo(QStringLiteral("OutrosImpostos"));
    Campo(tcDe2, "Pis", 13, moeda(v.ValorPis));
    Campo(tcDe2, "Cofins", 13, moeda(v.ValorCofins));
    Campo(tcDe2, "Csll", 13, moeda(v.ValorCsll));
    Campo(tcDe2, "Irrf", 13, moeda(v.ValorIr));
    Campo(tcDe2, "Inss", 13, moeda(v.ValorInss));
    Gerador.wGrupo(QStringLiteral("/OutrosImpostos"));

    Gerador.wGrupo(QStringLiteral("/Rps"));
}

// The group opens with the prefix of the RPS; from there on every tag,
// the group's end included, carries Prefixo3.
void TNFSeW_GeisWeb::GerarServico()
{
    const TDadosServico &s = NFSe->Servico;
    Gerador.wGrupo(QStringLiteral("Servico"));
    // Switched only after the group is opened, and not put back on leaving.
    Gerador.Prefixo = Prefixo3;
    GerarValores();
    // Passed as held, so punctuation counts towards the four characters: "1401" fits and "14.01"
    // does not.
    Campo(tcStr, "CodigoServico", 4, s.ItemListaServico);
    Campo(tcStr, "TipoLancamento", 1, QStringLiteral("P"));
    Campo(tcStr, "Discriminacao", 1500, s.Discriminacao);
    // Holds the municipality's code, the same value that goes in OrgaoGerador, not its name.
    Campo(tcStr, "MunicipioPrestacaoServico", 100, s.CodigoMunicipio);
    Gerador.wGrupo(QStringLiteral("/Servico"));
}

void TNFSeW_GeisWeb::GerarValores()
{
    const TValores &v = NFSe->Servico.Valores;
    Gerador.wGrupo(QStringLiteral("Valores"));
    Campo(tcDe2, "ValorServicos", 13, moeda(v.ValorServicos));
    Campo(tcDe2, "BaseCalculo", 13, moeda(v.BaseCalculo));
    // The rate goes as the note holds it, with two decimals and no division by 100.
    Campo(tcDe2, "Aliquota", 13, v.Aliquota);
    Gerador.wGrupo(QStringLiteral("/Valores"));
}

void TNFSeW_GeisWeb::GerarPrestador()
{
    // Read from PrestadorServico, so this is the record that must hold the provider's document and
    // registration.
    const TIdentificacaoPrestador &p = NFSe->PrestadorServico.IdentificacaoPrestador;
    Gerador.wGrupo(QStringLiteral("PrestadorServico"));
    Gerador.wGrupo(QStringLiteral("IdentificacaoPrestador"));
    Campo(tcStr, "CnpjCpf", 14, p.Cnpj);
    Campo(tcStr, "InscricaoMunicipal", 16, p.InscricaoMunicipal);
    // A constant: no regime of the note is consulted.
    Campo(tcInt, "Regime", 1, 6);
    Gerador.wGrupo(QStringLiteral("/IdentificacaoPrestador"));
    Gerador.wGrupo(QStringLiteral("/PrestadorServico"));
}

// The document, the postcode and the city are written as held: the city
// is the municipality's code.
void TNFSeW_GeisWeb::GerarTomador()
{
    const TDadosTomador &t = NFSe->Tomador;
    const TEndereco &e = t.Endereco;
    Gerador.wGrupo(QStringLiteral("TomadorServico"));
    Gerador.wGrupo(QStringLiteral("IdentificacaoTomador"));
    Campo(tcStr, "CnpjCpf", 14, t.IdentificacaoTomador.CpfCnpj);
    Gerador.wGrupo(QStringLiteral("/IdentificacaoTomador"));
    Campo(tcStr, "RazaoSocial", 100, t.RazaoSocial);
    Gerador.wGrupo(QStringLiteral("Endereco"));
    // Only the street itself is sent; the address's type and complement have no field here.
    Campo(tcStr, "Rua", 60, e.Endereco);
    Campo(tcStr, "Numero", 10, e.Numero);
    Campo(tcStr, "Bairro", 50, e.Bairro);
    Campo(tcStr, "Cidade", 40, e.CodigoMunicipio);
    Campo(tcStr, "Estado", 2, e.UF);
    Campo(tcStr, "Cep", 11, e.CEP);
    Gerador.wGrupo(QStringLiteral("/Endereco"));
    Gerador.wGrupo(QStringLiteral("/TomadorServico"));
}
