#include "raduboleto_registro.h"

#include "raduboleto_titulo.h"
#include "raduutil.h"
#include "vx_string.h"

#include "platform/rtl/cp1252.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/strutils.h"

#include <QHash>
#include <algorithm>
#include <cstring>

namespace cnab {

QString ZerosAEsquerda(const QString &texto, int tamanho)
{
    if (texto.size() >= tamanho)
        return texto.left(tamanho);
    QString r(tamanho, Qt::Uninitialized);
    char16_t *d = std::fill_n(reinterpret_cast<char16_t *>(r.data()), tamanho - texto.size(), u'0');
    std::copy_n(QStringView(texto).utf16(), texto.size(), d);
    return r;
}

QString BrancosADireita(const QString &texto, int tamanho)
{
    if (texto.size() >= tamanho)
        return texto.left(tamanho);
    QString r(tamanho, Qt::Uninitialized);
    char16_t *d = std::copy_n(QStringView(texto).utf16(), texto.size(), reinterpret_cast<char16_t *>(r.data()));
    std::fill_n(d, tamanho - texto.size(), u' ');
    return r;
}

QString NumeroEmDigitos(qint64 numero, int tamanho)
{
    if (numero < 0 || tamanho <= 0 || tamanho > 19)
        return ZerosAEsquerda(QString::number(numero), tamanho);
    // Written from the right; a number wider than the field keeps its first
    // digits, as the padded text's left part would.
    char16_t digitos[20];
    int n = 0;
    do {
        digitos[19 - n++] = static_cast<char16_t>(u'0' + numero % 10);
        numero /= 10;
    } while (numero > 0);
    if (n >= tamanho)
        return QString(reinterpret_cast<const QChar *>(digitos + 20 - n), tamanho);
    QString r(tamanho, Qt::Uninitialized);
    char16_t *d = std::fill_n(reinterpret_cast<char16_t *>(r.data()), tamanho - n, u'0');
    std::copy_n(digitos + 20 - n, n, d);
    return r;
}

QString SomenteDigitos(const QString &texto)
{
    QString r(texto.size(), Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(r.data());
    const char16_t *s = QStringView(texto).utf16();
    for (const char16_t *fim = s + texto.size(); s < fim; ++s)
        if (*s >= u'0' && *s <= u'9')
            *d++ = *s;
    r.truncate(d - reinterpret_cast<const char16_t *>(r.constData()));
    return r;
}

QString DataEmDigitos(const QDate &data, int digitosAno)
{
    if (!data.isValid() || data.year() < 1 || data.year() > 9999)
        return QString();
    int dia = 0;
    int mes = 0;
    int ano = 0;
    data.getDate(&ano, &mes, &dia);
    const int largura = digitosAno == 2 ? 6 : 8;
    QString r(largura, Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(r.data());
    d[0] = static_cast<char16_t>(u'0' + dia / 10);
    d[1] = static_cast<char16_t>(u'0' + dia % 10);
    d[2] = static_cast<char16_t>(u'0' + mes / 10);
    d[3] = static_cast<char16_t>(u'0' + mes % 10);
    for (int i = largura - 1; i >= 4; --i, ano /= 10)
        d[i] = static_cast<char16_t>(u'0' + ano % 10);
    return r;
}

qint64 Centavos(rtl::Currency valor)
{
    // The fixed-point value holds ten-thousandths: two places to drop.
    const qint64 raw = valor.raw();
    const qint64 absoluto = raw < 0 ? -raw : raw;
    qint64 inteiro = absoluto / 100;
    const qint64 resto = absoluto % 100;
    if (resto > 50 || (resto == 50 && inteiro % 2 != 0))
        ++inteiro;
    return raw < 0 ? -inteiro : inteiro;
}

qint64 Centavos(double valor)
{
    return Centavos(rtl::Currency(valor));
}

QString MontarRegistro(std::span<const TCampoCNAB> campos, std::span<const QString> valores)
{
    QString r;
    AcrescentarRegistro(r, campos, valores);
    return r;
}

void AcrescentarRegistro(QString &r, std::span<const TCampoCNAB> campos, std::span<const QString> valores)
{
    qsizetype total = 0;
    for (const TCampoCNAB &c : campos)
        total += c.Tamanho > 0 ? c.Tamanho : 0;
    // The record is written into its final buffer field by field: a padded
    // copy of each field, or an append per field, would cost more than the
    // record itself. A text that already holds records grows by this one.
    const qsizetype antes = r.size();
    r.resize(antes + total);
    char16_t *d = reinterpret_cast<char16_t *>(r.data()) + antes;
    // A field that fails leaves the text as it was.
    struct TDesfazer
    {
        QString &Texto;
        qsizetype Tamanho;
        bool Feito = false;
        ~TDesfazer()
        {
            if (!Feito)
                Texto.truncate(Tamanho);
        }
    } desfazer{r, antes};
    for (const TCampoCNAB &c : campos) {
        const int largura = c.Tamanho > 0 ? c.Tamanho : 0;
        QStringView valor;
        QLatin1StringView fixo;
        if (c.Fixo)
            fixo = QLatin1StringView(c.Fixo);
        else if (c.Fonte >= 0 && static_cast<size_t>(c.Fonte) < valores.size())
            valor = valores[static_cast<size_t>(c.Fonte)];
        const qsizetype tamanho = c.Fixo ? fixo.size() : valor.size();
        auto copiar = [&](qsizetype n) {
            if (c.Fixo)
                for (qsizetype i = 0; i < n; ++i)
                    *d++ = static_cast<unsigned char>(fixo[i].toLatin1());
            else
                d = std::copy_n(valor.utf16(), n, d);
        };
        auto encher = [&] { d = std::fill_n(d, largura - tamanho, static_cast<char16_t>(c.Preenche)); };
        if (c.Preenche == '\0') {
            if (tamanho != c.Tamanho)
                throw ERADuBoletoException(
                    QStringLiteral("Campo das posições %1 a %2 do registro com %3 caracteres: \"%4\"")
                        .arg(c.Inicio)
                        .arg(c.Fim())
                        .arg(tamanho)
                        .arg(c.Fixo ? QString(fixo) : valor.toString()));
            copiar(tamanho);
        } else if (tamanho >= largura) {
            copiar(largura);
        } else if (c.Tipo == '9') {
            encher();
            copiar(tamanho);
        } else {
            copiar(tamanho);
            encher();
        }
    }
    desfazer.Feito = true;
}

void LerRegistro(std::span<const TCampoCNAB> campos, const QString &linha, std::span<QString> valores)
{
    for (const TCampoCNAB &c : campos)
        if (c.Fonte >= 0 && static_cast<size_t>(c.Fonte) < valores.size())
            valores[static_cast<size_t>(c.Fonte)] = linha.mid(c.Inicio - 1, c.Tamanho);
}

void ConferirTamanho(qsizetype caracteres, int tamanho, int numeroRegistro)
{
    if (caracteres == tamanho)
        return;
    const QString exigido = tamanho == 240 || tamanho == 400
                                ? QStringLiteral("o layout CNAB%1 exige %1.").arg(tamanho)
                                : QStringLiteral("o layout exige %1 neste registro.").arg(tamanho);
    throw ERADuBoletoException(QStringLiteral("O registro %1 do arquivo de remessa tem %2 caracteres; %3")
                                   .arg(numeroRegistro)
                                   .arg(caracteres)
                                   .arg(exigido));
}

namespace {

// Plain letter of each Latin-1 character from 0xC0 to 0xFF.
constexpr char16_t kLatin1Simples[] = u"AAAAAAACEEEEIIIIDNOOOOOx0UUUUYbB"
                                      u"aaaaaaaceeeeiiiiono"
                                      u"oooo/0uuuuyby";

char16_t simplesRemessa(char16_t u)
{
    if (u >= 0xC0 && u <= 0xFF)
        return kLatin1Simples[u - 0xC0];
    if (!(u >= 32 && u <= 126) && u != 8 && u != 10 && u != 13)
        return u' ';
    return u;
}

} // namespace

QString TextoArquivoRemessa(const QString &texto)
{
    QString r = texto;
    for (QChar &c : r)
        c = QChar(simplesRemessa(c.unicode()));
    return r;
}

void AcrescentarRegistroRemessa(QByteArray &arquivo, QStringView registro, bool semAcentos)
{
    if (!semAcentos) {
        rtl::appendCp1252(arquivo, registro);
        return;
    }
    // Folded text is plain ASCII: one byte per character, as it stands.
    const qsizetype at = arquivo.size();
    arquivo.resize(at + registro.size());
    char *d = arquivo.data() + at;
    for (const QChar c : registro)
        *d++ = static_cast<char>(simplesRemessa(c.unicode()));
}

namespace {

bool apenasDigitos(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

int anoCompleto(int aa)
{
    const int atual = DataAtual().year();
    const int inicio = atual - 50;
    int ano = inicio - inicio % 100 + aa;
    if (ano < inicio)
        ano += 100;
    return ano;
}

QDate montarData(int dia, int mes, int ano)
{
    QDate d;
    if (!rtl::TryEncodeDate(ano, mes, dia, d))
        return QDate();
    return d;
}

} // namespace

qint64 Inteiro(const QString &campo, qint64 padrao)
{
    const QString t = rtl::Trim(campo);
    // At most 18 digits, so the value always fits.
    if (!apenasDigitos(t) || t.size() > 18)
        return padrao;
    return t.toLongLong();
}

namespace {

// The return line a walker is reading (1-based, 0 outside a walk) and the
// file's name, so that a value or date of the line that is no number stops
// the reading with both instead of becoming zero.
thread_local int t_linhaRetorno = 0;
thread_local const QString *t_arquivoRetorno = nullptr;
thread_local QStringList *t_linhasRetorno = nullptr;
thread_local int t_larguraRetorno = 0;

void recusarNaoNumero(const QString &campo, const char *oQue)
{
    if (t_linhaRetorno <= 0)
        return;
    const QString t = rtl::Trim(campo);
    if (t.isEmpty() || apenasDigitos(t))
        return;
    const QString arquivo = t_arquivoRetorno ? *t_arquivoRetorno : QString();
    throw ELinhaRecusada(QStringLiteral("Linha %1 do arquivo de retorno%2: %3 \"%4\" não é um número")
                             .arg(t_linhaRetorno)
                             .arg(arquivo.isEmpty() ? QString() : QStringLiteral(" ") + arquivo,
                                  QString::fromUtf8(oQue), campo));
}

// Marks the line being read for the time of one walker's call.
class TLinhaEmLeitura
{
  public:
    explicit TLinhaEmLeitura(int numero) : m_anterior(t_linhaRetorno) { t_linhaRetorno = numero; }
    ~TLinhaEmLeitura() { t_linhaRetorno = m_anterior; }
    TLinhaEmLeitura(const TLinhaEmLeitura &) = delete;
    TLinhaEmLeitura &operator=(const TLinhaEmLeitura &) = delete;

  private:
    int m_anterior;
};

} // namespace

TArquivoRetornoEmLeitura::TArquivoRetornoEmLeitura(const QString &arquivo, QStringList *linhas, int largura)
    : m_anterior(t_arquivoRetorno), m_linhasAnteriores(t_linhasRetorno), m_larguraAnterior(t_larguraRetorno)
{
    t_arquivoRetorno = &arquivo;
    t_linhasRetorno = linhas;
    t_larguraRetorno = largura;
}

TArquivoRetornoEmLeitura::~TArquivoRetornoEmLeitura()
{
    t_arquivoRetorno = m_anterior;
    t_linhasRetorno = m_linhasAnteriores;
    t_larguraRetorno = m_larguraAnterior;
}

namespace {

// A detail record of the file being read, by the layout's record types.
bool linhaDeDetalhe(const QStringList &linhas, qsizetype indice)
{
    if (indice < 1 || indice >= linhas.size())
        return false;
    const QString &linha = linhas.at(indice);
    if (t_larguraRetorno == 400)
        return !linha.startsWith(QLatin1Char('9'));
    if (t_larguraRetorno == 240)
        return linha.size() >= 8 && linha.at(7) == QLatin1Char('3');
    return false;
}

} // namespace

TDetalheEmLeitura::TDetalheEmLeitura(const QStringList &linhas, qsizetype indice) : m_anterior(t_linhaRetorno)
{
    // Only the file's own reading; a reader called on a list of its own
    // keeps its own handling.
    if (t_arquivoRetorno == nullptr || t_linhasRetorno != &linhas)
        return;
    // A line that is no detail (a header or trailer read in the same loop,
    // the trailer where a detail's second line was expected) is read as
    // before, and never under another line's number.
    t_linhaRetorno = linhaDeDetalhe(linhas, indice) ? static_cast<int>(indice + 1) : 0;
}

TDetalheEmLeitura::~TDetalheEmLeitura()
{
    t_linhaRetorno = m_anterior;
}

TDetalheEmLeitura::TDetalheEmLeitura(const QStringList &linhas, qsizetype indice, TQualquerRegistro)
    : m_anterior(t_linhaRetorno)
{
    if (t_arquivoRetorno == nullptr || t_linhasRetorno != &linhas || indice < 0 || indice >= linhas.size())
        return;
    t_linhaRetorno = static_cast<int>(indice + 1);
}

void ConferirCampo(const QString &campo, const char *nome)
{
    recusarNaoNumero(campo, nome);
}

qint64 InteiroDoCampo(const QString &campo, const char *nome)
{
    recusarNaoNumero(campo, nome);
    return Inteiro(campo, 0);
}

QDate DataDoCampo(const QString &campo, const char *nome)
{
    recusarNaoNumero(campo, nome);
    return Data(campo);
}

rtl::Currency Valor(const QString &campo)
{
    recusarNaoNumero(campo, "o valor");
    // Up to 15 digits of cents keep the amount inside the fixed-point range.
    const qint64 centavos = rtl::Trim(campo).size() > 15 ? 0 : Inteiro(campo, 0);
    return rtl::Currency::fromRaw(centavos * 100);
}

QDate Data(const QString &campo)
{
    ConferirData(campo);
    // Read digit by digit: return files carry three or four dates a title, and
    // cutting and converting each piece as a text of its own cost a third of
    // the reading.
    const qsizetype tamanho = campo.size();
    if ((tamanho != 6 && tamanho != 8) || !apenasDigitos(campo))
        return QDate();
    const char16_t *c = reinterpret_cast<const char16_t *>(campo.utf16());
    const int dia = (c[0] - u'0') * 10 + (c[1] - u'0');
    const int mes = (c[2] - u'0') * 10 + (c[3] - u'0');
    const int ano = tamanho == 6 ? anoCompleto((c[4] - u'0') * 10 + (c[5] - u'0'))
                                 : ((c[4] - u'0') * 10 + (c[5] - u'0')) * 100 + (c[6] - u'0') * 10 + (c[7] - u'0');
    return montarData(dia, mes, ano);
}

void ConferirData(const QString &campo)
{
    recusarNaoNumero(campo, "a data");
}

QDate DataDeTexto(const QString &texto)
{
    if (t_linhaRetorno > 0) {
        // The field as the file wrote it: the pieces without their bars.
        QString campo = texto;
        campo.remove(QLatin1Char('/'));
        ConferirData(campo);
    }
    QStringView resto = QStringView(texto).trimmed();
    QStringView partes[3];
    for (int i = 0; i < 3; ++i) {
        const qsizetype barra = i < 2 ? resto.indexOf(QLatin1Char('/')) : resto.size();
        if (barra < 0)
            return QDate();
        partes[i] = resto.left(barra);
        resto = i < 2 ? resto.mid(barra + 1) : QStringView();
        if (!apenasDigitos(partes[i]))
            return QDate(); // also a fourth piece: its '/' is no digit
    }
    if (partes[2].size() > 2 && partes[2].size() != 4)
        return QDate();
    auto numero = [](QStringView p) { // leading zeros allowed; a huge number stays out of range
        int v = 0;
        for (const QChar c : p)
            v = std::min(v * 10 + (c.unicode() - u'0'), 100000);
        return v;
    };
    const int ano = numero(partes[2]);
    return montarData(numero(partes[0]), numero(partes[1]), partes[2].size() <= 2 ? anoCompleto(ano) : ano);
}

std::span<const TCampoCNAB> TabelaPeloNome(std::span<const TTabelaCNAB> tabelas, const char *nome)
{
    for (const TTabelaCNAB &t : tabelas)
        if (std::strcmp(t.Nome, nome) == 0)
            return t.Campos;
    return {};
}

} // namespace cnab

// ------------------------------------------------------------------ TLinhaCNAB

namespace {

// The field's characters within the line; empty past its end.
QStringView campoDaLinha(const QString &linha, int inicio, int tamanho)
{
    if (inicio < 1 || tamanho <= 0 || inicio > linha.size())
        return QStringView();
    return QStringView(linha).mid(inicio - 1, std::min<qsizetype>(tamanho, linha.size() - (inicio - 1)));
}

} // namespace

QString TLinhaCNAB::Texto(int inicio, int tamanho) const
{
    const QStringView campo = campoDaLinha(m_linha, inicio, tamanho);
    if (campo.isEmpty())
        return inicio < 1 || tamanho <= 0 ? QString() : m_linha.mid(inicio - 1, tamanho);
    // A long field as the line's own piece (the whole line shares its text).
    if (campo.size() > cnab::kTextoCurtoMaximo)
        return m_linha.mid(inicio - 1, tamanho);
    return cnab::TextoCurto(campo);
}

QString TLinhaCNAB::Aparado(int inicio, int tamanho) const
{
    const QStringView campo = campoDaLinha(m_linha, inicio, tamanho);
    qsizetype b = 0, e = campo.size();
    while (b < e && campo[b].unicode() <= ' ')
        ++b;
    while (e > b && campo[e - 1].unicode() <= ' ')
        --e;
    if (b == e)
        return rtl::Trim(Texto(inicio, tamanho));
    return cnab::TextoCurto(campo.mid(b, e - b));
}

QChar TLinhaCNAB::Caractere(int posicao) const
{
    if (posicao < 1 || posicao > m_linha.size())
        return QLatin1Char(' ');
    return m_linha.at(posicao - 1);
}

qint64 TLinhaCNAB::Inteiro(int inicio, int tamanho, qint64 padrao) const
{
    return cnab::Inteiro(Texto(inicio, tamanho), padrao);
}

rtl::Currency TLinhaCNAB::Valor(int inicio, int tamanho) const
{
    return cnab::Valor(Texto(inicio, tamanho));
}

QDate TLinhaCNAB::Data(int inicio, int tamanho) const
{
    const QString campo = Texto(inicio, tamanho);
    return campo.size() == tamanho ? cnab::Data(campo) : QDate();
}

// ---------------------------------------------------------------- code tables

namespace cnab {

TRADuTipoOcorrencia OcorrenciaDoCodigo(std::span<const TCodigoOcorrenciaCNAB> tabela, int codigo,
                                       TRADuTipoOcorrencia padrao)
{
    for (const TCodigoOcorrenciaCNAB &l : tabela)
        if (l.Codigo == codigo)
            return l.Tipo;
    return padrao;
}

QString CodigoDaOcorrencia(std::span<const TCodigoOcorrenciaCNAB> tabela, TRADuTipoOcorrencia tipo,
                           int digitos)
{
    for (const TCodigoOcorrenciaCNAB &l : tabela)
        if (l.Tipo == tipo)
            return NumeroEmDigitos(l.Codigo, digitos);
    return QString();
}

QString TextoDoCodigo(std::span<const TTextoCodigoCNAB> tabela, const QString &codigo, const QString &padrao)
{
    for (const TTextoCodigoCNAB &l : tabela)
        if (codigo == QLatin1String(l.Codigo))
            return TextoDeTabela(l.Texto);
    return padrao;
}

} // namespace cnab

// ------------------------------------------------------------------ walkers

namespace cnab {

qint64 InteiroEstrito(const QString &campo, int numeroLinha)
{
    const QString t = rtl::Trim(campo);
    if (!apenasDigitos(t) || t.size() > 18)
        throw rtl::EConvertError(
            QStringLiteral("'%1' não é um número inteiro válido (linha %2 do arquivo de retorno)")
                .arg(campo)
                .arg(numeroLinha));
    return t.toLongLong();
}

int LarguraDoRetorno(const QString &header)
{
    const qsizetype n = header.size();
    return n == 240 || n == 400 ? static_cast<int>(n) : 0;
}

namespace {

struct TCampoConferido
{
    int Inicio;
    int Tamanho;
    bool Data; // a date may be left blank
    const char *Nome;
};

// The record sequence is in the same place in every bank's layout; the
// value and date fields are not (banks move and pad them), so their strict
// reading belongs to each layout's reader.
constexpr TCampoConferido kSequencia400{395, 6, false, "sequencial do registro"};
constexpr TCampoConferido kSequencia240{9, 5, false, "sequencial do registro no lote"};

QString arquivoDaLinha(const QString &arquivo)
{
    return arquivo.isEmpty() ? QStringLiteral("do arquivo de retorno")
                             : QStringLiteral("do arquivo de retorno ") + arquivo;
}

void conferirCampoRetorno(const QString &linha, const TCampoConferido &c, qsizetype indice, const QString &arquivo)
{
    const QStringView campo = QStringView(linha).sliced(c.Inicio - 1, c.Tamanho);
    if (apenasDigitos(campo) || (c.Data && campo.trimmed().isEmpty()))
        return;
    throw ELinhaRecusada(QStringLiteral("Linha %1 %2: o campo %3 (posições %4 a %5) não é um número: \"%6\"")
                             .arg(indice + 1)
                             .arg(arquivoDaLinha(arquivo), QString::fromUtf8(c.Nome))
                             .arg(c.Inicio)
                             .arg(c.Inicio + c.Tamanho - 1)
                             .arg(campo.toString()));
}

// A detail line longer than its layout: blanks past the width are dropped
// (an editor's or a mailer's padding), anything else refuses the line, since
// the fields the bank meant are then not where the layout reads them.
void conferirExcessoRetorno(QString &linha, int largura, qsizetype indice, const QString &arquivo)
{
    if (linha.size() <= largura)
        return;
    const QStringView excesso = QStringView(linha).sliced(largura);
    for (const QChar c : excesso)
        if (c != QLatin1Char(' '))
            throw ELinhaRecusada(
                QStringLiteral(
                    "Linha %1 %2: a linha tem %3 caracteres; o layout CNAB%4 exige %4, e o que passa "
                    "deles não está em branco: \"%5\"")
                    .arg(indice + 1)
                    .arg(arquivoDaLinha(arquivo))
                    .arg(linha.size())
                    .arg(largura)
                    .arg(TrechoParaMensagem(excesso.toString())));
    linha.truncate(largura);
}

} // namespace

namespace {

[[noreturn]] void recusarRegistro(qsizetype indice, const QString &arquivo, const QString &motivo)
{
    throw ELinhaRecusada(
        QStringLiteral("Linha %1 %2: %3").arg(indice + 1).arg(arquivoDaLinha(arquivo), motivo));
}

// A line after the file's trailer that has the shape of a record (a record
// type the layout knows and digits where every record of it keeps its
// sequence): the file goes on past its trailer, and those records would be
// left unread. An end-of-file mark or a blank line is no record.
bool pareceRegistro(const QString &linha, int largura)
{
    if (linha.size() < largura)
        return false;
    if (largura == 400)
        return linha.at(0).isDigit() && apenasDigitos(QStringView(linha).sliced(394, 6));
    return apenasDigitos(QStringView(linha).first(8));
}

// The shortest a detail line can be and still hold all it had once its
// trailing blanks were lost. A CNAB 400 detail ends with its sequence. The
// CNAB 240 segments T and U carry their amounts and dates up to these
// positions in every bank's layout (the T's fee, the U's occurrence date);
// past them come codes and areas a bank may leave blank. The other segments
// may be blank after their letter.
qsizetype minimoDoDetalhe(const QString &linha, int largura)
{
    if (largura == 400)
        return 400;
    const QChar segmento = linha.size() >= 14 ? linha.at(13) : QChar();
    if (segmento == QLatin1Char('T'))
        return 208;
    if (segmento == QLatin1Char('U'))
        return 145;
    return 14;
}

} // namespace

int PrepararLinhasRetorno(QStringList &linhas, int largura, const QString &arquivo)
{
    if (!linhas.isEmpty() && linhas[0].size() < largura)
        linhas[0].resize(largura, QLatin1Char(' '));
    // The records up to the trailer; what follows it (an end-of-file mark, a
    // blank line) is not read, but a record there refuses the file.
    qsizetype trailer = -1;
    // CNAB 240: the segment T whose U is still to come, and whether the
    // record before was a T or a U (the only ones a U may follow).
    qsizetype segmentoT = -1;
    bool depoisDeT = false;
    auto semU = [&] {
        if (segmentoT >= 0)
            recusarRegistro(segmentoT, arquivo,
                            QStringLiteral("o segmento T não é seguido do segmento U do seu título"));
    };
    // The last record of the file, for a file that ends without its trailer.
    qsizetype ultima = 0;
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        QString &linha = linhas[i];
        if (linha.trimmed().isEmpty())
            continue;
        ultima = i;
        if (trailer >= 0) {
            if (linha.size() < largura)
                linha.resize(largura, QLatin1Char(' '));
            // CNAB 400 files of some banks carry a "9" line before their
            // last one, and their readers go past it; the walker checks
            // what follows the trailer it stops at (PercorrerRetorno400).
            if (largura == 240 && pareceRegistro(linha, largura))
                recusarRegistro(i, arquivo,
                                QStringLiteral("há um registro depois do trailer do arquivo (linha %1)")
                                    .arg(trailer + 1));
            continue;
        }
        const bool detalhe = largura == 400 ? !linha.startsWith(QLatin1Char('9'))
                                            : linha.size() >= 8 && linha.at(7) == QLatin1Char('3');
        if (linha.size() < largura) {
            // A header or a trailer that lost its trailing blanks holds all
            // it had; so does a detail whose blank tail went, but one that
            // ends before its values and dates were cut off.
            if (detalhe && linha.size() < minimoDoDetalhe(linha, largura))
                recusarRegistro(i, arquivo,
                                QStringLiteral("a linha tem %1 caracteres; o layout CNAB%2 exige %2: o "
                                               "registro foi cortado")
                                    .arg(linha.size())
                                    .arg(largura));
            linha.resize(largura, QLatin1Char(' '));
        }
        if (largura == 400) {
            if (!detalhe) {
                trailer = i;
                continue;
            }
            // A record whose type is no digit cannot be told from a title.
            if (linha.at(0) < QLatin1Char('0') || linha.at(0) > QLatin1Char('9'))
                recusarRegistro(i, arquivo,
                                QStringLiteral("o tipo de registro \"%1\" (posição 1) não é de um registro "
                                               "CNAB400")
                                    .arg(linha.at(0)));
            conferirExcessoRetorno(linha, largura, i, arquivo);
            conferirCampoRetorno(linha, kSequencia400, i, arquivo);
            continue;
        }
        const QChar tipo = linha.at(7);
        if (tipo < QLatin1Char('0') || tipo > QLatin1Char('9'))
            recusarRegistro(
                i, arquivo,
                QStringLiteral("o tipo de registro \"%1\" (posição 8) não é de um registro CNAB240")
                    .arg(tipo));
        if (tipo != QLatin1Char('3')) {
            // A batch's or the file's header or trailer, or a record of the
            // bank's own between them: a title's T and U are over.
            semU();
            segmentoT = -1;
            depoisDeT = false;
            if (tipo == QLatin1Char('9'))
                trailer = i;
            continue;
        }
        conferirExcessoRetorno(linha, largura, i, arquivo);
        conferirCampoRetorno(linha, kSequencia240, i, arquivo);
        // The segments of a return: T opens a title, U, W and Y complete it.
        // Any other letter is a record no reader can place: taken for one
        // of these, it would lose its title or fill another's.
        const QChar segmento = linha.at(13);
        if (!QStringLiteral("TUWY").contains(segmento))
            recusarRegistro(
                i, arquivo,
                QStringLiteral("o segmento \"%1\" (posição 14) não é um segmento de retorno CNAB240 "
                               "(T, U, W ou Y)")
                    .arg(segmento));
        if (segmento == QLatin1Char('T')) {
            semU();
            segmentoT = i;
            depoisDeT = true;
            continue;
        }
        if (segmento == QLatin1Char('U')) {
            if (!depoisDeT)
                recusarRegistro(
                    i, arquivo,
                    QStringLiteral("o segmento U não vem logo depois do segmento T do seu título"));
            segmentoT = -1;
        }
        depoisDeT = false;
    }
    semU();
    return trailer >= 0 ? 0 : static_cast<int>(ultima + 1);
}

namespace {

// The file's own list when the walker reads it and nothing else shares it:
// its lines may then be let go of as they are read.
QStringList *linhasQueSePodemSoltar(const QStringList &linhas)
{
    return t_linhasRetorno == &linhas && t_linhasRetorno->isDetached() ? t_linhasRetorno : nullptr;
}

} // namespace

QString TextoDeTabela(const char *texto)
{
    // Keyed by address: the tables' texts live as long as the program.
    thread_local QHash<const char *, QString> textos;
    auto it = textos.constFind(texto);
    if (it == textos.constEnd())
        it = textos.insert(texto, QString::fromUtf8(texto));
    return *it;
}

QString TextoCurto(QStringView campo)
{
    // The key: the length and up to seven Latin-1 characters, a byte each.
    // Enough for the codes of any layout; the values of a field that is
    // not a code (a sequence, a number) stop filling it there.
    constexpr qsizetype kEntradas = 2048;
    if (campo.size() > kTextoCurtoMaximo)
        return campo.toString();
    quint64 chave = static_cast<quint64>(campo.size());
    for (qsizetype i = 0; i < campo.size(); ++i) {
        const char16_t c = campo[i].unicode();
        if (c == 0 || c > 0xFF)
            return campo.toString();
        chave |= static_cast<quint64>(c) << (8 * (i + 1));
    }
    thread_local QHash<quint64, QString> textos;
    if (auto it = textos.constFind(chave); it != textos.constEnd())
        return *it;
    QString texto = campo.toString();
    if (textos.size() < kEntradas)
        textos.insert(chave, texto);
    return texto;
}

void SoltarLinhaAnterior(const QStringList &linhas, qsizetype indice)
{
    if (QStringList *soltar = linhasQueSePodemSoltar(linhas);
        soltar && indice > 1 && indice <= soltar->size())
        (*soltar)[indice - 1] = QString();
}

namespace {

// The walker stops at the trailer: a title record after it would be left
// out without a word, so the file is refused instead.
void conferirDepoisDoTrailer400(const QStringList &linhas, qsizetype trailer, const QString &tiposDetalhe)
{
    for (qsizetype i = trailer + 1; i < linhas.size(); ++i) {
        const QString &linha = linhas.at(i);
        if (!linha.isEmpty() && tiposDetalhe.contains(linha.at(0)) && pareceRegistro(linha, 400))
            recusarRegistro(i, t_arquivoRetorno ? *t_arquivoRetorno : QString(),
                            QStringLiteral("há um registro de título depois do trailer do arquivo (linha %1)")
                                .arg(trailer + 1));
    }
}

} // namespace

void PercorrerRetorno400(const QStringList &linhas, const TPercurso400 &percurso)
{
    QStringList *soltar = linhasQueSePodemSoltar(linhas);
    TRADuTitulo *atual = nullptr;
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QString &linha = linhas.at(i);
        const int numero = static_cast<int>(i + 1);
        if (linha.startsWith(QLatin1Char('9'))) {
            conferirDepoisDoTrailer400(linhas, i, percurso.TiposDetalhe);
            return;
        }
        {
            const TLinhaEmLeitura emLeitura(numero);
            if (!linha.isEmpty() && percurso.TiposDetalhe.contains(linha.at(0))) {
                TRADuTitulo *titulo = percurso.Detalhe ? percurso.Detalhe(linha, numero) : nullptr;
                if (titulo)
                    atual = titulo;
            } else if (percurso.Outro) {
                percurso.Outro(linha, numero, atual);
            }
        }
        if (soltar)
            (*soltar)[i] = QString();
    }
}

void PercorrerRetorno240(const QStringList &linhas, const TPercurso240 &percurso)
{
    QStringList *soltar = linhasQueSePodemSoltar(linhas);
    TRADuTitulo *atual = nullptr;
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QString &linha = linhas.at(i);
        const int numero = static_cast<int>(i + 1);
        const QChar tipo = linha.size() >= 8 ? linha.at(7) : QChar();
        if (tipo == QLatin1Char('9'))
            return;
        if (tipo != QLatin1Char('3'))
            continue;
        {
            const TLinhaEmLeitura emLeitura(numero);
            const QChar segmento = linha.size() >= 14 ? linha.at(13) : QChar();
            if (segmento == QLatin1Char('T'))
                atual = percurso.SegmentoT ? percurso.SegmentoT(linha, numero) : nullptr;
            else if (atual && percurso.Segmento)
                percurso.Segmento(segmento, linha, numero, *atual);
        }
        if (soltar)
            (*soltar)[i] = QString();
    }
}

} // namespace cnab
