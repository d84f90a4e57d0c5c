#pragma once
// Sources of the FEBRABAN CNAB 240 return segments T and U as the Sicoob and
// Santander layouts cut them. A layout's header brings them into its own
// namespace (`using enum`), so its readers and tests name them as its own.

namespace febraban240 {

enum SegmentoTRetorno240 {
    tr2Segmento,
    tr2Movimento,
    tr2NossoNumero,
    tr2Carteira,
    tr2NumeroDocumento,
    tr2Vencimento,
    tr2Valor,
    tr2SeuNumero,
    tr2Pessoa,
    tr2Documento,
    tr2NomeSacado,
    tr2Despesa,
    tr2Motivos,
    tr2Fontes
};

enum SegmentoURetorno240 {
    ur2Segmento,
    ur2Juros,
    ur2Desconto,
    ur2Abatimento,
    ur2IOF,
    ur2Pago,
    ur2Recebido,
    ur2OutrasDespesas,
    ur2OutrosCreditos,
    ur2DataOcorrencia,
    ur2DataCredito,
    ur2Fontes
};

} // namespace febraban240
