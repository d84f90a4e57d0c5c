#include "errortext.h"

#include <QRegularExpression>

namespace rtl {

namespace {

struct Traducao
{
    const char *padrao; // the runtime's message, its values captured
    const char *texto;  // the same in Portuguese, the values as %1, %2...
};

// Every message of this kind the runtime and the database fields raise.
constexpr Traducao kTraducoes[] = {
    {R"(^'(.*)' is not a valid floating point value$)", "'%1' não é um número válido"},
    {R"(^'(.*)' is not a valid integer value$)", "'%1' não é um número inteiro válido"},
    {R"(^'(.*)' is not a valid date and time$)", "'%1' não é uma data e hora válida"},
    {R"(^'(.*)' is not a valid date$)", "'%1' não é uma data válida"},
    {R"(^'(.*)' is not a valid time$)", "'%1' não é uma hora válida"},
    {R"(^'(.*)' is not a valid boolean value$)", "'%1' não é um valor lógico válido"},
    {R"(^(.*) is not a valid value for field '(.*)'\. The allowed range is (.*) to (.*)$)",
     "%1 não é um valor válido para o campo '%2'; o valor deve estar entre %3 e %4"},
    {R"(^Floating point overflow$)", "o valor é grande demais para o campo"},
    {R"(^Floating point division by zero$)", "divisão por zero"},
};

} // namespace

QString ConvertErrorText(const QString &message)
{
    for (const Traducao &t : kTraducoes) {
        const QRegularExpressionMatch m = QRegularExpression(QString::fromUtf8(t.padrao)).match(message);
        if (!m.hasMatch())
            continue;
        // One pass, so that a value holding "%2" stays as it is.
        const QString modelo = QString::fromUtf8(t.texto);
        QString texto;
        for (qsizetype i = 0; i < modelo.size(); ++i) {
            if (modelo.at(i) == QLatin1Char('%') && i + 1 < modelo.size() && modelo.at(i + 1).isDigit()) {
                texto += m.captured(modelo.at(++i).digitValue());
                continue;
            }
            texto += modelo.at(i);
        }
        return texto;
    }
    return message;
}

} // namespace rtl
