/*
 * Carries a fiscal printer's settings over to the report engine: print job, margins, PDF target,
 * logo and font size. A form first gives its report the common defaults with PrepararRelatorio;
 * AjustarReport then overwrites some of them from the configuration. AjustarFiltroPDF has to run
 * before Salvar, which writes to whatever name the filter holds. The operations of
 * TDFeReportFortes keep no state of their own and change just the object they are given.
 */
#include "radudfereportfortes.h"

#include "exceptions.h"
#include "platform/report/output.h"
#include "platform/report/textlayout.h"
#include "radudfereport.h"
#include "radunfedanferl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

TDFeRelatorio::TDFeRelatorio() : m_impressora(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

// Defined here because the header only forward-declares QPrinter, and unique_ptr needs the
// complete type to delete it.
TDFeRelatorio::~TDFeRelatorio() = default;

void TDFeRelatorio::Imprimir()
{
    vxreport::printReport(Relatorio.prepare(), *m_impressora);
}

void TDFeFiltroPDF::Salvar(const vxreport::PreparedReport &APaginas) const
{
    vxreport::savePdf(APaginas, NomeArquivo);
}

TDFeFormularioRL::TDFeFormularioRL() = default;

TDFeFormularioRL::~TDFeFormularioRL() = default;

void TDFeFormularioRL::PrepararRelatorio(TDFeRelatorio &ARelatorio)
{
    ARelatorio.Relatorio.page.paper = vxreport::PaperSize::A4;
    ARelatorio.MostraProgresso = false;
    danferl::CreditosPDF(ARelatorio.Relatorio);
}

// ---------------------------------------------------------------------------

void TDFeReportFortes::AjustarReport(TDFeRelatorio &ARelatorio, const TRADuDFeReport &AConfig)
{
    ARelatorio.MostraProgresso = AConfig.MostraStatus;
    ARelatorio.MostraDialogoImpressao = AConfig.MostraSetup && !AConfig.MostraPreview;
    // The two flags above are set even for 0 copies; the printer keeps its own settings.
    if (AConfig.NumCopias() <= 0)
        return;

    // The name goes first, because the two-sided modes below are asked of the printer selected at
    // that moment.
    QPrinter &impressora = ARelatorio.Impressora();
    if (!AConfig.Impressora.isEmpty() && impressora.printerName() != AConfig.Impressora)
        impressora.setPrinterName(AConfig.Impressora);
    // A fiscal document goes one page per sheet even where the printer
    // defaults to both sides.
    const QList<QPrinter::DuplexMode> lados = QPrinterInfo(impressora).supportedDuplexModes();
    // A printer that offers no second side and is already set to one-sided is left alone.
    if (lados.contains(QPrinter::DuplexLongSide) || lados.contains(QPrinter::DuplexShortSide) ||
        impressora.duplex() != QPrinter::DuplexNone)
        impressora.setDuplex(QPrinter::DuplexNone);
    if (impressora.copyCount() != AConfig.NumCopias())
        impressora.setCopyCount(AConfig.NumCopias());
}

void TDFeReportFortes::AjustarMargem(vxreport::Report &ARelatorio, const TRADuDFeReport &AConfig)
{
    // No conversion is needed, as both sides are in millimetres.
    ARelatorio.page.marginTopMm = AConfig.MargemSuperior();
    ARelatorio.page.marginBottomMm = AConfig.MargemInferior();
    ARelatorio.page.marginLeftMm = AConfig.MargemEsquerda();
    ARelatorio.page.marginRightMm = AConfig.MargemDireita();
}

void TDFeReportFortes::AjustarFiltroPDF(TDFeFiltroPDF &AFiltro, const TRADuDFeReport &AConfig,
                                        const QString &AFile)
{
    // A name made only of spaces counts as no name. Both exceptions leave before AFiltro is
    // changed, so after a failure it still holds its former values.
    QString arquivo = AFile.trimmed();
    if (arquivo.isEmpty())
        throw rtl::Exception(QStringLiteral("Erro ao gerar PDF. Arquivo não informado"));

    if (!arquivo.contains(QLatin1Char('/')))
        arquivo = QDir(QCoreApplication::applicationDirPath()).filePath(arquivo);
    const QString pasta = QFileInfo(arquivo).path();
    // mkpath creates missing parent folders too and succeeds when the folder already exists.
    if (!QDir().mkpath(pasta))
        throw rtl::Exception(QStringLiteral("Erro ao gerar PDF. Diretório: ") + pasta +
                             QStringLiteral(" não pode ser criado"));

    AFiltro.MostraProgresso = AConfig.MostraStatus;
    AFiltro.NomeArquivo = arquivo;
}

bool TDFeReportFortes::CarregarLogo(vxreport::Image &ALogoImage, const QString &ALogo)
{
    // Cleared first, so that a picture from an earlier call does not survive a return of false.
    ALogoImage.picture = QImage();
    if (ALogo.isEmpty())
        return false;
    // Picture bytes are no file name (and a NUL in a name upsets the file system calls).
    if (!ALogo.contains(QChar(0)) && QFileInfo(ALogo).isFile())
        return ALogoImage.load(ALogo);

    // Not a file: the text holds the picture itself, one byte per character.
    const QImage imagem = QImage::fromData(ALogo.toLatin1());
    if (imagem.isNull())
        return false;
    ALogoImage.picture = imagem;
    return true;
}

void TDFeReportFortes::AjustarLogo(vxreport::Image &ALogoImage, const TExpandeLogoMarcaConfig &AConfig)
{
    ALogoImage.scaled = AConfig.Dimensionar;
    ALogoImage.stretch = AConfig.Esticar;
    // One positive measure is enough to replace the whole box, zeros included, so the four are to
    // be set together.
    if (AConfig.Altura > 0 || AConfig.Esquerda > 0 || AConfig.Topo > 0 || AConfig.Largura > 0) {
        ALogoImage.top = AConfig.Topo;
        ALogoImage.left = AConfig.Esquerda;
        ALogoImage.height = AConfig.Altura;
        ALogoImage.width = AConfig.Largura;
    }
}

void TDFeReportFortes::DiminuirFonteSeNecessario(vxreport::TextControl &AMemo, int TamanhoMinimo)
{
    // The floor of 1 keeps the size given to setPointSizeF above zero.
    const int minimo = std::max(TamanhoMinimo, 1);
    // The whole text as one run, the way the layouts that call this print it.
    QString texto = AMemo.text(vxreport::PrintContext{});
    texto.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QFont fonte = AMemo.font;
    double tamanho = fonte.pointSizeF();
    // With 10 points and a minimum of 8 it tries 9, then 8, and stops there even if the text is
    // still too wide. From 8.5 the step to 7.5 is raised to 8 in the font and ends the loop. A
    // font sized in pixels reports -1 and is not changed.
    while (tamanho > minimo && vxreport::textWidth(fonte, texto) > AMemo.width) {
        tamanho -= 1;
        fonte.setPointSizeF(std::max<double>(tamanho, minimo));
    }
    AMemo.font = fonte;
}
