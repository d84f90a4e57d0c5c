#pragma once
// The least code that reads an XML document: every element's own text kept,
// in document order. The yardstick the benchmarks hold the program's readers
// against.
#include <QByteArray>
#include <QString>

#include <vector>

namespace benchstore {

// Fills `texts` (emptied first); returns the number of elements.
size_t ReadXmlTexts(const QByteArray &xml, std::vector<QString> &texts);

} // namespace benchstore
