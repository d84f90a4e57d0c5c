#pragma once
// One RPS written by a layout writer as the issuing side drives it, and the
// look-ups the writer tests make in the text and the alerts.
#include "nfsenfse.h"
#include "nfsenfsew.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace escritarps {

struct Escrita
{
    QString xml;
    QStringList alertas;
    bool resultado = false;
    QString arquivo;               // ObterNomeArquivo after the generation
    bool suprimirDecimais = false; // the generator's option after the generation
};

// Fills a fresh TNFSe, sets the layout and the provider on a fresh front,
// lets `configurar` set further settings of the layout writer and writes.
Escrita Escrever(TLayOutXML layout, TnfseProvedor provedor, const std::function<void(TNFSe &)> &preencher,
                 const std::function<void(TNFSeWClass &)> &configurar = {});

// The text of the first element of that tag (attributes allowed); an empty
// text for an empty element, a null text when there is none.
QString Elemento(const QString &xml, const QString &tag);

// An alert about that tag (as the alerts quote it, prefix included) that
// holds the message.
bool TemAlerta(const Escrita &e, const QString &tag, const QString &mensagem);

} // namespace escritarps
