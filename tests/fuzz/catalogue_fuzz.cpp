// Fuzz target of the data-case catalogue reader and of the per-installation
// field-override file: any text ends in a catalogue or in the reader's error.
// Inputs are not capped small, so deep nesting and long texts are reached.
#include "platform/rtl/exceptions.h"
#include "vx_formmetrics.h"
#include "vx_metricxml.h"

#include <QByteArray>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    const QByteArray xml(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho));
    static const vxmetricxml::Bindings nenhum;
    try {
        TFormMetrics catalogo;
        vxmetricxml::loadCatalogue(catalogo, xml, nenhum, QStringLiteral("fuzz.xml"));
    } catch (const rtl::Exception &) {
    }
    try {
        TFormMetric form;
        vxmetricxml::applyFieldOverrides(form, xml, QStringLiteral("datacase.xml"));
    } catch (const rtl::Exception &) {
    }
    return 0;
}
