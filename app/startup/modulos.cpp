#include "modulos.h"

#include "bibglobal.h"
#include "vx_inifile.h"
#include "vx_usercontrol.h"

#include <array>

namespace {

constexpr std::array<TModuloPermissao, 161> kModulosPermissao{{
    {"PDVCOMABR", "PDV - Abrir Comanda", TModuloListagem::Sempre},
    {"PDVCOMALT", "PDV - Manipular Comandas", TModuloListagem::Sempre},
    {"PDVCOMCAN", "PDV - Cancelar Comandas", TModuloListagem::Sempre},
    {"PDVITECAI", "PDV - Cancelar Itens", TModuloListagem::Sempre},
    {"PDVRECPAG", "PDV - Receber Pagamento Fiado", TModuloListagem::Sempre},
    {"PDVCFG", "PDV - Acesso as configurações", TModuloListagem::Sempre},
    {"PDVLIMITE", "PDV - Vender Acima do Limite de Comanda", TModuloListagem::Sempre},
    {"PDVGAV", "PDV - Manipular a Gaveta", TModuloListagem::Sempre},
    {"PDVOBSVEN", "PDV - Observações da Venda", TModuloListagem::Sempre},
    {"PDVDESASC", "PDV - Conceder Desconto/Acréscimo", TModuloListagem::Sempre},
    {"VENFIA", "ESPECIAL - Permitir vendas em fiado", TModuloListagem::Sempre},
    {"PDVVENCON", "PDV - Fechar Venda Consumidor", TModuloListagem::Sempre},
    {"PDVVENCLI", "PDV - Fechar Venda Cliente", TModuloListagem::Sempre},
    {"PDVVENFUN", "PDV - Fechar Venda Funcionário", TModuloListagem::Sempre},
    {"PDVSEMCRE", "PDV - Vender para Funcionário Sem Crédito", TModuloListagem::Sempre},
    {"PDVCRECLI", "PDV - Conceder Crédito/Débito ao Cliente", TModuloListagem::Sempre},
    {"PDVRECPAR", "PDV - Recebimento Parcial na Comanda", TModuloListagem::Sempre},
    {"PDVCOMFUN", "PDV - Conceder Comissão para Funcionário", TModuloListagem::Sempre},
    {"PDVTROTAB", "PDV - Trocar Tabela", TModuloListagem::Sempre},
    {"PDVTROCLI", "PDV - Trocar Cliente", TModuloListagem::Sempre},
    {"PDVTROFUN", "PDV - Trocar Funcionário", TModuloListagem::Sempre},
    {"PDVCREFUN", "PDV - Conceder Crédito/Débito para Funcionário", TModuloListagem::Sempre},
    {"PDVALTVAL", "PDV - Editar Valor Unitário do Produto (cuidado com esta opção)", TModuloListagem::Sempre},
    {"PDVCANCON", "PDV - Alterar ou Cancelar Consumação", TModuloListagem::Sempre},
    {"CON", "CADASTROS - Clientes/Fornecedores", TModuloListagem::Sempre},
    {"CAR", "CADASTROS - Cartões", TModuloListagem::Sempre},
    {"DOC", "CADASTROS - Modelos de Documentos", TModuloListagem::ForaDaBase},
    {"USU", "CADASTROS - Usuários", TModuloListagem::Sempre},
    {"MEN", "CADASTROS - Mensageiro", TModuloListagem::Sempre},
    {"PRO", "PRODUTOS - Controle de Produtos", TModuloListagem::Sempre},
    {"KIT", "PRODUTOS - Kits de Produtos", TModuloListagem::Sempre},
    {"EST", "PRODUTOS - Acertos de Estoque", TModuloListagem::Sempre},
    {"FUN", "FUNCIONÁRIOS - Controle de Funcionários", TModuloListagem::Sempre},
    {"COS", "FUNCIONÁRIOS - Comissões", TModuloListagem::Sempre},
    {"VAL", "FUNCIONÁRIOS - Vales", TModuloListagem::Sempre},
    {"CAF", "FUNCIONÁRIOS - Caixa do Funcionário", TModuloListagem::Sempre},
    {"SAL", "FUNCIONÁRIOS - Pagamentos de Salários", TModuloListagem::Sempre},
    {"PDV", "MOVIMENTOS - Abertura/Fechamento de Gaveta/Caixa", TModuloListagem::Sempre},
    {"VEN", "MOVIMENTOS - Vendas e Orçamentos", TModuloListagem::Sempre},
    {"COM", "MOVIMENTOS - Compras e Pedidos", TModuloListagem::Sempre},
    {"LIG", "MOVIMENTOS - Ligações", TModuloListagem::ForaDaBase},
    {"CEN", "MOVIMENTOS - Central do Cliente", TModuloListagem::ForaDaBase},
    {"FIN", "FINANCEIRO - Fluxo de Caixa e Pendências", TModuloListagem::Sempre},
    {"REC", "FINANCEIRO - Contas a Receber", TModuloListagem::Sempre},
    {"PAG", "FINANCEIRO - Contas a Pagar", TModuloListagem::Sempre},
    {"HCL", "PDV - Histórico de Vendas do Cliente", TModuloListagem::Sempre},
    {"EFI", "FINANCEIRO - Estatísticas Financeiras", TModuloListagem::Sempre},
    {"PDVEST", "PDV - Acerto de Estoque", TModuloListagem::Sempre},
    {"PDVENT", "PDV - Entregas Pendentes", TModuloListagem::Sempre},
    {"NTF", "NOTAS FISCAIS - Emissão de Notas Fiscais", TModuloListagem::TemNotaFiscal},
    {"NFA", "NOTAS FISCAIS - Tabelas de Impostos", TModuloListagem::TemNotaFiscal},
    {"NFI", "NOTAS FISCAIS - Impostos Adicionais", TModuloListagem::TemNotaFiscal},
    {"NFN", "NOTAS FISCAIS - Tabela de Naturezas", TModuloListagem::TemNotaFiscal},
    {"NFM", "NOTAS FISCAIS - Modelos de Notas Fiscais", TModuloListagem::TemNotaFiscal},
    {"COMCAN", "CONSULTAS - Comandas Canceladas", TModuloListagem::Sempre},
    {"COMBLO", "CONSULTAS - Comandas Bloqueadas", TModuloListagem::Sempre},
    {"HPR", "CONSULTAS - Histórico dos Produtos Vendidos ao Cliente", TModuloListagem::Sempre},
    {"DOE", "CONSULTAS - Documentos Emitidos", TModuloListagem::ForaDaBase},
    {"CFG", "FERRAMENTAS - Configurações", TModuloListagem::Sempre},
    {"PDVCREFIA", "PDV - Permitir crédito fiado p/ cliente que não está devendo", TModuloListagem::Sempre},
    {"BDA", "FERRAMENTAS - Banco de Dados", TModuloListagem::Sempre},
    {"REG", "FERRAMENTAS - Registro do Sistema", TModuloListagem::Sempre},
    {"LOG", "FERRAMENTAS - Log de Operações", TModuloListagem::Sempre},
    {"IMP", "FERRAMENTAS - Importar Dados", TModuloListagem::Sempre},
    {"EXP", "FERRAMENTAS - Exportar Dados", TModuloListagem::Sempre},
    {"SQL", "FERRAMENTAS - Interpretador SQL", TModuloListagem::Sempre},
    {"DEL", "ESPECIAL - Permitir Exclusões no Sistema", TModuloListagem::Sempre},
    {"ALT", "ESPECIAL - Permitir Alterações no Sistema", TModuloListagem::Sempre},
    {"DAT", "ESPECIAL - Permitir Alteração de Datas", TModuloListagem::Sempre},
    {"ADD", "ESPECIAL - Permitir Inclusões no Sistema", TModuloListagem::Sempre},
    {"CONSUMA", "CADASTROS - Faixas de Consumação", TModuloListagem::TemConsuma},
    {"ORC", "MOVIMENTOS - Orçamento Expresso", TModuloListagem::ForaDaBase},
    {"ESTAT", "CONSULTAS - ESTATÍSTICAS", TModuloListagem::Sempre},
    {"COMABE", "CONSULTAS - COMANDAS ABERTAS", TModuloListagem::Sempre},
    {"ENTPEN", "ENTREGAS - Entregas Pendentes", TModuloListagem::Sempre},
    {"DESCON", "CADASTROS - Desconto em Consumação", TModuloListagem::TemConsuma},
    {"PRD", "PRODUTOS - Controle de Produção", TModuloListagem::TemProducao},
    {"PRN", "PRODUTOS - Imprimir Produção Pendente", TModuloListagem::TemProducao},
    {"ENTCOM1", "ENTREGAS - Compras a Entregar", TModuloListagem::Sempre},
    {"ENTCOM2", "ENTREGAS - Compras Entregues", TModuloListagem::Sempre},
    {"EQU", "SERVIÇOS - Equipamentos", TModuloListagem::TemServico},
    {"CTR", "SERVIÇOS - Contratos de Serviços", TModuloListagem::TemServico},
    {"OSE", "SERVIÇOS - Ordens de Serviço", TModuloListagem::TemServico},
    {"CTRPAG", "SERVIÇOS - Pagamentos Contratuais", TModuloListagem::TemServico},
    {"RMA", "SERVIÇOS - RMA - Remessa de Mercadoria Avariada", TModuloListagem::TemServico},
    {"EMP", "SERVIÇOS - Empréstimos", TModuloListagem::TemServico},
    {"PROCLI", "CONSULTAS - Produtos Vendidos ao Cliente", TModuloListagem::Sempre},
    {"MARKUP", "PRODUTOS - Sugestão de Preços (MARK-UP)", TModuloListagem::Sempre},
    {"CONCRECLI", "PDV - Consultar Crédito do Cliente", TModuloListagem::Sempre},
    {"ENTROM", "ENTREGAS - Romaneios/Transportes", TModuloListagem::TemRomaneio},
    {"RECIBO", "FINANCEIRO - Recibo Manual", TModuloListagem::Sempre},
    {"PRELOCA", "CADASTROS - Tabela de Preços para Locação", TModuloListagem::TemLocacao},
    {"LOCEQU", "LOCAÇÕES - Locações de Produtos/Equipamentos", TModuloListagem::TemLocacao},
    {"LOCDEV", "LOCAÇÕES - Devoluções de Equipamentos", TModuloListagem::TemLocacao},
    {"CORRESP", "ENTREGAS - Controle de Correspondências", TModuloListagem::ForaDaBase},
    {"VENEXT", "MOVIMENTOS - Vendas Externas", TModuloListagem::TemVendaExterna},
    {"PROPROG", "PRODUTOS - Produção Programada", TModuloListagem::TemProducaoProgramada},
    {"LOCRES", "LOCAÇÕES - Reservas", TModuloListagem::TemLocacao},
    {"LOCSIS", "LOCAÇÕES - Sinistros", TModuloListagem::TemLocacao},
    {"PDVPAGDIV", "PDV - Realizar Pagamentos Diversos", TModuloListagem::Sempre},
    {"AGEHOR", "AGENDA - Agendamento de Horário", TModuloListagem::TemAgendaEncomenda},
    {"AGECTR", "AGENDA - Controle de Agenda", TModuloListagem::TemAgendaEncomenda},
    {"AGEAGE", "AGENDA - Agendador", TModuloListagem::Nunca},
    {"AGECON", "AGENDA - Consulta de Horários Agendados", TModuloListagem::Nunca},
    {"LOGCOM", "CONSULTAS - LOG de Operações em Comandas", TModuloListagem::Sempre},
    {"RESPROCLI", "MOVIMENTOS - Reserva de Produtos para Clientes", TModuloListagem::ForaDaBase},
    {"RESQUA", "MOVIMENTOS - Reservas de Quartos/Suítes", TModuloListagem::TemReserva},
    {"VENTIC", "ESPECIAL - Permitir vendas em ticket", TModuloListagem::Sempre},
    {"DETALHES", "ESPECIAL - Permitir Visualização de Detalhes dos Cadastros", TModuloListagem::Sempre},
    {"PRORAP", "PRODUTOS - Acerto Rápido / Contagem de Estoque", TModuloListagem::Sempre},
    {"CONSSERVEQU", "CONSULTAS - Serviços em Equipamentos de Clientes", TModuloListagem::TemServico},
    {"ACAO", "ESPECIAL - Permitir acesso ao botão AÇÃO nos módulos", TModuloListagem::Sempre},
    {"PDVVISUVAL", "ESPECIAL - Permitir visualização dos valores na abertura/fechamento de caixa diário",
     TModuloListagem::Sempre},
    {"PDVABRFUN",
     "PDV - Permitir alteração do funcionário e número do caixa na abertura do caixa do funcionário",
     TModuloListagem::Sempre},
    {"VERVALDEV", "ESPECIAL - Mostrar valores unitário e total no módulo de devoluções",
     TModuloListagem::Sempre},
    {"NTFCHAVEALT", "ESPECIAL - Permitir alteração da chave de acesso e protocolo da nota",
     TModuloListagem::ForaDaBase},
    {"CONSRECECOZ", "PRODUTOS - Consulta de Receitas para Cozinha", TModuloListagem::ForaDaBase},
    {"SERIAL", "MOVIMENTOS - Consultar Produto por Serial", TModuloListagem::Sempre},
    {"PDVALTPRO", "PDV - Alterar Produto (qtde, obs., valor, desconto...)", TModuloListagem::Sempre},
    {"PDVALTCOM", "PDV - Alterar Comanda (desconto, taxa entrega, obs...)", TModuloListagem::Sempre},
    {"PDVCOMIMP", "PDV - Imprimir Comanda", TModuloListagem::Sempre},
    {"NFS", "NOTAS FISCAIS - Nota Fiscal de Serviço", TModuloListagem::TemServico},
    {"NST", "NOTAS FISCAIS - Tabelas para Notas de Serviço", TModuloListagem::TemServico},
    {"FOS", "ESPECIAL - Permitir Fechamento de O.S no Retaguarda", TModuloListagem::TemServico},
    {"PDVSAT", "PDV - Acesso ao CF-e-SAT", TModuloListagem::VinculoSAT},
    {"PDVCREFUNC", "PDV - Permitir Crédito para Funcionário (requer acesso a função)",
     TModuloListagem::Sempre},
    {"PDVCREFUND", "PDV - Permitir Débito para Funcionário (requer acesso a função)",
     TModuloListagem::Sempre},
    {"PDVCRECLIC", "PDV - Permitir Crédito ao Cliente (requer acesso a função)", TModuloListagem::Sempre},
    {"PDVCRECLID", "PDV - Permitir Débito ao Cliente (requer acesso a função)", TModuloListagem::Sempre},
    {"PDVBLOQ", "PDV - Bloquear Ponto de Venda", TModuloListagem::Sempre},
    {"PDVDEBLOQ", "PDV - Desbloquear Ponto de Venda", TModuloListagem::Sempre},
    {"FIADAT", "ESPECIAL - Permitir alteração nas datas de lançamento/pagamento ao receber fiado",
     TModuloListagem::Sempre},
    {"PDVFEC", "PDV - Abertura/fechamento de caixa", TModuloListagem::Sempre},
    {"CINCAN", "CONSULTAS - Itens Cancelados nas Comandas", TModuloListagem::Sempre},
    {"PDVTRC", "PDV - Trocar produto de uma comanda para outra", TModuloListagem::Sempre},
    {"ADI", "FERRAMENTAS - Analisador de Dados Inconsistentes", TModuloListagem::Sempre},
    {"ESPPARCAN", "ESPECIAL - Permitir cancelamento de lançamentos parcelados no financeiro",
     TModuloListagem::Sempre},
    {"ESPPARDIF", "ESPECIAL - Permitir lançamentos parcelados no financeiro com valor diferente da operação",
     TModuloListagem::Sempre},
    {"PDVABRTRO", "PDV - Permitir alteração do troco na abertura do caixa do funcionário",
     TModuloListagem::Sempre},
    {"PDVABRTAB", "PDV - Permitir alteração da tabela de preço na abertura do caixa do funcionário",
     TModuloListagem::Sempre},
    {"FIAFOR", "ESPECIAL - Receber de fiado em todas as formas (caso desmarque só permite dinheiro)",
     TModuloListagem::Sempre},
    {"VENCHE", "ESPECIAL - Permitir vendas em cheque", TModuloListagem::Sempre},
    {"VENCRE", "ESPECIAL - Permitir vendas no cartão de crédito", TModuloListagem::Sempre},
    {"VENDEB", "ESPECIAL - Permitir vendas no cartão de débito", TModuloListagem::Sempre},
    {"VENPAR", "ESPECIAL - Permitir vendas em parcelado", TModuloListagem::Sempre},
    {"VENDES", "ESPECIAL - Permitir desconto acima do limite estipulado nas configurações",
     TModuloListagem::Sempre},
    {"PDVTRO", "PDV - Troca de produtos vendidos ao cliente", TModuloListagem::Sempre},
    {"MDF", "MDF-e - Manifesto Eletrônico de Documentos", TModuloListagem::TemNotaFiscal},
    {"SPE", "SPED Fiscal", TModuloListagem::TemNotaFiscal},
    {"PDVPAGSDO", "PDV - Exibir totais de créditos e débitos na tela de pagamentos", TModuloListagem::Sempre},
    {"PDVCOMFUNSEL", "PDV - Permitir que o usuário abra comandas vinculadas a outros funcionários",
     TModuloListagem::Sempre},
    {"PDVNFCEOFF", "PDV - Permitir ativar ou desativar a contingência off-line da NFC-e",
     TModuloListagem::Sempre},
    {"PDVADDKIT", "PDV - Adicionar KIT na comanda", TModuloListagem::Sempre},
    {"PDVIMPCOZ", "PDV - Imprimir na cozinha", TModuloListagem::Sempre},
    {"PDVIMPCON", "PDV - Imprimir cupom de consumo do produto", TModuloListagem::Sempre},
    {"PDVCONPRE", "PDV - Consultar preço", TModuloListagem::Sempre},
    {"PDVCANNFC", "PDV - Cancelar última NFC-e", TModuloListagem::Sempre},
    {"PDVABRGAV", "PDV - Abrir gaveta manualmente", TModuloListagem::Sempre},
    {"PDVAGRITE", "PDV - Agrupar itens", TModuloListagem::Sempre},
    {"PDVEXTRATO",
     "ESPECIAL - Permitir impressão de extratos e comprovantes na abertura/fechamento de caixa diário",
     TModuloListagem::Sempre},
    {"PDVORCAMENTO", "PDV - Permitir acesso ao campo pago no fechamento de vendas no pdv",
     TModuloListagem::Sempre},
}};

constexpr bool codigosUnicos()
{
    for (std::size_t i = 0; i < kModulosPermissao.size(); ++i)
        for (std::size_t j = i + 1; j < kModulosPermissao.size(); ++j) {
            const char *a = kModulosPermissao[i].Codigo;
            const char *b = kModulosPermissao[j].Codigo;
            std::size_t k = 0;
            while (a[k] && a[k] == b[k])
                ++k;
            if (a[k] == b[k])
                return false;
        }
    return true;
}
static_assert(codigosUnicos(), "a permission code is registered twice");

} // namespace

const TModuloPermissao *ModulosPermissao()
{
    return kModulosPermissao.data();
}

std::size_t ModulosPermissaoCount()
{
    return kModulosPermissao.size();
}

bool ModuloListado(TModuloListagem Listagem)
{
    switch (Listagem) {
    case TModuloListagem::Sempre:
        return true;
    case TModuloListagem::ForaDaBase:
        return IdentificaSistema() != QLatin1String("BRELANO BASE");
    case TModuloListagem::VinculoSAT:
        return !LoadConfig(QStringLiteral("SAT"), QStringLiteral("VINCULO"), QString())
                    .toString()
                    .trimmed()
                    .isEmpty();
    case TModuloListagem::Nunca:
        return false;
    case TModuloListagem::TemNotaFiscal:
        return TemNotaFiscal();
    case TModuloListagem::TemServico:
        return TemServico();
    case TModuloListagem::TemConsuma:
        return TemConsuma();
    case TModuloListagem::TemProducao:
        return TemProducao();
    case TModuloListagem::TemProducaoProgramada:
        return TemProducaoProgramada();
    case TModuloListagem::TemRomaneio:
        return TemRomaneio();
    case TModuloListagem::TemLocacao:
        return TemLocacao();
    case TModuloListagem::TemVendaExterna:
        return TemVendaExterna();
    case TModuloListagem::TemAgendaEncomenda:
        return TemAgendaEncomenda();
    case TModuloListagem::TemReserva:
        return TemReserva();
    }
    return false;
}

void RegistrarModulos()
{
    ClearModules();
    for (const TModuloPermissao &m : kModulosPermissao)
        AddModule(QString::fromLatin1(m.Codigo), QString::fromUtf8(m.Descricao), ModuloListado(m.Listagem));
    // The confectionery edition words its agenda module differently.
    if (IdentificaSistema() == QLatin1String("CORVELA")) {
        const int i = IndexOfModule(QStringLiteral("AGECTR"));
        if (i >= 0)
            ModuleList[static_cast<std::size_t>(i)].Name =
                QStringLiteral("AGENDA - Agendamentos e Encomendas");
    }
}
