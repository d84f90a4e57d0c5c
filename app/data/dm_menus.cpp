// The action menus of the case grids, kept as data: each menu's cases, its
// opening routine and its items in order (level 0 on the menu itself, 1 in a
// submenu), with the name of the command each item runs.
#include "dm.h"
#include "entrypoints.h"
#include "platform/ui/guardedcall.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QWidget>

namespace {

// One row of a menu. What kind of row it is isn't stored but follows from the fields, as PopupMenu
// reads them: a caption of a single dash makes a separator, an empty handler followed by a deeper
// row makes a submenu, an empty handler anywhere else makes an item that runs nothing, and the
// remaining rows become items that run a command.
struct TDMMenuItem
{
    // Depth may rise by one step only, right after the row that opens the submenu. Going back to 0
    // needs no closing row: the next row with level 0 simply lands on the menu itself again.
    int level;
    // Held as UTF-8 because the texts carry accents. Besides being shown, it is handed to
    // RunCommand as the second argument when the item is chosen.
    const char *caption; // "-": a separator
    // Handed to RunCommand as it stands and also used as the action's object name. The names are
    // plain ASCII, with accented letters left out, so they can be read as Latin-1.
    const char *handler; // empty: a submenu (deeper items follow) or "Cancelar", which only closes the menu
};

// One menu, described as a slice of kMenuItems: it owns the rows from first up to first + count -
// 1. PopRecPag, with 16 and 7, owns rows 16 to 22, and row 23 already belongs to PopCon.
struct TDMMenuDef
{
    // Found without regard to letter case, but this spelling is the one that becomes the cache key
    // and the object name of the menu.
    const char *name;
    // Must be upper case with one blank between IDs, because MenuOfCase upper-cases the ID it is
    // given and then compares it with whole pieces of this text.
    const char *cases; // case IDs separated by blanks
    // Command run each time the menu is about to show, before the user sees it; empty for the
    // menus whose items stay as they were built. Only PopVen, PopPro and PopFun name one.
    const char *onPopup;
    // Index into kMenuItems counted from 0 over the whole table, not within the menu.
    int first;
    // Counts separators, submenu rows and the rows inside submenus too, not just the items a user
    // can choose.
    int count;
};

// The rows of all menus lie end to end in one array, with no marker between them; only the first
// and count values in kMenus tell where a menu starts and stops. Order matters twice: it is the
// order on screen, and a submenu takes the deeper rows directly below it. The same caption may
// appear in several menus with different handlers, as "Gerar Mensalidades..." does with
// GerarMensalidades1Click and GerarMensalidades2Click. Handler names are passed on letter for
// letter, unusual spellings included, so changing one here means changing it where the command is
// registered.
constexpr TDMMenuItem kMenuItems[] = {
    {0, "Transferência entre contas", "ransfernciaentrecontas1Click"},
    {0, "Pagamento...", "Pagamentoparcial1Click"},
    {0, "Divisão/Parcelamento ...", "Parcelamento1Click"},
    {0, "Gerar Mensalidades...", "GerarMensalidades1Click"},
    {0, "Ir para movimento original (venda/compra...)", "Irparamovimentooriginalvendacompra1Click"},
    {0, "-", ""},
    {0, "Processar arquivo de retorno dos boletos", "ProcessararquivoderetornobancrioCNAB240CNAB4001Click"},
    {0, "Gerar arquivo de remessa dos boletos", "GerararquivoderemessabancrioCNAB4001Click"},
    {0, "-", ""},
    {0, "Pagar todas as contas pendentes acima", "itpagatodasClick"},
    {0, "Estornar pagamento de todas as contas acima", "itestornatodasClick"},
    {0, "-", ""},
    {0, "Importar de arquivo .vxa", "ImportardearquivovxaarquivodigitalVantrexo2Click"},
    {0, "Exportar para arquivo .vxa", "ExportarparaarquivovxaarquivodigitalVantrexo2Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Pagamento Parcial ...", "PagamentoParcial2Click"},
    {0, "Gerar Mensalidades...", "GerarMensalidades2Click"},
    {0, "-", ""},
    {0, "Pagar todas as contas pendentes acima", "Pagartodasascontaspendentesacima1Click"},
    {0, "Estornar pagamento de todas as contas acima", "Estornarpagamentodetodasascontasacima2Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Controle de Pagamentos Fiado ...", "ControledePagamentosFiado1Click"},
    {0, "Controle de Créditos de Consumo", "ControledeCrditosdeConsumo1Click"},
    {0, "Controle de Pontos Recebidos/Trocados", "ControledePontosRecebidosTrocados1Click"},
    {0, "Receber Pagamento Fiado", "ReceberPagamentoFiado1Click"},
    {0, "Status ...", "Status1Click"},
    {0, "-", ""},
    {0, "Importar de arquivo .vxa", "ImportardearquivovxaarquivodigitalVantrexo1Click"},
    {0, "Exportar para arquivo .vxa", "ExportarparaarquivovxaarquivodigitalVantrexo1Click"},
    {0, "-", ""},
    {0, "Totalizar vendas dos clientes ...", "otalizarvendasdocliente1Click"},
    {0, "-", ""},
    {0, "Exportar arquivo txt com lista de nomes e e-mails (separados por \";\")",
     "Exportararquivotxtcomlistadenomeseemailsseparadospor1Click"},
    {0, "Exportar vCards (vcf)", "ExportarvCardsvcf1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Conceder desconto % sobre os produtos", "Concederdescontosobreprodutos1Click"},
    {0, "Aplicar desconto em $ nos produtos (s/ total da venda)", "Aplicardescontoemsobreosprodutos1Click"},
    {0, "Conceder acréscimo % sobre os produtos", "Concederacrscimosobreprodutos1Click"},
    {0, "Cancelar descontos/acréscimos sobre produtos", "Cancelardescontossobreprodutos1Click"},
    {0, "-", ""},
    {0, "Emitir nota fiscal", "Emitirnotafiscal1Click"},
    {0, "Visualizar nota emitida da venda", "Visualizarnotaemitidadavenda1Click"},
    {0, "-", ""},
    {0, "Comissionar outro funcionário...", "Comissionaroutrofuncionrio1Click"},
    {0, "Consultar comissões adicionais desta venda...", "Consultarcomissesadicionaisdestavenda1Click"},
    {0, "-", ""},
    {0, "Importar vendas do SIS eCommerce, da SoluçõesNET...",
     "ImportarvendasdoSISeCommercedaSoluesNET1Click"},
    {0, "Exportar produtos da venda para o OPTY-WAY, da Optima Software", "ExportarvendaparaoOPTYWAY1Click"},
    {0, "-", ""},
    {0, "Duplicar venda", "Duplicarvenda1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Receita do Produto (Com Rendimento)", "itReceitaClick"},
    {0, "Composição do Produto (Receita Simples)", "itComposClick"},
    {0, "-", ""},
    {0, "Histórico de Compras", "HistricodeCompras1Click"},
    {0, "Reajuste/Acerto de Preços", "Reajuste1Click"},
    {0, "Gerar arquivo de produtos para balança", "itBalancaClick"},
    {0, "Gerar arquivo p/ Terminal de Consulta GERTEC (TC Server)",
     "GerararquivopTerminaldeConsultaGERTECTCServer1Click"},
    {0, "-", ""},
    {0, "Estoque por Categoria", "EstoqueporCategoria1Click"},
    {0, "Estatística de Apuração", "EstatsticadeApurao1Click"},
    {0, "Vendas do Produto Mês a Mês (em qtde)", "VendasdoProdutoMsaMs1Click"},
    {0, "Vendas do Produto Mês a Mês (em $)", "VendasdoProdutoMsaMsem1Click"},
    {0, "Visualizar produtos sem vendas a \"N\" dias", "VisualizarprodutossemvendasaNdias1Click"},
    {0, "-", ""},
    {0, "Recontar estoque deste produto", "Recontarestoquedesteproduto1Click"},
    {0, "Recontar estoque dos produtos (pode demorar)", "Recontarestoquedosprodutospodedemorar1Click"},
    {0, "-", ""},
    {0, "Verificar códigos NCM/NBS...", "ValidarcdigosNCMNBS1Click"},
    {0, "Cadastro de tabelas do IBPT", "itIbptProdutoClick"},
    {0, "-", ""},
    {0, "Importar de arquivo .vxa", "ImportardearquivovxaarquivodigitalVantrexo3Click"},
    {0, "Exportar para arquivo .vxa", "ExportarparaarquivovxaarquivodigitalVantrexo3Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Gerar nota fiscal ...", "Gerarnotafiscal1Click"},
    {0, "-", ""},
    {0, "Ir ao cadastro do produto", "Iraocadastrodoproduto1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Horário de Trabalho", "itHorarioClick"},
    {0, "Histórico do Funcionário", "HistricodoFuncionrio1Click"},
    {0, "-", ""},
    {0, "Importar de arquivo .vxa", "ImportardearquivovxaarquivodigitalVantrexo4Click"},
    {0, "Exportar para arquivo .vxa", "ExportarparaarquivovxaarquivodigitalVantrexo4Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Abrir Documento Emitido", "AbrirDocumentoEmitido1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Baixar produto selecionado", "Baixarprodutoselecionado1Click"},
    {0, "Baixar parcialmente produto selecionado ...", "Baixarparcialmenteprodutoselecionado1Click"},
    {0, "Baixar todos os produtos", "Baixartodososprodutos1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Status da O.S", "StatusdaOS1Click"},
    {0, "Emitir Nota Fiscal", "emitenotaosClick"},
    {0, "Visualizar nota emitida da O.S", "Visualizarnotaemitidadavenda2Click"},
    {0, "-", ""},
    {0, "Conceder desconto sobre produtos", "Concederdescontosobreprodutos2Click"},
    {0, "Conceder acréscimo sobre produtos", "Concederacrscimosobreprodutos2Click"},
    {0, "Cancelar descontos/acréscimos sobre produtos", "Cancelardescontosacrscimossobreprodutos1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Ir Para a Venda", "IrParaVenda1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Alterar produto ...", "Alterarproduto1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Histórico do Equipamento", "HistricodoEquipamento1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Produtos Transportados ...", "ProdutosTransportados1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Registrar Devolução Hoje", "RegistrarDevoluoHoje1Click"},
    {0, "Registrar Devolução em outra Data", "RegistrarDevoluoemoutraData1Click"},
    {0, "Registrar Devolução Parcial...", "RegistrarDevoluoParcial1Click"},
    {0, "-", ""},
    {0, "Renovar item...", "Renovaritem1Click"},
    {0, "Renovar locação...", "Renovarlocao1Click"},
    {0, "-", ""},
    {0, "Ir para a Locação", "IrparaaLocao1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Gerar vendas e produção ...", "Gerarvendaseproduo1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Alugar o equipamento selecionado", "Alugaroequipamentoselecionado1Click"},
    {0, "Alugar todos da lista", "Alugartodosdalista1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Nota Fiscal Eletrônica", ""},
    {1, "Consultar status do serviço (NF-e em Produção)", "Consultarstatusdoservio1Click"},
    {1, "Consultar status do serviço (NF-e em Homologação)", "ConsultarstatusdoservioHomologao1Click"},
    {1, "Consultar status do serviço (NFC-e em Produção)", "ConsultarstatusdoservioNFCeemProduo1Click"},
    {1, "Consultar status do serviço (NFC-e em Homologação)", "ConsultarstatusdoservioNFCeemHomologao1Click"},
    {1, "-", ""},
    {1, "Gerar XML (não envia, apenas gera e assina o xml)", "GerarXML1Click"},
    {1, "Gerar, assinar e transmitir esta nota para a Receita",
     "GerarassinaretransmitirNFeparaaReceita1Click"},
    {1, "Apenas transmitir XML previamente gerado e assinado",
     "ApenastransmitirXMLpreviamentegeradoeassinado1Click"},
    {1, "-", ""},
    {1, "Controle/Processamento de Notas Pendentes", "ransmissoCancelamentodePendentes1Click"},
    {1, "-", ""},
    {1, "Imprimir DANFE", "Imprimir1Click"},
    {1, "Cancelar Nota Fiscal", "CancelarNFecomachaveindicadananota1Click"},
    {1, "Cancelar NFC-e Susbtituída", "CancelarNFCeSusbtituda1Click"},
    {1, "Consultar entrega da Nota Fiscal", "ConsultarentregadaNFe1Click"},
    {1, "Carta de Correção", "CartadeCorreo1Click"},
    {1, "Inutilizar numeração", "Inutilizarnumerao1Click"},
    {1, "Manifesto de Destinatário...", "ManifestodeDestinatrio1Click"},
    {1, "Ator Interessado - Transportador", "AtorInteressadoTransportador1Click"},
    {1, "-", ""},
    {1, "Enviar EPEC", "EnviarviaDPEC1Click"},
    {1, "Administrar CSC", "AdministrarCSC1Click"},
    {0, "-", ""},
    {0, "Enviar cópia do XML para o e-mail do cliente", "EnviarcpiadoXMLparaoemaildocliente1Click"},
    {0, "Enviar DANFE em PDF por e-mail para o cliente", "EnviarDANFEemPDFporemailparaocliente1Click"},
    {0, "Enviar DANFE em PDF e XML por e-mail para o cliente",
     "EnviarDANFEemPDFeXMLporemailparaocliente1Click"},
    {0, "-", ""},
    {0, "Salvar DANFE em PDF", "SalvarDANFEemPDF1Click"},
    {0, "-", ""},
    {0, "Gerar arquivo do SINTEGRA...", "GerararquivodoSINTEGRA1Click"},
    {0, "Consultar log", "Consultalogdemensagens1Click"},
    {0, "Consultar Totais por CFOP", "ConsultarTotaisporCFOP1Click"},
    {0, "-", ""},
    {0, "Carregar o XML de um arquivo (não importa a nota, só o xml)",
     "CarregaroXMLdeumarquivonoimportaanotasoxmlparaanotaselecionada1Click"},
    {0, "Salvar cópia do XML da nota fiscal selecionada",
     "GerarXMLdaNotaFiscalnecessrioemitiraNFeantesougeraroxmldela1Click"},
    {0, "Salvar cópia do XML das notas acima",
     "GerarXMLdasnotasacimanecessrioquepelomenosumadasnotastenhaNFeemitidaouoxmlgeradoanteriormente1Click"},
    {0, "Salvar cópia do XML de cancelamento da nota fiscal selecionada",
     "SalvarcpiadoXMLdecancelamentodanotafiscalselecionada1Click"},
    {0, "Visualizar XMLs Gerados/Transmitidos", "VisualizarXMLsGeradosTransmitidos2Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Baixa de Entregas", "Baixarentrega1Click"},
    {0, "Cancelar esta Entrega (coloca novamente para entregar)",
     "CancelarEntregacolocanovamenteparaentregar1Click"},
    {0, "Cancelar Entrega da Venda Selecionada", "CancelarEntregadaVendaSelecionada1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Emitir boletos", "Emitirboletos1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Emitir nota fiscal", "Emitirnotafiscal4Click"},
    {0, "Visualizar nota emitida da locação", "Visualizarnotaemitidadavenda3Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Importar compra de NF-e (importar XML)", "ImportarcompradeNFeimportarXML1Click"},
    {0, "Importar compra de NF-e via chave", "ImportarcompradeNFeviachave1Click"},
    {0, "-", ""},
    {0, "Aplicar desconto % sobre os produtos...", "Aplicardescontosobreosprodutos1Click"},
    {0, "Aplicar desconto em $ nos produtos (s/ total da compra)", "Alicardescontoemsobreosprodutos1Click"},
    {0, "Aplicar acréscimo % sobre os produtos...", "Aplicaracrscimosobreosprodutos1Click"},
    {0, "Cancelar descontos e acréscimos sobre os produtos (zerar)...",
     "Cancelardescontoseacrscimossobreosprodutoszerar1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Gerar e Transmitir NFS-e", "GerareTransmitirNFSe1Click"},
    {0, "Gerar RPS em XML", "GerarRPSemXML1Click"},
    {0, "Cancelar NFS-e", "CancelarNFSe1Click"},
    {0, "Consultar disponibilidade de NFS-e para minha cidade",
     "ConsultardisponibilidadedeNFSeparaminhacidade1Click"},
    {0, "Abrir NFS-e no navegador", "AbrirNFSenonavegador1Click"},
    {0, "-", ""},
    {0, "Ver xml do RPS no Windows Explorer", "VerxmldoRPSnoWindowsExplorer1Click"},
    {0, "Ver xml da nota no Windows Explorer", "VerxmldanotanoWindowsExplorer1Click"},
    {0, "-", ""},
    {0, "Deduções da NFS-e", "DeduesdaNFSe1Click"},
    {0, "Parcelas da NFS-e", "ParcelasdaNFSe1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Visualizar Eventos Vinculados a esta Venda", "VisualizarEventosVinculadosaestaVenda1Click"},
    {0, "Visualizar Todos os Eventos", "VisualizarTodososEventos1Click"},
    {0, "-", ""},
    {0, "Enviar / Reenviar Venda", "EnviarRenviarVenda1Click"},
    {0, "Cancelar Ultima Venda", "CancelarUltimaVenda1Click"},
    {0, "Validar XML Venda", "ValidarXML1Click"},
    {0, "Teste Fim a Fim", "esteFimaFim1Click"},
    {0, "-", ""},
    {0, "Configurações SAT", ""},
    {1, "Ativar SAT", "AtivarSAT1Click"},
    {1, "Comunicar Certificado ICP Brasil", "ComunicarCertificadoICPBrasil1Click"},
    {1, "Associar Assinatura", "AssociarAssinatura1Click"},
    {1, "-", ""},
    {1, "Bloquear SAT", "BloquearSAT1Click"},
    {1, "Desbloquear SAT", "DesbloquearSAT1Click"},
    {1, "-", ""},
    {1, "Configurar Interface Rede", "ConfigurarInterfaceRede1Click"},
    {1, "Trocar Código de Ativação", "rocarCdigodeAtivao1Click"},
    {1, "-", ""},
    {1, "Atualizar Software SAT", "AtualizarSoftwareSAT1Click"},
    {0, "Consultas SAT", ""},
    {1, "Consultar Status Operacional", "ConsultarStatusOperaciona1Click"},
    {1, "Consultar SAT", "ConsultarSAT1Click"},
    {1, "Extrair Logs", "ExtrairLogs1Click"},
    {0, "-", ""},
    {0, "XML", ""},
    {1, "Salvar cópia do xml da venda selecionada", "Salvarcpiadoxmldavendaselecionada1Click"},
    {1, "Salvar cópia do xml de cancelamento da venda selecionada",
     "Salvarcpiadoxmldecancelamentodavendaselecionada1Click"},
    {1, "-", ""},
    {1, "Salvar cópia do xml de todas as vendas na tela", "Salvarcpiadoxmldetodasasvendasnatela1Click"},
    {1, "Salvar cópia do xml de cancelamento de todas as vendas na tela",
     "Salvarcpiadoxmldecancelamentodetodasasvendasnatela1Click"},
    {1, "-", ""},
    {1,
     "Gerar xml e salvar - usar apenas caso não consiga enviar o cupom ao SAT, p/ enviar ao desenvolvedor p/ "
     "análise",
     "Gerarxmlesalvarusarapenascasonoconsigaenviarocupomparaenviaraodesenvolvedor1Click"},
    {0, "Visualizar XMLs Gerados/Transmitidos", "VisualizarXMLsGeradosTransmitidos3Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Consultar Número de Sessão", "Consultarnmerodesesso1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Transmitir manifesto para a receita", "ransmitirmanifestoparaareceita1Click"},
    {0, "Baixar XML da nota", "BaixarXMLdanota1Click"},
    {0, "Imprimir DANFE", "ImprimirDANFE1Click"},
    {0, "-", ""},
    {0, "Salvar cópia do XML", "SalvarcpiadoXML1Click"},
    {0, "Abrir XML de arquivo", "AbrirXMLdearquivo1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Corrigir problema...", "Corrigirproblema1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Transmitir Inutilização", "ransmitirInutilizao1Click"},
    {0, "Salvar Cópia do XML", "SalvarCpiadoXML2Click"},
    {0, "Carregar XML de Arquivo", "CarregarXMLdeArquivo1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Salvar Log em Arquivo", "SalvarLogemArquivo1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Transmitir Carta de Correção", "ransmitirCartadeCorreo1Click"},
    {0, "Salvar Cópia do XML", "SalvarCpiadoXML3Click"},
    {0, "Carregar XML de Arquivo", "CarregarXMLdeArquivo2Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Comprar estes produtos...", "Comprarestesprodutos1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Consultar Status do Serviço - Produção", "ConsultarStatusdoServio2Click"},
    {0, "Consultar Status do Serviço - Homologação", "ConsultarStatusdoServioHomologao2Click"},
    {0, "-", ""},
    {0, "Visualizar LOG", "VisualizarLOG1Click"},
    {0, "-", ""},
    {0, "Gerar XML", "GerarXML2Click"},
    {0, "Transmitir XML", "ransmitirXML1Click"},
    {0, "Gerar e Transmitir XML", "GerareTransmitirXML1Click"},
    {0, "-", ""},
    {0, "Consultar Entrega", "ConsultarEntrega1Click"},
    {0, "Consultar Não Encerrados", "ConsultarNoEncerrados1Click"},
    {0, "Cancelamento", "Cancelar32Click"},
    {0, "Encerramento", "Encerramento1Click"},
    {0, "-", ""},
    {0, "Abrir XML de arquivo", "AbrirXMLdearquivo2Click"},
    {0, "Salvar XML em arquivo", "SalvarXMLemarquivo1Click"},
    {0, "Salvar todos os XMLs em arquivo", "SalvartodososXMLsemarquivo1Click"},
    {0, "-", ""},
    {0, "Visualizar XMLs Gerados/Transmitidos", "VisualizarXMLsGeradosTransmitidos1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Gerar zip para o contador...", "Gerarzipparaocontador1Click"},
    {0, "Salvar xml em arquivo...", "Salvarxmlemarquivo2Click"},
    {0, "Mover para frente...", "Moverparafrente1Click"},
    {0, "-", ""},
    {0, "Consultar XML de fornecedor por NSU", "ConsultarXMLdefornecedorporNSU1Click"},
    {0, "Consultar XML de fornecedor por último NSU", "ConsultarXMLdefornecedorporltimoNSU1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Transmitir para a receita", "ransmitirparaareceita1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
    {0, "Atualizar tabelas", "Atualizartabelas1Click"},
    {0, "Remover todas as tabelas", "Removertodasastabelas1Click"},
    {0, "-", ""},
    {0, "Cancelar", ""},
};

// The slices follow one another without gaps: each first equals the previous first plus its count,
// such as 0 + 16 = 16 for PopRecPag and 16 + 7 = 23 for PopCon, up to 310 + 4 = 314 rows in all.
// Adding a row to a menu therefore raises its count and the first of every menu after it. One more
// row in PopRecPag would make its count 8 and move PopCon to 24; without that shift, the later
// menus would start one row early and show a neighbour's last item.
constexpr TDMMenuDef kMenus[] = {
    {"PopCaixa", "CAI", "", 0, 16},
    {"PopRecPag", "CAIREC CAIPAG", "", 16, 7},
    {"PopCon", "CON", "", 23, 15},
    {"PopVen", "VEN", "PopVenChange", 38, 17},
    {"PopPro", "PRO", "PopProChange", 55, 24},
    {"PopNfp", "NOTPEN", "", 79, 5},
    {"PopFun", "FUN", "PopFunChange", 84, 7},
    {"PopDoe", "DOE", "", 91, 3},
    {"PopCopEnt", "COMENT", "", 94, 5},
    {"PopOSE", "OSE", "", 99, 9},
    {"PopVenCli", "PROVENCLI", "", 108, 3},
    {"PopMAK", "MARKUP", "", 111, 3},
    {"PopHisEqu", "EQU", "", 114, 3},
    {"PopRom", "ROM", "", 117, 3},
    {"PopLoc", "DEVOL", "", 120, 10},
    {"PopPRL", "PRL", "", 130, 3},
    {"PopREL", "REL", "", 133, 4},
    {"PopNTF", "NTF", "", 137, 41},
    {"PopENT", "ENTPEN", "", 178, 5},
    {"PopCRT", "CRT", "", 183, 3},
    {"PopLoca", "LOC", "", 186, 4},
    {"PopCOM", "COP", "", 190, 9},
    {"PopNFS", "NFS", "", 199, 13},
    {"PopSAT", "SAT", "", 212, 36},
    {"PopSAR", "SAR", "", 248, 3},
    {"PopNMD", "NMD", "", 251, 8},
    {"PopAID", "INTEGRI", "", 259, 3},
    {"PopNIN", "NIN", "", 262, 5},
    {"PopNTL", "NTL", "", 267, 3},
    {"PopNTC", "NTC", "", 270, 5},
    {"PopPREVEST", "PREVEST", "", 275, 3},
    {"PopMDF", "MDF", "", 278, 21},
    {"PopXML", "XML", "", 299, 8},
    {"PopNTIN", "NTIN", "", 307, 3},
    {"PopIBPT", "IBPT", "", 310, 4},
};

// Returns a pointer into the constant table, so it stays valid for the whole run and needs no
// release. Null means that no menu has the name, and PopupMenu passes that on to its caller.
const TDMMenuDef *findMenu(const QString &name)
{
    // A plain scan is enough for a table this small, and the first match wins, so two menus must
    // not have names that differ in letter case alone.
    for (const TDMMenuDef &m : kMenus)
        if (name.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

} // namespace

// Turns a case ID into the name of its menu, or an empty text when the case has none;
// DataCaseAfterAction takes the empty text as "nothing to open". " caipag " is trimmed and
// upper-cased to "CAIPAG", found as the second piece of "CAIREC CAIPAG", and gives "PopRecPag".
QString TDM::MenuOfCase(const QString &formId)
{
    // A blank ID is turned away before the search, so that it can't match an empty piece, which
    // the split would yield for an empty cases text or a double blank.
    const QString id = formId.trimmed().toUpper();
    if (id.isEmpty())
        return {};
    // Splitting first makes the comparison one of whole IDs. A search inside the text would let
    // "CAI" match "CAIREC" as well, and "NTI" match "NTIN". If a case were listed under two menus,
    // the earlier one in kMenus would win.
    for (const TDMMenuDef &m : kMenus)
        if (QString::fromLatin1(m.cases).split(QLatin1Char(' ')).contains(id))
            return QString::fromLatin1(m.name);
    return {};
}

// Builds a menu the first time it is asked for and returns the same object from then on. It finds
// the definition, looks in m_menus, and only on a miss walks the menu's slice of kMenuItems to
// create separators, submenus and actions. The returned menu remains owned by m_menus, so the
// caller must not delete it. What a caller or an opening routine changes on it, such as a hidden
// item, is still there at the next opening. An unknown name gives null.
QMenu *TDM::PopupMenu(const QString &name)
{
    const TDMMenuDef *def = findMenu(name);
    if (!def)
        return nullptr;
    // The key is the table's spelling, not the caller's. Asking for "popven" and then "PopVen"
    // thus finds one cached menu instead of building two.
    const QString key = QString::fromLatin1(def->name);
    if (auto it = m_menus.find(key); it != m_menus.end())
        return it->second.get();

    // Created without a Qt parent, so the smart pointer is its sole owner. The submenus and
    // actions added below are children of the menu and are destroyed with it.
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(key);
    // The connection is made once, when the menu is built, but aboutToShow fires at each opening,
    // so the routine sees the row that is current at that moment.
    if (*def->onPopup) {
        const QString hook = QString::fromLatin1(def->onPopup);
        // A raw pointer for the lambda, because the smart pointer is moved into the cache at the
        // end. It stays valid: the menu object itself doesn't move, and it is also the context of
        // the connection, which Qt drops when the menu is destroyed.
        QMenu *self = menu.get();
        // Guarded like every other entry point: an error stops at the
        // handler's edge and never unwinds through Qt's menu code.
        QObject::connect(self, &QMenu::aboutToShow, self, ui::guarded(self, [hook, self] {
                             // The routine that adapts the items to the current row, when its area is built.
                             if (entrypoints::HasCommand(hook))
                                 entrypoints::RunCommand(hook, QString(), self);
                         }));
    }
    // The path of open menus from the top menu down to the one now being filled, with the index
    // equal to the level.
    std::vector<QMenu *> levels{menu.get()};
    // The bounds come from the definition alone, so a wrong first or count would silently pull in
    // rows of another menu or run past the end of the table.
    for (int i = def->first; i < def->first + def->count; ++i) {
        const TDMMenuItem &item = kMenuItems[i];
        // Cutting the path to level + 1 entries closes the deeper submenus. In PopSAT,
        // "Configurações SAT" at level 0 leaves two entries, and its level 1 rows keep both;
        // "Consultas SAT" at level 0 cuts the path back to one and so lands beside it, not inside
        // it. A row deeper than the open path would make the resize add null pointers, and the
        // next use of parent would fail. That is why level 1 rows must directly follow their
        // submenu row.
        levels.resize(static_cast<size_t>(item.level) + 1);
        QMenu *parent = levels.back();
        // The source text is UTF-8; reading it as Latin-1, as is done for the names, would break
        // the accented letters.
        const QString caption = QString::fromUtf8(item.caption);
        // Tested before the handler, because a separator has an empty handler too and would
        // otherwise become an item labelled with a dash.
        if (caption == QLatin1String("-")) {
            parent->addSeparator();
            continue;
        }
        // An empty handler alone doesn't tell a submenu from "Cancelar", so the next row decides.
        // The range test comes before that row is read: the last row of a menu must not be judged
        // by the first row of the next menu, and the last row of the table has no successor at
        // all.
        const bool submenu =
            !*item.handler && i + 1 < def->first + def->count && kMenuItems[i + 1].level > item.level;
        if (submenu) {
            // Pushed after the resize above, so the new submenu sits at index level + 1, just
            // where the deeper rows that follow look for their parent.
            levels.push_back(parent->addMenu(caption));
            continue;
        }
        // Added to the innermost open menu, in table order. The item is left without a connection
        // when it has no handler; Qt closes the menu on a choice by itself.
        QAction *action = parent->addAction(caption);
        if (!*item.handler) // "Cancelar": choosing it closes the menu, nothing more
            continue;
        // Copied into a QString that the lambda captures by value, since the loop variables are
        // gone by the time the user picks the item.
        const QString handler = QString::fromLatin1(item.handler);
        // With the handler as object name, code that receives the menu can reach one item through
        // findChild, whatever its position or caption, and inside submenus as well.
        action->setObjectName(handler);
        // The action goes along as the last argument, so the command can tell which item started
        // it. It is also the context object, which ends the connection together with the action.
        QObject::connect(action, &QAction::triggered, action, ui::guarded(action, [handler, caption, action] {
                             entrypoints::RunCommand(handler, caption, action);
                         }));
    }
    // Taken before the move: afterwards the local smart pointer is empty and could no longer
    // supply the address to return.
    QMenu *result = menu.get();
    // Stored only when complete, so a build cut short by an exception leaves no half-filled menu
    // in the cache, and the next request starts afresh.
    m_menus.emplace(key, std::move(menu));
    return result;
}

// Opens the menu that belongs to a case, next to the button that asked for it. The order is fixed:
// the sender is recorded on the menu before popup is called, because popup fires aboutToShow and
// the opening routine may already need it. The record is written anew at every opening, since one
// menu can serve several cases, as PopRecPag does for CAIREC and CAIPAG, and would otherwise still
// point to the earlier button.
void TDM::DataCaseAfterAction(QObject *Sender, const QString &FormID)
{
    // A case without a menu is normal and ends here without a message.
    const QString name = MenuOfCase(FormID);
    if (name.isEmpty())
        return;
    // Can't be null here: the name was just read from kMenus, the table in which PopupMenu looks
    // it up.
    QMenu *menu = PopupMenu(name);
    // The commands read the button that opened their menu from here.
    menu->setProperty("PopupComponent", QVariant::fromValue(Sender));
    // The cast gives null both for a null Sender and for an object that isn't a widget; the menu
    // then opens at the mouse pointer.
    auto *button = qobject_cast<QWidget *>(Sender);
    // The corner is converted from the button's own coordinates to screen coordinates, which popup
    // expects. The menu starts at the button's top left corner and so covers it instead of hanging
    // below.
    const QPoint at = button ? button->mapToGlobal(button->rect().topLeft()) : QCursor::pos();
    // Returns at once, without waiting for a choice; the commands run later from the event loop.
    // The menu outlives this call because m_menus owns it.
    menu->popup(at);
}
