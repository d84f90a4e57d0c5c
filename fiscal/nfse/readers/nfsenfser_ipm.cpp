// The NFS-e reader of the IPM layout: the provider's nfse document, whose
// groups are those of the RPS (rps, nf, prestador, tomador, itens with one
// lista per item) with the NFS-e's number, series and date added to nf.
// Dates and times are day/month/year texts; the items make the note's
// totals.
#include "nfsenfser.h"

#include "exceptions.h"
#include "nfsecodigos.h"
#include "nfsenfse.h"
#include "strutils.h"

using namespace nfsenfser;

namespace {

// A date text and a time text joined by a blank, day/month/year whatever the
// workstation's settings; the empty date when they make no date and time.
QDateTime dataHoraIPM(const QString &data, const QString &hora)
{
    try {
        return DataNoPadrao(data + QLatin1Char(' ') + hora, QStringLiteral("DD/MM/YYYY hh:nn:ss"));
    } catch (const rtl::EConvertError &) {
        return QDateTime();
    }
}

// The text zero-filled on the left to `tamanho` characters, or its first
// `tamanho` characters when it is longer.
QString zerosAEsquerda(const QString &texto, int tamanho)
{
    return texto.rightJustified(tamanho, QLatin1Char('0'), true);
}

// A code of the document turned into the model's code: the pairs give the
// code of each text, anything else `outro`.
QString codigoIPM(const QString &texto, std::initializer_list<std::pair<const char *, const char *>> pares,
                  const char *outro)
{
    for (const auto &[de, para] : pares)
        if (texto == QLatin1String(de))
            return QString::fromLatin1(para);
    return QString::fromLatin1(outro);
}

} // namespace

bool TNFSeR::LerNfseIPM()
{
    TNFSe &n = NFSe;
    TDadosServico &s = n.Servico;
    TValores &v = s.Valores;
    bool ok = false;
    Leitor.Grupo = Leitor.Arquivo;
    VersaoXML = QStringLiteral("1");

    if (Leitor.rExtrai(1, QStringLiteral("nfse")).isEmpty())
        return true;

    if (!Leitor.rExtrai(2, QStringLiteral("rps")).isEmpty()) {
        n.IdentificacaoRps.Numero = Texto(QStringLiteral("nro_recibo_provisorio"));
        n.IdentificacaoRps.Serie = Texto(QStringLiteral("serie_recibo_provisorio"));
        n.DataEmissaoRps = dataHoraIPM(Texto(QStringLiteral("data_emissao_recibo_provisorio")),
                                       Texto(QStringLiteral("hora_emissao_recibo_provisorio")));
    }

    if (!Leitor.rExtrai(2, QStringLiteral("nf")).isEmpty()) {
        n.Numero = Texto(QStringLiteral("numero"));
        n.CodigoVerificacao = Texto(QStringLiteral("codigo_autenticidade"));
        if (n.Numero.isEmpty()) {
            n.Numero = Texto(QStringLiteral("numero_nfse"));
            n.SeriePrestacao = Texto(QStringLiteral("serie_nfse"));
            n.DataEmissao =
                dataHoraIPM(Texto(QStringLiteral("data_nfse")), Texto(QStringLiteral("hora_nfse")));
        }
        const bool cancelada = Texto(QStringLiteral("situacao")) == QLatin1String("C");
        n.Status = cancelada ? srCancelado : srNormal;
        n.Cancelada = cancelada ? snSim : snNao;
        v.ValorServicos = Moeda(QStringLiteral("valor_total"));
        v.DescontoIncondicionado = Moeda(QStringLiteral("valor_desconto"));
        v.ValorIr = Moeda(QStringLiteral("valor_ir"));
        v.ValorInss = Moeda(QStringLiteral("valor_inss"));
        v.ValorCsll = Moeda(QStringLiteral("valor_contribuicao_social"));
        v.ValorPis = Moeda(QStringLiteral("valor_pis"));
        v.ValorCofins = Moeda(QStringLiteral("valor_cofins"));
        n.OutrasInformacoes = Texto(QStringLiteral("observacao"));
    }
    // With the withheld ISS the model holds now: the items replace it below.
    v.ValorLiquidoNfse = v.ValorServicos - (v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr +
                                            v.ValorCsll + v.ValorDeducoes + v.DescontoCondicionado +
                                            v.DescontoIncondicionado + v.ValorIssRetido);

    if (!Leitor.rExtrai(2, QStringLiteral("prestador")).isEmpty()) {
        n.Prestador.Cnpj = Texto(QStringLiteral("cpfcnpj"));
        n.PrestadorServico.IdentificacaoPrestador.Cnpj = zerosAEsquerda(n.Prestador.Cnpj, 14);
        n.PrestadorServico.Endereco.CodigoMunicipio = Texto(QStringLiteral("cidade"));
    }

    if (!Leitor.rExtrai(2, QStringLiteral("tomador")).isEmpty()) {
        TDadosTomador &t = n.Tomador;
        const int tamanho = Texto(QStringLiteral("tipo")) == QLatin1String("J") ? 14 : 11;
        t.IdentificacaoTomador.CpfCnpj = zerosAEsquerda(Texto(QStringLiteral("cpfcnpj")), tamanho);
        t.IdentificacaoTomador.InscricaoEstadual = Texto(QStringLiteral("ie"));
        t.RazaoSocial = Texto(QStringLiteral("nome_razao_social"));
        t.Endereco.Endereco = Texto(QStringLiteral("logradouro"));
        t.Endereco.Numero = Texto(QStringLiteral("numero_residencia"));
        t.Endereco.Complemento = Texto(QStringLiteral("complemento"));
        t.Endereco.Bairro = Texto(QStringLiteral("bairro"));
        t.Endereco.CodigoMunicipio = Texto(QStringLiteral("cidade"));
        t.Endereco.CEP = Texto(QStringLiteral("cep"));
        t.Contato.Email = Texto(QStringLiteral("email"));
        t.Contato.Telefone =
            Texto(QStringLiteral("ddd_fone_comercial")) + Texto(QStringLiteral("fone_comercial"));
    }

    if (!Leitor.rExtrai(2, QStringLiteral("itens")).isEmpty()) {
        v.ValorIssRetido = v.BaseCalculo = v.ValorIss = rtl::Currency();
        Leitor.ParaCada(3, QStringLiteral("lista"), [&] {
            TItemServicoCollectionItem &i = *s.ItemServico.New();
            const QString tributa = codigoIPM(Texto(QStringLiteral("tributa_municipio_prestador")),
                                              {{"1", "1"}, {"0", "2"}}, "0");
            n.NaturezaOperacao = StrToNaturezaOperacao(ok, tributa);
            s.CodigoMunicipio = Texto(QStringLiteral("codigo_local_prestacao_servico"));
            const QString situacao = Texto(QStringLiteral("situacao_tributaria"));
            s.CodigoTributacaoMunicipio = situacao;
            i.ItemListaServico = zerosAEsquerda(Texto(QStringLiteral("codigo_item_lista_servico")), 4);
            i.UnidadeCodigo() = StrToUnidadeItem(ok, Texto(QStringLiteral("unidade_codigo")));
            i.Quantidade = rtl::Currency(Decimal(tcDe3, QStringLiteral("unidade_quantidade")));
            i.ValorUnitario = Moeda(QStringLiteral("unidade_valor_unitario"));
            i.Descricao = Texto(QStringLiteral("descritivo"));
            i.Aliquota = Decimal(tcDe2, QStringLiteral("aliquota_item_lista_servico"));
            i.ValorServicos = Moeda(QStringLiteral("valor_tributavel"));
            i.ValorDeducoes = Moeda(QStringLiteral("valor_deducao"));
            i.BaseCalculo = i.ValorServicos;
            i.ValorIss = i.BaseCalculo * i.Aliquota / 100.0;
            v.ValorIssRetido += Moeda(QStringLiteral("valor_issrf"));
            v.BaseCalculo += i.BaseCalculo;
            v.ValorIss += i.ValorIss;
            v.IssRetido =
                StrToIssRetido(ok, codigoIPM(situacao, {{"1", "1"}, {"0", "2"}, {"2", "3"}}, "0"), proNenhum);
        });
    }
    return true;
}
