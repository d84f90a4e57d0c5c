#include "radunfewseventos.h"

#include "dfeauxiliar.h"
#include "dfeconversaoevento.h"
#include "dfenfecomum.h"
#include "dfeutil.h"
#include "exceptions.h"
#include "radudfeexception.h"
#include "radudfeutil.h"
#include "radunfenotasfiscais.h"
#include "radunferecepcao.h"

#include <vector>

namespace {

const QString kDeclaracaoEventos = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
const QString kNamespaceEventos = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

QString dataHoraDoLogEventos(const QDateTime &dh)
{
    return dh.isValid() ? dh.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

// A result element that holds the answer escaped (no element of its own)
// is decoded first; an answer of elements is taken as it is, since decoding
// its "&amp;" would make it unreadable.
QString respostaLegivelEventos(const QString &retWS)
{
    return retWS.contains(QLatin1Char('<')) ? retWS : ParseText(retWS);
}

// The content of the first of the result elements that the answer holds.
QString primeiroResultadoEventos(const QString &retornoWS, std::initializer_list<const char *> elementos)
{
    for (const char *elemento : elementos) {
        const QString r = SeparaDados(retornoWS, QString::fromLatin1(elemento));
        if (!r.isEmpty())
            return r;
    }
    return {};
}

// The text without a leading XML declaration.
QString semDeclaracaoEventos(const QString &xml)
{
    const QString t = xml.trimmed();
    if (!t.startsWith(QLatin1String("<?xml")))
        return t;
    const qsizetype fim = t.indexOf(QLatin1String("?>"));
    return fim < 0 ? t : t.mid(fim + 2).trimmed();
}

// The answer's result of each event (its index, -1 for none); each result
// serves one event of its key. Two events of one key (two correction
// letters of a note) must not share a result, so a result goes first to
// the event with its key, type and sequence, then to one with its key whose
// type and sequence agree where the result gives them (the answer's schema
// makes both optional). A result without the key answers no event.
std::vector<int> resultadosDosEventos(const TEventoNFe &eventos, const TRetEventoNFe &ret)
{
    struct Resultado
    {
        const TRetInfEvento *r;
        bool temTipo;
        bool temSequencia;
        bool usado = false;
    };
    std::vector<Resultado> resultados;
    for (int i = 0; i < ret.RetInfEvento.Count(); ++i) {
        const TRetInfEvento &r = ret.RetInfEvento.Items(i)->RetInfEvento;
        resultados.push_back({&r, r.XML.contains(QLatin1String("<tpEvento>")),
                              r.XML.contains(QLatin1String("<nSeqEvento>"))});
    }
    enum Passo { kTudo, kChave };
    auto serve = [](const Resultado &x, const TInfEvento &ev, Passo passo) {
        const TRetInfEvento &r = *x.r;
        if (passo == kTudo && (!x.temTipo || !x.temSequencia))
            return false;
        if (r.chNFe != ev.chNFe)
            return false;
        return (!x.temTipo || r.tpEvento == ev.tpEvento) && (!x.temSequencia || r.nSeqEvento == ev.nSeqEvento);
    };
    std::vector<int> escolha(static_cast<size_t>(eventos.InfEvento.Count()), -1);
    for (Passo passo : {kTudo, kChave})
        for (int n = 0; n < eventos.InfEvento.Count(); ++n) {
            if (escolha[static_cast<size_t>(n)] >= 0)
                continue;
            const TInfEvento &ev = eventos.InfEvento.Items(n)->InfEvento;
            for (size_t i = 0; i < resultados.size(); ++i)
                if (!resultados[i].usado && serve(resultados[i], ev, passo)) {
                    resultados[i].usado = true;
                    escolha[static_cast<size_t>(n)] = static_cast<int>(i);
                    break;
                }
        }
    return escolha;
}

// The file name of a processed document comes from the digits of its Id
// ("ID" and digits) only; an Id without the expected digits names no file.
QString nomeDoArquivoPeloId(const QString &Id, int digitosEsperados, const QString &oQue,
                            const QString &sufixo)
{
    const QString t = Id.trimmed();
    return radunferecepcao::DigitosParaArquivo(t.startsWith(QLatin1String("ID")) ? t.mid(2) : Id,
                                               {digitosEsperados}, oQue) +
           sufixo;
}

// The IBGE code of a state abbreviation; 0 when unknown.
int codigoDaUFEventos(const QString &UF)
{
    const QString uf = UF.trimmed().toUpper();
    for (int codigo = 11; codigo <= 53; ++codigo)
        if (!uf.isEmpty() && CUFtoUF(codigo) == uf)
            return codigo;
    return 0;
}

// The schema of an event type's details; schErro for a type without one.
TSchemaNFe schemaDoEvento(TdfeTpEvento tipo)
{
    switch (tipo) {
    case teCCe:
        return schEnvCCe;
    case teCancelamento:
        return schcancNFe;
    case teManifDestConfirmacao:
        return schManifDestConfirmacao;
    case teManifDestCiencia:
        return schManifDestCiencia;
    case teManifDestDesconhecimento:
        return schManifDestDesconhecimento;
    case teManifDestOperNaoRealizada:
        return schManifDestOperNaoRealizada;
    case teEPECNFe:
        return schEnvEPEC;
    case tePedProrrog1:
        return schPedProrrog1;
    case tePedProrrog2:
        return schPedProrrog2;
    case teCanPedProrrog1:
        return schCanPedProrrog1;
    case teCanPedProrrog2:
        return schCanPedProrrog2;
    case teCancelamentoPorSubstituicao:
        return schCancSubst;
    case teComprEntregaNFe:
        return schCompEntrega;
    case teCancComprEntregaNFe:
        return schCancCompEntrega;
    case teAtorInteressadoNFe:
        return schAtorInteressadoNFe;
    default:
        return schErro;
    }
}

// The types that go to the state's own event service; every other type
// goes to the national one.
bool eventoDaUF(TdfeTpEvento tipo)
{
    switch (tipo) {
    case teCCe:
    case teCancelamento:
    case tePedProrrog1:
    case tePedProrrog2:
    case teCanPedProrrog1:
    case teCanPedProrrog2:
    case teCancelamentoPorSubstituicao:
        return true;
    default:
        return false;
    }
}

void copiarAutorEventos(const TDetEvento &de, TDetEvento &para)
{
    para.cOrgaoAutor = de.cOrgaoAutor;
    para.tpAutor = de.tpAutor;
    para.verAplic = de.verAplic;
}

// The details the type sends, copied into the event that is written.
void copiarDetalhesEventos(TdfeTpEvento tipo, const TDetEvento &de, TDetEvento &para)
{
    switch (tipo) {
    case teCCe:
        para.xCorrecao = de.xCorrecao;
        para.SetxCondUso(de.xCondUso());
        break;
    case teCancelamento:
        para.nProt = de.nProt;
        para.xJust = de.xJust;
        break;
    case teManifDestOperNaoRealizada:
        para.xJust = de.xJust;
        break;
    case teEPECNFe:
        copiarAutorEventos(de, para);
        para.dhEmi = de.dhEmi;
        para.tpNF = de.tpNF;
        para.IE = de.IE;
        para.Destinatario = de.Destinatario;
        para.vNF = de.vNF;
        para.vICMS = de.vICMS;
        para.vST = de.vST;
        break;
    case tePedProrrog1:
    case tePedProrrog2:
        para.nProt = de.nProt;
        for (const TitemPedidoCollectionItem &item : de.itemPedido) {
            TitemPedidoCollectionItem *novo = para.itemPedido.New();
            novo->numItem = item.numItem;
            novo->qtdeItem = item.qtdeItem;
        }
        break;
    case teCanPedProrrog1:
    case teCanPedProrrog2:
        para.idPedidoCancelado = de.idPedidoCancelado;
        para.nProt = de.nProt;
        break;
    case teCancelamentoPorSubstituicao:
        copiarAutorEventos(de, para);
        para.nProt = de.nProt;
        para.xJust = de.xJust;
        para.chNFeRef = de.chNFeRef;
        break;
    case teComprEntregaNFe:
        copiarAutorEventos(de, para);
        para.dhEntrega = de.dhEntrega;
        para.nDoc = de.nDoc;
        para.xNome = de.xNome;
        para.latGPS = de.latGPS;
        para.longGPS = de.longGPS;
        para.hashComprovante = de.hashComprovante;
        para.dhHashComprovante = de.dhHashComprovante;
        break;
    case teCancComprEntregaNFe:
        copiarAutorEventos(de, para);
        para.nProtEvento = de.nProtEvento;
        break;
    case teAtorInteressadoNFe:
        copiarAutorEventos(de, para);
        for (const auto &aut : de.autXML)
            para.autXML.New()->CNPJCPF = aut.CNPJCPF;
        para.tpAutorizacao = de.tpAutorizacao;
        para.SetxCondUso(de.xCondUso());
        break;
    default:
        break;
    }
}

// The n-th (from 1) element of that name in a text, whole; empty when absent.
QString elementoNEventos(const QString &texto, const QString &tag, int n)
{
    TLeitor l;
    l.Arquivo = texto;
    l.Grupo = texto;
    return l.rExtrai(1, tag, QString(), n);
}

} // namespace

namespace radunfewseventos {
QString MascararCSC(const QString &texto)
{
    return dfeutil::MascararElementos(texto, {QStringLiteral("codigoCsc")}, QString(16, QLatin1Char('*')));
}
} // namespace radunfewseventos

// ---------------------------------------------------------------------------
// TNFeEnvEvento

TNFeEnvEvento::TNFeEnvEvento(TRADuNFe *AOwner, TEventoNFe &AEvento) : TNFeWebService(AOwner), Evento(AEvento)
{
    TNFeEnvEvento::Clear();
}

void TNFeEnvEvento::Clear()
{
    TNFeWebService::Clear();
    NomearServico(stNFeEvento, lnRecepcaoEvento, QStringLiteral("ped-eve"), QStringLiteral("eve"));
    cStat = 0;
    xMotivo.clear();
    CNPJ.clear();
    tpAmb = ConfiguracoesNFe().WebServices().Ambiente;
    m_eventoRetorno = std::make_unique<TRetEventoNFe>();
}

QString TNFeEnvEvento::GerarPathEvento(const QString &ACNPJ, const QString &AIE)
{
    const TdfeTpEvento tipo =
        Evento.InfEvento.Count() > 0 ? Evento.InfEvento.Items(0)->InfEvento.tpEvento : teNaoMapeado;
    return ConfiguracoesNFe().Arquivos().GetPathEvento(tipo, ACNPJ, AIE);
}

void TNFeEnvEvento::DefinirURL()
{
    if (Evento.InfEvento.Count() == 0)
        throw ERADuNFeException(QStringLiteral("Nenhum evento adicionado ao lote"));
    const TInfEvento &primeiro = Evento.InfEvento.Items(0)->InfEvento;
    TConfiguracoesNFe &conf = ConfiguracoesNFe();

    Layout = lnRecepcaoEvento;
    double versao = VersaoDFToDbl(conf.Geral().VersaoDF());
    CNPJ = primeiro.CNPJ;
    tpAmb = primeiro.tpAmb;
    IE = primeiro.DetEvento.IE;
    const TdfeModeloDF modelo = ObterModeloDaChave(primeiro.chNFe);

    QString secao;
    switch (conf.Geral().FormaEmissao) {
    case teSVCAN:
        secao = QStringLiteral("SVC-AN");
        break;
    case teSVCRS:
        secao = QStringLiteral("SVC-RS");
        break;
    default:
        secao = CUFtoUF(ExtrairUFChaveAcesso(primeiro.chNFe));
        break;
    }

    if (primeiro.tpEvento == teEPECNFe && ConfiguracoesNFe().WebServices().UFCodigo() == 35 &&
        modelo == moNFCe) {
        Layout = lnEventoEPEC;
    } else if (!eventoDaUF(primeiro.tpEvento)) {
        Layout = lnRecepcaoEventoAN;
        secao = QStringLiteral("AN");
    }

    URL.clear();
    Servico.clear();
    SoapAction.clear();
    NFeOwner()->LerServicoDeParams(ModeloDFToPrefixo(modelo), secao, tpAmb, LayOutNFeToServico(Layout),
                                   versao, URL, Servico, SoapAction);
    VersaoServico = QString::number(versao, 'f', 2);
}

void TNFeEnvEvento::DefinirServicoEAction()
{
    DefinirServicoNFe(ConfiguracoesNFe().Geral().VersaoDF() < ve400, QStringLiteral("RecepcaoEvento"),
                      QStringLiteral("NFeRecepcaoEvento4"), QStringLiteral("/nfeRecepcaoEvento"));
}

void TNFeEnvEvento::DefinirDadosMsg()
{
    TEventoNFe ev;
    ev.idLote = idLote;
    // The batch's schema is that of its last event with one.
    TSchemaNFe schemaLote = schErro;
    for (const TInfEventoCollectionItem &origem : Evento.InfEvento) {
        const TInfEvento &de = origem.InfEvento;
        TInfEvento &para = ev.InfEvento.New()->InfEvento;
        para.tpAmb = tpAmb;
        para.CNPJ = de.CNPJ;
        para.setcOrgao(de.cOrgao());
        para.chNFe = de.chNFe;
        para.dhEvento = de.dhEvento;
        para.tpEvento = de.tpEvento;
        para.nSeqEvento = de.nSeqEvento;
        const TSchemaNFe schema = schemaDoEvento(de.tpEvento);
        if (schema != schErro)
            schemaLote = schema;
        copiarDetalhesEventos(de.tpEvento, de.DetEvento, para.DetEvento);
    }

    ev.Versao = VersaoServico;
    AjustarOpcoes(ev.Gerador.Opcoes);
    if (schemaLote == schAtorInteressadoNFe)
        ev.Gerador.Opcoes.RetirarAcentos = false;
    ev.GerarXML();
    const QString gerado = ev.Gerador.ArquivoFormatoXML;

    // Each evento is signed on its own; the batch's head and end are kept
    // around the signed events.
    const qsizetype inicioEventos = gerado.indexOf(QLatin1String("<evento "));
    const QString cabecalho = inicioEventos < 0 ? gerado : gerado.left(inicioEventos);
    QString eventos = inicioEventos < 0 ? QString() : gerado.mid(inicioEventos);
    const qsizetype fimLote = eventos.lastIndexOf(QLatin1String("</envEvento>"));
    if (fimLote >= 0)
        eventos.truncate(fimLote);

    QString assinados;
    QString declaracao;
    const QString fimEvento = QStringLiteral("</evento>");
    for (qsizetype fim = eventos.indexOf(fimEvento); fim >= 0; fim = eventos.indexOf(fimEvento)) {
        const QString umEvento = eventos.left(fim + fimEvento.size());
        eventos.remove(0, fim + fimEvento.size());
        AssinarXML(umEvento, QStringLiteral("evento"), QStringLiteral("infEvento"),
                   QStringLiteral("Falha ao assinar o Envio de Evento "));
        QString assinado = DadosMsg.trimmed();
        if (assinado.startsWith(QLatin1String("<?xml"))) {
            const qsizetype fimDecl = assinado.indexOf(QLatin1String("?>"));
            if (fimDecl >= 0) {
                declaracao = assinado.left(fimDecl + 2);
                assinado = assinado.mid(fimDecl + 2).trimmed();
            }
        }
        assinados += assinado;
    }
    DadosMsg = declaracao + cabecalho + assinados + QStringLiteral("</envEvento>");

    // The message and every event's details are checked before anything
    // leaves.
    Msg.clear();
    const QString arqLayout = NFeOwner()->LerArquivoSchemaLayout(lnRecepcaoEvento, VersaoServico.toDouble());
    const bool mensagemValida = NFeOwner()->SSL().Validar(DadosMsg, arqLayout, Msg);
    if (!mensagemValida || schemaLote == schErro) {
        if (schemaLote == schErro && Msg.isEmpty())
            Msg = QStringLiteral("Schema do Evento não foi definido");
        throw ERADuNFeException(QStringLiteral("Falha na validação da Mensagem do Evento: ") + Msg);
    }

    // Each event's details, on their own, against the batch's schema.
    for (int n = 0; n < ev.InfEvento.Count(); ++n) {
        QString det = elementoNEventos(gerado, QStringLiteral("detEvento"), n + 1);
        const qsizetype abre = det.indexOf(QLatin1Char('>'));
        const qsizetype fecha = det.lastIndexOf(QLatin1String("</detEvento>"));
        const QString conteudo = abre < 0 || fecha < 0 ? QString() : det.mid(abre + 1, fecha - abre - 1);
        const QString detalhe = QStringLiteral("<detEvento versao=\"") + VersaoServico +
                                QStringLiteral("\" xmlns=\"") + kNamespaceEventos + QStringLiteral("\">") +
                                conteudo + QStringLiteral("</detEvento>");
        Msg.clear();
        const QString arqSchema = NFeOwner()->LerArquivoSchema(schemaLote, VersaoServico.toDouble());
        if (!NFeOwner()->SSL().Validar(detalhe, arqSchema, Msg))
            throw ERADuNFeException(QStringLiteral("Falha na validação dos dados do Evento: ") + Msg);
    }

    for (int n = 0; n < ev.InfEvento.Count() && n < Evento.InfEvento.Count(); ++n)
        Evento.InfEvento.Items(n)->InfEvento.Id = ev.InfEvento.Items(n)->InfEvento.Id;
}

void TNFeEnvEvento::DefinirDadosIntegrador()
{
    TNFeWebService::DefinirDadosIntegrador();
    if (!UsaIntegrador())
        return;
    TRADuIntegrador &integrador = *NFeOwner()->Integrador();
    TNotasFiscais &notas = NFeOwner()->NotasFiscais();
    if (Evento.InfEvento.Count() > 0 && Evento.InfEvento.Items(0)->InfEvento.tpEvento == teCancelamento &&
        notas.Count() > 0) {
        NotaFiscal &nota = notas.Items(0);
        const TNFe &nfe = nota.NFe();
        integrador.setParametro(QStringLiteral("versaoDados"),
                                QString::number(nfe.InfNFe.GetVersao(), 'f', 2));
        integrador.setParametro(QStringLiteral("NumeroNFCe"), nota.NumID());
        integrador.setParametro(QStringLiteral("DataHoraNFCeGerado"),
                                nfe.Ide.dEmi.toString(QStringLiteral("yyyyMMddHHmmss")));
        integrador.setParametro(QStringLiteral("ValorNFCe"),
                                QString::number(nfe.Total.ICMSTot.vNF.toDouble(), 'f', 2));
    }
    integrador.SetNomeMetodo(QStringLiteral("RecepcaoEvento"),
                             ConfiguracoesNFe().WebServices().Ambiente == taHomologacao);
}

bool TNFeEnvEvento::TratarResposta()
{
    Evento.idLote = idLote;
    RetWS = primeiroResultadoEventos(
        RetornoWS, {"nfeRecepcaoEventoResult", "nfeRecepcaoEventoNFResult", "nfeResultMsg"});
    VerificarSemResposta();
    RetWS = respostaLegivelEventos(RetWS);
    radunferecepcao::ConferirResposta(RetWS, RetWS);
    TRetEventoNFe &ret = *m_eventoRetorno;
    ret.Leitor.Arquivo = RetWS;
    ret.LerXml();

    cStat = ret.cStat;
    xMotivo = ret.xMotivo;
    tpAmb = ret.tpAmb;
    Msg = xMotivo;
    if (cStat != 128)
        return false;

    const QString versao = NFeOwner()->LerVersaoDeParams(lnRecepcaoEvento);
    const std::vector<int> resultados = resultadosDosEventos(Evento, ret);
    for (int n = 0; n < Evento.InfEvento.Count(); ++n) {
        TInfEventoCollectionItem &item = *Evento.InfEvento.Items(n);
        const TInfEvento &evento = item.InfEvento;
        const int r = resultados[static_cast<size_t>(n)];
        // An event the answer does not speak of keeps its result empty.
        if (r < 0)
            continue;
        TRetInfEvento &resultado = ret.RetInfEvento.Items(r)->RetInfEvento;
        TRetInfEvento &doEvento = item.RetInfEvento;
        doEvento.tpAmb = resultado.tpAmb;
        doEvento.nProt = resultado.nProt;
        doEvento.dhRegEvento = resultado.dhRegEvento;
        doEvento.cStat = resultado.cStat;
        doEvento.xMotivo = resultado.xMotivo;

        if (resultado.cStat != 135 && resultado.cStat != 136 && resultado.cStat != 155) {
            resultado.XML.clear();
            doEvento.XML.clear();
            continue;
        }

        const QString atrVersao = QStringLiteral(" versao=\"") + versao + QLatin1Char('"');
        const QString proc = QStringLiteral("<procEventoNFe") + atrVersao + QStringLiteral(" xmlns=\"") +
                             kNamespaceEventos + QStringLiteral("\"><evento") + atrVersao + QLatin1Char('>') +
                             elementoNEventos(DadosMsg, QStringLiteral("infEvento"), n + 1) +
                             QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">") +
                             elementoNEventos(DadosMsg, QStringLiteral("SignedInfo"), n + 1) +
                             elementoNEventos(DadosMsg, QStringLiteral("SignatureValue"), n + 1) +
                             elementoNEventos(DadosMsg, QStringLiteral("KeyInfo"), n + 1) +
                             QStringLiteral("</Signature></evento><retEvento") + atrVersao +
                             QLatin1Char('>') + elementoNEventos(RetWS, QStringLiteral("infEvento"), r + 1) +
                             QStringLiteral("</retEvento></procEventoNFe>");

        if (ConfiguracoesNFe().Arquivos().Salvar) {
            const QString nome = nomeDoArquivoPeloId(evento.Id, 52, QStringLiteral("Identificador do evento"),
                                                     QStringLiteral("-procEventoNFe.xml"));
            QString pasta = GerarPathEvento(evento.CNPJ, evento.DetEvento.IE);
            if (!pasta.endsWith(QLatin1Char('/')))
                pasta += QLatin1Char('/');
            NFeOwner()->Gravar(nome, proc, pasta);
            resultado.NomeArquivo = pasta + nome;
            doEvento.NomeArquivo = resultado.NomeArquivo;
        }
        // The document is made of elements: it is kept as it is, with the
        // UTF-8 declaration in front.
        resultado.XML = kDeclaracaoEventos + proc;
        doEvento.XML = resultado.XML;
    }
    return true;
}

QString TNFeEnvEvento::GerarMsgLog()
{
    const TRetEventoNFe &ret = *m_eventoRetorno;
    QString log = QStringLiteral("Versão Layout: ") + ret.versao + QStringLiteral(" \r\nAmbiente: ") +
                  TpAmbToStr(ret.tpAmb) + QStringLiteral(" \r\nVersão Aplicativo: ") + ret.verAplic +
                  QStringLiteral(" \r\nStatus Código: ") + QString::number(ret.cStat) +
                  QStringLiteral(" \r\nStatus Descrição: ") + ret.xMotivo + QStringLiteral(" \r\n");
    if (ret.RetInfEvento.Count() > 0)
        log += QStringLiteral("Recebimento: ") +
               dataHoraDoLogEventos(ret.RetInfEvento.Items(0)->RetInfEvento.dhRegEvento) +
               QStringLiteral(" \r\n");
    return log;
}

QString TNFeEnvEvento::GerarPrefixoArquivo()
{
    return QString::number(idLote);
}

// ---------------------------------------------------------------------------
// TNFeInutilizacao

TNFeInutilizacao::TNFeInutilizacao(TRADuNFe *AOwner) : TNFeWebService(AOwner)
{
    TNFeInutilizacao::Clear();
}

void TNFeInutilizacao::Clear()
{
    TNFeWebService::Clear();
    NomearServico(stNFeInutilizacao, lnNfeInutilizacao, QStringLiteral("ped-inu"), QStringLiteral("inu"));
    LimparRetorno(ConfiguracoesNFe().WebServices());
    dhRecbto = QDateTime();
    Protocolo.clear();
    XMLProcInutNFe.clear();
}

void TNFeInutilizacao::SetJustificativa(const QString &AValue)
{
    const QString texto = AValue.trimmed();
    if (texto.isEmpty())
        GerarException(QStringLiteral(
            "Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"));
    else if (texto.size() < 15)
        GerarException(
            QStringLiteral("A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica "
                           "deve ter no minimo 15 caracteres"));
    else
        m_justificativa = texto;
}

QString TNFeInutilizacao::GerarPathPorCNPJ()
{
    TArquivosConfNFe &arquivos = ConfiguracoesNFe().Arquivos();
    return arquivos.GetPathInu(arquivos.SepararPorCNPJ ? CNPJ : QString());
}

void TNFeInutilizacao::DefinirURL()
{
    bool ok = false;
    const TdfeModeloDF modelo = StrToModeloDF(ok, QString::number(Modelo));
    if (!ok || (Modelo != 55 && Modelo != 65))
        throw ERADuNFeException(QStringLiteral("Modelo Inválido: ") + QString::number(Modelo));

    TConfiguracoesNFe &conf = ConfiguracoesNFe();
    double versao = VersaoDFToDbl(conf.Geral().VersaoDF());
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    NFeOwner()->LerServicoDeParams(ModeloDFToPrefixo(modelo), conf.WebServices().UF(),
                                   conf.WebServices().Ambiente, LayOutNFeToServico(Layout), versao, URL,
                                   Servico, SoapAction);
    VersaoServico = QString::number(versao, 'f', 2);
}

void TNFeInutilizacao::DefinirServicoEAction()
{
    const TGeralConfNFe &geral = ConfiguracoesNFe().Geral();
    const QString W = GetUrlWsd();
    if (geral.VersaoDF() >= ve400) {
        if (Servico.isEmpty())
            Servico = W + QStringLiteral("NFeInutilizacao4");
        if (SoapAction.isEmpty())
            SoapAction = Servico + QStringLiteral("/nfeInutilizacaoNF");
        return;
    }
    if (ConfiguracoesNFe().WebServices().UFCodigo() == 29 && Modelo == 55 && geral.VersaoDF() == ve310 &&
        geral.FormaEmissao == teNormal) {
        if (Servico.isEmpty())
            Servico = W + QStringLiteral("NfeInutilizacao");
        SoapAction = Servico + QStringLiteral("/NfeInutilizacao");
    } else {
        Servico = W + QStringLiteral("NfeInutilizacao2");
        SoapAction = Servico;
    }
}

void TNFeInutilizacao::DefinirDadosMsg()
{
    const TWebServicesConf &ws = ConfiguracoesNFe().WebServices();
    TinutNFe inut;
    AjustarOpcoes(inut.Gerador.Opcoes);
    inut.tpAmb = ws.Ambiente;
    inut.cUF = ws.UFCodigo();
    inut.ano = Ano;
    inut.CNPJ = CNPJ;
    inut.mod = Modelo;
    inut.serie = Serie;
    inut.nNFIni = NumeroInicial;
    inut.nNFFin = NumeroFinal;
    inut.xJust = m_justificativa;
    inut.Versao = VersaoServico;
    inut.GerarXML();
    AssinarXML(inut.Gerador.ArquivoFormatoXML, QStringLiteral("inutNFe"), QStringLiteral("infInut"),
               QStringLiteral("Falha ao assinar Inutilização Nota Fiscal Eletrônica "));
    ID = inut.Id;
}

void TNFeInutilizacao::DefinirDadosIntegrador()
{
    DefinirDadosIntegradorNFe(QStringLiteral("NfeInutilizacao2Soap12"));
}

bool TNFeInutilizacao::TratarResposta()
{
    RetWS = primeiroResultadoEventos(RetornoWS,
                                     {"nfeInutilizacaoNF2Result", "nfeInutilizacaoNFResult", "nfeResultMsg"});
    VerificarSemResposta();
    RetWS = respostaLegivelEventos(RetWS);
    radunferecepcao::ConferirResposta(RetWS, RetWS);
    TRetInutNFe ret;
    ret.Leitor.Arquivo = RetWS;
    ret.LerXml();

    LerRetorno(ret);
    dhRecbto = ret.dhRecbto;
    Protocolo = ret.nProt;
    Msg = xMotivo;

    // A skipped range and a range already asked for are both stored.
    if (cStat == 102 || cStat == 563) {
        const QString nome = nomeDoArquivoPeloId(ID, 41, QStringLiteral("Identificador da inutilização"),
                                                 QStringLiteral("-procInutNFe.xml"));
        XMLProcInutNFe = kDeclaracaoEventos + QStringLiteral("<ProcInutNFe versao=\"") + VersaoServico +
                         QStringLiteral("\" xmlns=\"") + kNamespaceEventos + QStringLiteral("\">") +
                         semDeclaracaoEventos(DadosMsg) + semDeclaracaoEventos(RetWS) +
                         QStringLiteral("</ProcInutNFe>");
        QString pasta = GerarPathPorCNPJ();
        if (!pasta.endsWith(QLatin1Char('/')))
            pasta += QLatin1Char('/');
        NomeArquivo = pasta + nome;
        if (ConfiguracoesNFe().Arquivos().Salvar)
            NFeOwner()->Gravar(nome, XMLProcInutNFe, pasta);
    }
    return cStat == 102;
}

QString TNFeInutilizacao::GerarMsgLog()
{
    return QStringLiteral("Versão Layout: ") + versao + QStringLiteral(" \r\nAmbiente: ") +
           TpAmbToStr(tpAmb) + QStringLiteral(" \r\nVersão Aplicativo: ") + verAplic +
           QStringLiteral(" \r\nStatus Código: ") + QString::number(cStat) +
           QStringLiteral(" \r\nStatus Descrição: ") + xMotivo + QStringLiteral(" \r\nUF: ") +
           CodigoParaUF(cUF) + QStringLiteral(" \r\nRecebimento: ") + dataHoraDoLogEventos(dhRecbto) +
           QStringLiteral(" \r\n");
}

QString TNFeInutilizacao::GerarPrefixoArquivo()
{
    return dfenfecomum::digitos(ID).trimmed();
}

// ---------------------------------------------------------------------------
// TNFeConsultaCadastro

TNFeConsultaCadastro::TNFeConsultaCadastro(TRADuNFe *AOwner) : TNFeWebService(AOwner)
{
    TNFeConsultaCadastro::Clear();
}

void TNFeConsultaCadastro::Clear()
{
    TNFeWebService::Clear();
    NomearServico(stNFeCadastro, lnNfeConsultaCadastro, QStringLiteral("ped-cad"), QStringLiteral("cad"));
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    versao.clear();
    DhCons = QDateTime();
    cUF = ConfiguracoesNFe().WebServices().UFCodigo();
    m_retConsCad = std::make_unique<TRetConsCad>();
}

void TNFeConsultaCadastro::setCNPJ(const QString &valor)
{
    if (!valor.isEmpty()) {
        m_ie.clear();
        m_cpf.clear();
    }
    m_cnpj = valor;
}

void TNFeConsultaCadastro::setCPF(const QString &valor)
{
    if (!valor.isEmpty()) {
        m_ie.clear();
        m_cnpj.clear();
    }
    m_cpf = valor;
}

void TNFeConsultaCadastro::InicializarServico()
{
    TNFeWebService::InicializarServico();
    BodyElementAnterior = BodyElement;
    if (ConfiguracoesNFe().Geral().VersaoDF() >= ve400 && m_uf.toUpper() == QLatin1String("MT"))
        BodyElement = QStringLiteral("consultaCadastro");
}

void TNFeConsultaCadastro::FinalizarServico()
{
    TNFeWebService::FinalizarServico();
    BodyElement = BodyElementAnterior;
}

void TNFeConsultaCadastro::DefinirURL()
{
    TConfiguracoesNFe &conf = ConfiguracoesNFe();
    if (m_uf.isEmpty())
        m_uf = conf.WebServices().UF();
    double versao = VersaoDFToDbl(conf.Geral().VersaoDF());
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    NFeOwner()->LerServicoDeParams(ModeloDFToPrefixo(conf.Geral().ModeloDF()), m_uf,
                                   conf.WebServices().Ambiente, LayOutNFeToServico(Layout), versao, URL,
                                   Servico, SoapAction);
    VersaoServico = QString::number(versao, 'f', 2);
}

void TNFeConsultaCadastro::DefinirServicoEAction()
{
    DefinirServicoNFe(ConfiguracoesNFe().Geral().VersaoDF() < ve400, QStringLiteral("CadConsultaCadastro2"),
                      QStringLiteral("CadConsultaCadastro4"), QStringLiteral("/consultaCadastro"));
}

void TNFeConsultaCadastro::DefinirDadosMsg()
{
    TConsCad cons;
    cons.UF = m_uf;
    cons.IE = m_ie;
    cons.CNPJ = m_cnpj;
    cons.CPF = m_cpf;
    cons.Versao = VersaoServico;
    DadosMsg = cons.GerarXML();
    if (ConfiguracoesNFe().Geral().VersaoDF() >= ve400 && m_uf.toUpper() == QLatin1String("MT"))
        DadosMsg = QStringLiteral("<nfeDadosMsg>") + DadosMsg + QStringLiteral("</nfeDadosMsg>");
}

void TNFeConsultaCadastro::DefinirDadosIntegrador()
{
    DefinirDadosIntegradorNFe(QStringLiteral("CadConsultaCadastro2Soap12"));
}

QString TNFeConsultaCadastro::GerarUFSoap()
{
    return QStringLiteral("<cUF>") + QString::number(codigoDaUFEventos(m_uf)) + QStringLiteral("</cUF>");
}

bool TNFeConsultaCadastro::TratarResposta()
{
    RetWS = primeiroResultadoEventos(RetornoWS, {"consultaCadastroResult", "consultaCadastro2Result",
                                                 "nfeResultMsg", "consultaCadastro4Result"});
    VerificarSemResposta();
    TRetConsCad &ret = *m_retConsCad;
    ret.XmlRetorno = RetWS;
    ret.LerXml();
    versao = ret.versao;
    verAplic = ret.verAplic;
    cStat = ret.cStat;
    xMotivo = ret.xMotivo;
    DhCons = ret.dhCons;
    cUF = ret.cUF;
    Msg = xMotivo;
    return cStat == 111 || cStat == 112;
}

QString TNFeConsultaCadastro::GerarMsgLog()
{
    const TRetConsCad &ret = *m_retConsCad;
    return QStringLiteral("Versão Layout: ") + ret.versao + QStringLiteral(" \r\nVersão Aplicativo: ") +
           ret.verAplic + QStringLiteral(" \r\nStatus Código: ") + QString::number(ret.cStat) +
           QStringLiteral(" \r\nStatus Descrição: ") + ret.xMotivo + QStringLiteral(" \r\nUF: ") +
           CodigoParaUF(ret.cUF) + QStringLiteral(" \r\nConsulta: ") + dataHoraDoLogEventos(ret.dhCons) +
           QStringLiteral(" \r\n");
}

// ---------------------------------------------------------------------------
// TAdministrarCSCNFCe

TAdministrarCSCNFCe::TAdministrarCSCNFCe(TRADuNFe *AOwner) : TNFeWebService(AOwner)
{
    TAdministrarCSCNFCe::Clear();
}

void TAdministrarCSCNFCe::Clear()
{
    TNFeWebService::Clear();
    NomearServico(stAdmCSCNFCe, lnAdministrarCSCNFCe, QStringLiteral("ped-csc"), QStringLiteral("csc"));
    m_retAdmCSCNFCe = std::make_unique<TRetAdmCSCNFCe>();
}

void TAdministrarCSCNFCe::DefinirServicoEAction()
{
    Servico = GetUrlWsd() + QStringLiteral("CscNFCe");
    SoapAction = Servico + QStringLiteral("/admCscNFCe");
}

void TAdministrarCSCNFCe::DefinirDadosMsg()
{
    TAdmCSCNFCe adm;
    AjustarOpcoes(adm.Gerador.Opcoes);
    adm.tpAmb = ConfiguracoesNFe().WebServices().Ambiente;
    adm.raizCNPJ = RaizCNPJ;
    adm.indOp = indOp;
    adm.idCsc = idCsc;
    adm.codigoCsc = codigoCsc;
    adm.Versao = VersaoServico;
    adm.GerarXML();
    DadosMsg = adm.Gerador.ArquivoFormatoXML;
}

bool TAdministrarCSCNFCe::TratarResposta()
{
    RetWS = primeiroResultadoEventos(RetornoWS, {"cscNFCeResult", "nfeResultMsg"});
    VerificarSemResposta();
    RetWS = respostaLegivelEventos(RetWS);
    radunferecepcao::ConferirResposta(RetWS, RetWS);
    TRetAdmCSCNFCe &ret = *m_retAdmCSCNFCe;
    ret.Leitor.Arquivo = RetWS;
    ret.LerXml();
    Msg = ret.xMotivo;
    return ret.cStat >= 150 && ret.cStat <= 153;
}

namespace {

// Runs passo with both texts masked and puts them back whatever happens.
template <class TPasso> void comCSCMascarado(QString &um, QString &outro, TPasso passo)
{
    const QString originalUm = um, originalOutro = outro;
    um = radunfewseventos::MascararCSC(originalUm);
    outro = radunfewseventos::MascararCSC(originalOutro);
    try {
        passo();
    } catch (...) {
        um = originalUm;
        outro = originalOutro;
        throw;
    }
    um = originalUm;
    outro = originalOutro;
}

} // namespace

void TAdministrarCSCNFCe::SalvarEnvio()
{
    // The codes are secrets: the saved files carry them masked.
    comCSCMascarado(DadosMsg, DadosEnvelopeSoap, [this] { TNFeWebService::SalvarEnvio(); });
}

void TAdministrarCSCNFCe::SalvarResposta()
{
    comCSCMascarado(RetWS, RetornoWS, [this] { TNFeWebService::SalvarResposta(); });
}

void TAdministrarCSCNFCe::FazerLog(const QString &AMsg, bool Exibir)
{
    TNFeWebService::FazerLog(radunfewseventos::MascararCSC(AMsg), Exibir);
}

void TAdministrarCSCNFCe::GerarException(const QString &AMsg, const std::exception *E)
{
    // The cause may quote the answer: the whole text is masked before it is
    // logged or raised.
    QString texto = AMsg;
    if (E) {
        const auto *r = dynamic_cast<const rtl::Exception *>(E);
        texto += QStringLiteral("\r\n") + (r ? r->message() : QString::fromLocal8Bit(E->what()));
    }
    TNFeWebService::GerarException(radunfewseventos::MascararCSC(texto), nullptr);
}

QString TAdministrarCSCNFCe::GerarMsgLog()
{
    const TRetAdmCSCNFCe &ret = *m_retAdmCSCNFCe;
    return QStringLiteral("Versão Layout: ") + ret.versao + QStringLiteral(" \r\nAmbiente: ") +
           TpAmbToStr(ret.tpAmb) + QStringLiteral(" \r\nStatus Código: ") + QString::number(ret.cStat) +
           QStringLiteral(" \r\nStatus Descrição: ") + ret.xMotivo + QStringLiteral(" \r\n");
}

QString TAdministrarCSCNFCe::GerarMsgErro(const std::exception &E)
{
    Q_UNUSED(E);
    return QStringLiteral("WebService Administrar CSC da NFC-e:\r\n- Inativo ou Inoperante tente novamente.");
}
