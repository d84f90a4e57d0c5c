#include "cartas_inutiliza.h"

#include "bibfiscal_config.h"
#include "bibfiscal_dm.h"
#include "bibfiscal_log.h"
#include "bibfiscal_retorno.h"
#include "bibfiscal_xml.h"
#include "dm.h"
#include "entrypoints.h"
#include "eventos_nota.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "radunfeservicos.h"
#include "radunfewseventos.h"
#include "vx_datacase.h"
#include "vx_dialog.h"
#include "vx_formmetrics.h"
#include "vx_lib.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include "dfeeventonfe.h"
#include "platform/db/vxdb.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/fileutils.h"

#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QVariantMap>
#include <QXmlStreamReader>

namespace {

const QString kTraceCartas = QStringLiteral("CARTASNOTA");

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Operation codes of the archive.
constexpr int kXMLNota = 0;
constexpr int kXMLInutilizar = 3;
constexpr int kXMLCarta = 4;

TDM &cartasDM()
{
    return BibFiscalDM();
}

vxdb::DataSet &carta()
{
    return BibFiscalLinha(cartasDM().NTC);
}

vxdb::DataSet &inutilizacao()
{
    return BibFiscalLinha(cartasDM().NIN);
}

QString notaCampo(const char *campo)
{
    return BibFiscalTexto(cartasDM().NTF, campo);
}

QString cartaCampo(const char *campo)
{
    return BibFiscalTexto(cartasDM().NTC, campo);
}

QString inutCampo(const char *campo)
{
    return BibFiscalTexto(cartasDM().NIN, campo);
}

int inutInteiro(const char *campo)
{
    return BibFiscalInteiro(cartasDM().NIN, campo);
}

void erro(const QString &mensagem)
{
    MsgErro(u("Erro"), mensagem);
}

void concluido()
{
    MsgInfo(u("Concluído"), u("Processo concluído com sucesso!"));
}

// The first text of each named element (by local name), read until all
// were found; empty when the text is no XML.
QHash<QString, QString> primeirosElementos(const QString &xml, const QStringList &nomes, QString *raiz)
{
    QHash<QString, QString> achados;
    QXmlStreamReader r(xml);
    while (!r.atEnd() && achados.size() < nomes.size()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString nome = r.name().toString();
        if (raiz && raiz->isEmpty())
            *raiz = nome;
        if (nomes.contains(nome) && !achados.contains(nome))
            achados.insert(nome, r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
    }
    if (r.hasError())
        return {};
    return achados;
}

// The save and load of an archived XML, shared by letters and voidings.
struct TArquivoXML
{
    int operacao;
    const char *semXML;
    const char *pergunta;
    QString modelo;
    QDate data;
    std::function<bool(const QString &)> pertence;
    std::function<void(const QString &)> gravar;
};

void salvarOuCarregar(bool salvar, const TArquivoXML &a)
{
    if (salvar) {
        if (XML_BuscarNFe(a.operacao).trimmed().isEmpty()) {
            erro(u(a.semXML));
            return;
        }
        const QString arquivo = DialogSaveFile(u("*.xml"), u("Arquivo XML"), QString());
        if (!arquivo.isEmpty())
            XML_SalvarArquivoNFe(a.operacao, arquivo);
        // Shown also when no file was chosen: nothing was lost.
        concluido();
        return;
    }
    const QString arquivo =
        DialogOpenFile(u("*.xml"), u("Arquivo XML"), NFeRADU_PastaDocumento(a.modelo, a.data), QString());
    if (arquivo.isEmpty() || !QFile::exists(arquivo))
        return;
    if (MsgPergunta(u("Abrir XML"), u(a.pergunta)) != ui::mrOk)
        return;
    QFile f(arquivo);
    QString texto;
    if (f.open(QIODevice::ReadOnly))
        texto = QString::fromUtf8(f.readAll());
    // Only this record's document may stand as its authoritative XML.
    if (!a.pertence(texto)) {
        erro(u("O XML do arquivo não pertence ao registro selecionado!"));
        return;
    }
    a.gravar(texto);
    concluido();
}

} // namespace

bool CartaXMLPertence(const QString &xml, const QString &chave, int sequencia)
{
    QString raiz;
    const QHash<QString, QString> v =
        primeirosElementos(xml, {u("tpEvento"), u("chNFe"), u("nSeqEvento")}, &raiz);
    if (raiz != u("evento") && raiz != u("envEvento") && raiz != u("procEventoNFe"))
        return false;
    bool ok = false;
    const int seq = v.value(u("nSeqEvento")).toInt(&ok);
    return v.value(u("tpEvento")) == u("110110") && !chave.trimmed().isEmpty() &&
           v.value(u("chNFe")) == chave.trimmed() && ok && seq == sequencia;
}

bool InutilizacaoXMLPertence(const QString &xml, int modelo, int serie, int inicio, int fim)
{
    QString raiz;
    const QHash<QString, QString> v =
        primeirosElementos(xml, {u("mod"), u("serie"), u("nNFIni"), u("nNFFin")}, &raiz);
    if (raiz != u("inutNFe") && raiz != u("retInutNFe") && raiz != u("ProcInutNFe") &&
        raiz != u("procInutNFe"))
        return false;
    const auto igual = [&v](const char *nome, int valor) {
        bool ok = false;
        const int lido = v.value(u(nome)).toInt(&ok);
        return ok && lido == valor;
    };
    return igual("mod", modelo) && igual("serie", serie) && igual("nNFIni", inicio) && igual("nNFFin", fim);
}

// ---- correction letters ------------------------------------------------------

void NFeRADU_CartaCorrecao()
{
    TraceExec(u("NFeRADU_CartaCorrecao"), kTraceCartas + u("1"));
    TDM &dm = cartasDM();
    const int nota = BibFiscalInteiro(dm.NTF, "NTF_CODIGO");
    if (nota == 0) {
        erro(u("Nenhuma nota selecionada!"));
        return;
    }
    if (XML_BuscarNFe(kXMLNota).trimmed().isEmpty()) {
        erro(u("O arquivo XML da nota selecionada ainda não foi gerado!"));
        return;
    }
    TFormMetric *fm = dm.DataCase.GetFormMetric(u("NTC"));
    if (!fm)
        return;
    // The list shows this note's letters only, for this opening: the stored
    // statement comes back whatever happens.
    const QString guardado = fm->SqlStored;
    const bool incluirWhere = fm->IncludeWhere;
    auto volta = qScopeGuard([fm, guardado, incluirWhere] {
        fm->SqlStored = guardado;
        fm->IncludeWhere = incluirWhere;
    });
    fm->SqlStored = guardado + u(" WHERE NTF_CODIGO = ") + QString::number(nota);
    fm->IncludeWhere = false;
    dm.DataCase.OpenDataSetSQL(u("NTC"), QString(), 0);
    dm.DataCase.ExecuteGrid(u("NTC"));
}

void NFeRADU_CartaCorrecao_Transmite()
{
    TraceExec(u("NFeRADU_CartaCorrecao_Transmite"), kTraceCartas + u("2"));
    TDM &dm = cartasDM();
    vxdb::DataSet &ntc = carta();
    const int sequencia = ntc.FieldByName(QStringLiteral("NTC_SEQ")).AsInteger();
    if (sequencia < 1 || sequencia > 24) {
        erro(u(
            "O número sequencial da carta deve estar entre 1 e 24!\rLembrando que este sequencial refere-se "
            "a nota fiscal e não a todas as cartas que emitiu. Se é a primeira carta de correção desta nota, "
            "o sequencial é 1, se é a segunda o sequencial é 2, e assim por diante."));
        return;
    }
    const QString correcao = cartaCampo("NTC_MOTIVO");
    if (correcao.size() < 15 || correcao.size() > 1000) {
        erro(u("A correção deve ter entre 15 e 1000 caracteres!"));
        return;
    }
    if (MsgPerguntaAviso(u("Carta de Correção"), u("Deseja gerar a carta de correção?")) != ui::mrOk)
        return;

    const QDate data = ntc.FieldByName(QStringLiteral("NTC_DATA")).AsDate();
    NFeRADU_SetConfig(notaCampo("NTF_MODELO"), BibFiscalTexto(dm.CFG, "CFG_NFE_VERSAO"),
                      notaCampo("NTF_PROTOCOLO"), true, BibFiscalInteiro(dm.NTF, "NTF_FORMAEMISSAO"), data);
    const QString xml = XML_BuscarNFe(kXMLNota);
    if (xml.trimmed().isEmpty()) {
        erro(u("O arquivo XML da nota selecionada ainda não foi gerado!"));
        return;
    }
    TRADuNFe &nfe = NFeRADU_Componente();
    nfe.NotasFiscais().Clear();
    nfe.NotasFiscais().LoadFromString(xml, false);

    QString erroEnvio;
    const QDateTime momento(data, ntc.FieldByName(QStringLiteral("NTC_HORA")).AsTime());
    const bool registrado =
        NFeRADU_EnviaEvento(teCCe, sequencia, notaCampo("NTF_CHAVE"), erroEnvio, momento, QString(), correcao,
                            u("Carta de Correção"), notaCampo("NTF_PROTOCOLO"));
    QString texto = registrado ? QString() : u("ERRO AO EMITIR CARTA DE CORREÇÃO ELETRÔNICA");
    texto = (texto + QLatin1Char('\r') + erroEnvio).trimmed();
    texto = (texto + QLatin1Char('\r') + NFeRADU_TextoRetorno(nfe.WebServices().EnvEvento())).trimmed();
    TRetEventoNFe &ret = nfe.WebServices().EnvEvento().EventoRetorno();
    const QString protocolo =
        ret.RetInfEvento.Count() > 0 ? ret.RetInfEvento.Items(0)->RetInfEvento.nProt : QString();
    if (registrado) {
        AddLog(u("NOTA"), u("CARTA CORREÇÃO"), QString());
        BibFiscalGravarLinha(
            dm.NTC,
            [&protocolo](vxdb::DataSet &c) {
                c.FieldByName(QStringLiteral("NTC_PROTOCOLO")).setAsString(protocolo);
            },
            [&nfe] { XML_GravarEvento(kXMLCarta, u("TRANSMITIDA"), nfe); });
        MsgInfo(u("Operação: CORREÇÃO"), texto);
    } else {
        XML_GravarEvento(kXMLCarta, u("ERRO NA TRANSMISSÃO"), nfe);
        MsgErro(u("Operação: CORREÇÃO"), texto);
    }
}

void NFeRADU_CartaCorrecaoXML(bool salvar)
{
    TraceExec(u("NFeRADU_CartaCorrecaoXML"), kTraceCartas + u("3"));
    vxdb::DataSet &ntc = carta();
    if (ntc.FieldByName(QStringLiteral("NTC_CODIGO")).AsInteger() == 0) {
        erro(u("Nenhuma carta cadastrada!"));
        return;
    }
    const QString chave = notaCampo("NTF_CHAVE");
    const int sequencia = ntc.FieldByName(QStringLiteral("NTC_SEQ")).AsInteger();
    salvarOuCarregar(
        salvar, {kXMLCarta, "O XML desta carta ainda não foi gerado!",
                 "Deseja carregar o xml do arquivo para a carta de correção selecionada?",
                 notaCampo("NTF_MODELO"), ntc.FieldByName(QStringLiteral("NTC_DATA")).AsDate(),
                 [chave, sequencia](const QString &xml) { return CartaXMLPertence(xml, chave, sequencia); },
                 [](const QString &xml) {
                     TRADuNFe &nfe = NFeRADU_Componente();
                     // The file's event, not an answer left from another send.
                     nfe.WebServices().EnvEvento().EventoRetorno().RetInfEvento.Clear();
                     XML_GravarEvento(kXMLCarta, u("TRANSMITIDA"), nfe, xml);
                 }});
}

// ---- number voiding --------------------------------------------------------

void NFeRADU_Inutiliza()
{
    TraceExec(u("NFeRADU_Inutiliza"), kTraceCartas + u("4"));
    cartasDM().DataCase.ExecuteGrid(u("NIN"));
}

void NFeRADU_Inutiliza_Transmite()
{
    TraceExec(u("NFeRADU_Inutiliza_Transmite"), kTraceCartas + u("5"));
    TDM &dm = cartasDM();
    vxdb::DataSet &nin = inutilizacao();
    if (inutInteiro("NIN_CODIGO") == 0) {
        erro(u("Nenhuma inutilização cadastrada!"));
        return;
    }
    if (!nin.FieldByName(QStringLiteral("NIN_EXECUTADO")).IsNull() && inutInteiro("NIN_EXECUTADO") == 0) {
        erro(u("Não é possível alterar, excluir ou inutilizar este registro porque ele já foi inutilizado "
               "anteriormente!"));
        return;
    }
    if (MsgPerguntaAviso(u("Inutilização"),
                         u("O processo não poderá ser revertido posteriormente, tem certeza que deseja "
                           "inutilizar esta faixa de numeração de notas fiscais?")) != ui::mrOk)
        return;

    TRADuNFe &nfe = NFeRADU_Componente();
    NFeRADU_SetConfig(inutCampo("NIN_MODELO"), BibFiscalTexto(dm.CFG, "CFG_NFE_VERSAO"), QString(), true, 1,
                      rtl::Date());
    TNFeInutilizacao &inut = nfe.WebServices().Inutilizacao();
    // Nothing of an earlier voiding may be stored with this one.
    inut.Clear();
    // An invalid company CNPJ or an unprocessed request raises: the row stays
    // as it was and the error reaches the handler.
    nfe.WebServices().Inutiliza(ExtractNumbers(BibFiscalTexto(dm.REG, "REG_CPF")), inutCampo("NIN_JUSTIFICA"),
                                inutInteiro("NIN_ANO"), inutInteiro("NIN_MODELO"), inutInteiro("NIN_SERIE"),
                                inutInteiro("NIN_INICIO"), inutInteiro("NIN_FINAL"));
    const QString protocolo = inut.Protocolo.trimmed();
    if (!protocolo.isEmpty()) {
        BibFiscalGravarLinha(
            dm.NIN,
            [&protocolo](vxdb::DataSet &n) {
                n.FieldByName(QStringLiteral("NIN_DATA")).setAsDate(rtl::Date());
                n.FieldByName(QStringLiteral("NIN_PROTOCOLO")).setAsString(protocolo);
                n.FieldByName(QStringLiteral("NIN_EXECUTADO")).setAsInteger(0);
            },
            [&nfe] { XML_GravarInutilizacao(kXMLInutilizar, u("TRANSMITIDA"), nfe); });
        AddLog(u("NOTA"), u("INUTILIZA"), QString());
        MsgInfo(u("Inutilização"), NFeRADU_TextoRetorno(inut));
    } else {
        // A refusal has no processed voiding: its answer is archived instead.
        XML_GravarInutilizacao(kXMLInutilizar, u("ERRO NA TRANSMISSÃO"), nfe,
                               inut.XMLProcInutNFe.trimmed().isEmpty() ? inut.RetWS : QString());
        MsgErro(u("Inutilização"), NFeRADU_TextoRetorno(inut));
    }
}

void NFeRADU_InutilizaXML(bool salvar)
{
    TraceExec(u("NFeRADU_InutilizaXML"), kTraceCartas + u("6"));
    if (inutInteiro("NIN_CODIGO") == 0) {
        erro(u("Nenhuma inutilização selecionada!"));
        return;
    }
    const int modelo = inutInteiro("NIN_MODELO");
    const int serie = inutInteiro("NIN_SERIE");
    const int inicio = inutInteiro("NIN_INICIO");
    const int fim = inutInteiro("NIN_FINAL");
    salvarOuCarregar(
        salvar, {kXMLInutilizar, "O XML desta inutilização ainda não foi gerado!",
                 "Deseja carregar o xml do arquivo para a inutilização selecionada?", QString::number(modelo),
                 inutilizacao().FieldByName(QStringLiteral("NIN_DATA")).AsDate(),
                 [=](const QString &xml) { return InutilizacaoXMLPertence(xml, modelo, serie, inicio, fim); },
                 [](const QString &xml) {
                     XML_GravarInutilizacao(kXMLInutilizar, u("TRANSMITIDA"), NFeRADU_Componente(), xml);
                 }});
}

void InstallCartasEntryPoints()
{
    entrypoints::RegisterCall(u("NFeRADU_CartaCorrecao"), [](QVariantMap &) { NFeRADU_CartaCorrecao(); });
    entrypoints::RegisterCall(u("NFeRADU_CartaCorrecao_Transmite"),
                              [](QVariantMap &) { NFeRADU_CartaCorrecao_Transmite(); });
    entrypoints::RegisterCall(u("NFeRADU_CartaCorrecaoXML"), [](QVariantMap &v) {
        NFeRADU_CartaCorrecaoXML(v.value(u("Salvar")).toBool());
    });
    entrypoints::RegisterCall(u("NFeRADU_Inutiliza"), [](QVariantMap &) { NFeRADU_Inutiliza(); });
    entrypoints::RegisterCall(u("NFeRADU_Inutiliza_Transmite"),
                              [](QVariantMap &) { NFeRADU_Inutiliza_Transmite(); });
    entrypoints::RegisterCall(u("NFeRADU_InutilizaXML"),
                              [](QVariantMap &v) { NFeRADU_InutilizaXML(v.value(u("Salvar")).toBool()); });
}

QStringList CartasEntryPoints()
{
    return {u("NFeRADU_CartaCorrecao"), u("NFeRADU_CartaCorrecao_Transmite"), u("NFeRADU_CartaCorrecaoXML"),
            u("NFeRADU_Inutiliza"),     u("NFeRADU_Inutiliza_Transmite"),     u("NFeRADU_InutilizaXML")};
}
