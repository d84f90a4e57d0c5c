#pragma once
// The NF-e TXT layouts: one pipe-separated record per line, each line led by
// the group marker of the writer ("<B01>") under which its fields are filled.
// The NF-e writer loads the layout of its version into TGerador when asked
// for the TXT form alongside the XML.
#include <QString>

// The layout of the NF-e layout version "1.10", "2.00", "3.10" or "4.00"
// (compared exactly); an empty text for any other. Every line is upper case
// and ends in a line feed followed by a carriage return.
QString ObterLayoutTXT(const QString &versao);
