#pragma once
// The history of the manifests: one MDFE_LOG row for each step of an
// operation on a manifest and one operations-log entry per finished
// operation; and the small lookups the operations share: the issuer's CNPJ
// and the state inside an access key, and the IBGE codes of a state and of a
// municipality, refused with the caller's message.
#include <QString>

// Appends one MDFE_LOG row with today's date and time, the operation and the
// text, this as 8-bit text; the manifest is left null when no UUID is given.
// The log dataset only ever holds the rows this routine appended, never the
// stored ones (it is reopened empty when it holds two). The proxy password of the settings
// is masked in the text. Database errors reach the caller.
void MDFeRADU_GravaLog(const QString &uuid, const QString &operacao, const QString &texto);

// One operations-log entry of the current user for the current manifest:
// "MDF-E - " + the operation, with its number and series and the extra text.
void MDFeRADU_AddLog(const QString &operacao, const QString &extra);

// Characters 7 to 20 of the key's digits: the issuer's CNPJ.
void MDFeRADU_ChaveCNPJ(const QString &chave, QString &texto);
// The first two digits of the key as a number (one digit alone when the key
// has only one); 0 when there is none.
int MDFeRADU_ChaveUF(const QString &chave);

// The IBGE code of the municipality; rtl::Exception with the message,
// "CIDADE: " and "UF: " on lines of their own when the tables do not know it.
int MDFeRADU_GetCodIBGE(const QString &cidade, const QString &uf, const QString &mensagem);
// The IBGE code of the state; rtl::Exception with the message and "UF: ".
int MDFeRADU_GetCodUF(const QString &uf, const QString &mensagem);
