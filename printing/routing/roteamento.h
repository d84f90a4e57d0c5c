#pragma once
// Whether a document is printed, and on which page format: the question of
// the print routines, routed by the document kind's RELATORIOS choice of
// "impressao.ini". UI thread only.
#include <QString>

// The page format of the document being printed: 1 "FOLHA A4", 2 "MEIA
// FOLHA", 3 "CUPOM"; 0 before the first decision. Written only by
// ConfirmaImpressao, read by the document routine right after it.
extern int FormatoImpressao;
// Whether the next question offers the list of page formats.
extern bool EscolherFormato;

// Prepares the question of the next document: escolher offers the formats,
// preselecting GERAL/FORMATO.
void IniciaImpressora(bool escolher);
// Decides whether the document is printed and sets FormatoImpressao.
bool ConfirmaImpressao(const QString &pergunta, bool forcarPergunta, const QString &tipo);
// False only when the kind's routing says "do not print".
bool RelatorioImprimir(const QString &tipo);
