// The readers of the Governa layout: the few identifying elements of the RPS
// batch its writer writes, and the provider's NFS-e (Nfse with the
// provider's elements ending in Pr, the taker's of the RPS and repeated
// ItemNfse). The provider writes its numbers with a decimal comma.
#include "nfsenfser.h"

#include "currency.h"
#include "dateutils.h"
#include "exceptions.h"
#include "formatsettings.h"
#include "nfsenfse.h"

namespace {

// The Brazilian regional settings for the life of a conversion, the
// workstation's put back afterwards.
class TRegionalBRLeitor
{
  public:
    TRegionalBRLeitor() : m_anterior(rtl::FormatSettings())
    {
        rtl::FormatSettings() = rtl::TFormatSettings::ptBR();
    }
    ~TRegionalBRLeitor() { rtl::FormatSettings() = m_anterior; }
    TRegionalBRLeitor(const TRegionalBRLeitor &) = delete;
    TRegionalBRLeitor &operator=(const TRegionalBRLeitor &) = delete;

  private:
    rtl::TFormatSettings m_anterior;
};

// The day the reading runs, at midnight, by the program's clock.
QDateTime hojeGoverna()
{
    return QDateTime(rtl::Date(), QTime(0, 0));
}

} // namespace

rtl::Currency TNFSeR::MoedaComVirgula(const QString &tag) const
{
    const QString texto = Texto(tag);
    try {
        const TRegionalBRLeitor br;
        return rtl::StrToCurr(texto);
    } catch (const rtl::EConvertError &) {
        throw TLeitor::ConteudoInvalido(tag, texto);
    }
}

void TNFSeR::LerPrestadorPorTags(const TTagsPrestadorNFSe &tags)
{
    TDadosPrestador &p = NFSe.PrestadorServico;
    p.RazaoSocial = Texto(tags.razaoSocial.toString());
    p.IdentificacaoPrestador.Cnpj = Texto(tags.cnpj.toString());
    p.IdentificacaoPrestador.InscricaoEstadual = Texto(QStringLiteral("IEPr"));
    p.IdentificacaoPrestador.InscricaoMunicipal = Texto(QStringLiteral("CodCadBic"));
    p.Endereco.Endereco = Texto(tags.logradouro.toString());
    p.Endereco.Numero = Texto(tags.numero.toString());
    p.Endereco.Bairro = Texto(tags.bairro.toString());
    p.Endereco.Complemento = Texto(tags.complemento.toString());
    p.Endereco.xMunicipio = Texto(tags.municipio.toString());
    p.Endereco.CEP = Texto(tags.cep.toString());
    p.Endereco.UF = Texto(tags.uf.toString());
}

bool TNFSeR::LerRpsGoverna()
{
    TNFSe &n = NFSe;
    if (Leitor.rExtrai(1, QStringLiteral("LoteRps")).isEmpty())
        return false;
    n.Prestador.InscricaoMunicipal = Texto(QStringLiteral("CodCadBic"));
    n.Prestador.ChaveAcesso = Texto(QStringLiteral("ChvAcs"));
    if (Leitor.rExtrai(2, QStringLiteral("Rps")).isEmpty())
        return false;
    n.dhRecebimento = hojeGoverna();
    n.CodigoVerificacao = Texto(QStringLiteral("CodVer"));
    n.IdentificacaoRps.Numero = Texto(QStringLiteral("NumRps"));
    return true;
}

bool TNFSeR::LerNfseGoverna()
{
    TNFSe &n = NFSe;
    n.dhRecebimento = hojeGoverna();

    // What the answer carries around the note, read before the note itself.
    const auto lerNumeros = [&] {
        n.Numero = Texto(QStringLiteral("NumNot"));
        n.IdentificacaoRps.Numero = Texto(QStringLiteral("NumRps"));
        n.CodigoVerificacao = Texto(QStringLiteral("CodVer"));
    };
    n.Prestador.InscricaoMunicipal = Texto(QStringLiteral("CodCadBic"));
    n.Prestador.ChaveAcesso = Texto(QStringLiteral("ChvAcs"));
    lerNumeros();

    if (Leitor.rExtrai(1, QStringLiteral("Nfse")).isEmpty())
        return true;
    lerNumeros();

    LerPrestadorPorTags({.razaoSocial = u"RzSocialPr",
                         .cnpj = u"CNPJPr",
                         .logradouro = u"EndLogradouroPr",
                         .numero = u"EndNumeroPr",
                         .bairro = u"EndBairroPr",
                         .complemento = u"EndComplPr",
                         .municipio = u"EndCidadePr",
                         .cep = u"EndCEPPr",
                         .uf = u"EndUFPr"});

    TDadosServico &s = n.Servico;
    TValores &v = s.Valores;
    v.ValorServicos = MoedaComVirgula(QStringLiteral("VlrUnt"));
    v.ValorPis = MoedaComVirgula(QStringLiteral("VlrPIS"));
    v.ValorCofins = MoedaComVirgula(QStringLiteral("VlrCofins"));
    v.ValorInss = MoedaComVirgula(QStringLiteral("VlrINSS"));
    v.ValorIr = MoedaComVirgula(QStringLiteral("VlrIR"));

    n.DataEmissao = LerData(QStringLiteral("DtemiNfse"));

    TDadosTomador &t = n.Tomador;
    t.RazaoSocial = Texto(QStringLiteral("NomTmd"));
    t.IdentificacaoTomador.CpfCnpj = Texto(QStringLiteral("NumDocTmd"));
    n.TipoRecolhimento = Texto(QStringLiteral("TipRec"));
    t.IdentificacaoTomador.InscricaoEstadual = Texto(QStringLiteral("InscricaoEstadual"));
    n.OutrasInformacoes = Texto(QStringLiteral("Obs"));
    t.Endereco.Endereco = Texto(QStringLiteral("DesEndTmd"));
    t.Endereco.Bairro = Texto(QStringLiteral("NomBaiTmd"));
    t.Endereco.xMunicipio = Texto(QStringLiteral("NomCidTmd"));
    t.Endereco.UF = Texto(QStringLiteral("CodEstTmd"));
    t.Endereco.CEP = Texto(QStringLiteral("CEPTmd"));

    n.Competencia = Texto(QStringLiteral("DtemiNfse"));
    s.CodigoCnae = Texto(QStringLiteral("CodAti"));
    s.Discriminacao = Texto(QStringLiteral("DesSvc"));
    s.Descricao = Texto(QStringLiteral("DescricaoServ"));

    // The items are appended to those the model holds, and every item's
    // total is added to the net value as it stands.
    Leitor.ParaCada(1, QStringLiteral("ItemNfse"), [&] {
        TItemServicoCollectionItem &item = *s.ItemServico.New();
        item.Descricao = Texto(QStringLiteral("DesSvc"));
        item.Quantidade = MoedaComVirgula(QStringLiteral("QdeSvc"));
        item.ValorUnitario = MoedaComVirgula(QStringLiteral("VlrUnt"));
        item.ValorTotal = item.Quantidade * item.ValorUnitario;
    });
    for (int i = 0; i < s.ItemServico.Count(); ++i)
        v.ValorLiquidoNfse += s.ItemServico.GetItem(i)->ValorTotal;
    return true;
}
