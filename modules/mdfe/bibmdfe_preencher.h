#pragma once
// The manifest of the data module's current MDFE row, with its vehicles,
// documents, transport and cargo units, dangerous goods and insurance, put
// into the one document of the program's manifest component.
//
// True when the document was filled; errors are raised, never reported by a
// false result: a company state or a loading municipality the IBGE tables do
// not know, a database error. A manifest without a number first takes the
// next of GEN_MDFE_NUMERO, posted at once, so the row keeps it also when the
// fill then fails and every later generation uses it. Values outside the
// code lists of the coded columns leave the model's default.
bool MDFeRADU_Preencher();
