// The runtime's conversion messages in the words a clerk reads: the texts
// the conversions really raise, so that a changed message is caught here.
#include "platform/rtl/errortext.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

QString raised(const std::function<void()> &conversion)
{
    try {
        conversion();
    } catch (const rtl::EConvertError &e) {
        return e.message();
    }
    return QStringLiteral("(nothing raised)");
}

} // namespace

TEST(ConvertErrorText, TheRuntimesMessagesInPortugueseAndOtherTextsAsTheyAre)
{
    const struct
    {
        QString message;
        const char *text;
    } cases[] = {
        {raised([] { rtl::StrToFloat(QStringLiteral("ABC")); }), "'ABC' não é um número válido"},
        {raised([] { rtl::StrToInt(QStringLiteral("4A")); }), "'4A' não é um número inteiro válido"},
        {raised([] { rtl::StrToDate(QStringLiteral("31/02/2024")); }), "'31/02/2024' não é uma data válida"},
        {raised([] { rtl::StrToTime(QStringLiteral("25:99")); }), "'25:99' não é uma hora válida"},
        {raised([] { rtl::StrToDateTime(QStringLiteral("X")); }), "'X' não é uma data e hora válida"},
        {QStringLiteral("'SIM?' is not a valid boolean value"), "'SIM?' não é um valor lógico válido"},
        {QStringLiteral(
             "70000 is not a valid value for field 'PRO_TIPO'. The allowed range is -32768 to 32767"),
         "70000 não é um valor válido para o campo 'PRO_TIPO'; o valor deve estar entre -32768 e 32767"},
        // A value that holds a placeholder or a quote stays as it was typed.
        {QStringLiteral("'%2 it's' is not a valid floating point value"), "'%2 it's' não é um número válido"},
        // Not the runtime's: as it is.
        {QStringLiteral("nome proibido"), "nome proibido"},
        {QStringLiteral("'ABC' is not a valid floating point value, or so"),
         "'ABC' is not a valid floating point value, or so"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rtl::ConvertErrorText(c.message), QString::fromUtf8(c.text)) << c.message.toStdString();
}
