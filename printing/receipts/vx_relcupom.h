#pragma once
// The receipt engine: every receipt of the program is laid out through the
// cupom_* calls, in reading order from cupom_start to cupom_end, on the
// process-wide receipt settings. Models 0 and 4 are text models, written by
// the text-mode printer (vx_relcupom_dos.h); models 1 to 3 draw on the Windows
// receipt report, which this unit does not open yet: there a receipt opens
// nothing and every call prints nothing.
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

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

// Style set of the current font.
enum : int { fsNegrito = 1, fsItalico = 2, fsSublinhado = 4, fsRiscado = 8 };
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
void cupom_start();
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
// The QR code of the NFC-e DANFE and of the SAT extract: the temporary file
// "qr_codetmp.bmp" beside the executable is removed in every model.
void cupom_qrcode_nfe(const QImage &bitmap, int alinhamento, bool aoLado);
void cupom_qrcode_sat(const QImage &bitmap, int alinhamento, bool aoLado);
void cupom_logofile(const QString &fileName, int width, int height, int alinhamento);
int cupom_getatualheight();
void cupom_setatualheight(int pixels);
void cupom_dontincreasenextfield();
void cupom_space(int pixels);
void cupom_end(bool preview, bool saveToFile, const QString &fileName);
void cupom_test(bool preview);

// The column widths in characters of a text-model row: percentages of the
// width rounded halves to even, the last column taking the difference so the
// row is exactly `colunas` wide (it may become negative: an empty cell).
QList<int> CupomLargurasColunas(const QList<int> &percentuais, int colunas);

// Whether a text-model receipt is open (for the tests and the Windows side).
bool CupomTextoAberto();
