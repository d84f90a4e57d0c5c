// The RPS reader of the AssessorPublico layout: the NOTA record as the
// provider returns it (COD, RPS, MESCOMP, PRESTCPFCNPJ, TOMNOMERAZAO ...).
// Only a few of its elements are those the writer sends, and some of those
// carry another meaning here: SEQUENCIA is the series, IMPOSTO the ISS and
// RETENCAO the other withholdings.
#include "nfsenfser.h"

#include "exceptions.h"
#include "nfsenfse.h"
#include "strutils.h"

// Copies the NOTA record into the NFSe model in one pass, from the note's own data to the provider
// and the taker, then the services and the net value. The fields of NOTA are read while it is the
// block cut at level 1; SERVICOS is cut at the same level and takes its place, so it comes after
// them. The net value is last and uses amounts already in the model, not the XML. Bad text in DATA
// or HORA stops the reading with an exception naming the element, while a missing NOTA or SERVICOS
// does not.
bool TNFSeR::LerRpsAssessorPublico()
{
    TNFSe &n = NFSe;
    // Without NOTA the group is empty and every element reads empty.
    Leitor.rExtrai(1, QStringLiteral("NOTA"));

    n.Link = Texto(QStringLiteral("LINK"));
    n.NumeroLote = Texto(QStringLiteral("LOTE"));
    n.Numero = Texto(QStringLiteral("COD"));
    n.IdentificacaoRps.Numero = Texto(QStringLiteral("RPS"));
    n.IdentificacaoRps.Serie = Texto(QStringLiteral("SEQUENCIA"));
    // "03" and "2024" give "03/2024". With both elements empty the slash alone remains.
    n.Competencia = Texto(QStringLiteral("MESCOMP")) + QLatin1Char('/') + Texto(QStringLiteral("ANOCOMP"));
    n.CodigoVerificacao = Texto(QStringLiteral("RPS"));

    // The date of DATA (day/month/year) at the time of HORA; the element
    // that does not convert is named.
    const QString data = Texto(QStringLiteral("DATA"));
    const QString hora = Texto(QStringLiteral("HORA"));
    // Both elements empty, or a lone "0", mean that the note has no date, and DataEmissao stays
    // invalid. A time without a date passes this test and is then refused as a bad DATA.
    const QString emissao = rtl::Trim(data + hora);
    n.DataEmissao = QDateTime();
    if (!emissao.isEmpty() && emissao != QLatin1String("0")) {
        const QString padrao = QStringLiteral("DD/MM/YYYY hh:nn:ss");
        // DATA is tried by itself first. Once it is known to convert, a failure of the joined text
        // can be put down to HORA.
        if (!LerDataNoPadrao(QStringLiteral("DATA"), padrao).isValid())
            throw TLeitor::ConteudoInvalido(QStringLiteral("DATA"), data);
        try {
            n.DataEmissao = nfsenfser::DataNoPadrao(data + QLatin1Char(' ') + hora, padrao);
        } catch (const rtl::EConvertError &) {
            throw TLeitor::ConteudoInvalido(QStringLiteral("HORA"), hora);
        }
    }

    TDadosServico &s = n.Servico;
    TValores &v = s.Valores;
    s.Discriminacao = Texto(QStringLiteral("OBSSERVICO"));
    // "N" alone changes the flag; any other content, an absent element included, leaves what the
    // model held.
    if (Texto(QStringLiteral("RETIDO")) == QLatin1String("N"))
        v.IssRetido = irNormal;
    s.ItemListaServico = Texto(QStringLiteral("ATIVCOD"));
    s.DescricaoItemListaServico() = Texto(QStringLiteral("ATIVDESC"));

    v.BaseCalculo = Moeda(QStringLiteral("BASECALC"));
    v.ValorServicos = Moeda(QStringLiteral("VALORTOTALSERVICOS"));
    v.ValorIss = Moeda(QStringLiteral("IMPOSTO"));
    v.ValorDeducoes = Moeda(QStringLiteral("DEDUCAO"));
    v.VlrOtrRtn = Moeda(QStringLiteral("RETENCAO"));
    v.ValorPis = Moeda(QStringLiteral("PIS"));
    v.ValorCofins = Moeda(QStringLiteral("COFINS"));
    v.ValorInss = Moeda(QStringLiteral("INSS"));
    v.ValorIr = Moeda(QStringLiteral("IR"));
    v.ValorCsll = Moeda(QStringLiteral("CSLL"));
    // The other taxes are added to the other withholdings the model holds.
    for (const char *tag : {"ICMS", "IOF", "CIDE", "OUTROSTRIBUTOS", "OUTRASRETENCOES", "IPI"})
        v.OutrasRetencoes += Moeda(QString::fromLatin1(tag));
    v.Aliquota = Decimal(tcDe4, QStringLiteral("ALIQUOTA"));

    // The taker's municipality stands for the place of the service too: the same element fills the
    // service's code as text, the incidence as a number and, further down, the taker's address.
    s.CodigoMunicipio = Texto(QStringLiteral("TOMMUNICIPIOCOD"));
    s.MunicipioIncidencia = Leitor.rCampo(tcInt, QStringLiteral("TOMMUNICIPIOCOD")).toInt();

    TIdentificacaoPrestador &id = n.PrestadorServico.IdentificacaoPrestador;
    // The provider's registration and document are stored twice, in n.Prestador and in the
    // identification, so that code using either finds the same values.
    n.Prestador.InscricaoMunicipal = Texto(QStringLiteral("PRESTCODMOBILIARIO"));
    id.InscricaoMunicipal = n.Prestador.InscricaoMunicipal;
    n.Prestador.Cnpj = Texto(QStringLiteral("PRESTCPFCNPJ"));
    id.Cnpj = n.Prestador.Cnpj;
    n.PrestadorServico.RazaoSocial = Texto(QStringLiteral("PRESTNOMERAZAO"));
    // The record gives one name for the provider, which serves as both the legal and the trade
    // name.
    n.PrestadorServico.NomeFantasia = n.PrestadorServico.RazaoSocial;
    TEndereco &pe = n.PrestadorServico.Endereco;
    // Street type, street and number are joined into one text, "Rua", "das Flores" and "100"
    // giving "Rua das Flores, 100", and the provider's Numero is not filled. The taker's street
    // and number are kept apart.
    pe.Endereco = Texto(QStringLiteral("PRESTPREFIXODESC")) + QLatin1Char(' ') +
                  Texto(QStringLiteral("PRESTLOGDESC")) + QStringLiteral(", ") +
                  Texto(QStringLiteral("PRESTNUMERO"));
    pe.Bairro = Texto(QStringLiteral("PRESTBAIRRODESC"));
    pe.CodigoMunicipio = Texto(QStringLiteral("PRESTMUNICIPIOCOD"));
    pe.xMunicipio = Texto(QStringLiteral("PRESTMUNICIPIODESC"));
    pe.UF = Texto(QStringLiteral("PRESTMUNICIPIOUF"));
    pe.CEP = Texto(QStringLiteral("PRESTCEP"));
    // Only "S" means yes; an absent element reads as no.
    n.OptanteSimplesNacional = Texto(QStringLiteral("PRESTSUPERSIMP")) == QLatin1String("S") ? snSim : snNao;

    TDadosTomador &t = n.Tomador;
    t.IdentificacaoTomador.CpfCnpj = Texto(QStringLiteral("TOMCPFCNPJ"));
    t.IdentificacaoTomador.InscricaoMunicipal = Texto(QStringLiteral("TOMINSCRICAOMUN"));
    t.RazaoSocial = Texto(QStringLiteral("TOMNOMERAZAO"));
    t.Endereco.Endereco = Texto(QStringLiteral("TOMLOGDESC"));
    t.Endereco.Numero = Texto(QStringLiteral("TOMNUMERO"));
    // Emptied, as are the telephone and e-mail below, so that values from an earlier use of the
    // model do not remain beside the new taker.
    t.Endereco.Complemento.clear();
    t.Endereco.Bairro = Texto(QStringLiteral("TOMBAIRRODESC"));
    t.Endereco.CodigoMunicipio = Texto(QStringLiteral("TOMMUNICIPIOCOD"));
    t.Endereco.UF = Texto(QStringLiteral("TOMMUNICIPIOUF"));
    t.Endereco.CEP = Texto(QStringLiteral("TOMCEP"));
    t.Contato.Telefone.clear();
    t.Contato.Email.clear();

    // The document's services are appended to those the model holds.
    if (!Leitor.rExtrai(1, QStringLiteral("SERVICOS")).isEmpty()) {
        Leitor.ParaCada(1, QStringLiteral("SERVICO"), [&] {
            TItemServicoCollectionItem &item = *s.ItemServico.New();
            item.Codigo() = Texto(QStringLiteral("CODIGO"));
            item.Descricao = Texto(QStringLiteral("DESCRICAO"));
            item.Quantidade = Moeda(QStringLiteral("QUANTIDADE"));
            item.ValorUnitario = Moeda(QStringLiteral("VALOR"));
            // Three units at 25.00 give 75.00. The item's discount is stored beside the total and
            // not taken out of it.
            item.ValorTotal = item.ValorUnitario * item.Quantidade;
            item.DescontoIncondicionado = Moeda(QStringLiteral("DESCONTO"));
            item.Tributavel = snSim;
        });
    }

    // The two discounts and the withheld ISS are not read by this method and enter with the values
    // the model holds. Services of 1000.00 with deductions of 100.00 and nothing in the others
    // give 900.00.
    v.ValorLiquidoNfse = v.ValorServicos - (v.ValorDeducoes + v.DescontoCondicionado +
                                            v.DescontoIncondicionado + v.ValorIssRetido);
    return true;
}
