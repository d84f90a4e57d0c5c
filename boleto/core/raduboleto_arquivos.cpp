// Remittance and return files of the component: the order of the layout's
// calls, the file names, the recognition of a return file and its messages.
#include "raduboleto.h"
#include "raduboleto_registro.h"
#include "raduutil.h"

#include "platform/rtl/cp1252.h"
#include "platform/rtl/savefile.h"
#include "platform/rtl/strutils.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// Lines of a return file broken at CR LF, LF or a lone CR (a break at the
// very end does not make an empty last line), read in blocks that end at a
// break: the file is never held whole, as bytes or as one text, beside its
// lines.
QStringList lerLinhas(QIODevice &origem)
{
    constexpr qint64 kBloco = qint64(1) << 20;
    QStringList linhas;
    QByteArray pendente;
    for (bool fim = false; !fim;) {
        const QByteArray lido = origem.read(kBloco);
        fim = lido.isEmpty();
        pendente += lido;
        qsizetype corte = pendente.size();
        if (!fim) {
            // A CR that ends the block may be the first half of a CR LF.
            corte = pendente.lastIndexOf('\n') + 1;
            if (corte == 0 && pendente.size() >= 2)
                corte = pendente.lastIndexOf('\r', pendente.size() - 2) + 1;
        }
        if (corte == 0)
            continue;
        cadaLinhaDoTexto(rtl::fromCp1252(pendente.first(corte)),
                         [&linhas](QStringView linha) { linhas.append(linha.toString()); });
        pendente.remove(0, corte);
    }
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

    QString nome;
    const QByteArray bytes = MontarRemessa(NumeroRemessa, nome);
    if (nome.isEmpty())
        return nome;
    // Written aside and put in place at the end, so a failure never leaves
    // half a file under the bank's name.
    if (!rtl::SaveWhole(nome, bytes))
        throw ERADuBoletoException(QStringLiteral("Não foi possível gravar o arquivo de remessa:") + kQuebra +
                                   nome);
    return nome;
}

QString TRADuBoleto::GerarRemessaStream(int NumeroRemessa, QIODevice &Stream)
{
    QString nome;
    Stream.write(MontarRemessa(NumeroRemessa, nome));
    return nome;
}

QByteArray TRADuBoleto::MontarRemessa(int NumeroRemessa, QString &Nome)
{
    if (m_titulos.Count() == 0)
        throw ERADuBoletoException(QStringLiteral("Lista de Boletos está vazia"));
    ValidarDadosCedente();
    if (m_banco.Numero() == 77) {
        NumeroArquivo = NumeroRemessa;
        NomeArqRemessa.clear();
    }
    Nome = NomeArqRemessa.isEmpty() ? m_banco.CalcularNomeArquivoRemessa()
                                    : JuntarCaminho(DirArqRemessa, NomeArqRemessa);

    const int tamanho = LayoutRemessa == c240 ? 240 : 400;
    TRADuBancoClass &layout = m_banco.BancoClass();
    layout.RegistrosGravados = 0;

    // Every record is checked and converted as soon as the layout hands it
    // over, into one buffer for the whole file, its records ended by CR LF;
    // the stream gets the buffer only when the last record has passed. A
    // record of another length is the layout's fault and would be refused
    // by the bank; only a header the layout declares of its own length may
    // differ. An entry may hold several records; a break inside one splits
    // it too. One character is one byte of the file (Windows-1252).
    QByteArray bytes;
    int numero = 0;
    auto gravar = [&](const QString &entrada) {
        paraCadaLinha(entrada, [&](QStringView registro) {
            ++numero;
            const int esperado =
                numero == 1 && layout.TamanhoRegistroHeader > 0 ? layout.TamanhoRegistroHeader : tamanho;
            cnab::ConferirTamanho(registro.size(), esperado, numero);
            cnab::AcrescentarRegistroRemessa(bytes, registro, RemoveAcentosArqRemessa);
            bytes += "\r\n";
        });
    };
    // Room for the rest of the file from what the first title took, with a
    // margin for titles of more records; untouched room costs nothing.
    auto reservar = [&](qsizetype antes, int titulo) {
        if (titulo == 0)
            bytes.reserve(bytes.size() + (bytes.size() - antes) * (m_titulos.Count() + 2) * 5 / 4);
    };

    if (LayoutRemessa == c240) {
        // The entries are written out one by one: the trailers get only how
        // many there were, and the records among them.
        gravar(m_banco.GerarRegistroHeader240(NumeroRemessa));
        layout.RegistrosGravados = numero;
        for (int i = 0; i < m_titulos.Count(); ++i) {
            const qsizetype antes = bytes.size();
            gravar(m_banco.GerarRegistroTransacao240(m_titulos[i]));
            layout.RegistrosGravados = numero;
            reservar(antes, i);
        }
        gravar(m_banco.GerarRegistroTrailler240(m_titulos.Count() + 1));
    } else {
        // CNAB 400 writers number their records by the list, so it is kept
        // whole; each title's records are converted as they are added.
        QStringList remessa;
        qsizetype convertidos = 0;
        auto novos = [&]() {
            for (; convertidos < remessa.size(); ++convertidos)
                gravar(remessa.at(convertidos));
            layout.RegistrosGravados = static_cast<int>(remessa.size());
        };
        m_banco.GerarRegistroHeader400(NumeroRemessa, remessa);
        novos();
        for (int i = 0; i < m_titulos.Count(); ++i) {
            const qsizetype antes = bytes.size();
            m_banco.GerarRegistroTransacao400(m_titulos[i], remessa);
            // A title that gave no record is refused as the CNAB 240 path
            // refuses an empty detail: a file without it would be taken for
            // a good one.
            if (convertidos == remessa.size())
                gravar(QString());
            novos();
            reservar(antes, i);
        }
        m_banco.GerarRegistroTrailler400(remessa);
        novos();
    }
    return bytes;
}

// ---------------------------------------------------------------------- return

void TRADuBoleto::LerRetorno(QIODevice *Stream)
{
    m_titulos.Clear();
    m_ultimaLinhaSemTrailer = 0;

    QString nome = NomeArqRetorno;
    QStringList linhas;
    if (Stream) {
        Stream->seek(0);
        linhas = lerLinhas(*Stream);
    } else {
        if (NomeArqRetorno.isEmpty())
            throw ERADuBoletoException(QStringLiteral("NomeArqRetorno deve ser informado."));
        if (!QFileInfo::exists(nome))
            nome = JuntarCaminho(DirArqRetorno, NomeArqRetorno);
        QFile arquivo(nome);
        if (!QFileInfo(nome).isFile() || !arquivo.open(QIODevice::ReadOnly))
            throw ERADuBoletoException(QStringLiteral("Arquivo não encontrado:") + kQuebra + nome);
        linhas = lerLinhas(arquivo);
    }

    if (linhas.isEmpty())
        throw ERADuBoletoException(QStringLiteral("O Arquivo de Retorno:") + kQuebra + nome + kQuebra +
                                   QStringLiteral("está vazio.") + kQuebra +
                                   QStringLiteral(" Não há dados para processar"));

    const TLinhaCNAB primeira(linhas.constFirst());
    QString bancoArquivo;
    switch (cnab::LarguraDoRetorno(primeira.Linha())) {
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

    const int largura = LayoutRemessa == c240 ? 240 : 400;
    const int semTrailer = cnab::PrepararLinhasRetorno(linhas, largura, nome);
    // The walkers let each detail line go once read: the titles take its place.
    const cnab::TArquivoRetornoEmLeitura emLeitura(nome, &linhas, largura);
    try {
        if (LayoutRemessa == c240)
            m_banco.LerRetorno240(linhas);
        else
            m_banco.LerRetorno400(linhas);
    } catch (const cnab::ELinhaRecusada &) {
        // A file refused for a line's contents gives no title at all: the ones
        // read before that line must not reach the settlement as if they were
        // the file.
        m_titulos.Clear();
        throw;
    }
    m_ultimaLinhaSemTrailer = semTrailer;
}
