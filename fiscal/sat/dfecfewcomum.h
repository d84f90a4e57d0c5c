#pragma once
// Small pieces both halves of the CF-e writer use (document and items).
#include "currency.h"
#include "dfegerador.h"

#include <QString>
#include <QVariant>

namespace dfeCFe {
class TobsFiscoCollection;
class TenderEmit;
} // namespace dfeCFe

namespace cfew {

inline const QString kConteudoInvalidoCFe = QStringLiteral("Conteúdo inválido");

// Money handed to the generator with its exact four places.
inline QVariant moeda(rtl::Currency valor)
{
    return QVariant::fromValue(valor);
}

// The issuer's state registration as the layout wants it: its digits, at
// least twelve characters, blanks on the right.
QString InscricaoEstadualCFe(const QString &IE);

// The issuer's address; ocorrencias is that of its required fields (the
// complement is always optional).
void GerarEnderEmitCFe(TGerador &Gerador, const dfeCFe::TenderEmit &e, bool AjustarTagNro, int ocorrencias);

// A list of observations of the tax authority (obsFisco groups with their
// xCampo attribute and xTexto), with the alerts for more than ten items and
// for a field name too long or empty. Shared by the sale and the
// cancellation.
void GerarObsFiscoCFe(TGerador &Gerador, const dfeCFe::TobsFiscoCollection &lista, const QString &IDLista,
                      const QString &IDGrupo, const QString &IDTexto);

// Runs a document writer (sale or cancellation) with the generator options
// the document carries and gives the text it wrote.
template <class TEscritor, class TDocumento>
QString TextoEscritoCFe(TEscritor &escritor, const TDocumento &documento, bool SomenteDadosVenda)
{
    auto &opcoes = escritor.Gerador.Opcoes;
    opcoes.RetirarAcentos = documento.RetirarAcentos;
    opcoes.RetirarEspacos = documento.RetirarEspacos;
    opcoes.IdentarXML = documento.IdentarXML;
    opcoes.TamanhoIdentacao = documento.TamanhoIdentacao;
    escritor.GerarXml(SomenteDadosVenda);
    return escritor.Gerador.ArquivoFormatoXML;
}

} // namespace cfew
