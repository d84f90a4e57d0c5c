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

struct TBibComandoStatus
{
    const char *nome;
    bool producao;
    const char *modelo;
};

constexpr TBibComandoStatus kBibComandosStatus[] = {
    {"Consultarstatusdoservio1Click", true, "55"},
    {"ConsultarstatusdoservioHomologao1Click", false, "55"},
    {"ConsultarstatusdoservioNFCeemProduo1Click", true, "65"},
    {"ConsultarstatusdoservioNFCeemHomologao1Click", false, "65"},
};

void bibResultado(const char *nome, std::function<QVariant()> valor)
{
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
    for (const TBibComandoStatus &c : kBibComandosStatus) {
        const bool producao = c.producao;
        const QString modelo = QString::fromLatin1(c.modelo);
        entrypoints::RegisterCommand(QString::fromLatin1(c.nome),
                                     [producao, modelo](QObject *) { NFeRADU_StatusServico(producao, modelo); });
    }
    entrypoints::RegisterCommand(QStringLiteral("GerararquivodoSINTEGRA1Click"), [](QObject *) { Sintegra(); });
    InstallArquivoXMLEntryPoints();
}

QStringList BibFiscalEntryPoints()
{
    QStringList nomes{QStringLiteral("ProgramaModeloNota"),        QStringLiteral("ProgramaSATFiscal"),
                      QStringLiteral("ProgramaSATSignAC"),         QStringLiteral("NFEGetLogoDanfe"),
                      QStringLiteral("NFeRADU_EmissaoEmAndamento"), QStringLiteral("GerararquivodoSINTEGRA1Click")};
    for (const TBibComandoStatus &c : kBibComandosStatus)
        nomes << QString::fromLatin1(c.nome);
    return nomes + ArquivoXMLEntryPoints();
}
