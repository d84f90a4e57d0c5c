/*
 * Turns a service's answer into a message, a log text and a waiting time, and repeats a batch
 * query while the batch is in processing. AplicarStatus stores the wait in the settings;
 * ExecutarEnquantoEmProcessamento later takes its first wait from there.
 */
#include "dferetornows.h"

#include "radudfe.h"
#include "radudfewebservice.h"

#include <algorithm>

namespace {

QString dataHoraLogRetornoWS(const QDateTime &dh)
{
    return dh.isValid() ? dh.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

} // namespace

QString TDFeRetornoStatusServicoWS::MensagemStatus() const
{
    return xMotivo + QStringLiteral("\r\n") + xObs;
}

bool TDFeRetornoStatusServicoWS::AplicarStatus(TWebServicesConf &ws) const
{
    // tMed is in seconds and the wait in milliseconds: 3 becomes 3000, and a negative average
    // counts as 0.
    if (ws.AjustaAguardaConsultaRet)
        ws.AguardarConsultaRet = uint32_t(std::max(tMed, 0)) * 1000u;
    return cStat == 107;
}

QString TDFeRetornoStatusServicoWS::TextoLogStatus(const QString &UF) const
{
    // Joined piece by piece: an answer's text may hold "%1" itself.
    return QStringLiteral("Versão Layout: ") + versao + QStringLiteral(" \r\nAmbiente: ") +
           TpAmbToStr(tpAmb) + QStringLiteral("\r\nVersão Aplicativo: ") + verAplic +
           QStringLiteral(" \r\nStatus Código: ") + QString::number(cStat) +
           QStringLiteral("\r\nStatus Descrição: ") + xMotivo + QStringLiteral("\r\nUF: ") + UF +
           QStringLiteral("\r\nRecebimento: ") + dataHoraLogRetornoWS(dhRecbto) +
           QStringLiteral("\r\nTempo Médio: ") + QString::number(tMed) + QStringLiteral("\r\nRetorno: ") +
           dataHoraLogRetornoWS(dhRetorno) + QStringLiteral("\r\nObservação: ") + xObs +
           QStringLiteral("\r\n");
}

bool ExecutarEnquantoEmProcessamento(TDFeWebService &ws, TDFeRelogio &relogio, const TWebServicesConf &conf)
{
    relogio.Aguardar(int(conf.AguardarConsultaRet));
    const int intervalo = int(std::max<uint32_t>(conf.IntervaloTentativas(), 1000));

    // The qualified name turns virtual dispatch off, so an Executar of the service's own class is
    // not the one run here.
    bool emProcessamento = ws.TDFeWebService::Executar();
    // The first call is not counted: with Tentativas at 5 there are up to six calls.
    for (int novas = 0; emProcessamento && novas < conf.Tentativas(); ++novas) {
        relogio.Aguardar(intervalo);
        emProcessamento = ws.TDFeWebService::Executar();
    }
    return emProcessamento;
}
