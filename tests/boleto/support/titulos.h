#pragma once
// Fixed titles every registered bank is tried with: CPF and CNPJ payers,
// accented and over-long names, amounts from 0.01 to 99,999,999.99, due dates
// around the factor's restart of 22/02/2025, discount, interest, fine,
// protest and 0 to 6 message lines.
#include "raduboleto.h"

#include <QDate>
#include <QStringList>
#include <vector>

namespace teste {

struct TTituloFixo
{
    const char *Caso;
    const char *NomeSacado; // UTF-8
    const char *DocumentoSacado;
    TRADuPessoa Pessoa;
    qint64 Centavos;
    QDate Vencimento;
    qint64 DescontoCentavos = 0;
    double MoraJuros = 0;
    double PercentualMulta = 0;
    int DiasProtesto = 0;
    int LinhasMensagem = 0;
};

const std::vector<TTituloFixo> &TitulosFixos();

// Adds the title to the component with the bank's "nosso número".
TRADuTitulo &CriarTitulo(TRADuBoleto &boleto, const TTituloFixo &fixo, const QString &nossoNumero);

} // namespace teste
