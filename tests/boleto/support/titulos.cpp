/*
 * Turns a fixed list of cases into filled boleto titles, so that tests of different banks work
 * from the same payers, amounts and dates. TitulosFixos owns the cases and builds them once, and
 * CriarTitulo copies one of them into a new title of the given component. The bank's part of a
 * title comes from outside the case: the carteira from the component's layout, the nosso número
 * from the caller. Discount, interest, fine, protest and messages are set just for the cases that
 * ask for them.
 */
#include "titulos.h"

#include "bancos.h"

namespace teste {

const std::vector<TTituloFixo> &TitulosFixos()
{
    // The values follow the member order of TTituloFixo, so a case that needs a late member spells
    // out zeros for those before it: "protesto" passes 0, 0, 0 and then its 5 days.
    static const std::vector<TTituloFixo> titulos = {
        {"CPF, centavo", "Ana Souza", "12345678909", pFisica, 1, QDate(2026, 5, 10)},
        {"CNPJ, acentos", "Comércio de Peças São João Ltda", "11222333000181", pJuridica, 123456,
         QDate(2026, 5, 10)},
        {"nome longo", "Associação Beneficente dos Técnicos em Informática do Vale do Paraíba Paulista",
         "11444777000161", pJuridica, 99999, QDate(2026, 12, 31)},
        {"valor máximo", "Maria das Graças", "52998224725", pFisica, 9999999999, QDate(2026, 5, 10)},
        {"véspera do reinício", "Ana Souza", "12345678909", pFisica, 5000, QDate(2025, 2, 21)},
        {"reinício do fator", "Ana Souza", "12345678909", pFisica, 5000, QDate(2025, 2, 22)},
        {"dia seguinte", "Ana Souza", "12345678909", pFisica, 5000, QDate(2025, 2, 23)},
        {"antes do reinício", "Ana Souza", "12345678909", pFisica, 5000, QDate(2024, 12, 31)},
        {"desconto", "Ana Souza", "12345678909", pFisica, 20000, QDate(2026, 6, 1), 1500},
        {"juros e multa", "Ana Souza", "12345678909", pFisica, 20000, QDate(2026, 6, 1), 0, 0.33, 2.0},
        {"protesto", "Comércio de Peças São João Ltda", "11222333000181", pJuridica, 75000, QDate(2026, 6, 1),
         0, 0, 0, 5},
        {"seis mensagens", "Ana Souza", "12345678909", pFisica, 1000, QDate(2026, 6, 1), 0, 0, 0, 0, 6},
        {"uma mensagem", "Ana Souza", "12345678909", pFisica, 1000, QDate(2026, 6, 1), 0, 0, 0, 0, 1},
    };
    return titulos;
}

TRADuTitulo &CriarTitulo(TRADuBoleto &boleto, const TTituloFixo &fixo, const QString &nossoNumero)
{
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setCarteira(QString::fromLatin1(BancoDoLayout(boleto).Carteira));
    t.setNossoNumero(nossoNumero);
    t.setVencimento(fixo.Vencimento);
    t.DataDocumento = QDate(2026, 3, 16);
    // The raw value counts ten-thousandths, so one cent is 100: 123456 cents give 12345600, that
    // is 1,234.56.
    t.setValorDocumento(rtl::Currency::fromRaw(fixo.Centavos * 100));
    t.NumeroDocumento = QStringLiteral("NF") + nossoNumero.right(6);
    // Cut after decoding, so an accented letter counts as one character towards the 25.
    t.SeuNumero = QString::fromUtf8(fixo.Caso).left(25);
    t.Sacado->Pessoa = fixo.Pessoa;
    t.Sacado->NomeSacado = QString::fromUtf8(fixo.NomeSacado);
    t.Sacado->CNPJCPF = QString::fromLatin1(fixo.DocumentoSacado);
    t.Sacado->Endereco->Logradouro = QStringLiteral("Rua das Flores");
    t.Sacado->Endereco->Numero = QStringLiteral("100");
    t.Sacado->Endereco->Bairro = QStringLiteral("Centro");
    t.Sacado->Endereco->Cidade = QStringLiteral("São Paulo");
    t.Sacado->Endereco->UF = QStringLiteral("SP");
    t.Sacado->Endereco->CEP = QStringLiteral("01001000");
    if (fixo.DescontoCentavos > 0) {
        t.ValorDesconto = rtl::Currency::fromRaw(fixo.DescontoCentavos * 100);
        // The discount ends five days before the due date: due on 01/06/2026, it ends on
        // 27/05/2026.
        t.DataDesconto = fixo.Vencimento.addDays(-5);
    }
    if (fixo.MoraJuros > 0) {
        t.ValorMoraJuros = fixo.MoraJuros;
        t.DataMoraJuros = fixo.Vencimento.addDays(1);
    }
    if (fixo.PercentualMulta > 0) {
        t.PercentualMulta = fixo.PercentualMulta;
        t.DataMulta = fixo.Vencimento.addDays(1);
    }
    if (fixo.DiasProtesto > 0)
        t.setDataProtesto(fixo.Vencimento.addDays(fixo.DiasProtesto));
    for (int i = 0; i < fixo.LinhasMensagem; ++i)
        t.Mensagem.append(QStringLiteral("Mensagem %1 ao pagador").arg(i + 1));
    return t;
}

} // namespace teste
