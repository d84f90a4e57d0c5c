// The NFS-e reader of the Elotech layout: an NFe (or CompNfse) block of flat
// values (situation, taxation, values, withholding, contacts) with the key
// blocks of the note and the RPS and the blocks of the provider and the
// taker. Street texts carry a ten-character street-type column first.
#include "nfsenfser.h"

#include "dateutils.h"
#include "dfenfecomum.h"
#include "nfsecodigos.h"
#include "nfsenfse.h"
#include "strutils.h"

using dfenfecomum::digitos;

namespace {

// The street of an Endereco text: without its street-type column (the first
// ten characters), at most 125 characters.
QString ruaElotech(const QString &texto)
{
    return rtl::Copy(texto, 11, 125);
}

} // namespace

bool TNFSeR::LerNfseElotech()
{
    TNFSe &n = NFSe;
    TDadosServico &s = n.Servico;
    TValores &v = s.Valores;
    bool ok = false;

    if (Leitor.rExtrai(1, QStringLiteral("NFe")).isEmpty() &&
        Leitor.rExtrai(1, QStringLiteral("CompNfse")).isEmpty())
        return false;

    n.dhRecebimento = rtl::Now();
    n.DataEmissao = LerData(QStringLiteral("DataEmissao"));
    const bool cancelada = Texto(QStringLiteral("StatusNFe")) == QLatin1String("C");
    n.Status = cancelada ? srCancelado : srNormal;
    n.Cancelada = cancelada ? snSim : snNao;
    n.TipoTributacaoRPS = StrToTTributacaoRPS(ok, Texto(QStringLiteral("TributacaoNFe")));
    // Only a stated "0" makes the provider not an optant; an absent option is one.
    n.OptanteSimplesNacional = Texto(QStringLiteral("OpcaoSimples")) == QLatin1String("0") ? snNao : snSim;

    const rtl::Currency servicos = Moeda(QStringLiteral("ValorServicos"));
    const double aliquota = Decimal(tcDe2, QStringLiteral("AliquotaServicos"));
    const rtl::Currency iss = Moeda(QStringLiteral("ValorISS"));
    n.ValoresNfse.ValorLiquidoNfse = servicos;
    n.ValoresNfse.BaseCalculo = servicos;
    n.ValoresNfse.Aliquota = aliquota;
    n.ValoresNfse.ValorIss = iss;

    s.ItemListaServico = Texto(QStringLiteral("CodigoServico"));
    s.Discriminacao = Texto(QStringLiteral("Discriminacao"));
    LerItemListaServico();

    v.ValorServicos = servicos;
    v.BaseCalculo = servicos;
    v.Aliquota = aliquota;
    v.ValorIss = iss;
    v.ValorPis = Moeda(QStringLiteral("ValorPis"));
    v.ValorCofins = Moeda(QStringLiteral("ValorCofins"));
    v.ValorInss = Moeda(QStringLiteral("ValorInss"));
    v.ValorIr = Moeda(QStringLiteral("ValorIr"));
    v.ValorCsll = Moeda(QStringLiteral("ValorCsll"));
    // Only a stated "false" is not withheld; an absent ISSRetido withholds.
    v.IssRetido = Texto(QStringLiteral("ISSRetido")) == QLatin1String("false") ? irNormal : irRetencao;
    v.ValorLiquidoNfse = v.ValorServicos - (v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr +
                                            v.ValorCsll + v.ValorDeducoes + v.DescontoCondicionado +
                                            v.DescontoIncondicionado + v.ValorIssRetido);

    n.PrestadorServico.Contato.Email = Texto(QStringLiteral("EmailPrestador"));
    n.PrestadorServico.Contato.Telefone = Texto(QStringLiteral("TelefonePrestador"));
    n.Tomador.RazaoSocial = Texto(QStringLiteral("RazaoSocialTomador"));
    n.Tomador.Contato.Email = Texto(QStringLiteral("EmailTomador"));
    n.Tomador.Contato.Telefone = Texto(QStringLiteral("TelefoneTomador"));

    TDadosPrestador &p = n.PrestadorServico;
    TDadosTomador &t = n.Tomador;
    // The address of the party block in Grupo.
    const auto endereco = [this](TEndereco &e) {
        e.Endereco = ruaElotech(Texto(QStringLiteral("Endereco")));
        e.Numero = Texto(QStringLiteral("Numero"));
        e.Bairro = Texto(QStringLiteral("Bairro"));
        e.xMunicipio = Texto(QStringLiteral("CidadeNome"));
        e.UF = Texto(QStringLiteral("UF"));
        e.CEP = Texto(QStringLiteral("CEP"));
    };
    if (!Leitor.rExtrai(2, QStringLiteral("ChaveNFe")).isEmpty()) {
        n.Numero = Texto(QStringLiteral("NumeroNFe"));
        n.CodigoVerificacao = Texto(QStringLiteral("CodigoVerificacao"));
    }
    if (!Leitor.rExtrai(2, QStringLiteral("ChaveRPS")).isEmpty()) {
        p.IdentificacaoPrestador.InscricaoMunicipal = Texto(QStringLiteral("InscricaoPrestador"));
        n.IdentificacaoRps.Numero = Texto(QStringLiteral("NumeroRPS"));
        n.IdentificacaoRps.Serie = Texto(QStringLiteral("SerieRPS"));
        n.IdentificacaoRps.Tipo = trRPS;
        if (n.InfID.ID.isEmpty())
            n.InfID.ID = digitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
    }
    if (!Leitor.rExtrai(2, QStringLiteral("IdentificacaoPrestador")).isEmpty()) {
        p.IdentificacaoPrestador.Cnpj = Texto(QStringLiteral("CNPJ"));
        p.IdentificacaoPrestador.InscricaoMunicipal = Texto(QStringLiteral("InscricaoMunicipal"));
    }
    if (!Leitor.rExtrai(2, QStringLiteral("DadosPrestador")).isEmpty()) {
        p.RazaoSocial = Texto(QStringLiteral("RazaoSocial"));
        endereco(p.Endereco);
    }
    if (!Leitor.rExtrai(2, QStringLiteral("IdentificacaoTomador")).isEmpty())
        t.IdentificacaoTomador.CpfCnpj = Texto(QStringLiteral("CNPJ"));
    if (!Leitor.rExtrai(2, QStringLiteral("Tomador")).isEmpty()) {
        t.RazaoSocial = Texto(QStringLiteral("RazaoSocial"));
        endereco(t.Endereco);
        t.Endereco.CodigoMunicipio = Texto(QStringLiteral("CodigoMunicipio"));
    }
    return true;
}
