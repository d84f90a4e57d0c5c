#pragma once
// The web-service operations of the NFS-e side: the service name under which
// the component finds each operation's schema and version, the name shown in
// the request logs, and the schema group. Also the schema versions and the
// long NFS-e name.
#include "nfsetipos.h"

#include <QDateTime>

// Service name ("NfseRecepcaoLote"); empty for an ordinal outside the type.
QString MetodoNFSeToServico(MetodoNFSe metodo);
// Whole text, letter case ignored; ok false and mnRecepcaoLote when no
// service bears the name.
MetodoNFSe ServicoToMetodoNFSe(bool &ok, const QString &servico);
// Display name ("Consultar NFS-e por RPS"); empty outside the type.
QString MetodoNFSeToDescricao(MetodoNFSe metodo);
// schErro for an ordinal outside the type.
TSchemaNFSe MetodoNFSeToSchema(MetodoNFSe metodo);
// The value's name without "sch": "ConsNFSe".
QString SchemaNFSeToStr(TSchemaNFSe schema);
// Schema name of a service name ("NfseConsultaLote" gives "ConsNFSe"), or
// the empty text when the name is no service.
QString ServicoToSchemaNFSe(const QString &servico);

// "1.00", "1.10", "2.00"; ok false and ve100 for any other text.
TVersaoNFSe StrToVersaoNFSe(bool &ok, const QString &s);
// 1.0, 1.1, 2.0; 0 outside the type.
double VersaoNFSeToDbl(TVersaoNFSe versao);

// Long name of an NFS-e: state code (2), issue year and month (YYMM), the
// CNPJ as given, model (2) and number (15), numbers padded with zeros on the
// left and, when longer, cut to their first digits.
QString GerarNomeNFSe(int codigoUF, const QDateTime &dataEmissao, const QString &cnpj, int modelo,
                      int64_t numero);
