/*
 * Composes return lines and joins them into file bytes. Both line builders end in colocar, which
 * overwrites characters in place, so later positions win where they overlap. ArquivoDeRetorno then
 * numbers the trailer and encodes the whole.
 */
#include "fixturas.h"

#include "platform/rtl/cp1252.h"

#include <algorithm>
#include <vector>

namespace teste {

namespace {

void colocar(QString &linha, const TPosicao &p)
{
    // The line is padded up to the text's end, so the replacement never shifts what follows: "AB"
    // at position 5 of "X" gives "X", three blanks and "AB".
    const qsizetype fim = p.Inicio - 1 + p.Texto.size();
    if (linha.size() < fim)
        linha += QString(fim - linha.size(), QLatin1Char(' '));
    linha.replace(p.Inicio - 1, p.Texto.size(), p.Texto);
}

} // namespace

QString LinhaDeTabela(std::span<const TCampoCNAB> campos,
                      std::initializer_list<std::pair<int, QString>> valores,
                      std::initializer_list<TPosicao> posicoes)
{
    int fontes = 0;
    for (const TCampoCNAB &c : campos)
        fontes = std::max(fontes, c.Fonte + 1);
    std::vector<QString> v(static_cast<size_t>(fontes));
    // A source the table does not use is dropped silently.
    for (const auto &[fonte, texto] : valores)
        if (fonte >= 0 && fonte < fontes)
            v[static_cast<size_t>(fonte)] = texto;
    QString linha = cnab::MontarRegistro(campos, v);
    for (const TPosicao &p : posicoes)
        colocar(linha, p);
    return linha;
}

QString LinhaDePosicoes(int tamanho, std::initializer_list<TPosicao> posicoes)
{
    // A text running past tamanho lengthens the line.
    QString linha(tamanho, QLatin1Char(' '));
    for (const TPosicao &p : posicoes)
        colocar(linha, p);
    return linha;
}

QByteArray ArquivoDeRetorno(const QStringList &linhas)
{
    QStringList numeradas = linhas;
    qsizetype registros = 0;
    for (qsizetype i = 0; i < numeradas.size(); ++i) {
        QString &linha = numeradas[i];
        if (linha.trimmed().isEmpty())
            continue;
        // Blank lines are not counted, and the trailer counts itself: header, two details and
        // trailer give "000004".
        ++registros;
        if (i == 0 || linha.size() != 400 || !linha.startsWith(QLatin1Char('9')))
            continue;
        const QString sequencia = linha.mid(394, 6).trimmed();
        if (std::all_of(sequencia.cbegin(), sequencia.cend(), [](QChar c) { return c.isDigit(); }))
            linha.replace(394, 6, cnab::NumeroEmDigitos(registros, 6));
        // Only the first trailer is considered, even when its damaged sequence was left alone.
        break;
    }
    return rtl::toCp1252(numeradas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

} // namespace teste
