#pragma once
// The banks' text tables as data: the occurrence, reason and instruction
// texts of a bank, by code, in one UTF-8 file per bank (boleto/data/, built
// into the library as ":/boleto/textos/<bank>.tsv"). A line is a row:
//
//     table<TAB>code<TAB>text
//
// with the text exactly as the bank writes it (trailing blanks included);
// blank lines and lines beginning with "#" are comments. A table's rows keep
// the file's order, so the first row of a code is the one read. The code
// keeps what drives behaviour (which types a table serves, the code-to-type
// maps) and names the table: TTabelaTextos{"<bank>", "<table>"}.
#include "raduboleto_codigos.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace cnab {

// One text file read: its tables, whose rows point into the file's own copy.
class TArquivoTextos
{
  public:
    // Reads `dados`; a malformed line (not three fields, an empty table name,
    // code or text, a carriage return) throws std::logic_error naming `nome`
    // and the line.
    TArquivoTextos(const QByteArray &dados, const QString &nome);

    // The rows of a table; null when the file has no such table.
    const std::vector<TMotivoCNAB> *Tabela(const char *nome) const;
    QStringList Tabelas() const;

  private:
    std::unique_ptr<char[]> dados_;
    std::map<std::string, std::vector<TMotivoCNAB>, std::less<>> tabelas_;
};

// The names of the files built into the library (the banks), in order.
QStringList ArquivosDeTextos();
// The tables of a bank's file; throws as Textos does without the file.
QStringList TabelasDeTextos(const QString &banco);

// An occurrence table of texts only: the rows of each table as occurrences of
// its format, with no type, the code read as a number (a code that is not one
// throws std::logic_error). The bank's description of a code is looked up in
// it with DescricaoDoCodigo.
std::vector<TOcorrenciaCNAB>
OcorrenciasDosTextos(const char *banco, std::initializer_list<std::pair<TFormatoCNAB, const char *>> tabelas);

} // namespace cnab
