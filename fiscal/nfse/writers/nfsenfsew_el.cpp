/*
 * Writes one EL Rps element from the note held in NFSe. GerarXml resets the generator, derives the
 * 15-character identifier and then calls one method per section; the order of those calls is the
 * order of the elements. The sections share only the generator and the note, and each closes the
 * groups it opens. Fields go straight to wCampo with a numbered ID, and the address routine is
 * shared by provider and taker, which pass the first number of their range. Some bounds are tight
 * enough for ordinary values to raise alerts, and a single alert makes GerarXml return false
 * although the XML is complete.
 */
#include "nfsenfsew_el.h"

#include "dfenfecomum.h"
#include "nfsecodigos.h"
#include "nfsenfse.h"
#include "nfsenfsew_infisc.h"
#include "strutils.h"

using dfenfecomum::digitos;
using dfenfecomum::moeda;
using namespace nfsenfsew_el;

namespace {

// Serves both as the padding width of the identifier and as the size limit of the Id field, so the
// two cannot drift apart.
constexpr int kTamanhoIdentificadorEL = 15;

// Pads the number to two digits: 1 gives "#01" and 90 gives "#90".
QString idEL(int numero)
{
    return QStringLiteral("#%1").arg(numero, 2, 10, QLatin1Char('0'));
}

// "1" for a CPF (11 digits or fewer), "2" for a CNPJ.
QString indicacaoCpfCnpj(const QString &digitosDocumento)
{
    // An empty document also falls on the "1" side.
    return digitosDocumento.size() <= 11 ? QStringLiteral("1") : QStringLiteral("2");
}

} // namespace

namespace nfsenfsew_el {

QString IdentificadorEL(const QString &numero, const QString &serie)
{
    // Taking the right end drops the number's leading digits first and keeps the series:
    // "123456789012345678" with "A" gives "56789012345678A". Numbers that differ only in the
    // dropped digits therefore share an identifier.
    return (QString(kTamanhoIdentificadorEL, QLatin1Char('0')) + digitos(numero) + serie)
        .right(kTamanhoIdentificadorEL);
}

QString MunicipioEL(const QString &xMunicipio, const QString &codigoMunicipio)
{
    // A name that is present is returned as held, neither trimmed nor put in capitals; only the
    // looked-up name is upper-cased.
    if (!rtl::Trim(xMunicipio).isEmpty())
        return xMunicipio;
    QString nome = nfsenfsew_infisc::MunicipioComUF(codigoMunicipio);
    // Drops the slash and the two letters of the state, so "Santos/SP" becomes "Santos" and then
    // "SANTOS". A text of three characters or fewer would end up empty.
    nome.chop(3);
    return nome.toUpper();
}

} // namespace nfsenfsew_el

QString TNFSeW_EL::NomeClasse() const
{
    return QStringLiteral("TNFSeW_EL");
}

QString TNFSeW_EL::ObterNomeArquivo()
{
    return NomeArquivoDoId();
}

bool TNFSeW_EL::GerarXml()
{
    TNFSe &n = *NFSe;
    IniciarGeracao();
    Gerador.Prefixo = Prefixo4;

    Gerador.wGrupo(QStringLiteral("Rps"));
    // Set before the Id field and AjustarLayoutTXT, which both read it. This overwrites whatever
    // ID the note carried.
    n.InfID.ID = IdentificadorEL(n.IdentificacaoRps.Numero, n.IdentificacaoRps.Serie);

    // This is a member of the writer, not a local, so the value outlives this field.
    Identificador = QStringLiteral("Id");
    Gerador.wCampo(tcStr, idEL(1), Identificador, 1, kTamanhoIdentificadorEL, 1, n.InfID.ID);
    // Only no2 gives "1"; any other nature of operation goes as "2".
    Gerador.wCampo(tcStr, idEL(2), QStringLiteral("LocalPrestacao"), 1, 1, 1,
                   n.NaturezaOperacao == no2 ? QStringLiteral("1") : QStringLiteral("2"));
    // Only irRetencao gives "2"; any other setting goes as "1".
    Gerador.wCampo(tcStr, idEL(3), QStringLiteral("IssRetido"), 1, 1, 1,
                   n.Servico.Valores.IssRetido == irRetencao ? QStringLiteral("2") : QStringLiteral("1"));
    Gerador.wCampo(tcDatHor, idEL(4), QStringLiteral("DataEmissao"), 19, 19, 1, n.DataEmissao,
                   QStringLiteral("Data de emissão"));
    GerarIdentificacaoRpsABRASF();
    GerarPrestador();
    GerarTomador();
    // Either a name or a document is enough to bring in the group, so one of the two may be empty
    // inside it.
    if (!n.IntermediarioServico.RazaoSocial.isEmpty() || !n.IntermediarioServico.CpfCnpj.isEmpty())
        GerarIntermediario();
    GerarServicos();
    GerarValores();
    GerarRpsSubstituidoABRASF();
    Gerador.wCampo(tcStr, idEL(90), QStringLiteral("Observacao"), 1, 255, 0, n.OutrasInformacoes);
    Gerador.wCampo(tcStr, idEL(91), QStringLiteral("Status"), 1, 1, 1, StatusRPSToStr(n.Status));
    // The municipality of the service is read from the provider's address, not from the service
    // data.
    Gerador.wCampo(tcStr, idEL(91), QStringLiteral("CodigoMunicipioPrestacao"), 7, 7, 0,
                   digitos(n.PrestadorServico.Endereco.CodigoMunicipio));

    Gerador.wGrupo(QStringLiteral("/Rps"));
    Gerador.AjustarLayoutTXT(n.InfID.ID);
    // The alerts gathered by all the sections decide the result; the element is already closed by
    // now.
    return Gerador.ListaDeAlertas.isEmpty();
}

void TNFSeW_EL::GerarPrestador()
{
    // Two sources are mixed here: the document and municipal registration come from n.Prestador,
    // the names, address and contact from n.PrestadorServico.
    const TNFSe &n = *NFSe;
    const TDadosPrestador &p = n.PrestadorServico;
    Gerador.wGrupo(QStringLiteral("DadosPrestador"));
    Gerador.wGrupo(QStringLiteral("IdentificacaoPrestador"));
    Gerador.wCampo(tcStr, idEL(10), QStringLiteral("CpfCnpj"), 11, 14, 1, digitos(n.Prestador.Cnpj));
    // Fixed at the CNPJ code, whatever the length of the document; the taker's and the
    // intermediary's codes are worked out from theirs.
    Gerador.wCampo(tcStr, idEL(11), QStringLiteral("IndicacaoCpfCnpj"), 1, 1, 1, QStringLiteral("2"));
    Gerador.wCampo(tcStr, idEL(12), QStringLiteral("InscricaoMunicipal"), 1, 15, 0,
                   n.Prestador.InscricaoMunicipal);
    Gerador.wGrupo(QStringLiteral("/IdentificacaoPrestador"));
    Gerador.wCampo(tcStr, idEL(13), QStringLiteral("RazaoSocial"), 1, 115, 0, p.RazaoSocial);
    Gerador.wCampo(tcStr, idEL(14), QStringLiteral("NomeFantasia"), 1, 115, 0, p.NomeFantasia);
    Gerador.wCampo(tcStr, idEL(15), QStringLiteral("IncentivadorCultural"), 1, 1, 1,
                   SimNaoNFSeToStr(n.IncentivadorCultural));
    Gerador.wCampo(tcStr, idEL(16), QStringLiteral("OptanteSimplesNacional"), 1, 1, 1,
                   SimNaoNFSeToStr(n.OptanteSimplesNacional));
    Gerador.wCampo(tcStr, idEL(17), QStringLiteral("NaturezaOperacao"), 1, kTamanhoNatureza, 1,
                   NaturezaOperacaoToStr(n.NaturezaOperacao));
    Gerador.wCampo(tcStr, idEL(18), QStringLiteral("RegimeEspecialTributacao"), 1, kTamanhoRegime, 0,
                   RegimeEspecialTributacaoToStr(n.RegimeEspecialTributacao));
    // The address uses nine IDs, #19 to #27, which is why the contact resumes at #28. A field
    // added to GerarEndereco would run into it.
    GerarEndereco(p.Endereco, 19);
    Gerador.wGrupo(QStringLiteral("Contato"));
    Gerador.wCampo(tcStr, idEL(28), QStringLiteral("Telefone"), 1, 11, 0, digitos(p.Contato.Telefone));
    Gerador.wCampo(tcStr, idEL(29), QStringLiteral("Email"), 1, 80, 1, p.Contato.Email);
    Gerador.wGrupo(QStringLiteral("/Contato"));
    Gerador.wGrupo(QStringLiteral("/DadosPrestador"));
}

void TNFSeW_EL::GerarEndereco(const TEndereco &e, int primeiroId)
{
    int id = primeiroId;
    // Each call uses up one ID, even when the value is empty, so a field's number depends only on
    // its position: with 19 as the start, Bairro is #23 and Cep is #27. Reordering the calls
    // renumbers the fields. The occurrence passed is 0, so no part of an address is mandatory.
    const auto campo = [&](const char *tag, int min, int max, const QString &valor) {
        Gerador.wCampo(tcStr, idEL(id++), QString::fromLatin1(tag), min, max, 0, valor);
    };
    Gerador.wGrupo(QStringLiteral("Endereco"));
    campo("LogradouroTipo", 1, 125, e.TipoLogradouro);
    campo("Logradouro", 1, 125, e.Endereco);
    campo("LogradouroNumero", 1, 10, e.Numero);
    campo("LogradouroComplemento", 1, 60, e.Complemento);
    campo("Bairro", 1, 60, e.Bairro);
    campo("CodigoMunicipio", 7, 7, digitos(e.CodigoMunicipio));
    // Filled from the municipality's code when the name is blank, so the element can have text
    // even if the note holds only the code.
    campo("Municipio", 1, 100, MunicipioEL(e.xMunicipio, e.CodigoMunicipio));
    campo("Uf", 2, 2, e.UF);
    campo("Cep", 8, 8, digitos(e.CEP));
    Gerador.wGrupo(QStringLiteral("/Endereco"));
}

void TNFSeW_EL::GerarTomador()
{
    const TDadosTomador &t = NFSe->Tomador;
    // The same digits feed the document and its kind, so the two fields agree even when the
    // document is stored with punctuation.
    const QString documento = digitos(t.IdentificacaoTomador.CpfCnpj);
    Gerador.wGrupo(QStringLiteral("DadosTomador"));
    Gerador.wGrupo(QStringLiteral("IdentificacaoTomador"));
    Gerador.wCampo(tcStr, idEL(34), QStringLiteral("CpfCnpj"), 11, 14, 1, documento);
    Gerador.wCampo(tcStr, idEL(35), QStringLiteral("IndicacaoCpfCnpj"), 1, 1, 1, indicacaoCpfCnpj(documento));
    Gerador.wCampo(tcStr, idEL(36), QStringLiteral("InscricaoMunicipal"), 1, 15, 0,
                   t.IdentificacaoTomador.InscricaoMunicipal);
    Gerador.wCampo(tcStr, idEL(37), QStringLiteral("InscricaoEstadual"), 1, 15, 0,
                   t.IdentificacaoTomador.InscricaoEstadual);
    Gerador.wGrupo(QStringLiteral("/IdentificacaoTomador"));
    Gerador.wCampo(tcStr, idEL(38), QStringLiteral("RazaoSocial"), 1, 115, 0, t.RazaoSocial);
    // Repeats RazaoSocial, so both elements carry the same text.
    Gerador.wCampo(tcStr, idEL(39), QStringLiteral("NomeFantasia"), 1, 115, 0, t.RazaoSocial);
    // The nine address fields take #40 to #48, and the contact goes on from #49.
    GerarEndereco(t.Endereco, 40);
    Gerador.wGrupo(QStringLiteral("Contato"));
    Gerador.wCampo(tcStr, idEL(49), QStringLiteral("Telefone"), 1, 11, 0, digitos(t.Contato.Telefone));
    Gerador.wCampo(tcStr, idEL(50), QStringLiteral("Email"), 1, 80, 1, t.Contato.Email);
    Gerador.wGrupo(QStringLiteral("/Contato"));
    Gerador.wGrupo(QStringLiteral("/DadosTomador"));
}

void TNFSeW_EL::GerarIntermediario()
{
    const TIdentificacaoIntermediarioServico &i = NFSe->IntermediarioServico;
    // Reduced to digits once, for both the document and the code of its kind.
    const QString documento = digitos(i.CpfCnpj);
    Gerador.wGrupo(QStringLiteral("IntermediarioServico"));
    Gerador.wCampo(tcStr, idEL(55), QStringLiteral("RazaoSocial"), 1, 115, 0, i.RazaoSocial);
    Gerador.wCampo(tcStr, idEL(56), QStringLiteral("CpfCnpj"), 14, 14, 1, documento);
    Gerador.wCampo(tcStr, idEL(57), QStringLiteral("IndicacaoCpfCnpj"), 1, 1, 1, indicacaoCpfCnpj(documento));
    Gerador.wCampo(tcStr, idEL(58), QStringLiteral("InscricaoMunicipal"), 1, 15, 0, i.InscricaoMunicipal);
    Gerador.wGrupo(QStringLiteral("/IntermediarioServico"));
}

void TNFSeW_EL::GerarServicos()
{
    const TDadosServico &s = NFSe->Servico;
    Gerador.wGrupo(QStringLiteral("Servicos"));
    // Without items the loop does not run and Servicos is written with no Servico inside; the
    // note's totals are not used in their place.
    for (int k = 0; k < s.ItemServico.Count(); ++k) {
        const TItemServicoCollectionItem &item = *s.ItemServico.GetItem(k);
        Gerador.wGrupo(QStringLiteral("Servico"));
        // The CNAE belongs to the note and is repeated in each group; the codes and amounts below
        // come from the item.
        Gerador.wCampo(tcStr, idEL(59), QStringLiteral("CodigoCnae"), 1, 7, 0, s.CodigoCnae);
        Gerador.wCampo(tcStr, idEL(60), QStringLiteral("CodigoServico116"), 1, 5, 1, item.CodigoServico116());
        Gerador.wCampo(tcStr, idEL(61), QStringLiteral("CodigoServicoMunicipal"), 1, 20, 1,
                       item.CodigoServicoMunicipal());
        Gerador.wCampo(tcDe4, idEL(62), QStringLiteral("Quantidade"), 1, kTamanhoQuantidade, 1,
                       moeda(item.Quantidade));
        Gerador.wCampo(tcStr, idEL(63), QStringLiteral("Unidade"), 1, 20, 1, item.Unidade);
        Gerador.wCampo(tcStr, idEL(64), QStringLiteral("Descricao"), 1, 255, 1, item.Discriminacao);
        // The item holds a percentage and the layout takes a fraction: 2.5 becomes 0.025 and is
        // written with four decimals, 0.0250.
        Gerador.wCampo(tcDe4, idEL(65), QStringLiteral("Aliquota"), 1, 5, 1, item.Aliquota / 100);
        Gerador.wCampo(tcDe4, idEL(66), QStringLiteral("ValorServico"), 1, 15, 1, moeda(item.ValorServicos));
        Gerador.wCampo(tcDe4, idEL(67), QStringLiteral("ValorIssqn"), 1, 15, 1, moeda(item.ValorIss));
        // The item's deductions are what goes out as its discount, with two decimals where the
        // amounts above have four.
        Gerador.wCampo(tcDe2, idEL(68), QStringLiteral("ValorDesconto"), 1, 15, 0, moeda(item.ValorDeducoes));
        // No value feeds this field: it is passed empty and optional.
        Gerador.wCampo(tcStr, idEL(69), QStringLiteral("NumeroAlvara"), 1, 15, 0, QString());
        Gerador.wGrupo(QStringLiteral("/Servico"));
    }
    Gerador.wGrupo(QStringLiteral("/Servicos"));
}

void TNFSeW_EL::GerarValores()
{
    const TValores &v = NFSe->Servico.Valores;
    // Shared by the amounts of the group so that they all go out with two decimals and a minimum
    // size of 1; the ID, the maximum and the occurrence vary by call.
    const auto valor = [this](int id, const char *tag, int max, int ocorrencia, rtl::Currency c) {
        Gerador.wCampo(tcDe2, idEL(id), QString::fromLatin1(tag), 1, max, ocorrencia, moeda(c));
    };
    Gerador.wGrupo(QStringLiteral("Valores"));
    // The only mandatory amount of the group. The figures are the note's own: nothing is added up
    // from the items, so whoever fills the note must keep the two in agreement.
    valor(70, "ValorServicos", 15, 1, v.ValorServicos);
    valor(71, "ValorDeducoes", 15, 0, v.ValorDeducoes);
    valor(72, "ValorPis", 15, 0, v.ValorPis);
    valor(73, "ValorCofins", 15, 0, v.ValorCofins);
    valor(74, "ValorInss", 15, 0, v.ValorInss);
    valor(75, "ValorIr", 15, 0, v.ValorIr);
    valor(76, "ValorCsll", 15, 0, v.ValorCsll);
    valor(77, "ValorIss", 15, 0, v.ValorIss);
    valor(78, "ValorOutrasRetencoes", kTamanhoOutrasRetencoes, 0, v.OutrasRetencoes);
    valor(79, "ValorLiquidoNfse", 15, 0, v.ValorLiquidoNfse);
    valor(80, "ValorIssRetido", 15, 0, v.ValorIssRetido);
    valor(81, "OutrosDescontos", 15, 0, v.OutrosDescontos);
    Gerador.wGrupo(QStringLiteral("/Valores"));
}
