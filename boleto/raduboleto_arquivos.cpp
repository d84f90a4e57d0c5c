// Remittance and return files of the component: the order of the layout's
// calls, the file names, the recognition of a return file and its messages.
#include "raduboleto.h"
#include "raduboleto_registro.h"
#include "raduutil.h"

#include "platform/rtl/cp1252.h"
#include "platform/rtl/strutils.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const QChar kQuebra = QLatin1Char('\n');

// Position of the first CR or LF at or after `de`, -1 when there is none.
// Remittance entries are hundreds of characters per break: eight characters
// are tested at a time.
qsizetype proximaQuebra(QStringView texto, qsizetype de)
{
    const char16_t *const inicio = texto.utf16();
    const char16_t *const fim = inicio + texto.size();
    const char16_t *p = inicio + de;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16('\r');
    const __m128i lf = _mm_set1_epi16('\n');
    for (; fim - p >= 8; p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int achados = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf)));
        if (achados != 0)
            return (p - inicio) + (__builtin_ctz(static_cast<unsigned>(achados)) >> 1);
    }
#endif
    for (; p < fim; ++p)
        if (*p == u'\r' || *p == u'\n')
            return p - inicio;
    return -1;
}

// Calls f with each line of the text, broken at CR LF, LF or a lone CR; a
// break at the very end does not make an empty last line.
template <typename F> void cadaLinhaDoTexto(QStringView texto, F &&f)
{
    const qsizetype tamanho = texto.size();
    qsizetype inicio = 0;
    for (qsizetype quebra = proximaQuebra(texto, 0); quebra >= 0; quebra = proximaQuebra(texto, inicio)) {
        f(texto.mid(inicio, quebra - inicio));
        inicio = quebra + 1;
        if (texto[quebra] == u'\r' && inicio < tamanho && texto[inicio] == u'\n')
            ++inicio;
    }
    if (inicio < tamanho)
        f(texto.mid(inicio));
}

// Lines of a text broken at CR LF, LF or a lone CR; a break at the very end
// does not make an empty last line.
QStringList separarLinhas(const QString &texto)
{
    QStringList linhas;
    cadaLinhaDoTexto(texto, [&linhas](QStringView linha) { linhas.append(linha.toString()); });
    return linhas;
}

// The lines separarLinhas makes, as views of the text; an empty text is one
// empty line (a record the layout left empty, refused by its length).
template <typename F> void paraCadaLinha(const QString &texto, F &&f)
{
    if (texto.isEmpty()) {
        f(QStringView());
        return;
    }
    cadaLinhaDoTexto(texto, f);
}

// How many lines separarLinhas makes of the text, without making them.
int contarLinhas(const QString &texto)
{
    int linhas = 0;
    cadaLinhaDoTexto(texto, [&linhas](QStringView) { ++linhas; });
    return linhas;
}

} // namespace

// ------------------------------------------------------------------ remittance

QString TRADuBoleto::GerarRemessa(int NumeroRemessa)
{
    if (m_titulos.Count() == 0)
        throw ERADuBoletoException(QStringLiteral("Lista de Boletos está vazia"));
    ValidarDadosCedente();
    if (!QFileInfo(DirArqRemessa).isDir())
        QDir().mkpath(DirArqRemessa);
    if (!QFileInfo(DirArqRemessa).isDir())
        throw ERADuBoletoException(QStringLiteral("Diretório inválido:") + kQuebra + DirArqRemessa);

    QBuffer memoria;
    memoria.open(QIODevice::ReadWrite);
    const QString nome = GerarRemessaStream(NumeroRemessa, memoria);
    if (nome.isEmpty())
        return nome;
    // Written aside and put in place at the end, so a failure never leaves
    // half a file under the bank's name.
    QSaveFile arquivo(nome);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(memoria.data()) != memoria.size() ||
        !arquivo.commit())
        throw ERADuBoletoException(QStringLiteral("Não foi possível gravar o arquivo de remessa:") + kQuebra +
                                   nome);
    return nome;
}

QString TRADuBoleto::GerarRemessaStream(int NumeroRemessa, QIODevice &Stream)
{
    if (m_titulos.Count() == 0)
        throw ERADuBoletoException(QStringLiteral("Lista de Boletos está vazia"));
    ValidarDadosCedente();
    if (m_banco.Numero() == 77) {
        NumeroArquivo = NumeroRemessa;
        NomeArqRemessa.clear();
    }
    const QString nome = NomeArqRemessa.isEmpty() ? m_banco.CalcularNomeArquivoRemessa()
                                                  : JuntarCaminho(DirArqRemessa, NomeArqRemessa);

    QStringList remessa;
    const int tamanho = LayoutRemessa == c240 ? 240 : 400;
    TRADuBancoClass &layout = m_banco.BancoClass();
    layout.RegistrosGravados = 0;
    // Records in a CNAB 240 entry (several joined by CR LF) or added to the
    // CNAB 400 list since `antes`.
    auto contar240 = [&layout](const QString &entrada) { layout.RegistrosGravados += contarLinhas(entrada); };
    auto contar400 = [&layout, &remessa](qsizetype antes) {
        layout.RegistrosGravados += static_cast<int>(remessa.size() - antes);
    };
    if (LayoutRemessa == c240) {
        remessa.append(m_banco.GerarRegistroHeader240(NumeroRemessa));
        contar240(remessa.constLast());
        for (int i = 0; i < m_titulos.Count(); ++i) {
            remessa.append(m_banco.GerarRegistroTransacao240(m_titulos[i]));
            contar240(remessa.constLast());
        }
        remessa.append(m_banco.GerarRegistroTrailler240(remessa));
    } else {
        qsizetype antes = remessa.size();
        m_banco.GerarRegistroHeader400(NumeroRemessa, remessa);
        contar400(antes);
        for (int i = 0; i < m_titulos.Count(); ++i) {
            antes = remessa.size();
            m_banco.GerarRegistroTransacao400(m_titulos[i], remessa);
            contar400(antes);
        }
        m_banco.GerarRegistroTrailler400(remessa);
    }

    // Every record is checked before anything reaches the stream: a record
    // of another length is the layout's fault and would be refused by the
    // bank. Only a header the layout declares of its own length may differ.
    // One buffer for the whole file, its records ended by CR LF and
    // converted as they are appended: a record of its own string and byte
    // array each would spend more on the allocator than on the records.
    // Room for every record and its CR LF; an entry holds records of the
    // layout's length, so no second scan for its breaks is needed.
    qsizetype total = 0;
    for (const QString &entrada : remessa)
        total += entrada.size() + 2 * (entrada.size() / tamanho + 2);
    QByteArray bytes;
    bytes.reserve(total);
    int numero = 0;
    for (const QString &entrada : remessa) {
        // An entry may hold several records; a break inside one splits it too.
        paraCadaLinha(entrada, [&](QStringView registro) {
            ++numero;
            const int esperado =
                numero == 1 && layout.TamanhoRegistroHeader > 0 ? layout.TamanhoRegistroHeader : tamanho;
            // One character is one byte of the file (Windows-1252).
            cnab::ConferirTamanho(registro.size(), esperado, numero);
            cnab::AcrescentarRegistroRemessa(bytes, registro, RemoveAcentosArqRemessa);
            bytes += "\r\n";
        });
    }
    Stream.write(bytes);
    return nome;
}

// ---------------------------------------------------------------------- return

void TRADuBoleto::LerRetorno(QIODevice *Stream)
{
    m_titulos.Clear();

    QString nome = NomeArqRetorno;
    QByteArray bytes;
    if (Stream) {
        Stream->seek(0);
        bytes = Stream->readAll();
    } else {
        if (NomeArqRetorno.isEmpty())
            throw ERADuBoletoException(QStringLiteral("NomeArqRetorno deve ser informado."));
        if (!QFileInfo::exists(nome))
            nome = JuntarCaminho(DirArqRetorno, NomeArqRetorno);
        QFile arquivo(nome);
        if (!QFileInfo(nome).isFile() || !arquivo.open(QIODevice::ReadOnly))
            throw ERADuBoletoException(QStringLiteral("Arquivo não encontrado:") + kQuebra + nome);
        bytes = arquivo.readAll();
    }

    // The bytes go as soon as they are text: a large file is held once as
    // lines while the titles are made, not three times.
    const QStringList linhas = separarLinhas(rtl::fromCp1252(std::exchange(bytes, QByteArray())));
    if (linhas.isEmpty())
        throw ERADuBoletoException(QStringLiteral("O Arquivo de Retorno:") + kQuebra + nome + kQuebra +
                                   QStringLiteral("está vazio.") + kQuebra +
                                   QStringLiteral(" Não há dados para processar"));

    const TLinhaCNAB primeira(linhas.constFirst());
    QString bancoArquivo;
    switch (primeira.Linha().size()) {
    case 240:
        if (primeira.Caractere(143) != QLatin1Char('2'))
            throw ERADuBoletoException(
                nome + kQuebra +
                QStringLiteral("Não é um arquivo de Retorno de cobrança com layout CNAB240"));
        bancoArquivo = primeira.Texto(1, 3);
        LayoutRemessa = c240;
        break;
    case 400:
        if (primeira.Texto(1, 9) != QLatin1String("02RETORNO"))
            throw ERADuBoletoException(
                nome + kQuebra +
                QStringLiteral("Não é um arquivo de Retorno de cobrança com layout CNAB400"));
        bancoArquivo = primeira.Texto(77, 3);
        LayoutRemessa = c400;
        break;
    default:
        throw ERADuBoletoException(
            nome + kQuebra + QStringLiteral("Não é um arquivo de  Retorno de cobrança CNAB240 ou CNAB400"));
    }

    if (bancoArquivo != cnab::NumeroEmDigitos(m_banco.Numero(), 3) &&
        bancoArquivo != cnab::NumeroEmDigitos(m_banco.NumeroCorrespondente(), 3)) {
        if (!LeCedenteRetorno)
            throw ERADuBoletoException(QStringLiteral("Arquivo de retorno de banco diferente do Cedente"));
        m_banco.setTipoCobranca(CodigoBancoToTipoCobranca(static_cast<int>(cnab::Inteiro(bancoArquivo, -1))));
    }

    if (LayoutRemessa == c240)
        m_banco.LerRetorno240(linhas);
    else
        m_banco.LerRetorno400(linhas);
}
