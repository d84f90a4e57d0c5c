#pragma once
// The names and folders under which the rows of the fiscal XML archive
// (table XMLS, the data module's dataset XML) are written out as files: a
// folder per document kind and operation ("NFE/TRANSMITIDOS/") and a name
// made of the access key or, for events, of the event's own identifier
// ("<key>-nfe.xml", "<identifier>-procEventoNfe.xml"). Names are made of the
// digits of the key and of the identifier only, never of a description or a
// customer's text, so no row can lead a file out of its folder.
#include <QByteArray>
#include <QString>

namespace arquivosxml {

// What a name is made of: the archive row's columns.
struct TLinhaArquivoXML
{
    QString Tipo;     // XML_TIPO
    QString Operacao; // XML_OPERA
    QString Chave;    // XML_CHAVE
    QString Uuid;     // XML_UUID
    QByteArray Dados; // XML_DADOS as stored
};

// The current row of the archive dataset.
TLinhaArquivoXML LinhaAtual();

QString NomeArquivo(const TLinhaArquivoXML &linha, bool pdf);
QString PastaArquivo(const TLinhaArquivoXML &linha);
QString IdArquivo(const TLinhaArquivoXML &linha);

} // namespace arquivosxml

// The file name of the current archive row; with pdf the extension is ".pdf".
// "GERAR": prefix + key + suffix; the cancellations: the same + the
// cancellation suffix; the event operations: IdArquivoXML + the event suffix;
// any other operation (the interested actor's event, downloads): empty. Empty
// too for a key without digits where the name is made of the key.
QString NomeArquivoXML(bool pdf);
// The relative folder of the current archive row, kind folder + operation
// folder with "/" after each ("NFE/TRANSMITIDOS/"); empty for operations
// without a folder.
QString PastaArquivoXML();
// The stem of an event's file: the digits of the first Id attribute of the
// stored XML (the event's, voiding's or cancellation's identifier), so that
// two events of one document get two names; without one, the key's digits,
// "-" and the first 8 characters of XML_UUID.
QString IdArquivoXML();
// The twelve months one per line ("\n" between them): with names the long
// month names of the program's regional settings, upper-cased; without them
// "1" to "12".
QString ListaMeses(bool nomes);
