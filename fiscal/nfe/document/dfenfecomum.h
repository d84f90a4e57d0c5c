#pragma once
// Small helpers the NF-e units share (writer, its items, the processed
// document): texts of the alerts, the escaping of XML text, the rows of
// value elements and the element builder.
#include "dfegerador.h"
#include "dfeutil.h"
#include "strutils.h"

#include <QString>
#include <QVariant>
#include <cstddef>
#include <cstdint>

namespace dfenfecomum {

inline const QString kInvalido = QStringLiteral("Conteúdo inválido");
inline const QString kNenhumValor = QStringLiteral("Nenhum valor informado");

inline QString digitos(const QString &s)
{
    return dfeutil::SomenteDigitos(s);
}

inline bool emBranco(const QString &s)
{
    return rtl::Trim(s).isEmpty();
}

inline QVariant moeda(rtl::Currency c)
{
    return QVariant::fromValue(c);
}

// The text with "&" and "<" as entities, and with them the double quote
// (atributo) or ">" (otherwise); every other character, blanks included, is
// kept as stored.
inline QString comEntidadesXML(const QString &s, bool atributo)
{
    QString r;
    r.reserve(s.size());
    for (QChar ch : s) {
        if (ch == QLatin1Char('&'))
            r += QLatin1String("&amp;");
        else if (ch == QLatin1Char('<'))
            r += QLatin1String("&lt;");
        else if (atributo && ch == QLatin1Char('"'))
            r += QLatin1String("&quot;");
        else if (!atributo && ch == QLatin1Char('>'))
            r += QLatin1String("&gt;");
        else
            r += ch;
    }
    return r;
}

// A value put between the double quotes of an attribute, so that it cannot
// end the attribute or the tag.
inline QString atributoXML(const QString &s)
{
    return comEntidadesXML(s, true);
}

// Text appended as literal XML whose entities the reader had decoded.
inline QString textoXML(const QString &s)
{
    return comEntidadesXML(s, false);
}

// A value element of a group: its ID and tag, whether it takes the writer's
// percentage format or is money in two places of at most max digits, the
// version (in hundredths) that brought it, its occurrence as the writer
// takes it, the member it writes and its description.
template <typename G> struct LinhaValor
{
    const char *id;
    const char *tag;
    bool percentual;
    uint8_t max;
    int versaoMin;
    int ocorrencia;
    rtl::Currency G::*valor;
    const char16_t *descricao;
};

// The rows of the group that the version has.
template <typename G, std::size_t N>
void escreverValores(TGerador &g, const G &grupo, const LinhaValor<G> (&linhas)[N], int versao,
                     TdfeTipoCampo tipoPercentual, int tamanhoPercentual)
{
    for (const LinhaValor<G> &l : linhas) {
        if (versao < l.versaoMin)
            continue;
        g.wCampo(l.percentual ? tipoPercentual : tcDe2, QString::fromLatin1(l.id), QString::fromLatin1(l.tag),
                 1, l.percentual ? tamanhoPercentual : l.max, l.ocorrencia, moeda(grupo.*l.valor),
                 QString::fromUtf16(l.descricao));
    }
}

inline QString elemento(const QString &tag, const QString &valor)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + valor + QLatin1String("</") + tag + QLatin1Char('>');
}

} // namespace dfenfecomum
