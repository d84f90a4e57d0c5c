/*
 * Gives the component small helpers for rounding amounts, reading today's date, padding numbers
 * and joining paths. They are independent of each other, and only DataAtual keeps state between
 * calls, one cached date per thread.
 */
#include "raduutil.h"

#include <algorithm>
#include <cstdint>
#include <ctime>

rtl::Currency RoundABNT(rtl::Currency valor, int casas)
{
    if (casas >= 4)
        return valor;
    int64_t unidade = 1;
    for (int i = casas < 0 ? 0 : casas; i < 4; ++i)
        unidade *= 10;
    const int64_t raw = valor.raw();
    const int64_t absoluto = raw < 0 ? -raw : raw;
    int64_t inteiro = absoluto / unidade;
    const int64_t resto = absoluto % unidade;
    // The raw value counts ten-thousandths. To two decimals, 2.345 is 23450 / 100 = 234 with half
    // left over and stays 2.34, while 2.355 has the odd 235 and becomes 2.36.
    if (resto * 2 > unidade || (resto * 2 == unidade && inteiro % 2 != 0))
        ++inteiro;
    const int64_t arredondado = inteiro * unidade;
    return rtl::Currency::fromRaw(raw < 0 ? -arredondado : arredondado);
}

#include "framework/vx_string.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/strutils.h"

QDate DataAtual()
{
    // A test's fixed clock is read directly: the cache follows the wall clock.
    if (rtl::testClockActive())
        return rtl::Date();
    thread_local std::time_t validaAte = 0;
    thread_local QDate hoje;
    const std::time_t agora = std::time(nullptr);
    // validaAte is set at most 60 seconds ahead, so a larger gap means the clock was moved back.
    if (!hoje.isValid() || agora >= validaAte || agora + 120 < validaAte) {
        const QDateTime momento = rtl::Now();
        hoje = momento.date();
        const qint64 ateMeiaNoite = momento.time().secsTo(QTime(23, 59, 59)) + 1;
        validaAte = agora + static_cast<std::time_t>(std::clamp<qint64>(ateMeiaNoite, 0, 60));
    }
    return hoje;
}

bool DataPositiva(const QDate &d)
{
    return d.isValid() && rtl::DateToSerial(d) > 0;
}

QString NumeroNaLargura(const QString &valor, int largura, bool somentePositivo)
{
    // Going through the number drops existing leading zeros before padding: "00123" at width 4
    // gives "0123".
    const int64_t numero = rtl::StrToInt64Def(rtl::Trim(valor), 0);
    if (numero == 0 || (somentePositivo && numero < 0))
        return valor;
    return AlinhaDireita(rtl::IntToStr(numero), largura, QStringLiteral("0"));
}

QString JuntarCaminho(const QString &pasta, const QString &nome)
{
    if (pasta.isEmpty())
        return nome;
    if (pasta.endsWith(QLatin1Char('/')))
        return pasta + nome;
    return pasta + QLatin1Char('/') + nome;
}
