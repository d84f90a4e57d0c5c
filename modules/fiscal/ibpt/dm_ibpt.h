#pragma once
// The IBPT rate table of the data module (dataset IBP, table IBPT) and the
// approximate taxes of the document being filled: finding or creating a rate
// row, filling it from the IBPT web API, refreshing the listed rows, deleting
// them all, adding up the items' taxes and writing the text line.
//
// Settings of the program's INI file, section IBPT (the values belong to the
// store's own registration with the IBPT, so none is built in):
//   TOKEN: the access token; empty (the default) means no query is made;
//   CNPJ: the CNPJ of the company that registered the token;
//   HOST: the API's host, blank for TRADuIBPTax::HostPadrao().
#include <QString>

class TDM;
class TRADuIBPTax;

// The running totals of the document being filled and the flags of the table.
struct TIBPTEstado
{
    double FederalNacional = 0;
    double FederalImportado = 0;
    double Estadual = 0;
    double Municipal = 0;
    double Base = 0;         // the items' amounts
    QString Fonte;           // "Fonte: IBPT <key>" of the last item found
    bool Silencioso = false; // a row appended quietly: no message for an unknown code
};

TIBPTEstado &IBPTEstado();

// The settings above, read each time.
QString IBPTToken();
QString IBPTCNPJ();
QString IBPTHost();
// Authorities trusted beside the system's when the API is reached (empty by
// default; the tests point it at their own authority).
void DefinirPastaCertificadosIBPT(const QString &pasta);
// A component ready for one query, from the settings.
void ConfigurarIBPTax(TRADuIBPTax &componente);

// Positions IBP on the row of the code, EX and state, appending and filling
// it from the API when there is none (and a token is set). True when found.
bool LocalizarIBPT(const QString &Codigo, const QString &EX, bool Silencioso, const QString &UF);
// Fills the current row from the API, or deletes it when the IBPT does not
// know the code.
void ConsultarIBPTWeb();
// Refreshes the current row when its validity has ended.
void AtualizarLinhaIBPT();
// The IBPT grid's commands.
void AtualizarTabelasIBPT();
void Removertodasastabelas1Click();
// IBP's events.
void IBPAfterInsert();
void IBPAfterPost();
// Sets IBP's two events on the module.
void InstalarEventosIBPT(TDM &dm);

// The approximate taxes of one document.
void ZerarTotaisIBPT();
// Origin: the ICMS origin of the item (0-8). Returns the item's tax and adds
// it to the totals; 0 when the code has no rate row.
double CalcularTributosIBPT(const QString &Codigo, const QString &EX, int Origem, double Valor,
                            const QString &UF);
// Valor x the rate of the column of IBP's current row / 100, to 2 decimals.
double ValorTributoIBPT(double Valor, const QString &Coluna);
// "R$ 1,20 (6%) de tributos federais" followed by five blanks.
QString TextoParcelaTributo(const QString &Rotulo, double Valor);
// The previous text without its approximate-tax block, a line break and the new line.
QString TextoTributosAproximados(const QString &Anterior);
// The text without an earlier approximate-tax block.
QString RemoverLinhasIBPT(const QString &Texto);

// PRO_NCMVALIDO of the current product: 0 when its NCM has a rate row in the
// company's state, 1 when not or when the check is off.
void MarcarItemIBPT(bool Forcado);
