/*
 * Checks a CPF or CNPJ for length and check digits, and punctuates one for print. Validar()
 * records the first failing test in m_msgErro, whose emptiness is also its result; Formatar()
 * works on Documento alone and needs no earlier check.
 */
#include "raduvalidador.h"

#include "raduboleto_tipos.h"

#include "framework/vx_string.h"
#include "platform/rtl/checkdigit.h"

namespace {

// A digit listed in `ignorar` is dropped as well, which then shortens the number.
QString digitosDoDocumento(const QString &documento, const QString &ignorar)
{
    QString texto;
    for (const QChar c : documento)
        if (!ignorar.contains(c))
            texto += c;
    return ExtractNumbers(texto);
}

} // namespace

bool TRADuValidador::Validar()
{
    m_msgErro.clear();
    const QString numero = digitosDoDocumento(Documento, IgnorarChar);
    const bool cpf = TipoDocto == docCPF;
    const QString nome = cpf ? QStringLiteral("CPF") : QStringLiteral("CNPJ");

    // The length tests come first because the check-digit test splits off the last two digits.
    if (numero.isEmpty())
        m_msgErro = nome + QStringLiteral(" não pode ser vazio.");
    else if (cpf && numero.size() != 11)
        m_msgErro = QStringLiteral("CPF deve ter 11 dígitos. (Apenas números)");
    else if (!cpf && numero.size() != 14)
        m_msgErro = QStringLiteral("CNPJ deve ter 14 dígitos. (Apenas números)");
    else if (cpf && rtl::DigitoRepetido(numero))
        m_msgErro = QStringLiteral("CPF inválido !");
    else if (rtl::DigitosCnpjCpf(QStringView(numero).first(numero.size() - 2)) != QStringView(numero).last(2))
        m_msgErro = nome + QStringLiteral(" inválido.");

    // The message is stored before the throw, so MsgErro() still answers afterwards.
    if (!m_msgErro.isEmpty() && RaiseExcept)
        throw ERADuBoletoException(m_msgErro);
    return m_msgErro.isEmpty();
}

QString TRADuValidador::Formatar() const
{
    const QString numero = ExtractNumbers(Documento);
    if (TipoDocto == docCPF) {
        // Document 191 is padded to 00000000191 and printed as 000.000.001-91.
        const QString n = numero.rightJustified(11, QLatin1Char('0'));
        return QStringLiteral("%1.%2.%3-%4").arg(n.mid(0, 3), n.mid(3, 3), n.mid(6, 3), n.mid(9, 2));
    }
    const QString n = numero.rightJustified(14, QLatin1Char('0'));
    return QStringLiteral("%1.%2.%3/%4-%5")
        .arg(n.mid(0, 2), n.mid(2, 3), n.mid(5, 3), n.mid(8, 4), n.mid(12, 2));
}
