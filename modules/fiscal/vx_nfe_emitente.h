#pragma once
// The company (issuer) data of every fiscal document: REGISTRO's row copied
// into the two process-wide company records before a document is built.
class TRADuDFe;

// Copies the main data module's REGISTRO row into the company records and,
// when a component is given, fills the issuer of its first document from
// them. A city/UF the IBGE tables do not hold raises while filling.
void CarregaEmitente(TRADuDFe *componente);
