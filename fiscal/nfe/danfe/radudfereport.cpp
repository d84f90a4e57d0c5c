/*
 * Keeps the settings shared by the fiscal printers and turns them into PDF file names and
 * Brazilian number texts. Folder and document name are stored apart: SetPathPDF and
 * SetNomeDocumento split what they get at the last "/" and store the other half in its own field.
 * NomeArquivoPDF joins the halves again through GetPathPDF, which works out the default folder and
 * the printer's sub-folders at the time of the call.
 */
#include "radudfereport.h"

#include "dfeutil.h"
#include "strutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

// An empty folder stays empty: a lone "/" would turn "no folder" into the root.
QString dfeReportComBarra(const QString &pasta)
{
    if (pasta.isEmpty() || pasta.endsWith(QLatin1Char('/')))
        return pasta;
    return pasta + QLatin1Char('/');
}

// The folder part of a name, "" when the name has none (a bare file name).
QString dfeReportPastaDe(const QString &nome)
{
    const qsizetype barra = nome.lastIndexOf(QLatin1Char('/'));
    return barra < 0 ? QString() : nome.left(barra + 1);
}

QString dfeReportNomeDe(const QString &nome)
{
    // For a bare name lastIndexOf gives -1, so mid(0) returns it whole; a text ending in "/" gives
    // an empty name.
    return nome.mid(nome.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

// ---------------------------------------------------------------------------

TCasasDecimais::TCasasDecimais(QObject *AOwner) : QObject(AOwner) {}

void TCasasDecimais::setqCom(int AValue)
{
    // A value out of range moves to the nearest limit: 7 is kept as 4 and -1 as 0.
    m_qCom = std::clamp(AValue, 0, 4);
}

void TCasasDecimais::setvUnCom(int AValue)
{
    m_vUnCom = std::clamp(AValue, 0, 10);
}

void TCasasDecimais::setAliquota(int AValue)
{
    m_aliquota = std::clamp(AValue, 0, 4);
}

TExpandeLogoMarcaConfig::TExpandeLogoMarcaConfig(QObject *AOwner) : QObject(AOwner) {}

// ---------------------------------------------------------------------------

TRADuDFeReport::TRADuDFeReport(QObject *AOwner)
    : QObject(AOwner), Sistema(SistemaPadrao()), m_casasDecimais(new TCasasDecimais(this)),
      m_expandeLogoMarcaConfig(new TExpandeLogoMarcaConfig(this))
{
    m_casasDecimais->setObjectName(QStringLiteral("CasasDecimais"));
    m_expandeLogoMarcaConfig->setObjectName(QStringLiteral("ExpandeLogoMarcaConfig"));
}

// The two sub-components are children of the report and go with it.
TRADuDFeReport::~TRADuDFeReport() = default;

QString TRADuDFeReport::SistemaPadrao()
{
    return QStringLiteral("Emitido pelo sistema TERVALO NX");
}

QString TRADuDFeReport::NomeArquivoPDF(const QString &ANomePadrao)
{
    QString nome = NomeDocumento().trimmed();
    if (nome.isEmpty())
        nome = ANomePadrao;
    // SetNomeDocumento has already taken the folder off its name, so a "/" here comes from
    // ANomePadrao.
    if (!nome.contains(QLatin1Char('/')))
        nome = PathPDF() + nome;
    if (QFileInfo(nome).suffix().isEmpty())
        nome += QStringLiteral(".pdf");
    return nome;
}

QString TRADuDFeReport::GetPathPDF()
{
    QString pasta = m_pathPDF.trimmed();
    if (pasta.isEmpty())
        pasta = dfeReportComBarra(QCoreApplication::applicationDirPath()) + QStringLiteral("pdf/");
    // The sub-folders go into the returned text, not into m_pathPDF, so repeated calls do not
    // stack them.
    if (UsaSeparadorPathPDF)
        pasta = dfeReportComBarra(GetSeparadorPathPDF(pasta));
    return pasta;
}

void TRADuDFeReport::SetPathPDF(const QString &Value)
{
    if (Value == m_pathPDF)
        return;
    QString pasta = Value.trimmed();
    QString nome;
    // The text after the last "/" decides. "/notas/a.pdf" gives the folder "/notas/" and the name
    // "a.pdf"; "/notas/" leaves that text empty and is taken as a folder.
    if (!QFileInfo(dfeReportNomeDe(pasta)).suffix().isEmpty()) {
        nome = dfeReportNomeDe(pasta);
        pasta = dfeReportPastaDe(pasta);
    }
    if (!pasta.isEmpty())
        m_pathPDF = dfeReportComBarra(pasta);
    if (!nome.isEmpty())
        SetNomeDocumento(nome);
}

void TRADuDFeReport::SetNomeDocumento(const QString &Value)
{
    if (Value == m_nomeDocumento)
        return;
    QString nome = Value.trimmed();
    const QString pasta = dfeReportPastaDe(nome);
    if (!pasta.isEmpty()) {
        m_pathPDF = dfeReportComBarra(pasta);
        nome = dfeReportNomeDe(nome);
    }
    // A text that was only a folder, such as "/notas/", has moved the folder by now and leaves the
    // name as it was.
    if (nome.isEmpty())
        return;
    if (QFileInfo(nome).suffix().isEmpty())
        nome += QStringLiteral(".pdf");
    m_nomeDocumento = nome;
}

void TRADuDFeReport::setNumCopias(int AValue)
{
    // Zero is accepted; AjustarReport then leaves the printer itself untouched.
    if (AValue >= 0)
        m_numCopias = AValue;
}

QString TRADuDFeReport::GetSeparadorPathPDF(const QString &aPath)
{
    return aPath;
}

QString TRADuDFeReport::FormatarQuantidade(double dValor, bool ForcarDecimais)
{
    const TCasasDecimais &casas = CasasDecimais();
    // With two decimals 2.5 gives "2,50"; 2.0 gives "2,00" when ForcarDecimais is set and "2" when
    // it is not.
    if (std::trunc(dValor) != dValor || ForcarDecimais)
        return dfeutil::FormatarFloatBR(
            dValor, casas.Formato == tdetMascara ? casas.MaskqCom : dfeutil::MascaraDecimaisBR(casas.qCom()));
    return rtl::FloatToStr(dValor);
}

QString TRADuDFeReport::FormatarValorUnitario(double dValor)
{
    const TCasasDecimais &casas = CasasDecimais();
    return dfeutil::FormatarFloatBR(
        dValor, casas.Formato == tdetMascara ? casas.MaskvUnCom : dfeutil::MascaraDecimaisBR(casas.vUnCom()));
}

QString TRADuDFeReport::FormatarAliquota(double dValor)
{
    const TCasasDecimais &casas = CasasDecimais();
    return dfeutil::FormatarFloatBR(dValor, casas.Formato == tdetMascara
                                                ? casas.MaskAliquota
                                                : dfeutil::MascaraDecimaisBR(casas.Aliquota()));
}
