#include "nfsenfse.h"

// Every part and list is a member with its defaults in the class, so building
// and freeing the document builds and frees the whole tree.
TNFSe::TNFSe() = default;
TNFSe::~TNFSe() = default;

void TNFSe::SetInformacoesComplementares(const QString &valor)
{
    InformacoesComplementares = valor;
}

void TNFSe::Setid_sis_legado(int valor)
{
    id_sis_legado = valor;
}
