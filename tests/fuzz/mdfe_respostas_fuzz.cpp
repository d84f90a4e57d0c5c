// Fuzz target of the manifest's answer readers and of the manifest reader:
// the first byte picks the reader (reception, situation, manifests not
// closed, events, distribution, the manifest itself), the rest is the text.
// A reading gives a result or one of the library's errors, never a crash or a
// sanitizer report, and a second reading with a fresh reader gives the same.
#include "fiscal/mdfe/mdfedistmdfe.h"
#include "fiscal/mdfe/mdfeeventomdfe.h"
#include "fiscal/mdfe/mdfemdfer.h"
#include "fiscal/mdfe/mdfemensagens.h"
#include "fiscal/mdfe/mdfemodelo.h"
#include "platform/rtl/exceptions.h"
#include "tests/fuzz/duas_leituras.h"

#include <QStringList>
#include <cstdint>

namespace {

using namespace mdfe;

template <typename R> QString resumoRetorno(const R &r)
{
    return QStringList{QString::number(r.cStat), r.xMotivo}.join(QLatin1Char('|'));
}

bool ler(int leitor, const QString &texto, QString &resumo)
{
    try {
        switch (leitor) {
        case 0: {
            TretEnvMDFe r;
            r.Leitor.Arquivo = texto;
            resumo = QString::number(r.LerXml()) + resumoRetorno(r);
            break;
        }
        case 1: {
            TRetConsSitMDFe r;
            r.Leitor.Arquivo = texto;
            resumo = QString::number(r.LerXml()) + resumoRetorno(r) + r.chMDFe + r.XMLprotMDFe;
            break;
        }
        case 2: {
            TRetConsMDFeNaoEnc r;
            r.Leitor.Arquivo = texto;
            resumo = QString::number(r.LerXml()) + resumoRetorno(r);
            break;
        }
        case 3: {
            TRetEventoMDFe r;
            r.Leitor.Arquivo = texto;
            resumo = QString::number(r.LerXml()) + resumoRetorno(r);
            break;
        }
        case 4: {
            TRetDistMDFe r;
            r.Leitor.Arquivo = texto;
            resumo = QString::number(r.LerXml()) + resumoRetorno(r);
            break;
        }
        default: {
            TMDFe m;
            TMDFeR r(m);
            r.Leitor.Arquivo = texto;
            resumo = QString::number(r.LerXml()) + m.infMDFe.Id;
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
    return DuasLeiturasIguais(dados, tamanho, 6, ler);
}
