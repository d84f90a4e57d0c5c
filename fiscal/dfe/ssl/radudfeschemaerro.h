#pragma once
// The schema validator speaks English ("Element '{...}pag': Missing child
// element(s). ..."); the user reads first a line in Portuguese naming the
// field and what is wrong with it.
#include <QString>

namespace dfexml {

// "Campo pag (grupo de pagamento): falta o elemento detPag" for a schema
// validation message of libxml2; empty when the message names no element.
// Shapes the table does not know still get a line naming the element.
QString CampoErroSchema(const QString &mensagem);

// The message of a failed validation with the Portuguese line before it
// (the message alone when there is no such line).
QString ComCampoErroSchema(const QString &mensagemCompleta, const QString &mensagemLibXml2);

} // namespace dfexml
