#pragma once
// The product list file that a price-check terminal's server loads: one
// "code|name|price|promotion|" line per product of the current search.
#include <QString>

namespace vxterminal {

// The line of the product dataset's current record; the promotional price is
// "0" when no promotion runs today.
QString LinhaTerminalConsulta();

// The command of the product menu: refuses without a search, asks for the
// file, writes it whole and says so.
void GerarArquivoTerminalConsulta();

} // namespace vxterminal
