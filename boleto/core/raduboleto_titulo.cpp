/*
 * Holds the rules behind a title's setters and the list that owns the titles. Limits and accepted
 * codes come from the bank and the beneficiary of the title's boleto, so these must be set up
 * before the title is created and filled. The protest and credit-bureau instructions share one
 * pair of helpers, which end in Recalcular to bring date and day count into line with the due
 * date. The list shares repeated values between neighbouring titles as it grows.
 */
#include "raduboleto_titulo.h"

#include "raduboleto.h"
#include "raduboleto_fc.h"
#include "radupixbrcode.h"
#include "raduutil.h"

#include "framework/vx_string.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/strutils.h"

#include <QFileInfo>
#include <utility>

namespace {

// Monday to Friday count as business days; holidays are not considered. An invalid QDate has day
// of week 0 and passes too, which ends the loop in proximoDiaUtil.
bool diaUtil(const QDate &d)
{
    return d.dayOfWeek() <= 5;
}

QDate proximoDiaUtil(QDate d)
{
    while (!diaUtil(d))
        d = d.addDays(1);
    return d;
}

} // namespace

// Takes its defaults from the boleto once: a later change to the beneficiary does not reach titles
// already created. The boleto is dereferenced here, so it must not be null.
TRADuTitulo::TRADuTitulo(TRADuBoleto *boleto) : DataProcessamento(DataAtual()), m_boleto(boleto)
{
    LocalPagamento = boleto->Banco().LocalPagamento();
    EmissaoBanco = boleto->Cedente().ResponEmissao != tbCliEmite;
    CaracTitulo = boleto->Cedente().CaracTitulo;
}

// The maximum depends on the carteira and the convênio, so set those first; changing the carteira
// later does not pad the number again. With a maximum of 8, "12-345" is stored as "00012345", and
// an input without digits as eight zeros.
void TRADuTitulo::setNossoNumero(const QString &valor)
{
    const QString digitos = ExtractNumbers(valor);
    const int maximo =
        m_boleto->Banco().CalcularTamMaximoNossoNumero(m_carteira, digitos, m_boleto->Cedente().Convenio);
    if (digitos.size() > maximo)
        throw ERADuBoletoException(QStringLiteral("Tamanho Máximo do Nosso Número é: ") +
                                   rtl::IntToStr(maximo));
    m_nossoNumero = digitos.rightJustified(maximo, QLatin1Char('0'));
}

void TRADuTitulo::setCarteira(const QString &valor)
{
    if (valor == m_carteira)
        return;
    m_carteira = NumeroNaLargura(valor, m_boleto->Banco().TamanhoCarteira(), true);
}

// The equality test comes first, so an empty code is accepted while none is set, but a code once
// set cannot be cleared.
void TRADuTitulo::setCodigoMora(const QString &valor)
{
    if (valor == m_codigoMora)
        return;
    if (valor.isEmpty() || !m_boleto->Banco().CodigosMoraAceitos().contains(valor))
        throw ERADuBoletoException(
            QStringLiteral("Código de Mora/Juros informado não é permitido para este banco!"));
    m_codigoMora = valor;
}

void TRADuTitulo::setValorDocumento(rtl::Currency valor)
{
    m_valorDocumento = RoundABNT(valor, 2);
}

bool TRADuTitulo::ImprimindoCarne() const
{
    const TRADuBoletoFCClass *fc = m_boleto->RADuBoletoFC();
    return fc && fc->LayOut == lCarne;
}

// When printing a booklet the total must be set before the instalment: with the total still 0,
// instalment 1 is refused. Other layouts skip the check.
void TRADuTitulo::setParcela(int valor)
{
    if (ImprimindoCarne() && valor > m_totalParcelas)
        throw ERADuBoletoException(
            QStringLiteral("Numero da Parcela Atual deve ser menor que o Total de Parcelas do Carnê"));
    m_parcela = valor;
}

void TRADuTitulo::setTotalParcelas(int valor)
{
    if (ImprimindoCarne() && valor < m_parcela)
        throw ERADuBoletoException(
            QStringLiteral("Numero da Parcela Atual deve ser menor ou igual o Total de Parcelas do Carnê"));
    m_totalParcelas = valor;
}

void TRADuTitulo::setVencimento(const QDate &valor)
{
    if (valor == m_vencimento)
        return;
    m_vencimento = valor;
    // An instruction that has a date keeps it and gets a new day count; one that has just a count
    // gets its date from the new due date.
    Recalcular(m_protesto);
    Recalcular(m_negativacao);
}

void TRADuTitulo::setDataProtesto(const QDate &valor)
{
    SetDataInstrucao(m_protesto, valor);
}

void TRADuTitulo::setTipoDiasProtesto(TRADuTipoDiasIntrucao valor)
{
    SetTipoDiasInstrucao(m_protesto, valor);
}

void TRADuTitulo::setDataNegativacao(const QDate &valor)
{
    SetDataInstrucao(m_negativacao, valor);
}

void TRADuTitulo::setTipoDiasNegativacao(TRADuTipoDiasIntrucao valor)
{
    SetTipoDiasInstrucao(m_negativacao, valor);
}

void TRADuTitulo::SetDataInstrucao(Instrucao &instrucao, const QDate &valor)
{
    if (valor == instrucao.data)
        return;
    // In business days a date on a weekend moves forward to Monday. An invalid date is stored as
    // it is and, with the count zeroed below, clears the instruction.
    instrucao.data = (valor.isValid() && instrucao.tipo == diUteis) ? proximoDiaUtil(valor) : valor;
    instrucao.dias = 0;
    Recalcular(instrucao);
}

void TRADuTitulo::SetTipoDiasInstrucao(Instrucao &instrucao, TRADuTipoDiasIntrucao valor)
{
    if (valor == instrucao.tipo)
        return;
    instrucao.tipo = valor;
    // A date drawn from a day count is drawn again under the new kind of day.
    if (instrucao.dias > 0)
        instrucao.data = QDate();
    Recalcular(instrucao);
}

// The date wins when both sides are present; the count is used when there is no date. Without a
// due date neither side changes, and setVencimento runs this again once there is one.
void TRADuTitulo::Recalcular(Instrucao &instrucao) const
{
    if (!DataPositiva(m_vencimento))
        return;
    if (DataPositiva(instrucao.data)) {
        if (instrucao.tipo == diUteis) {
            int dias = 0;
            // Counting starts on the day after the due date: due on a Friday with the date on the
            // next Tuesday gives 2. A date on or before the due date gives 0.
            for (QDate d = m_vencimento.addDays(1); d <= instrucao.data; d = d.addDays(1))
                if (diaUtil(d))
                    ++dias;
            instrucao.dias = dias;
        } else {
            instrucao.dias = rtl::DaysBetween(m_vencimento, instrucao.data);
        }
    } else if (instrucao.dias > 0) {
        if (instrucao.tipo == diUteis) {
            // Each step lands on a business day: due on a Friday, 3 days give Wednesday, where
            // calendar days would give Monday.
            QDate d = m_vencimento;
            for (int i = 0; i < instrucao.dias; ++i)
                d = proximoDiaUtil(d.addDays(1));
            instrucao.data = d;
        } else {
            instrucao.data = m_vencimento.addDays(instrucao.dias);
        }
    }
}

TRADuBoletoPIXQRCode &TRADuTitulo::QrCode()
{
    TRADuBoletoPIXQRCode &qrCode = *m_qrCode;
    if (qrCode.Emv.isEmpty()) {
        // Reading through as_const keeps the web-service part unallocated when the title has none.
        // The three fields are replaced together, so a Url or TxId stored without an Emv does not
        // survive this call.
        const TRADuBoletoTituloRet &ret = std::as_const(RetornoWeb)->DadosRet.TituloRet;
        qrCode.Emv = ret.EMV;
        qrCode.Url = ret.UrlPix;
        qrCode.TxId = ret.TxId;
    }
    return qrCode;
}

bool TRADuTitulo::CarregarLogoEmp(QImage &imagem) const
{
    // The method is const, so reading Emissao does not allocate it.
    if (Emissao->ArquivoLogoEmp.isEmpty() || !QFileInfo::exists(Emissao->ArquivoLogoEmp))
        return false;
    return imagem.load(Emissao->ArquivoLogoEmp);
}

void TRADuBoletoPIXQRCode::GerarQRCodeDinamico(const QString &url, const QString &txId, TRADuTitulo &titulo)
{
    if (url.isEmpty() || txId.isEmpty())
        throw ERADuPixException(QStringLiteral("URL e TXID é obrigatório!"));
    TRADuPIXQRCodeDinamico codigo;
    codigo.setIgnoreErrors(true);
    const TRADuCedente &cedente = titulo.RADuBoleto()->Cedente();
    codigo.setMerchantName(cedente.Nome);
    codigo.setMerchantCity(cedente.Cidade);
    // Digits first, so a CEP typed with its hyphen but without its leading zero still gets it.
    codigo.setPostalCode(ExtractNumbers(rtl::Trim(cedente.CEP)).rightJustified(8, QLatin1Char('0')));
    codigo.setURL(url);
    Url = url;
    TxId = txId;
    Emv = codigo.AsString();
}

namespace {

// Qt's strings and lists share their data on assignment, so assigning an equal value frees the
// duplicate and leaves the contents unchanged.
template <typename T> void compartilharSeIgual(T &valor, const T &anterior)
{
    if (!valor.isEmpty() && valor == anterior)
        valor = anterior;
}

} // namespace

void TRADuTitulo::CompartilharIguais(const TRADuTitulo &anterior)
{
    compartilharSeIgual(m_carteira, anterior.m_carteira);
    compartilharSeIgual(m_codigoMora, anterior.m_codigoMora);
    compartilharSeIgual(EspecieDoc, anterior.EspecieDoc);
    compartilharSeIgual(Instrucao1, anterior.Instrucao1);
    compartilharSeIgual(Instrucao2, anterior.Instrucao2);
    compartilharSeIgual(Mensagem, anterior.Mensagem);
    compartilharSeIgual(CodigoLiquidacao, anterior.CodigoLiquidacao);
    compartilharSeIgual(DescricaoLiquidacao, anterior.DescricaoLiquidacao);
    compartilharSeIgual(Liquidacao.Agencia, anterior.Liquidacao.Agencia);
    compartilharSeIgual(Liquidacao.Origem, anterior.Liquidacao.Origem);
    compartilharSeIgual(Liquidacao.FormaPagto, anterior.Liquidacao.FormaPagto);
    compartilharSeIgual(MotivoRejeicaoComando, anterior.MotivoRejeicaoComando);
    compartilharSeIgual(DescricaoMotivoRejeicaoComando, anterior.DescricaoMotivoRejeicaoComando);
}

// Sharing runs one title behind, as a caller may still be filling the last one through the
// returned reference: adding the third compares the second with the first. The reference survives
// growth of the list, because the vector moves pointers and not titles, but not Clear.
TRADuTitulo &TListadeBoletos::Add(std::unique_ptr<TRADuTitulo> titulo)
{
    // The last title is complete when the next one comes: what it repeats of
    // the one before it is kept once.
    if (m_itens.size() >= 2)
        m_itens[m_itens.size() - 1]->CompartilharIguais(*m_itens[m_itens.size() - 2]);
    m_itens.push_back(std::move(titulo));
    return *m_itens.back();
}

// Titles are compared by address, so another title with the same contents is not a match. A guess
// outside the list is ignored and the search runs from the start.
int TListadeBoletos::IndiceDe(const TRADuTitulo &titulo, int provavel) const
{
    if (provavel >= 0 && provavel < Count() && m_itens[static_cast<size_t>(provavel)].get() == &titulo)
        return provavel;
    for (size_t i = 0; i < m_itens.size(); ++i)
        if (m_itens[i].get() == &titulo)
            return static_cast<int>(i);
    return -1;
}
