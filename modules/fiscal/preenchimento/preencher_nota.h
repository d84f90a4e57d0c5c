#pragma once
// The current invoice of the main data module (NTF) turned into one NF-e or
// NFC-e document of the data module's issuing component, ready to be
// generated, signed and sent.

// Validates the note (the criticism screen is shown only when it found
// something), numbers it when it has no number yet, gives it its numeric
// code, configures the component and fills its one document: identification
// and references, issuer, recipient, authorised downloaders, delivery and
// pick-up places, items with their taxes, totals, billing, payments,
// transport, export and additional information.
//
// False, after the error dialog "Erro", when no note is current or the
// model, the series, the company's state or the state of a referenced paper
// or producer note is not a number; false when the user declines the
// criticism screen. Any other failure (a city or state without IBGE code, a
// country the screens' list does not hold, a volume quantity or weight that
// is not a number, a database error of the two posts) is raised with its
// text. The component always ends up holding just the document built here.
bool NFeRADU_PreencherNota();
