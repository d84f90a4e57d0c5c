#pragma once
// The label sheet: one detail band of several columns whose cells are all
// drawn from one layout text, each filled with its own label's values. The
// band's controls (20 single-line texts, 20 multi-line texts and one bar
// code) are laid out again from the layout before every cell prints.
//
// Layout lines carry tags in brackets: [BARRAS] / [CODBARRAS] (the bar code
// without / with its digits), [EAN13] [EAN8] [UPCA] [CODE128A] [CODE128B]
// [CODE128C] [CODE25IND] (its symbology, Code 39 without one), [Q] (a
// word-wrapping text), [LINHA] (a dashed rule), [N] (bold), [5]..[40] (size),
// [E] [D] [C] (alignment), [LEFTn] [WIDTHn] (n from 1 to 300), [NT] (the next
// line on the same row); any other [NAME] is replaced by the label's value
// NAME. Tags are read from the line as written, so a value never acts as one.
//
// A value longer than the sheet's page could show (every line of the page in
// the smallest size, [5], filled with its narrowest letters) is cut at that
// length before the cell is laid out: what is past it never reaches the
// page, and the work and memory of a cell stay those of a page.
#include "platform/db/memdataset.h"
#include "platform/report/datasetsource.h"
#include "platform/report/report.h"

#include <QString>

#include <utility>
#include <vector>

class TFrmEtiqueta
{
  public:
    static constexpr int kLinhas = 20;

    TFrmEtiqueta();
    ~TFrmEtiqueta();
    TFrmEtiqueta(const TFrmEtiqueta &) = delete;
    TFrmEtiqueta &operator=(const TFrmEtiqueta &) = delete;

    vxreport::Report RlEtiqueta;
    vxreport::Band *RlEtiquetaBand1 = nullptr;
    vxreport::Barcode *QRBAR = nullptr;
    // One record per label in print order; VALORES holds its NAME=VALUE lines.
    vxdb::MemDataSet ETI;

    void EtiquetaModelo(const QString &Modelo);
    const QString &Modelo() const { return m_modelo; }
    void EtiquetaAddValor(const QString &Valores);
    // RLR01..RLR20 and RLM01..RLM20 of the band; none outside 1..20.
    vxreport::Label *EtiquetaFindLabel(int n) const;
    vxreport::Memo *EtiquetaFindMemo(int n) const;

    // Lays the band out for the current record of ETI.
    void EtiquetaMontar();
    // The width of one cell in report units, from the page and the band's
    // columns and spacing.
    int GetBandWidth() const;
    // The layout line without its tags and with the current label's values put in.
    QString Limpar(const QString &linha) const;
    // The most characters of one value a cell may show, from the page and the
    // cell's width.
    qsizetype LimiteValor() const;

    // The height of one text line in the font ("AAA" measured).
    static int AlturaLinha(const QFont &font);
    // The layout or value text cut into lines at CR LF, CR or LF.
    static QStringList Linhas(const QString &texto);

  private:
    QString PosicionaTexto(vxreport::TextControl &c, const QString &linha) const;
    void CreateLabel(int n, const QString &linha);
    void CreateMemo(int n, const QString &linha);
    void CreateBarcode(const QString &linha);
    void RlEtiquetaBand1BeforePrint();
    QString valores() const;
    // The label's NAME=VALUE lines as "[NAME]" and VALUE, each value cut at limite characters.
    static std::vector<std::pair<QString, QString>> paresDeValores(const QString &texto, qsizetype limite);

    vxreport::DataSetRowSource m_deti;
    QString m_modelo;
    double m_top = 3;
    // While a cell is laid out: its values, read once.
    bool m_montando = false;
    std::vector<std::pair<QString, QString>> m_pares;
};
