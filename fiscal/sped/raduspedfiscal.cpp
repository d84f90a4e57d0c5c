/*
 * Drives one file through three phases: starting a draft, writing the blocks into it in order, and
 * renaming it. Settings and period are fanned out to the block writers, which append to the same
 * draft through their own line buffers, so a block has to be flushed before the next one writes.
 * Each GravarBloco call passes through aEscrever, which writes the predecessor first and so works
 * back as far as block 0. Meanwhile the summary entries pile up in block 9, and GravarBloco_9
 * completes them before the rename. LimparBlocos ends the file so that another can start.
 */
#include "raduspedfiscal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>
#include <system_error>

namespace {

// Blocks that exist only for periods starting on or after these dates.
const QDate kInicioBlocoB(2019, 1, 1);
const QDate kInicioBlocoG(2011, 1, 1);
const QDate kInicioBlocoK(2016, 1, 1);

const QString kCampoVazio = QStringLiteral("Campo não pode ser vazio!");

bool terminaEmSeparador(const QString &caminho)
{
    return caminho.endsWith(QLatin1Char('/')) || caminho.endsWith(QLatin1Char('\\'));
}

// encodeName gives the same bytes QFile uses for a name, so the rename in GravarBloco_9 reaches
// the file the writers filled, accents included.
std::filesystem::path caminhoSped(const QString &nome)
{
    return std::filesystem::path(QFile::encodeName(nome).toStdString());
}

} // namespace

// The blocks are built before any setter runs, because the setters reach them through
// paraCadaBloco, which dereferences every block pointer without a null test.
TRADuSPEDFiscal::TRADuSPEDFiscal(TRADuComponent *owner) : TRADuComponent(owner)
{
    // Nothing adds lines to m_txt here: it keeps the chosen file name, the buffer size that
    // IniciaGeracao copies to the blocks, and the handler for the period checks.
    m_txt.setLinhasBuffer(1000);
    m_bloco0 = std::make_unique<TBloco_0>();
    // The other blocks, except 9, keep working with block 0. m_bloco0 is the first block member
    // declared, so it is destroyed after all of them and this raw pointer stays valid for their
    // lifetime.
    TBloco_0 *b0 = m_bloco0.get();
    m_bloco1 = std::make_unique<TBloco_1>(b0);
    m_blocoB = std::make_unique<TBloco_B>(b0);
    m_blocoC = std::make_unique<TBloco_C>(this, b0);
    m_blocoD = std::make_unique<TBloco_D>(b0);
    m_blocoE = std::make_unique<TBloco_E>(b0);
    m_blocoG = std::make_unique<TBloco_G>(b0);
    m_blocoH = std::make_unique<TBloco_H>(b0);
    m_blocoK = std::make_unique<TBloco_K>(b0);
    m_bloco9 = std::make_unique<TBloco_9>();

    // Without an application object (a library caller) the working folder
    // stands in for the program's own.
    QString pasta = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (pasta.isEmpty())
        pasta = QDir::currentPath();
    setPath(pasta);
    setDelimitador(QStringLiteral("|"));
    setReplaceDelimitador(false);
    setCurMascara(QStringLiteral("#0.00"));
    setTrimString(true);

    auto subcomponente = [this](TRADuComponent &c, const char *nome) {
        c.setName(QLatin1String(nome));
        c.setSubComponente(true);
    };
    // The event and check objects hold raw pointers to their blocks. They are declared after the
    // blocks, so they are destroyed first.
    m_eventsBloco0 = std::make_unique<TEventsBloco_0>(b0, this);
    subcomponente(*m_eventsBloco0, "EventsBloco_0");
    m_eventsBlocoB = std::make_unique<TEventsBloco_B>(m_blocoB.get(), this);
    subcomponente(*m_eventsBlocoB, "EventsBloco_B");
    m_eventsBlocoC = std::make_unique<TEventsBloco_C>(m_blocoC.get(), this);
    subcomponente(*m_eventsBlocoC, "EventsBloco_C");
    m_checksBlocoC = std::make_unique<TChecksBloco_C>(m_blocoC.get(), this);
    subcomponente(*m_checksBlocoC, "ChecksBloco_C");
    m_eventsBlocoD = std::make_unique<TEventsBloco_D>(m_blocoD.get(), this);
    subcomponente(*m_eventsBlocoD, "EventsBloco_D");
    m_eventsBlocoE = std::make_unique<TEventsBloco_E>(m_blocoE.get(), this);
    subcomponente(*m_eventsBlocoE, "EventsBloco_E");
}

// An unfinished draft goes away with the component. After a successful rename m_temporario is
// empty, so a finished file is not touched.
TRADuSPEDFiscal::~TRADuSPEDFiscal()
{
    descartarTemporario();
}

// Applies one operation to every block through the common base. A block missing from this list
// would get no delimiter, mask, period or draft name; a new block also needs its place in
// IniciaGeracao, LimparBlocos and the 9999 total.
template <class F> void TRADuSPEDFiscal::paraCadaBloco(F &&f)
{
    // The casts give the braced list a single element type, without which its type could not be
    // deduced.
    for (TRADuSPED *b : {static_cast<TRADuSPED *>(m_bloco0.get()), static_cast<TRADuSPED *>(m_blocoB.get()),
                         static_cast<TRADuSPED *>(m_blocoC.get()), static_cast<TRADuSPED *>(m_blocoD.get()),
                         static_cast<TRADuSPED *>(m_blocoE.get()), static_cast<TRADuSPED *>(m_blocoG.get()),
                         static_cast<TRADuSPED *>(m_blocoH.get()), static_cast<TRADuSPED *>(m_blocoK.get()),
                         static_cast<TRADuSPED *>(m_bloco1.get()), static_cast<TRADuSPED *>(m_bloco9.get())})
        f(*b);
}

void TRADuSPEDFiscal::setPath(const QString &valor)
{
    QString caminho = valor.trimmed();
    if (caminho.isEmpty())
        throw ERADuSPEDFiscalException(kCampoVazio);
    // A trailing backslash counts as a separator too and stays as it is; otherwise "/efd" becomes
    // "/efd/", so that Path and Arquivo can simply be joined.
    if (!terminaEmSeparador(caminho))
        caminho += QLatin1Char('/');
    m_path = caminho;
}

// Only a slash splits folder from name: "/efd/jan.txt" gives the name "jan.txt" and the path
// "/efd/", while "jan.txt" alone leaves the path unchanged.
void TRADuSPEDFiscal::setArquivo(const QString &valor)
{
    if (valor == m_arquivo)
        return;
    const qsizetype barra = valor.lastIndexOf(QLatin1Char('/'));
    m_arquivo = valor.mid(barra + 1);
    if (barra >= 0)
        setPath(valor.left(barra + 1));
}

void TRADuSPEDFiscal::setDelimitador(const QString &valor)
{
    if (valor.isEmpty())
        throw ERADuSPEDFiscalException(kCampoVazio);
    m_delimitador = valor;
    m_txt.setDelimitador(valor);
    paraCadaBloco([&](TRADuSPED &b) { b.setDelimitador(valor); });
}

void TRADuSPEDFiscal::setReplaceDelimitador(bool valor)
{
    m_replaceDelimitador = valor;
    paraCadaBloco([&](TRADuSPED &b) { b.setReplaceDelimitador(valor); });
}

void TRADuSPEDFiscal::setTrimString(bool valor)
{
    m_trimString = valor;
    paraCadaBloco([&](TRADuSPED &b) { b.setTrimString(valor); });
}

// An empty mask is refused because CampoNumero reads an empty argument as "use this one"; "#" is
// the value that turns masking off.
void TRADuSPEDFiscal::setCurMascara(const QString &valor)
{
    if (valor.isEmpty())
        throw ERADuSPEDFiscalException(
            QStringLiteral("Campo não pode ser vazio! Para deixar sem mascara digite #"));
    m_curMascara = valor;
    paraCadaBloco([&](TRADuSPED &b) { b.setCurMascara(valor); });
}

void TRADuSPEDFiscal::setOnError(const TErrorEvent &valor)
{
    m_onError = valor;
    m_txt.OnError = valor;
    paraCadaBloco([&](TRADuSPED &b) { b.OnError = valor; });
}

// The date is kept in three places: here for the checks, in each block, and in register 0000 if
// that already exists.
void TRADuSPEDFiscal::setDT_INI(const QDate &valor)
{
    m_dtIni = valor;
    paraCadaBloco([&](TRADuSPED &b) { b.setDT_INI(valor); });
    if (TRegistro0000 *r = m_bloco0->GetRegistro0000())
        r->DT_INI = valor;
}

void TRADuSPEDFiscal::setDT_FIN(const QDate &valor)
{
    m_dtFin = valor;
    paraCadaBloco([&](TRADuSPED &b) { b.setDT_FIN(valor); });
    if (TRegistro0000 *r = m_bloco0->GetRegistro0000())
        r->DT_FIN = valor;
}

// Checks that raise come first, then the draft and its lock, then the blocks, and last the
// counters. A second call while a file is started returns at once, so the draft under way is kept.
void TRADuSPEDFiscal::IniciaGeracao()
{
    if (m_arquivoIniciado)
        return;
    if (!m_dtIni.isValid())
        throw ERADuSPEDFiscalException(
            QStringLiteral("Informe a data inicial das informações contidas no arquivo!"));
    if (!m_dtFin.isValid())
        throw ERADuSPEDFiscalException(
            QStringLiteral("Informe a data final das informações contidas no arquivo!"));
    if (m_arquivo.trimmed().isEmpty() || m_path.trimmed().isEmpty())
        throw ERADuSPEDFiscalException(QStringLiteral("Caminho ou nome do arquivo não informado!"));

    // m_txt keeps the final name while the blocks get the draft's; GravarBloco_9 renames from one
    // to the other.
    m_txt.setNomeArquivo(m_path + m_arquivo);
    m_txt.Linhas().clear();
    // The blocks write into a file of their own beside the chosen one; it
    // takes the chosen name only when the file is complete.
    removerRascunhosAbandonados();
    // The draft sits in the target folder so that the final rename stays within one file system.
    // Qt replaces the six X characters with a unique ending, and the leading dot hides the draft
    // from ordinary listings.
    QTemporaryFile temporario(m_path + QLatin1Char('.') + m_arquivo + QStringLiteral(".XXXXXX"));
    // Without this the draft would be deleted when the local object goes out of scope at the end
    // of this method, before any block had written to it.
    temporario.setAutoRemove(false);
    if (!temporario.open())
        throw ERADuSPEDFiscalException(QStringLiteral("Não foi possível criar o arquivo em \"%1\": %2")
                                           .arg(m_path, temporario.errorString()));
    // A temporary file starts out readable by its owner alone, and the rename keeps permissions,
    // so the finished file would stay closed to other users.
    temporario.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                              QFileDevice::ReadOther);
    m_temporario = temporario.fileName();
    soltarTrava();
    // The lock needs a descriptor of its own, since the one inside QTemporaryFile is closed below.
    // It is held until soltarTrava, and the system drops it if the process dies, which is how a
    // later run recognises an abandoned draft.
    m_trava = ::open(QFile::encodeName(m_temporario).constData(), O_RDONLY | O_CLOEXEC);
    if (m_trava >= 0)
        ::flock(m_trava, LOCK_EX | LOCK_NB);
    temporario.close();

    paraCadaBloco([&](TRADuSPED &b) {
        b.setNomeArquivo(m_temporario);
        // The buffer size is copied only here, so a change made after the start reaches the blocks
        // with the next file.
        b.setLinhasBuffer(m_txt.LinhasBuffer());
        b.setBlocoGravado(false);
        b.Linhas().clear();
    });

    // These checks only report through OnError and do not stop the file themselves. For February
    // 2024 the period 01 to 29 passes all three, while an end on day 28 is reported by the last
    // one.
    m_txt.Verificar(m_dtIni.day() == 1,
                    QStringLiteral("CHECAGEM INICIAL: A data inicial deve corresponder ao "
                                   "primeiro dia do mês informado!"));
    m_txt.Verificar(m_dtFin >= m_dtIni,
                    QStringLiteral("CHECAGEM INICIAL: A data final deve se maior que a data inicial!"));
    m_txt.Verificar(m_dtFin.day() == m_dtFin.daysInMonth(),
                    QStringLiteral("CHECAGEM INICIAL: A data final deve corresponder ao último dia do mês "
                                   "informado!"));

    // The closing totals start at 0 because the 9999 line adds up all of them, including those of
    // blocks the period leaves out. The summary is emptied so that entries from an earlier file do
    // not return.
    m_bloco0->GetRegistro0990()->QTD_LIN_0 = 0;
    m_bloco1->GetRegistro1990()->QTD_LIN_1 = 0;
    m_blocoB->GetRegistroB990()->QTD_LIN_B = 0;
    m_blocoC->GetRegistroC990()->QTD_LIN_C = 0;
    m_blocoD->GetRegistroD990()->QTD_LIN_D = 0;
    m_blocoE->GetRegistroE990()->QTD_LIN_E = 0;
    m_blocoG->GetRegistroG990()->QTD_LIN_G = 0;
    m_blocoK->GetRegistroK990()->QTD_LIN_K = 0;
    m_blocoH->GetRegistroH990()->QTD_LIN_H = 0;
    m_bloco9->Registro9990()->QTD_LIN_9 = 0;
    m_bloco9->Registro9999()->QTD_LIN = 0;
    m_bloco9->Registro9900()->Clear();

    m_arquivoIniciado = true;
}

void TRADuSPEDFiscal::exigirArquivoIniciado() const
{
    if (!m_arquivoIniciado)
        throw ERADuSPEDFiscalException(QStringLiteral("Métodos \"IniciaGeracao\" não foi executado"));
}

// Gate shared by all the GravarBloco methods; true means the caller must write now. A block
// already written gives false, so repeated calls add nothing.
bool TRADuSPEDFiscal::aEscrever(TRADuSPED &bloco, TRADuSPED *anterior,
                                const std::function<void()> &gravarAnterior, const QDate &desde)
{
    exigirArquivoIniciado();
    if (bloco.BlocoGravado())
        return false;
    // The predecessor's own method lands here too, so asking for block E on a new file writes 0,
    // B, C and D first. This comes before the date test, so a block outside the period still pulls
    // in the ones before it.
    if (anterior && !anterior->BlocoGravado())
        gravarAnterior();
    // The start date itself is included: for block B a period starting 2019-01-01 is written and
    // one starting 2018-12-01 is not. An invalid `desde`, the default, sets no limit.
    if (desde.isValid() && m_dtIni < desde) {
        // Not a block of this period: nothing written, nothing listed.
        bloco.setBlocoGravado(true);
        return false;
    }
    return true;
}

// Entries appear in the summary in the order of these calls. The returned register remains owned
// by block 9 and lets a caller correct the quantity afterwards.
TRegistro9900 *TRADuSPEDFiscal::entrada(const QString &codigo, int64_t quantidade)
{
    TRegistro9900 *r = m_bloco9->Registro9900New();
    r->REG_BLC = codigo;
    r->QTD_REG_BLC = quantidade;
    return r;
}

void TRADuSPEDFiscal::entradasContadores(const TContadoresEFD &contadores,
                                         const std::function<void(const QString &, int64_t)> &depois)
{
    for (const auto &[codigo, quantidade] : contadores.Itens()) {
        if (quantidade > 0)
            entrada(codigo, quantidade);
        // Called for zero counts as well, so a callback that wants only written registers has to
        // test the quantity itself.
        if (depois)
            depois(codigo, quantidade);
    }
}

// The lines are cleared by hand because GravarBuffer keeps them when the buffer size is 0. The
// mark comes last, so a flush that raises leaves the block unwritten.
void TRADuSPEDFiscal::fecharBloco(TRADuSPED &bloco)
{
    bloco.GravarBuffer();
    bloco.Linhas().clear();
    bloco.setBlocoGravado(true);
}

void TRADuSPEDFiscal::gravarBloco(TRADuSPED &bloco, const QString &letra, TIndicadorMovimento indMov,
                                  const std::function<void()> &escreverAbertura,
                                  const std::function<void()> &entradas,
                                  const std::function<void()> &escreverFechamento)
{
    entrada(letra + QStringLiteral("001"), 1);
    // This writes the block's whole tree and fills its counters, so the entries can be read only
    // afterwards.
    escreverAbertura();
    if (indMov == imComDados)
        entradas();
    entrada(letra + QStringLiteral("990"), 1);
    escreverFechamento();
    fecharBloco(bloco);
}

void TRADuSPEDFiscal::gravarMoldura(TBlocoEFDMoldura &bloco, const QString &letra, TIndicadorMovimento indMov,
                                    const std::function<void()> &escreverAbertura,
                                    const std::function<void()> &escreverFechamento)
{
    gravarBloco(
        bloco, letra, indMov, escreverAbertura, [&] { entradasContadores(bloco.Contadores()); },
        escreverFechamento);
}

void TRADuSPEDFiscal::GravarBloco_0()
{
    TBloco_0 &b = *m_bloco0;
    if (!aEscrever(b, nullptr, {}))
        return;
    entrada(QStringLiteral("0000"), 1);
    b.WriteRegistro0000();
    entrada(QStringLiteral("0001"), 1);
    b.WriteRegistro0001();
    if (b.GravaRegistro0002())
        entrada(QStringLiteral("0002"), 1);
    // Without data only 0000, 0001, 0990 and possibly 0002 are listed. The callback ignores the
    // quantity, so the 0100 entry follows the place of 0015 even when 0015 itself was not written.
    if (b.GetRegistro0001()->IND_MOV == imComDados)
        entradasContadores(b.Contadores(), [this](const QString &codigo, int64_t) {
            // 0100 is written whenever 0001 shows data.
            if (codigo == QLatin1String("0015"))
                entrada(QStringLiteral("0100"), 1);
        });
    entrada(QStringLiteral("0990"), 1);
    b.WriteRegistro0990();
    fecharBloco(b);
}

void TRADuSPEDFiscal::GravarBloco_B()
{
    TBloco_B &b = *m_blocoB;
    if (!aEscrever(
            b, m_bloco0.get(), [this] { GravarBloco_0(); }, kInicioBlocoB))
        return;
    gravarMoldura(
        b, QStringLiteral("B"), b.GetRegistroB001()->IND_MOV, [&] { b.WriteRegistroB001(); },
        [&] { b.WriteRegistroB990(); });
}

void TRADuSPEDFiscal::GravarBloco_C(bool FecharBloco)
{
    TBloco_C &b = *m_blocoC;
    // A block left open is not marked written, so a later call comes through here again, and
    // GravarBloco_D closes it if nobody else has.
    if (!aEscrever(b, m_blocoB.get(), [this] { GravarBloco_B(); }))
        return;
    const TIndicadorMovimento indMov = b.GetRegistroC001()->IND_MOV;
    // Without data there is nothing to leave open: the block is closed even when FecharBloco is
    // false.
    if (!FecharBloco && indMov == imComDados) {
        // Left open: what the block holds so far goes to the file, and its
        // entries wait for the call that closes it.
        b.WriteRegistroC001();
        b.GravarBuffer();
        b.Linhas().clear();
        return;
    }
    gravarBloco(
        b, QStringLiteral("C"), indMov, [&] { b.WriteRegistroC001(); },
        [&] {
            // The paired entry is placed right after its partner with the same quantity: 12 lines
            // of C810 give C810 with 12, then C815 with 12.
            entradasContadores(b.Contadores(), [this](const QString &codigo, int64_t quantidade) {
                // C815 and C880 are written one to one with C810 and C870.
                if (quantidade > 0 && codigo == QLatin1String("C810"))
                    entrada(QStringLiteral("C815"), quantidade);
                else if (quantidade > 0 && codigo == QLatin1String("C870"))
                    entrada(QStringLiteral("C880"), quantidade);
            });
        },
        [&] { b.WriteRegistroC990(); });
}

void TRADuSPEDFiscal::GravarBloco_D()
{
    TBloco_D &b = *m_blocoD;
    if (!aEscrever(b, m_blocoC.get(), [this] { GravarBloco_C(true); }))
        return;
    gravarMoldura(
        b, QStringLiteral("D"), b.GetRegistroD001()->IND_MOV, [&] { b.WriteRegistroD001(); },
        [&] { b.WriteRegistroD990(); });
}

void TRADuSPEDFiscal::GravarBloco_E()
{
    TBloco_E &b = *m_blocoE;
    if (!aEscrever(b, m_blocoD.get(), [this] { GravarBloco_D(); }))
        return;
    // The settlement of the company's own ICMS (E100 with its E110) belongs to
    // every block E with data, so the summary lists both even at 0.
    gravarBloco(
        b, QStringLiteral("E"), b.GetRegistroE001()->IND_MOV, [&] { b.WriteRegistroE001(); },
        [&] {
            // entradasContadores would drop the zero counts, so the loop is written out here.
            for (const auto &[codigo, quantidade] : b.Contadores().Itens())
                if (quantidade > 0 || codigo == QLatin1String("E100") || codigo == QLatin1String("E110"))
                    entrada(codigo, quantidade);
        },
        [&] { b.WriteRegistroE990(); });
}

void TRADuSPEDFiscal::GravarBloco_G()
{
    TBloco_G &b = *m_blocoG;
    if (!aEscrever(
            b, m_blocoE.get(), [this] { GravarBloco_E(); }, kInicioBlocoG))
        return;
    gravarMoldura(
        b, QStringLiteral("G"), b.GetRegistroG001()->IND_MOV, [&] { b.WriteRegistroG001(); },
        [&] { b.WriteRegistroG990(); });
}

void TRADuSPEDFiscal::GravarBloco_H()
{
    TBloco_H &b = *m_blocoH;
    if (!aEscrever(b, m_blocoG.get(), [this] { GravarBloco_G(); }))
        return;
    gravarBloco(
        b, QStringLiteral("H"), b.GetRegistroH001()->IND_MOV, [&] { b.WriteRegistroH001(); },
        [&] { entradasContadores(b.Contadores()); }, [&] { b.WriteRegistroH990(); });
}

void TRADuSPEDFiscal::GravarBloco_K()
{
    TBloco_K &b = *m_blocoK;
    if (!aEscrever(
            b, m_blocoH.get(), [this] { GravarBloco_H(); }, kInicioBlocoK))
        return;
    gravarBloco(
        b, QStringLiteral("K"), b.GetRegistroK001()->IND_MOV, [&] { b.WriteRegistroK001(); },
        [&] {
            // K010 has its own test instead of a counter above 0, and its entry goes ahead of the
            // counted ones.
            if (b.GravaRegistroK010())
                entrada(QStringLiteral("K010"), 1);
            entradasContadores(b.Contadores());
        },
        [&] { b.WriteRegistroK990(); });
}

void TRADuSPEDFiscal::GravarBloco_1()
{
    TBloco_1 &b = *m_bloco1;
    if (!aEscrever(b, m_blocoK.get(), [this] { GravarBloco_K(); }))
        return;
    gravarMoldura(
        b, QStringLiteral("1"), b.GetRegistro1001()->IND_MOV, [&] { b.WriteRegistro1001(); },
        [&] { b.WriteRegistro1990(); });
}

void TRADuSPEDFiscal::GravarBloco_9()
{
    TBloco_9 &b = *m_bloco9;
    if (!aEscrever(b, m_bloco1.get(), [this] { GravarBloco_1(); }))
        return;

    entrada(QStringLiteral("9001"), 1);
    b.WriteRegistro9001();
    // The 9900 lines: the entries so far, this one, and 9990 and 9999.
    TRegistro9900 *r9900 = entrada(QStringLiteral("9900"), 0);
    // Count already includes the 9900 entry just added. With 20 entries up to 9001 it is 21, and
    // the two added below make 23 lines of 9900.
    r9900->QTD_REG_BLC = b.Registro9900()->Count() + 2;
    entrada(QStringLiteral("9990"), 1);
    entrada(QStringLiteral("9999"), 1);
    b.WriteRegistro9900();
    // This must precede the sum, which reads block 9's own line total from the 9990 register.
    b.WriteRegistro9990();

    // A block not written kept the zero count the start gave it.
    b.Registro9999()->QTD_LIN =
        m_bloco0->GetRegistro0990()->QTD_LIN_0 + m_blocoB->GetRegistroB990()->QTD_LIN_B +
        m_blocoC->GetRegistroC990()->QTD_LIN_C + m_blocoD->GetRegistroD990()->QTD_LIN_D +
        m_blocoE->GetRegistroE990()->QTD_LIN_E + m_blocoG->GetRegistroG990()->QTD_LIN_G +
        m_blocoH->GetRegistroH990()->QTD_LIN_H + m_blocoK->GetRegistroK990()->QTD_LIN_K +
        m_bloco1->GetRegistro1990()->QTD_LIN_1 + b.Registro9990()->QTD_LIN_9;
    b.WriteRegistro9999();
    fecharBloco(b);

    std::error_code erro;
    // This rename replaces an existing file of the chosen name in one step, whereas QFile::rename
    // refuses when the target exists.
    std::filesystem::rename(caminhoSped(m_temporario), caminhoSped(m_txt.NomeArquivo()), erro);
    if (erro) {
        descartarTemporario();
        throw ERADuSPEDFiscalException(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                                           .arg(m_txt.NomeArquivo(), QString::fromLocal8Bit(erro.message())));
    }
    // The lock is released only after the rename, so another run never finds the draft unlocked
    // under its draft name. Clearing the name then keeps descartarTemporario away from the
    // finished file.
    soltarTrava();
    m_temporario.clear();
}

// Calls the blocks in file order; those already written since an earlier IniciaGeracao are
// skipped. After an error the trees are emptied too, so a retry has to fill the blocks again.
void TRADuSPEDFiscal::GerarArquivoTXT()
{
    auto encerrar = [this] {
        LimparBlocos();
        m_txt.Linhas().clear();
        m_arquivoIniciado = false;
    };
    try {
        IniciaGeracao();
        GravarBloco_0();
        GravarBloco_B();
        GravarBloco_C(true);
        GravarBloco_D();
        GravarBloco_E();
        GravarBloco_G();
        GravarBloco_H();
        GravarBloco_K();
        GravarBloco_1();
        GravarBloco_9();
    } catch (...) {
        encerrar();
        throw;
    }
    encerrar();
}

void TRADuSPEDFiscal::LimparBlocos()
{
    m_bloco0->LimparRegistros();
    m_bloco1->LimparRegistros();
    m_blocoB->LimparRegistros();
    m_blocoC->LimparRegistros();
    m_blocoD->LimparRegistros();
    m_blocoE->LimparRegistros();
    m_blocoG->LimparRegistros();
    m_blocoH->LimparRegistros();
    m_blocoK->LimparRegistros();
    m_bloco9->LimparRegistros();
    // The file is over: finished, or dropped with the trees when it was not.
    descartarTemporario();
    // Until this is cleared IniciaGeracao does nothing, so a caller that writes block by block
    // needs LimparBlocos between two files.
    m_arquivoIniciado = false;
}

// Does nothing to the disk when no draft is pending, so it can run after success, after failure
// and from the destructor.
void TRADuSPEDFiscal::descartarTemporario()
{
    if (!m_temporario.isEmpty())
        QFile::remove(m_temporario);
    soltarTrava();
    m_temporario.clear();
}

void TRADuSPEDFiscal::soltarTrava()
{
    // Closing the only descriptor of the lock releases it; -1 marks that none is held, which makes
    // a second call harmless.
    if (m_trava >= 0)
        ::close(m_trava);
    m_trava = -1;
}

void TRADuSPEDFiscal::removerRascunhosAbandonados() const
{
    // The drafts of this file are ".<name>.XXXXXX"; one that another run
    // (here or on another workstation) is writing holds its lock.
    const QString prefixo = QLatin1Char('.') + m_arquivo + QLatin1Char('.');
    const QDir pasta(m_path);
    // Hidden is needed because the draft names start with a dot.
    for (const QString &nome : pasta.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // For "efd.txt" the prefix ".efd.txt." has 9 characters, so only names of exactly 15 are
        // considered.
        if (!nome.startsWith(prefixo) || nome.size() != prefixo.size() + 6)
            continue;
        const QString caminho = pasta.filePath(nome);
        const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Getting the lock without waiting shows that no writer is alive. flock belongs to the
        // open descriptor, so a draft of another component in this same process is also respected.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            QFile::remove(caminho);
        ::close(fd);
    }
}
