/*
 * Builds and reads PIX payload texts made of ID, length and value elements. TRADuEMVList keeps
 * elements in a map sorted by ID; TRADuBRCode is such a list for the top level and owns four more
 * for the nested templates, which its setters fill. The templates reach the top level only when
 * AsString serializes them, just before the CRC is computed, and setAsString takes the opposite
 * path. TRADuPIXQRCodeDinamico adds a default, a TXID length range and a required URL through the
 * virtual methods.
 */
#include "radupixbrcode.h"

#include "framework/vx_string.h"
#include "platform/rtl/strutils.h"

namespace {

constexpr int kMaxEmv = 99;

// Element IDs of the top level and of the templates.
enum : int {
    idPayloadFormatIndicator = 0,
    idPointOfInitiationMethod = 1,
    idMerchantAccount = 26,
    idMerchantAccountOther = 27,
    idMerchantCategoryCode = 52,
    idTransactionCurrency = 53,
    idCountryCode = 58,
    idMerchantName = 59,
    idMerchantCity = 60,
    idPostalCode = 61,
    idAdditionalData = 62,
    idCRC = 63,
    idUnreserved = 80,
    // The sub-IDs count inside a template, which is a list of its own, so they may repeat
    // top-level numbers such as 0 and 1.
    subGui = 0,
    subPixKey = 1,
    subURL = 25,
    subTxId = 5,
};

const QString kTxIdVazio = QStringLiteral("***");

QString numero(int valor, int digitos)
{
    // Pads with zeros but never cuts: 5 in two digits gives "05", while 123 would stay three
    // characters long.
    return QStringLiteral("%1").arg(valor, digitos, 10, QLatin1Char('0'));
}

void verificarId(int id)
{
    if (id < 0 || id > kMaxEmv)
        throw ERADuPixException(QStringLiteral("O ID máximo para EMV é 99"));
}

[[noreturn]] void emvInvalida()
{
    throw ERADuPixException(QStringLiteral("String EMV inválida"));
}

} // namespace

void TRADuTLV::setV(const QString &v)
{
    // The length field has two digits, so a value above 99 characters could not be described by
    // it.
    m_v = v.left(kMaxEmv);
}

QString TRADuTLV::AsString() const
{
    // The value "986" under ID 53 becomes "5303986".
    return numero(T, 2) + numero(static_cast<int>(m_v.size()), 2) + m_v;
}

QString TRADuEMVList::ValueById(int id) const
{
    verificarId(id);
    const auto it = m_itens.find(id);
    return it == m_itens.end() ? QString() : it->second;
}

void TRADuEMVList::SetValueById(int id, const QString &valor)
{
    verificarId(id);
    // An oversized value is refused here rather than cut, so the cut in setV never shortens an
    // element coming from this list.
    if (valor.size() > kMaxEmv)
        throw ERADuPixException(QStringLiteral("O tamanho máximo para conteúdo EMV é 99"));
    if (valor.isEmpty())
        m_itens.erase(id);
    else
        m_itens[id] = valor;
}

void TRADuEMVList::RemoveById(int id)
{
    m_itens.erase(id);
}

QString TRADuEMVList::AsString() const
{
    QString texto;
    for (const auto &[id, valor] : m_itens) {
        // A blank value can be stored, as setCountryCode does for an empty code, but it is not
        // written.
        if (rtl::Trim(valor).isEmpty())
            continue;
        TRADuTLV tlv;
        tlv.T = static_cast<uint8_t>(id);
        tlv.setV(valor);
        texto += tlv.AsString();
    }
    return texto;
}

void TRADuEMVList::setAsString(const QString &texto)
{
    m_itens.clear();
    const QString emv = rtl::Trim(texto);
    if (emv.size() <= 1)
        return;
    // pos starts at 1 and moves past four header characters plus the value: "5303986" is one
    // element, and pos goes from 1 to 8, past the size of 7.
    qsizetype pos = 1;
    while (pos < emv.size()) {
        const int id = rtl::StrToIntDef(rtl::Copy(emv, pos, 2), -1);
        if (id < 0)
            emvInvalida();
        const int tamanho = rtl::StrToIntDef(rtl::Copy(emv, pos + 2, 2), -1);
        // Length 00 is refused as well. An exception here leaves the list with the elements read
        // so far, since the old ones are already gone.
        if (tamanho < 1 || tamanho > kMaxEmv)
            emvInvalida();
        SetValueById(id, rtl::Copy(emv, pos + 4, tamanho));
        pos += 4 + tamanho;
    }
}

TRADuBRCode::TRADuBRCode()
{
    // Virtual dispatch does not reach a derived class during construction, so the derived
    // constructor runs its own Clear afterwards to add its defaults.
    TRADuBRCode::Clear();
}

void TRADuBRCode::Clear()
{
    ClearItems();
    m_merchantAccount.ClearItems();
    m_merchantAccountOther.ClearItems();
    m_additionalData.ClearItems();
    m_unreserved.ClearItems();
    setPayloadFormatIndicator(1);
    setMerchantCategoryCode(0);
    setTransactionCurrency(986);
    setCountryCode(QStringLiteral("BR"));
    // The placeholder skips validation in setTxId, so this also works for a code that demands a
    // minimum TXID length. IgnoreErrors is not reset by Clear.
    setTxId(kTxIdVazio);
}

int TRADuBRCode::PayloadFormatIndicator() const
{
    return rtl::StrToIntDef(ValueById(idPayloadFormatIndicator), 0);
}

void TRADuBRCode::setPayloadFormatIndicator(int v)
{
    SetValueById(idPayloadFormatIndicator, numero(v, 2));
}

int TRADuBRCode::PointOfInitiationMethod() const
{
    return rtl::StrToIntDef(ValueById(idPointOfInitiationMethod), 0);
}

void TRADuBRCode::setPointOfInitiationMethod(int v)
{
    SetValueById(idPointOfInitiationMethod, numero(v, 2));
}

QString TRADuBRCode::PixKey() const
{
    return m_merchantAccount.ValueById(subPixKey);
}

void TRADuBRCode::setPixKey(const QString &v)
{
    m_merchantAccount.SetValueById(subPixKey, rtl::Trim(v));
}

QString TRADuBRCode::URL() const
{
    return m_merchantAccount.ValueById(subURL);
}

void TRADuBRCode::setURL(const QString &v)
{
    QString url = rtl::Trim(v);
    const QString https = QStringLiteral("https://");
    // The comparison is case-sensitive, and any other prefix stays part of the stored value.
    if (url.startsWith(https))
        url.remove(0, https.size());
    m_merchantAccount.SetValueById(subURL, url);
}

int TRADuBRCode::MerchantCategoryCode() const
{
    return rtl::StrToIntDef(ValueById(idMerchantCategoryCode), 0);
}

void TRADuBRCode::setMerchantCategoryCode(int v)
{
    // Zero is let through because it is the default that Clear sets, stored as "0000".
    if (v < 0 || (v >= 1 && v <= 99) || v > 9999)
        throw ERADuPixException(QStringLiteral("MCC fora da Faixa, 0100-9999"));
    SetValueById(idMerchantCategoryCode, numero(v, 4));
}

int TRADuBRCode::TransactionCurrency() const
{
    return rtl::StrToIntDef(ValueById(idTransactionCurrency), 0);
}

void TRADuBRCode::setTransactionCurrency(int v)
{
    SetValueById(idTransactionCurrency, numero(v, 3));
}

QString TRADuBRCode::CountryCode() const
{
    return ValueById(idCountryCode);
}

void TRADuBRCode::setCountryCode(const QString &v)
{
    // The result is always two characters; an empty code becomes two blanks, which
    // VerificarObrigatorios trims and reports as not given.
    SetValueById(idCountryCode, v.left(2).leftJustified(2, QLatin1Char(' ')).toUpper());
}

QString TRADuBRCode::MerchantName() const
{
    return ValueById(idMerchantName);
}

void TRADuBRCode::setMerchantName(const QString &v)
{
    // Folding comes before the cut because it can lengthen the text ("ß" becomes "ss"). In plain
    // ASCII the character count written as the length also equals the UTF-8 byte count.
    SetValueById(idMerchantName, rtl::Trim(ParaASCIIImprimivel(v)).left(25));
}

QString TRADuBRCode::MerchantCity() const
{
    return ValueById(idMerchantCity);
}

void TRADuBRCode::setMerchantCity(const QString &v)
{
    SetValueById(idMerchantCity, rtl::Trim(ParaASCIIImprimivel(v)).left(15));
}

QString TRADuBRCode::PostalCode() const
{
    return ValueById(idPostalCode);
}

void TRADuBRCode::setPostalCode(const QString &v)
{
    SetValueById(idPostalCode, ExtractNumbers(v));
}

QString TRADuBRCode::TxId() const
{
    return m_additionalData.ValueById(subTxId);
}

void TRADuBRCode::setTxId(const QString &v)
{
    const QString txId = rtl::Trim(v);
    if (txId.isEmpty() || txId == kTxIdVazio) {
        m_additionalData.SetValueById(subTxId, kTxIdVazio);
        return;
    }
    if (!m_ignoreErrors) {
        const QString erro = ValidarTxIdCodigo(txId);
        if (!erro.isEmpty())
            throw ERADuPixException(erro);
    }
    m_additionalData.SetValueById(subTxId, txId);
}

void TRADuBRCode::Obrigatorio(bool presente, const QString &campo) const
{
    if (!presente)
        throw ERADuPixException(QStringLiteral("Campo obrigatório, não informado: %1").arg(campo));
}

void TRADuBRCode::VerificarObrigatorios() const
{
    Obrigatorio(PayloadFormatIndicator() != 0, QStringLiteral("PayloadFormatIndicator"));
    // The text is tested rather than the number, because category 0 is a legitimate value here.
    Obrigatorio(!ValueById(idMerchantCategoryCode).isEmpty(), QStringLiteral("MerchantCategoryCode"));
    Obrigatorio(TransactionCurrency() != 0, QStringLiteral("TransactionCurrency"));
    Obrigatorio(!rtl::Trim(CountryCode()).isEmpty(), QStringLiteral("CountryCode"));
    Obrigatorio(!MerchantName().isEmpty(), QStringLiteral("MerchantName"));
    Obrigatorio(!MerchantCity().isEmpty(), QStringLiteral("MerchantCity"));
}

void TRADuBRCode::MontarTemplate(int id, TRADuEMVList &lista, const QString &gui)
{
    if (lista.IsEmpty()) {
        // Drops an element left by an earlier AsString or setAsString call, which would otherwise
        // still be written.
        RemoveById(id);
        return;
    }
    if (!gui.isEmpty())
        lista.SetValueById(subGui, gui);
    // The whole template must fit in 99 characters or SetValueById throws. The PIX identifier
    // takes 4 + 14 = 18 of them, so a URL alone, with its own 4-character header, may have at most
    // 77.
    SetValueById(id, lista.AsString());
}

QString TRADuBRCode::AsString()
{
    if (!m_ignoreErrors)
        VerificarObrigatorios();
    MontarTemplate(idMerchantAccount, m_merchantAccount, QStringLiteral("br.gov.bcb.pix"));
    MontarTemplate(idMerchantAccountOther, m_merchantAccountOther, QStringLiteral("br.com.other"));
    MontarTemplate(idAdditionalData, m_additionalData, QString());
    MontarTemplate(idUnreserved, m_unreserved, QStringLiteral("br.com.other"));

    // The old CRC must not enter the new one. Appending it by hand also keeps it last, since ID 80
    // sorts after 63 in the map.
    RemoveById(idCRC);
    // The CRC covers its own ID and length, "6304", but not its value. The qualified call is
    // needed because the unqualified name would call this method again.
    const QString payload = TRADuEMVList::AsString() + QStringLiteral("6304");
    const QString crc = CRC16(payload);
    SetValueById(idCRC, crc);
    return payload + crc;
}

void TRADuBRCode::setAsString(const QString &texto)
{
    TRADuEMVList::setAsString(texto);
    // An absent template yields an empty text, which clears its list, so nothing from the previous
    // payload survives.
    m_merchantAccount.setAsString(ValueById(idMerchantAccount));
    m_merchantAccountOther.setAsString(ValueById(idMerchantAccountOther));
    m_additionalData.setAsString(ValueById(idAdditionalData));
    m_unreserved.setAsString(ValueById(idUnreserved));
}

TRADuPIXQRCodeDinamico::TRADuPIXQRCodeDinamico()
{
    TRADuPIXQRCodeDinamico::Clear();
}

void TRADuPIXQRCodeDinamico::Clear()
{
    TRADuBRCode::Clear();
    setPointOfInitiationMethod(12);
}

QString TRADuPIXQRCodeDinamico::ValidarTxIdCodigo(const QString &txId) const
{
    // Accepts 26 to 35 characters.
    return ValidarTxId(txId, 35, 26);
}

void TRADuPIXQRCodeDinamico::VerificarObrigatorios() const
{
    Obrigatorio(!URL().isEmpty(), QStringLiteral("URL"));
    TRADuBRCode::VerificarObrigatorios();
}
