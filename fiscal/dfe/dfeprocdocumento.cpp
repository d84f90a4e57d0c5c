/*
 * Cuts and builds pieces of XML by plain text search, without parsing. Entre does the cutting for
 * MontarTag; the other cutters search for themselves and give an empty text when their opening
 * mark is missing. CarregarXML alone goes through TLeitor, after ArquivoExiste has accepted the
 * path.
 */
#include "dfeprocdocumento.h"

#include "dfeleitor.h"
#include "exceptions.h"

#include <QFileInfo>

namespace dfeproc {

QString Entre(const QString &texto, const QString &inicio, const QString &fim)
{
    const qsizetype p = texto.indexOf(inicio);
    if (p < 0)
        return QString();
    // The closing mark is searched only after the opening one: in "</a><a>5</a>" the first "</a>"
    // is passed over and "5" results.
    const qsizetype de = p + inicio.size();
    const qsizetype q = texto.indexOf(fim, de);
    return q < 0 ? QString() : texto.mid(de, q - de);
}

QString MontarTag(const QString &Tag, const QString &Texto)
{
    const QString abre = QLatin1Char('<') + Tag + QLatin1Char('>');
    const QString fecha = QLatin1String("</") + Tag + QLatin1Char('>');
    return abre + Entre(Texto, abre, fecha) + fecha;
}

QString Elemento(const QString &tag, const QString &valor)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + valor + QLatin1String("</") + tag + QLatin1Char('>');
}

QString EscaparTexto(const QString &s)
{
    QString r = s;
    // The ampersand goes first: done last, it would turn the "&lt;" just written into "&amp;lt;".
    r.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    r.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    r.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return r;
}

QString EscaparAtributo(const QString &s)
{
    return EscaparTexto(s).replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

QString ChaveDoId(const QString &xml, const QString &Prefixo)
{
    const QString marca = QStringLiteral("Id=\"") + Prefixo;
    const qsizetype p = xml.indexOf(marca);
    if (p < 0)
        return QString();
    const qsizetype valor = p + marca.size();
    const qsizetype fim = xml.indexOf(QLatin1Char('"'), valor);
    // With no closing quote the length is -1, which takes the rest of the text.
    return xml.mid(valor, fim < 0 ? -1 : fim - valor);
}

QString RecortarElemento(const QString &xml, const QString &Nome)
{
    // The blank and "xmlns" keep a longer name that starts the same from matching, and ask for the
    // namespace as the first attribute.
    const qsizetype inicio = xml.indexOf(QLatin1Char('<') + Nome + QLatin1String(" xmlns"));
    if (inicio < 0)
        return QString();
    const QString fecha = QLatin1String("</") + Nome + QLatin1Char('>');
    const qsizetype fim = xml.indexOf(fecha, inicio);
    return fim < 0 ? QString() : xml.mid(inicio, fim + fecha.size() - inicio);
}

bool ArquivoExiste(const QString &arquivo)
{
    return !arquivo.isEmpty() && QFileInfo(arquivo).isFile();
}

bool CarregarXML(const QString &arquivo, QString &texto)
{
    // Emptied before any check, so a failed load never leaves the caller with an earlier text.
    texto.clear();
    if (!ArquivoExiste(arquivo))
        return false;
    try {
        TLeitor leitor;
        leitor.CarregarArquivo(arquivo);
        texto = leitor.Arquivo;
        return true;
    } catch (const rtl::Exception &) {
        // A file that exists but cannot be read counts as missing.
        return false;
    }
}

} // namespace dfeproc
