#pragma once
// The company's own business with the NF-e services, outside any note: its
// NFC-e security codes (CSC), the documents suppliers issued against its
// CNPJ fetched by NSU into the fiscal XML archive, and the state taxpayer
// registry asked about a customer.
#include <QString>
#include <QStringList>

// Consults, creates or revokes the company's CSC in the configured
// environment, after the user's confirmation and choice. The service's
// refusal reaches the caller.
void NFeRADU_AdministrarCSC();

// Asks for an NSU and downloads the document of that NSU, or (ultimoNSU) the
// documents after it, archiving each one whose summary carries a key as a
// row "BAIXAR". The library refuses an NSU that is not up to 15 digits
// before anything is sent; that refusal and any other failure show as the
// error dialog.
void NFeRADU_DistribuicaoNSU(bool ultimoNSU);

// Asks the taxpayer registry of the state (the company's when blank) about a
// CNPJ (12 digits or more) or CPF; with atualizar the customer row (CON)
// takes the answer, with mostrar the result is shown. The situation code of
// the last entry found, -1 when none. Errors of the service reach the caller.
int NFeRADU_ConsultaCadastro(const QString &documento, const QString &uf, bool atualizar, bool mostrar);

// Registers:
//   call "NFeRADU_AdministrarCSC";
//   call "NFeRADU_DistribuicaoNSU": "UltimoNSU" in;
//   call "NFeRADU_ConsultaCadastro": "CNPJCPF", "UF", "PreencherCadastro",
//       "MostrarResultado" in, "Result" out.
void InstallServicosNFeEntryPoints();
QStringList ServicosNFeEntryPoints();
