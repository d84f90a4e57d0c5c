/*
 * Runs one layout writer over a freshly filled note and copies out what it leaves behind, then
 * offers two text searches over that result.
 */
#include "escrita_rps.h"

#include <QRegularExpression>

namespace escritarps {

Escrita Escrever(TLayOutXML layout, TnfseProvedor provedor, const std::function<void(TNFSe &)> &preencher,
                 const std::function<void(TNFSeWClass &)> &configurar)
{
    TNFSe n;
    preencher(n);
    TNFSeW w(n);
    w.TrocarLayout(layout);
    TNFSeWClass &c = w.NFSeWClass();
    c.Provedor = provedor;
    // Runs after the layout and provider are set, so it can override them; the default is an empty
    // function, and calling that would throw.
    if (configurar)
        configurar(c);
    Escrita e;
    e.resultado = w.GerarXml();
    e.xml = c.Gerador.ArquivoFormatoXML;
    e.alertas = c.Gerador.ListaDeAlertas;
    e.arquivo = c.ObterNomeArquivo();
    e.suprimirDecimais = c.Gerador.Opcoes.SuprimirDecimais;
    return e;
}

QString Elemento(const QString &xml, const QString &tag)
{
    const QString t = QRegularExpression::escape(tag);
    // The tag must be followed by a space, "/>" or ">", so Numero doesn't match NumeroLote. The
    // lazy group ends at the first closing tag.
    const QRegularExpression re(QStringLiteral("<") + t + QStringLiteral("(?:\\s[^>]*?)?(?:/>|>(.*?)</") + t +
                                    QStringLiteral(">)"),
                                QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(xml);
    if (!m.hasMatch())
        return QString();
    const QString texto = m.captured(1);
    // The "/>" form leaves the group null, which is turned into an empty text because null means
    // that no element was found.
    return texto.isNull() ? QStringLiteral("") : texto;
}

bool TemAlerta(const Escrita &e, const QString &tag, const QString &mensagem)
{
    for (const QString &a : e.alertas)
        if (a.contains(QLatin1Char('/') + tag + QLatin1Char('(')) && a.contains(mensagem))
            return true;
    return false;
}

} // namespace escritarps
