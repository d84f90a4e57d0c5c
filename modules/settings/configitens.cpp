/*
 * Holds the program's settings as one constant table, kItens, and serves it to whoever reads or
 * edits them. On first use expandir() turns each table row into a TConfiguracao, multiplying the
 * receipt printer rows by the profiles of kPerfis, and Configuracoes() keeps the result for the
 * rest of the run. ConfiguracaoPrograma() searches that list and LerConfiguracaoPrograma() adds
 * the stored value, falling back on the default that padraoTipado() converts. Paginas() and
 * NotasDaPagina() describe the pages the rows sit on, and the page path, a list of texts, ties the
 * three tables together.
 */
#include "configitens.h"

#include "impressaoini.h"
#include "vx_inifile.h"

#include "platform/rtl/exceptions.h"

#include <array>

namespace vxconfig {

// The table's shorthand, in a namespace of its own: the area is built in
// unity batches.
namespace tabcfg {

// The store decides how the two name columns of a row are read. Rows of A, B and C give a section
// and a key, rows of D give the word CONFIGURA and a column name, and rows of E name a generator
// in the key column. The code below treats three stores specially: padrao() looks up defaults for
// A, ConfiguracaoPrograma() accepts B alone, and montar() derives stored values for D.
constexpr TLoja A = TLoja::Impressao, B = TLoja::Programa, C = TLoja::Certificado, D = TLoja::Configura,
                E = TLoja::Gerador;
// Pes is the one kind tested in this file: its rows use the lines column for the description of a
// lookup, table, key column and shown column separated by semicolons, as in
// "CONTATOS;CON_CODIGO;CON_NOME", and montar() must not take that text for list lines. The two
// LstL rows write their values out, because lines such as "4.00" have no number before a separator
// from which one could be derived.
constexpr TControle Lst = TControle::Lista, LstL = TControle::ListaLivre, Imp = TControle::Impressoras,
                    Bib = TControle::Bibliotecas, Chk = TControle::Marca, Edt = TControle::Edicao,
                    Num = TControle::Numero, Pwd = TControle::Senha, Mem = TControle::Memo,
                    Pes = TControle::Pesquisa, Mai = TControle::Maiusculas, Dat = TControle::Data,
                    Hor = TControle::Hora, Pct = TControle::Percentual, Dec3 = TControle::Decimal3;
// The rule tells how a control's state becomes the stored value, and padraoTipado() uses it to
// choose the type of the default. Pos and NLin differ in what a list stores: the first line of a
// Pos list is 0, whereas NLin stores the number printed in the line, so "2 = FORMATO WINDOWS
// GRANDE", first in the fiscal list, is stored as 2. Changing the rule of an existing row changes
// the meaning of values already saved.
constexpr TRegra Pos = TRegra::Posicao, Pos1 = TRegra::PosicaoMais1, NLin = TRegra::NumeroDaLinha,
                 M01 = TRegra::Marca01, Bool = TRegra::Booleano, SimN = TRegra::SimNao, Txt = TRegra::Texto,
                 Int = TRegra::Inteiro, Dec = TRegra::Decimal, Emb = TRegra::Embaralhado,
                 NomeImp = TRegra::NomeImpressora, Val = TRegra::Valor, Chv = TRegra::Chave,
                 Pasta = TRegra::Pasta, Ult = TRegra::Ultimo;
// The condition is only carried along here; no function of this file filters by it. The two rows
// marked Nunca, PEDECPFNOTA and MOSTRASTATUS, are therefore part of Configuracoes() and can be
// read with LerConfiguracaoPrograma() like the others.
constexpr TCondicao Serv = TCondicao::Servico, Loca = TCondicao::Locacao, Res = TCondicao::Reserva,
                    Prod = TCondicao::Producao, EtqP = TCondicao::EtiquetaProducao, Sat = TCondicao::SatEmUso,
                    Nunca = TCondicao::Nunca;

// The rows of "impressao.ini" take their defaults from the print library's
// table of the file (PadraoImpressao); Ini marks them.
constexpr char Ini[] = ""; // an object of its own: its address marks the rows
// These constants are page names, shown to the user and at the same time the identity of a page.
// The rows, kPaginas and kNotasPaginas have to spell a name the same way, accents and case
// included, since paths are compared as text; the constants keep the three in step, while names
// written out as literals, such as "CONFIRMAÇÕES", have to be changed in each place.
constexpr const char *kImpressoras = "IMPRESSORAS";
// The top-level page of this name is the only one with the condition NotaFiscal; the pages beneath
// it say Sempre, so whoever hides the parent has to hide them too.
constexpr const char *kNotas = "NOTAS FISCAIS";
constexpr const char *kSat = "SAT CF-e";
constexpr const char *kPdv = "PDV";
// Used as an inner page under both IMPRESSORAS and PDV, so the name alone does not identify a
// page; only the whole path does. The group "Configurações Gerais" of the GERAL page is a
// different text with its own use.
constexpr const char *kGerais = "CONFIGURAÇÕES GERAIS";
// This inner page has a third level: the rows of CUPOM_TODOS sit on it directly, while the
// expanded profile rows go one step further down, to the tab named in kPerfis.
constexpr const char *kCupom = "IMPRESSORAS DE CUPOM";
constexpr const char *kMensagens = "MENSAGENS ADICIONAIS";
constexpr const char *kEmissao = "FORMA DE EMISSÃO E CONTINGÊNCIA";
// Shared by the rows of section RELATORIOS. They store the position of the line, so the printed
// numbers 0, 1 and 2 agree with what is saved only while the lines stay in this order; a new
// answer belongs at the end.
constexpr const char *kConfirma =
    "0 - SOLICITAR IMPRESSÃO\n1 - IMPRIMIR DIRETO, SEM CONFIRMAÇÃO\n2 - NÃO IMPRIMIR";
// Lookup description with a fourth field. The two rows that use it, for the consumption product
// and the service charge product, tell the user in their labels that DEL clears the choice, while
// kAliquota has three fields and its rows make no such offer. There is no line break in either
// text, so linhasDe() keeps it as a single entry.
constexpr const char *kProduto = "PRODUTOS;PRO_CODIGO;PRO_NOME;Del";
constexpr const char *kAliquota = "NOTASALIQUOTAS;NFA_CODIGO;NFA_NOME";

// clang-format off
constexpr TConfigItem kItens[] = {
    // ---- A. impressao.ini, section GERAL ----
    {A, "GERAL", "FORMATO", "CbImpFormato", "Formato de impressão:", Lst, Pos1, Ini, kImpressoras, kGerais, "",
     "1 = IMPRIMIR EM FOLHA COMUM\n2 = IMPRIMIR EM MEIA FOLHA\n3 = IMPRIMIR EM CUPOM"},
    {A, "GERAL", "MODELOVENDA", "CbImpModelo", "Modelo de venda:", Lst, Pos1, Ini, kImpressoras, kGerais, "",
     "1 = IMPRIMIR ENDEREÇO E ASSINATURA\n2 = IMPRIMIR ENDEREÇO\n3 = IMPRIMIR ASSINATURA\n"
     "4 = NÃO IMPRIMIR ENDEREÇO NEM ASSINATURA"},
    {A, "GERAL", "FORMACREDITO", "CbImpConsumoCred", "Quando o cliente colocar ou consumir crédito no PDV:", Lst, Pos1, Ini, kImpressoras, kGerais, "",
     "1 = IMPRIMIR SALDO EM 1 VIA\n2 = IMPRIMIR SALDO EM 2 VIAS (APENAS CUPOM)\n3 = NÃO IMPRIMIR SALDO"},
    {A, "GERAL", "FORMAPARCELADO", "CbImpParcelado", "Ao fechar venda ou serviço PARCELADO (a prazo):", Lst, Pos1, Ini,
     kImpressoras, kGerais, "",
     "1 = NADA A FAZER\n2 = IMPRIMIR CARNÊS EM FOLHA COMUM\n3 = IMPRIMIR CARNÊS EM CUPOM\n4 = IMPRIMIR BOLETOS\n"
     "5 = IMPRIMIR PROMISSÓRIAS\n6 = IMPRIMIR FATURA E DUPLICATAS\n7 = IMPRIMIR EXTRATO DE PAGAMENTOS"},
    {A, "GERAL", "FORMAFIADO", "CbImpFiado", "Ao fechar uma venda ou serviço FIADO:", Lst, Pos1, Ini, kImpressoras,
     kGerais, "", "1 = IMPRIMIR FATURA EM 1 VIA\n2 = IMPRIMIR FATURA EM 2 VIAS (APENAS CUPOM)\n3 = NÃO IMPRIMIR FATURA"},
    {A, "GERAL", "FORMATICKET", "CbImpTicket", "Ao fechar uma venda ou serviço em TICKET:", Lst, Pos1, Ini,
     kImpressoras, kGerais, "", "1 = IMPRIMIR CONTRA VALE\n2 = NÃO IMPRIMIR NADA"},
    {A, "GERAL", "GAVETAVIAS", "CbImpSangriaVias", "Ao fazer uma sangria/suprimento (movimento gaveta):", Lst, Pos1, Ini, kImpressoras, kGerais, "", "1 = IMPRIMIR 1 VIA\n2 = IMPRIMIR 2 VIAS"},
    {A, "GERAL", "COZINHAENTREGA", "CbImpEntregaCozinha", "Imprime venda cozinha se entrega <> caixa (impressora 1):",
     Lst, Pos, Ini, kImpressoras, kGerais, "",
     "0 = NÃO IMPRIMIR NADA\n1 = IMPRIMIR 1 CÓPIA DA VENDA\n2 = IMPRIMIR 2 CÓPIAS DA VENDA"},
    {A, "GERAL", "CUPOMLOGO", "CbImpCupomLogo", "Impressão de logotipo no cupom:", Lst, Pos, Ini, kImpressoras, kGerais,
     "", "0 = NÃO IMPRIMIR\n1 = IMPRIMIR LOGO NO TOPO DO CUPOM"},
    {A, "GERAL", "CUPOMBARCODE", "CbImpCupomBarras", "Impressão de código de barras no cupom:", Lst, Pos, Ini,
     kImpressoras, kGerais, "",
     "0 = NÃO IMPRIMIR\n1 = IMPRIMIR CÓD. COMANDA NO RODAPÉ DO CUPOM\n2 = IMPRIMIR CÓD. DA COMANDA NO TOP DO CUPOM\n"
     "3 = IMPRIMIR CÓD. DA COMANDA E DA VENDA (TOPO)"},
    // Stored from 0, though the lines read "1 =": the readers count so.
    {A, "GERAL", "ORDEMCUPOM", "CbImpOrdemProdCupom", "Quando a ordem de produção for impressa em cupom:", Lst, Pos, Ini, kImpressoras, kGerais, "",
     "1 = IMPRIMIR NA IMPRESSORA DE CUPOM PADRÃO\n2 = IMPRIMIR NA IMPRESSORA COZINHA 1", "", Prod},
    {A, "GERAL", "PRODUTOCOZINHA", "CbImpProdCozinha", "Impressão de produtos na cozinha:", Lst, Pos, Ini,
     kImpressoras, kGerais, "",
     "1 = IMPRIMIR APENAS PRODUTOS FABRICADOS (TIPO PRÓPRIO)\n2 = CASO IMPRIMA APENAS UM ITEM, PERMITIR TODOS OS TIPOS\n"
     "3 = IMPRIMIR TODOS OS PRODUTOS NA COZINHA",
     "", Prod},
    {A, "GERAL", "VIASCUPOMVENDA", "CbViasCupomVenda", "Número de vias a imprimir quando venda for impressa em cupom:",
     Lst, Pos, Ini, kImpressoras, kGerais, "", "1 = 1 VIA\n2 = 2 VIAS\n3 = 3 VIAS"},

    // ---- A. section CUPOM_TODOS ----
    {A, "CUPOM_TODOS", "COZINHA", "CkCupCozinha",
     "Ao adicionar produto fabricado no PDV solicitar impressão na cozinha se houver impressora configurada", Chk, M01, Ini, kImpressoras, kCupom},
    {A, "CUPOM_TODOS", "PREVIEW", "CkCupPreview",
     "Pré-visualizar cupom na tela (somente com impressão de cupom em formato WINDOWS)", Chk, M01, Ini, kImpressoras,
     kCupom},
    {A, "CUPOM_TODOS", "ACENTUADOS", "CkCupAcentua", "Acentuar cupons impressos no formato DOS", Chk, M01, Ini,
     kImpressoras, kCupom},

    // ---- A. the printer profiles (CUPOM_PADRAO, CUPOM_COZINHA1..4, CUPOM_FISCAL) ----
    {A, "CUPOM", "IMPRESSORA", "CbCupImpressoras", "Selecione a impressora:", Imp, NomeImp, Ini, kImpressoras, kCupom, "",
     "", "", TCondicao::Sempre, TChaveEmb::Nenhuma, PerfisTodos},
    {A, "CUPOM", "PORTA", "EdtCupPorta", "Porta Serial ou Caminho de Rede:", Edt, Txt, Ini, kImpressoras, kCupom, "", "",
     "", TCondicao::Sempre, TChaveEmb::Nenhuma, PerfisCupom},
    {A, "CUPOM", "LARGURA", "EdtCupLargura", "Largura Bobina:", Num, Int, Ini, kImpressoras, kCupom, "", "", "",
     TCondicao::Sempre, TChaveEmb::Nenhuma, PerfisTodos},
    {A, "CUPOM", "INFERIOR", "EdtCupInferior", "Mg. Inferior:", Num, Int, Ini, kImpressoras, kCupom, "", "", "",
     TCondicao::Sempre, TChaveEmb::Nenhuma, PerfisTodos},
    {A, "CUPOM", "ESQUERDA", "EdtCupEsquerda", "Mg. Esquerda:", Num, Int, Ini, kImpressoras, kCupom, "", "", "",
     TCondicao::Sempre, TChaveEmb::Nenhuma, PerfisTodos},
    {A, "CUPOM", "DIREITA", "EdtCupDireita", "Mg. Direita:", Num, Int, Ini, kImpressoras, kCupom, "", "", "",
     TCondicao::Sempre, TChaveEmb::Nenhuma, PerfisTodos},
    {A, "CUPOM", "FORMATO", "CbCupFormato", "Formato de impressão do cupom:", Lst, Pos1, Ini, kImpressoras, kCupom, "",
     "1 = FORMATO DOS\n2 = FORMATO WINDOWS GRANDE\n3 = FORMATO WINDOWS MÉDIO\n4 = FORMATO WINDOWS PEQUENO\n"
     "5 = FORMATO DOS 2",
     "", TCondicao::Sempre, TChaveEmb::Nenhuma, PerfisCupom},
    // The fiscal profile offers the Windows formats only and stores the
    // line's own number, so that every profile's number means one format.
    {A, "CUPOM", "FORMATO", "CbCupFormato", "Formato de impressão do cupom:", Lst, NLin, Ini, kImpressoras, kCupom, "",
     "2 = FORMATO WINDOWS GRANDE\n3 = FORMATO WINDOWS MÉDIO\n4 = FORMATO WINDOWS PEQUENO", "", TCondicao::Sempre,
     TChaveEmb::Nenhuma, PerfilFiscal},
    // Default 0: no line chosen.
    {A, "CUPOM", "CORTE", "CbCupCorte", "Corte de papel (formato DOS):", Lst, Pos1, Ini, kImpressoras, kCupom, "",
     "NENHUM\nBEMATECH\nDARUMA\nDIEBOLD\nELGIN\nEPSON (MODELO 1)\nEPSON (MODELO 2)", "", TCondicao::Sempre,
     TChaveEmb::Nenhuma, PerfisCupom},
    {A, "CUPOM", "QUEBRAPAGINA", "CkQuebraP", "Quebrar página na impressão WINDOWS", Chk, Bool, Ini, kImpressoras,
     kCupom, "", "", "", TCondicao::Sempre, TChaveEmb::Nenhuma, PerfisTodos},
    {A, "CUPOM", "ATIVA", "CkCup", "Ativar esta impressora de cozinha", Chk, M01, Ini, kImpressoras, kCupom, "", "", "",
     TCondicao::Sempre, TChaveEmb::Nenhuma, PerfilCozinhas},
    {A, "CUPOM", "SETORES", "MemCupSetor",
     "Setores (separe por ; - ex.: PADARIA;CONFEITARIA;AÇOUGUE - caso deixe em branco será impresso em todos):", Mem,
     Txt, Ini, kImpressoras, kCupom, "", "", "", TCondicao::Sempre, TChaveEmb::Nenhuma, PerfilCozinhas},

    // ---- A. section RELATORIOS ----
    {A, "RELATORIOS", "VENDA", "CbImpVenda", "Imprimir venda:", Lst, Pos, Ini, kImpressoras, "CONFIRMAÇÕES", "",
     kConfirma},
    {A, "RELATORIOS", "FATURA_FIADO", "CbImpFaturaFiado", "Imprimir fatura fiado:", Lst, Pos, Ini, kImpressoras,
     "CONFIRMAÇÕES", "", kConfirma},
    {A, "RELATORIOS", "VALE_TICKET", "CbImpValeTicket", "Imprimir vale troco ticket:", Lst, Pos, Ini, kImpressoras,
     "CONFIRMAÇÕES", "", kConfirma},
    {A, "RELATORIOS", "ORDEM_PRODUCAO", "CbImpOrdemProducao",
     "Imprimir ordem de produção e pedido de produção na cozinha:", Lst, Pos, Ini, kImpressoras, "CONFIRMAÇÕES", "",
     kConfirma},
    {A, "RELATORIOS", "CREDITO_FUNCIONARIO", "CbImpCredFuncionario", "Imprimir crédito funcionário:", Lst, Pos, Ini,
     kImpressoras, "CONFIRMAÇÕES", "", kConfirma},
    {A, "RELATORIOS", "SANGRIA_SUPRIMENTO", "CbImpGaveta", "Imprimir sangria/suprimento gaveta:", Lst, Pos, Ini,
     kImpressoras, "CONFIRMAÇÕES", "", kConfirma},
    {A, "RELATORIOS", "CANCELA_COMANDA", "CbImpCancelaComanda", "Imprimir cancelamento comanda:", Lst, Pos, Ini,
     kImpressoras, "CONFIRMAÇÕES", "", kConfirma},
    {A, "RELATORIOS", "DANFE_NFCE", "CbImpDanfeNFCE", "Imprimir DANFE ao emitir nota eletrônica:", Lst, Pos, Ini,
     kImpressoras, "CONFIRMAÇÕES", "", kConfirma},
    {A, "RELATORIOS", "CANCELAMENTO_NFCE", "CbImpCancelaNFCE", "Imprimir comprovante de cancelamento de NFC-e:", Lst,
     Pos, Ini, kImpressoras, "CONFIRMAÇÕES", "", kConfirma},
    {A, "RELATORIOS", "CANCELA_ITEM", "CbImpCancelaProd", "Imprimir cancelamento item/produto:", Lst, Pos, Ini,
     kImpressoras, "CONFIRMAÇÕES", "", kConfirma},
    {A, "RELATORIOS", "COMISSAO_FUNCIONARIO", "CbImpComissaoFun", "Imprimir comissão funcionário:", Lst, Pos, Ini,
     kImpressoras, "CONFIRMAÇÕES", "", kConfirma},
    {A, "RELATORIOS", "CONSUMO_PRODUTO", "CbImpConsumoProd", "Imprimir cupom de consumo dos produtos:", Lst, Pos, Ini,
     kImpressoras, "CONFIRMAÇÕES", "", kConfirma},
    {A, "RELATORIOS", "CREDITO_CLIENTE", "CbImpCredCliente", "Imprimir crédito para cliente:", Lst, Pos, Ini,
     kImpressoras, "CONFIRMAÇÕES", "", kConfirma},
    {A, "RELATORIOS", "PAGAMENTO_PARCIAL", "CbImpPagamentoParcial", "Imprimir pagamento parcial:", Lst, Pos, Ini,
     kImpressoras, "CONFIRMAÇÕES", "", kConfirma},
    {A, "RELATORIOS", "VALE_FUNCIONARIO", "CbImpValeFun", "Imprimir vale de funcionário:", Lst, Pos, Ini, kImpressoras,
     "CONFIRMAÇÕES", "", kConfirma},
    {A, "RELATORIOS", "RECIBO", "CbImpRecibos", "Imprimir recibos:", Lst, Pos, Ini, kImpressoras, "CONFIRMAÇÕES", "",
     kConfirma},
    {A, "RELATORIOS", "ETIQUETA_PRODUCAO", "CbImpEtiquProd", "Imprimir etiquetas de produção:", Lst, Pos, Ini,
     kImpressoras, "CONFIRMAÇÕES", "", kConfirma, "", EtqP},
    {A, "RELATORIOS", "ORDEM_SERVICO", "CbImpOs", "Imprimir ordens de serviço:", Lst, Pos, Ini, kImpressoras,
     "CONFIRMAÇÕES", "", kConfirma, "", Serv},
    {A, "RELATORIOS", "EXTRATO_SAT", "CbImpSat", "Imprimir extrato do SAT CF-e:", Lst, Pos, Ini, kImpressoras,
     "CONFIRMAÇÕES", "", kConfirma, "", Sat},

    // ---- B. the program's INI file, section SAT ----
    {B, "SAT", "CODIGOATIVA", "EdtSATCodigoAtiva", "Código de Ativação:", Pwd, Emb, "", kSat, "Configurações CF-e", "",
     "", "", TCondicao::Sempre, TChaveEmb::Sat},
    {B, "SAT", "VERSAO", "EdtSATVersao", "Versão:", Edt, Dec, "0.08", kSat, "Configurações CF-e"},
    {B, "SAT", "TRIBUTOS", "CkSATTributos",
     "Incluir valor aproximado dos impostos nas informações complementares para SAT emitido neste computador", Chk, Bool,
     "1", kSat, "Configurações CF-e"},
    {B, "SAT", "MODELODLL", "CbSATModeloDLL", "Modelo de Comunicação (DLL):", Lst, Pos, "2", kSat,
     "Configurações CF-e", "", "NENHUM\nDINÂMICO CDECL\nDINÂMICO STDCALL"},
    {B, "SAT", "CODIGOPAGINA", "CbSATCodigoPagina", "Código de Página (usado para tratar as respostas):", Lst, Pos, "0",
     kSat, "Configurações CF-e", "",
     "NÃO ESPECIFICADO\nUTF-8 (65001)\nWIN-1252 (1252)\nIBM850 (850)\nIBM852 (852)\nIBM860 (860)"},
    {B, "SAT", "CAMINHODLL", "EdtSATDLL", "DLL de comunicação:", Edt, Txt, "", kSat, "Configurações CF-e"},
    {B, "SAT", "LIBVALIDA", "CbSatLibValida", "Biblioteca usada na função \"validar xml\":", Bib, Pos, "2", kSat,
     "Configurações CF-e"},
    {B, "SAT", "VINCULO", "edtSATVinculo", "Vínculo criptográfico:", Edt, Txt, "", kSat, "Configurações CF-e"},

    // ---- B. section SATREDE ----
    {B, "SATREDE", "INTERFACE", "CbSATRedeInter", "Interface de Rede:", Lst, Pos, "0", kSat, "Rede", "",
     "ETHERNET (cabeada)\nWIFI (sem fio)"},
    {B, "SATREDE", "TIPO", "CbSATRedeTipo", "Tipo de Rede:", Lst, Pos, "0", kSat, "Rede", "", "DHCP\nPPPoE\nIP FIXO"},
    {B, "SATREDE", "WIFI_SSID", "EdtSATWifiSSID", "SSID:", Edt, Txt, "", kSat, "Rede", ""},
    {B, "SATREDE", "WIFI_SEG", "CbSATWifiSeg", "Segurança:", Lst, Pos, "0", kSat, "Rede", "",
     "NONE\nWEP\nWPA-PERSONAL\nWPA-ENTERPRISE"},
    {B, "SATREDE", "WIFI_SENHA", "EdtSATWifiSenha", "Senha:", Pwd, Emb, "", kSat, "Rede", "", "", "",
     TCondicao::Sempre, TChaveEmb::Sat},
    {B, "SATREDE", "PPPOE_USUARIO", "EdtSATPPPoEUsuario", "Usuário:", Edt, Txt, "", kSat, "Rede", ""},
    {B, "SATREDE", "PPPOE_SENHA", "EdtSATPPPoESenha", "Senha:", Pwd, Emb, "", kSat, "Rede", "", "", "",
     TCondicao::Sempre, TChaveEmb::Sat},
    {B, "SATREDE", "FIXO_IP", "EdtSATFixoIP", "Número IP:", Edt, Txt, "", kSat, "Rede", ""},
    {B, "SATREDE", "FIXO_DNS1", "EdtSATFixoDNS1", "DNS1:", Edt, Txt, "", kSat, "Rede", ""},
    {B, "SATREDE", "FIXO_DNS2", "EdtSATFixoDNS2", "DNS2:", Edt, Txt, "", kSat, "Rede", ""},
    {B, "SATREDE", "FIXO_MASCARA", "EdtSATFixoMascara", "Máscara de rede:", Edt, Txt, "", kSat, "Rede", ""},
    {B, "SATREDE", "FIXO_GATEWAY", "EdtSATFixoGateway", "Gateway:", Edt, Txt, "", kSat, "Rede", ""},
    {B, "SATREDE", "PROXY_CONFIG", "CbSATProxyConfig", "Proxy:", Lst, Pos, "0", kSat, "Rede", "",
     "0 = Não usa proxy\n1 = Proxy com configuração\n2 = Proxy transparente"},
    // The proxy edits are shown disabled; their values go back as read.
    {B, "SATREDE", "PROXY_IP", "EdtSATProxyIP", "Número IP:", Edt, Txt, "", kSat, "Rede", "", "", "",
     TCondicao::Sempre, TChaveEmb::Nenhuma, 0, true},
    {B, "SATREDE", "PROXY_PORTA", "EdtSATProxyPorta", "Porta:", Edt, Txt, "", kSat, "Rede", "", "", "",
     TCondicao::Sempre, TChaveEmb::Nenhuma, 0, true},
    {B, "SATREDE", "PROXY_USUARIO", "EdtSATProxyUsuario", "Usuário:", Edt, Txt, "", kSat, "Rede", "", "", "",
     TCondicao::Sempre, TChaveEmb::Nenhuma, 0, true},
    {B, "SATREDE", "PROXY_SENHA", "EdtSATProxySenha", "Senha:", Pwd, Emb, "", kSat, "Rede", "", "", "",
     TCondicao::Sempre, TChaveEmb::Sat, 0, true},

    // ---- B. section NFE ----
    {B, "NFE", "VERSAO_EVENTO_CANCELA", "EdtNFEventoCanc", "Versão Evento Cancelamento:", Edt, Txt, "1.00", kNotas,
     "SISTEMA"},
    {B, "NFE", "VERSAO_EVENTO_CARTA", "EdtNFEventoCarta", "Versão Evento Carta:", Edt, Txt, "1.00", kNotas, "SISTEMA"},
    {B, "NFE", "VERSAO_EVENTO_EPEC", "EdtNFEventoEPEC", "Versão Evento EPEC:", Edt, Txt, "1.00", kNotas, "SISTEMA"},
    {B, "NFE", "VERSAO_EVENTO_MANIF", "EdtNFEventoManif", "Versão Evento Manifesto:", Edt, Txt, "1.00", kNotas,
     "SISTEMA"},
    {B, "NFE", "PEDECPFNOTA", "CkPedeCPFPDV", "Pedir CPF do cliente quando emitir NFC-e para consumidor no PDV", Chk,
     Bool, "1", kNotas, "SISTEMA", "", "", "", Nunca},
    {B, "NFE", "OCULTAMSGNOTAPDV", "CkOcultaMensagemNotaPDV",
     "Ocultar mensagem de aviso ao emitir nota eletrônica no PDV quando a nota for enviada com sucesso", Chk, Bool, "0",
     kNotas, "SISTEMA"},
    {B, "NFE", "AMBIENTE", "RGAmbiente", "Ambiente", Lst, Pos, "0", kNotas, "SISTEMA", "", "1. PRODUÇÃO\n2. TESTE"},
    {B, "NFE", "PROXYHOST", "EdtProxyHost", "HOST:", Edt, Txt, "", kNotas, "CONEXÃO", "Proxy"},
    {B, "NFE", "PROXYPORT", "EdtProxyPort", "PORTA:", Edt, Txt, "", kNotas, "CONEXÃO", "Proxy"},
    {B, "NFE", "PROXYUSER", "EdtProxyUser", "USUÁRIO:", Edt, Txt, "", kNotas, "CONEXÃO", "Proxy"},
    {B, "NFE", "PROXYPASS", "EdtProxyPass", "SENHA:", Pwd, Emb, "", kNotas, "CONEXÃO", "Proxy", "", "",
     TCondicao::Sempre, TChaveEmb::Proxy},
    {B, "NFE", "CAMINHODANFEXML", "EdtCaminhoDanfeXML",
     "Local onde serão salvos o DANFE e o XML, caso selecionada a opção 6 na configuração acima:", Edt, Pasta, "",
     kNotas, "DANFE E XML"},

    // ---- B. section NFE_CONEXAO ----
    {B, "NFE_CONEXAO", "TENTATIVAS", "EdtConTentativas", "Tentativas de de consulta após envio da nota (padrão 5):",
     Num, Int, "5", kNotas, "CONEXÃO", "Tentativas e Tempo de Resposta"},
    {B, "NFE_CONEXAO", "TIMEOUT", "EdtConTimeout", "Tempo de resposta, em segundos (padrão 15):", Num, Int, "15",
     kNotas, "CONEXÃO", "Tentativas e Tempo de Resposta"},
    {B, "NFE_CONEXAO", "AGUARDARET", "EdtConAguardarConsulta",
     "Aguardar X segundos antes de consultar retorno (padrão 0):", Num, Int, "0", kNotas, "CONEXÃO",
     "Tentativas e Tempo de Resposta"},
    {B, "NFE_CONEXAO", "INTERVALOTENTATIVAS", "EdtConIntervaloTentativas",
     "Intervalo entre tentativas de consulta, em segundos (padrão 1):", Num, Int, "1", kNotas, "CONEXÃO",
     "Tentativas e Tempo de Resposta"},
    {B, "NFE_CONEXAO", "MOSTRASTATUS", "CkMostraStatusNet",
     "Exibir no PDV a forma de emissão atual da NFC-e e o status da conexão com a internet (apenas caso o PDV esteja "
     "emitindo nota eletrônica)",
     Chk, Bool, "1", kNotas, "CONEXÃO", "Tentativas e Tempo de Resposta", "", "", Nunca},

    // ---- B. section GERAL ----
    {B, "GERAL", "ABREGAVETA", "CkGaveta",
     "Abrir gaveta automaticamente neste computador (requer mini impressora de cupom, consulte modelos clicando em "
     "CONFIGURAR GAVETA). É necessário baixar um módulo disponível na área de downloads em nosso site",
     Chk, Bool, "0", kPdv, kGerais},
    {B, "GERAL", "DESABILITACORES", "CkDesabilitaCores",
     "Desabilitar coloração diferenciada nos grids deste computador (fluxo de caixa, notas e módulos que colorem as "
     "linhas de forma diferente)",
     Chk, Bool, "0", "DIVERSOS", "", "Diversos"},
    {B, "GERAL", "LERPESOAUTO", "CkLerPesoAuto",
     "Ler peso da balança automaticamente após adicionar um produto indicado como sendo de balança (no cadastro)", Chk,
     Bool, "0", kPdv, kGerais},
    {B, "GERAL", "IMPRESSORABOLETO", "CbBoletoImp", "Impressora padrão para boletos:", Imp, Pos, "0", "BOLETOS"},
    {B, "GERAL", "OPERAPERSONALPDV", "CbPdvOperaPersonal",
     "Executar quando acionar a função \"OPERAÇÃO PERSONALIZADA\":", Lst, Pos, "0", kPdv, kGerais, "",
     "00 - COMANDA - ALTERAR DESCONTO\n01 - COMANDA - ALTERAR ACRÉSCIMO\n"
     "02 - COMANDA - ALTERAR TABELA DE PREÇO PARA OS PRÓXIMOS PRODUTOS\n"
     "03 - COMANDA - ALTERAR TABELA DE PREÇO PARA TODOS OS PRODUTOS\n04 - COMANDA - ALTERAR TAXA DE ENTREGA\n"
     "05 - COMANDA - ALTERAR TAXA DE SERVIÇO\n06 - COMANDA - ALTERAR CPF/CNPJ DO CLIENTE\n"
     "07 - COMANDA - ALTERAR OBSERVAÇÕES\n08 - PRODUTO - ALTERAR QUANTIDADE\n09 - PRODUTO - ALTERAR VALOR\n"
     "10 - PRODUTO - ALTERAR DESCONTO\n11 - PRODUTO - ALTERAR ACRÉSCIMO\n12 - PRODUTO - ALTERAR OBSERVAÇÕES"},
    {B, "GERAL", "CALCULADORA", "CkCalc", "Usar tecla F11 para chamar a calculadora (reinicie p/ ter efeito)", Chk, Bool,
     "1", "DIVERSOS", "", "Diversos"},
    {B, "GERAL", "TEF", "cbTef", "Integração TEF:", Lst, Pos, "0", kPdv, kGerais, "", "0 - NÃO USA TEF\n1 - CAPPTA"},

    // ---- C. the certificate settings file ----
    // The three library lists keep their positions, which the file stores;
    // each line names what this platform really runs for that position: the
    // certificates are read with OpenSSL (PFX files), every connection goes
    // through libcurl and the signature is built over libxml2 or by xmlsec.
    {C, "NFE", "CERT1", "EdtCertificado", "Certificado padrão neste computador:", Edt, Txt, "", kNotas, "CERTIFICADO"},
    {C, "NFE", "CERT2", "EdtCertificadoSenha", "Senha certificado:", Pwd, Emb, "", kNotas, "CERTIFICADO", "", "", "",
     TCondicao::Sempre, TChaveEmb::Certificado},
    {C, "NFE", "CERT4", "CkCertVerificaValid", "Verificar validade do certificado", Chk, Bool, "1", kNotas,
     "CERTIFICADO"},
    {C, "NFE", "CERT_CRIPTO", "CbCertCripto", "Biblioteca de criptografia:", Lst, Pos, "2", kNotas, "CERTIFICADO", "",
     "1 - OPENSSL\n2 - OPENSSL\n3 - OPENSSL"},
    {C, "NFE", "CERT_HTTP", "CbCertConexao", "Biblioteca de conexão:", Lst, Pos, "1", kNotas, "CERTIFICADO", "",
     "1 - LIBCURL\n2 - LIBCURL\n3 - LIBCURL\n4 - LIBCURL"},
    {C, "NFE", "CERT_ASSINA", "CbCertAssina", "Biblioteca de assinatura digital:", Lst, Pos, "3", kNotas,
     "CERTIFICADO", "", "1 - LIBXML2\n2 - XMLSEC\n3 - XMLSEC\n4 - LIBXML2"},
    {C, "NFE", "CERT_SEGUR", "CbCertSegur", "Tipo de segurança:", Lst, Pos, "5", kNotas, "CERTIFICADO", "",
     "0 - TODOS\n1 - SSL 2.0\n2 - SSL 3.0\n3 - TLS 1.0\n4 - TLS 1.1\n5 - TLS 1.2\n6 - SSH 2.0"},

    // ---- D. the configuration row: GERAL ----
    {D, "CONFIGURA", "CON_CODIGO_CONSUMIDOR", "VXLookup4", "Cliente padrão (consumidor):", Pes, Chv, "CONSUMIDOR",
     "GERAL", "", "Configurações Gerais", "CONTATOS;CON_CODIGO;CON_NOME"},
    {D, "CONFIGURA", "FUN_CODIGO_CAIXA", "VXLookup5", "Funcionário padrão (caixa):", Pes, Chv, "CAIXA", "GERAL", "",
     "Configurações Gerais", "FUNCIONARIOS;FUN_CODIGO;FUN_NOME"},
    {D, "CONFIGURA", "CFG_CALCULOLUCRO", "VXComboRadioBox1", "Cálculo de lucro dos produtos:", Lst, Val, "0", "GERAL",
     "", "Configurações Gerais",
     "0 - S/ CUSTO (EX.: CUSTO = $8 / VENDA = $10 / LUCRO = 25%)\n1 - S/ VENDA (EX.: CUSTO = $8 / VENDA = $10 / LUCRO = "
     "20%)"},
    {D, "CONFIGURA", "CFG_PDV_BLOQESTOQUEZERO", "VXComboRadioBox3",
     "Bloqueio de estoque (não bloqueia produtos tipo serviço e genérico):", Lst, Val, "0", "GERAL", "",
     "Configurações Gerais",
     "0 - NÃO BLOQUEAR\n1 - BLOQUEAR REVENDIDOS (NÃO BLOQUEIA PROD. PRÓPRIOS)\n2 - BLOQUEAR TODOS"},
    {D, "CONFIGURA", "CFG_PIXCONTA", "DBEdit18", "Conta financeira para lançamento de venda no PIX:", Mai, Txt, "BANCO",
     "GERAL", "", "Configurações Gerais"},
    {D, "CONFIGURA", "CFG_PADRAOVENDA", "DBCheckBox2",
     "Salvar vendas por padrão com status FECHADO (não funciona para vendas a consumidor no PDV, desmarque caso faça "
     "mais orçamentos)",
     Chk, M01, "0", "GERAL", "", "Configurações Gerais"},
    {D, "CONFIGURA", "CFG_VENDA_NAOPRODUZIRCAIXA", "CkAutoProduz",
     "Quando a forma de entrega da venda for CAIXA, não fazer produção automática", Chk, M01, "0", "GERAL", "",
     "Configurações Gerais", "", "", Prod},
    {D, "CONFIGURA", "CFG_BLOQ_CLIENTECPF", "DBCheckBox10", "Bloquear cadastro de clientes duplicados (CPF/CNPJ).", Chk,
     M01, "0", "GERAL", "", "Configurações Gerais"},
    {D, "CONFIGURA", "CFG_FORMASVENDABLOQ", "DBCheckBox11",
     "Se o total da venda for diferente das formas de pagamento somar diferença ao campo dinheiro. Caso desmarque, o "
     "sistema exibirá uma mensagem de erro pedindo a correção, mas apenas quando a venda for alterada e apenas dentro do "
     "retaguarda.",
     Chk, M01, "0", "GERAL", "", "Configurações Gerais"},

    // ---- D. NOTAS FISCAIS / SISTEMA ----
    {D, "CONFIGURA", "CFG_NFE_TOKENID", "DBEdit24", "Identificador do CSC (código de segurança do contribuinte):", Edt,
     Txt, nullptr, kNotas, "SISTEMA"},
    // Not data-aware: the column holds the scrambled text.
    {D, "CONFIGURA", "CFG_NFE_TOKEN", "DBEdit26", "CSC (Código de Segurança do Contribuinte):", Edt, Emb, nullptr,
     kNotas, "SISTEMA", "", "", "", TCondicao::Sempre, TChaveEmb::Csc, 0, false, true},
    {D, "CONFIGURA", "CFG_NFE_VERSAO", "DBComboBox3", "Versão da NF-e/NFC-e:", LstL, Val, "4.00", kNotas, "SISTEMA", "",
     "4.00", "4.00"},
    {D, "CONFIGURA", "CFG_NFE_MODELOPDV", "VXComboRadioBox2", "Qual modelo de nota emitir no PDV:", Lst, Val, "65",
     kNotas, "SISTEMA", "", "NF-E MODELO 55\nNFC-E MODELO 65", "55\n65"},
    {D, "CONFIGURA", "CFG_REGRACANCELANOTA", "VXComboRadioBox29",
     "Quando uma nota for cancelada, qual ação deve ser feita com relação a venda que a gerou:", Lst, Val, "0", kNotas,
     "SISTEMA", "",
     "0 - DESVINCULAR A VENDA, PERMITINDO A EMISSÃO DE OUTRA NOTA PARA A VENDA\n"
     "1 - APAGAR A VENDA DO SISTEMA, CUIDADO POIS NÃO PODERÁ RECUPERAR A VENDA E O FINANCEIRO"},
    {D, "CONFIGURA", "CFG_NFE_IMPRIMEDESCONTO", "VXComboRadioBox30", "Quando houver desconto no produto:", Lst, Val, "0",
     kNotas, "SISTEMA", "",
     "0 - SEGUIR O LAYOUT PADRÃO DE IMPRESSÃO\n"
     "1 - IMPRIMIR CUPOM COM DETALHAMENTO DOS DESCONTOS APÓS O DANFE (SOMENTE NFC-e MODELO 65)\n"
     "2 - ADICIONAR O DESCONTO NAS INFORMAÇÕES ADICIONAIS DO PRODUTO, PARA IMPRESSÃO NO DANFE, ABAIXO DO PRODUTO"},
    {D, "CONFIGURA", "CFG_NFE_CAMPOSFATOBRIGATORIOS", "DBCheckBox18",
     "Campos do grupo \"Fatura\" obrigatórios no XML da NF-e 4.00", Chk, M01, "0", kNotas, "SISTEMA"},
    {D, "CONFIGURA", "CFG_NFE_REJEICAO938", "DBCheckBox7", "Forçar campos no xml para evitar Rejeição 938", Chk, M01,
     "1", kNotas, "SISTEMA"},
    {D, "CONFIGURA", "CFG_NFE_IMPOSTONOTA", "DBCheckBox28", "Calcular tributos aproximados na nota (lei 12.741/12)", Chk,
     SimN, "itemNao", kNotas, "SISTEMA"},
    {D, "CONFIGURA", "CFG_NFE_FUNCIONARIOVENDA", "DBCheckBox26",
     "Quando emitir nota de uma venda, incluir funcionário nas informações complementares da nota, para imprimir no "
     "danfe",
     Chk, M01, "1", kNotas, "SISTEMA"},
    {D, "CONFIGURA", "CFG_NOTA_GERAPARCELAVENDA", "DBCheckBox27",
     "Gerar parcelas a nota fiscal automaticamente se a venda for paga integralmente na forma parcelado", Chk, M01, "1",
     kNotas, "SISTEMA"},
    {D, "CONFIGURA", "CFG_PDV_TRANSPORTADORA", "DBCheckBox29",
     "Quando for emitida NFC-e de venda com entrega pelo PDV, utilizar dados da própria empresa como sendo a "
     "transportadora",
     Chk, M01, "0", kNotas, "SISTEMA"},
    {D, "CONFIGURA", "CFG_NFE_TIMEZONE", "VXComboRadioBox19", "Definição do UTC do XML:", Lst, Val, "0", kNotas,
     "SISTEMA", "",
     "0 - CAPTURAR DO COMPUTADOR\n1 - CALCULAR INTERNAMENTE\n2 - DEFINIR MANUALMENTE (AO LADO)"},
    {D, "CONFIGURA", "CFG_NFE_TIMEZONESTR", "DBEdit5", "UTC (ex.: -03:00):", Edt, Txt, nullptr, kNotas, "SISTEMA"},

    // ---- D. NOTA FISCAL ----
    {D, "CONFIGURA", "NFA_CODIGO", "VXLookup1", "Tabela Imposto NF-e Interna:", Pes, Chv, "EXEMPLO - NF-E DENTRO ESTADO",
     kNotas, "NOTA FISCAL", "", kAliquota},
    {D, "CONFIGURA", "NFA_CODIGO_INTER", "VXLookup6", "Tabela Imposto NF-e Interestadual:", Pes, Chv,
     "EXEMPLO - NF-E INTERESTADUAL", kNotas, "NOTA FISCAL", "", kAliquota},
    {D, "CONFIGURA", "NFA_CODIGO_NFCE", "VXLookup8", "Tabela Imposto NFC-e ou SAT CF-e:", Pes, Chv,
     "EXEMPLO - NFC-E / SAT CF-E", kNotas, "NOTA FISCAL", "", kAliquota},
    {D, "CONFIGURA", "CFG_NFE_NATUREZA", "DBEdit7", "Natureza de Operação Padrão p/ Notas de Venda:", Mai, Txt, "VENDA",
     kNotas, "NOTA FISCAL"},
    {D, "CONFIGURA", "CFG_NOTASERIE", "DBEdit14", "Série NF-e:", Edt, Txt, "001", kNotas, "NOTA FISCAL"},
    {D, "CONFIGURA", "CFG_NOTASERIEC", "DBEdit23", "Série NFC-e:", Edt, Txt, "001", kNotas, "NOTA FISCAL"},
    {D, "CONFIGURA", "CFG_NFE_CPFAUTMOD", "VXComboRadioBox18", "Incluir lista de CPF/CNPJ autorizados na nota:", Lst, Val,
     nullptr, kNotas, "NOTA FISCAL", "",
     "0 - NÃO INCLUIR\n1 - INCLUIR PARA NF-E e NFC-E\n2 - INCLUIR APENAS PARA NF-E\n3 - INCLUIR APENAS PARA NFC-E"},
    {D, "CONFIGURA", "CFG_NFE_CPFAUT", "DBMemo2", "Lista de CPF/CNPJ autorizados na nota (1 por linha):", Mem, Txt,
     nullptr, kNotas, "NOTA FISCAL"},

    // ---- D. DANFE E XML ----
    {D, "CONFIGURA", "CFG_DANFE_NFCE_MODELO", "VXComboRadioBox4", "DANFE NFC-e:", Lst, Val, "0", kNotas, "DANFE E XML",
     "", "0 - CUPOM\n1 - CUPOM ECOLÓGICO (SEM PRODUTOS)"},
    {D, "CONFIGURA", "CFG_NFE_IMPRMAIL", "VXComboRadioBox13",
     "Ao ser questionado sobre a impressão de danfe ou envio de xml automaticamente:", Lst, Val, nullptr, kNotas,
     "DANFE E XML", "",
     "0 - IMPRIMIR DANFE E ENVIA XML POR E-MAIL\n1 - APENAS IMPRIME DANFE\n2 - APENAS ENVIA XML POR E-MAIL\n"
     "3 - NÃO FAZ NADA\n4 - ENVIA DANFE E XML POR E-MAIL\n5 - ENVIA SOMENTE DANFE POR E-MAIL\n"
     "6 - SALVAR DANFE E XML EM ARQUIVO"},
    {D, "CONFIGURA", "CFG_NFE_DANFE_E_EMAIL", "DBCheckBox15",
     "Ao gerar/transmitir nota no retaguarda, questionar sobre impressão de danfe e envio de xml por e-mail para o "
     "cliente",
     Chk, M01, "1", kNotas, "DANFE E XML"},
    {D, "CONFIGURA", "CFG_DANFE_NFCE_CONT", "DBCheckBox8",
     "Imprimir 2 vias do DANFE NFC-e quando transmitido em contingência", Chk, M01, "0", kNotas, "DANFE E XML"},
    {D, "CONFIGURA", "CFG_NFE_IMPFONEDANFENFCE", "DBCheckBox17",
     "Imprimir telefone da empresa no cabeçalho do danfe da NFC-e", Chk, M01, "1", kNotas, "DANFE E XML"},
    {D, "CONFIGURA", "CFG_NFE_IMPIEDANFENFCE", "DBCheckBox19",
     "Imprimir inscrição estadual da empresa no cabeçalho do danfe da NFC-e", Chk, M01, "1", kNotas, "DANFE E XML"},
    {D, "CONFIGURA", "CFG_PDV_QRCODEALIN", "DBCheckBox21",
     "Caso largura do cupom seja superior a 70mm, imprimir QRCODE à esquerda no DANFE da NFC-e", Chk, M01, "0", kNotas,
     "DANFE E XML"},

    // ---- D. NFS-e ----
    {D, "CONFIGURA", "CFG_NFSE_USUARIO", "DBEdit27", "Usuário Web (NFS-e):", Edt, Txt, nullptr, kNotas, "NFS-e"},
    // Not data-aware: the column holds the scrambled text.
    {D, "CONFIGURA", "CFG_NFSE_SENHA", "EdtNFSESenha", "Senha Web (NFS-e):", Pwd, Emb, nullptr, kNotas, "NFS-e", "", "",
     "", TCondicao::Sempre, TChaveEmb::Nfse},
    {D, "CONFIGURA", "CFG_NFSE_SINCRONO", "DBCheckBox12", "Envio de NFS-e em modo asíncrono", Chk, M01, "0", kNotas,
     "NFS-e"},
    {D, "CONFIGURA", "CFG_NFSE_NOMEPREF", "DBEdit11", "Nome da prefeitura, para impressão do título do DANFSE:", Edt,
     Txt, nullptr, kNotas, "NFS-e"},

    // ---- D. FORMA DE EMISSÃO E CONTINGÊNCIA ----
    {D, "CONFIGURA", "CFG_NFE_FORMAEMISSAO", "VXComboRadioBox6", "Forma de Emissão:", Lst, Val, "1", kNotas, kEmissao,
     "Emissão de NF-e modelo 55",
     "NORMAL\nCONTINGÊNCIA FS-IA\nCONTINGÊNCIA SCAN\nCONTINGÊNCIA EPEC\nCONTINGÊNCIA FS-DA\nCONTINGÊNCIA SVC-AN\n"
     "CONTINGÊNCIA SVC-RS",
     "1\n2\n3\n4\n5\n6\n7"},
    {D, "CONFIGURA", "CFG_NFE_CONTDATA", "VXEdit1", "Data Contingência:", Dat, Txt, nullptr, kNotas, kEmissao,
     "Emissão de NF-e modelo 55"},
    {D, "CONFIGURA", "CFG_NFE_CONTHORA", "VXEdit2", "Hora Contingência:", Hor, Txt, nullptr, kNotas, kEmissao,
     "Emissão de NF-e modelo 55"},
    {D, "CONFIGURA", "CFG_NFE_CONTMOTIVO", "DBEdit25", "Motivo Contingência (até 256 caracteres):", Edt, Txt, nullptr,
     kNotas, kEmissao, "Emissão de NF-e modelo 55"},
    {D, "CONFIGURA", "CFG_NFCE_FORMAEMISSAO", "VXComboRadioBox24", "Forma de Emissão:", Lst, Val, "1", kNotas, kEmissao,
     "Emissão de NFC-e modelo 65", "NORMAL\nCONTINGÊNCIA EPEC\nCONTINGÊNCIA OFF-LINE DA NFC-E", "1\n4\n9"},
    {D, "CONFIGURA", "CFG_NFCE_CONTDATA", "VXEdit3", "Data Contingência:", Edt, Txt, nullptr, kNotas, kEmissao,
     "Emissão de NFC-e modelo 65"},
    {D, "CONFIGURA", "CFG_NFCE_CONTHORA", "VXEdit4", "Hora Contingência:", Edt, Txt, nullptr, kNotas, kEmissao,
     "Emissão de NFC-e modelo 65"},
    {D, "CONFIGURA", "CFG_NFCE_CONTMOTIVO", "DBEdit8", "Motivo Contingência (até 256 caracteres):", Edt, Txt, nullptr,
     kNotas, kEmissao, "Emissão de NFC-e modelo 65"},
    {D, "CONFIGURA", "CFG_NFCEC_CONTAUTOJUST", "DBEdit9",
     "Contingência off-line da NFC-e automática - Motivo da Contingência (até 256 caracteres):", Edt, Txt, nullptr,
     kNotas, kEmissao, "Emissão de NFC-e modelo 65"},
    {D, "CONFIGURA", "CFG_NFCE_CONTTRATATIMEOUT", "VXComboRadioBox26",
     "Caso ocorra falha na conexão ao emitir NFC-e no PDV:", Lst, Val, "0", kNotas, kEmissao,
     "Emissão de NFC-e modelo 65",
     "0 - NÃO FAZER NADA\n"
     "1 - GERAR OUTRA NOTA COMO OFF-LINE E ALTERA O STATUS DA ATUAL PARA \"PENDENTE DE VERIFICAÇÃO\"\n"
     "2 - GERAR OUTRA NOTA COMO OFF-LINE E ATIVAR A CONTINGÊNCIA OFF-LINE"},
    {D, "CONFIGURA", "CFG_NFCE_CONTTRATAERRORETORNO", "DBCheckBox16",
     "Caso o erro de transmissão ocorra no webservice NFERETAUTORIZACAO, não emitir nota em contingência para evitar "
     "duplicidade",
     Chk, M01, "1", kNotas, kEmissao, "Emissão de NFC-e modelo 65"},
    {D, "CONFIGURA", "CFG_PDV_RETRANSMITE", "VXComboRadioBox25",
     "Caso ocorra falha na conexão, tentar retransmitir a NFC-e no PDV:", Lst, Val, "0", kNotas, kEmissao,
     "Emissão de NFC-e modelo 65",
     "0 - NÃO RETRANSMITIR\n1 - TENTAR REENVIAR 1 VEZ\n2 - TENTAR REENVIAR 2 VEZES\n3 - TENTAR REENVIAR 3 VEZES"},

    // ---- D. CONEXÃO and MDF-e ----
    {D, "CONFIGURA", "CFG_NFE_SINCRONO", "DBCheckBox13",
     "Envio de NF-e em modo assíncrono (NFC-e são enviadas em modo síncrono)", Chk, M01, "0", kNotas, "CONEXÃO"},
    {D, "CONFIGURA", "CFG_MDFE_VERSAO", "DBEdit21", "Versão:", Edt, Txt, "3.00", kNotas, "MDF-e"},
    {D, "CONFIGURA", "CFG_MDFE_SERIE", "DBEdit22", "Série:", Edt, Txt, "0", kNotas, "MDF-e"},
    {D, "CONFIGURA", "CFG_MDFE_INDCANALVERDE", "DBCheckBox22", "Projeto Canal Verde", Chk, M01, "1", kNotas, "MDF-e"},
    {D, "CONFIGURA", "CFG_MDFE_SINCRONO", "DBCheckBox5", "Envio em modo assíncrono", Chk, M01, "1", kNotas, "MDF-e"},

    // ---- D. SAT CF-e ----
    {D, "CONFIGURA", "CFG_SAT_INDREGRA", "VXComboRadioBox27", "Regra de Cálculo:", Lst, Val, "0", kSat,
     "Configurações CF-e", "", "ARREDONDAMENTO\nTRUNCAMENTO (APENAS COMBUSTÍVEIS)", "0\n1"},
    {D, "CONFIGURA", "CFG_CFE_IMPOSTOSAT", "DBCheckBox32", "Calcular tributos aproximados na nota (lei 12.741/12)", Chk,
     SimN, "itemNao", kSat, "Configurações CF-e"},

    // ---- D. PDV / CONFIGURAÇÕES GERAIS ----
    {D, "CONFIGURA", "CFG_PDV_VIRADIA", "VXComboRadioBox7", "Como controlar a abertura diária de caixa p/ uso do PDV?",
     Lst, Val, "0", kPdv, kGerais, "",
     "0 = ABRIR E FECHAR TODOS OS DIAS\n1 = PERMITIR FECHAMENTO NO DIA SEGUINTE\n2 = PERMITIR FECHAMENTO QUANDO QUISER"},
    {D, "CONFIGURA", "CFG_PDV_BALANCA", "DBEdit10",
     "Configuração de leitura de códigos na balança (clique no botão p/ detalhes):", LstL, Val, "$APPPPPPQQQQQA", kPdv,
     kGerais, "",
     "$#PPPPPPQQQQQ\n$PPPPPPQQQQQ\n#PPPPPPQQQQQ\nPPPPPPQQQQQ\n$A#PPPPPPQQQQQ\n$APPPPPPQQQQQ\n#APPPPPPQQQQQ\n"
     "APPPPPPQQQQQ\nD$#PPPPPPQQQQQ\nE$#PPPPPPQQQQQ\nDE$#PPPPPPQQQQQ",
     "$#PPPPPPQQQQQ\n$PPPPPPQQQQQ\n#PPPPPPQQQQQ\nPPPPPPQQQQQ\n$A#PPPPPPQQQQQ\n$APPPPPPQQQQQ\n#APPPPPPQQQQQ\n"
     "APPPPPPQQQQQ\nD$#PPPPPPQQQQQ\nE$#PPPPPPQQQQQ\nDE$#PPPPPPQQQQQ"},
    {D, "CONFIGURA", "CFG_PDV_CREDFUNGAV", "VXComboRadioBox16",
     "Ao lançar crédito/débito de funcionário com movimento na gaveta:", Lst, Val, "0", kPdv, kGerais, "",
     "0 = CRÉDITO FUNCIONÁRIO = CRÉDITO GAVETA / DÉBITO FUNCIONÁRIO = DÉBITO GAVETA\n"
     "1 = CRÉDITO FUNCIONÁRIO = DÉBITO GAVETA / DÉBITO FUNCIONÁRIO = CRÉDITO GAVETA\n"
     "2 = CRÉDITOS E DÉBITOS DE FUNCIONÁRIOS SEMPRE CAEM COMO CRÉDITO NA GAVETA\n"
     "3 = CRÉDITOS E DÉBITOS DE FUNCIONÁRIOS SEMPRE CAEM COMO DÉBITO NA GAVETA"},
    {D, "CONFIGURA", "CFG_PDV_ENTREGAPADRAO", "VXComboRadioBox15",
     "Forma de entrega padrão em vendas para cliente cadastrado:", Lst, Val, "0", kPdv, kGerais, "",
     "0 = CAIXA\n1 = VEM BUSCAR\n2 = DELIVERY (HOJE)\n3 = ROMANEIO (DIAS SEGUINTES)"},
    {D, "CONFIGURA", "CFG_PDV_FECHACOMANDAS", "VXComboRadioBox23", "Fechamento do caixa com comandas abertas:", Lst, Val,
     "0", kPdv, kGerais, "", "0 - PERMITIR\n1 - BLOQUEAR\n2 - PERMITIR, PORÉM AVISAR COM MENSAGEM NA TELA"},
    {D, "CONFIGURA", "CFG_PDV_COMISSAOPRODUTO", "VXComboRadioBox28", "Comissão para funcionários sobre as vendas no PDV:",
     Lst, Val, "0", kPdv, kGerais, "",
     "0 = A COMISSÃO É FEITA POR VENDA\n1 = A COMISSÃO É POR PRODUTO, PARA O FUNCIONÁRIO QUE ADICIONOU O PRODUTO"},
    {D, "CONFIGURA", "CFG_PDV_VENDESERVICO", "DBCheckBox25", "Permitir venda de produtos do tipo SERVIÇO no PDV", Chk,
     M01, "0", kPdv, kGerais},
    {D, "CONFIGURA", "CFG_PDV_PEDENUMCOMANDA", "DBCheckBox20", "Ao entrar no PDV, pedir número de comanda padrão", Chk,
     M01, "0", kPdv, kGerais},
    {D, "CONFIGURA", "CFG_PDV_MOSTRANOMEBUSCA", "DBCheckBox9",
     "Exibir na tela principal o campo para pesquisa de produto por nome", Chk, M01, "0", kPdv, kGerais},
    {D, "CONFIGURA", "CFG_PDV_PERMITEDUPLICARVENDA", "DBCheckBox30",
     "Permite duplicação de venda em caso de erro ao fechar comanda", Chk, M01, "0", kPdv, kGerais},
    {D, "CONFIGURA", "CFG_PDV_CAPTURATROCOABRE", "DBCheckBox31", "Capturar valor de abertura (troco) ao abrir o caixa do dia",
     Chk, M01, "0", kPdv, kGerais},

    // ---- D. PDV / COMANDA ----
    {D, "CONFIGURA", "CFG_PDV_ACAOABRIRCOM", "VXComboRadioBox8", "Ações a realizar quando abrir uma comanda no PDV:", Lst,
     Val, "0", kPdv, "COMANDA", "",
     "0 = ABRIR COMANDA NORMALMENTE\n1 = SOLICITAR SELEÇÃO DE FUNCIONÁRIO\n2 = SOLICITAR SELEÇÃO DE CLIENTE\n"
     "3 = SOLICITAR SELEÇÃO DE CLIENTE E FUNCIONÁRIO\n4 = SOLICITAR NOME DO CLIENTE (NÃO PRECISA ESTAR CADASTRADO)\n"
     "5 = SOLICITAR SELEÇÃO DE FUNCIONÁRIO E NOME DO CLIENTE\n6 = SELECIONAR CLIENTE E CANCELAR COMANDA CASO NÃO "
     "SELECIONE\n7 = SOLICITA NOME DO CLIENTE E CANCELA COMANDA CASO NÃO INDIQUE (NÃO PRECISA CADASTRO)\n"
     "8 = SELECIONAR FUNCIONÁRIO E CANCELAR COMANDA CASO NÃO SELECIONE"},
    {D, "CONFIGURA", "CFG_PDV_SELCOMANDA", "VXComboRadioBox10", "Como selecionar comandas no PDV?", Lst, Val, "0", kPdv,
     "COMANDA", "",
     "0 = APENAS PRESSIONANDO \"C+NÚMERO\"\n1 = QUANDO O CÓD. PRODUTO NÃO EXISTIR ELE É A COMANDA"},
    {D, "CONFIGURA", "CFG_PDV_TROCACOMANDAFUN", "VXComboRadioBox11",
     "Quando sair de uma comanda de funcionário com produtos na lista:", Lst, Val, "0", kPdv, "COMANDA", "",
     "0 = MANTER PRODUTOS, ATÉ FECHAR OU CANCELAR COMANDA\n1 = CONFIRMAR FECHAMENTO DA COMANDA AUTOMATICAMENTE\n"
     "2 = CANCELAR COMANDA AUTOMATICAMENTE"},
    {D, "CONFIGURA", "CFG_PDV_VALORMAXCOMANDA", "DBEdit13", "Valor máximo de uma comanda:", Edt, Txt, "0", kPdv,
     "COMANDA"},
    {D, "CONFIGURA", "CFG_PDV_AUTOCANCELACOM", "DBCheckBox1", "Auto cancelar comanda ao sair dela sem adicionar produtos",
     Chk, M01, nullptr, kPdv, "COMANDA"},
    {D, "CONFIGURA", "CFG_PDV_FORMATXENTREGA", "VXComboRadioBox20", "Aplicação da taxa de entrega:", Lst, Val, "1", kPdv,
     "COMANDA", "",
     "1 - COBRAR PARA TODAS AS VENDAS (EXCETO CONSUMIDOR)\n2 - COBRAR SE A FORMA DE ENTREGA FOR DIFERENTE DE CAIXA"},

    // ---- D. PDV / PRODUTO ----
    {D, "CONFIGURA", "CFG_PDV_COMPLEMENTO", "VXComboRadioBox9",
     "Ao adicionar um \"complemento\" (produto vinculado a outro):", Lst, Val, "1", kPdv, "PRODUTO", "",
     "0 = LISTAR COMO ITEM VENDIDO NA IMPRESSÃO\n1 = AGRUPAR COM PRODUTO COMPLEMENTADO NA IMPRESSÃO"},
    {D, "CONFIGURA", "CFG_PDV_AUTOALTERAPROD", "DBCheckBox6",
     "Ao adicionar produto no PDV, abrir tela de alteração automaticamente", Chk, M01, "1", kPdv, "PRODUTO"},
    {D, "CONFIGURA", "CFG_PDV_PEDETABELA", "DBCheckBox24", "Ao adicionar produto no PDV, solicitar qual tabela de preço usar",
     Chk, M01, "1", kPdv, "PRODUTO"},
    {D, "CONFIGURA", "CFG_PDV_ACAOADDPROD", "VXComboRadioBox22", "Após adicionar um produto, ir para a comanda:", Lst,
     Val, "1", kPdv, "PRODUTO", "", "1 - FICAR NA COMANDA ATUAL\n2 - IR PARA A COMANDA PADRÃO"},

    // ---- D. PDV / CONSUMAÇÃO and TAXA DE SERVIÇO ----
    {D, "CONFIGURA", "PRO_CODIGO_CONSUMA", "CbConsuma", "Produto para representar consumação (tecle DEL para apagar):",
     Pes, Chv, nullptr, kPdv, "CONSUMAÇÃO", "", kProduto},
    {D, "CONFIGURA", "CFG_PDV_CONSUMAINI", "DBEdit1", "Consumação a partir da comanda nº:", Edt, Txt, "0", kPdv,
     "CONSUMAÇÃO"},
    {D, "CONFIGURA", "CFG_PDV_CONSUMAFIM", "DBEdit3", "Consumação até a comanda nº:", Edt, Txt, "0", kPdv, "CONSUMAÇÃO"},
    {D, "CONFIGURA", "CFG_PDV_COMPADRAOCONSUMA", "CkConsumaPadrao",
     "Lançar consumação na comanda padrão de trabalho do PDV (aquela indicada na abertura do PDV)", Chk, M01, "0", kPdv,
     "CONSUMAÇÃO"},
    {D, "CONFIGURA", "CFG_PDV_ACRESCPORC", "DBEdit2", "Taxa de serviço %:", Pct, Txt, "0", kPdv,
     "TAXA DE SERVIÇO (GARÇOM)"},
    {D, "CONFIGURA", "PRO_CODIGO_ACRESCIMO", "VXLookup3",
     "Produto para representar a taxa de acréscimo automático na comanda (tecle DEL para apagar):", Pes, Chv, nullptr,
     kPdv, "TAXA DE SERVIÇO (GARÇOM)", "", kProduto},
    {D, "CONFIGURA", "CFG_PDV_ACRESCOMANDAINI", "DBEdit16", "Aplicar a taxa a partir da comanda nº:", Edt, Txt, "0",
     kPdv, "TAXA DE SERVIÇO (GARÇOM)"},
    {D, "CONFIGURA", "CFG_PDV_ACRESCOMANDAFIM", "DBEdit17", "Aplicar a taxa até a comanda nº:", Edt, Txt, "0", kPdv,
     "TAXA DE SERVIÇO (GARÇOM)"},

    // ---- D. DIVERSOS ----
    {D, "CONFIGURA", "CFG_RESERVA_MINUTOS", "EdtReserva1", "Minutos por reserva:", Edt, Txt, "10", "DIVERSOS", "",
     "Diversos", "", "", Res},
    {D, "CONFIGURA", "CFG_RESERVA_MINUTOSALERTA", "EdtReserva2", "Alerta final em minutos:", Edt, Txt, "20", "DIVERSOS",
     "", "Diversos", "", "", Res},
    {D, "CONFIGURA", "CFG_CUPOMPROMO_VALOR", "DBEdit32", "Valor cupom promocional:", Edt, Txt, "0", "DIVERSOS", "",
     "Diversos"},
    {D, "CONFIGURA", "CFG_COTACAO", "DBEdit33", "Cotação da moeda:", Dec3, Txt, nullptr, "DIVERSOS", "", "Diversos"},
    {D, "CONFIGURA", "CFG_LIMITE_DESCONTO", "DBEdit12", "Limite desconto:", Pct, Txt, nullptr, "DIVERSOS", "",
     "Diversos"},
    {D, "CONFIGURA", "CFG_EQUIPAMENTO", "MemEquip", "Características dos equipamentos dos clientes:", Mem, Txt,
     "PROCESSADOR\rPLACA MÃE\rMEMÓRIA\rHD\rPLACA VÍDEO\rMONITOR\rDRIVE CD/DVD", "DIVERSOS", "", "Diversos", "", "",
     Serv},
    {D, "CONFIGURA", "CFG_DEFAULTVALUES", "DBMemo1",
     "Modificar valor padrão de cadastros (campo=valor;requerido, um por linha). Exemplos: VALOR;REQUERIDO - torna o "
     "campo VALOR obrigatório em todos os cadastros. TIPO=1;REQUERIDO - torna o campo tipo obrigatório e atribui o valor "
     "padrão 1 a ele:",
     Mem, Txt, nullptr, "DIVERSOS", "", "Diversos"},
    {D, "CONFIGURA", "CFG_CARTAOAPRAZO", "VXComboRadioBox12", "Vendas a prazo no cartão:", Lst, Val, "0", "DIVERSOS", "",
     "Diversos",
     "0 - USAR CONFIGURAÇÃO DO CADASTRO DO CARTÃO\n1 - VENDER A PRAZO (MOSTRA TELA DE LANÇAMENTO FINANCEIRO)\n"
     "2 - VENDER À VISTA"},
    {D, "CONFIGURA", "CFG_BAIXAMPPROPRIOS", "DBCheckBox3",
     "Por padrão, baixar automaticamente matéria prima de produtos compostos quando estes fazem parte da receita de "
     "outros",
     Chk, M01, "0", "DIVERSOS", "", "Diversos"},
    {D, "CONFIGURA", "CFG_ESTOQUE_ACERTAR", "DBCheckBox4",
     "Sincronizar estoque em tempo real.", Chk, M01, "0", "DIVERSOS", "", "Diversos"},

    // ---- D. IMPRESSORAS / MENSAGENS ADICIONAIS ----
    {D, "CONFIGURA", "CFG_VENDA_TEXTREL", "DBMemo3", "Texto a ser impresso em todas as VENDAS:", Mem, Txt, nullptr,
     kImpressoras, kMensagens},
    {D, "CONFIGURA", "CFG_OS_TEXTENTRADA", "MenSer1", "Texto a ser impresso nas O.S (COMPROVANTE DE ENTRADA):", Mem, Txt,
     nullptr, kImpressoras, kMensagens, "", "", "", Serv},
    {D, "CONFIGURA", "CFG_OS_TEXTORDEM", "MenSer2", "Texto a ser impresso nas O.S (ORDEM DE SERVIÇO DE SAÍDA):", Mem,
     Txt, nullptr, kImpressoras, kMensagens, "", "", "", Serv},
    {D, "CONFIGURA", "CFG_OS_TEXTCHAMADO", "MenSer3", "Texto a ser impresso nas O.S (CHAMADOS):", Mem, Txt, nullptr,
     kImpressoras, kMensagens, "", "", "", Serv},
    {D, "CONFIGURA", "CFG_OS_TEXTVISITA", "MenSer4", "Texto a ser impresso nas O.S (VISITAS):", Mem, Txt, nullptr,
     kImpressoras, kMensagens, "", "", "", Serv},
    {D, "CONFIGURA", "CFG_OS_TEXTORCAM", "MenSer5", "Texto a ser impresso nas O.S (ORÇAMENTOS):", Mem, Txt, nullptr,
     kImpressoras, kMensagens, "", "", "", Serv},
    {D, "CONFIGURA", "CFG_LOCA_TEXTREL", "MenLoc", "Texto a ser impresso em todas as LOCAÇÕES:", Mem, Txt, nullptr,
     kImpressoras, kMensagens, "", "", "", Loca},
    {D, "CONFIGURA", "CFG_CUPOMPROMO_MENS", "DBMemo6", "Mensagem no cupom promocional:", Mem, Txt, nullptr, kImpressoras,
     kMensagens},
    {D, "CONFIGURA", "CFG_TEXTOPROMIS", "DBMemo4",
     "Texto impresso nas promissórias, após o  \"em moeda corrente deste país.\"", Mem, Txt, nullptr, kImpressoras,
     kMensagens},
    {D, "CONFIGURA", "CFG_FATURA_TEXTREL", "DBMemo5", "Texto a ser impresso nas FATURAS:", Mem, Txt, nullptr,
     kImpressoras, kMensagens},
    {D, "CONFIGURA", "CFG_TEXTOSAT", "DBMemo7", "Texto impresso no rodapé dos extratos do SAT CF-e:", Mem, Txt, nullptr,
     kImpressoras, kMensagens, "", "", "", Sat},

    // ---- D. IMPRESSORAS / OUTRAS ----
    {D, "CONFIGURA", "CFG_VENDA_IMPOBS", "CkImpObsVenda",
     "Imprime observações na venda (caso o texto na aba mensagens adicionais esteja em branco)", Chk, M01, "1",
     kImpressoras, "OUTRAS"},
    {D, "CONFIGURA", "CFG_COMPRA_IMPOBS", "DBCheckBox14", "Imprime observ. na compra", Chk, M01, "1", kImpressoras,
     "OUTRAS"},
    {D, "CONFIGURA", "CFG_LOCA_IMPOBS", "CkImpObsLoca",
     "Imprime observ. na locação (caso o texto na aba mensagens adicionais esteja em branco)", Chk, M01, "1",
     kImpressoras, "OUTRAS", "", "", "", Loca},
    {D, "CONFIGURA", "CFG_OS_OBSVISITA", "CkObsOS",
     "Imprimir observações da O.S na visita (impressão em 1 linha na frente de detalhes quando a O.S não tem itens)",
     Chk, M01, "1", kImpressoras, "OUTRAS", "", "", "", Serv},
    {D, "CONFIGURA", "CFG_OS_IMPOBS", "CkImpObsOS",
     "Imprime observ. na o.s (caso o texto na aba mensagens adicionais esteja em branco)", Chk, M01, "1", kImpressoras,
     "OUTRAS", "", "", "", Serv},
    {D, "CONFIGURA", "CFG_IMPOBSFATURA", "DBCheckBox23", "Imprime observações de venda, o.s e locação nas faturas", Chk,
     M01, "1", kImpressoras, "OUTRAS"},
    {D, "CONFIGURA", "CFG_CARNE3VIAS", "VXComboRadioBox21", "Impressão de Carnês:", Lst, Val, "0", kImpressoras,
     "OUTRAS", "",
     "0 - MODELO 1 (3 VIAS)\n1 - MODELO 1 (2 VIAS)\n2 - MODELO 2 (3 VIAS)\n3 - MODELO 2 (2 VIAS)\n"
     "4 - MODELO 3 (2 VIAS)\n5 - CUPOM EM DUAS VIAS"},
    {D, "CONFIGURA", "CFG_CARNETEXTOPROMO", "DBEdit6", "Texto promocional nos carnês (apenas alguns modelos):", Edt, Txt,
     nullptr, kImpressoras, "OUTRAS"},
    {D, "CONFIGURA", "CFG_TITULRELCOMPRA", "EdtTitCompra", "Título relatório de compra:", Edt, Txt, nullptr,
     kImpressoras, "OUTRAS"},
    {D, "CONFIGURA", "CFG_TITULRELVENDA", "DBEdit19", "Título relatório de venda:", Edt, Txt, nullptr, kImpressoras,
     "OUTRAS"},
    {D, "CONFIGURA", "CFG_TITULORELLOCA", "EdtTitLoca", "Título relatório de locação:", Edt, Txt, nullptr, kImpressoras,
     "OUTRAS", "", "", "", Loca},
    {D, "CONFIGURA", "CFG_TITULORELFATURA", "DBEdit15", "Título das faturas:", Edt, Txt, nullptr, kImpressoras,
     "OUTRAS"},

    // ---- D. VIDRAÇARIA ----
    {D, "CONFIGURA", "CFG_PDV_MULT5", "CkMult5",
     "Arredondar 2ª casa decimal das medidas para múltiplos de 5 (1,80 / 1,85 / 1,90 ...) - cálculo de área", Chk, M01,
     "1", "VIDRAÇARIA"},
    {D, "CONFIGURA", "CFG_PDV_MULT5L", "CkMult5L",
     "Arredondar 2ª casa decimal das medidas para múltiplos de 5 (1,80 / 1,85 / 1,90 ...) - cálculo linear", Chk, M01,
     "1", "VIDRAÇARIA"},
    {D, "CONFIGURA", "CFG_3CASAS", "Ck3Casas", "Exibir 3 casas decimais nas medidas dos vidros nos relatórios", Chk, M01,
     "1", "VIDRAÇARIA"},
    {D, "CONFIGURA", "CFG_VENDA_BARCODEETIQ", "CbEtiqProd", "Impressão do código de barras nas etiquetas de produção",
     Lst, Val, "1", "VIDRAÇARIA", "", "",
     "0 - IMPRIMIR CÓDIGO DO PRODUTO\n1 - NÃO IMPRIMIR NADA\n2 - IMPRIMIR NÚMERO DA VENDA"},

    // ---- E. generators shown as last numbers ----
    {E, "", "GEN_NOTASFISCAIS_NUMERO", "EdtNotaNumero", "Número da última NF-e:", Num, Ult, "0", kNotas, "NOTA FISCAL"},
    {E, "", "GEN_NOTASFISCAIS_NUMEROC", "EdtNotaNumeroc", "Número da última NFC-e:", Num, Ult, "0", kNotas,
     "NOTA FISCAL"},
    {E, "", "GEN_NOTASERV_NUMERO", "EdtNFSENumero", "Número do último RPS (NFS-e):", Num, Ult, "0", kNotas, "NFS-e"},
    {E, "", "GEN_NOTASERV_LOTE", "EdtNFSERPS", "Número do Último Lote (NFS-e):", Num, Ult, "0", kNotas, "NFS-e"},
    {E, "", "GEN_MDFE_NUMERO", "EdtMDFNumero", "Número do último MDF-e:", Num, Ult, "0", kNotas, "MDF-e"},
    {E, "", "GEN_FATURA", "EdtFaturaNumero", "Nº últ. fatura:", Num, Ult, "0", kImpressoras, "OUTRAS"},
};
// clang-format on

struct TPerfilCupom
{
    // Replaces the placeholder section "CUPOM" of the table rows. It is the real section name in
    // the file and part of the key under which padrao() asks for a default, so each profile may
    // have a default of its own.
    const char *secao;
    // Appended to the control name so that the copies of one row do not collide: EdtCupLargura
    // becomes EdtCupLarguraCoz1 for the first kitchen printer. The standard profile adds nothing
    // and keeps the bare name.
    const char *sufixo;
    // Bit tested against the mask in a row's perfis column. The four kitchen profiles share one
    // value, so a row cannot be given to a single kitchen printer without a new bit.
    std::uint8_t perfil;
    // Third step of the page path; the text must match the perfil column of a row in kPaginas, or
    // the profile's settings end up on a page that is not listed.
    const char *aba;
    // Takes the place of the group in the table row. On the tab shared by the standard and the
    // fiscal profile it is what keeps the two sets of controls apart.
    const char *grupo;
};

// The six printer profiles in profile order; the fiscal one sits on the
// standard printer's tab.
constexpr std::array<TPerfilCupom, 6> kPerfis{{
    {"CUPOM_PADRAO", "", PerfilPadrao, "IMPRESSORA PADRÃO", "IMPRESSORA DE CUPOM PADRÃO"},
    {"CUPOM_COZINHA1", "Coz1", PerfilCozinhas, "COZINHA 1", "IMPRESSORA DE CUPOM DA COZINHA"},
    {"CUPOM_COZINHA2", "Coz2", PerfilCozinhas, "COZINHA 2", "IMPRESSORA DE CUPOM DA COZINHA"},
    {"CUPOM_COZINHA3", "Coz3", PerfilCozinhas, "COZINHA 3", "IMPRESSORA DE CUPOM DA COZINHA"},
    {"CUPOM_COZINHA4", "Coz4", PerfilCozinhas, "COZINHA 4", "IMPRESSORA DE CUPOM DA COZINHA"},
    {"CUPOM_FISCAL", "NFCe", PerfilFiscal, "IMPRESSORA PADRÃO", "IMPRESSORA DE DANFE NFC-e / CF-e SAT"},
}};

// One page of the settings: a path of one to three steps and the condition that goes with it.
// Paginas() turns it into the same kind of text list that montar() and expandir() give to a
// setting's pagina, so that the two can be matched.
struct TPaginaItem
{
    const char *aba;
    // Blank for a top-level page, but never null, because caminhoDe() looks at the first
    // character.
    const char *interna;
    // Tab of a printer profile, used on the receipt printer page alone and blank elsewhere.
    // Paginas() appends it after the inner page, so it makes sense only where interna is filled
    // in.
    const char *perfil;
    // Belongs to the page, not to the settings on it: Paginas() copies it without passing it on to
    // the pages beneath. The kitchen tabs carry Producao here, and expandir() gives the same
    // condition to their rows, so a change to one calls for a change to the other.
    TCondicao condicao;
};

// The order here is the order Paginas() returns, with a page listed ahead of the pages beneath it.
// A setting put on a page that has no entry here would have a path that matches nothing, so a new
// page needs an entry in addition to its rows. The reverse is allowed: "TX. ENTREGA" is listed
// although no row of kItens names it.
constexpr TPaginaItem kPaginas[] = {
    {"GERAL", "", "", TCondicao::Sempre},
    {kNotas, "", "", TCondicao::NotaFiscal},
    {kNotas, "SISTEMA", "", TCondicao::Sempre},
    {kNotas, "CERTIFICADO", "", TCondicao::Sempre},
    {kNotas, "NOTA FISCAL", "", TCondicao::Sempre},
    {kNotas, "DANFE E XML", "", TCondicao::Sempre},
    {kNotas, "NFS-e", "", TCondicao::Sempre},
    {kNotas, kEmissao, "", TCondicao::Sempre},
    {kNotas, "CONEXÃO", "", TCondicao::Sempre},
    {kNotas, "MDF-e", "", TCondicao::Sempre},
    {kSat, "", "", TCondicao::Sempre},
    {kSat, "Configurações CF-e", "", TCondicao::Sempre},
    {kSat, "Rede", "", TCondicao::Sempre},
    {kPdv, "", "", TCondicao::Sempre},
    {kPdv, kGerais, "", TCondicao::Sempre},
    {kPdv, "COMANDA", "", TCondicao::Sempre},
    {kPdv, "PRODUTO", "", TCondicao::Sempre},
    {kPdv, "CONSUMAÇÃO", "", TCondicao::Consuma},
    {kPdv, "TAXA DE SERVIÇO (GARÇOM)", "", TCondicao::Sempre},
    {"BOLETOS", "", "", TCondicao::Sempre},
    {"DIVERSOS", "", "", TCondicao::Sempre},
    {kImpressoras, "", "", TCondicao::Sempre},
    {kImpressoras, kGerais, "", TCondicao::Sempre},
    {kImpressoras, kCupom, "", TCondicao::Sempre},
    {kImpressoras, kCupom, "IMPRESSORA PADRÃO", TCondicao::Sempre},
    {kImpressoras, kCupom, "COZINHA 1", TCondicao::Producao},
    {kImpressoras, kCupom, "COZINHA 2", TCondicao::Producao},
    {kImpressoras, kCupom, "COZINHA 3", TCondicao::Producao},
    {kImpressoras, kCupom, "COZINHA 4", TCondicao::Producao},
    {kImpressoras, "CONFIRMAÇÕES", "", TCondicao::Sempre},
    {kImpressoras, kMensagens, "", TCondicao::Sempre},
    {kImpressoras, "OUTRAS", "", TCondicao::Sempre},
    {"TX. ENTREGA", "", "", TCondicao::Sempre},
    {"VIDRAÇARIA", "", "", TCondicao::CalculoMedidas},
};

// A remark attached to a page by its path. A page may have more than one, each in a row of its
// own, and most pages have none.
struct TNotaPagina
{
    const char *aba;
    // Blank when the remark belongs to a top-level page, as with DIVERSOS. There is no third step,
    // so a remark cannot be attached to a printer profile's tab.
    const char *interna;
    const char *texto;
};

// CERTIFICADO appears twice, and NotasDaPagina() returns both texts in the order written here. The
// library names in the first remark follow the lists of rows CERT_CRIPTO, CERT_HTTP and
// CERT_ASSINA, so a change to those lists has to be carried over to it.
constexpr TNotaPagina kNotasPaginas[] = {
    // The libraries named are those the lists offer on this platform.
    {kNotas, "CERTIFICADO",
     "Caso seu certificado seja A1 recomendamos usar as bibliotecas OPENSSL, LIBCURL e LIBXML2. Já Neste caso clique "
     "em ABRIR e na segunda opção do menu para carregar seu certificado de arquivo. Já se for A3, use as bibliotecas "
     "OPENSSL, LIBCURL e LIBXML2, e neste caso clique em ABRIR e na primeira opção do menu para selecionar o "
     "certificado A3. Sendo A3 ele precisa estar instalado e conectado no computador."},
    {kNotas, "CERTIFICADO",
     "*observação: a definição do TIPO DE SEGURANÇA vale para qualquer BIBLIOTECA DE CONEXÃO; protocolos "
     "anteriores ao TLS 1.2 são recusados"},
    {"DIVERSOS", "",
     "Observação: será possível conceder desconto acima do limite caso o usuário tenha permissão liberada no "
     "controle de "
     "usuários."},
    {kImpressoras, "CONFIRMAÇÕES",
     "No retaguarda você sempre verá a pergunta indicnado se deseja ou não imprimir. As opções acima "
     "referem-se ao "
     "comportamento do PDV, onde é possível indicar se o sistema deve perguntar, imprimir direto sem "
     "confirmação ou não "
     "imprimir."},
};

// Splits the lines or the values column, which separate their entries with line breaks: kConfirma
// gives three entries. The carriage returns in the default of CFG_EQUIPAMENTO are another matter,
// since defaults do not pass through here.
QStringList linhasDe(const char *texto)
{
    const QString t = QString::fromUtf8(texto);
    // A blank text has to be tested for, because split() on it would return a list with one blank
    // entry instead of an empty list; montar() relies on isEmpty() to know that a row has no
    // values of its own.
    return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
}

// Builds the first one or two steps of a page path. Settings, pages and remarks get theirs from
// this one function, so equal columns give equal lists; a third step, the printer profile's tab,
// is added by the callers.
QStringList caminhoDe(const char *aba, const char *interna)
{
    QStringList c{QString::fromUtf8(aba)};
    // A top-level page gets a list of one text, not of two with a blank second, so a comparison
    // for BOLETOS has to use a list holding that name alone. The pointer is read at once and must
    // not be null.
    if (*interna)
        c << QString::fromUtf8(interna);
    return c;
}

// Makes the working copy of one table row, turning its character constants into Qt strings.
// Labels, pages and lines hold accented text, hence UTF-8. For a row with printer profiles the
// result is a draft: section, control, page and group are still those of the table until
// expandir() corrects them.
TConfiguracao montar(const TConfigItem &i)
{
    TConfiguracao c;
    // A pointer into the table, not a copy, which padrao() and padraoTipado() follow later. That
    // holds because kItens lives as long as the program; calling this with a temporary row would
    // leave the pointer dangling.
    c.item = &i;
    c.secao = QString::fromUtf8(i.secao);
    c.chave = QString::fromUtf8(i.chave);
    c.controle = QString::fromUtf8(i.controle);
    c.rotulo = QString::fromUtf8(i.rotulo);
    c.pagina = caminhoDe(i.aba, i.interna);
    c.grupo = QString::fromUtf8(i.grupo);
    c.linhas = linhasDe(i.linhas);
    c.condicao = i.condicao;
    // Settings of the configuration row store a value for each line, so lines and values have to
    // run in parallel. Lookups are left out, since their line is a description and their value a
    // key from another table. Lists of the other stores do without values unless their rule is
    // NumeroDaLinha, as they save a position, in some rows counted from 1.
    if (i.loja == TLoja::Configura && i.tipo != TControle::Pesquisa) {
        // Values written out in the table win. "NORMAL" and the two lines after it for
        // CFG_NFCE_FORMAEMISSAO pair with 1, 4 and 9, which cannot be read from the texts.
        c.valores = linhasDe(i.valores);
        // Without such values each line supplies its own number, as "0 - NÃO BLOQUEAR" supplies
        // "0". A line with no separator would add a blank entry here, so a list like that needs
        // the values column. Rows without lines, edits and check boxes among them, simply end up
        // with no values.
        if (c.valores.isEmpty())
            for (const QString &l : c.linhas)
                c.valores << NumeroDaLinha(l);
    } else if (i.regra == TRegra::NumeroDaLinha) {
        // The fiscal profile's FORMATO is the case in the table: its three lines give 2, 3 and 4,
        // the numbers the other profiles save for the same formats.
        for (const QString &l : c.linhas)
            c.valores << NumeroDaLinha(l);
    }
    return c;
}

// Turns the table into the final list. Rows without a profile mask are copied in table order; at
// the first row that has one, the whole block of profile rows is written out, profile by profile,
// and later masked rows are passed over. The masked rows stand next to one another in kItens, so
// the block appears where they do.
std::vector<TConfiguracao> expandir()
{
    std::vector<TConfiguracao> out;
    // Set once the profile block is out. Without it each masked row would trigger the block again,
    // and the settings of the printers would be listed as many times as there are such rows.
    bool perfisFeitos = false;
    for (const TConfigItem &i : kItens) {
        if (i.perfis == 0) {
            out.push_back(montar(i));
            continue;
        }
        if (perfisFeitos)
            continue;
        perfisFeitos = true;
        // The profile is the outer loop, so the settings of one printer stay together in the list.
        // The inner loop goes over the whole table again rather than from the current row, picking
        // by the mask alone, so masked rows are found wherever they stand.
        for (const TPerfilCupom &p : kPerfis)
            for (const TConfigItem &j : kItens) {
                // A row is taken when its mask shares a bit with the profile; zero, the mask of
                // ordinary rows, shares none. That is how FORMATO can be in the table twice, one
                // row for the receipt profiles and one for the fiscal profile: as long as the two
                // masks do not overlap, no section gets both.
                if ((j.perfis & p.perfil) == 0)
                    continue;
                TConfiguracao c = montar(j);
                // From here on the copy differs from its row: with CUPOM_COZINHA2, the LARGURA row
                // becomes control EdtCupLarguraCoz2 on the path IMPRESSORAS, IMPRESSORAS DE CUPOM,
                // COZINHA 2. Code that needs the section has to read it from the TConfiguracao and
                // not from item, where it is still "CUPOM".
                c.secao = QString::fromLatin1(p.secao);
                c.controle += QString::fromLatin1(p.sufixo);
                c.pagina << QString::fromUtf8(p.aba);
                c.grupo = QString::fromUtf8(p.grupo);
                // Overrides the condition of the table row for the kitchen printers, so a
                // condition written on a masked row has no effect for these four profiles; the
                // other two keep it.
                if (p.perfil == PerfilCozinhas)
                    c.condicao = TCondicao::Producao;
                out.push_back(c);
            }
    }
    return out;
}

} // namespace tabcfg

// Gives the default as text, before any typing. Three sources are tried in turn: the folder rule,
// the print library's table for rows marked Ini, and the text in the row itself.
QString TConfiguracao::padrao() const
{
    // The folder is worked out when asked for, so the default written in such a row is ignored.
    // CAMINHODANFEXML is the row that uses this rule.
    if (item->regra == TRegra::Pasta)
        return GetDirConfig(QStringLiteral("DANFE/"));
    // Compares addresses, not characters: padrao has to be the very array Ini, so a row of this
    // store with a default spelled out in the table would use that one instead.
    if (item->loja == TLoja::Impressao && item->padrao == tabcfg::Ini) {
        // Asked with the section of this setting, which expandir() has already replaced, so
        // LARGURA is looked up under CUPOM_FISCAL or CUPOM_COZINHA1 and not under the placeholder
        // "CUPOM".
        const char *p = PadraoImpressao(secao.toStdString(), chave.toStdString());
        return QString::fromLatin1(p ? p : "");
    }
    // Rows with nullptr define no default and give a null string, which isNull() tells apart from
    // a default that is merely blank.
    return item->padrao ? QString::fromUtf8(item->padrao) : QString();
}

// Gives the default in the type that suits the rule, so that a setting never saved is read as a
// number, a truth value or a text just as its rule calls for. LerConfiguracaoPrograma() hands the
// result to LoadConfig().
QVariant TConfiguracao::padraoTipado() const
{
    const QString p = padrao();
    switch (item->regra) {
    // Lists, counters and 0/1 marks are integers. The text in the row is already the number to be
    // stored, not the line's place: "2" for MODELODLL is position 2, the third line, and for a
    // rule counting from 1 the same text would mean the second line. toInt() gives 0 for a text
    // that is no number.
    case TRegra::Posicao:
    case TRegra::PosicaoMais1:
    case TRegra::NumeroDaLinha:
    case TRegra::Marca01:
    case TRegra::Inteiro:
    case TRegra::Ultimo:
        return p.toInt();
    // Only the exact text "1" counts as true; "true" or "S" in the table would read as false.
    // Marca01 also belongs to check boxes but stays an integer, so the two rules must not be
    // swapped.
    case TRegra::Booleano:
        return p == QLatin1String("1");
    case TRegra::Decimal:
        return p.toDouble();
    // Covers the remaining rules, among them text, keys, yes or no marks, printer names and
    // scrambled passwords. A default under Embaralhado is passed on as it stands, so one that is
    // not blank would have to be written in scrambled form.
    default:
        return p;
    }
}

// Built once, on the first call, and never changed afterwards. References and pointers to its
// elements stay valid for the rest of the run, which ConfiguracaoPrograma() depends on when it
// hands one out. C++ guarantees a single initialisation even when two threads make the first call
// together.
const std::vector<TConfiguracao> &Configuracoes()
{
    static const std::vector<TConfiguracao> todas = tabcfg::expandir();
    return todas;
}

// Finds a setting of the program's INI file. The store is tested along with the names, since
// section GERAL exists in "impressao.ini" too and section NFE in the certificate file; settings of
// those stores are not found here. Returns null for an unknown pair.
const TConfiguracao *ConfiguracaoPrograma(const QString &secao, const QString &chave)
{
    // A plain search from the start, letter case ignored; the first match wins, so a second row of
    // this store with the same section and key would never be reached. The cost grows with the
    // table, and the SAT sale makes 21 such searches each time it compares its settings.
    for (const TConfiguracao &c : Configuracoes())
        if (c.loja() == TLoja::Programa && c.secao.compare(secao, Qt::CaseInsensitive) == 0 &&
            c.chave.compare(chave, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Reads one workstation setting and fills in its default from the table, so callers give only
// section and key and do not repeat defaults of their own. The value comes as stored: a password
// is still scrambled, and a list gives its position.
QVariant LerConfiguracaoPrograma(const QString &secao, const QString &chave)
{
    const TConfiguracao *c = ConfiguracaoPrograma(secao, chave);
    // A pair missing from the table points to the calling code and not to the user's file, so it
    // is reported instead of being answered with a blank value. The SAT sale calls with fixed
    // names; renaming a key in kItens without changing them there ends in this exception.
    if (!c)
        throw rtl::Exception(QStringLiteral("Configuração desconhecida: ") + secao + QLatin1Char('/') + chave);
    // Section and key are passed in the table's spelling and not in the caller's, so the letter
    // case used for the search does not matter further on.
    const QVariant v = LoadConfig(c->secao, c->chave, c->padraoTipado());
    // A folder saved as blank or as spaces counts as not set, even though the key exists. padrao()
    // then gives the standard folder, so callers of a folder setting are spared the test. Other
    // rules return a blank value unchanged.
    if (c->regra() == TRegra::Pasta && v.toString().trimmed().isEmpty())
        return c->padrao();
    return v;
}

// Returns the pages in the order of kPaginas, built once like Configuracoes(). The conditions are
// handed over with them, and leaving out a page whose condition fails is up to the caller.
const std::vector<TPagina> &Paginas()
{
    static const std::vector<TPagina> todas = [] {
        std::vector<TPagina> out;
        for (const tabcfg::TPaginaItem &p : tabcfg::kPaginas) {
            // Same building block as in montar(), so a page's path and that of the settings on it
            // come out equal.
            QStringList c = tabcfg::caminhoDe(p.aba, p.interna);
            // Third step for the printer profiles, after the two that caminhoDe() supplied:
            // IMPRESSORAS, IMPRESSORAS DE CUPOM, COZINHA 1. expandir() adds the same text from
            // kPerfis to the settings.
            if (*p.perfil)
                c << QString::fromUtf8(p.perfil);
            out.push_back({c, p.condicao});
        }
        return out;
    }();
    return todas;
}

// Collects the remarks of one page. The whole path has to be equal, so asking for NOTAS FISCAIS
// alone does not bring the remarks of CERTIFICADO beneath it. A page without remarks gives an
// empty list.
QStringList NotasDaPagina(const QStringList &caminho)
{
    QStringList out;
    for (const tabcfg::TNotaPagina &n : tabcfg::kNotasPaginas)
        if (tabcfg::caminhoDe(n.aba, n.interna) == caminho)
            out << QString::fromUtf8(n.texto);
    return out;
}

// Takes the number in front of a list line as text, cutting at whichever of the two separators
// comes first. "0 - S/ CUSTO (EX.: CUSTO = $8 ..." has " - " at index 1 and " = " much later, so
// the result is "0". Text is returned, not a number, so leading zeros are kept.
QString NumeroDaLinha(const QString &linha)
{
    // -1 stands for no separator found yet; index 0 would be a real hit, so the tests compare with
    // 0 and not with truth.
    qsizetype fim = -1;
    // The spaces belong to the separators: hyphens inside words such as "OFF-LINE" are not taken
    // for one.
    for (const QLatin1String sep : {QLatin1String(" - "), QLatin1String(" = ")}) {
        const qsizetype p = linha.indexOf(sep);
        // Keeps the smallest position, whatever order the separators are tried in. In "0 = CRÉDITO
        // FUNCIONÁRIO = CRÉDITO GAVETA" indexOf() already gives the first of the equal signs.
        if (p >= 0 && (fim < 0 || p < fim))
            fim = p;
    }
    // The cut falls before the separator's leading space; trimmed() takes off any padding in front
    // of the number.
    return fim < 0 ? QString() : linha.left(fim).trimmed();
}

// Lists the section names of the printer profiles in profile order, the standard one first and the
// fiscal one last. They come from kPerfis, so a profile added there appears here and in
// Configuracoes() alike; the array's size is written out and has to be raised with it.
QStringList SecoesPerfis()
{
    QStringList out;
    for (const tabcfg::TPerfilCupom &p : tabcfg::kPerfis)
        out << QString::fromLatin1(p.secao);
    return out;
}

} // namespace vxconfig
