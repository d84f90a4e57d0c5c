/*
 * Supplies what a bank layout inherits when it overrides nothing: the payment-place text, the
 * nosso-número length and the checks of the beneficiary's data, which reach the component through
 * the bank and throw on an empty field.
 */
#include "raduboleto_bancoclass.h"

#include "raduboleto.h"

TRADuBancoClass::TRADuBancoClass(TRADuBanco *banco) : RADuBanco(banco) {}

TRADuBoleto *TRADuBancoClass::Boleto() const
{
    // Null while the layout has no bank; the checks below need one.
    return RADuBanco ? RADuBanco->Boleto() : nullptr;
}

QString TRADuBancoClass::GetLocalPagamento() const
{
    return QStringLiteral("Pagar preferencialmente nas agencias do %1").arg(Nome);
}

int TRADuBancoClass::CalcularTamMaximoNossoNumero(const QString &, const QString &, const QString &) const
{
    return TamanhoMaximoNossoNum;
}

namespace {

// Null and empty strings are refused alike, but blanks pass; the accented message is decoded as
// UTF-8.
void exigir(const QString &valor, const char *mensagem)
{
    if (valor.isEmpty())
        throw ERADuBoletoException(QString::fromUtf8(mensagem));
}

} // namespace

void TRADuBancoClass::ValidarAgencia() const
{
    exigir(Boleto()->Cedente().Agencia(), "Agência não informada");
}

void TRADuBancoClass::ValidarAgenciaDigito() const
{
    exigir(Boleto()->Cedente().AgenciaDigito, "Dígito da agência não informado");
}

void TRADuBancoClass::ValidarConta() const
{
    exigir(Boleto()->Cedente().Conta(), "Conta não informada");
}

void TRADuBancoClass::ValidarContaDigito() const
{
    exigir(Boleto()->Cedente().ContaDigito, "Dígito da conta não informado");
}

void TRADuBancoClass::ValidarNomeCedente() const
{
    exigir(Boleto()->Cedente().Nome, "Nome do cedente não informado");
}
