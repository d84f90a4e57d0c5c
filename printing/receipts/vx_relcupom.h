#pragma once
// The receipt engine: every receipt of the program is laid out through the
// cupom_* calls, in reading order from cupom_start to cupom_end, on the
// process-wide receipt settings. Models 0 and 4 are text models, written by
// the text-mode printer (vx_relcupom_dos.h); models 1 to 3 draw on the Windows
// receipt report (vx_relcupom_formrelfr.h), which is printed on an installed
// printer, previewed or saved as a file.
#include "vx_relcupom_formrelfr.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The receipt settings ("VXCUPOM" keys in brackets).
struct TCupomConfig
{
    int PrinterIndex = 0; // PRINTERINDEX
    int Largura = 0;      // LARGURA: characters (text), millimetres (Windows)
    int MgInferior = 0;   // MGINFERIOR
    int MgEsquerda = 0;   // MGESQUERDA
    int MgDireita = 0;    // MGDIREITA
    QString Printer;      // PRINTER: the text models' target
    int Modelo = 0;       // MODELO 0..4
    int CortaPapel = 0;   // CORTAPAPEL 0..6
    bool QuebraPagina = true; // QUEBRAPAGINA
};

// The settings every cupom_* call reads.
TCupomConfig &CupomConfig();
// Set by the printer profiles when they load a profile into the settings.
extern bool CupomConfigurado;

// The texts of the settings dialog's lists, in value order.
QStringList CupomModelos();
QStringList CupomCortes();
// The paper-cut command of a cut value: the bytes as characters (Latin-1),
// empty for "NENHUM" and for a value outside the table.
QString CupomComandoCorte(int corte);
// Models 0 and 4.
bool CupomModeloTexto(int modelo);

// The current font (its style set: fsNegrito and the others of vx_relcupom_formrelfr.h).
struct TCupomFonte
{
    int Size = 10;
    QString Name = QStringLiteral("Arial");
    int Style = 0;
    QColor Color = QColor(0, 0, 0);
};
const TCupomFonte &CupomFonte();

// Settings.
void cupom_loadconfigs(const QString &section);
void cupom_saveconfigs(const QString &section);
bool cupom_editconfigs(bool load, bool save, const QString &section);

// Receipt building. Alignments: 0 left, 1 right, 2 centre.
// A receipt meant for a file (cupom_end with saveToFile) is drawn on the
// Windows models whether or not its printer is installed.
void cupom_start(bool paraArquivo = false);
void cupom_cab(const QString &linha1, const QString &linha2, const QString &linha3, const QString &linha4,
               const QString &logoFile, bool mostraLogo);
void cupom_titulo(const QString &texto, bool negrito);
void cupom_subtitulo(const QString &texto, bool negrito);
void cupom_text(const QString &texto, int alinhamento, int esquerdaPercent = 0, int larguraPercent = 0);
void cupom_column(const QStringList &textos, const QList<int> &larguras, const QList<int> &alinhamentos,
                  bool percentual);
void cupom_linetrace(bool metade = false, const QString &preenche = QString());
void cupom_linejump(int count);
void cupom_assina(const QString &nome, bool semSeparador);
void cupom_font(int size, const QString &name, int style, const QColor &color);
void cupom_fontformatos(int tipo);
int cupom_getfontsize();
void cupom_barcode(const QString &texto, int altura, int tipo, int checksum);
// The QR code of the NFC-e DANFE and of the SAT extract: the caller's picture,
// 130 x 130 pixels with the alignment; beside set prints the next element at
// the same height (text next to the code). The picture goes to the report as
// it is, no working file is written.
void cupom_qrcode_nfe(const QImage &bitmap, int alinhamento, bool aoLado);
void cupom_qrcode_sat(const QImage &bitmap, int alinhamento, bool aoLado);
void cupom_logofile(const QString &fileName, int width, int height, int alinhamento);
int cupom_getatualheight();
void cupom_setatualheight(int pixels);
void cupom_dontincreasenextfield();
void cupom_space(int pixels);
// The text cut into lines of GetPercent(width percent) pixels in the current
// font (100 % below 1), joined by carriage returns; nothing is printed. With
// no Windows receipt open the text comes back as it is.
void cupom_wordwrap(const QString &texto, int larguraPercent, QString &linhas);
// Width in pixels of a receipt report whose paper is that many millimetres wide.
int cupom_convertMMtoPixels(double mm);
// Pixels of a percentage of the open Windows receipt's band (0 without one).
int GetPercent(int percent);
// Windows models: saves to the file by its extension (the engine's exports;
// callers pass ".pdf"), else previews, else prints on printer PRINTERINDEX
// without a dialog. One call prints one copy.
void cupom_end(bool preview, bool saveToFile, const QString &fileName);
void cupom_test(bool preview);

// The column widths in characters of a text-model row: percentages of the
// width rounded halves to even, the last column taking the difference so the
// row is exactly `colunas` wide (it may become negative: an empty cell).
QList<int> CupomLargurasColunas(const QList<int> &percentuais, int colunas);

// Whether a text-model receipt is open (for the tests and the Windows side).
bool CupomTextoAberto();
// The open Windows receipt, or null (no receipt, a text model, or a printer
// that is no longer installed).
TFormRelCupom *CupomJanela();

// Set while a receipt is in the report preview. The preview prints no footer
// text, so the mark leaves nothing out; it is kept for the documents that ask.
extern bool CupomEmVisualizacao;

namespace relcupom {
// Prints a prepared receipt on a printer without a dialog: vxreport::printOn,
// unless a test put its own (an empty function puts printOn back).
using ImpressaoDireta = std::function<void(const vxreport::PreparedReport &, const QString &impressora)>;
void setImpressaoDireta(ImpressaoDireta f);
} // namespace relcupom
