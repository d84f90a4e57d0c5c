/*
 * Turns values into delimited fields, collects finished lines and appends them to a text file in
 * Windows-1252. Each field is written with its delimiter in front, and AdicionarLinha adds the one
 * that closes the line. Lines wait in m_linhas until the buffer limit is reached or GravarBuffer
 * is called, and a failed write puts the file back as it was. The delimiter, trimming and mask
 * settings are shared by the field methods, so they should be fixed before a line is built.
 * Verificar and VerificarFmt send messages to OnError and leave the lines alone.
 */
#include "radutxtclass.h"

#include "cp1252.h"
#include "currency.h"
#include "dfeutil.h"
#include "formatting.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <cmath>

namespace {

// Tells "no value" from a real 0: the variant methods write an empty field for the first and the
// number for the second.
bool varianteVazia(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Judges by the stored type, not the content, so a text such as "12" is not numeric here.
bool varianteNumerica(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

const QString kValorNaoNumerico = QStringLiteral("Parâmetro \"Value\" não possui um valor numérico.");

} // namespace

namespace sped {

// The line's text in Windows-1252, appended to `dados`. A character the code
// page lacks is written without its accent when that form exists there, else
// as "?"; `trocados` collects the characters replaced, so the caller can say so.
void AcrescentarLinhaCp1252(QByteArray &dados, const QString &linha, QString &trocados)
{
    const qsizetype inicio = dados.size();
    // Every character yields exactly one byte, replaced or not, plus two for CR LF. The raw
    // pointer below relies on that to end exactly at the new size.
    dados.resize(inicio + linha.size() + 2);
    char *p = dados.data() + inicio;
    for (QChar c : linha) {
        // Plain ASCII, nearly every character of the file, is its own code.
        if (c.unicode() < 0x80) {
            *p++ = static_cast<char>(c.unicode());
            continue;
        }
        int codigo = rtl::cp1252Code(c);
        if (codigo < 0) {
            const QChar dobrado = dfeutil::CaractereSemAcento(c);
            // Characters without an unaccented form come back as a blank.
            codigo = dobrado != QLatin1Char(' ') ? rtl::cp1252Code(dobrado) : -1;
            if (codigo < 0)
                codigo = '?';
            // Each replaced character is collected once, however often it occurs.
            if (!trocados.contains(c))
                trocados += c;
        }
        *p++ = static_cast<char>(codigo);
    }
    *p++ = '\r';
    *p = '\n';
}

QByteArray LinhaCp1252(const QString &linha, QString &trocados)
{
    QByteArray out;
    AcrescentarLinhaCp1252(out, linha, trocados);
    return out;
}

} // namespace sped

// A limit of 0, which negative values become, turns off automatic flushing and also makes
// GravarBuffer keep its lines; the caller must then clear them or the next flush appends them
// again.
void TRADuTXTClass::setLinhasBuffer(int valor)
{
    m_linhasBuffer = valor < 0 ? 0 : valor;
}

void TRADuTXTClass::setNomeArquivo(const QString &valor)
{
    if (valor != m_nomeArquivo)
        m_nomeArquivo = valor;
}

// Copies the line so that the caller's text survives the moving overload.
int TRADuTXTClass::AdicionarLinha(const QString &Linha, bool AddDelimiter)
{
    return AdicionarLinha(QString(Linha), AddDelimiter);
}

// Returns the line's position in the buffer, or -1 for a line that is empty after trimming, which
// is not added. When the line fills the buffer, the position refers to a line already flushed:
// with a limit of 1000 the thousandth returns 999 and leaves the buffer empty.
int TRADuTXTClass::AdicionarLinha(QString &&Linha, bool AddDelimiter)
{
    QString linha = m_trimString ? std::move(Linha).trimmed() : std::move(Linha);
    if (linha.isEmpty())
        return -1;
    // Added after the empty test and the trimming, so a blank line never turns into a lone
    // delimiter.
    if (AddDelimiter)
        linha += m_delimitador;
    m_linhas.append(std::move(linha));
    const int indice = static_cast<int>(m_linhas.size()) - 1;
    if (m_linhasBuffer > 0 && m_linhas.size() >= m_linhasBuffer)
        GravarBuffer();
    return indice;
}

void TRADuTXTClass::GravarBuffer()
{
    if (m_nomeArquivo.isEmpty())
        throw ERADuTXTClassErro(QStringLiteral("\"NomeArquivo\" não especificado"));

    // Everything is encoded before the file is touched, so a write that fails
    // can be undone whole.
    QByteArray dados;
    // One byte per character and CR LF per line: reserved at once, since
    // growing line by line copies the buffer again and again.
    qsizetype tamanhoDados = 0;
    for (const QString &linha : std::as_const(m_linhas))
        tamanhoDados += linha.size() + 2;
    dados.reserve(tamanhoDados);
    QString trocados;
    for (const QString &linha : std::as_const(m_linhas))
        sped::AcrescentarLinhaCp1252(dados, linha, trocados);

    QFile arquivo(m_nomeArquivo);
    const bool existia = arquivo.exists();
    // WriteOnly alone would truncate an existing file, so ReadWrite is used and the position moved
    // to the end. That lets several writers add to the same file in turn.
    if (!arquivo.open(existia ? QIODevice::ReadWrite : QIODevice::WriteOnly))
        throw ERADuTXTClassErro(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2")
                                    .arg(m_nomeArquivo, arquivo.errorString()));
    const qint64 tamanho = arquivo.size();
    // The flush is part of the test because a full disk may show up only when Qt's own buffer is
    // written out.
    const bool gravou = arquivo.seek(tamanho) && arquivo.write(dados) == dados.size() && arquivo.flush();
    if (!gravou) {
        // Taken before the clean-up below, whose own calls could replace the message.
        const QString erro = arquivo.errorString();
        // The lines stay in the buffer for another try: keep the file as it was.
        if (existia)
            arquivo.resize(tamanho);
        arquivo.close();
        if (!existia)
            QFile::remove(m_nomeArquivo);
        throw ERADuTXTClassErro(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(m_nomeArquivo, erro));
    }
    arquivo.close();
    if (m_linhasBuffer > 0)
        m_linhas.clear();
}

// Drops the waiting lines along with the file, so the next GravarBuffer starts a new one.
void TRADuTXTClass::ReiniciarArquivo()
{
    m_linhas.clear();
    if (!m_nomeArquivo.isEmpty() && QFileInfo::exists(m_nomeArquivo))
        QFile::remove(m_nomeArquivo);
}

void TRADuTXTClass::Verificar(bool Condicao, const QString &Msg)
{
    if (!Condicao)
        NotificarErro(Msg);
}

// Handles only %s, %d and %%, both letters through toString. "%d de %s: 100%%" with 3 and "C100"
// gives "3 de C100: 100%". A missing argument leaves an empty place, a surplus one is ignored, and
// other sequences such as %.2f are copied unchanged.
void TRADuTXTClass::VerificarFmt(bool Condicao, const QString &Msg, const QVariantList &Args)
{
    // A check that holds reports nothing, so its message is not built.
    if (Condicao)
        return;
    QString texto;
    texto.reserve(Msg.size() + 32);
    qsizetype arg = 0;
    for (qsizetype i = 0; i < Msg.size(); ++i) {
        const QChar c = Msg.at(i);
        if (c == QLatin1Char('%') && i + 1 < Msg.size()) {
            const QChar tipo = Msg.at(i + 1);
            if (tipo == QLatin1Char('%')) {
                texto += c;
                ++i;
                continue;
            }
            if (tipo == QLatin1Char('s') || tipo == QLatin1Char('d')) {
                if (arg < Args.size())
                    texto += Args.at(arg).toString();
                ++arg;
                ++i;
                continue;
            }
        }
        texto += c;
    }
    Verificar(Condicao, texto);
}

// Without a handler the message is dropped. Nothing is raised here, so a failed check lets the
// caller go on unless the handler itself throws.
void TRADuTXTClass::NotificarErro(const QString &Msg)
{
    if (OnError)
        OnError(Msg);
}

QString TRADuTXTClass::CampoTexto(const QString &Value, int Size, bool Nulo, QChar Caracter)
{
    QString campo;
    AcrescentarCampoTexto(campo, Value, Size, Nulo, Caracter);
    return campo;
}

// Writes the delimiter, then the text trimmed, cut or filled on the left to Size. With Size 5 and
// "0" as filler "12" becomes "00012"; with Size 3 "ABCDE" becomes "ABC". Size 0 keeps the length.
void TRADuTXTClass::AcrescentarCampoTexto(QString &linha, const QString &Value, int Size, bool Nulo,
                                          QChar Caracter)
{
    linha += m_delimitador;
    // Only the delimiter remains, so the column still exists; without Nulo an empty value is
    // filled up to Size.
    if (Nulo && Value.isEmpty())
        return;
    QStringView texto(Value);
    // A delimiter that is not a blank lies within the trimmed text: the
    // blanks a fixed-width column pads with are not looked through.
    if (m_trimString && m_delimitador.size() == 1 && !m_delimitador.front().isSpace())
        texto = texto.trimmed();
    // Declared outside the block because texto is a view into it until the end of the method.
    QString semDelimitador;
    if (m_replaceDelimitador && !m_delimitador.isEmpty() && texto.contains(m_delimitador)) {
        semDelimitador = Value;
        semDelimitador.remove(m_delimitador);
        texto = semDelimitador;
    }
    // Needed again after the removal, which starts from the untrimmed value and can bare a blank:
    // "A |" becomes "A ".
    if (m_trimString)
        texto = texto.trimmed();
    if (Size > 0) {
        if (texto.size() > Size)
            texto.truncate(Size);
        else if (texto.size() < Size)
            linha.resize(linha.size() + (Size - texto.size()), Caracter);
    }
    linha += texto;
}

// Pads digits to Size with the sign kept in front: "-5" at Size 4 with "0" becomes "-005".
QString TRADuTXTClass::campoNumerico(const QString &digitos, int Size, QChar Caracter)
{
    if (Size <= 0 || digitos.size() == Size)
        return m_delimitador + digitos;
    // Unlike text, a number too long for its column is written whole, since cutting digits would
    // change its value.
    if (digitos.size() > Size)
        return m_delimitador + digitos;
    const bool negativo = digitos.startsWith(QLatin1Char('-'));
    QString texto = digitos.mid(negativo ? 1 : 0);
    texto.prepend(QString(Size - digitos.size(), Caracter));
    if (negativo)
        texto.prepend(QLatin1Char('-'));
    return m_delimitador + texto;
}

QString TRADuTXTClass::CampoInteiro(int64_t Value, int Size, bool Nulo, QChar Caracter)
{
    if (Nulo && Value == 0)
        return m_delimitador;
    return campoNumerico(QString::number(Value), Size, Caracter);
}

// With a mask, Size, Decimal and Caracter have no effect. With "#" the number is fixed width with
// implied decimals: 12.5 with Decimal 2 and Size 8, filled with "0", becomes "00001250".
QString TRADuTXTClass::CampoNumero(double Value, int Size, int Decimal, bool Nulo, QChar Caracter,
                                   const QString &Mascara)
{
    const QString mascara = Mascara.isEmpty() ? m_curMascara : Mascara;
    if (Nulo && Value == 0)
        return m_delimitador;
    if (!mascara.isEmpty() && mascara != QLatin1String("#"))
        return m_delimitador + dfeutil::FormatarCurrBR(rtl::Currency(Value), mascara);

    // Fixed-width number without separator: the decimals are written and the
    // comma taken out.
    const int casas = Decimal < 1 ? 0 : Decimal;
    QString digitos = dfeutil::FormatarDecimal(Value, casas, QLatin1Char(','));
    digitos.remove(QLatin1Char(','));
    // Passing through an integer drops leading zeros and applies Nulo again after rounding: 0.001
    // with Decimal 2 becomes "000", then 0, then an empty field.
    if (Nulo)
        return CampoInteiro(digitos.toLongLong(), Size, true, Caracter);
    return campoNumerico(digitos, Size, Caracter);
}

QString TRADuTXTClass::CampoDecimal(double Value, int Decimal, bool Nulo)
{
    QString campo;
    AcrescentarCampoDecimal(campo, Value, Decimal, Nulo);
    return campo;
}

void TRADuTXTClass::AcrescentarCampoDecimal(QString &linha, double Value, int Decimal, bool Nulo)
{
    linha += m_delimitador;
    // Nulo looks at the value before rounding, so 0.001 with two decimals is still written as
    // "0,00", unlike in CampoNumero without a mask.
    if (Nulo && Value == 0)
        return;
    linha += dfeutil::FormatarDecimal(Value, Decimal < 1 ? 0 : Decimal, QLatin1Char(','));
}

QString TRADuTXTClass::CampoDecimalVariant(const QVariant &Value, int Decimal)
{
    if (varianteVazia(Value))
        return m_delimitador;
    bool ok = false;
    // Accepts whatever converts to a number, including the text "12.5"; CampoNumeroVariant raises
    // for any text.
    const double valor = Value.toDouble(&ok);
    if (!ok)
        throw ERADuTXTClassErro(kValorNaoNumerico);
    return CampoDecimal(valor, Decimal, false);
}

QString TRADuTXTClass::CampoNumeroVariant(const QVariant &Value, int Size, int Decimal, QChar Caracter,
                                          const QString &Mascara)
{
    if (varianteVazia(Value))
        return m_delimitador;
    if (!varianteNumerica(Value))
        throw ERADuTXTClassErro(kValorNaoNumerico);
    return CampoNumero(Value.toDouble(), Size, Decimal, false, Caracter, Mascara);
}

namespace {

// The file's dates are written "ddmmyyyy" nearly always: that mask straight
// into the line, with the fields the general formatting writes for it.
bool dataDdmmyyyy(const QString &mask, const QDate &data, QString &linha)
{
    // A false result leaves the line untouched, so the caller can fall back on the general
    // formatting. The comparison is case-sensitive, and 5 March 2024 gives "05032024".
    if (mask != QLatin1String("ddmmyyyy") || !data.isValid())
        return false;
    int ano = 0, mes = 0, dia = 0;
    data.getDate(&ano, &mes, &dia);
    rtl::AppendNumber(linha, dia, 2);
    rtl::AppendNumber(linha, mes, 2);
    rtl::AppendNumber(linha, ano, 4);
    return true;
}

} // namespace

QString TRADuTXTClass::CampoData(const QDateTime &Value, const QString &Mask, bool Nulo)
{
    QString campo;
    AcrescentarCampoData(campo, Value, Mask, Nulo);
    return campo;
}

QString TRADuTXTClass::CampoData(const QDate &Value, const QString &Mask, bool Nulo)
{
    QString campo;
    AcrescentarCampoData(campo, Value, Mask, Nulo);
    return campo;
}

// An invalid date leaves an empty field only with Nulo; otherwise it goes to FormatDateTime.
void TRADuTXTClass::AcrescentarCampoData(QString &linha, const QDateTime &Value, const QString &Mask, bool Nulo)
{
    linha += m_delimitador;
    if (Nulo && !Value.isValid())
        return;
    if (!dataDdmmyyyy(Mask, Value.date(), linha))
        linha += rtl::FormatDateTime(Mask, Value);
}

void TRADuTXTClass::AcrescentarCampoData(QString &linha, const QDate &Value, const QString &Mask, bool Nulo)
{
    linha += m_delimitador;
    if (Nulo && !Value.isValid())
        return;
    if (!dataDdmmyyyy(Mask, Value, linha))
        linha += rtl::FormatDateTime(Mask, Value);
}
