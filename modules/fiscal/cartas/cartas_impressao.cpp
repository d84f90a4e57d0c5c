// The printouts of the current correction letter and of the current number
// voiding, filled from their archived XML and the company record.
#include "cartas_inutiliza.h"
#include "relatorios_eventos.h"

#include "bibfiscal_config.h"
#include "bibfiscal_dm.h"
#include "bibfiscal_xml.h"
#include "dm.h"
#include "inicio.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_previewfr.h"
#include "vx_trataerros.h"

#include "dfeeventonfe.h"
#include "dfeinutnfe.h"
#include "platform/report/report.h"
#include "platform/rtl/dateutils.h"

namespace {

// Each printout appends its own digit, so the letter traces as CARTASIMP1 and the voiding as
// CARTASIMP2.
const QString kTraceImpressao = QStringLiteral("CARTASIMP");

QString itxt(const char *s)
{
    return QString::fromUtf8(s);
}

QString imp_momento(const QDateTime &momento)
{
    // 5 March 2024 at 14:07:09 prints as "05/03/2024 - 14:07:09"; an invalid moment gives an empty
    // text.
    return momento.isValid() ? momento.toString(itxt("dd/MM/yyyy - hh:mm:ss")) : QString();
}

// "value - date and time", or the value alone without a date.
QString imp_comMomento(const QString &valor, const QDateTime &momento)
{
    return momento.isValid() ? valor + itxt(" - ") + imp_momento(momento) : valor;
}

// Serves the note's issuer and its recipient alike, since both addresses are read as a TenderEmit.
// The voiding has no note to read, so it fills its issuer from the company record instead.
TParteImpressa imp_parte(const QString &nome, const QString &documento, const QString &ie,
                         const TenderEmit &e)
{
    TParteImpressa p;
    p.nome = nome;
    p.cnpj = documento;
    p.ie = ie;
    p.endereco = EnderecoImpresso(e.xLgr, e.nro, e.xCpl);
    p.cep = CEPImpresso(e.CEP);
    p.bairro = e.xBairro;
    p.municipio = e.xMun;
    p.fone = e.fone;
    return p;
}

QString imp_empresa(const char *campo)
{
    return BibFiscalTexto(BibFiscalDM().REG, campo);
}

} // namespace

void ImprimirRelatorioEvento(vxreport::Report &relatorio, bool naImpressoraFiscal)
{
    // Set before the preview runs, so that any time the report asks its clock for is the one
    // rtl::Now() gives.
    relatorio.clock = [] { return rtl::Now(); };
    // The letter is set up for the workstation's receipt printer when the
    // system has one of exactly that name: the preview prints on it.
    if (naImpressoraFiscal) {
        // A blank or uninstalled name leaves preview_impressora as it was, and the preview opens
        // all the same.
        const QString impressora =
            LoadConfigFile(ArquivoImpressao(), itxt("CUPOM_FISCAL"), itxt("IMPRESSORA"), QString()).toString();
        if (!impressora.isEmpty() && vxpreview::installedPrinters().contains(impressora))
            preview_impressora = impressora;
    }
    preview_visualizar(relatorio);
}

void NFeRADU_CartaCorrecao_Imprimer()
{
    TraceExec(itxt("NFeRADU_CartaCorrecao_Imprimer"), kTraceImpressao + itxt("1"));
    // Both archived texts are checked before the component is touched: when either is missing, the
    // notes and events already loaded there stay as they were.
    const QString xmlNota = XML_BuscarNFe(opxGerar);
    if (xmlNota.trimmed().isEmpty()) {
        MsgErro(itxt("Erro"), itxt("O XML da nota não foi gravado, nota não emitida!"));
        return;
    }
    const QString xmlCarta = XML_BuscarNFe(opxCartaCorrecao);
    if (xmlCarta.trimmed().isEmpty()) {
        MsgErro(itxt("Erro"), itxt("O XML da carta não foi gravado, carta não emitida!"));
        return;
    }
    TRADuNFe &nfe = NFeRADU_Componente();
    // The component is shared with the sending code, so its list is emptied first; otherwise
    // Items(0) below could be a note loaded earlier. The event list is cleared for the same
    // reason.
    nfe.NotasFiscais().Clear();
    nfe.NotasFiscais().LoadFromString(xmlNota, false);
    TEventoNFe &evento = nfe.EventoNFe();
    evento.InfEvento.Clear();
    evento.LerXMLFromString(xmlCarta);

    TCartaImpressa c;
    // When the text yields no note, the note's fields keep their initial values and the letter is
    // still printed.
    if (nfe.NotasFiscais().Count() > 0) {
        const TNFe &n = nfe.NotasFiscais().Items(0).NFe();
        c.modelo = n.Ide.mod;
        c.serie = n.Ide.serie;
        c.numero = n.Ide.nNF;
        c.emissao = n.Ide.dEmi;
        // The Id is "NFe" followed by the 44-digit access key; skipping three characters leaves
        // the digits alone.
        c.chave = n.InfNFe.Id.mid(3, 44);
        c.emitente = imp_parte(n.Emit.xNome, n.Emit.CNPJCPF, n.Emit.IE, n.Emit.enderEmit);
        c.destinatario = imp_parte(n.Dest.xNome, n.Dest.CNPJCPF, n.Dest.IE, n.Dest.enderDest);
    }
    c.orgao = imp_empresa("REG_UF");
    // The standard conditions of use are the default; the archived event's own text replaces them
    // only when it is not blank.
    c.condicoes = TDetEvento::CondicoesDeUsoCCe();
    if (evento.InfEvento.Count() > 0) {
        const TInfEventoCollectionItem &item = *evento.InfEvento.Items(0);
        const TRetInfEvento &ret = item.RetInfEvento;
        // Sequence and correction come from the request part of the event; environment, status and
        // protocol come from the service's answer to it.
        c.sequencia = item.InfEvento.nSeqEvento;
        c.correcao = item.InfEvento.DetEvento.xCorrecao;
        if (!item.InfEvento.DetEvento.xCondUso().trimmed().isEmpty())
            c.condicoes = item.InfEvento.DetEvento.xCondUso();
        c.homologacao = ret.tpAmb == taHomologacao;
        // A cStat of 135 prints as "135 - " followed by the answer's reason.
        c.status = QString::number(ret.cStat) + itxt(" - ") + ret.xMotivo;
        c.protocolo = imp_comMomento(ret.nProt, ret.dhRegEvento);
    }
    std::unique_ptr<vxreport::Report> relatorio = RlCartaCorrecao(c);
    ImprimirRelatorioEvento(*relatorio, true);
}

void NFeRADU_Inutiliza_Imprime()
{
    TraceExec(itxt("NFeRADU_Inutiliza_Imprime"), kTraceImpressao + itxt("2"));
    const QString xml = XML_BuscarNFe(opxInutilizar);
    if (xml.trimmed().isEmpty()) {
        MsgErro(itxt("Erro"), itxt("O XML da inutilização não foi gravado, inutilização não transmitida!"));
        return;
    }
    // A reference into the shared component, not a copy: what is read here stays there after
    // printing.
    TinutNFe &pedido = NFeRADU_Componente().InutNFe();
    // Nothing of a voiding read before may show on this one.
    pedido.Id.clear();
    pedido.ano = pedido.mod = pedido.serie = pedido.nNFIni = pedido.nNFFin = 0;
    pedido.xJust.clear();
    pedido.LerXMLFromString(xml);
    // The answer sits inside the request object, so reading the archived XML above has to come
    // before its values are used.
    const TRetInutNFe &ret = pedido.RetInutNFe;

    // The company as it stands now, not as it was when the range was voided.
    TInutilizacaoImpressa i;
    i.emitente.nome = imp_empresa("REG_RAZAO");
    i.emitente.cnpj = imp_empresa("REG_CPF");
    i.emitente.endereco = EnderecoImpresso(imp_empresa("REG_ENDERECO"), imp_empresa("REG_NUMERO"),
                                           imp_empresa("REG_COMPLEMENTO"));
    i.emitente.bairro = imp_empresa("REG_BAIRRO");
    i.emitente.cep = imp_empresa("REG_CEP");
    i.emitente.municipio = imp_empresa("REG_CIDADE");
    i.emitente.fone = imp_empresa("REG_TELEFONES");
    i.emitente.ie = imp_empresa("REG_RG");
    i.orgao = imp_empresa("REG_UF");
    i.homologacao = ret.tpAmb == taHomologacao;
    // The answer's values; a field the answer left out is the request's.
    const auto ouPedido = [](int resposta, int doPedido) { return resposta != 0 ? resposta : doPedido; };
    // Zero counts as left out: an answer with nNFIni 0 and a request with 101 print 101, while an
    // answer of 105 would win over the request.
    i.ano = ouPedido(ret.ano, pedido.ano);
    i.modelo = ouPedido(ret.mod, pedido.mod);
    i.serie = ouPedido(ret.serie, pedido.serie);
    i.inicio = ouPedido(ret.nNFIni, pedido.nNFIni);
    i.fim = ouPedido(ret.nNFFin, pedido.nNFFin);
    i.status = QString::number(ret.cStat) + itxt(" - ") + ret.xMotivo;
    i.protocolo = imp_comMomento(ret.nProt, ret.dhRecbto);
    // The same preference for texts: the request's justification is printed only when the answer's
    // is blank.
    i.justificativa = ret.xJust.trimmed().isEmpty() ? pedido.xJust : ret.xJust;
    std::unique_ptr<vxreport::Report> relatorio = RlNotaInutiliza(i);
    // With false, the receipt printer setting is not consulted and preview_impressora is not
    // changed.
    ImprimirRelatorioEvento(*relatorio, false);
}
