#pragma once
// The FEBRABAN record rows several banks write alike, as pieces of the record
// tables of raduboleto_registro.h: a bank's table joins them (cnab::Juntar)
// with the fields where it differs. A piece reads its values from
// consecutive sources, beginning at the one given, in the order it lists.
#include "raduboleto_codigos.h"
#include "raduboleto_comandos.h"
#include "raduboleto_registro.h"

#include <array>

namespace cnab {

// CNAB 400 remittance header, positions 1-26: record "0", operation "1"
// ("REMESSA"), service "01" ("COBRANCA").
inline constexpr std::array<TCampoCNAB, 2> kInicioHeader400 = {Fixo(1, 11, "01REMESSA01"),
                                                               Fixo(12, 15, "COBRANCA       ")};

// CNAB 400 trailer: "9", blanks and the record's sequence (source 0).
inline constexpr std::array<TCampoCNAB, 3> kTrailer400Simples = {Fixo(1, 1, "9"), Brancos(2, 393),
                                                                 Num(395, 6, 0)};

// CNAB 400 remittance detail, positions 161-218: interest a day (13), the
// discount's date (6) and value (13), IOF (13) and rebate (13). `data` makes
// the date's field: Exato where the bank takes the date as given, Num where
// it reads it as digits.
constexpr std::array<TCampoCNAB, 5> JurosDescontosDetalhe400(int fonte, TCampoCNAB (*data)(int, int, int))
{
    return {Num(161, 13, fonte), data(174, 6, fonte + 1), Num(180, 13, fonte + 2), Num(193, 13, fonte + 3),
            Num(206, 13, fonte + 4)};
}

// CNAB 400 remittance detail, positions 219-351, the payer: kind of
// registration (2), CNPJ/CPF (14 digits), name (40), address (40), district
// (12), CEP (8), city (15) and state (2). `tipo` and `cep` make the two
// fields whose kind the banks write differently.
constexpr std::array<TCampoCNAB, 8> PagadorDetalhe400(int fonte, TCampoCNAB (*tipo)(int, int, int),
                                                      TCampoCNAB (*cep)(int, int, int))
{
    return {tipo(219, 2, fonte),     Num(221, 14, fonte + 1), Txt(235, 40, fonte + 2),
            Txt(275, 40, fonte + 3), Txt(315, 12, fonte + 4), cep(327, 8, fonte + 5),
            Txt(335, 15, fonte + 6), Txt(350, 2, fonte + 7)};
}

// CNAB 240 file header, positions 4-32: batch "0000", record "0", blanks,
// the beneficiary's kind of registration (1) and CNPJ/CPF (14 digits).
constexpr std::array<TCampoCNAB, 5> InicioHeaderArquivo240(int fonteTipo, int fonteDocumento)
{
    return {Fixo(4, 4, "0000"), Fixo(8, 1, "0"), Brancos(9, 9), Exato(18, 1, fonteTipo),
            Num(19, 14, fonteDocumento)};
}

// CNAB 240 remittance segment, positions 1-17: the bank's code, batch
// "0001", record "3", the sequence in the batch (5), the segment's letter, a
// blank and the movement code (2).
constexpr std::array<TCampoCNAB, 7> InicioSegmento240(const char *banco, const char *segmento,
                                                      int fonteSequencia, int fonteMovimento)
{
    return {Fixo(1, 3, banco),           Fixo(4, 4, "0001"),    Fixo(8, 1, "3"),
            Num(9, 5, fonteSequencia),   Fixo(14, 1, segmento), Brancos(15, 1),
            Exato(16, 2, fonteMovimento)};
}

// CNAB 240 batch header, positions 4-11: batch "0001", record "1",
// operation "R" (remittance) and service "01" (collection).
inline constexpr std::array<TCampoCNAB, 4> kInicioHeaderLote240 = {Fixo(4, 4, "0001"), Fixo(8, 1, "1"),
                                                                   Fixo(9, 1, "R"), Fixo(10, 2, "01")};

// CNAB 240 batch header, positions 17-33: a blank, the beneficiary's kind
// of registration (1) and CNPJ/CPF (15 digits).
constexpr std::array<TCampoCNAB, 3> InscricaoHeaderLote240(int fonteTipo, int fonteDocumento)
{
    return {Brancos(17, 1), Exato(18, 1, fonteTipo), Num(19, 15, fonteDocumento)};
}

// CNAB 240 batch trailer, positions 4-17: batch "0001", record "5" and
// blanks.
inline constexpr std::array<TCampoCNAB, 3> kInicioTrailerLote240 = {Fixo(4, 4, "0001"), Fixo(8, 1, "5"),
                                                                    Brancos(9, 9)};

// CNAB 240 batch trailer, positions 18-46: the batch's records (6), titles
// (6) and total amount (17).
constexpr std::array<TCampoCNAB, 3> TotaisTrailerLote240(int fonte)
{
    return {Num(18, 6, fonte), Num(24, 6, fonte + 1), Num(30, 17, fonte + 2)};
}

// CNAB 240 file trailer, positions 4-29: batch "9999", record "9", blanks,
// one batch and the file's records (6).
constexpr std::array<TCampoCNAB, 5> TrailerArquivo240(int fonte)
{
    return {Fixo(4, 4, "9999"), Fixo(8, 1, "9"), Brancos(9, 9), Fixo(18, 6, "000001"), Num(24, 6, fonte)};
}

// Segment P, positions 109-141: acceptance (1), date of issue (8), interest
// code (1), date (8) and value (15).
constexpr std::array<TCampoCNAB, 5> AceiteJurosSegmentoP240(int fonte)
{
    return {Exato(109, 1, fonte), Exato(110, 8, fonte + 1), Exato(118, 1, fonte + 2),
            Exato(119, 8, fonte + 3), Num(127, 15, fonte + 4)};
}

// Segment P, positions 143-221: discount date (8) and value (15), IOF (15),
// rebate (15), the beneficiary's number (25) and the protest code (1).
constexpr std::array<TCampoCNAB, 6> DescontoProtestoSegmentoP240(int fonte)
{
    return {Exato(143, 8, fonte),    Num(151, 15, fonte + 1), Num(166, 15, fonte + 2),
            Num(181, 15, fonte + 3), Txt(196, 25, fonte + 4), Exato(221, 1, fonte + 5)};
}

// Segment R, positions 18-65: no second and no third discount (code "0",
// date and value in zeros).
inline constexpr std::array<TCampoCNAB, 6> kSemDescontos23SegmentoR240 = {
    Fixo(18, 1, "0"), Zeros(19, 8), Zeros(27, 15), Fixo(42, 1, "0"), Zeros(43, 8), Zeros(51, 15)};

// Segment Q, positions 18-153, the payer: kind of registration (1), CNPJ/CPF
// (15 digits), name (40), address (40), district (15), CEP (8 digits), city
// (15) and state (2).
constexpr std::array<TCampoCNAB, 8> PagadorSegmentoQ240(int fonte)
{
    return {Exato(18, 1, fonte),     Num(19, 15, fonte + 1), Txt(34, 40, fonte + 2),  Txt(74, 40, fonte + 3),
            Txt(114, 15, fonte + 4), Num(129, 8, fonte + 5), Txt(137, 15, fonte + 6), Txt(152, 2, fonte + 7)};
}

// Segment Q, positions 154-209, the guarantor: kind of registration (1),
// CNPJ/CPF (15 digits) and name (40).
constexpr std::array<TCampoCNAB, 3> AvalistaSegmentoQ240(int fonte)
{
    return {Exato(154, 1, fonte), Num(155, 15, fonte + 1), Txt(170, 40, fonte + 2)};
}

// Segment R, positions 19-199: the second discount's date (8) and value (15),
// the third discount left out (code "0", zeros), the fine's code (1), date
// (8) and value (15), and two message lines of 40.
constexpr std::array<TCampoCNAB, 12> DescontoMultaMensagensSegmentoR240(int fonte)
{
    return {Exato(19, 8, fonte), Num(27, 15, fonte + 1),  Fixo(42, 1, "0"),        Zeros(43, 8),
            Zeros(51, 15),       Exato(66, 1, fonte + 2), Exato(67, 8, fonte + 3), Num(75, 15, fonte + 4),
            Brancos(90, 10),     Txt(100, 40, fonte + 5), Txt(140, 40, fonte + 6), Brancos(180, 20)};
}

// The reasons of a rejected entry or instruction (CNAB 240) that Caixa and
// Ailos word alike, FEBRABAN's codes 01 to 63 but those each words its own
// way; each bank's table gives the rest.
inline constexpr std::array<TMotivoCNAB, 49> kMotivosRejeicaoComuns240 = {{
    {"01", "01-Código do Banco Inválido"},
    {"03", "03-Código do Segmento Inválido"},
    {"08", "08-Nosso Número Inválido"},
    {"09", "09-Nosso Número Duplicado"},
    {"10", "10-Carteira Inválida"},
    {"12", "12-Tipo de Documento Inválido"},
    {"16", "16-Data de Vencimento Inválida"},
    {"17", "17-Data de Vencimento Anterior a Data de Emissão"},
    {"20", "20-Valor do Título Inválido"},
    {"21", "21-Espécie do Título Inválida"},
    {"22", "22-Espécie do Título Não Permitida para a Carteira"},
    {"23", "23-Aceite Inválido"},
    {"24", "24-Data da Emissão Inválida"},
    {"25", "25-Data da Emissão Posterior a Data de Entrada"},
    {"26", "26-Código de Juros de Mora Inválido"},
    {"27", "27-Valor/Taxa de Juros de Mora Inválido"},
    {"28", "28-Código do Desconto Inválido"},
    {"29", "29-Valor do Desconto Maior ou Igual ao Valor do Título"},
    {"30", "30-Desconto a Conceder Não Confere"},
    {"31", "31-Concessão de Desconto - Já Existe Desconto Anterior"},
    {"32", "32-Valor do IOF Inválido"},
    {"33", "33-Valor do Abatimento Inválido"},
    {"34", "34-Valor do Abatimento Maior ou Igual ao Valor do Título"},
    {"36", "36-Concessão de Abatimento - Já Existe Abatimento Anterior"},
    {"37", "37-Código para Protesto Inválido"},
    {"38", "38-Prazo para Protesto Inválido"},
    {"39", "39-Pedido de Protesto Não Permitido para o Título"},
    {"40", "40-Título com Ordem de Protesto Emitida"},
    {"42", "42-Código para Baixa/Devolução Inválido"},
    {"43", "43-Prazo para Baixa/Devolução Inválido"},
    {"44", "44-Código da Moeda Inválido"},
    {"45", "45-Nome do Sacado Não Informado"},
    {"46", "46-Tipo/Número de Inscrição do Sacado Inválidos"},
    {"47", "47-Endereço do Sacado Não Informado"},
    {"48", "48-CEP Inválido"},
    {"49", "49-CEP Sem Praça de Cobrança (Não Localizado)"},
    {"50", "50-CEP Referente a um Banco Correspondente"},
    {"51", "51-CEP incompatível com a Unidade da Federação"},
    {"52", "52-Unidade da Federação Inválida"},
    {"53", "53-Tipo/Número de Inscrição do Sacador/Avalista Inválidos"},
    {"54", "54-Sacador/Avalista Não Informado"},
    {"55", "55-Nosso número no Banco Correspondente Não Informado"},
    {"56", "56-Código do Banco Correspondente Não Informado"},
    {"57", "57-Código da Multa Inválido"},
    {"58", "58-Data da Multa Inválida"},
    {"59", "59-Valor/Percentual da Multa Inválido"},
    {"61", "61-Alteração da Agência Cobradora/DV Inválida"},
    {"62", "62-Tipo de Impressão Inválido"},
    {"63", "63-Entrada para Título já Cadastrado"},
}};

// The reasons of a tariff or cost debit (occurrence 28): 01 to 11 as every
// layout that lists them words them (SICOB knows only these), 12 to 20 as
// Banco do Brasil and Ailos word them.
inline constexpr std::array<TMotivoCNAB, 11> kMotivosTarifaBaseFebraban240 = {{
    {"01", "01-Tarifa de Extrato de Posição"},
    {"02", "02-Tarifa de Manutenção de Título Vencido"},
    {"03", "03-Tarifa de Sustação"},
    {"04", "04-Tarifa de Protesto"},
    {"05", "05-Tarifa de Outras Instruções"},
    {"06", "06-Tarifa de Outras Ocorrências"},
    {"07", "07-Tarifa de Envio de Duplicata ao Sacado"},
    {"08", "08-Custas de Protesto"},
    {"09", "09-Custas de Sustação de Protesto"},
    {"10", "10-Custas de Cartório Distribuidor"},
    {"11", "11-Custas de Edital"},
}};
inline constexpr auto kMotivosTarifaFebraban240 = Juntar(
    kMotivosTarifaBaseFebraban240, std::array<TMotivoCNAB, 9>{{
                                       {"12", "12-Tarifa Sobre Devolução de Título Vencido"},
                                       {"13", "13-Tarifa Sobre Registro Cobrada na Baixa/Liquidação"},
                                       {"14", "14-Tarifa Sobre Reapresentação Automática"},
                                       {"15", "15-Tarifa Sobre Rateio de Crédito"},
                                       {"16", "16-Tarifa Sobre Informações Via Fax"},
                                       {"17", "17-Tarifa Sobre Prorrogação de Vencimento"},
                                       {"18", "18-Tarifa Sobre Alteração de Abatimento/Desconto"},
                                       {"19", "19-Tarifa Sobre Arquivo mensal (Em Ser)"},
                                       {"20", "20-Tarifa Sobre Emissão de Bloqueto Pré-Emitido pelo Banco"},
                                   }});

// Segment P, positions 61-62: who issues the slip and who posts it, as one
// code: 22 the beneficiary, 11 the bank, 41 the bank re-issues, 52 the bank
// does not re-issue. Empty for a responsibility without a code (the bank
// pre-issues), which the bank refuses in its own words.
QString EmissaoDistribuicao240(TRADuResponEmissao emissao);

} // namespace cnab
