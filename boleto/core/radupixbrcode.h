#pragma once
// The PIX BR Code: the EMV merchant-presented payload as tag-length-value
// elements, with its nested templates and the closing CRC.
#include "radupixutil.h"

#include <QString>
#include <cstdint>
#include <map>

// One element: two-digit ID, two-digit length, value of at most 99 characters.
class TRADuTLV
{
  public:
    uint8_t T = 0;

    QString V() const { return m_v; }
    // A longer value is cut to 99 characters.
    void setV(const QString &v);
    QString AsString() const;

  private:
    QString m_v;
};

// Elements keyed by their ID (0 to 99), written in ID order.
class TRADuEMVList
{
  public:
    virtual ~TRADuEMVList() = default;

    QString ValueById(int id) const;
    // An empty value removes the element.
    void SetValueById(int id, const QString &valor);
    void RemoveById(int id);
    bool IsEmpty() const { return m_itens.empty(); }
    int Count() const { return static_cast<int>(m_itens.size()); }
    void ClearItems() { m_itens.clear(); }

    // The elements with a value that is not blank, in ID order.
    QString AsString() const;
    // Replaces the elements by those of a text form.
    void setAsString(const QString &texto);

  private:
    std::map<int, QString> m_itens;
};

class TRADuBRCode : public TRADuEMVList
{
  public:
    TRADuBRCode();

    // Empties every list and puts the defaults back.
    virtual void Clear();

    bool IgnoreErrors() const { return m_ignoreErrors; }
    void setIgnoreErrors(bool v) { m_ignoreErrors = v; }

    int PayloadFormatIndicator() const;
    void setPayloadFormatIndicator(int v);
    int PointOfInitiationMethod() const;
    void setPointOfInitiationMethod(int v);
    QString PixKey() const;
    void setPixKey(const QString &v);
    QString URL() const;
    void setURL(const QString &v);
    int MerchantCategoryCode() const;
    void setMerchantCategoryCode(int v);
    int TransactionCurrency() const;
    void setTransactionCurrency(int v);
    QString CountryCode() const;
    void setCountryCode(const QString &v);
    QString MerchantName() const;
    void setMerchantName(const QString &v);
    QString MerchantCity() const;
    void setMerchantCity(const QString &v);
    QString PostalCode() const;
    void setPostalCode(const QString &v);
    QString TxId() const;
    void setTxId(const QString &v);

    TRADuEMVList &MerchantAccountTemplate() { return m_merchantAccount; }
    TRADuEMVList &MerchantAccountOtherTemplate() { return m_merchantAccountOther; }
    TRADuEMVList &AdditionalDataFieldTemplate() { return m_additionalData; }
    TRADuEMVList &UnreservedTemplate() { return m_unreserved; }

    // The payload with its CRC (element 63 last).
    QString AsString();
    // Reads a payload: the top level, then the four templates.
    void setAsString(const QString &texto);

  protected:
    // Error text of a TXID; the plain code accepts any.
    virtual QString ValidarTxIdCodigo(const QString &) const { return QString(); }
    // Checks the code requires before writing its payload.
    virtual void VerificarObrigatorios() const;
    void Obrigatorio(bool presente, const QString &campo) const;

  private:
    void MontarTemplate(int id, TRADuEMVList &lista, const QString &gui);

    bool m_ignoreErrors = false;
    TRADuEMVList m_merchantAccount;
    TRADuEMVList m_merchantAccountOther;
    TRADuEMVList m_additionalData;
    TRADuEMVList m_unreserved;
};

// The dynamic code: the payment data live at the location URL.
class TRADuPIXQRCodeDinamico : public TRADuBRCode
{
  public:
    TRADuPIXQRCodeDinamico();
    void Clear() override;

  protected:
    QString ValidarTxIdCodigo(const QString &txId) const override;
    void VerificarObrigatorios() const override;
};
