#pragma once
// The writer of delimited text lines every register of the EFD file is built
// on: a buffer of finished lines, the field fillers that turn typed values into
// "|"-delimited fields, and the flush that appends the buffer to the file.
// Content problems go to OnError and generation goes on, so one pass reports
// everything that is wrong with a file.
//
// The file is Windows-1252 with CR LF after every line and no byte-order mark.
// Numbers use the comma as decimal separator whatever the regional settings:
// no filler reads the process locale or the program's regional formats.
#include "exceptions.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <functional>

namespace sped {
// A line of a text file in Windows-1252, followed by CR LF. A character the
// code page lacks is written without its accent when that form exists there,
// else as "?"; `trocados` collects the characters replaced.
QByteArray LinhaCp1252(const QString &linha, QString &trocados);
// The same line appended to `dados`.
void AcrescentarLinhaCp1252(QByteArray &dados, const QString &linha, QString &trocados);
} // namespace sped

// Receives the text of every failed content check.
using TErrorEvent = std::function<void(const QString &MsnError)>;
// A block's write hook: may change the line about to be written.
using TWriteRegistroEvent = std::function<void(QString &ALinha)>;

// Errors of the line writer itself (no file name, a non-numeric value).
class ERADuTXTClassErro : public rtl::Exception
{
  public:
    using rtl::Exception::Exception;
};

class TRADuTXTClass
{
  public:
    TRADuTXTClass() = default;
    virtual ~TRADuTXTClass() = default;
    TRADuTXTClass(const TRADuTXTClass &) = delete;
    TRADuTXTClass &operator=(const TRADuTXTClass &) = delete;

    // Lines after which AdicionarLinha flushes the buffer; 0 never flushes on
    // its own. A negative value is kept as 0.
    int LinhasBuffer() const { return m_linhasBuffer; }
    void setLinhasBuffer(int valor);
    const QString &NomeArquivo() const { return m_nomeArquivo; }
    void setNomeArquivo(const QString &valor);
    const QString &Delimitador() const { return m_delimitador; }
    void setDelimitador(const QString &valor) { m_delimitador = valor; }
    bool TrimString() const { return m_trimString; }
    void setTrimString(bool valor) { m_trimString = valor; }
    const QString &CurMascara() const { return m_curMascara; }
    void setCurMascara(const QString &valor) { m_curMascara = valor; }
    // Removes the delimiter from text values, so a text can never add a field.
    bool ReplaceDelimitador() const { return m_replaceDelimitador; }
    void setReplaceDelimitador(bool valor) { m_replaceDelimitador = valor; }

    // Finished lines not yet written, without their line breaks.
    QStringList &Linhas() { return m_linhas; }
    const QStringList &Linhas() const { return m_linhas; }

    TErrorEvent OnError;

    // Adds a line (with a closing delimiter when asked); -1 when it is empty
    // and nothing was added, else its index in Linhas (the index it had before
    // a flush that the line itself caused).
    int AdicionarLinha(const QString &Linha, bool AddDelimiter = true);
    int AdicionarLinha(QString &&Linha, bool AddDelimiter = true);
    // Appends Linhas to NomeArquivo, creating the file when it is missing (its
    // folder is not created). A write that fails leaves both the buffer and
    // the file as they were. With LinhasBuffer > 0 the buffer is emptied after
    // a good write; with 0 the caller empties it.
    void GravarBuffer();
    // Empties the buffer and deletes the file.
    void ReiniciarArquivo();

    void Verificar(bool Condicao, const QString &Msg);
    // Msg with its "%s" and "%d" placeholders filled from Args in order.
    void VerificarFmt(bool Condicao, const QString &Msg, const QVariantList &Args);
    void NotificarErro(const QString &Msg);

    // ---- Field fillers: each gives the delimiter followed by the field. ----

    // An empty text with Nulo gives an empty field. A positive Size cuts a
    // longer text or fills a shorter one on the left with Caracter.
    QString CampoTexto(const QString &Value, int Size = 0, bool Nulo = false,
                       QChar Caracter = QLatin1Char('0'));
    // The same field appended to a line being built.
    void AcrescentarCampoTexto(QString &linha, const QString &Value, int Size = 0, bool Nulo = false,
                               QChar Caracter = QLatin1Char('0'));
    // 0 with Nulo gives an empty field. Filled on the left to Size with
    // Caracter, the sign ahead of the fill.
    QString CampoInteiro(int64_t Value, int Size = 0, bool Nulo = false, QChar Caracter = QLatin1Char('0'));
    // With a mask (Mascara, else CurMascara) other than "#": the value rounded
    // to four places (halves to even) and written with the mask, comma as the
    // decimal separator. With "#" or no mask: Decimal places without
    // separator (12.5 with 2 is 1250), filled to Size like an integer.
    QString CampoNumero(double Value, int Size = 0, int Decimal = 2, bool Nulo = false,
                        QChar Caracter = QLatin1Char('0'), const QString &Mascara = QString());
    // Decimal places with a comma, halves away from zero; 0 with Nulo empty.
    QString CampoDecimal(double Value, int Decimal, bool Nulo = false);
    // The same field appended to a line being built.
    void AcrescentarCampoDecimal(QString &linha, double Value, int Decimal, bool Nulo = false);
    // An invalid or null variant gives an empty field; any other value is
    // written as CampoDecimal would.
    QString CampoDecimalVariant(const QVariant &Value, int Decimal);
    // An invalid or null variant gives an empty field; a non-numeric value
    // raises ERADuTXTClassErro.
    QString CampoNumeroVariant(const QVariant &Value, int Size = 0, int Decimal = 2,
                               QChar Caracter = QLatin1Char('0'), const QString &Mascara = QString());
    // The empty date with Nulo gives an empty field; otherwise the date-time
    // written with Mask ("ddmmyyyy" gives 31012020).
    QString CampoData(const QDateTime &Value, const QString &Mask = QStringLiteral("ddmmyyyy"),
                      bool Nulo = true);
    QString CampoData(const QDate &Value, const QString &Mask = QStringLiteral("ddmmyyyy"), bool Nulo = true);
    // The same fields appended to a line being built.
    void AcrescentarCampoData(QString &linha, const QDateTime &Value, const QString &Mask, bool Nulo);
    void AcrescentarCampoData(QString &linha, const QDate &Value, const QString &Mask, bool Nulo);

  private:
    // A number's text filled to Size like CampoTexto, but with the fill after
    // the sign and never cut: a number that does not fit is written whole,
    // since cutting digits would write another number.
    QString campoNumerico(const QString &digitos, int Size, QChar Caracter);

    int m_linhasBuffer = 0;
    QString m_nomeArquivo;
    QString m_delimitador;
    bool m_trimString = false;
    QString m_curMascara;
    bool m_replaceDelimitador = false;
    QStringList m_linhas;
};
