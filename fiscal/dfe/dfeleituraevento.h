#pragma once
// The reading the NF-e and the MDF-e share for a text that holds a stored
// event, the answer to an event or both: which of them the text holds, the
// answer's version, and where the stored event's header ends.
#include "dfeleitor.h"

#include <QString>
#include <functional>

namespace dfeleituraevento {

// Reads l.Arquivo: the stored event under raizEvento (lerEvento), then the
// answer under retEnvEvento or else raizResposta, its versao and the rest of
// it (lerResposta). True when the answer was found, else whether the event
// was; false on any error while reading, what was read before it staying.
bool LerEventoEResposta(TLeitor &l, const QString &raizEvento, const QString &raizResposta, QString &versao,
                        const std::function<void()> &lerEvento, const std::function<void()> &lerResposta);

// The stored event's infEvento at level 2: false when there is none; else
// its Id, and Grupo cut where the details start, so the header's fields are
// read apart from the CNPJ or CPF a detail carries of its own.
bool AbrirInfEvento(TLeitor &l, QString &id);

} // namespace dfeleituraevento
