#pragma once
// The bridge between the store's service invoices (NOTASERV and its detail
// tables, through the data module's cases) and the program's one NFS-e
// component: the component configured from the company row, the settings row
// and the INI file; the current invoice turned into one RPS; the batch sent
// (or only written) and the answer recorded on the invoice row; an NFS-e
// cancelled, printed and linked; the provider of a city; the answers'
// messages as text.
//
// Every routine works on the current row of the data module's NFS dataset.
// Errors of the component end the routine and reach the program's error
// handler; a row is only ever written in one unit of work.
#include <QDate>
#include <QString>

class TInfRec;
class TInfCanc;

// The provider of the city (its 7-digit IBGE code) in "Cidades.ini" beside
// the program; "NENHUM" when the table names none.
QString CodCidadeToProvedor(int codigo);

// Configures the component for the current invoice: folders under
// "NFSE/YYYY-MM/" of the invoice's issue date (created when missing), the
// company's identity and web credentials, environment, provider parameters,
// connection settings and certificate settings; with carregarCertificado the
// stored certificate is loaded too.
void NFSeRADU_SetConfig(bool carregarCertificado);

// Appends the current invoice, its profile, items, deductions, instalments,
// taker and intermediary as one RPS to the component's collection. An
// unknown operation-nature code or an incidence city the municipality table
// does not know raises rtl::Exception naming the column and the value.
void NFSeRADU_AddNFSELista();

// Checks, configures, numbers the batch from GEN_NOTASERV_LOTE and sends the
// current invoice (synchronously when CFG_NFSE_SINCRONO is not 0), then
// records the answer on the row and tells the user. With somenteGerar the
// batch file is only written and the row is left alone.
void NFSeRADU_Enviar(bool somenteGerar);

// Asks, finds the NFS-e file of the current invoice (or lets the user pick
// one that belongs to it), asks the cancellation code and reason and cancels;
// the reason is written to the row only when the provider cancelled.
void NFSeRADU_Cancelar();

// Prints the DANFSe of the current invoice from its NFS-e file through the
// print routine "radu_imprimirdanfse".
void NFSeRADU_DANFSE();

// The public address of the current invoice's NFS-e, from the provider's
// link template; empty when the provider has none. A number that is not an
// integer raises rtl::EConvertError.
QString NFSeRADU_GetLink();

// The messages of an answer, each as CR "CÓDIGO: ", CR "MENSAGEM: ",
// CR "CORREÇÃO: "; trimmed, so an answer without messages gives "".
QString MensagensRetornoEnvio(const TInfRec &resposta);
QString MensagensRetornoCancelamento(const TInfCanc &resposta);

// The folder of the NFS-e files of a month's issue: the program's folder,
// "NFSE/" and "YYYY-MM/".
QString NFSeRADU_PastaMes(const QDate &data);
