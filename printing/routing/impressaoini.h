#pragma once
// The workstation's printing settings, "impressao.ini" beside the executable:
// its sections, keys and defaults are one table (impressaoini.cpp), read by
// the print routines here and by the configuration window's vocabulary.
#include <QString>

#include <string_view>

// The receipt-printer profiles by number: 0 CUPOM_PADRAO, 1 to 4
// CUPOM_COZINHA1 to CUPOM_COZINHA4, 5 CUPOM_FISCAL; empty outside 0 to 5.
QString SecaoPerfilCupom(int perfil);

// The stored default of a key of "impressao.ini" ("1", "" for an empty
// text); null when the section or key is not one of the file's. A profile
// section takes the profile keys (the kitchen keys only on kitchen profiles).
const char *PadraoImpressao(std::string_view secao, std::string_view chave);

// The integer at section/key of "impressao.ini", the default when missing.
int LerImpressao(const QString &secao, const QString &chave, int padrao);
// The same with the key's own default from the table (0 when it has none).
int LerImpressao(const QString &secao, const QString &chave);
// A text key with the table's default.
QString LerImpressaoTexto(const QString &secao, const QString &chave);

// The RELATORIOS key of a document kind ("VEN" gives "VENDA"); empty for a
// code not in the table, an empty one included.
QString ChaveRelatorio(const QString &tipo);
// The routing choice of a document kind: 0 ask, 1 print without asking,
// 2 do not print (any other value stored prints without asking); 0 for a
// kind not in the table.
int EscolhaRelatorio(const QString &tipo);
