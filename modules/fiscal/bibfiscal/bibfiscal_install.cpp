/*
 * Publishes the fiscal settings, the issue flag, the service status query and the Sintegra command
 * in the entry point registry, under text names. Values travel through the QVariantMap of the
 * call: inputs are read from it and results are inserted into it. InstallBibFiscalEntryPoints
 * registers the names and BibFiscalEntryPoints lists them for removal, so a name added to one must
 * be added to the other.
 */
#include "bibfiscal_install.h"

#include "bibfiscal_config.h"
#include "bibfiscal_estado.h"
#include "bibfiscal_retorno.h"
#include "bibfiscal_xml.h"
#include "entrypoints.h"

#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace {

void bibResultado(const char *nome, std::function<QVariant()> valor)
{
    // valor is kept in the handler and runs at each call, so the caller gets the value of that
    // moment and not the one at registration.
    entrypoints::RegisterCall(QString::fromLatin1(nome), [valor = std::move(valor)](QVariantMap &v) {
        v.insert(QStringLiteral("Result"), valor());
    });
}

} // namespace

void InstallBibFiscalEntryPoints()
{
    bibResultado("ProgramaModeloNota", [] { return QVariant(ProgramaModeloNota()); });
    bibResultado("ProgramaSATFiscal", [] { return QVariant(ProgramaSATFiscal()); });
    bibResultado("ProgramaSATSignAC", [] { return QVariant(ProgramaSATSignAC()); });
    bibResultado("NFEGetLogoDanfe", [] { return QVariant(NFEGetLogoDanfe()); });
    entrypoints::RegisterCall(QStringLiteral("NFeRADU_EmissaoEmAndamento"), [](QVariantMap &v) {
        v.insert(QStringLiteral("EmAndamento"), NFeEmissaoEstado().EmissaoEmAndamento);
    });
    entrypoints::RegisterCall(QStringLiteral("NFeRADU_StatusServico"), [](QVariantMap &v) {
        // A missing "Producao" reads as false and so selects homologation; a missing "Modelo"
        // reads as an empty text.
        NFeRADU_StatusServico(v.value(QStringLiteral("Producao")).toBool(),
                              v.value(QStringLiteral("Modelo")).toString());
    });
    entrypoints::RegisterCommand(QStringLiteral("GerararquivodoSINTEGRA1Click"), [](QObject *) { Sintegra(); });
    InstallArquivoXMLEntryPoints();
}

QStringList BibFiscalEntryPoints()
{
    QStringList nomes{
        QStringLiteral("ProgramaModeloNota"),         QStringLiteral("ProgramaSATFiscal"),
        QStringLiteral("ProgramaSATSignAC"),          QStringLiteral("NFEGetLogoDanfe"),
        QStringLiteral("NFeRADU_EmissaoEmAndamento"), QStringLiteral("GerararquivodoSINTEGRA1Click"),
        QStringLiteral("NFeRADU_StatusServico")};
    return nomes + ArquivoXMLEntryPoints();
}
