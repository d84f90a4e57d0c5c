#pragma once
// The data module's NF-e component brought, before every NF-e or NFC-e
// operation, into the state that operation needs, from the workstation's INI
// sections NFE and NFE_CONEXAO, the configuration row (CONFIGURA) and the
// company row (REGISTRO); and the small routines beside it: the destination
// of a note, the check of a stale NFC-e off-line contingency, the default
// note model, the SAT in-use tests, the DANFE logo and the Sintegra window.
// Nothing is cached: settings a step does not touch keep what the previous
// operation left on the component.
#include "dfeconversao.h"

#include <QDate>
#include <QString>

class TRADuNFe;
class TWebServicesConf;

// The connection settings every fiscal document's web services share: the
// proxy of INI section NFE (its password unscrambled), the time-zone mode of
// the configuration row, and the retries and waits of section NFE_CONEXAO
// (seconds there, milliseconds on the component; blank or absent keys take
// the settings screen's defaults, or timeoutPadrao seconds for a blank
// TIMEOUT when a caller gives its own). A value that is not a number raises
// rtl::EConvertError.
void BibFiscalConfigurarConexao(TWebServicesConf &ws, int timeoutPadrao = -1);
// Creates the folder with its missing parents; the platform's error, with
// the path, when it cannot.
void BibFiscalCriarPasta(const QString &pasta);

// The data module's issuing component; rtl::Exception when the start-up has
// not made it.
TRADuNFe &NFeRADU_Componente();

// The folder of a document of the model for the date: the executable's
// folder, "NFCE/" for model "65" and "NFE/" for any other text, then
// "YYYY-MM/".
QString NFeRADU_PastaDocumento(const QString &modelo, const QDate &data);

// Configures the component for an operation: model ("55"/"65"), layout
// version ("4.00"), the note's protocol (may be empty), whether the
// certificate itself is loaded, the emission code (1 to 9; 0 or any other
// keeps the previous form) and the date that names the document folder,
// which is created with its parents. A folder that cannot be made raises the
// platform's error with its path; an NFE or NFE_CONEXAO value that is not a
// number raises rtl::EConvertError.
void NFeRADU_SetConfig(const QString &modelo, const QString &versao, const QString &protocolo,
                       bool certificado, int formaEmissao, const QDate &data);
// The emission form (normal whenever the note holds a protocol), then the
// model and version.
void NFeRADU_SetConfigNFE(const QString &modelo, const QString &versao, const QString &protocolo,
                          int formaEmissao);
// "4.00" sets layout 4.00 and "55"/"65" the model; other texts leave them.
void NFeRADU_SetConfigServico(const QString &modelo, const QString &versao);

// The destination of the data module's current note (NTF) by its NTF_IDDEST,
// the customer's state (CON) and the company's (REG).
TdfeIdDest NFeRADU_Getiddest();

// When the NFC-e off-line contingency is on since a day other than today,
// asks the user whether to move it to today, end it or keep it.
void NFeRADU_VerificaContingencia();

// 65 in the point-of-sale edition, 55 in this program.
int ProgramaModeloNota();
// 0 when INI SAT/VINCULO is blank, else 2 in the point-of-sale edition and 1
// in this program.
int ProgramaSATFiscal();
// INI SAT/VINCULO as stored.
QString ProgramaSATSignAC();
// The DANFE logo the start-up wrote, else "logo_nfe.jpg" beside the
// executable when the component's first note is an NF-e, else empty.
QString NFEGetLogoDanfe();
// The Sintegra generator window, modal.
void Sintegra();
