/*
 * Holds the fixed table of the main window's actions and gives read access to it, whole or one row
 * by name. The table is constant data, so two functions can inspect it while the program is being
 * compiled: one proves that no name repeats, the other counts the rows that refresh the alerts. A
 * table that breaks either rule does not build. At run time nothing is copied or allocated;
 * callers receive a view or a pointer into the same table.
 */
#include "acoesprincipal.h"

#include <array>
#include <string_view>

namespace {

// The values of a row are matched to the members of TAcaoPrincipal by position, so two texts
// swapped by mistake would still compile. The size is written out: a row added beyond 64 is a
// compile error until the number is raised, and a number larger than the list would leave
// default-valued rows at the end. The fifth and eighth values look alike but are not
// interchangeable: act_mov_compras has "COM" and "COP", act_serv_contratos "CTR" and "CRT". Rows
// opened as Grade give a short upper-case code in the eighth, while Registro rows give a longer
// name such as "TFrmMovCaixa".
constexpr std::array<TAcaoPrincipal, 64> kAcoes{{
    {"act_cad_clientes", "1 - Cadastros", "Controle de Clientes/Fornecedores",
     "adicionar, alterar, excluir e consultar clientes e fornecedores, consulta histórico do cliente, "
     "extrato fiado",
     "CON", 'L', TAbreAcao::Grade, "CON", true},
    {"act_fun_controle", "3 - Funcionários", "Controle de Funcionários",
     "adicionar, alterar, excluir e consultar funcionários, histórico do funcionário", "FUN", 'F',
     TAbreAcao::Grade, "FUN", true},
    {"act_pro_controle", "2 - Produtos", "Controle de Produtos",
     "adicionar, alterar, excluir e consultar produtos, preços, estoque e etiquetas", "PRO", 'P',
     TAbreAcao::Grade, "PRO", true},
    {"act_pro_kits", "2 - Produtos", "KITs de Produtos", "montar kits de produtos vendidos em conjunto",
     "KIT", 'K', TAbreAcao::Grade, "KIT", false},
    {"act_cad_cartoes", "1 - Cadastros", "Controle de Cartões",
     "cadastro das administradoras de cartões, taxas e prazos", "CAR", 'O', TAbreAcao::Grade, "CAR", false},
    {"act_cad_modelosdoc", "1 - Cadastros", "Modelos de Documentos",
     "modelos de contratos, recibos e outros documentos impressos", "DOC", 0, TAbreAcao::Grade, "DOC", false},
    {"act_cad_usuarios", "1 - Cadastros", "Controle de Usuários",
     "usuários do sistema, senhas, permissões e bloqueios de campos", "USU", 'U', TAbreAcao::Sistema,
     "UserAdmin", false},
    {"act_relogin", "1 - Cadastros", "Entrar com Outro Usuário", "trocar o usuário que está usando o sistema",
     "", 0, TAbreAcao::Relogin, "", false},
    {"act_cad_mensageiro", "1 - Cadastros", "Mensageiro - Mensagens entre usuários",
     "enviar e ler mensagens entre os usuários do sistema", "MEN", 'M', TAbreAcao::Sistema, "ShowMessenger",
     true},
    {"act_cad_sair", "1 - Cadastros", "Sair do Sistema", "fechar o sistema", "", 'S', TAbreAcao::Sair, "",
     false},
    {"act_mov_abertura", "4 - Movimentos", "Abertura/Fechamento de Gaveta/Caixa",
     "abrir e fechar o caixa, suprimentos, sangrias e conferência", "PDV", 'A', TAbreAcao::Registro,
     "TFrmMovCaixa", false},
    {"act_mov_vendas", "4 - Movimentos", "Controle de Vendas e Orçamentos",
     "vendas, orçamentos, pedidos, recebimentos e impressão de documentos", "VEN", 'V', TAbreAcao::Grade,
     "VEN", true},
    {"Action2", "4 - Movimentos", "Orçamento Expresso", "orçamento rápido sem cadastrar o cliente", "ORC", 0,
     TAbreAcao::Registro, "TFrmMovOrcamento", false},
    {"act_mov_compras", "4 - Movimentos", "Controle de Compras e Pedidos",
     "compras, pedidos a fornecedores, entrada de mercadorias e notas de compra", "COM", 'C',
     TAbreAcao::Grade, "COP", true},
    {"act_fin_caixa", "6 - Financeiro", "Fluxo de Caixa e Pendências",
     "lançamentos do caixa, contas em aberto, pagamentos e transferências", "FIN", 'X', TAbreAcao::Grade,
     "CAI", true},
    {"act_fin_receber", "6 - Financeiro", "Contas a Receber",
     "contas a receber de clientes, baixas e boletos", "REC", 'R', TAbreAcao::Grade, "CAIREC", true},
    {"act_fin_pagar", "6 - Financeiro", "Contas a Pagar", "contas a pagar a fornecedores e despesas", "PAG",
     'G', TAbreAcao::Grade, "CAIPAG", true},
    {"act_fin_estat", "6 - Financeiro", "Estatísticas Financeiras",
     "resultados do período por conta, categoria e forma de pagamento", "EFI", 0, TAbreAcao::Registro,
     "caixa_estatisticas", false},
    {"act_notas_controle", "7 - Notas Fiscais", "Emissão de Notas Fiscais",
     "emitir, transmitir, cancelar e imprimir notas fiscais eletrônicas", "NTF", 'I', TAbreAcao::Grade, "NTF",
     true},
    {"act_notas_impostos", "7 - Notas Fiscais", "Tabela de Impostos",
     "tributação dos produtos nas notas fiscais (CFOP, CST, alíquotas)", "NFA", 0, TAbreAcao::Registro,
     "TFrmAuxNFEImposto", false},
    {"act_fun_comissao", "3 - Funcionários", "Comissão de Funcionários",
     "comissões dos funcionários sobre vendas e serviços", "COS", 'N', TAbreAcao::Grade, "COMISS", true},
    {"act_fer_config", "Ferramentas", "Configurações", "configurações da loja, da estação e dos documentos",
     "CFG", 0, TAbreAcao::Registro, "TFrmFerConfig", false},
    {"act_fer_bancodados", "Ferramentas", "Banco de Dados (conexão)", "local e conexão do banco de dados",
     "BDA", 0, TAbreAcao::Sistema, "ConnectDatabase", false},
    {"act_fer_registro", "Ferramentas", "Registro do Sistema", "dados da empresa e registro do sistema",
     "REG", 0, TAbreAcao::Registro, "TFrmFerRegistro", false},
    {"act_fer_log", "Ferramentas", "LOG de Operações", "consultar as operações feitas pelos usuários", "LOG",
     0, TAbreAcao::Sistema, "LogShow", false},
    {"act_pro_estoque", "2 - Produtos", "Controle de Acertos de Estoque",
     "entradas, saídas e acertos de estoque dos produtos", "EST", 'T', TAbreAcao::Grade, "EST", true},
    {"Action3", "2 - Produtos", "Acerto Rápido / Contagem de Estoque",
     "contagem do estoque e acerto rápido das quantidades", "PRORAP", 0, TAbreAcao::Registro,
     "TFrmProdEstoque", true},
    {"act_fer_importar", "Ferramentas", "Importar Dados ...", "importar produtos, clientes e outros dados",
     "IMP", 0, TAbreAcao::Registro, "TFrmFerImportar", true},
    {"act_fer_exportar", "Ferramentas", "Exportar Dados ...", "exportar dados do sistema para arquivos",
     "EXP", 0, TAbreAcao::Registro, "TFrmFerExportar", false},
    {"act_fun_vales", "3 - Funcionários", "Vales", "vales e adiantamentos dos funcionários", "VAL", 'D',
     TAbreAcao::Grade, "VAL", true},
    {"act_fun_caixa", "3 - Funcionários", "Caixa do Funcionário", "lançamentos no caixa de cada funcionário",
     "CAF", 0, TAbreAcao::Grade, "CAF", true},
    {"act_fun_salarios", "3 - Funcionários", "Pagamento de Salários",
     "pagamento dos salários com vales e comissões", "SAL", 0, TAbreAcao::Registro, "TFrmFunSalarios", true},
    {"act_mov_liga", "4 - Movimentos", "Ligações", "registro de ligações a fazer e feitas", "LIG", 0,
     TAbreAcao::Grade, "LIG", false},
    {"act_cons_comandascan", "8 - Consultas", "Comandas Canceladas", "consultar as comandas canceladas",
     "COMCAN", 0, TAbreAcao::Grade, "COC", false},
    {"act_cons_comandasbloq", "8 - Consultas", "Comandas Bloqueadas", "consultar as comandas bloqueadas",
     "COMBLO", 0, TAbreAcao::Grade, "CBL", false},
    {"act_cons_itenscan", "8 - Consultas", "Itens Cancelados em Comandas",
     "consultar os itens cancelados nas comandas", "CINCAN", 0, TAbreAcao::Grade, "CCI", false},
    {"act_fer_sql", "Ferramentas", "Interpretador SQL", "executar comandos SQL no banco de dados", "SQL", 0,
     TAbreAcao::Sistema, "interpretador_executar", true},
    {"act_mov_reserva", "4 - Movimentos", "Reserva de Produtos para Clientes",
     "reservar produtos para clientes", "RESPROCLI", 0, TAbreAcao::Grade, "VER", true},
    {"Action1", "4 - Movimentos", "Central do Cliente",
     "tudo sobre o cliente: compras, contas, serviços e histórico", "CEN", 0, TAbreAcao::Registro,
     "TFrmMovCentralCliente", true},
    {"act_cons_comandas", "8 - Consultas", "Comandas Abertas", "consultar as comandas abertas", "COMABE", 0,
     TAbreAcao::Grade, "COMABE", false},
    {"Action4", "8 - Consultas", "LOG de Operações em Comandas", "consultar as operações feitas nas comandas",
     "LOGCOM", 0, TAbreAcao::Grade, "COL", false},
    {"act_cons_histprod", "8 - Consultas", "Histórico dos Produtos", "entradas e saídas de cada produto",
     "HPR", 0, TAbreAcao::Grade, "HISPRO", false},
    {"act_cons_vencli", "8 - Consultas", "Produtos Vendidos ao Cliente",
     "consultar os produtos vendidos a cada cliente", "PROCLI", 0, TAbreAcao::Grade, "PROVENCLI", true},
    {"act_cons_servequicliente", "8 - Consultas", "Serviços em Equipamentos de Clientes",
     "consultar os serviços feitos nos equipamentos dos clientes", "CONSSERVEQU", 0, TAbreAcao::Grade,
     "SEREQU", false},
    {"act_cons_documentos", "8 - Consultas", "Documentos Emitidos", "consultar os documentos impressos",
     "DOE", 0, TAbreAcao::Grade, "DOE", false},
    {"act_ent_vendaspend", "9 - Entregas", "Entregas Pendentes das Vendas",
     "produtos vendidos ainda não entregues", "ENTPEN", 0, TAbreAcao::Grade, "ENTPEN", false},
    {"act_cons_estatisticas", "8 - Consultas", "Estatísticas do Sistema",
     "estatísticas de vendas, produtos e clientes", "ESTAT", 0, TAbreAcao::Registro, "TFrmConsEstatisticas",
     false},
    {"act_ent_comprasentregar", "9 - Entregas", "Compras a Entregar",
     "produtos comprados ainda não recebidos", "ENTCOM1", 0, TAbreAcao::Grade, "COMENT", true},
    {"act_ent_comprasentregues", "9 - Entregas", "Compras Entregues", "produtos comprados já recebidos",
     "ENTCOM2", 0, TAbreAcao::Grade, "COMENTREGUES", true},
    {"act_serv_contratos", "5 - Serviços", "Contratos de Serviços", "contratos de serviços e mensalidades",
     "CTR", 0, TAbreAcao::Grade, "CRT", true},
    {"act_ser_pagamento", "5 - Serviços", "Pagamentos Contratuais", "receber as mensalidades dos contratos",
     "CTRPAG", 0, TAbreAcao::Registro, "TFrmServPagamentos", false},
    {"act_serv_equipamento", "5 - Serviços", "Equipamentos de Clientes", "equipamentos dos clientes", "EQU",
     0, TAbreAcao::Grade, "EQU", false},
    {"act_serv_os", "5 - Serviços", "Ordens de Serviço", "ordens de serviço, orçamentos e entregas", "OSE", 0,
     TAbreAcao::Grade, "OSE", true},
    {"act_serv_rma", "5 - Serviços", "Retorno de Mercadora Avariada (RMA)",
     "produtos com defeito enviados ao fornecedor e devolvidos", "RMA", 0, TAbreAcao::Grade, "RMA", true},
    {"act_mov_serial", "4 - Movimentos", "Consultar Produto por Serial",
     "onde está o produto do número de série", "SERIAL", 0, TAbreAcao::Registro, "TFrmServSerial", false},
    {"act_serv_emprestimo", "5 - Serviços", "Empréstimos", "produtos emprestados a clientes", "EMP", 0,
     TAbreAcao::Grade, "EMP", true},
    {"act_pro_markup", "2 - Produtos", "Sugestão de Preços (MARK-UP)",
     "sugestão de preços de venda pelo custo e margem", "MARKUP", 0, TAbreAcao::Grade, "MARKUP", false},
    {"act_fin_recibo", "6 - Financeiro", "Recibo Manual", "emitir um recibo avulso", "RECIBO", 0,
     TAbreAcao::Registro, "recibo_manual", false},
    {"act_ent_corresp", "9 - Entregas", "Controle de Correspondencias",
     "correspondências enviadas e recebidas", "CORRESP", 0, TAbreAcao::Grade, "COR", false},
    {"act_notas_servicos", "7 - Notas Fiscais", "Nota Fiscal de Serviço",
     "emitir e transmitir notas fiscais de serviço", "NFS", 0, TAbreAcao::Grade, "NFS", false},
    {"act_notas_servtabs", "7 - Notas Fiscais", "Tabelas para Notas de Serviços",
     "serviços, alíquotas e tabelas das notas de serviço", "NST", 0, TAbreAcao::Grade, "NST", false},
    {"act_analisainteg", "Ferramentas", "Analisador de Integridade dos Dados",
     "procurar dados incompletos ou inconsistentes", "ADI", 0, TAbreAcao::Grade, "INTEGRI", false},
    {"act_notas_mdfe", "7 - Notas Fiscais", "MDF-e - Manifesto Eletrônico de Documentos",
     "emitir e encerrar manifestos eletrônicos", "MDF", 0, TAbreAcao::Grade, "MDF", false},
    {"act_notas_sped", "7 - Notas Fiscais", "SPED Fiscal", "gerar o arquivo do SPED Fiscal", "SPE", 0,
     TAbreAcao::Registro, "TFrmAuxSped", false},
}};

// Compares each row with the rows after it, which covers every pair once: 64 rows make 64 * 63 / 2
// = 2016 comparisons, all done by the compiler. Only Nome is checked. The key letters in the sixth
// value are all different at present, 0 standing where a row has none, but a repeated letter or
// code would still build, so check those by hand when adding a row.
constexpr bool nomesUnicos()
{
    for (std::size_t i = 0; i < kAcoes.size(); ++i)
        for (std::size_t j = i + 1; j < kAcoes.size(); ++j)
            if (std::string_view(kAcoes[i].Nome) == kAcoes[j].Nome)
                return false;
    return true;
}
// Uniqueness is what lets acao() stop at its first match; a second row with the same name could
// never be reached through it.
static_assert(nomesUnicos(), "an action name repeats");

// Adds one for each row whose last value is true. As a constexpr function it can feed the
// assertion below, so the count costs nothing when the program runs.
constexpr int contarAlertas()
{
    int n = 0;
    for (const TAcaoPrincipal &a : kAcoes)
        n += a.Alertas ? 1 : 0;
    return n;
}
// Setting the flag on one more row makes the count 28 and stops the build until the number and the
// message here are changed as well, so the set of refreshing actions cannot grow or shrink by
// accident. It checks the total only: turning the flag on in one row and off in another still
// gives 27 and passes.
static_assert(contarAlertas() == 27, "27 actions refresh the alerts");

} // namespace

namespace acoesprincipal {

// The span refers to the table itself, which exists for the whole run, so it may be kept and
// passed around freely. Its elements are read-only and come in the order of the rows above. That
// order is not sorted by group: "Ferramentas" rows, for one, stand between those of other groups,
// so code that wants a group together has to collect it.
std::span<const TAcaoPrincipal> acoes()
{
    return kAcoes;
}

// Looks a row up by its exact name, going through the table from the top: "Action2" is found at
// the thirteenth row, after twelve that differ. The pointer leads into the constant table, so it
// stays valid for the whole run and must not be deleted. A caller has to test it for null before
// use, since a name spelled in another case, such as "action2", is not found.
const TAcaoPrincipal *acao(const QString &nome)
{
    // The loop variable must remain a reference. Its address is what the function returns, and
    // with a copy that address would belong to a local object already gone.
    for (const TAcaoPrincipal &a : kAcoes)
        if (nome == QLatin1String(a.Nome))
            return &a;
    return nullptr;
}

} // namespace acoesprincipal
