#pragma once
// Return lines for fixtures and tests, composed from a reader's own position
// table (the table the reader cuts the line with) and values by source, with
// positions outside the table's sources (agency, account, "nosso número",
// which move from bank to bank) put in place by position. Every fixture made
// this way gets a line in tests/fixtures/boleto/README.md saying how.
#include "raduboleto_registro.h"

#include <initializer_list>
#include <utility>

namespace teste {

struct TPosicao
{
    int Inicio; // 1-based
    QString Texto;
};

// The record of `campos` with the values by source; unsourced fields filled
// as the table says. `posicoes` then overwrite their characters.
QString LinhaDeTabela(std::span<const TCampoCNAB> campos,
                      std::initializer_list<std::pair<int, QString>> valores,
                      std::initializer_list<TPosicao> posicoes = {});

// A line of `tamanho` blanks with texts at their positions (headers,
// trailers and records a test writes by hand).
QString LinhaDePosicoes(int tamanho, std::initializer_list<TPosicao> posicoes);

// The bytes of a return file of these lines (Windows-1252, each line ended by
// CR LF). A CNAB 400 trailer (the first line after the header that begins
// with "9") gets the file's record count in its sequence, 395-400, as the
// bank writes it: a fixture composes its trailer before it knows how many
// records come before it. A sequence a test damaged (anything but digits
// and blanks) is left as it is.
QByteArray ArquivoDeRetorno(const QStringList &linhas);

} // namespace teste
