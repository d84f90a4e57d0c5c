/*
 * Sorts and links the records the caller listed, formats each as a line and collects the encoded
 * lines in a buffer that is handed to the file in large pieces. GerarArquivo drives the run and
 * fixes the order of the record types. Every line passes through GravarRegistro, which also keeps
 * the counts that gravar90 prints at the end, so the totals must follow all other records. The
 * open file is a local of GerarArquivo reached through m_arquivo, and lines can be written only
 * while that call runs.
 */
#include "radusintegra.h"

#include "dateutils.h"
#include "formatting.h"
#include "radutxtclass.h"

#include <QSaveFile>
#include <memory>

// In a named namespace: the library is built in batches of sources, where
// unnamed namespaces of several files meet.
namespace sintegra {
namespace {

constexpr int kTamanhoLinha = 126;

// Needs only `<` and gives -1, 0 or 1, so that a caller can go on to its next key when the result
// is zero.
template <class T> int comparar(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compararDatas(const QDateTime &a, const QDateTime &b)
{
    return comparar(rtl::DateTimeToSerial(a), rtl::DateTimeToSerial(b));
}

// Leading zeros do not count: "000123" gives 123. Text that is not a whole number, such as "12A",
// or is too large gives 0, and all such numbers tie with each other in the sort.
int64_t numeroDocumento(const QString &numero)
{
    bool ok = false;
    const qlonglong n = numero.toLongLong(&ok);
    return ok ? n : 0;
}

// The order of 54 and 56: CNPJ and series as text, then number and item as numbers.
template <class R> int compararItem(const QString &cnpjA, const QString &cnpjB, const R &a, const R &b)
{
    if (const int c = comparar(cnpjA, cnpjB))
        return c;
    if (const int c = comparar(a.Serie, b.Serie))
        return c;
    if (const int c = comparar(numeroDocumento(a.Numero), numeroDocumento(b.Numero)))
        return c;
    return comparar(a.NumeroItem, b.NumeroItem);
}

// Attaches every record of `lista` to the first day summary (in the order the
// summaries were added) of the same printer serial and the same date-time.
template <class R>
void anexar(const TListaRegistros<R> &lista, TRegistros60M &resumos, QList<R *> TRegistro60M::*propria,
            const char *tipo)
{
    // Only the address of each record is stored in its summary, so `lista` must keep its records
    // until the summaries' lines are written.
    for (R &r : lista) {
        TRegistro60M *dono = nullptr;
        for (TRegistro60M &m : resumos)
            if (m.NumSerie == r.NumSerie && m.Emissao == r.Emissao) {
                dono = &m;
                break;
            }
        if (!dono)
            throw ERADuSintegraErro(
                QStringLiteral("Registro %1 sem registro 60M correspondente!\r%2 - %3")
                    .arg(QLatin1String(tipo), rtl::DateToStr(r.Emissao.date()), r.NumSerie));
        (dono->*propria).append(&r);
    }
}

} // namespace
} // namespace sintegra

TRADuSintegra::TRADuSintegra(TRADuComponent *owner) : TRADuComponent(owner) {}

TRADuSintegra::~TRADuSintegra()
{
    // Members are destroyed in reverse order of declaration, which would take the 60A, 60D and 60I
    // lists before the summaries that refer to them. Clearing here keeps the order LimparRegistros
    // needs.
    LimparRegistros();
}

void TRADuSintegra::LimparRegistros()
{
    Registros50.Clear();
    Registros51.Clear();
    Registros53.Clear();
    Registros54.Clear();
    Registros55.Clear();
    Registros56.Clear();
    // The summaries first: their lists refer to records of the three lists after them.
    Registros60M.Clear();
    Registros60A.Clear();
    Registros60D.Clear();
    Registros60I.Clear();
    Registros60R.Clear();
    Registros61.Clear();
    Registros61R.Clear();
    Registros70.Clear();
    Registros71.Clear();
    Registros74.Clear();
    Registros75.Clear();
    Registros76.Clear();
    Registros77.Clear();
    Registros85.Clear();
    Registros86.Clear();
    Registros88Ean.Clear();
    Registros88C.Clear();
    Registros88D.Clear();
    Registros88E.Clear();
    Registros88T.Clear();
    Registros88SP02.Clear();
    Registros88SP03.Clear();
    Registros88STES.Clear();
    Registros88STITNF.Clear();
}

void TRADuSintegra::GravarRegistro(const QString &linha, bool semVerificar)
{
    // The length is taken before encoding and without the line ending.
    if (!semVerificar && linha.size() != sintegra::kTamanhoLinha)
        throw ERADuSintegraErro(
            QStringLiteral("Registro inválido!\rDeve conter 126 posições. \rRegistro: %1\r"
                           "possui %2 posições.")
                .arg(linha)
                .arg(linha.size()));
    if (!m_arquivo)
        throw ERADuSintegraErro(QStringLiteral("Nenhum arquivo aberto para gravar o registro."));
    // Encoded into one buffer, handed to the file a few thousand lines at a time.
    QString trocados;
    sped::AcrescentarLinhaCp1252(m_pendente, linha, trocados);
    // At 262144 bytes or more the buffer goes to the file. What stays below that at the end is
    // handed over by GerarArquivo.
    if (m_pendente.size() >= 256 * 1024)
        esvaziarPendente();
    ++m_linhas;
    // The key is the first two characters, so the subtypes of a record share one count: lines
    // starting with 60M and 60A both add to "60".
    m_contagem[linha.left(2)] += 1;
}

void TRADuSintegra::esvaziarPendente()
{
    // A short write counts as a failure too. The buffer is emptied in either case, before the
    // error is raised.
    const bool gravou = m_arquivo->write(m_pendente) == m_pendente.size();
    m_pendente.resize(0);
    if (!gravou)
        throw ERADuSintegraErro(
            QStringLiteral("Erro ao gravar o arquivo \"%1\": %2").arg(m_fileName, m_arquivo->errorString()));
}

template <class R> void TRADuSintegra::gravar(const R &r)
{
    // Whether the length is checked is settled per record type by its layout's `verificado`.
    GravarRegistro(sintegra::Linha(r), !sintegra::TLeiaute<R>::verificado);
}

template <class R> void TRADuSintegra::gravarTodos(const TListaRegistros<R> &lista)
{
    for (const R &r : lista)
        gravar(r);
}

// For the lists a 60M summary holds, which refer to records owned elsewhere.
template <class R> void TRADuSintegra::gravarTodos(const QList<R *> &lista)
{
    for (const R *r : lista)
        gravar(*r);
}

void TRADuSintegra::gravar54e56()
{
    // Both lists take the same order; the CNPJ is passed separately because the two record types
    // name that member differently. Document number 9 comes before 10, since numbers are not
    // compared as text.
    Registros54.Sort([](const TRegistro54 &a, const TRegistro54 &b) {
        return sintegra::compararItem(a.CPFCNPJ, b.CPFCNPJ, a, b);
    });
    Registros56.Sort([](const TRegistro56 &a, const TRegistro56 &b) {
        return sintegra::compararItem(a.Cnpj, b.Cnpj, a, b);
    });
    for (const TRegistro54 &r54 : Registros54) {
        gravar(r54);
        for (const TRegistro56 &r56 : Registros56)
            if (r56.Modelo == r54.Modelo && r56.Serie == r54.Serie && r56.Numero == r54.Numero &&
                r56.Cfop == r54.Cfop && r56.NumeroItem == r54.NumeroItem)
                gravar(r56);
    }
}

// Under vv524 a 60A, 60D or 60I without its summary stops the run with an error. Under vv523
// nothing is matched, and such a record is written like the others.
void TRADuSintegra::gravar60()
{
    const bool agrupar = m_versaoValidador == TVersaoValidador::vv524;
    if (agrupar) {
        sintegra::anexar(Registros60A, Registros60M, &TRegistro60M::Lista60A, "60A");
        sintegra::anexar(Registros60D, Registros60M, &TRegistro60M::Lista60D, "60D");
        sintegra::anexar(Registros60I, Registros60M, &TRegistro60M::Lista60I, "60I");
    }
    // Must stay after the attaching above: when two summaries share serial and date-time, the
    // first one added gets the records, and sorting earlier could change which one that is.
    Registros60M.Sort([](const TRegistro60M &a, const TRegistro60M &b) {
        if (const int c = sintegra::compararDatas(a.Emissao, b.Emissao))
            return c;
        return sintegra::comparar(a.CRZ, b.CRZ);
    });
    for (const TRegistro60M &m : Registros60M) {
        gravar(m);
        if (agrupar) {
            gravarTodos(m.Lista60A);
            gravarTodos(m.Lista60D);
            gravarTodos(m.Lista60I);
        }
    }
    if (!agrupar) {
        gravarTodos(Registros60A);
        gravarTodos(Registros60D);
        gravarTodos(Registros60I);
    }
}

void TRADuSintegra::gravar88SM(const QString &tipo, const QString &texto)
{
    gravar(TRegistro88SM{tipo, Registro10.CNPJ, texto});
}

void TRADuSintegra::gravar90()
{
    const QString cabecalho = QStringLiteral("90") +
                              sintegra::FormatarTexto(sintegra::TFormato::NZ, 14, Registro10.CNPJ, false) +
                              sintegra::FormatarTexto(sintegra::TFormato::N, 14, Registro10.Inscricao, false);
    QStringList contagens;
    // The map runs in key order, so the counts come out by ascending type. Types 10 and 11 are
    // left out. Each entry takes ten characters: 37 lines of type 50 give "5000000037". No 90 line
    // has been written yet, so that type does not appear.
    for (auto it = m_contagem.cbegin(); it != m_contagem.cend(); ++it)
        if (it.key() != QLatin1String("10") && it.key() != QLatin1String("11") && it.value() > 0)
            contagens << it.key() + QStringLiteral("%1").arg(it.value(), 8, 10, QLatin1Char('0'));
    // Every type count goes on one line: nine fit in its 126 characters, and
    // a tenth makes the line too long for the length check.
    const bool comTipos = !contagens.isEmpty();
    // The number of 90 lines, put in the last position of each of them. When there are no types to
    // list, only the general total is written and this is 1.
    const QString quantas = comTipos ? QStringLiteral("2") : QStringLiteral("1");
    if (comTipos)
        GravarRegistro((cabecalho + contagens.join(QString()))
                           .leftJustified(sintegra::kTamanhoLinha - 1, QLatin1Char(' ')) +
                       quantas);
    // m_linhas already includes the line of type counts, if there was one; the 1 added is the line
    // being built. A 10, an 11, three 50s and the types line make 6, so the total reads
    // "9900000007".
    const int total = m_linhas + 1;
    const QString linha =
        cabecalho + QStringLiteral("99") + QStringLiteral("%1").arg(total, 8, 10, QLatin1Char('0'));
    GravarRegistro(linha.leftJustified(sintegra::kTamanhoLinha - 1, QLatin1Char(' ')) + quantas);
}

void TRADuSintegra::GerarArquivo()
{
    // A missing name or a file that cannot be opened ends the call with the lists still filled, so
    // the caller can correct the name and call again. From the `try` on, both success and failure
    // empty them.
    if (m_fileName.trimmed().isEmpty())
        throw ERADuSintegraErro(QStringLiteral("Informe um nome de arquivo!"));

    QSaveFile arquivo(m_fileName);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw ERADuSintegraErro(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2")
                                    .arg(m_fileName, arquivo.errorString()));
    m_arquivo = &arquivo;
    // The counts and the buffer start afresh, so nothing from an earlier run reaches this file's
    // totals.
    m_linhas = 0;
    m_contagem.clear();
    m_pendente.resize(0);
    try {
        gravar(Registro10);
        gravar(Registro11);
        gravarTodos(Registros50);
        Registros51.Sort([](const TRegistro51 &a, const TRegistro51 &b) {
            return sintegra::compararDatas(a.DataDocumento, b.DataDocumento);
        });
        gravarTodos(Registros51);
        gravarTodos(Registros53);
        gravar54e56();
        gravarTodos(Registros55);
        gravar60();
        gravarTodos(Registros60R);
        gravarTodos(Registros61);
        gravarTodos(Registros61R);
        Registros70.Sort([](const TRegistro70 &a, const TRegistro70 &b) {
            return sintegra::compararDatas(a.DataDocumento, b.DataDocumento);
        });
        gravarTodos(Registros70);
        Registros71.Sort([](const TRegistro71 &a, const TRegistro71 &b) {
            return sintegra::compararDatas(a.DataDocumento, b.DataDocumento);
        });
        gravarTodos(Registros71);
        gravarTodos(Registros74);
        // Codes are compared as text: "10" comes before "9". Sorting also drops the list's code
        // index, which held the old positions.
        Registros75.Sort([](const TRegistro75 &a, const TRegistro75 &b) {
            return sintegra::comparar(a.Codigo, b.Codigo);
        });
        gravarTodos(Registros75);
        gravarTodos(Registros76);
        gravarTodos(Registros77);
        gravarTodos(Registros85);
        Registros86.Sort([](const TRegistro86 &a, const TRegistro86 &b) {
            return sintegra::compararDatas(a.DataRegistro, b.DataRegistro);
        });
        gravarTodos(Registros86);
        // The flags decide only what is written. Records in a list whose flag is off are still
        // discarded at the end of the run.
        if (Informa88EAN)
            gravarTodos(Registros88Ean);
        // These single records have no flag: a name that is not blank is what gets them written.
        if (!Registro88EC.Nome.trimmed().isEmpty())
            gravar(Registro88EC);
        if (!Registro88SF.Nome.trimmed().isEmpty())
            gravar(Registro88SF);
        if (Informa88SME)
            gravar88SM(QStringLiteral("88SME"), QStringLiteral("Sem Movimento de Entradas"));
        if (Informa88SMS)
            gravar88SM(QStringLiteral("88SMS"), QStringLiteral("Sem Movimento de Saídas"));
        if (Informa88C) {
            gravarTodos(Registros88C);
            gravarTodos(Registros88D);
            gravarTodos(Registros88E);
            gravarTodos(Registros88T);
        }
        if (InformaSapiMG) {
            gravarTodos(Registros88SP02);
            gravarTodos(Registros88SP03);
        }
        gravarTodos(Registros88STES);
        gravarTodos(Registros88STITNF);
        gravar90();
        // Has to come before the commit, or the last lines, the totals among them, would be
        // missing from the file.
        esvaziarPendente();
        // Only here does the file take its final name. An error in an earlier write makes the
        // commit fail as well.
        if (!arquivo.commit())
            throw ERADuSintegraErro(
                QStringLiteral("Erro ao gravar o arquivo \"%1\": %2").arg(m_fileName, arquivo.errorString()));
    } catch (...) {
        // The temporary file goes; a file already of that name stays as it was.
        arquivo.cancelWriting();
        // `arquivo` ends with this function, so the pointer must not outlive it on either way out.
        m_arquivo = nullptr;
        m_pendente.clear();
        LimparRegistros();
        throw;
    }
    m_arquivo = nullptr;
    m_pendente.clear();
    LimparRegistros();
}
