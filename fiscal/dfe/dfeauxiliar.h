#pragma once
// Small functions of the XML writer and reader: the text filter of every
// written field, the entity decoder of every read field, state codes,
// zero-padded numbers, key checks and the time-zone setting.
#include "radudfeutil.h"

#include <QString>
#include <QVariant>

enum TTimeZoneModoDeteccao : uint8_t { tzSistema, tzDFE, tzManual };

// How date-times find their UTC offset: the workstation's zone, the table of
// the states, or a fixed text such as "-03:00".
class TTimeZoneConf
{
  public:
    TTimeZoneConf() = default;

    TTimeZoneModoDeteccao ModoDeteccao() const { return m_modo; }
    // Any mode but tzManual clears the offset; tzManual without one takes the
    // workstation's current offset.
    void setModoDeteccao(TTimeZoneModoDeteccao modo);
    const QString &TimeZoneStr() const { return m_timeZoneStr; }
    // Only in tzManual; a blank value stores the workstation's offset, any
    // other must read "+hh:mm" or "-hh:mm" (hours -11..+14, minutes 0..59)
    // or rtl::Exception is thrown and the old value stays.
    void setTimeZoneStr(const QString &valor);
    void Assign(const TTimeZoneConf &origem);

  private:
    TTimeZoneModoDeteccao m_modo = tzSistema;
    QString m_timeZoneStr;
};

// The unit's shared instance.
TTimeZoneConf &TimeZoneConf();

// Abbreviation of an IBGE state code ("DF" for 90 and 91); empty when unknown.
QString CodigoParaUF(int codigo);
// The filter applied to every escaped text field the XML writer writes.
QString FiltrarTextoXML(bool RetirarEspacos, const QString &texto, bool RetirarAcentos = true,
                        bool SubstituirQuebrasLinha = false, const QString &QuebraLinha = QString());
// The decoder applied to every text field the XML reader reads: CDATA
// markers taken out (nothing decoded inside), else the five predefined
// entities and every decimal or hexadecimal character reference become their
// characters, each decoded once. A reference to a character XML does not
// allow (NUL among them) raises ERADuException naming its position; text
// that is no reference stays as it is.
QString ParseText(const QString &texto);
QVariant IIf(bool condicao, const QVariant &a, const QVariant &b);
QString IntToStrZero(qint64 valor, int n);
// 1-based position of sub in texto at or after inicio; 0 when absent.
qsizetype PosAPartirDe(const QString &sub, const QString &texto, qsizetype inicio = 1);
bool ValidarChaveAcesso(const QString &chave);
bool ValidarNumerico(const QString &texto);
// The workstation's current offset from UTC, as "-03:00".
QString ObterTimeZoneSistema();

// The same rules as the access-key unit, under this unit's names.
namespace dfeauxiliar {
inline bool GerarDigito(int &digito, const QString &chave)
{
    return ::GerarDigito(digito, chave);
}
inline bool ValidarAAMM(const QString &aamm)
{
    return ::ValidarAAMM(aamm);
}
inline bool ValidarCodigoUF(int codigo)
{
    return ::ValidarCodigoUF(codigo);
}
inline bool ValidarCNPJ(const QString &cnpj)
{
    return ::ValidarCNPJ(cnpj);
}
inline bool ValidarCPF(const QString &cpf)
{
    return ::ValidarCPF(cpf);
}
inline QString ExtrairModeloChaveAcesso(const QString &c)
{
    return ::ExtrairModeloChaveAcesso(c);
}
inline int ExtrairSerieChaveAcesso(const QString &c)
{
    return ::ExtrairSerieChaveAcesso(c);
}
inline int ExtrairTipoEmissaoChaveAcesso(const QString &c)
{
    return ::ExtrairTipoEmissaoChaveAcesso(c);
}
inline QString ExtrairCNPJCPFChaveAcesso(const QString &c)
{
    return ::ExtrairCNPJCPFChaveAcesso(c);
}
} // namespace dfeauxiliar
