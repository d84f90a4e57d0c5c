// Fuzz target of the CF-e answers: the first byte picks the reader (a sale's
// CF-e, a cancellation, the device's network set-up, the integrator's answer,
// the device's "|"-separated return), the rest is the text. A reading gives a
// result or one of the library's errors, never a crash or a sanitizer report,
// and a second reading with a fresh reader gives the same.
#include "fiscal/sat/dfecfe.h"
#include "fiscal/sat/dfecfecanc.h"
#include "fiscal/sat/dfecfecancr.h"
#include "fiscal/sat/dfecfer.h"
#include "fiscal/sat/dferede.h"
#include "fiscal/sat/dfereder.h"
#include "fiscal/sat/raduintegradorresposta.h"
#include "fiscal/sat/radusat.h"
#include "platform/rtl/exceptions.h"
#include "tests/fuzz/duas_leituras.h"

#include <QStringList>
#include <cstdint>

namespace {

bool ler(int leitor, const QString &texto, QString &resumo)
{
    try {
        switch (leitor) {
        case 0: {
            dfeCFe::TCFe cfe;
            TCFeR r(cfe);
            r.Leitor.Arquivo = texto;
            resumo = QString::number(r.LerXml()) + cfe.infCFe.ID + QString::number(cfe.ide.nCFe);
            break;
        }
        case 1: {
            dfeCFeCanc::TCFeCanc canc;
            TCFeCancR r(canc);
            r.Leitor.Arquivo = texto;
            resumo = QString::number(r.LerXml()) + canc.infCFe.ID + canc.infCFe.chCanc;
            break;
        }
        case 2: {
            TRede rede;
            TRedeR r(rede);
            r.Leitor.Arquivo = texto;
            resumo = QString::number(r.LerXml()) + rede.SSID + rede.lanIP;
            break;
        }
        case 3: {
            TIntegradorResposta r;
            r.LerResposta(texto);
            resumo = r.Codigo + QLatin1Char('|') + r.Valor;
            break;
        }
        default: {
            TRADuSATResposta r;
            r.setRetornoSAT(texto);
            resumo = QStringList{QString::number(r.NumeroSessao), QString::number(r.CodigoRetorno),
                                 QString::number(r.CodigoAlerta), r.MensagemRetorno,
                                 QString::number(r.CodigoSEFAZ), r.MensagemSEFAZ}
                         .join(QLatin1Char('|'));
            break;
        }
        }
        return true;
    } catch (const rtl::Exception &) {
        return false; // the library's own error: part of the contract
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    return DuasLeiturasIguais(dados, tamanho, 5, ler);
}
