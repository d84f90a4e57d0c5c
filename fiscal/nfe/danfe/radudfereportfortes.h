#pragma once
// Applies a fiscal printer's settings to a report of the band-report engine:
// the printer, copies and one-sided printing of the job, the margins, the
// checks of a PDF file name, the logo picture and its box, and the font of a
// text that must fit its width. Every printout of the fiscal documents goes
// through these operations.
#include "platform/report/report.h"

#include <QString>
#include <memory>

class QPrinter;
class TRADuDFeReport;
class TExpandeLogoMarcaConfig;

// A report with the job it is printed in: the printer (the engine's CUPS
// output) and whether the progress window and the print dialog come up.
class TDFeRelatorio
{
  public:
    TDFeRelatorio();
    ~TDFeRelatorio();
    TDFeRelatorio(const TDFeRelatorio &) = delete;
    TDFeRelatorio &operator=(const TDFeRelatorio &) = delete;

    vxreport::Report Relatorio;
    bool MostraProgresso = true;
    bool MostraDialogoImpressao = false;

    QPrinter &Impressora() { return *m_impressora; }
    // Prepares the report and prints it on Impressora.
    void Imprimir();

  private:
    std::unique_ptr<QPrinter> m_impressora;
};

// Writes the prepared pages of a report to a PDF file.
class TDFeFiltroPDF
{
  public:
    QString NomeArquivo;
    bool MostraProgresso = true;

    // Raises vxreport::EReportError when the file cannot be written.
    void Salvar(const vxreport::PreparedReport &APaginas) const;
};

// Base of the report forms of the fiscal printers: a form is made for one
// print job and never copied, and writes its report to PDF through
// RLPDFFilter1. Each form keeps its own report and prepares it with
// PrepararRelatorio when it is made.
class TDFeFormularioRL
{
  public:
    virtual ~TDFeFormularioRL();
    TDFeFormularioRL(const TDFeFormularioRL &) = delete;
    TDFeFormularioRL &operator=(const TDFeFormularioRL &) = delete;

    TDFeFiltroPDF RLPDFFilter1;

  protected:
    TDFeFormularioRL();
    // A4 paper, no progress window, and the author and creator of the PDF.
    static void PrepararRelatorio(TDFeRelatorio &ARelatorio);
};

class TDFeReportFortes
{
  public:
    // Progress window, print dialog (only when there is no preview), and,
    // with copies to print: the named printer, one-sided printing where the
    // printer offers two sides, the number of copies.
    static void AjustarReport(TDFeRelatorio &ARelatorio, const TRADuDFeReport &AConfig);
    // Page margins in millimetres from the printer's settings.
    static void AjustarMargem(vxreport::Report &ARelatorio, const TRADuDFeReport &AConfig);
    // Checks and prepares the PDF file: "Erro ao gerar PDF. Arquivo não
    // informado" for no name, a bare name goes to the program's folder, a
    // folder that cannot be created raises "Erro ao gerar PDF. Diretório: ...
    // não pode ser criado". Raises rtl::Exception.
    static void AjustarFiltroPDF(TDFeFiltroPDF &AFiltro, const TRADuDFeReport &AConfig, const QString &AFile);
    // The logo from its file, or else from the text read as picture bytes
    // (one byte per character). False, with the image cleared, for no logo,
    // a file that is no picture or bytes that are no picture.
    static bool CarregarLogo(vxreport::Image &ALogoImage, const QString &ALogo);
    // Scaling and stretching, and the box when any of its measures is set.
    static void AjustarLogo(vxreport::Image &ALogoImage, const TExpandeLogoMarcaConfig &AConfig);
    // Lowers the font by one point at a time while the whole text is wider
    // than the control and the size is above the minimum (at least 1).
    static void DiminuirFonteSeNecessario(vxreport::TextControl &AMemo, int TamanhoMinimo);
};
