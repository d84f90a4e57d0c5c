#pragma once
// Common ground of every printer of a fiscal document (DANFE, event and
// voiding printouts, and the other families' printers): the print settings
// they share (printer, copies, preview, PDF folder and file name, logo,
// footer texts, margins, logo expansion) and the number formats the layouts
// use for quantities, unit values and rates. It prints nothing itself.
#include "dfeconversao.h"

#include <QObject>
#include <QString>

// Decimals or masks of quantities, unit values and rates.
class TCasasDecimais : public QObject
{
  public:
    explicit TCasasDecimais(QObject *AOwner = nullptr);

    // tdetInteger: the numbers of decimals below; tdetMascara: the masks.
    TDetFormato Formato = tdetInteger;
    QString MaskqCom = QStringLiteral(",0.00");
    QString MaskvUnCom = QStringLiteral(",0.00");
    QString MaskAliquota = QStringLiteral(",0.00");

    int qCom() const { return m_qCom; }
    // Kept within 0..4.
    void setqCom(int AValue);
    int vUnCom() const { return m_vUnCom; }
    // Kept within 0..10.
    void setvUnCom(int AValue);
    int Aliquota() const { return m_aliquota; }
    // Kept within 0..4.
    void setAliquota(int AValue);

  private:
    int m_qCom = 2;
    int m_vUnCom = 2;
    int m_aliquota = 2;
};

// Box of the logo when it is printed expanded over the header. All four
// measures at 0 leave the layout's own box.
class TExpandeLogoMarcaConfig : public QObject
{
  public:
    explicit TExpandeLogoMarcaConfig(QObject *AOwner = nullptr);

    int Altura = 0;
    int Esquerda = 0;
    int Topo = 0;
    int Largura = 0;
    bool Dimensionar = false; // picture resized to the box keeping its proportions
    bool Esticar = true;      // picture stretched to fill the box
};

class TRADuDFeReport : public QObject
{
  public:
    explicit TRADuDFeReport(QObject *AOwner = nullptr);
    ~TRADuDFeReport() override;

    // Continuous-form paper.
    bool FormularioContinuo = false;
    // Adds the printer's sub-folder rule (GetSeparadorPathPDF) to PathPDF.
    bool UsaSeparadorPathPDF = false;
    // Printer name; empty means the default printer.
    QString Impressora;
    bool MostraSetup = false;
    bool MostraPreview = true;
    bool MostraStatus = true;
    // A file name or the picture data itself.
    QString Logo;
    // Credit line of the issuing program, printed in the footer.
    QString Sistema;
    QString Usuario;
    QString Site;
    QString Email;
    bool ExpandeLogoMarca = false;
    // NovaEscala (pixels per inch) instead of the screen's scale.
    bool AlterarEscalaPadrao = false;
    int NovaEscala = 96;

    // The credit line a new printer starts with.
    static QString SistemaPadrao();

    // Folder of the PDF files, always with a trailing "/". Empty: the
    // program's folder + "pdf/"; with UsaSeparadorPathPDF the printer's
    // sub-folders are added.
    QString GetPathPDF();
    QString PathPDF() { return GetPathPDF(); }
    // A full file name keeps its folder here and its name in NomeDocumento;
    // an empty folder leaves the folder as it was.
    void SetPathPDF(const QString &Value);
    void setPathPDF(const QString &Value) { SetPathPDF(Value); }

    QString NomeDocumento() const { return m_nomeDocumento; }
    // A name with a folder moves the folder to PathPDF; a name without
    // extension gains ".pdf"; an empty name changes nothing.
    void SetNomeDocumento(const QString &Value);
    void setNomeDocumento(const QString &Value) { SetNomeDocumento(Value); }

    int NumCopias() const { return m_numCopias; }
    // Negative values are ignored.
    void setNumCopias(int AValue);

    // Margins in millimetres, the unit of the report engine's page.
    double MargemInferior() const { return m_margemInferior; }
    void setMargemInferior(double AValue) { m_margemInferior = AValue; }
    double MargemSuperior() const { return m_margemSuperior; }
    void setMargemSuperior(double AValue) { m_margemSuperior = AValue; }
    double MargemEsquerda() const { return m_margemEsquerda; }
    void setMargemEsquerda(double AValue) { m_margemEsquerda = AValue; }
    double MargemDireita() const { return m_margemDireita; }
    void setMargemDireita(double AValue) { m_margemDireita = AValue; }

    TCasasDecimais &CasasDecimais() { return *m_casasDecimais; }
    const TCasasDecimais &CasasDecimais() const { return *m_casasDecimais; }
    TExpandeLogoMarcaConfig &ExpandeLogoMarcaConfig() { return *m_expandeLogoMarcaConfig; }
    const TExpandeLogoMarcaConfig &ExpandeLogoMarcaConfig() const { return *m_expandeLogoMarcaConfig; }

    // The PDF file of a document: NomeDocumento, or else the default name,
    // in PathPDF when it has no folder, with ".pdf" when it has no extension.
    QString NomeArquivoPDF(const QString &ANomePadrao);

    // Full name of the last PDF written (several joined by line breaks).
    QString ArquivoPDF() const { return m_arquivoPDF; }

    // Sub-folder rule of the printer; the base keeps the folder as it is.
    virtual QString GetSeparadorPathPDF(const QString &aPath);
    // Brazilian form ("1.234,50") with the quantity decimals or mask; a whole
    // number without ForcarDecimais is written plainly ("2").
    virtual QString FormatarQuantidade(double dValor, bool ForcarDecimais = true);
    virtual QString FormatarValorUnitario(double dValor);
    virtual QString FormatarAliquota(double dValor);

  protected:
    void setArquivoPDF(const QString &AValue) { m_arquivoPDF = AValue; }

  private:
    QString m_pathPDF;
    QString m_nomeDocumento;
    QString m_arquivoPDF;
    int m_numCopias = 1;
    double m_margemInferior = 8;
    double m_margemSuperior = 8;
    double m_margemEsquerda = 6;
    double m_margemDireita = 5.1;
    TCasasDecimais *m_casasDecimais;
    TExpandeLogoMarcaConfig *m_expandeLogoMarcaConfig;
};
