#pragma once
// Base of the DANFE report forms: one report of the band-report engine for one
// note, its PDF filter, the note and the printer it prints for, and the class
// operations that print several notes as one job or write one note to a PDF
// file or stream. The portrait, landscape and simplified layouts derive from
// it and fill the report in its BeforePrint.
#include "radudfereportfortes.h"

#include <QColor>
#include <QList>
#include <functional>
#include <memory>

class QIODevice;
class TNFe;
class TRADuNFeDANFeRL;

// Helpers every report form of the NF-e printer shares.
namespace danferl {
// Scales bands, controls and fonts of the report by NovaEscala against the
// engine's 96 units per inch, when the printer's AlterarEscalaPadrao is on.
void AjustarEscala(vxreport::Report &ARelatorio, const TRADuDFeReport &AImpressora);
// Margins from the printer, then every control takes the family of
// Fonte.Nome ("Courier New" one point smaller).
void AplicarFonte(vxreport::Report &ARelatorio, const TRADuNFeDANFeRL &AImpressora);
// "000.000.123" of a note number.
QString NumeroFormatado(int ANumero);
// The PDF's title and key words of a note ("<prefixo>" + number ...).
void DescreverDocumento(vxreport::Report &ARelatorio, const TNFe &ANFe, const QString &APrefixo,
                        bool AComValor);
// The author and creator every PDF of the printer carries.
void CreditosPDF(vxreport::Report &ARelatorio);
// Empties a stream before a PDF is written into it: a buffer or file is
// cut to nothing, another device that can seek goes back to its start.
void EsvaziarStream(QIODevice *AStream);
// Prepares the report and writes it to the stream, from its start.
void GravarStream(vxreport::Report &ARelatorio, QIODevice *AStream);

// Tags of the printouts' controls: captions, headings, titles and values.
constexpr int kTagLegenda = 10;
constexpr int kTagCabecalho = 30;
constexpr int kTagTitulo = 40;
constexpr int kTagValor = 70;

// A text label of the layouts.
vxreport::Label *Rotulo(vxreport::Band *ABanda, const QString &ANome, const QString &ATexto, double ALeft,
                        double ATop, double AWidth, double ATamanho, bool ANegrito, int ATag,
                        vxreport::Alignment AAlinhamento = vxreport::Alignment::Left);
// A line or a frame in the layouts' thin pen (0.8): Line and VerticalLine
// take their length from the width or the height.
vxreport::Draw *Desenho(vxreport::Band *ABanda, vxreport::Draw::Shape AForma, double ALeft, double ATop,
                        double AWidth, double AHeight);
// A memo of fixed lines in Arial, as the layouts fill them.
vxreport::Memo *MemoFixo(vxreport::Band *ABanda, const QString &ANome, double ALeft, double ATop,
                         double AWidth, double AHeight, double ATamanho, bool ANegrito, int ATag,
                         vxreport::Alignment AAlinhamento = vxreport::Alignment::Left);
// A copy of a label in the band, named with the suffix ("Vol" + 1), at the
// same place and with the same look; the caller moves it and gives its text.
vxreport::Label *CopiaRotulo(vxreport::Band *ABanda, const vxreport::Label &AFonte, int ASufixo);
// A framed box with its caption at the top; returns the value label inside.
vxreport::Label *Caixa(vxreport::Band *ABanda, const QString &ANome, const QString &ALegenda, double ALeft,
                       double ATop, double AWidth, double AHeight);
// A framed box holding a memo that grows with its text; the frame follows.
vxreport::Memo *CaixaMemo(vxreport::Band *ABanda, const QString &ANome, double ATop, double AHeight,
                          double ATamanho);
// "(11)3333-4444" and the like; other lengths as given.
QString FoneFormatado(const QString &AFone);
// "01310-100".
QString CEPFormatado(int ACEP);
// 11.444.777/0001-61 or 123.456.789-09 from the digits of the text, so a
// number given formatted prints the same; other numbers of digits as given.
QString DocumentoFormatado(const QString &ADocumento);
// The series in three digits, "001", as every layout prints it.
QString SerieFormatada(int ASerie);
// The key in groups of four digits.
QString ChaveFormatada(const QString &AChave);
// Width of the layouts' frames.
constexpr double kLarguraLayout = 738;
} // namespace danferl

class TfrlDANFeRL : public TDFeFormularioRL
{
  public:
    TfrlDANFeRL();

    TDFeRelatorio RLNFe;
    TNFe *NFeImpressa = nullptr;
    TRADuNFeDANFeRL *DANFeComponente = nullptr;
    // Background of the item areas.
    QColor CorFundoItem = QColor(0xE5, 0xE5, 0xE5);
    // 10 for PDF output: the layouts narrow their width-adjusted labels by it.
    int AjusteLarguraPDF = 0;

    void AjustarEscala();
    // Title "DANFE - Nota fiscal nº 000.000.123" and the key words of the note.
    void ConfigurarDocumentoPDF();

    using TFabrica = std::function<std::unique_ptr<TfrlDANFeRL>()>;
    // Every note as one job, page numbers restarting per note; previewed
    // with MostraPreview, printed otherwise.
    static void Imprimir(const TFabrica &AFabrica, TRADuNFeDANFeRL *ADANFe, const QList<TNFe *> &ANFes);
    static void SalvarPDF(const TFabrica &AFabrica, TRADuNFeDANFeRL *ADANFe, TNFe *ANFe, const QString &AFile);
    static void SalvarPDFStream(const TFabrica &AFabrica, TRADuNFeDANFeRL *ADANFe, TNFe *ANFe,
                                QIODevice *AStream);

  private:
    static std::unique_ptr<TfrlDANFeRL> Criar(const TFabrica &AFabrica, TRADuNFeDANFeRL *ADANFe, TNFe *ANFe);
};
