// The NFS-e reader of the SigIss layout: the flat DadosNota element the
// provider returns, lower-case elements with the note's values, the provider
// and the taker by name (no municipality codes). The RPS of the layout has
// another form and no reader.
#include "nfsenfser.h"

#include "dateutils.h"
#include "nfsenfse.h"

bool TNFSeR::LerNfseSigIss()
{
    if (Leitor.rExtrai(1, QStringLiteral("DadosNota")).isEmpty())
        return false;

    TNFSe &n = NFSe;
    TValores &v = n.Servico.Valores;
    const QString nao = QStringLiteral("NAO");

    n.dhRecebimento = rtl::Now();
    n.id_sis_legado = Leitor.rCampo(tcInt, QStringLiteral("id_sis_legado")).toInt();
    n.CodigoVerificacao = Texto(QStringLiteral("autenticidade"));
    n.Numero = Texto(QStringLiteral("nota"));
    n.DataEmissao = LerData(QStringLiteral("dt_conversao"));
    n.DataEmissaoRps = LerData(QStringLiteral("emissao_rps"));

    const bool cancelada = Texto(QStringLiteral("StatusNFe")) == QLatin1String("Cancelada");
    n.Status = cancelada ? srCancelado : srNormal;
    n.Cancelada = cancelada ? snSim : snNao;

    // Only "NAO" is not an optant; a note without the element is one.
    n.OptanteSimplesNacional = Texto(QStringLiteral("OpcaoSimples")) == nao ? snNao : snSim;

    const rtl::Currency valor = Moeda(QStringLiteral("valor"));
    const double aliquota = Decimal(tcDe2, QStringLiteral("aliquota_atividade"));
    const rtl::Currency iss = Moeda(QStringLiteral("iss"));
    n.ValoresNfse.ValorLiquidoNfse = valor;
    n.ValoresNfse.BaseCalculo = valor;
    n.ValoresNfse.Aliquota = aliquota;
    n.ValoresNfse.ValorIss = iss;

    n.Servico.ItemListaServico = Texto(QStringLiteral("servico"));
    n.Servico.Discriminacao = Texto(QStringLiteral("descricao"));
    v.ValorServicos = valor;
    v.BaseCalculo = valor;
    v.Aliquota = aliquota;
    v.ValorIss = iss;

    // Only "NAO" is not withheld; any other text, an absent element included,
    // is the withheld value (0 when no number).
    if (Texto(QStringLiteral("ISSRetido")) == nao) {
        v.IssRetido = irNormal;
    } else {
        v.IssRetido = irRetencao;
        v.ValorIssRetido = Moeda(QStringLiteral("ISSRetido"));
    }
    v.ValorLiquidoNfse = v.ValorServicos - (v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr +
                                            v.ValorCsll + v.ValorDeducoes + v.DescontoCondicionado +
                                            v.DescontoIncondicionado + v.ValorIssRetido);

    TDadosPrestador &p = n.PrestadorServico;
    p.RazaoSocial = Texto(QStringLiteral("prestador_razao"));
    p.Endereco.Endereco = Texto(QStringLiteral("prestador_endereco"));
    p.Endereco.Numero = Texto(QStringLiteral("prestador_numero"));
    p.Endereco.Complemento = Texto(QStringLiteral("prestador_complemento"));
    p.Endereco.Bairro = Texto(QStringLiteral("prestador_bairro"));
    p.Endereco.xMunicipio = Texto(QStringLiteral("prestador_cidade"));
    p.Endereco.UF = Texto(QStringLiteral("prestador_estado"));
    p.Endereco.CEP = Texto(QStringLiteral("prestador_cep"));
    p.Contato.Email = Texto(QStringLiteral("prestador_email"));

    TDadosTomador &t = n.Tomador;
    t.IdentificacaoTomador.CpfCnpj = Texto(QStringLiteral("cnpj_tomador"));
    t.RazaoSocial = Texto(QStringLiteral("razao_tomador"));
    t.Endereco.Endereco = Texto(QStringLiteral("endereco_tomador"));
    t.Endereco.Numero = Texto(QStringLiteral("numero_tomador"));
    t.Endereco.Complemento = Texto(QStringLiteral("complemento_tomador"));
    t.Endereco.Bairro = Texto(QStringLiteral("bairro_tomador"));
    t.Endereco.xMunicipio = Texto(QStringLiteral("cidade_tomador"));
    t.Endereco.UF = Texto(QStringLiteral("estado_tomador"));
    t.Endereco.CEP = Texto(QStringLiteral("cep_tomador"));
    t.Contato.Email = Texto(QStringLiteral("email_tomador"));

    n.Link = Texto(QStringLiteral("LinkImpressao"));
    return true;
}
