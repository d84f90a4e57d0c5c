#pragma once
// Fixed CF-e of the SAT tests: every value is written out here, so the
// golden files under tests/fixtures/sat change only when the writer does.
#include "dfecfe.h"

#include <QString>

namespace cfeteste {

// Hundredths of a layout version: 7 is 0.07.
rtl::Currency Versao(int centesimos);

// Issuer, software house, device and one cash desk; no sale yet.
void PreencherCabecalho(TCFe &cfe, TdfeRegTrib regime, int versaoDadosEnt = 7);
// The device's part of a full CF-e: key, numbers, date, QR-code signature and
// the XML signature block.
void PreencherDispositivo(TCFe &cfe);
// One item with the plain values every example starts from (ICMS00 18%,
// PIS and COFINS by rate).
dfeCFe::TDetCollectionItem &NovoItem(TCFe &cfe, const QString &codigo, const QString &descricao);
// Totals, two payment means and change.
void PreencherTotaisEPagamento(TCFe &cfe);

// Regular regime, layout 0.07: ICMS00 and ICMS40, every PIS and COFINS
// subgroup, both ST groups, an ISSQN item, a truncated unit value, a
// consumer, a delivery address and the observations of infAdic.
void RegimeNormal(TCFe &cfe);
// Simples Nacional, layout 0.07: ICMSSN102 and ICMSSN900.
void SimplesNacional(TCFe &cfe);
// Groups the layout leaves out: CST 10 (an empty ICMS group), an item with
// ISSQN nature 1 and no ISSQN value (neither group), and PIS and COFINS
// Outr with both forms (alert, then the quantity form).
void SemSubgrupo(TCFe &cfe);
// The fields that depend on the layout version: CEST, the two obsFisco
// lists, the authorisation number, an empty GTIN, NCM and the ANP code.
void CamposPorVersao(TCFe &cfe, int versaoDadosEnt);

} // namespace cfeteste
