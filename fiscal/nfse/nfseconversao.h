#pragma once
// Conversions of the NFS-e side: municipality names and the two municipality
// numberings, IBGE (seven digits, the one the system keys municipalities by)
// and SIAFI (four digits, the one some providers' documents carry).
// The tables are constant; every routine may be called from any thread.
#include <QString>
#include <cstdint>

// "Name/UF" of the municipality with that IBGE code ("Ariquemes/RO"), or the
// empty text when the table has no row for it.
QString NomeMunicipioPorIbge(int32_t codigo);

// IBGE code, as decimal text, of the municipality with that SIAFI code, or
// "-1" when no municipality bears it. The code text is read as an integer the
// way the classic runtime reads one (leading spaces, a sign, decimal digits or
// hexadecimal behind "$", "x" or "0x"); a text that is no integer throws
// rtl::EConvertError "''<text>'' is not a valid integer value".
QString IbgePorSiafi(const QString &codigo);

// SIAFI code of the municipality with that IBGE code, as four digits with
// leading zeros ("0033"). A code without a SIAFI code gives the empty text,
// except that a code of at most 9999 comes back as its own decimal text.
QString SiafiPorIbge(int32_t codigo);
