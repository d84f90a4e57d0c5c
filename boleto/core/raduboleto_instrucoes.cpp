// The standard instruction lines printed with a title.
#include "raduboleto.h"
#include "raduutil.h"

#include "platform/rtl/strutils.h"

namespace {

// "1.234,50": Brazilian separators whatever the workstation's regional
// settings, halves away from zero.
QString valorBR(rtl::Currency valor)
{
    // raw() counts ten-thousandths, so adding 50 and dividing by 100 rounds to cents: 1234.565 is
    // 12345650, which gives 123457 cents and prints "1.234,57". The sign is set aside first so
    // that negative amounts round the same way.
    const qint64 raw = valor.raw();
    const qint64 absoluto = raw < 0 ? -raw : raw;
    const qint64 centavos = (absoluto + 50) / 100;
    QString inteiro = QString::number(centavos / 100);
    // Dots go in from the right, so the positions still to visit do not shift: "1234567" becomes
    // "1234.567", then "1.234.567". Three digits or fewer get none.
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
        inteiro.insert(i, QLatin1Char('.'));
    const QString texto =
        inteiro + QLatin1Char(',') + QString::number(centavos % 100).rightJustified(2, QLatin1Char('0'));
    // An amount that rounds to zero cents loses its sign, so -0.004 prints "0,00" and not "-0,00".
    return raw < 0 && centavos != 0 ? QLatin1Char('-') + texto : texto;
}

QString emReais(rtl::Currency valor)
{
    return QStringLiteral("R$ ") + valorBR(valor);
}

QString dataBR(const QDate &data)
{
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

// Protest and credit-bureau lines: working days count from the instruction,
// calendar days from the dates.
QString linhaDias(const QString &noDia, const QString &emDias, int dias, TRADuTipoDiasIntrucao tipo,
                  const QDate &vencimento, const QDate &data)
{
    // For working days only dias counts, and zero or a negative number prints as 1. For calendar
    // days dias is ignored: due on the 10th with the action on the 15th of the same month gives 5.
    if (tipo == diUteis)
        return noDia + QString::number(dias < 2 ? 1 : dias) + QStringLiteral("º dia útil após o vencimento");
    return emDias + QString::number(vencimento.daysTo(data)) +
           QStringLiteral(" dias corridos após o vencimento");
}

QString linhaDesconto(const TRADuTitulo &t, int tipo, rtl::Currency desconto, const QDate &data)
{
    rtl::Currency valor = desconto;
    // A title of zero value skips the division, and the discount goes on as given.
    if ((tipo == 2 || tipo == 5 || tipo == 6) && t.ValorDocumento() != rtl::Currency())
        valor = rtl::Currency(desconto.toDouble() / t.ValorDocumento().toDouble() * 100.0);
    const QString inicio = QStringLiteral("Conceder desconto de ") + emReais(valor);
    // Built before the date is tested; an invalid QDate formats as an empty string, and the
    // branches below use this text only when temData holds.
    const QString comData = inicio + QStringLiteral(" para pagamento até ") + dataBR(data);
    const QString corrido = inicio + QStringLiteral(" por dia de antecipaçao corrido.");
    const bool temData = DataPositiva(data);
    // Types 3 to 6 print a rate per day and ignore the date. Type 0 prefers the date and falls
    // back to the daily wording if the value is positive. Other types need a date, and without one
    // the result is an empty string.
    switch (tipo) {
    case 0:
        if (temData)
            return comData;
        return valor > rtl::Currency() ? corrido : QString();
    case 3:
    case 5:
        return corrido;
    case 4:
    case 6:
        return inicio + QStringLiteral(" por dia de antecipaçao útil.");
    default:
        return temData ? comData : QString();
    }
}

} // namespace

// Appends to Linhas without clearing it, so lines already there stay in front. Each block tests
// its own date or value and adds at most one line, in the order of the code: protest, credit
// bureau, rebate, three discounts, interest, fine, payment limit.
void TRADuBoleto::MontarInstrucoesPadrao(const TRADuTitulo &Titulo, QStringList &Linhas) const
{
    if (!ImprimirMensagemPadrao)
        return;
    const TRADuTitulo &t = Titulo;
    const QDate vencimento = t.Vencimento();

    if (t.DataProtesto().isValid())
        Linhas.append(linhaDias(QStringLiteral("Protestar no "), QStringLiteral("Protestar em "),
                                t.DiasDeProtesto(), t.TipoDiasProtesto(), vencimento, t.DataProtesto()));
    if (t.DataNegativacao().isValid())
        Linhas.append(linhaDias(QStringLiteral("Negativar no "), QStringLiteral("Negativar em "),
                                t.DiasDeNegativacao(), t.TipoDiasNegativacao(), vencimento,
                                t.DataNegativacao()));
    if (t.ValorAbatimento != rtl::Currency()) {
        QString linha = QStringLiteral("Conceder abatimento de ") + emReais(t.ValorAbatimento);
        if (t.DataAbatimento.isValid())
            linha += QStringLiteral(" para pagamento ate ") + dataBR(t.DataAbatimento);
        Linhas.append(linha);
    }
    // The first discount lives in the title and the other two in its Emissao; each passes its own
    // type, value and date through the same wording.
    if (t.ValorDesconto != rtl::Currency())
        Linhas.append(linhaDesconto(t, t.TipoDesconto, t.ValorDesconto, t.DataDesconto));
    if (t.Emissao->ValorDesconto2 != rtl::Currency())
        Linhas.append(linhaDesconto(t, t.Emissao->TipoDesconto2, t.Emissao->ValorDesconto2, t.Emissao->DataDesconto2));
    if (t.Emissao->ValorDesconto3 != rtl::Currency())
        Linhas.append(linhaDesconto(t, t.Emissao->TipoDesconto3, t.Emissao->ValorDesconto3, t.Emissao->DataDesconto3));

    if (t.ValorMoraJuros != 0) {
        const QString mora = t.CodigoMora();
        // Interest is an amount per day unless either the numeric code (1 or 3) or the text code
        // ("2" or "B") marks it as a monthly rate. One of them is enough: 0.5 prints "R$ 0,50 por
        // dia" when neither does.
        const bool porDia = t.CodigoMoraJuros != 1 && t.CodigoMoraJuros != 3 && mora != QLatin1String("2") &&
                            mora != QLatin1String("B");
        const QString valor = porDia ? emReais(rtl::Currency(t.ValorMoraJuros)) + QStringLiteral(" por dia")
                                     : rtl::FloatToStr(t.ValorMoraJuros) + QStringLiteral("% ao mês");
        QString quando;
        if (t.DataMoraJuros.isValid())
            quando = t.DataMoraJuros == vencimento ? QStringLiteral("após o vencimento")
                                                   : QStringLiteral("a partir de ") + dataBR(t.DataMoraJuros);
        // The two-argument arg fills both places in one pass, so the percent sign inside valor is
        // not read as a place marker.
        Linhas.append(QStringLiteral("Cobrar juros de %1 de atraso para pagamento %2.").arg(valor, quando));
    }

    if (t.PercentualMulta != 0) {
        // With MultaValorFixo set, PercentualMulta holds the amount itself. Otherwise it is a
        // percentage of the title: 2 on 1500.00 gives 30.00, already rounded to cents by RoundABNT
        // before valorBR formats it.
        const rtl::Currency multa =
            t.MultaValorFixo
                ? rtl::Currency(t.PercentualMulta)
                : RoundABNT(rtl::Currency(t.PercentualMulta / 100.0 * t.ValorDocumento().toDouble()), 2);
        // A fine date is printed only when it falls after the due date; one on or before it reads
        // the same as no date.
        const QString quando = t.DataMulta.isValid() && t.DataMulta > vencimento
                                   ? QStringLiteral("a partir de ") + dataBR(t.DataMulta)
                                   : QStringLiteral("após o vencimento");
        Linhas.append(QStringLiteral("Cobrar multa de R$%1 para pagamento %2.").arg(valorBR(multa), quando));
    }

    if (t.DataLimitePagto.isValid()) {
        // Due on the 10th with a limit on the 20th of the same month prints 10 days; a limit on or
        // before the due date prints the due date wording.
        if (t.DataLimitePagto > vencimento)
            Linhas.append(QStringLiteral("Não Receber após ") +
                          QString::number(vencimento.daysTo(t.DataLimitePagto)) + QStringLiteral(" dias"));
        else
            Linhas.append(QStringLiteral("Não Receber após o Vencimento"));
    }
}
