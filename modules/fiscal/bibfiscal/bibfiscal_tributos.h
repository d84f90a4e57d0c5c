#pragma once
// The approximate taxes of a note and of a SAT sale (per item, the total and
// the text the document shows), the loaders of a note's rows, the IBGE code
// with a readable failure and the joined additional information of a note.
#include <QString>

// Set while CarregaLeiImpostoNaNota or CarregaLeiImpostoNoSAT runs: the
// after-post rules of the note and of the SAT sale leave the taxes alone
// meanwhile (their own posts would start them again).
bool TributosIBPTEmCalculo();

// On the current note of the data module (NTF): every item's
// NTI_IMPOSTOLEI12741, the note's NTF_IMPOSTOLEI12741 and NTF_INFADIC_IMPOSTO,
// or all of them cleared when NTF_CACULATRIBUTOSAPROX is 1. All or nothing:
// an error leaves the stored rows as they were and passes on.
void CarregaLeiImpostoNaNota();
// The same on the current SAT sale (SAT, items SAP), computed only when the
// configuration's CFG_CFE_IMPOSTOSAT is "itemSim".
void CarregaLeiImpostoNoSAT();

// Makes the note (sale) of the code the current row of NTF (SAT) unless it
// already is; the after-post rules call the walks above with the code.
void PosicionarNotaTributos(int Nota);
void PosicionarVendaSATTributos(int Venda);

// Each opens one data case on the rows of the current note (or item) and
// leaves it on its first row.
void CarregaImpostoCodigo(int Codigo); // NFA, the tax table of that code
void LoadCliente();                    // CON, the note's contact
void LoadProduto();                    // PRC, the item's bar code row
void LoadImposto();                    // NFA, the item's tax table
void LoadItensNF();                    // NTI, the note's items
void LoadRef();                        // NRE, the note's referenced documents

// The city's IBGE code; raises rtl::Exception with the message and, on lines
// of their own, "CIDADE: " and "UF: " when the city is not listed.
int GetCodIBGE(const QString &Cidade, const QString &UF, const QString &Mensagem);

// The note's automatic, manual and approximate-tax texts, trimmed, the
// filled ones joined with ". ".
void GetInfAdicionais(QString &Texto);
