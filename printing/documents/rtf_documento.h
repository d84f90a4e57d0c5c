#pragma once
// RTF to and from a QTextDocument, for the template editor: the constructs
// the document models use (fonts, colours, character and paragraph formats,
// tab stops, the legacy paragraph numbering, pictures in PNG or JPEG and
// simple tables). Text is written in Windows-1252 with \'hh, and \uN for what
// the code page lacks; a placeholder ("#...#") is always written as one run,
// never split by a control word, so the template merge finds it whole.
#include "platform/rtl/exceptions.h"

#include <QByteArray>

class QTextDocument;

namespace rtfdoc {

// A file that is not RTF, that ends before its groups close or before the
// data it declares, or that declares a negative amount of data.
class ERtfError : public rtl::Exception
{
  public:
    using Exception::Exception;
};

// The page of the document, in twips, kept so that a file read and written
// again keeps its margins.
struct TPaginaRtf
{
    int PaperW = 11906;
    int PaperH = 16838;
    int MargL = 1701;
    int MargR = 1701;
    int MargT = 1417;
    int MargB = 1417;
};

// Replaces the content of doc by the RTF. Pictures are decoded by Qt's image
// readers and kept as the document's image resources. Throws ERtfError; doc
// is then left as it was.
void Ler(const QByteArray &rtf, QTextDocument &doc, TPaginaRtf *pagina = nullptr);

// The document as RTF, lines ended by CR LF, pictures as PNG.
QByteArray Escrever(const QTextDocument &doc, const TPaginaRtf &pagina = {});

// The twips of one pixel of the document's lengths (indents, widths).
constexpr int kTwipsPorPixel = 15;

} // namespace rtfdoc
