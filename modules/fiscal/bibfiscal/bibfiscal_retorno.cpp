/*
 * Interprets the answers that the shared NF-e component keeps after its service calls. One part
 * turns an answer into text for dialogs and logs; the other tests the stored status codes and
 * looks up the protocol. Apart from the status query, which sends its own request, the functions
 * only read what the last operation left in the component, so they must be called after the send
 * and before another operation replaces its answer.
 */
#include "bibfiscal_retorno.h"

#include "bibfiscal_config.h"
#include "bibfiscal_dm.h"
#include "bibfiscal_estado.h"
#include "bibfiscal_log.h"
#include "dm.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "radunfeservicos.h"
#include "vx_dialog.h"
#include "vx_trataerros.h"

#include "dfenfe.h"
#include "platform/rtl/dateutils.h"

#include <QStringList>

#include <initializer_list>

namespace {

const QString kTraceBibRetorno = QStringLiteral("BIBFISCALRET");

QString traceBibRetorno(int linha)
{
    return kTraceBibRetorno + QString::number(linha);
}

// Tells whether cStat is one of the listed codes; an empty list gives false.
bool bibRetornoUmDe(int cStat, std::initializer_list<int> lista)
{
    for (int c : lista)
        if (c == cStat)
            return true;
    return false;
}

QString bibRetornoNumero(int n)
{
    return QString::number(n);
}

// Picks the lines by the run-time type of the service: each dynamic_cast gives null for another
// type, and the first match returns. A type derived from one already tested would have to be
// tested before it.
QStringList bibRetornoLinhas(TDFeWebService &servico)
{
    const QString motivo = QStringLiteral("Motivo/Descrição: ");
    const QString codigo = QStringLiteral("Codigo: ");
    if (auto *s = dynamic_cast<TNFeStatusServico *>(&servico))
        return {QStringLiteral("Consulta de Status do Serviço"), QStringLiteral("Código: ") + bibRetornoNumero(s->cStat),
                motivo + s->xMotivo, QStringLiteral("Tempo Médio: ") + bibRetornoNumero(s->tMed)};
    if (auto *s = dynamic_cast<TNFeRecepcao *>(&servico))
        return {QStringLiteral("Recepção da Nota Eletrônica - Envio"), codigo + bibRetornoNumero(s->cStat),
                motivo + s->xMotivo, QStringLiteral("Tempo Médio: ") + bibRetornoNumero(s->tMed)};
    if (auto *s = dynamic_cast<TNFeRetRecepcao *>(&servico)) {
        QStringList l{QStringLiteral("Recepção da Nota Eletrônica - Retorno"), codigo + bibRetornoNumero(s->cStat),
                      motivo + s->xMotivo, QStringLiteral("Chave: ") + s->ChaveNFe,
                      QStringLiteral("Protocolo: ") + s->Protocolo};
        // The tax office's extra message is optional, so its heading and lines are added only when
        // the text is not blank.
        if (!s->xMsg.trimmed().isEmpty())
            l << QStringLiteral("##### IMPORTANTE: MENSAGEM DA SEFAZ #####")
              << QStringLiteral("Código: ") + bibRetornoNumero(s->cMsg) << QStringLiteral("Mensagem: ") + s->xMsg;
        return l;
    }
    if (auto *s = dynamic_cast<TNFeConsulta *>(&servico))
        return {QStringLiteral("Consulta da Nota Eletrônica"), codigo + bibRetornoNumero(s->cStat),
                motivo + s->xMotivo, QStringLiteral("Chave: ") + s->NFeChave(),
                QStringLiteral("Protocolo: ") + s->Protocolo};
    if (auto *s = dynamic_cast<TNFeEnvEvento *>(&servico)) {
        // Without this test the access to item 0 below would have no result to read. Of several
        // results only the first is described.
        if (s->EventoRetorno().RetInfEvento.Count() == 0)
            return {};
        const TRetInfEvento &r = s->EventoRetorno().RetInfEvento.Items(0)->RetInfEvento;
        return {QStringLiteral("Envio da Nota Eletrônica"), codigo + bibRetornoNumero(r.cStat), motivo + r.xMotivo,
                QStringLiteral("Protocolo: ") + r.nProt, QStringLiteral("Chave: ") + r.chNFe};
    }
    if (auto *s = dynamic_cast<TNFeInutilizacao *>(&servico))
        return {QStringLiteral("Inutilização"), codigo + bibRetornoNumero(s->cStat), motivo + s->xMotivo,
                QStringLiteral("Protocolo: ") + s->Protocolo};
    if (auto *s = dynamic_cast<TAdministrarCSCNFCe *>(&servico)) {
        TRetAdmCSCNFCe &r = s->RetAdmCSCNFCe();
        // The operation is shown counted from one: an indOp with the ordinal 0 appears as 1.
        QStringList l{QStringLiteral("Administrar CSC da NFC-e"), codigo + bibRetornoNumero(r.cStat),
                      motivo + r.xMotivo, QStringLiteral("Operação: ") + bibRetornoNumero(static_cast<int>(r.indOp) + 1)};
        // Each code takes two lines, identifier and then CSC, and is written here in full.
        // NFeRADU_Log masks it by the "CSC: " prefix, so changing that label would let the codes
        // into the note log.
        for (int i = 0; i < r.dadosCsc.Count(); ++i)
            l << QStringLiteral("Identificador: ") + bibRetornoNumero(r.dadosCsc.Items(i)->idCsc)
              << QStringLiteral("CSC: ") + r.dadosCsc.Items(i)->codigoCsc;
        return l;
    }
    if (auto *s = dynamic_cast<TDistribuicaoDFe *>(&servico)) {
        TRetDistDFeInt &r = s->RetDistDFeInt();
        return {QStringLiteral("Distribuição DF-e"), codigo + bibRetornoNumero(r.cStat), motivo + r.xMotivo,
                QStringLiteral("Último NSU: ") + r.ultNSU, QStringLiteral("Maior NSU: ") + r.maxNSU};
    }
    return {};
}

} // namespace

QString NFeRADU_TextoRetorno(TDFeWebService &servico)
{
    TraceExec(QStringLiteral("NFeRADU_TextoRetorno"), traceBibRetorno(1));
    // The replacement runs on the joined text, so a carriage return inside a service message gets
    // its blank too. The lines A and B become "A\r B"; an empty list gives an empty text.
    QString texto = bibRetornoLinhas(servico).join(QLatin1Char('\r'));
    return texto.replace(QLatin1Char('\r'), QStringLiteral("\r "));
}

void NFeRADU_StatusServico(bool producao, const QString &modelo)
{
    TraceExec(QStringLiteral("NFeRADU_StatusServico"), traceBibRetorno(2));
    const QString versao = BibFiscalTexto(BibFiscalDM().CFG, "CFG_NFE_VERSAO");
    // The general settings come first, then the environment chosen by the caller, and the service
    // settings last, all before the request is made. The component is shared, so these settings
    // remain in it after the query.
    NFeRADU_SetConfig(modelo, versao, QString(), true, 1, rtl::Date());
    TRADuNFe &nfe = NFeRADU_Componente();
    nfe.Configuracoes().WebServices().Ambiente = producao ? taProducao : taHomologacao;
    nfe.Configuracoes().WebServices().Visualizar = false;
    NFeRADU_SetConfigServico(modelo, versao);

    TNFeStatusServico &status = nfe.WebServices().StatusServico();
    const bool executou = status.Executar();
    // The query reports success only for 107; another status that came back
    // is an answer all the same, and the user reads it.
    if (!executou && status.cStat == 0) {
        // Reached only with a status still at 0, when there is no answer to describe.
        MsgErro(QStringLiteral("Erro"), QStringLiteral("A consulta de status do serviço falhou!"));
        return;
    }
    const QString texto = NFeRADU_TextoRetorno(status);
    // A status such as 108 gets past the test above and is shown here as an error, with its code
    // and reason in the text.
    if (status.cStat == 107)
        MsgInfo(QStringLiteral("Status do Serviço"), texto);
    else
        MsgErro(QStringLiteral("Status do Serviço"), texto);
}

bool NFETransmitidaSucesso()
{
    TraceExec(QStringLiteral("NFETransmitidaSucesso"), traceBibRetorno(3));
    const int cStat = NFeRADU_Componente().WebServices().Enviar().cStat;
    // The list includes 110, 301, 302 and 303, so a denied note also passes this test; a caller
    // that must tell the two apart needs NFEDenegada as well. The flag is checked because the
    // component may still hold an accepted status when the send raised an error.
    return bibRetornoUmDe(cStat, {100, 101, 102, 103, 104, 105, 110, 113, 114, 128, 135, 150, 301, 302, 303}) &&
           !NFeEmissaoEstado().EnvioLevantouErro;
}

bool NFEDenegada()
{
    TraceExec(QStringLiteral("NFEDenegada"), traceBibRetorno(4));
    TWebServices &ws = NFeRADU_Componente().WebServices();
    const std::initializer_list<int> denegada{110, 301, 302, 303};
    // Either answer is enough: a send accepted with 103 still counts as denied when the receipt
    // consult brought 302.
    return bibRetornoUmDe(ws.Enviar().cStat, denegada) || bibRetornoUmDe(ws.Retorno().cStat, denegada);
}

bool NFEContingenciaOFF()
{
    TraceExec(QStringLiteral("NFEContingenciaOFF"), traceBibRetorno(5));
    // Only the four forms listed count as off-line; any other form returns false and writes no log
    // row.
    switch (NFeRADU_Componente().Configuracoes().Geral().FormaEmissao) {
    case teContingencia:
    case teDPEC:
    case teFSDA:
    case teOffLine:
        break;
    default:
        return false;
    }
    // Each call that gets here adds a log row, so call this once per send and keep the result.
    // Inside a TNFeLogLote the row waits with the others.
    NFeRADU_Log(BibFiscalInteiro(BibFiscalDM().NTF, "NTF_CODIGO"),
                QStringLiteral("MONTA E/OU ENVIA NOTA"), QStringLiteral("ENVIO EM CONTINGÊNCIA"));
    return true;
}

void GetProtocolo(QString &protocolo)
{
    TraceExec(QStringLiteral("GetProtocolo"), traceBibRetorno(6));
    TRADuNFe &nfe = NFeRADU_Componente();
    // Cleared first, so that a protocol the caller passed in is not taken for the one of this
    // note.
    protocolo.clear();
    // The count is tested because the component may hold no note. Each later source is read only
    // while the text found so far is blank, so a protocol in the note itself wins over those of
    // the receipt consult.
    if (nfe.NotasFiscais().Count() > 0)
        protocolo = nfe.NotasFiscais().Items(0).NFe().ProcNFe.nProt;
    if (protocolo.trimmed().isEmpty())
        protocolo = nfe.WebServices().Retorno().Protocolo;
    if (protocolo.trimmed().isEmpty()) {
        try {
            protocolo = nfe.WebServices().Retorno().NFeRetorno().ProtDFe.Items(0)->nProt;
        } catch (const std::exception &) {
            // An empty list simply has no protocol to offer.
        }
    }
}
