/*
 * Reads the XML in one forward pass over its tokens, gathering text in one buffer that start and
 * end tags empty.
 */
#include "leituraxml.h"

#include <QXmlStreamReader>

namespace benchstore {

size_t ReadXmlTexts(const QByteArray &xml, std::vector<QString> &texts)
{
    texts.clear();
    QXmlStreamReader r(xml);
    r.setNamespaceProcessing(false);
    QString text;
    // Malformed XML also ends the loop, keeping the elements closed so far.
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            text.clear();
            break;
        case QXmlStreamReader::Characters:
            if (!r.isWhitespace())
                text += r.text();
            break;
        case QXmlStreamReader::EndElement:
            // Added at the end tag, even when empty, so children precede their parent.
            texts.push_back(text);
            text.clear();
            break;
        default:
            break;
        }
    }
    return texts.size();
}

} // namespace benchstore
