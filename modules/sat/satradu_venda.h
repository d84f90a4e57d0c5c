#pragma once
// The SAT sale from the store's database (tables SAT, SATPRODUTOS,
// SATPAGAMENTO) to the device and back: the CF-e built from the selected
// sale of the data module's SAT list, the issuer and consumer checked, the
// sale data sent through the data module's SAT component, the answer judged
// (satradu_retorno.h), the sale row recorded and the CF-e archived in one
// unit of work, the logs written and the extract printed.
#include <QDate>
#include <QString>
#include <QTime>

#include <functional>

class TRADuSAT;
namespace vxdb {
class DataSet;
}

// The selected sale row (the data module's SAT list) changed and posted, and
// then its archive written, in one unit of work: a failure of either leaves
// the row and the archive as they were, the list reread on the sale, and is
// passed on.
void SATRADU_GravarVenda(const std::function<void(vxdb::DataSet &)> &alterar,
                         const std::function<void()> &arquivar);
// The database server's date and time.
QDate SATRADU_DataServidor();
QTime SATRADU_HoraServidor();

// The data module's component; rtl::Exception when the start-up has not
// made it.
TRADuSAT &SATRADU_Componente();

// Brings the component in line with the workstation's sections SAT and
// SATREDE: the first time, and whenever a value changed since, the component
// is finalised, given the model, library, code page, layout version and
// network (passwords unscrambled) and initialised. A library that cannot be
// loaded shows the driver's message under "Erro" and gives false.
bool SATRADU_PrepararComponente();
// The settings the documents are built with (the layout version of the sale
// data), without touching the device: building, saving and validating a
// CF-e need none.
void SATRADU_ConfigurarDocumento(TRADuSAT &sat);
// Makes the next SATRADU_PrepararComponente start afresh (a new component).
void SATRADU_EsquecerConfiguracao();

// The files of this program: every CF-e, cancellation and data sent saved
// in the month's folders "SAT/YYYY-MM/VENDAS/", "CANCELAMENTOS/" and
// "ENVIOS/" beside the executable, created when missing.
void SATRADU_SetConfig();

// Builds the CF-e of the selected sale into the component's CFe. Unless
// ignorarEmitido, a sale already transmitted is refused; the pre-issue
// checks run first (their screen shown when they found anything). teste
// builds an end-to-end test (signAC of 344 zeros). False after telling why.
bool SATRADU_VendaMontar(bool ignorarEmitido, bool teste);
// The issuer's CNPJ and IE and the consumer's CPF/CNPJ of the CF-e just
// built; false after showing the error (and the window to correct it).
bool SATRADU_PreValidacao();
// The SAT sale list.
void AcessaSAT();

// Issues the selected sale. silencioso goes to SATRADU_ProcessaRetorno.
void SATRADU_Venda(bool silencioso);

// The last CF-e issued from this workstation into the component's CFe;
// false when none is archived.
bool CarregaUltimoCupom();
