// The fiscal items of the list windows' action menus: every caption, place,
// separator, sub-menu and command against the menus the data module builds,
// and each command that hands the current row to one routine, run from its
// menu item with the routine replaced by a recorder.
#include "comandos_suporte.h"
#include "fiscal_fixture.h"

#include "comandos_listas.h"
#include "dm.h"
#include "entrypoints.h"
#include "testutil.h"
#include "vx_datacase.h"

#include "platform/ui/form.h"
#include "platform/ui/modal.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>

#include <map>

using fiscaltest::FiscalTest;

using comandosteste::texto;

namespace {

// The menu as lines: "caption|command", "-" for a separator, "Sub/" for a
// sub-menu followed by its own lines as "Sub/caption|command".
void percorrer(const QMenu *menu, const QString &prefixo, QStringList &linhas)
{
    // actions() gives the items in the order in which the menu shows them, so the finished list
    // tests their order as well as their presence.
    for (const QAction *a : menu->actions()) {
        if (a->isSeparator())
            linhas << prefixo + u("-");
        else if (a->menu()) {
            // The header line of a sub-menu carries its caption and a slash but no object name, so
            // a command attached to the sub-menu item itself takes no part in the comparison.
            linhas << prefixo + a->text() + u("/");
            // The lines of the sub-menu go into the same list right behind its header, and the
            // prefix grows with each level. The SAT menu gives "Configurações SAT/" and then
            // "Configurações SAT/Ativar SAT|AtivarSAT1Click"; a separator inside it becomes
            // "Configurações SAT/-".
            percorrer(a->menu(), prefixo + a->text() + u("/"), linhas);
        } else
            linhas << prefixo + a->text() + u("|") + a->objectName();
    }
}

// Starts percorrer with an empty prefix, so items at the top level come out as bare
// "caption|command" lines. The menu must not be null; the test asserts that before it calls here.
QStringList linhasMenu(const QMenu *menu)
{
    QStringList linhas;
    percorrer(menu, QString(), linhas);
    return linhas;
}

// Passes each literal through u(), the same conversion the prefixes and separators get, so that a
// table can be compared directly with what linhasMenu returns.
QStringList linhas(std::initializer_list<const char *> l)
{
    QStringList out;
    for (const char *s : l)
        out << u(s);
    return out;
}

// The closing slash lets this text serve twice: alone it is the header line that percorrer writes
// for the sub-menu, and in front of an item it is that item's prefix.
const char *const kNFe = "Nota Fiscal Eletrônica/";

// The menus given whole, with the separator and "Cancelar" they end with.
struct TMenuInteiro
{
    // The name that TDM::MenuOfCase must answer for caso, and the one under which dm->PopupMenu
    // finds the menu.
    const char *menu;
    const char *caso;
    // Lines in the form percorrer writes, in menu order. The tables leave out the closing
    // separator and "Cancelar", which menusInteiros appends to each menu before it returns.
    QStringList itens;
};

// The expected lines are assembled at run time because the items of sub-menus are written without
// their prefix and get it in the loops. The order of the appends is the order of the menu, so a
// new item must go in at its place on screen.
std::vector<TMenuInteiro> menusInteiros()
{
    const QString nfe = u(kNFe);
    QStringList ntf{nfe};
    // Every entry here gets the sub-menu's prefix, the separators too, which become "Nota Fiscal
    // Eletrônica/-". Neighbouring literals without a comma between them form one entry: a comma
    // after "previamente gerado e " would split that item into two lines.
    for (const char *s :
         {"Consultar status do serviço (NF-e em Produção)|Consultarstatusdoservio1Click",
          "Consultar status do serviço (NF-e em Homologação)|ConsultarstatusdoservioHomologao1Click",
          "Consultar status do serviço (NFC-e em Produção)|ConsultarstatusdoservioNFCeemProduo1Click",
          "Consultar status do serviço (NFC-e em Homologação)|ConsultarstatusdoservioNFCeemHomologao1Click",
          "-",
          "Gerar XML (não envia, apenas gera e assina o xml)|GerarXML1Click",
          "Gerar, assinar e transmitir esta nota para a Receita|GerarassinaretransmitirNFeparaaReceita1Click",
          "Apenas transmitir XML previamente gerado e "
          "assinado|ApenastransmitirXMLpreviamentegeradoeassinado1Click",
          "-",
          "Controle/Processamento de Notas Pendentes|ransmissoCancelamentodePendentes1Click",
          "-",
          "Imprimir DANFE|Imprimir1Click",
          "Cancelar Nota Fiscal|CancelarNFecomachaveindicadananota1Click",
          "Cancelar NFC-e Susbtituída|CancelarNFCeSusbtituda1Click",
          "Consultar entrega da Nota Fiscal|ConsultarentregadaNFe1Click",
          "Carta de Correção|CartadeCorreo1Click",
          "Inutilizar numeração|Inutilizarnumerao1Click",
          "Manifesto de Destinatário...|ManifestodeDestinatrio1Click",
          "Ator Interessado - Transportador|AtorInteressadoTransportador1Click",
          "-",
          "Enviar EPEC|EnviarviaDPEC1Click",
          "Administrar CSC|AdministrarCSC1Click"})
        ntf << nfe + u(s);
    // From here on the items stand at the top level again, so they are appended without the
    // prefix. The first "-" is the separator right after the sub-menu.
    ntf << linhas({
        "-",
        "Enviar cópia do XML para o e-mail do cliente|EnviarcpiadoXMLparaoemaildocliente1Click",
        "Enviar DANFE em PDF por e-mail para o cliente|EnviarDANFEemPDFporemailparaocliente1Click",
        "Enviar DANFE em PDF e XML por e-mail para o cliente|EnviarDANFEemPDFeXMLporemailparaocliente1Click",
        "-",
        "Salvar DANFE em PDF|SalvarDANFEemPDF1Click",
        "-",
        "Gerar arquivo do SINTEGRA...|GerararquivodoSINTEGRA1Click",
        "Consultar log|Consultalogdemensagens1Click",
        "Consultar Totais por CFOP|ConsultarTotaisporCFOP1Click",
        "-",
        "Carregar o XML de um arquivo (não importa a nota, só o xml)|"
        "CarregaroXMLdeumarquivonoimportaanotasoxmlparaanotaselecionada1Click",
        "Salvar cópia do XML da nota fiscal selecionada|"
        "GerarXMLdaNotaFiscalnecessrioemitiraNFeantesougeraroxmldela1Click",
        "Salvar cópia do XML das notas acima|"
        "GerarXMLdasnotasacimanecessrioquepelomenosumadasnotastenhaNFeemitidaouoxmlgeradoanteriormente1Click",
        "Salvar cópia do XML de cancelamento da nota fiscal selecionada|"
        "SalvarcpiadoXMLdecancelamentodanotafiscalselecionada1Click",
        "Visualizar XMLs Gerados/Transmitidos|VisualizarXMLsGeradosTransmitidos2Click",
    });

    // The last entry is the header of a sub-menu and must stay last, because the loop below
    // appends the lines that belong under it.
    QStringList sat = linhas({
        "Visualizar Eventos Vinculados a esta Venda|VisualizarEventosVinculadosaestaVenda1Click",
        "Visualizar Todos os Eventos|VisualizarTodososEventos1Click",
        "-",
        "Enviar / Reenviar Venda|EnviarRenviarVenda1Click",
        "Cancelar Ultima Venda|CancelarUltimaVenda1Click",
        "Validar XML Venda|ValidarXML1Click",
        "Teste Fim a Fim|esteFimaFim1Click",
        "-",
        "Configurações SAT/",
    });
    // A "-" in this list is a separator inside the sub-menu and gets the prefix like the commands,
    // as percorrer does with it.
    for (const char *s : {"Ativar SAT|AtivarSAT1Click",
                          "Comunicar Certificado ICP Brasil|ComunicarCertificadoICPBrasil1Click",
                          "Associar Assinatura|AssociarAssinatura1Click", "-",
                          "Bloquear SAT|BloquearSAT1Click", "Desbloquear SAT|DesbloquearSAT1Click", "-",
                          "Configurar Interface Rede|ConfigurarInterfaceRede1Click",
                          "Trocar Código de Ativação|rocarCdigodeAtivao1Click", "-",
                          "Atualizar Software SAT|AtualizarSoftwareSAT1Click"})
        sat << u("Configurações SAT/") + u(s);
    // A second sub-menu directly after the first: no separator stands between the last
    // "Configurações SAT/" line and this header.
    sat << u("Consultas SAT/");
    for (const char *s : {"Consultar Status Operacional|ConsultarStatusOperaciona1Click",
                          "Consultar SAT|ConsultarSAT1Click", "Extrair Logs|ExtrairLogs1Click"})
        sat << u("Consultas SAT/") + u(s);
    // The separator is a top-level one and so has no prefix; the "XML/" after it opens the third
    // sub-menu.
    sat << u("-") << u("XML/");
    for (const char *s :
         {"Salvar cópia do xml da venda selecionada|Salvarcpiadoxmldavendaselecionada1Click",
          "Salvar cópia do xml de cancelamento da venda selecionada|"
          "Salvarcpiadoxmldecancelamentodavendaselecionada1Click",
          "-", "Salvar cópia do xml de todas as vendas na tela|Salvarcpiadoxmldetodasasvendasnatela1Click",
          "Salvar cópia do xml de cancelamento de todas as vendas na tela|"
          "Salvarcpiadoxmldecancelamentodetodasasvendasnatela1Click",
          "-",
          "Gerar xml e salvar - usar apenas caso não consiga enviar o cupom ao SAT, p/ enviar ao "
          "desenvolvedor p/ "
          "análise|Gerarxmlesalvarusarapenascasonoconsigaenviarocupomparaenviaraodesenvolvedor1Click"})
        sat << u("XML/") + u(s);
    // Without a prefix, this item belongs to the top level, below the "XML/" sub-menu.
    sat << u("Visualizar XMLs Gerados/Transmitidos|VisualizarXMLsGeradosTransmitidos3Click");

    // Each row pairs a menu with the case it serves. A menu listed here is compared line by line,
    // so an item that is added, removed or moved in the data module must be changed here as well;
    // menus with only some fiscal items go into kItensParciais instead.
    std::vector<TMenuInteiro> menus{
        {"PopNTF", "NTF", ntf},
        {"PopNMD", "NMD",
         linhas({"Transmitir manifesto para a receita|ransmitirmanifestoparaareceita1Click",
                 "Baixar XML da nota|BaixarXMLdanota1Click", "Imprimir DANFE|ImprimirDANFE1Click", "-",
                 "Salvar cópia do XML|SalvarcpiadoXML1Click",
                 "Abrir XML de arquivo|AbrirXMLdearquivo1Click"})},
        {"PopNIN", "NIN",
         linhas({"Transmitir Inutilização|ransmitirInutilizao1Click",
                 "Salvar Cópia do XML|SalvarCpiadoXML2Click",
                 "Carregar XML de Arquivo|CarregarXMLdeArquivo1Click"})},
        {"PopNTC", "NTC",
         linhas({"Transmitir Carta de Correção|ransmitirCartadeCorreo1Click",
                 "Salvar Cópia do XML|SalvarCpiadoXML3Click",
                 "Carregar XML de Arquivo|CarregarXMLdeArquivo2Click"})},
        {"PopNTIN", "NTIN", linhas({"Transmitir para a receita|ransmitirparaareceita1Click"})},
        {"PopXML", "XML",
         linhas({"Gerar zip para o contador...|Gerarzipparaocontador1Click",
                 "Salvar xml em arquivo...|Salvarxmlemarquivo2Click",
                 "Mover para frente...|Moverparafrente1Click", "-",
                 "Consultar XML de fornecedor por NSU|ConsultarXMLdefornecedorporNSU1Click",
                 "Consultar XML de fornecedor por último NSU|ConsultarXMLdefornecedorporltimoNSU1Click"})},
        {"PopNTL", "NTL", linhas({"Salvar Log em Arquivo|SalvarLogemArquivo1Click"})},
        {"PopMDF", "MDF",
         linhas({"Consultar Status do Serviço - Produção|ConsultarStatusdoServio2Click",
                 "Consultar Status do Serviço - Homologação|ConsultarStatusdoServioHomologao2Click", "-",
                 "Visualizar LOG|VisualizarLOG1Click", "-", "Gerar XML|GerarXML2Click",
                 "Transmitir XML|ransmitirXML1Click", "Gerar e Transmitir XML|GerareTransmitirXML1Click", "-",
                 "Consultar Entrega|ConsultarEntrega1Click",
                 "Consultar Não Encerrados|ConsultarNoEncerrados1Click", "Cancelamento|Cancelar32Click",
                 "Encerramento|Encerramento1Click", "-", "Abrir XML de arquivo|AbrirXMLdearquivo2Click",
                 "Salvar XML em arquivo|SalvarXMLemarquivo1Click",
                 "Salvar todos os XMLs em arquivo|SalvartodososXMLsemarquivo1Click", "-",
                 "Visualizar XMLs Gerados/Transmitidos|VisualizarXMLsGeradosTransmitidos1Click"})},
        {"PopNFS", "NFS",
         linhas({"Gerar e Transmitir NFS-e|GerareTransmitirNFSe1Click",
                 "Gerar RPS em XML|GerarRPSemXML1Click", "Cancelar NFS-e|CancelarNFSe1Click",
                 "Consultar disponibilidade de NFS-e para minha cidade|"
                 "ConsultardisponibilidadedeNFSeparaminhacidade1Click",
                 "Abrir NFS-e no navegador|AbrirNFSenonavegador1Click", "-",
                 "Ver xml do RPS no Windows Explorer|VerxmldoRPSnoWindowsExplorer1Click",
                 "Ver xml da nota no Windows Explorer|VerxmldanotanoWindowsExplorer1Click", "-",
                 "Deduções da NFS-e|DeduesdaNFSe1Click", "Parcelas da NFS-e|ParcelasdaNFSe1Click"})},
        {"PopSAT", "SAT", sat},
        {"PopSAR", "SAR", linhas({"Consultar Número de Sessão|Consultarnmerodesesso1Click"})},
    };
    // The loop takes references because it changes the rows in place. "Cancelar|" ends at the bar
    // since that item has an empty object name: percorrer writes caption, bar and name, and
    // nothing follows the bar.
    for (TMenuInteiro &m : menus)
        m.itens << u("-") << u("Cancelar|");
    return menus;
}

// The fiscal items of the other menus, each at its place among the menu's
// items (separators counted).
struct TItemMenu
{
    const char *menu;
    const char *caso;
    // Index from zero into the menu's actions(). A sub-menu counts as one item, whatever it holds.
    int posicao;
    // The item as "caption|command", the form in which the test writes the top level of the menu.
    const char *item;
};

// Only the named places are checked, so other items of these menus may change freely as long as
// they do not shift these. An item inserted above one of them moves its index: a new first entry
// in PopCRT would put "Emitir boletos" at 1 and fail the row that expects 0.
constexpr TItemMenu kItensParciais[] = {
    {"PopPro", "PRO", 17, "Verificar códigos NCM/NBS...|ValidarcdigosNCMNBS1Click"},
    {"PopPro", "PRO", 18, "Cadastro de tabelas do IBPT|itIbptProdutoClick"},
    {"PopIBPT", "IBPT", 0, "Atualizar tabelas|Atualizartabelas1Click"},
    // The pending items' menu keeps a separator between its two items.
    {"PopNfp", "NOTPEN", 0, "Gerar nota fiscal ...|Gerarnotafiscal1Click"},
    {"PopNfp", "NOTPEN", 2, "Ir ao cadastro do produto|Iraocadastrodoproduto1Click"},
    {"PopCOM", "COP", 0, "Importar compra de NF-e (importar XML)|ImportarcompradeNFeimportarXML1Click"},
    {"PopCOM", "COP", 1, "Importar compra de NF-e via chave|ImportarcompradeNFeviachave1Click"},
    {"PopVen", "VEN", 5, "Emitir nota fiscal|Emitirnotafiscal1Click"},
    {"PopVen", "VEN", 6, "Visualizar nota emitida da venda|Visualizarnotaemitidadavenda1Click"},
    {"PopOSE", "OSE", 1, "Emitir Nota Fiscal|emitenotaosClick"},
    {"PopOSE", "OSE", 2, "Visualizar nota emitida da O.S|Visualizarnotaemitidadavenda2Click"},
    {"PopLoca", "LOC", 0, "Emitir nota fiscal|Emitirnotafiscal4Click"},
    {"PopLoca", "LOC", 1, "Visualizar nota emitida da locação|Visualizarnotaemitidadavenda3Click"},
    {"PopCaixa", "CAI", 6,
     "Processar arquivo de retorno dos boletos|ProcessararquivoderetornobancrioCNAB240CNAB4001Click"},
    {"PopCaixa", "CAI", 7, "Gerar arquivo de remessa dos boletos|GerararquivoderemessabancrioCNAB4001Click"},
    {"PopCRT", "CRT", 0, "Emitir boletos|Emitirboletos1Click"},
};

// What each forwarding command must hand its routine: the routine's name and
// its inputs ("Nome=valor" of a call, or the values of a print in order).
struct TEncaminhamento
{
    // Object name of the menu item, by which item() finds it, and also the name expected in the
    // area's command table.
    const char *comando;
    const char *rotina;
    // Compared by value and by type, since the recorder's text ends each value with its type name.
    // The string "55" and the number 55 would therefore not match.
    QVariantMap chamada;
    // A non-empty list marks the routine as a print; an empty one makes the test register it as a
    // call. A print row therefore needs at least one value.
    QVariantList impressao;
};

// The four flags that the boleto commands have in common, all false. Only "Modo" differs from one
// command to the next, and boleto() adds it.
const QVariantMap kBoleto{
    {u("Direto"), false}, {u("GerarPDF"), false}, {u("SemPergunta"), false}, {u("NomearPDF"), false}};

// Gives the full set of five inputs for one mode. The position of "Modo" does not matter, because
// a QVariantMap is ordered by key: it lands between "GerarPDF" and "NomearPDF" in the compared
// text.
QVariantMap boleto(const char *modo)
{
    // Works on a copy, so the shared flags stay as they are for the next mode.
    QVariantMap v = kBoleto;
    v.insert(u("Modo"), u(modo));
    return v;
}

// One row for each command that goes straight to a routine. The tests use it three ways: to learn
// which routines to replace, to run the items, and, together with kListas, as the exact contents
// of the area's command table. A new forwarding command thus needs a row here, or the comparison
// of the tables fails.
std::vector<TEncaminhamento> encaminhamentos()
{
    // The model goes as text: "55" for the NF-e items and "65" for the NFC-e ones. Together with
    // the environment flag this makes the four status commands four distinct calls of one routine.
    const auto status = [](bool producao, const char *modelo) {
        return QVariantMap{{u("Producao"), producao}, {u("Modelo"), u(modelo)}};
    };
    // Three commands share one routine and differ only in these flags: both false generates and
    // signs without sending, transmitir alone does the whole run, and apenas alone sends an XML
    // that exists already.
    const auto notas = [](bool transmitir, bool apenas) {
        return QVariantMap{
            {u("Transmitir"), transmitir}, {u("ApenasTransmitir"), apenas}, {u("Silencioso"), false}};
    };
    // The first flag selects all the notes listed rather than the current one, and the second the
    // XML of the cancellation. The menu uses three of the four combinations; both true does not
    // occur.
    const auto salvar = [](bool todos, bool cancelamento) {
        return QVariantMap{{u("Todos"), todos}, {u("Cancelamento"), cancelamento}};
    };
    // Chooses the attachments of the e-mail. The three items cover XML alone, DANFE alone and
    // both.
    const auto correio = [](bool xml, bool danfe) {
        return QVariantMap{{u("XML"), xml}, {u("DANFE"), danfe}};
    };
    // For routines that take no inputs. The comparison still runs, so a command that began to pass
    // something would fail against the empty map.
    const QVariantMap nada;
    // Imprimir1Click is the one print row: its call map is empty and its values are compared in
    // order, the text "0" first and then false. The long name written in two pieces, ending in
    // "1Clic" and "k", is a single literal to the compiler and so one command name.
    return {
        {"Consultarstatusdoservio1Click", "NFeRADU_StatusServico", status(true, "55"), {}},
        {"ConsultarstatusdoservioHomologao1Click", "NFeRADU_StatusServico", status(false, "55"), {}},
        {"ConsultarstatusdoservioNFCeemProduo1Click", "NFeRADU_StatusServico", status(true, "65"), {}},
        {"ConsultarstatusdoservioNFCeemHomologao1Click", "NFeRADU_StatusServico", status(false, "65"), {}},
        {"GerarXML1Click", "NFeRADU_NotasFiscais", notas(false, false), {}},
        {"GerarassinaretransmitirNFeparaaReceita1Click", "NFeRADU_NotasFiscais", notas(true, false), {}},
        {"ApenastransmitirXMLpreviamentegeradoeassinado1Click",
         "NFeRADU_NotasFiscais",
         notas(false, true),
         {}},
        {"ransmissoCancelamentodePendentes1Click", "TFrmAuxNFEPendencias", nada, {}},
        {"Imprimir1Click", "NFeRADU_Danfe", {}, {u("0"), false}},
        {"CancelarNFecomachaveindicadananota1Click",
         "NFeRADU_CancelaNotaFiscal",
         {{u("Silencioso"), false}, {u("Justificativa"), QString()}},
         {}},
        {"CancelarNFCeSusbtituda1Click", "NFeRADU_CancelaSubstituicao", nada, {}},
        {"ConsultarentregadaNFe1Click",
         "NFeRADU_ConsultNotaFiscal",
         {{u("Silencioso"), false}, {u("Recarregar"), true}},
         {}},
        {"CartadeCorreo1Click", "NFeRADU_CartaCorrecao", nada, {}},
        {"Inutilizarnumerao1Click", "NFeRADU_Inutiliza", nada, {}},
        {"AtorInteressadoTransportador1Click", "NFeRADU_AtorInteressado", nada, {}},
        {"EnviarviaDPEC1Click", "NFeRADU_EPECEnvio", nada, {}},
        {"AdministrarCSC1Click", "NFeRADU_AdministrarCSC", nada, {}},
        {"EnviarcpiadoXMLparaoemaildocliente1Click", "NFeRADU_SendMail", correio(true, false), {}},
        {"EnviarDANFEemPDFporemailparaocliente1Click", "NFeRADU_SendMail", correio(false, true), {}},
        {"EnviarDANFEemPDFeXMLporemailparaocliente1Click", "NFeRADU_SendMail", correio(true, true), {}},
        {"CarregaroXMLdeumarquivonoimportaanotasoxmlparaanotaselecionada1Click", "NFeRADU_AbreXML", nada, {}},
        {"GerarXMLdaNotaFiscalnecessrioemitiraNFeantesougeraroxmldela1Click",
         "NFeRADU_SalvaXML",
         salvar(false, false),
         {}},
        {"GerarXMLdasnotasacimanecessrioquepelomenosumadasnotastenhaNFeemitidaouoxmlgeradoanteriormente1Clic"
         "k",
         "NFeRADU_SalvaXML",
         salvar(true, false),
         {}},
        {"SalvarcpiadoXMLdecancelamentodanotafiscalselecionada1Click",
         "NFeRADU_SalvaXML",
         salvar(false, true),
         {}},
        {"ransmitirmanifestoparaareceita1Click",
         "NFeRADU_ManifestoDestinatario",
         {{u("SemPergunta"), false}},
         {}},
        {"BaixarXMLdanota1Click", "NFeRADU_BaixarXML", {{u("SemPergunta"), false}}, {}},
        {"ImprimirDANFE1Click", "NFeRADU_DanfeBaixado", nada, {}},
        {"ransmitirInutilizao1Click", "NFeRADU_Inutiliza_Transmite", nada, {}},
        {"SalvarCpiadoXML2Click", "NFeRADU_InutilizaXML", {{u("Salvar"), true}}, {}},
        {"CarregarXMLdeArquivo1Click", "NFeRADU_InutilizaXML", {{u("Salvar"), false}}, {}},
        {"ransmitirCartadeCorreo1Click", "NFeRADU_CartaCorrecao_Transmite", nada, {}},
        {"SalvarCpiadoXML3Click", "NFeRADU_CartaCorrecaoXML", {{u("Salvar"), true}}, {}},
        {"CarregarXMLdeArquivo2Click", "NFeRADU_CartaCorrecaoXML", {{u("Salvar"), false}}, {}},
        {"ransmitirparaareceita1Click", "NFeRADU_AtorInteressado_Transmite", nada, {}},
        {"ConsultarXMLdefornecedorporNSU1Click", "NFeRADU_DistribuicaoNSU", {{u("UltimoNSU"), false}}, {}},
        {"ConsultarXMLdefornecedorporltimoNSU1Click",
         "NFeRADU_DistribuicaoNSU",
         {{u("UltimoNSU"), true}},
         {}},
        {"ProcessararquivoderetornobancrioCNAB240CNAB4001Click", "TDM.BoletoCentral", boleto("RETORNO"), {}},
        {"GerararquivoderemessabancrioCNAB4001Click", "TDM.BoletoCentral", boleto("REMESSA"), {}},
        {"Emitirboletos1Click", "TDM.BoletoCentral", boleto("CONTRATOS"), {}},
    };
}

// The commands that open a case's list window.
const std::map<QString, QString> kListas{
    {u("ManifestodeDestinatrio1Click"), u("NMD")},
    {u("ConsultarTotaisporCFOP1Click"), u("NTFCFOP")},
    {u("itIbptProdutoClick"), u("IBPT")},
};

// Adds the lookup of a menu item by command name to the fiscal fixture, whose data module dm owns
// the menus searched.
class ComandosListasTest : public FiscalTest
{
  protected:
    // The menu item of the command, in whichever menu (or sub-menu) holds it.
    QAction *item(const QString &comando)
    {
        // findChild descends through the whole tree of child objects, which is how commands inside
        // sub-menus are found from the top menu. The first menu that holds the name wins, so the
        // order of this list matters if two menus share one. Every menu named must exist, since
        // the result of PopupMenu is used at once.
        for (const char *menu : {"PopNTF", "PopNMD", "PopNIN", "PopNTC",  "PopNTIN",  "PopXML",  "PopNTL",
                                 "PopMDF", "PopNFS", "PopSAT", "PopSAR",  "PopPro",   "PopIBPT", "PopNfp",
                                 "PopCOM", "PopVen", "PopOSE", "PopLoca", "PopCaixa", "PopCRT"})
            if (auto *a = dm->PopupMenu(u(menu))->findChild<QAction *>(comando))
                return a;
        // Callers have to check for null before they trigger the item; the tests do it with
        // ASSERT_NE.
        return nullptr;
    }
};

} // namespace

// Runs in two passes. Menus that belong wholly to this area are flattened and compared from the
// first line to the last, while the others are checked only at the places listed in
// kItensParciais.
TEST_F(ComandosListasTest, EveryFiscalItemStandsWhereTheMenusSay)
{
    for (const TMenuInteiro &m : menusInteiros()) {
        EXPECT_EQ(TDM::MenuOfCase(u(m.caso)), u(m.menu));
        QMenu *menu = dm->PopupMenu(u(m.menu));
        // An ASSERT because the menu is walked next. It ends the whole test, so the menus that
        // come later in the table are not checked in that run.
        ASSERT_NE(menu, nullptr) << m.menu;
        const QStringList vistos = linhasMenu(menu);
        // Compares the whole list at once; the loop after it then names the differing lines. That
        // loop runs to the longer of the two lengths, and value(i) gives an empty string past the
        // end, so a missing or surplus item shows up against "".
        EXPECT_EQ(vistos, m.itens) << m.menu;
        // Name by name, so a misspelt caption or command says which.
        for (qsizetype i = 0; i < std::max(vistos.size(), m.itens.size()); ++i)
            EXPECT_EQ(vistos.value(i).toStdString(), m.itens.value(i).toStdString()) << m.menu << " #" << i;
    }
    for (const TItemMenu &i : kItensParciais) {
        EXPECT_EQ(TDM::MenuOfCase(u(i.caso)), u(i.menu));
        QMenu *menu = dm->PopupMenu(u(i.menu));
        ASSERT_NE(menu, nullptr) << i.menu;
        // Only the top level is collected, because the positions count the menu's own entries. A
        // sub-menu here is written with its caption and object name, not with the slash that
        // percorrer uses.
        QStringList topo;
        for (const QAction *a : menu->actions())
            topo << (a->isSeparator() ? u("-") : a->text() + u("|") + a->objectName());
        // value() returns an empty string when the menu is shorter than the position, so a missing
        // item fails the comparison instead of reading past the end.
        EXPECT_EQ(topo.value(i.posicao).toStdString(), i.item) << i.menu;
    }
}

// A command must be registered under its name and also have a menu item of that name, or a click
// on the menu would not reach it. The last part then holds the area's own table against the
// expectations of this file in both directions.
TEST_F(ComandosListasTest, TheFiscalAreaRegistersEachOfItsCommands)
{
    // Forwarding commands of this area and those built before it; the SAT,
    // MDF-e and NFS-e areas register their own.
    QStringList nomes = ComandosListasEntryPoints();
    // These commands have menu items too but are not rows of ComandosListasEntryPoints(), so they
    // are added for the two lookups and left out of the comparison of the tables below.
    nomes << linhas({"GerararquivodoSINTEGRA1Click", "SalvarDANFEemPDF1Click", "Gerarzipparaocontador1Click",
                     "Salvarxmlemarquivo2Click", "Moverparafrente1Click",
                     "VerxmldoRPSnoWindowsExplorer1Click", "VerxmldanotanoWindowsExplorer1Click",
                     "Atualizartabelas1Click", "Gerarnotafiscal1Click", "Iraocadastrodoproduto1Click",
                     "ImportarcompradeNFeimportarXML1Click", "ImportarcompradeNFeviachave1Click",
                     "Emitirnotafiscal1Click", "Visualizarnotaemitidadavenda1Click", "emitenotaosClick",
                     "Visualizarnotaemitidadavenda2Click", "Emitirnotafiscal4Click",
                     "Visualizarnotaemitidadavenda3Click"});
    for (const QString &nome : nomes) {
        // EXPECT rather than ASSERT, so one run reports all the names that lack a registration or
        // a menu item.
        EXPECT_TRUE(entrypoints::HasCommand(nome)) << nome.toStdString();
        EXPECT_NE(item(nome), nullptr) << nome.toStdString();
    }
    // Every row of the area's table is checked below, and nothing else is in it.
    QStringList esperados;
    // Forwarding commands and those that open a list window together make up the expected table.
    for (const TEncaminhamento &e : encaminhamentos())
        esperados << u(e.comando);
    for (const auto &[comando, caso] : kListas)
        esperados << comando;
    // Read again because nomes has been extended with commands from elsewhere.
    QStringList tabela = ComandosListasEntryPoints();
    // Both sides are sorted, as the order of the table has no meaning here. A name entered twice
    // on one side still shows, since the lists then differ in length.
    tabela.sort();
    esperados.sort();
    EXPECT_EQ(tabela, esperados);
}

TEST_F(ComandosListasTest, EachItemHandsItsRoutineTheFixedInputs)
{
    // Has to live through the whole test: its destructor unregisters the replaced routines, and
    // the registered functions write into this object.
    comandosteste::Gravador gravador;
    // All routines are replaced before the first item runs, so none of the real ones can start.
    // Rows that share a routine, such as the four for NFeRADU_StatusServico, register it again
    // with the same effect.
    for (const TEncaminhamento &e : encaminhamentos()) {
        if (e.impressao.isEmpty())
            gravador.chamada(u(e.rotina));
        else
            gravador.impressao(u(e.rotina));
    }
    for (const TEncaminhamento &e : encaminhamentos()) {
        SCOPED_TRACE(e.comando);
        // Without this reset the inputs of the previous row could pass for those of the present
        // one, and the count would keep growing.
        gravador.limpar();
        QAction *a = item(u(e.comando));
        ASSERT_NE(a, nullptr);
        // Goes through the menu item instead of calling the command by name, so the link between
        // the item and its command is tested as well.
        a->trigger();
        // Exactly one run: zero means that the item did not reach a replaced routine, two that it
        // reached one twice.
        EXPECT_EQ(gravador.vezes, 1);
        EXPECT_EQ(gravador.rotina, u(e.rotina));
        EXPECT_EQ(texto(gravador.entradas), texto(e.chamada));
        // Both kinds of input are compared for every row. For a call the print values must be
        // empty and for a print the call map must be, which limpar() guarantees unless the wrong
        // kind of routine ran.
        EXPECT_EQ(texto(gravador.valores), texto(e.impressao));
    }

    // The list windows open on their case.
    for (const auto &[comando, caso] : kListas) {
        SCOPED_TRACE(comando.toStdString());
        // A new set of answers for each command, so that opened() counts only the windows of this
        // one.
        ui::ModalAnswers respostas;
        QString aberto;
        // The case is read while the window is open, inside the answer, and the window is then
        // left with mrCancel. If no TFrmGrid opens, aberto stays empty and the comparison below
        // fails.
        respostas.add(u("TFrmGrid"), [this, &aberto](QDialog &) {
            aberto = dm->DataCase.CurrentFormID;
            return int(ui::mrCancel);
        });
        QAction *a = item(comando);
        ASSERT_NE(a, nullptr);
        a->trigger();
        EXPECT_EQ(aberto, caso);
        // Catches a command that opens a second window after the right one.
        EXPECT_EQ(respostas.opened().size(), 1);
    }
}

// Covers menu items whose routine is absent: each must still react to the click with one window
// titled like the item, so the user learns which function is meant.
TEST_F(ComandosListasTest, AnItemWhoseRoutineIsMissingShowsThePlaceholder)
{
    // The boleto command lives in its own area; without it the item says so
    // under its caption. The NFS-e and MDF-e items are registered by their
    // areas, which this program does not hold.
    entrypoints::Unregister(u("TDM.BoletoCentral"));
    for (const char *comando :
         {"Emitirboletos1Click", "GerareTransmitirNFSe1Click", "AbrirNFSenonavegador1Click",
          "ConsultardisponibilidadedeNFSeparaminhacidade1Click", "GerarXML2Click", "Encerramento1Click"}) {
        SCOPED_TRACE(comando);
        // No answer is prepared for any window; the test only needs the record of what was opened.
        ui::ModalAnswers respostas;
        QAction *a = item(u(comando));
        ASSERT_NE(a, nullptr);
        a->trigger();
        // An ASSERT because first() on the next line needs a list that is not empty.
        ASSERT_EQ(respostas.opened().size(), 1);
        EXPECT_EQ(respostas.opened().first().title, a->text());
    }
    // mensagens comes from the fixture. It must stay empty over all six commands: the placeholder
    // window is the only notice, with no message besides it.
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u("\n")).toStdString();
}
