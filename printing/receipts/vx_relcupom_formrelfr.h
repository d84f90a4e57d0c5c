#pragma once
// The receipt report of the Windows receipt models: the receipt engine adds
// its elements one by one, stacked downwards from a running position in the
// current band. Every element that is not held moves the position to its
// bottom minus 4 pixels. Before printing the paper is cut to the receipt's
// width and, unless the receipt was split into A4-high pages, to the height
// of its content, so that a roll printer prints exactly one receipt.
// Positions and sizes are report units (pixels at 96 dpi).
#include "platform/report/report.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// Style set of a receipt font.
enum : int { fsNegrito = 1, fsItalico = 2, fsSublinhado = 4, fsRiscado = 8 };

class TFormRelCupom
{
  public:
    TFormRelCupom();
    TFormRelCupom(const TFormRelCupom &) = delete;
    TFormRelCupom &operator=(const TFormRelCupom &) = delete;

    vxreport::Report RelCupom;
    vxreport::Band *Bnd2 = nullptr; // the first band
    // Copy of the engine's page-break setting.
    bool QuebraPagina = true;

    void SetFontDef(int size, const QString &name, int style, const QColor &color);
    // The default font size of a Windows model (index = model - 1).
    static int GetFontSize(int index);
    // The printer of that index in the installed-printer list becomes the
    // report's printer (none when the index is outside the list).
    void SetPrinter(int index);
    const QString &Impressora() const { return m_impressora; }
    // End space and paper width in millimetres; the position goes back to 0.
    void SetMargins(double espacoFinalMm, double larguraPapelMm);

    // Pixels of a percentage of the band's width, less the 5 between columns.
    int GetPercent(int percent) const;
    // Alignment 0 left, 1 right, 2 centre; width 0 is the band's width.
    void PrintText(const QString &texto, int alinhamento, int left, int width, bool alturaFixa = false,
                   bool bordas = false);
    // Columns at the running left; widths in percent, the last column takes the rest.
    void PrintTextCols(const QStringList &textos, const QList<int> &larguras, const QList<int> &alinhamentos);
    // A picture file; a missing or unreadable file is skipped, the position unchanged.
    void PrintLogo(const QString &arquivo, int width, int height, int alinhamento, bool stretch, bool center,
                   bool scaled);
    // The same with a picture in memory; a null picture is skipped.
    void PrintImage(const QImage &imagem, int width, int height, int alinhamento, bool stretch, bool center,
                    bool scaled);
    // Types of the report's own numbering: 3 Code 39, 7 Code 128 C (and the
    // others the engine writes). Checksum method 1 on a Code 39 of digits
    // appends the modulo-10 digit. Bad data raises vxreport::EReportError.
    void PrintBarcode(const QString &texto, int altura, int tipo, int checksum);
    // A line, half as wide and centred when asked; a fill text replaces the
    // line with the text repeated to one character short of the line's width.
    void PrintLine(int penWidth, bool metade, const QString &preenche);
    void PrintSpace(int pixels);
    void PrintDontIncreaseNextField() { m_segura = true; }
    int PrintGetAtualHeight() const { return m_posicao; }
    void PrintSetAtualHeight(int pixels) { m_posicao = pixels; }
    // The text cut into lines that fit the width in the current font, joined
    // by carriage returns; lines break between characters.
    QString PrintWordWrap(const QString &texto, int width) const;
    // Height a word-wrapping text of that width needs in the current font, plus 4.
    int GetHeightAutoStretchText2(const QString &texto, int width) const;
    // Height of "AAA" in the current font, less 2.
    int TextHeight() const;
    void IncLastField(int y);
    // Starts a new band on a new page when the next element would pass the A4 height.
    void NeedNewReport(int height);
    // Fits the paper (the report's before-print); done once, however often the
    // report is prepared.
    void BeforePrint(vxreport::Report &report);

    double PixelsPorMm() const { return m_pixelsPorMm; }
    double EspacoFinalMm() const { return m_espacoFinalMm; }
    bool PaginaUnica() const { return m_paginaUnica; }
    int BandWidth() const { return RelCupom.bandWidth(); }
    QFont Fonte() const;

  private:
    vxreport::Band *m_banda = nullptr;
    int m_bandas = 0;
    int m_posicao = 0;
    double m_larguraPapelMm = 78;
    double m_espacoFinalMm = 0;
    double m_pixelsPorMm = 0;
    bool m_paginaUnica = true;
    bool m_segura = false;
    bool m_ajustado = false;
    int m_ultimaAltura = 0, m_ultimoTopo = 0;
    QString m_impressora;
    int m_fonteTamanho = 10;
    QString m_fonteNome = QStringLiteral("Arial");
    int m_fonteEstilo = 0;
    QColor m_fonteCor = Qt::black;

    void fechaBanda() { m_banda->height = m_posicao + 1; }
};
