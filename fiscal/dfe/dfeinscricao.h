#pragma once
// State registration (inscrição estadual) check of each state: length,
// fixed leading digits and check digits, after the published per-state rules.
#include <QString>

namespace dfeinscricao {

// True when the registration is valid for the state (its abbreviation, any
// case). "ISENTO" is valid everywhere; separators are ignored; a registration
// of a state that is not known, or of "EX", is invalid.
bool ValidarInscricaoEstadual(const QString &inscricao, const QString &uf);

} // namespace dfeinscricao
