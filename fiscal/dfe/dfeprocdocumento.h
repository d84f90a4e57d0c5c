#pragma once
// Pieces shared by the builders of processed documents (nfeProc, mdfeProc):
// the document element cut out of whatever wraps it, the protocol's parts
// taken from an answer as plain text, and the files they read.
#include <QString>

namespace dfeproc {

// The text between the first Inicio and the next Fim after it; empty when
// either is missing.
QString Entre(const QString &texto, const QString &inicio, const QString &fim);
// "<tag>" + the text between the first "<tag>" and the next "</tag>" of
// Texto (empty when there is none) + "</tag>": always the element.
QString MontarTag(const QString &Tag, const QString &Texto);
// "<tag>valor</tag>", the value as given.
QString Elemento(const QString &tag, const QString &valor);
// A field value held decoded, escaped again for an element's text.
QString EscaparTexto(const QString &s);
// A value escaped for an attribute between double quotes: EscaparTexto and
// the double quote.
QString EscaparAtributo(const QString &s);
// The document's access key: the text after the first Id=" + Prefixo up to
// the next double quote; empty when there is no such attribute.
QString ChaveDoId(const QString &xml, const QString &Prefixo);
// The element Nome with its namespace declaration, from "<Nome xmlns" to
// the first "</Nome>" after it; empty when either is missing. A declaration
// or an envelope around it is left behind.
QString RecortarElemento(const QString &xml, const QString &Nome);

// True when the path names an existing file (an empty path does not).
bool ArquivoExiste(const QString &arquivo);
// The whole file as the XML reader decodes it; false when it cannot be
// read, never an exception.
bool CarregarXML(const QString &arquivo, QString &texto);

} // namespace dfeproc
