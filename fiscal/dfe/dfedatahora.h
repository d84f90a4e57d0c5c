#pragma once
// Date-times of the fiscal documents with the UTC offset of a state: the
// workstation's zone, the states' table (with the old summer time) or a fixed
// offset, as the shared setting below says.
#include "dfeauxiliar.h"

#include <QDateTime>
#include <QString>

namespace dfedatahora {

// The setting the writers' date-times follow. Separate from the setting of
// the auxiliary unit; the web-service template copies the component's into it.
TTimeZoneConf &TimeZoneConf();

// Standard offset of a state (AC -05:00; AM, MS, MT, RO, RR -04:00; others -03:00).
QString FusoPadraoUF(const QString &UF);
// Summer time of MT, MS, GO, MG, ES, RJ, SP, PR, SC, RS and DF: from the third
// Sunday of October (first Sunday of November in 2018) to the third Sunday of
// February, a week later when that Sunday is Carnival; none after the 2018-2019
// summer, when it was abolished.
bool HorarioDeVerao(const QString &UF, const QDate &data);
// Offset for the state at that moment under the shared setting, as "-03:00".
QString FusoHorarioUF(const QString &UF, const QDateTime &dataHora);
// "yyyy-mm-ddThh:nn:ss" followed by the state's offset: 25 characters. A
// date-time with an offset of its own (read from a document) is written with
// that offset, its clock time unchanged.
QString DataHoraComFuso(const QDateTime &dataHora, const QString &UF);

} // namespace dfedatahora
