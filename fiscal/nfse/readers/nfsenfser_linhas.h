#pragma once
// What tells the providers apart when their NFS-e documents are read: one
// row of data per provider that differs from the plain form (date forms,
// the link element, the item-code form, the blocks only some providers
// carry). The readers read the row and never ask for a provider by name.
#include "nfsetipos.h"

#include <QStringView>
#include <cstdint>

// DataEmissao of an NFS-e: date and time (also the dd/mm/yyyy forms the
// reader takes), date only, "DD/MM/YYYY hh:nn:ss", yyyy-mm-dd with " - "
// before the time, or decided by the text (AM/PM, "T", "-", short date).
enum class TFormaDataNFSe : uint8_t { DataHora, SoData, DiaMesAno, AnoMesDiaComTraco, PeloTexto };
// DataEmissaoRps: yyyy-mm-dd, "DD/MM/YYYY", or the short date format.
enum class TFormaDataRpsNFSe : uint8_t { Data, DiaMesAno, DataCurta };
// Competencia: the text as read, a date-time or a date written back as text.
enum class TFormaCompetenciaNFSe : uint8_t { Texto, DataHora, Data };
// Service-list item: 07.01, 701, 0701, 7.01.
enum class TFormaItemNFSe : uint8_t { DoisDigitosPonto, Numero, QuatroDigitos, SemZeroPonto };

struct TLinhaLeitorNFSe
{
    TnfseProvedor provedor = proNenhum;
    QStringView tagLink = {};   // element of the view link; empty: none
    bool dhRecebimento = false; // the reception time is the NFS-e's DataEmissao
    TFormaDataNFSe dataEmissao = TFormaDataNFSe::DataHora;
    TFormaDataRpsNFSe dataRps = TFormaDataRpsNFSe::Data;
    TFormaCompetenciaNFSe competencia = TFormaCompetenciaNFSe::Texto;
    bool incentivoFiscal = false;      // the cultural incentive under IncentivoFiscal
    bool semNfseSubstituida = false;   // NfseSubstituida is not read
    bool retornoConsultaRps = false;   // the layout reader works in RetornoConsultaRPS
    bool statusDoDocumento = false;    // Status (and so the cancellation) read from the document
    bool cancelamentoComData = false;  // cancelled only when the cancellation has a date
    bool cancelamentoDiaMesAno = false; // DataHoraCancelamento as "DD/MM/YYYY hh:nn:ss"
    TFormaItemNFSe formaItem = TFormaItemNFSe::DoisDigitosPonto;
    bool itemDaTributacao = false;     // the item code is the municipal tax code
    bool aliquotaCentesimos = false;   // ABRASF 1 NFS-e: the rate is written as a fraction
    bool valoresNfse = false;          // ABRASF 1 NFS-e: values in ValoresNfse
    bool numeroRpsNoBloco = false;     // ABRASF 1 NFS-e: the RPS number as NumeroRps
    bool municipioPrestacaoServico = false; // ABRASF 1 NFS-e: the service's municipality under that tag
    bool condicaoPagamento = false;    // ABRASF 1 NFS-e: the payment condition and installments

    bool operator==(const TLinhaLeitorNFSe &) const = default;
};

// The provider's row; the plain row for a provider without one.
const TLinhaLeitorNFSe &LinhaLeitorNFSe(TnfseProvedor provedor);
