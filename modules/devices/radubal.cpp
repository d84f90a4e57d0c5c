/*
 * Asks a serial scale for one weight and turns its answer into a number or a negative code. Ativar
 * must come before LePeso, which sends the request, gathers bytes until the answer is complete or
 * time runs out, and has interpreta cut out the weight. The model table picks between the framed
 * exchange and the generic one, both for knowing when an answer ends and for finding the weight in
 * it. Each reading ends by storing its result and calling OnLePeso.
 */
#include "radubal.h"

#include "platform/rtl/exceptions.h"
#include "vx_serialport.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>

namespace {

constexpr char kENQ = '\x05';
constexpr char kSTX = '\x02';
constexpr char kETX = '\x03';
// A generic answer has no frame of its own: it ends at ETX or a line end, or
// when the scale pauses this long after it began to send.
constexpr int kPausaGenerica = 100;

struct ModeloBalanca
{
    const char *nome;
    bool trocaPropria; // ENQ, then STX weight ETX
};

// Indexed by the model's ordinal, so the rows must keep the order of TRADuBALModelo.
constexpr ModeloBalanca kModelosBalanca[] = {
    {"balNenhum", false},
    {"balFilizola", true},
    {"balToledo", true},
    {"balToledo2090", true},
    {"balToledo2180", true},
    {"balUrano", true},
    {"balLucasTec", false},
    {"balMagna", true},
    {"balDigitron", true},
    {"balMagellan", false},
    {"balUranoPOP", true},
    {"balLider", true},
    {"balRinnert", true},
    {"balMuller", false},
    {"balSaturno", false},
    {"balAFTS", false},
    {"balGenerica", false},
    {"balLibratek", false},
    {"balMicheletti", true},
    {"balAlfa", false},
    {"balToledo9091_8530_8540", true},
    {"balWeightechWT1000", false},
    {"balMarelCG62XL", false},
    {"balWeightechWT3000_ABS", false},
    {"balToledo2090N", true},
    {"balToledoBCS21", true},
    {"balPrecision", false},
    {"balDigitron_UL", true},
    {"balLibratekWT3000IR", false},
    {"balToledoTi420", true},
    {"balWeightechWT27R_ETH", false},
    {"balCapital", false},
    {"balMarte", false},
    {"balLenkeLK2500", false},
    {"balWeighTRUTest", false},
    {"balUranoUDC", true},
    {"balSiciliano", false},
};
// Catches a missing or extra row, but not two rows swapped.
static_assert(std::size(kModelosBalanca) == balSiciliano + 1, "one name per model");

// The weight in a text of digits: with a decimal point or comma as written,
// else the scale's grams (three decimals). Blanks and signs around the digits
// are allowed; false when there are no digits.
bool pesoDoTexto(const QByteArray &texto, double &peso)
{
    // Digits and the first separator are kept, with a comma turned into a point, and a minus
    // counts only before them. So "1,250" gives 1.25, "01250" gives 1250 / 1000 = 1.25, and "-
    // 0,5" gives -0.5.
    QByteArray numero;
    bool negativo = false;
    for (char c : texto) {
        if (c >= '0' && c <= '9')
            numero += c;
        else if ((c == '.' || c == ',') && !numero.contains('.'))
            numero += '.';
        else if (c == '-' && numero.isEmpty())
            negativo = true;
    }
    if (numero.isEmpty() || numero == ".")
        return false;
    bool ok = false;
    peso = numero.toDouble(&ok);
    if (!ok)
        return false;
    if (!numero.contains('.'))
        peso /= 1000;
    if (negativo)
        peso = -peso;
    return true;
}

QString legivelBalanca(const QByteArray &dados)
{
    QString out;
    for (char ch : dados) {
        // Unsigned, so that a byte above 127 is written as 128 to 255 and not as a negative
        // number. ENQ comes out as "#5".
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 32 && c <= 126)
            out += QLatin1Char(ch);
        else
            out += QLatin1Char('#') + QString::number(c);
    }
    return out;
}

} // namespace

QStringList RADuBALModelos()
{
    QStringList nomes;
    for (const ModeloBalanca &m : kModelosBalanca)
        nomes << QString::fromLatin1(m.nome);
    return nomes;
}

bool RADuBALTrocaPropria(int modelo)
{
    // The range is tested before the table is indexed; a model outside it reads as generic.
    return modelo >= 0 && modelo <= balSiciliano && kModelosBalanca[modelo].trocaPropria;
}

// Constructor and destructor are defined here because the unique_ptr member needs the full
// vxserial::Porta, which the header only declares.
TRADuBAL::TRADuBAL() = default;

TRADuBAL::~TRADuBAL()
{
    Desativar();
}

bool TRADuBAL::Ativo() const
{
    return m_linha && m_linha->aberta();
}

void TRADuBAL::Ativar()
{
    // Lets go of a port still held by this object before opening one again.
    Desativar();
    vxserial::Parametros p;
    p.porta = m_porta;
    p.baud = m_device.Baud;
    p.dataBits = m_device.Data;
    // List positions are clamped before the casts, so a stop position of 3 becomes 2.
    p.paridade = vxserial::Paridade(qBound(0, m_device.Parity, 4));
    p.parada = vxserial::BitsParada(qBound(0, m_device.Stop, 2));
    p.controle = vxserial::Controle(qBound(0, m_device.HandShake, 3));
    if (p.porta.trimmed().isEmpty())
        throw rtl::Exception(QStringLiteral("Porta serial da balança não informada!"));
    auto linha = vxserial::novaPorta();
    linha->abrir(p);
    // Stored only once the port is open: if abrir throws, the driver stays inactive.
    m_linha = std::move(linha);
}

void TRADuBAL::Desativar()
{
    if (m_linha)
        m_linha->fechar();
    m_linha.reset();
}

double TRADuBAL::LePeso(int timeOut)
{
    if (!Ativo())
        throw rtl::Exception(QStringLiteral("A balança não está ativa!"));
    const bool propria = RADuBALTrocaPropria(m_modelo);
    // Drops bytes left over from earlier, which would otherwise be taken as the answer to this
    // request.
    m_linha->descartar();
    const QByteArray pedido(1, kENQ);
    registra(QStringLiteral("Enviado"), pedido);
    bool erroLinha = !m_linha->escrever(pedido);

    QByteArray resposta;
    bool completa = false;
    QElapsedTimer relogio;
    relogio.start();
    while (!erroLinha) {
        // The time-out covers the whole reading and does not restart with each piece. At 0 or less
        // the loop ends at once and the result is 0.
        const int resta = timeOut - int(relogio.elapsed());
        if (resta <= 0)
            break;
        // A framed answer may use all the time left. A generic one waits that long only for its
        // first bytes, then at most kPausaGenerica for more, and silence after that completes it.
        const int espera = resposta.isEmpty() || propria ? resta : qMin(resta, kPausaGenerica);
        const QByteArray parte = m_linha->ler(espera, erroLinha);
        if (parte.isEmpty()) {
            if (!resposta.isEmpty() && !propria && !erroLinha) {
                completa = true;
                break;
            }
            continue;
        }
        resposta += parte;
        if (propria) {
            // Bytes before STX are skipped, and an ETX counts only after it.
            const qsizetype inicio = resposta.indexOf(kSTX);
            completa = inicio >= 0 && resposta.indexOf(kETX, inicio + 1) > inicio;
        } else {
            const char ultimo = resposta.back();
            completa = ultimo == kETX || ultimo == '\r' || ultimo == '\n';
        }
        if (completa)
            break;
    }
    registra(QStringLiteral("Recebido"), resposta);

    double peso = 0;
    // A line error gives -9 even if some bytes came in. No bytes at all leave 0, the same value as
    // a weight of zero.
    if (erroLinha)
        peso = -9;
    else if (!resposta.isEmpty())
        peso = interpreta(resposta, completa);
    // Stored before the callback, as the form's handler reads it through UltimoPesoLido.
    m_ultimoPesoLido = peso;
    if (OnLePeso)
        OnLePeso(QString::fromLatin1(resposta), peso);
    return peso;
}

double TRADuBAL::interpreta(const QByteArray &resposta, bool completa) const
{
    if (!completa)
        return -9;
    QByteArray campo;
    if (RADuBALTrocaPropria(m_modelo)) {
        const qsizetype inicio = resposta.indexOf(kSTX);
        const qsizetype fim = resposta.indexOf(kETX, inicio + 1);
        // For STX "01250" ETX, inicio is 0 and fim is 6, so the five characters between them are
        // taken.
        campo = resposta.mid(inicio + 1, fim - inicio - 1);
        // Letters in place of the digits tell why there is no weight.
        if (campo.contains('I'))
            return -1;
        if (campo.contains('N'))
            return -2;
        if (campo.contains('S'))
            return -10;
    } else {
        // Turns the 1-based, inclusive positions into a 0-based start and an exclusive end: 3 and
        // 7 give characters 3 to 7. An end past the answer is cut to its size, and a start past it
        // gives an empty field, which reads as -9.
        const qsizetype inicio = m_posIni > 0 ? m_posIni - 1 : 0;
        const qsizetype fim = m_posFim > 0 ? qMin<qsizetype>(m_posFim, resposta.size()) : resposta.size();
        campo = fim > inicio ? resposta.mid(inicio, fim - inicio) : QByteArray();
    }
    double peso = 0;
    if (!pesoDoTexto(campo, peso))
        return -9;
    return peso < 0 ? -2 : peso;
}

void TRADuBAL::registra(const QString &sentido, const QByteArray &dados) const
{
    if (m_arqLog.isEmpty())
        return;
    QFile f(m_arqLog);
    // A log that cannot be written does not stop the reading.
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    const QString linha = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz")) +
                          QStringLiteral(" ") + sentido + QStringLiteral(": ") + legivelBalanca(dados) +
                          QLatin1Char('\n');
    f.write(linha.toLatin1());
}
