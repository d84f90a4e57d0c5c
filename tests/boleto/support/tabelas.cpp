/*
 * Tests a record table against itself: it makes a distinct value for each source, builds the
 * record, compares every field with a text worked out here from the table, and reads the record
 * back. Distinct values make a swapped source or a shifted position show up. Failures are gathered
 * as texts, and an empty list means the table holds.
 */
#include "tabelas.h"

#include <map>
#include <vector>

namespace teste {

QString ValorDistinto(int fonte, int tamanho, bool numerico)
{
    // Numbers start with a digit other than 0, so the zero fill is never
    // mistaken for the value, and carry the source's number; texts start with
    // two letters of the source's own. Both run to the width asked.
    QString v;
    if (numerico) {
        // Source 4 at width 6 gives "587654". At width 1 the digits 1 to 9 repeat, so sources 0
        // and 9 both get "1".
        v = tamanho == 1 ? QString(QChar(u'1' + fonte % 9)) : QString::number(fonte + 1);
        while (v.size() < tamanho)
            v += QChar(static_cast<char16_t>(u'9' - v.size() % 9));
    } else {
        // Source 27 at width 5 gives "BbXWV".
        v = QString(QChar(u'A' + fonte % 26)) + QChar(u'a' + (fonte / 26) % 26);
        while (v.size() < tamanho)
            v += QChar(static_cast<char16_t>(u'Z' - v.size() % 20));
    }
    // Cuts what was already too long at the start, such as the two letters for a width of 1.
    return v.left(tamanho);
}

QStringList ConferirTabela(const cnab::TTabelaCNAB &tabela)
{
    QStringList falhas;
    const QString nome = QString::fromUtf8(tabela.Nome);
    // The narrowest field of each source decides its value; an exact field
    // needs the full width, the others one position less, so the fill shows.
    std::map<int, int> largura;
    std::map<int, bool> numerico;
    std::map<int, bool> exato;
    for (const TCampoCNAB &c : tabela.Campos) {
        if (c.Fonte < 0)
            continue;
        const bool eExato = c.Preenche == '\0';
        // An 11-position number filled with zeros gets 10 digits, leaving one zero to check. A
        // field of one position has no room to spare and keeps 1.
        const int l = eExato ? c.Tamanho : std::max(1, c.Tamanho - 1);
        // A source feeding fields of 15 and 10 positions gets 9 characters, so its value fits both
        // uncut.
        if (!largura.count(c.Fonte) || l < largura[c.Fonte])
            largura[c.Fonte] = l;
        numerico[c.Fonte] = numerico[c.Fonte] || c.Tipo == '9';
        exato[c.Fonte] = exato[c.Fonte] || eExato;
    }
    std::vector<QString> valores(static_cast<size_t>(std::max(tabela.Fontes, 0)));
    for (const auto &[fonte, l] : largura)
        if (fonte < tabela.Fontes)
            valores[static_cast<size_t>(fonte)] = ValorDistinto(fonte, l, numerico[fonte]);

    QString linha;
    try {
        linha = cnab::MontarRegistro(tabela.Campos, valores);
    } catch (const rtl::Exception &e) {
        // Without a line there is nothing to compare, so this is the only failure given.
        return {nome + QStringLiteral(": ") + e.message()};
    }
    // A wrong length does not stop the check; the fields are still compared, to show where the
    // record goes astray.
    if (linha.size() != tabela.Tamanho)
        falhas << QStringLiteral("%1: %2 posições, a tabela declara %3")
                      .arg(nome)
                      .arg(linha.size())
                      .arg(tabela.Tamanho);

    for (const TCampoCNAB &c : tabela.Campos) {
        const QString campo = linha.mid(c.Inicio - 1, c.Tamanho);
        QString esperado;
        // A fixed text comes before any source, and a field with neither is all fill.
        if (c.Fixo) {
            esperado = QString::fromLatin1(c.Fixo);
        } else if (c.Fonte < 0) {
            esperado = QString(c.Tamanho, QLatin1Char(c.Preenche == '\0' ? ' ' : c.Preenche));
        } else {
            const QString v = valores[static_cast<size_t>(c.Fonte)].left(c.Tamanho);
            const QString enche(c.Tamanho - v.size(), QLatin1Char(c.Preenche == '\0' ? ' ' : c.Preenche));
            // Type '9' aligns right, the others left: in five positions "5876" with zeros becomes
            // "05876", while "AaXW" gets a blank after it.
            esperado = c.Tipo == '9' ? enche + v : v + enche;
        }
        if (campo != esperado)
            falhas << QStringLiteral("%1: posições %2-%3: \"%4\", esperado \"%5\"")
                          .arg(nome)
                          .arg(c.Inicio)
                          .arg(c.Fim())
                          .arg(campo, esperado);
    }

    // Read back: each source's field, stripped of its fill, is the value.
    std::vector<QString> lidos(valores.size());
    cnab::LerRegistro(tabela.Campos, linha, lidos);
    for (const TCampoCNAB &c : tabela.Campos) {
        if (c.Fonte < 0 || c.Fonte >= tabela.Fontes)
            continue;
        const QString v = valores[static_cast<size_t>(c.Fonte)];
        QString lido = lidos[static_cast<size_t>(c.Fonte)];
        const QChar enche = QLatin1Char(c.Preenche == '\0' ? ' ' : c.Preenche);
        // Stripping stops at the value's length, so a character of the value that equals the fill
        // is kept.
        if (c.Tipo == '9')
            while (lido.startsWith(enche) && lido.size() > v.size())
                lido.remove(0, 1);
        else
            while (lido.endsWith(enche) && lido.size() > v.size())
                lido.chop(1);
        // One text is kept per source, though several fields may share it. The comparison
        // therefore counts only for a field as wide as the text read back.
        if (lido != v.left(c.Tamanho) && lidos[static_cast<size_t>(c.Fonte)].size() == c.Tamanho &&
            largura[c.Fonte] <= c.Tamanho)
            falhas << QStringLiteral("%1: a fonte %2 volta como \"%3\", esperado \"%4\"")
                          .arg(nome)
                          .arg(c.Fonte)
                          .arg(lido, v);
    }
    return falhas;
}

} // namespace teste
