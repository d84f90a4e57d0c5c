#pragma once
// Helpers of the PIX BR Code: the TXID check, the payload CRC and the
// exception every PIX routine raises.
#include "platform/rtl/exceptions.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class ERADuPixException : public rtl::Exception
{
  public:
    using rtl::Exception::Exception;
};

// Error text for a TXID outside the length range or with a character other
// than an ASCII letter or digit; empty when the TXID is valid.
QString ValidarTxId(const QString &txId, int maximo, int minimo);

// CRC-16/CCITT-FALSE (polynomial 0x1021, initial 0xFFFF, no reflection, no
// final XOR) of bytes.
uint16_t CRC16CCITT(const QByteArray &bytes);
// The CRC of a text taken as the UTF-8 bytes the QR code carries, as four
// upper-case hexadecimal digits. The payer's app checks the CRC over the bytes
// it reads from the code, so it must be computed over those very bytes.
QString CRC16(const QString &texto);

// The text folded to printable ASCII (0x20..0x7E), as the BR Code wants its
// name and city: accents and other marks removed (also when typed decomposed),
// ordinal signs and ligatures spelled out, typographic quotes and dashes made
// plain, other whitespace made a blank, anything else left out.
QString ParaASCIIImprimivel(const QString &texto);
