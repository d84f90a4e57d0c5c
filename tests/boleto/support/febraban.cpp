/*
 * Recomputes the barcode's and digitable line's check digits from the text alone and compares them
 * with the digits written there. Both checks test length and digits first, because the later steps
 * cut by fixed position, and they return at the first fault. The line's check rebuilds the barcode
 * from the line but does not judge the barcode itself, which is left to ConferirCodigoBarras.
 */
#include "febraban.h"

namespace febraban {

namespace {

// Only ASCII digits pass, as digito subtracts '0'. An empty text passes too, so callers check the
// length first.
bool soDigitos(const QString &s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

int digito(QChar c)
{
    return c.unicode() - '0';
}

int dvGeral(const QString &semDv)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = semDv.size() - 1; i >= 0; --i) {
        soma += digito(semDv.at(i)) * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    // The remainder 0 to 10 gives 11 down to 1. A sum of 20 leaves 9 and gives 2; 22 and 23 give
    // 11 and 10, both turned into 1.
    const int dv = 11 - soma % 11;
    return dv == 0 || dv == 10 || dv == 11 ? 1 : dv;
}

int dvCampo(const QString &campo)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = campo.size() - 1; i >= 0; --i) {
        const int p = digito(campo.at(i)) * peso;
        // A product of two digits counts as the sum of its digits: 7 x 2 = 14 adds 5.
        soma += p / 10 + p % 10;
        peso = peso == 2 ? 1 : 2;
    }
    // The outer modulo turns 10 into 0: "19" sums 9 + 1 = 10 and gives 0.
    return (10 - soma % 10) % 10;
}

} // namespace

// 24/02/2025 gives 1002. Dates before 07/10/1997 turn negative, and those over 8999 days past the
// restart exceed the barcode's four digits.
int FatorVencimento(const QDate &vencimento)
{
    if (!vencimento.isValid())
        return 0;
    const QDate reinicio(2025, 2, 22);
    if (vencimento >= reinicio)
        return 1000 + static_cast<int>(reinicio.daysTo(vencimento));
    return static_cast<int>(QDate(1997, 10, 7).daysTo(vencimento));
}

QString ConferirCodigoBarras(const QString &codigo, int banco, const QDate &vencimento, qint64 centavos)
{
    if (codigo.size() != 44 || !soDigitos(codigo))
        return QStringLiteral("não tem 44 dígitos: \"%1\"").arg(codigo);
    // The general digit, at index 4, takes no part in its own sum.
    const QString semDv = codigo.left(4) + codigo.mid(5);
    if (digito(codigo.at(4)) != dvGeral(semDv))
        return QStringLiteral("dígito geral %1, esperado %2").arg(codigo.at(4)).arg(dvGeral(semDv));
    if (codigo.at(3) != QLatin1Char('9'))
        return QStringLiteral("moeda %1, esperado 9").arg(codigo.at(3));
    if (banco >= 0 && codigo.left(3).toInt() != banco)
        return QStringLiteral("banco %1, esperado %2").arg(codigo.left(3)).arg(banco);
    if (vencimento.isValid() && codigo.mid(5, 4).toInt() != FatorVencimento(vencimento))
        return QStringLiteral("fator %1, esperado %2").arg(codigo.mid(5, 4)).arg(FatorVencimento(vencimento));
    // Zero is compared like other amounts; only a negative one skips the check.
    if (centavos >= 0 && codigo.mid(9, 10).toLongLong() != centavos)
        return QStringLiteral("valor %1, esperado %2").arg(codigo.mid(9, 10)).arg(centavos);
    return QString();
}

QString ConferirLinhaDigitavel(const QString &linha, const QString &codigo)
{
    QString d = linha;
    d.remove(QLatin1Char(' ')).remove(QLatin1Char('.'));
    if (d.size() != 47 || !soDigitos(d))
        return QStringLiteral("a linha não tem 47 dígitos: \"%1\"").arg(linha);
    const QString campos[3] = {d.left(9), d.mid(10, 10), d.mid(21, 10)};
    const int dvs[3] = {digito(d.at(9)), digito(d.at(20)), digito(d.at(31))};
    for (int i = 0; i < 3; ++i)
        if (dvCampo(campos[i]) != dvs[i])
            return QStringLiteral("dígito do campo %1: %2, esperado %3")
                .arg(i + 1)
                .arg(dvs[i])
                .arg(dvCampo(campos[i]));
    // The barcode's order is bank and currency, general digit, factor and amount, then the free
    // field, which the line spreads over its three fields: 4 + 1 + 14 + 5 + 10 + 10 = 44 digits.
    const QString equivalente =
        campos[0].left(4) + d.at(32) + d.mid(33, 14) + campos[0].mid(4) + campos[1] + campos[2];
    if (equivalente != codigo)
        return QStringLiteral("a linha corresponde ao código %1, não a %2").arg(equivalente, codigo);
    return QString();
}

} // namespace febraban
