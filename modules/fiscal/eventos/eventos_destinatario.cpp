#include "eventos_destinatario.h"

#include "bibfiscal_config.h"
#include "bibfiscal_dm.h"
#include "bibfiscal_log.h"
#include "bibfiscal_retorno.h"
#include "bibfiscal_xml.h"
#include "danfe_nfce.h"
#include "dm.h"
#include "entrypoints.h"
#include "eventos_nota.h"
#include "radunfe.h"
#include "radunfedistribuicao.h"
#include "radunfenotasfiscais.h"
#include "radunfeservicos.h"
#include "radunfewseventos.h"
#include "vx_datacase.h"
#include "vx_dialog.h"
#include "vx_lib.h"
#include "vx_radu_danfe.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include "dfeeventonfe.h"
#include "platform/db/vxdb.h"
#include "platform/rtl/dateutils.h"
#include "platform/ui/exceptionhook.h"

#include <QVariantMap>

namespace {

const QString kTraceDest = QStringLiteral("EVENTOSDEST");

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Operation codes of the archive.
constexpr int kXMLEPEC = 5;
constexpr int kXMLManifesto = 6;
constexpr int kXMLAtor = 8;

TDM &destDM()
{
    return BibFiscalDM();
}

QString empresa(const char *campo)
{
    return BibFiscalTexto(destDM().REG, campo);
}

QString primeiroProtocolo()
{
    TRetEventoNFe &ret = NFeRADU_Componente().WebServices().EnvEvento().EventoRetorno();
    return ret.RetInfEvento.Count() > 0 ? ret.RetInfEvento.Items(0)->RetInfEvento.nProt : QString();
}

QString textoRetornoEvento()
{
    return NFeRADU_TextoRetorno(NFeRADU_Componente().WebServices().EnvEvento());
}

// "title" when not registered, then the error and the answer, each trimmed.
QString textoResultado(bool registrado, const char *titulo, const QString &erro)
{
    QString texto = registrado ? QString() : u(titulo);
    texto = (texto + QLatin1Char('\r') + erro).trimmed();
    return (texto + QLatin1Char('\r') + textoRetornoEvento()).trimmed();
}

void configurar55(const QDate &data)
{
    NFeRADU_SetConfig(u("55"), BibFiscalTexto(destDM().CFG, "CFG_NFE_VERSAO"), QString(), true, 1, data);
}

} // namespace

bool NFeRADU_EPECEnvio()
{
    TraceExec(u("NFeRADU_EPECEnvio"), kTraceDest + u("1"));
    TDM &dm = destDM();
    const int nota = BibFiscalInteiro(dm.NTF, "NTF_CODIGO");
    const auto log = [nota](const QString &texto) { NFeRADU_Log(nota, u("ENVIAR EPEC"), texto); };
    log(u("PROCESSO INICIADO"));
    QString erro;
    const bool registrado =
        NFeRADU_EnviaEvento(teEPECNFe, 1, BibFiscalTexto(dm.NTF, "NTF_CHAVE"), erro, rtl::Now(), QString(),
                            QString(), u("EPEC"), BibFiscalTexto(dm.NTF, "NTF_PROTOCOLO"));
    const QString texto = textoResultado(registrado, "ERRO ENVIAR EPEC NOTA FISCAL ELETRÔNICA", erro);
    log(u("ENVIO REALIZADO, RETORNO = ") + texto);
    const QString protocolo = primeiroProtocolo();
    log(u("PROTOCOLO = ") + protocolo);
    if (!protocolo.trimmed().isEmpty()) {
        log(u("ATUALIZANDO CADASTRO"));
        BibFiscalGravarLinha(
            dm.NTF,
            [&protocolo](vxdb::DataSet &ntf) {
                ntf.FieldByName(QStringLiteral("NTF_PROTOCOLOEPEC")).setAsString(protocolo);
            },
            [] { XML_GravarEvento(kXMLEPEC, u("TRANSMITIDO"), NFeRADU_Componente()); });
    }
    log(u("PROCESSO CONCLUÍDO"));
    // Shown also from a silent issue run: the contingency must be known.
    MsgInfo(u("Informação"), texto);
    return registrado;
}

void NFeRADU_AtorInteressado()
{
    TraceExec(u("NFeRADU_AtorInteressado"), kTraceDest + u("2"));
    destDM().DataCase.ExecuteGrid(u("NTIN"));
}

void NFeRADU_AtorInteressado_Transmite()
{
    TraceExec(u("NFeRADU_AtorInteressado_Transmite"), kTraceDest + u("3"));
    TDM &dm = destDM();
    vxdb::DataSet &ntin = BibFiscalLinha(dm.NTIN);
    if (ntin.IsEmpty() || BibFiscalInteiro(dm.NTIN, "NTIN_CODIGO") == 0) {
        MsgErro(u("Erro"),
                u("Nenhum registro para enviar, faça uma pesquisa ou adiciona um registro primeiro!"));
        return;
    }
    if (MsgPergunta(u("Transmitir"), u("Desteja transmitir o evento para a receita?")) != ui::mrOk)
        return;

    TRADuNFe &nfe = NFeRADU_Componente();
    configurar55(rtl::Date());
    TInfEventoCollection &eventos = nfe.EventoNFe().InfEvento;
    eventos.Clear();
    nfe.NotasFiscais().Clear();
    try {
        TInfEvento &ev = eventos.New()->InfEvento;
        ev.chNFe = BibFiscalTexto(dm.NTIN, "NTIN_CHAVE").trimmed();
        ev.CNPJ = ExtractNumbers(empresa("REG_CPF"));
        ev.dhEvento = rtl::Now();
        ev.tpEvento = teAtorInteressadoNFe;
        ev.nSeqEvento = 1;
        TDetEvento &det = ev.DetEvento;
        det.cOrgaoAutor = GetEstadoIBGE(empresa("REG_UF")).toInt();
        det.tpAutor =
            BibFiscalTexto(dm.NTIN, "NTIN_TIPOAUTOR").trimmed() == u("taEmpresaDestinataria") ? tau2 : tau1;
        det.verAplic = u("6.x.x.x");
        det.tpAutorizacao = BibFiscalTexto(dm.NTIN, "NTIN_TIPOAUTORIZA").trimmed() == u("taPermite")
                                ? autPermite
                                : autNaoPermite;
        det.autXML.New()->CNPJCPF = ExtractNumbers(BibFiscalTexto(dm.NTIN, "NTIN_CPFCNPJ"));
        if (nfe.EnviarEvento(ntin.FieldByName(QStringLiteral("NTIN_LOTE")).AsInteger())) {
            const QString protocolo = primeiroProtocolo();
            BibFiscalGravarLinha(
                dm.NTIN,
                [&protocolo](vxdb::DataSet &n) {
                    if (!protocolo.isEmpty())
                        n.FieldByName(QStringLiteral("NTIN_PROTOCOLO")).setAsString(protocolo);
                },
                [&nfe] { XML_GravarEvento(kXMLAtor, u("TRANSMITIDO"), nfe); });
            MsgInfo(u("Transmitido"), u("Evento transmitido com sucesso!\r") + textoRetornoEvento());
        } else {
            XML_GravarEvento(kXMLAtor, u("ERRO DE TRANSMISSÂO"), nfe);
            MsgErro(u("Erro"), u("Erro ao transmitir o evento!\r") + textoRetornoEvento());
        }
    } catch (const std::exception &e) {
        MsgErro(u("Erro"), u("Erro ao transmitir o evento!\r") + ui::errorMessage(e));
    }
    eventos.Clear();
}

void NFeRADU_ManifestoDestinatario(bool semPergunta)
{
    TraceExec(u("NFeRADU_ManifestoDestinatario"), kTraceDest + u("4"));
    TDM &dm = destDM();
    vxdb::DataSet &nmd = BibFiscalLinha(dm.NMD);
    if (BibFiscalInteiro(dm.NMD, "NMD_CODIGO") == 0) {
        MsgErro(u("Erro"), u("Nenhum manifesto selecionado!"));
        return;
    }
    if (!BibFiscalTexto(dm.NMD, "NMD_PROTOCOLO").trimmed().isEmpty()) {
        MsgErro(u("Erro"), u("O protocolo já foi preenchido, o manifesto parece já ter sido entregue!"));
        return;
    }
    if (!semPergunta &&
        MsgPerguntaAviso(
            u("Manifesto de Destinatário"),
            u("Deseja enviar este manifesto de destinatário?\rLembre-se que este manifesto é para "
              "indicar conhecimento ou não das notas geradas para sua empresa pelos seus "
              "fornecedores.")) != ui::mrOk)
        return;
    int tipo = teManifDestConfirmacao;
    switch (BibFiscalInteiro(dm.NMD, "NMD_TIPO")) {
    case 1:
        tipo = teManifDestCiencia;
        break;
    case 2:
        tipo = teManifDestDesconhecimento;
        break;
    case 3:
        tipo = teManifDestOperNaoRealizada;
        break;
    default:
        break;
    }
    const QDate data = nmd.FieldByName(QStringLiteral("NMD_DATA")).AsDate();
    TRADuNFe &nfe = NFeRADU_Componente();
    configurar55(data);
    nfe.NotasFiscais().Clear();
    QString erro;
    const bool registrado =
        NFeRADU_EnviaEvento(tipo, 1, BibFiscalTexto(dm.NMD, "NMD_CHAVE"), erro,
                            QDateTime(data, nmd.FieldByName(QStringLiteral("NMD_HOTA")).AsTime()), QString(),
                            QString(), QString(), QString());
    const QString texto = textoResultado(registrado, "ERRO AO ENVIAR MANIFESTO DE DESTINATÁRIO", erro);
    if (registrado) {
        const QString protocolo = primeiroProtocolo();
        const qint64 lote = nfe.EventoNFe().idLote;
        AddLog(u("NOTA"), u("MANIFESTO DESTINATÁRIO"), QString());
        // Filed under the manifest's own id and key, never under whatever
        // invoice happens to be current.
        BibFiscalGravarLinha(
            dm.NMD,
            [&protocolo, lote](vxdb::DataSet &n) {
                n.FieldByName(QStringLiteral("NMD_LOTE")).setAsInteger(int(lote));
                n.FieldByName(QStringLiteral("NMD_PROTOCOLO")).setAsString(protocolo);
            },
            [&nfe] {
                TRetEventoNFe &ret = nfe.WebServices().EnvEvento().EventoRetorno();
                XML_GravarManifesto(kXMLManifesto, u("TRANSMITIDO"), nfe,
                                    ret.RetInfEvento.Count() > 0 ? ret.RetInfEvento.Items(0)->RetInfEvento.XML
                                                                 : QString());
            });
    }
    MsgInfo(u("Operação: MANIFESTO DE DESTINATÁRIO"), texto);
}

void NFeRADU_BaixarXML(bool semPergunta)
{
    TraceExec(u("NFeRADU_BaixarXML"), kTraceDest + u("5"));
    TDM &dm = destDM();
    if (BibFiscalInteiro(dm.NMD, "NMD_CODIGO") == 0) {
        MsgErro(u("Erro"), u("Nenhum manifesto selecionado!"));
        return;
    }
    if (BibFiscalTexto(dm.NMD, "NMD_PROTOCOLO").trimmed().isEmpty()) {
        MsgErro(u("Erro"),
                u("O protocolo está em branco, significa que o manifesto não foi feito!\rPara baixar o "
                  "xml é necessário ter manifestado conhecimento antes!"));
        return;
    }
    if (!semPergunta && MsgPerguntaAviso(u("Baixar XML"), u("Deseja baixar o xml desta nota?")) != ui::mrOk)
        return;
    TRADuNFe &nfe = NFeRADU_Componente();
    nfe.NotasFiscais().Clear();
    TDistribuicaoDFe &dist = nfe.WebServices().DistribuicaoDFe();
    QString texto;
    bool sucesso = false;
    try {
        sucesso = nfe.DistribuicaoDFePorChaveNFe(GetEstadoIBGE(empresa("REG_UF")).toInt(),
                                                 ExtractNumbers(empresa("REG_CPF")),
                                                 BibFiscalTexto(dm.NMD, "NMD_CHAVE").trimmed());
    } catch (const std::exception &e) {
        texto = ui::errorMessage(e);
        sucesso = false;
    }
    texto = (texto + QLatin1Char('\r') + NFeRADU_TextoRetorno(dist)).trimmed();
    const bool temDocumento = dist.RetDistDFeInt().docZip.Count() > 0;
    if (!temDocumento)
        texto += u("\rNÃO FOI ENCONTRADO DOCUMENTO PARA ESTA CHAVE!");
    if (sucesso)
        MsgInfo(u("Informação"), texto);
    else
        MsgErro(u("Erro"), texto);
    if (sucesso && temDocumento)
        XML_GravarManifesto(kXMLManifesto, u("MANIFESTADO"), nfe);
}

void NFeRADU_DanfeBaixado()
{
    TraceExec(u("NFeRADU_DanfeBaixado"), kTraceDest + u("6"));
    const QString xml = XML_Buscar(kXMLManifesto, XML_IdManifesto(), QString());
    if (xml.trimmed().isEmpty()) {
        MsgErro(u("Erro"),
                u("Não foi possível carregar o xml, tente usar a função BAIXAR XML DA NOTA antes!"));
        return;
    }
    TRADuNFe &nfe = NFeRADU_Componente();
    nfe.NotasFiscais().Clear();
    nfe.NotasFiscais().LoadFromString(xml, false);
    const QString modelo = BibFiscalTexto(destDM().NMD, "NMD_CHAVE").mid(20, 2);
    if (modelo == u("55"))
        radu_imprimirdanfe(QString(), QString(), QString(), false, 0, &nfe, false, QString());
    else if (modelo == u("65"))
        ImprimirDanfeNFCe(QString());
}

void InstallDestinatarioEntryPoints()
{
    entrypoints::RegisterCall(u("NFeRADU_EPECEnvio"),
                              [](QVariantMap &v) { v.insert(u("Result"), NFeRADU_EPECEnvio()); });
    entrypoints::RegisterCall(u("NFeRADU_AtorInteressado"), [](QVariantMap &) { NFeRADU_AtorInteressado(); });
    entrypoints::RegisterCall(u("NFeRADU_AtorInteressado_Transmite"),
                              [](QVariantMap &) { NFeRADU_AtorInteressado_Transmite(); });
    entrypoints::RegisterCall(u("NFeRADU_ManifestoDestinatario"), [](QVariantMap &v) {
        NFeRADU_ManifestoDestinatario(v.value(u("SemPergunta")).toBool());
    });
    entrypoints::RegisterCall(u("NFeRADU_BaixarXML"),
                              [](QVariantMap &v) { NFeRADU_BaixarXML(v.value(u("SemPergunta")).toBool()); });
    entrypoints::RegisterCall(u("NFeRADU_DanfeBaixado"), [](QVariantMap &) { NFeRADU_DanfeBaixado(); });
}

QStringList DestinatarioEntryPoints()
{
    return {u("NFeRADU_EPECEnvio"),
            u("NFeRADU_AtorInteressado"),
            u("NFeRADU_AtorInteressado_Transmite"),
            u("NFeRADU_ManifestoDestinatario"),
            u("NFeRADU_BaixarXML"),
            u("NFeRADU_DanfeBaixado")};
}
