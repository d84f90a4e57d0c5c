#pragma once
// State registration (inscrição estadual) of each state: its check (length,
// fixed leading digits and check digits, after the published per-state rules)
// and its printed mask.
#include <QString>

namespace dfeinscricao {

// True when the registration is valid for the state (its abbreviation, any
// case). "ISENTO" is valid everywhere; separators are ignored; a registration
// of a state that is not known, or of "EX", is invalid.
bool ValidarInscricaoEstadual(const QString &inscricao, const QString &uf);

// The registration with the mask of the state when it has the number of
// digits of one of the state's masks; else as given ("ISENTO" among them).
QString FormatarIE(const QString &ie, const QString &uf);

} // namespace dfeinscricao
