#include "rps_referencia.h"

#include <stdexcept>

namespace rpsreferencia {

namespace {

rtl::Currency reais(double v)
{
    return rtl::Currency(v);
}

void comum(TNFSe &n, const QString &numero)
{
    n.IdentificacaoRps.Numero = numero;
    n.IdentificacaoRps.Serie = QStringLiteral("A");
    n.IdentificacaoRps.Tipo = trRPS;
    n.DataEmissao = Momento();
    n.NaturezaOperacao = no1;
    n.Status = srNormal;
    n.Prestador.Cnpj = QStringLiteral("11.222.333/0001-81");
    n.Prestador.InscricaoMunicipal = QStringLiteral("12345");
    n.PrestadorServico.Endereco.CodigoMunicipio = QStringLiteral("3550308");
    n.PrestadorServico.Endereco.UF = QStringLiteral("SP");
    n.Servico.CodigoMunicipio = QStringLiteral("3550308");
    n.Servico.CodigoCnae = QStringLiteral("9511-8/00");
    n.Servico.CodigoTributacaoMunicipio = QStringLiteral("140101");
}

void empresa(TNFSe &n)
{
    comum(n, QStringLiteral("00123"));
    n.RegimeEspecialTributacao = retMicroempresaMunicipal;
    n.OptanteSimplesNacional = snNao;
    n.IncentivadorCultural = snNao;
    n.OutrasInformacoes = QStringLiteral("Pedido 77 - entrega na obra");
    TValores &v = n.Servico.Valores;
    v.ValorServicos = reais(1500);
    v.ValorDeducoes = reais(100);
    v.ValorPis = reais(9.75);
    v.ValorCofins = reais(45);
    v.ValorIr = reais(15);
    v.ValorCsll = reais(15);
    v.IssRetido = irRetencao;
    v.ValorIss = reais(70);
    v.ValorIssRetido = reais(70);
    v.BaseCalculo = reais(1400);
    v.Aliquota = 5;
    v.ValorLiquidoNfse = reais(1345.25);
    n.Servico.ItemListaServico = QStringLiteral("14.01");
    n.Servico.Discriminacao = QStringLiteral("Manutenção de computadores; troca de fonte & limpeza <geral>");
    const struct
    {
        const char *descricao;
        double quantidade, unitario;
    } itens[] = {{"Mão de obra técnica", 2, 300}, {"Fonte ATX 500W", 1, 250.5}, {"Limpeza interna", 3, 216.5}};
    for (const auto &i : itens) {
        TItemServicoCollectionItem &item = *n.Servico.ItemServico.New();
        item.Descricao = QString::fromUtf8(i.descricao);
        item.Quantidade = reais(i.quantidade);
        item.ValorUnitario = reais(i.unitario);
        item.ValorTotal = item.Quantidade * item.ValorUnitario;
    }
    TDadosTomador &t = n.Tomador;
    t.IdentificacaoTomador.CpfCnpj = QStringLiteral("04.252.011/0001-10");
    t.IdentificacaoTomador.InscricaoMunicipal = QStringLiteral("998877");
    t.IdentificacaoTomador.InscricaoEstadual = QStringLiteral("110042490114");
    t.RazaoSocial = QStringLiteral("Escritório Contábil Silva & Filhos Ltda");
    t.Endereco.Endereco = QStringLiteral("Rua das Flores");
    t.Endereco.Numero = QStringLiteral("120");
    t.Endereco.Complemento = QStringLiteral("Sala 3");
    t.Endereco.Bairro = QStringLiteral("Centro");
    t.Endereco.CodigoMunicipio = QStringLiteral("3550308");
    t.Endereco.UF = QStringLiteral("SP");
    t.Endereco.CEP = QStringLiteral("01001-000");
    t.Contato.Telefone = QStringLiteral("(11) 3333-4444");
    t.Contato.Email = QStringLiteral("contato@silvaefilhos.com.br");
    n.IntermediarioServico.RazaoSocial = QStringLiteral("Agência Intermediadora ME");
    n.IntermediarioServico.CpfCnpj = QStringLiteral("12.345.678/0001-95");
    n.IntermediarioServico.InscricaoMunicipal = QStringLiteral("5544");
    n.ConstrucaoCivil.CodigoObra = QStringLiteral("OB2026-01");
    n.ConstrucaoCivil.Art = QStringLiteral("ART778899");
    n.CondicaoPagamento.Condicao = cpAPrazo;
    n.CondicaoPagamento.QtdParcela = 2;
    const struct
    {
        int parcela;
        QDate vencimento;
        double valor;
    } parcelas[] = {{1, QDate(2026, 4, 10), 672.63}, {2, QDate(2026, 5, 10), 672.62}};
    for (const auto &p : parcelas) {
        TParcelasCollectionItem &item = *n.CondicaoPagamento.Parcelas.New();
        item.Parcela = p.parcela;
        item.DataVencimento = QDateTime(p.vencimento, QTime(0, 0));
        item.Valor = reais(p.valor);
        item.Condicao = cpAPrazo;
    }
}

void cpf(TNFSe &n)
{
    comum(n, QStringLiteral("124"));
    n.OptanteSimplesNacional = snSim;
    n.IncentivadorCultural = snNao;
    TValores &v = n.Servico.Valores;
    v.ValorServicos = reais(250);
    v.IssRetido = irNormal;
    v.ValorIss = reais(5);
    v.BaseCalculo = reais(250);
    v.Aliquota = 2;
    v.ValorLiquidoNfse = reais(250);
    n.Servico.ItemListaServico = QStringLiteral("0107");
    n.Servico.Discriminacao = QStringLiteral("Suporte técnico remoto");
    n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("123.456.789-09");
    n.Tomador.RazaoSocial = QStringLiteral("João da Silva");
}

void exterior(TNFSe &n)
{
    comum(n, QStringLiteral("125"));
    n.OptanteSimplesNacional = snNao;
    n.IncentivadorCultural = snSim;
    TValores &v = n.Servico.Valores;
    v.ValorServicos = reais(980.4);
    v.IssRetido = irNormal;
    v.ValorIss = reais(49.02);
    v.BaseCalculo = reais(980.4);
    v.Aliquota = 5;
    v.ValorLiquidoNfse = reais(980.4);
    n.Servico.ItemListaServico = QStringLiteral("1.05");
    n.Servico.Discriminacao = QStringLiteral("Licenciamento de software");
    TDadosTomador &t = n.Tomador;
    t.IdentificacaoTomador.InscricaoMunicipal = QStringLiteral("EX-778");
    t.RazaoSocial = QStringLiteral("Northwind Traders Inc");
    t.Endereco.Endereco = QStringLiteral("5th Avenue");
    t.Endereco.Numero = QStringLiteral("100");
    t.Endereco.Bairro = QStringLiteral("Manhattan");
    t.Endereco.CodigoMunicipio = QStringLiteral("9999999");
    t.Endereco.UF = QStringLiteral("EX");
    t.Contato.Email = QStringLiteral("billing@northwind.example");
}

void substituto(TNFSe &n)
{
    comum(n, QStringLiteral("126"));
    n.OptanteSimplesNacional = snNao;
    n.IncentivadorCultural = snNao;
    n.Status = srCancelado;
    n.RpsSubstituido.Numero = QStringLiteral("120");
    n.RpsSubstituido.Serie = QStringLiteral("A");
    n.RpsSubstituido.Tipo = trRPS;
    TValores &v = n.Servico.Valores;
    v.ValorServicos = reais(300);
    v.IssRetido = irNormal;
    v.ValorIss = reais(15);
    v.BaseCalculo = reais(300);
    v.Aliquota = 5;
    v.ValorLiquidoNfse = reais(300);
    n.Servico.ItemListaServico = QStringLiteral("14.01");
    n.Servico.Discriminacao = QStringLiteral("Reparo de notebook (substitui o RPS 120)");
}

} // namespace

QDateTime Momento()
{
    return QDateTime(QDate(2026, 3, 10), QTime(14, 30, 5));
}

const std::vector<TCasoRps> &Casos()
{
    static const std::vector<TCasoRps> casos = {
        {QStringLiteral("empresa"), empresa},
        {QStringLiteral("cpf"), cpf},
        {QStringLiteral("exterior"), exterior},
        {QStringLiteral("substituto"), substituto},
    };
    return casos;
}

const TCasoRps &Caso(const QString &nome)
{
    for (const TCasoRps &c : Casos())
        if (c.nome == nome)
            return c;
    throw std::invalid_argument(nome.toStdString());
}

} // namespace rpsreferencia
