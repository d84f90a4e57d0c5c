/*
 * Puts service-invoice issuing within reach of the rest of the program. Installing makes the
 * single component and binds menu names and one print name to the routines of bibfiscalnfse.h,
 * which get the component back through NFSeRADU. The component, the address opener and the ids of
 * the registered steps share one function-local state. Two menu commands are answered here:
 * opening the invoice's public address, which passes the web address check first, and telling
 * which provider serves the company's city.
 */
#include "nfse_install.h"

#include "bibfiscal_dm.h"
#include "bibfiscalnfse.h"
#include "dm.h"
#include "entrypoints.h"
#include "fiscal_install.h"
#include "radunfse.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"

#include "platform/rtl/exceptions.h"

#include <QDesktopServices>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace {

struct TNfseEstado
{
    // Sole owner of the component. NFSe and NFSeRADU hand out borrowed access, which must not be
    // kept past LiberarComponente.
    std::unique_ptr<TRADuNFSe> componente;
    dmnfse::AbridorEndereco abridor;
    std::vector<int> passos;
};

TNfseEstado &nfseEstado()
{
    // Built on first use, so an install that runs early still finds the state ready.
    static TNfseEstado e;
    return e;
}

// These names repeat by hand the ones InstallNfseIssuing registers. A command added there has to
// be added here too, or NfseIssuingEntryPoints will not list it.
const char *const kNfseEntradas[] = {"GerareTransmitirNFSe1Click",
                                     "GerarRPSemXML1Click",
                                     "CancelarNFSe1Click",
                                     "AbrirNFSenonavegador1Click",
                                     "ConsultardisponibilidadedeNFSeparaminhacidade1Click",
                                     "NFSeRADU_DANFSE"};

QString nfseNome(const char *s)
{
    return QString::fromLatin1(s);
}

// Only web addresses leave the program: any other text (a file, a command,
// another scheme) is refused as an unsupported query.
bool enderecoWeb(const QString &endereco)
{
    const QUrl url(endereco, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (esquema == QLatin1String("http") || esquema == QLatin1String("https")) &&
           (endereco.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
            endereco.startsWith(QLatin1String("https://"), Qt::CaseInsensitive));
}

void abrirNFSeNoNavegador()
{
    // An invoice number that is not an integer raises rtl::EConvertError here, which leaves the
    // command before any message of its own.
    const QString link = NFSeRADU_GetLink().trimmed();
    if (link.isEmpty() || !enderecoWeb(link)) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Consulta não suportada!"));
        return;
    }
    dmnfse::AbrirEndereco(link);
}

void disponibilidadeNFSe()
{
    TDM &dm = BibFiscalDM();
    const QString cidade = BibFiscalTexto(dm.REG, "REG_CIDADE");
    const QString uf = BibFiscalTexto(dm.REG, "REG_UF");
    bool ok = false;
    // The municipality code arrives as text. "3550308" becomes 3550308, while blank or non-numeric
    // text becomes 0, and that 0 is both looked up and shown to the user as the code.
    int codigo = GetMunicipioIBGE(cidade, uf).trimmed().toInt(&ok);
    if (!ok)
        codigo = 0;
    const QString provedor = CodCidadeToProvedor(codigo);
    const QString titulo = QStringLiteral("Disponibilidade da NFS-e");
    const QString dados = QStringLiteral("CÓDIGO: ") + QString::number(codigo) + QStringLiteral("\rCIDADE: ") +
                          cidade + QStringLiteral("/") + uf + QStringLiteral("\rPROVEDOR: ") + provedor +
                          QStringLiteral("\r\r");
    // "NENHUM" is the table's word for no provider; blanks and letter case around it do not
    // matter.
    if (provedor.trimmed().toUpper() == QLatin1String("NENHUM"))
        MsgAviso(titulo, dados + QStringLiteral("Não foi identificado um provedor para envio de NFS-e para sua "
                                                "cidade. Provavelmente ela não é suportada por nosso sistema, mas "
                                                "pode tentar emitir uma nota de teste para confirmar."));
    else
        MsgInfo(titulo, dados + QStringLiteral("Sua cidade é suportada por nosso sistema, mas recomendamos "
                                               "tentar o envio de uma nota de teste para confirmar."));
}

} // namespace

namespace dmnfse {

TRADuNFSe *NFSe()
{
    return nfseEstado().componente.get();
}

void CriarComponente()
{
    dmfiscal::CriarComponente(nfseEstado().componente);
}

void LiberarComponente()
{
    nfseEstado().componente.reset();
}

void setAbridorEndereco(AbridorEndereco abridor)
{
    nfseEstado().abridor = std::move(abridor);
}

bool AbrirEndereco(const QString &endereco)
{
    // The check comes before the choice of opener, so a replacement opener also receives web
    // addresses only. A refused address gives false without opening anything.
    if (!enderecoWeb(endereco))
        return false;
    if (nfseEstado().abridor)
        return nfseEstado().abridor(endereco);
    return QDesktopServices::openUrl(QUrl(endereco, QUrl::StrictMode));
}

} // namespace dmnfse

TRADuNFSe &NFSeRADU()
{
    // Routines that need the component get a reference or an exception, so they need no null test
    // of their own.
    TRADuNFSe *c = dmnfse::NFSe();
    if (!c)
        throw rtl::Exception(QStringLiteral("O componente de NFS-e não foi criado."));
    return *c;
}

void InstallNfseIssuing()
{
    // The component is made at once, so the commands work right after the install; the steps
    // registered at the end run the same function again at start-up.
    dmnfse::CriarComponente();

    entrypoints::RegisterCommand(nfseNome("GerareTransmitirNFSe1Click"),
                                 [](QObject *) { NFSeRADU_Enviar(false); });
    entrypoints::RegisterCommand(nfseNome("GerarRPSemXML1Click"), [](QObject *) { NFSeRADU_Enviar(true); });
    entrypoints::RegisterCommand(nfseNome("CancelarNFSe1Click"), [](QObject *) { NFSeRADU_Cancelar(); });
    entrypoints::RegisterCommand(nfseNome("AbrirNFSenonavegador1Click"),
                                 [](QObject *) { abrirNFSeNoNavegador(); });
    entrypoints::RegisterCommand(nfseNome("ConsultardisponibilidadedeNFSeparaminhacidade1Click"),
                                 [](QObject *) { disponibilidadeNFSe(); });
    // The report hook hands the invoice's code; the routine works on the
    // current row, which is that invoice.
    entrypoints::RegisterPrint(nfseNome("NFSeRADU_DANFSE"), [](const QVariantList &) { NFSeRADU_DANFSE(); });

    // The e-mail sender may be registered after this area: linked again once
    // every area is in.
    dmfiscal::RegistrarPassosComponente(nfseEstado().passos, dmnfse::CriarComponente,
                                        dmnfse::LiberarComponente);
}

QStringList NfseIssuingEntryPoints()
{
    QStringList nomes;
    for (const char *n : kNfseEntradas)
        nomes << nfseNome(n);
    return nomes;
}
