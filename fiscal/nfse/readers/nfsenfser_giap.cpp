// The NFS-e reader of the Giap layout: a notaFiscal element with the groups
// dadosPrestador, dadosServico, dadosTomador and detalheServico (with its one
// item), the same names the layout's RPS uses, so that an RPS of the layout
// reads as an NFS-e without a number. The ISS, the net value and the base are
// worked out from the values read.
#include "nfsenfser.h"

#include "dfenfecomum.h"
#include "nfsenfse.h"

using dfenfecomum::digitos;

bool TNFSeR::LerNfseGiap()
{
    TNFSe &n = NFSe;
    TValores &v = n.Servico.Valores;
    Leitor.Grupo = Leitor.Arquivo;
    VersaoXML = QStringLiteral("1");

    if (Leitor.rExtrai(1, QStringLiteral("notaFiscal")).isEmpty())
        return false;

    if (!Leitor.rExtrai(2, QStringLiteral("dadosPrestador")).isEmpty()) {
        // A malformed date raises the reader's conversion error.
        const QDate d = Leitor.rCampo(tcDatVcto, QStringLiteral("dataEmissao")).toDate();
        const QDateTime emissao = d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
        n.DataEmissao = emissao;
        n.DataEmissaoRps = emissao;
        // A note without a date has the zero date's competence.
        n.Competencia = (d.isValid() ? d : QDate(1899, 12, 30)).toString(QStringLiteral("MM/yyyy"));
        n.Numero = Texto(QStringLiteral("numeroNota"));
        n.IdentificacaoRps.Numero = Texto(QStringLiteral("numeroRps"));
        n.IdentificacaoRps.Serie.clear();
        n.IdentificacaoRps.Tipo = trRPS;
        n.Status = srNormal;
        n.Cancelada = snNao;
        n.CodigoVerificacao = Texto(QStringLiteral("codigoVerificacao"));
        n.PrestadorServico.IdentificacaoPrestador.InscricaoMunicipal = Texto(QStringLiteral("im"));
    }
    n.InfID.ID = digitos(n.Numero);

    if (!Leitor.rExtrai(2, QStringLiteral("dadosServico")).isEmpty()) {
        TDadosPrestador &p = n.PrestadorServico;
        TEndereco &e = p.Endereco;
        p.IdentificacaoPrestador.Cnpj.clear();
        p.RazaoSocial.clear();
        e.Endereco = Texto(QStringLiteral("logradouro"));
        e.Numero = Texto(QStringLiteral("numero"));
        e.Bairro = Texto(QStringLiteral("bairro"));
        e.Complemento = Texto(QStringLiteral("complemento"));
        e.xMunicipio = Texto(QStringLiteral("cidade"));
        e.UF = Texto(QStringLiteral("uf"));
        e.xPais = Texto(QStringLiteral("pais"));
        e.CEP = Texto(QStringLiteral("cep"));
        // The document carries no telephone of the provider, and the
        // address number is not one: the telephone is left alone.
    }

    if (!Leitor.rExtrai(2, QStringLiteral("dadosTomador")).isEmpty()) {
        TDadosTomador &t = n.Tomador;
        TEndereco &e = t.Endereco;
        t.IdentificacaoTomador.InscricaoMunicipal.clear();
        t.IdentificacaoTomador.CpfCnpj = Texto(QStringLiteral("documento"));
        t.IdentificacaoTomador.InscricaoEstadual = Texto(QStringLiteral("ie"));
        t.RazaoSocial = Texto(QStringLiteral("nomeTomador"));
        e.TipoLogradouro.clear();
        e.Endereco = Texto(QStringLiteral("logradouro"));
        e.Numero = Texto(QStringLiteral("numero"));
        e.Complemento = Texto(QStringLiteral("complemento"));
        e.TipoBairro.clear();
        e.Bairro = Texto(QStringLiteral("bairro"));
        e.CodigoMunicipio = QStringLiteral("0");
        e.xMunicipio = Texto(QStringLiteral("cidade"));
        e.UF = Texto(QStringLiteral("uf"));
        e.CEP = Texto(QStringLiteral("cep"));
        t.Contato.Email = Texto(QStringLiteral("email"));
        t.Contato.Telefone.clear();
    }

    if (!Leitor.rExtrai(2, QStringLiteral("detalheServico")).isEmpty()) {
        v.Aliquota = Decimal(tcDe3, QStringLiteral("Aliquota"));
        v.ValorPis = Moeda(QStringLiteral("pisPasep"));
        v.ValorCofins = Moeda(QStringLiteral("cofins"));
        v.ValorInss = Moeda(QStringLiteral("inss"));
        v.ValorIr = Moeda(QStringLiteral("ir"));
        v.ValorCsll = Moeda(QStringLiteral("csll"));
        v.ValorIssRetido = Moeda(QStringLiteral("issRetido"));
        v.ValorDeducoes = Moeda(QStringLiteral("deducaoMaterial"));
        v.DescontoIncondicionado = Moeda(QStringLiteral("descontoIncondicional"));
        v.IssRetido = v.ValorIssRetido > rtl::Currency() ? irRetencao : irNormal;
        v.AliquotaPis = v.AliquotaCofins = v.AliquotaInss = v.AliquotaIr = v.AliquotaCsll = rtl::Currency();
        n.OutrasInformacoes = Texto(QStringLiteral("obs"));

        if (!Leitor.rExtrai(3, QStringLiteral("item")).isEmpty()) {
            n.Servico.CodigoCnae = Texto(QStringLiteral("cnae"));
            n.Servico.ItemListaServico = Texto(QStringLiteral("codigo"));
            n.Servico.Discriminacao = Texto(QStringLiteral("descricao"));
            v.Aliquota = Decimal(tcDe3, QStringLiteral("aliquota"));
            v.ValorServicos = Moeda(QStringLiteral("valor"));
        }
    }

    v.ValorIss = v.ValorServicos * (v.Aliquota / 100.0);
    v.ValorLiquidoNfse = v.ValorServicos - (v.ValorDeducoes + v.DescontoCondicionado +
                                            v.DescontoIncondicionado + v.ValorIssRetido);
    v.BaseCalculo = v.ValorLiquidoNfse;
    return true;
}
