// A SAT device for the tests, behind the sixteen functions of the device
// maker's library. It keeps its state in the folder named by VX_SAT_FALSO
// (estado.txt, one answer file per session, the last sale) and takes its
// behaviour from the script roteiro.txt there, lines of "key=value":
//   relogio=yyyyMMddhhmmss   the device's clock (else the machine's)
//   pagina=UTF-8|Windows-1252|IBM850|IBM852|IBM860   code page of the answers
//   sessaoErrada=1           answers carry the session number plus one
//   alerta=NNNN              four-digit code of sales, cancellations and
//                            signature associations (1005 and 1234 are alerts,
//                            anything else a rejection)
//   codigoSEFAZ=N, mensagemSEFAZ=text   the tax authority's code and message
//   atraso=ms                waits before answering
//   camposStatus=27|28       fields of the operational status
//   certificado=path.pfx, senha=text   the key that signs the CF-e and the
//                            QR code
//   ativado=1, codigoAtivacao=text, serie=N, cUF=N   the device's first state
//   cRegTrib=1|3             the issuer's regime (else told by the items)
//   registrar=1              every call is appended to recebido.txt as one
//                            line "function|parameter|..." (the activation
//                            code left out)
// Every answer is "|"-separated with the session number first, and belongs to
// the library until the same function is called again.
//
// It is a test double: it is never installed with the program, and without
// its state folder it refuses every command.
#include "dfecfe.h"
#include "dfecfecanc.h"
#include "paginacodigo.h"
#include "radudfessl.h"
#include "radudfeutil.h"
#include "roteirofalso.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QThread>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

// Each exported command builds a Sat, which loads script and state from disk, makes the checks the
// command needs, does its work and normally ends in responder, which saves the state. Only the
// answer buffers stay in memory between calls, so a test can edit the files from one call to the
// next. A sale passes through lerDadosVenda, regimeDoEmitente, assinante, completarVenda and
// cfeAssinado, and leaves ultima_venda.xml and the "ultima" keys that a cancellation needs. Files
// and buffers are used without locks, so calls must come one at a time. The macro gives the
// functions the unmangled names that dlsym looks up.
#define SAT_EXPORTA extern "C" __attribute__((visibility("default")))

namespace {

using Campos = roteirofalso::Campos;
using roteirofalso::LerChaves;

// Read anew for each command, so a test can switch to another device by changing the variable. An
// unset variable gives an empty path, which Sat refuses.
QString pastaDoSat()
{
    return QString::fromLocal8Bit(qgetenv("VX_SAT_FALSO"));
}

// The counterpart of LerChaves. Reading trims values and splits at line ends, so blanks around a
// value or a line break inside it do not survive the round trip. When the file cannot be opened
// the state is not saved and the caller is not told.
void gravarChaves(const QString &arquivo, const Campos &c)
{
    QByteArray texto;
    for (auto it = c.cbegin(); it != c.cend(); ++it)
        texto += (it.key() + QLatin1Char('=') + it.value()).toUtf8() + '\n';
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(texto);
}

// A missing file and an empty one look the same to the caller.
QByteArray lerArquivo(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void gravarArquivo(const QString &arquivo, const QByteArray &dados)
{
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(dados);
}

// Answers are built as Unicode text and converted in one go at the end. No page, or UTF-8 in any
// letter case, skips the converter.
QByteArray paraPagina(const QString &texto, const QString &pagina)
{
    const QByteArray utf8 = texto.toUtf8();
    if (pagina.isEmpty() || pagina.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        return utf8;
    return paginacodigo::Converter(utf8, "UTF-8", pagina.toLatin1().constData());
}

// Rounds to the nearest cent: 2.346 becomes 234.6, then 235, then 2.35.
rtl::Currency centavos(double valor)
{
    return rtl::Currency(std::round(valor * 100.0) / 100.0);
}

// Cuts to whole cents: 2.349 gives 2.34. The small addition makes up for binary fractions: 0.29 *
// 100 is slightly under 29 as a double, and without it the result would be 0.28.
rtl::Currency centavosTruncados(double valor)
{
    return rtl::Currency(std::trunc(valor * 100.0 + 1e-7) / 100.0);
}

// Two decimals and a point whatever the locale, "10.00" for 10. Both the signed QR-code text and
// the answers use it, so they show the same total.
QString decimal2(rtl::Currency valor)
{
    return QString::number(valor.toDouble(), 'f', 2);
}

// One command of the device: its state, its script and its answer.
class Sat
{
  public:
    Sat(int sessao, const char *funcao) : m_sessao(sessao), m_funcao(QString::fromLatin1(funcao))
    {
        m_pasta = pastaDoSat();
        // The folder has to exist already; it is not created here. Without it script and state
        // stay empty, and a command must test pronto and answer with recusarSemPasta before
        // anything else.
        m_ok = !m_pasta.isEmpty() && QDir(m_pasta).exists();
        if (!m_ok)
            return;
        m_roteiro = LerChaves(arquivo(QStringLiteral("roteiro.txt")));
        m_estado = LerChaves(arquivo(QStringLiteral("estado.txt")));
        // The key "ativado" tells whether a state was saved before. The script's starting values
        // therefore count only until the first saved answer, and deleting estado.txt returns the
        // device to them.
        if (!m_estado.contains(QStringLiteral("ativado"))) {
            // The first command takes the device's starting state from the script.
            m_estado[QStringLiteral("ativado")] =
                m_roteiro.value(QStringLiteral("ativado"), QStringLiteral("0"));
            m_estado[QStringLiteral("codigoAtivacao")] = m_roteiro.value(QStringLiteral("codigoAtivacao"));
            m_estado[QStringLiteral("serie")] =
                m_roteiro.value(QStringLiteral("serie"), QStringLiteral("900004019"));
            m_estado[QStringLiteral("cUF")] = m_roteiro.value(QStringLiteral("cUF"), QStringLiteral("35"));
            m_estado[QStringLiteral("bloqueado")] = QStringLiteral("0");
            m_estado[QStringLiteral("contador")] = QStringLiteral("0");
        }
        // The wait sits in the constructor, so refusals are delayed as much as successes. Text
        // that is not a number means no wait.
        const int atraso = m_roteiro.value(QStringLiteral("atraso")).toInt();
        if (atraso > 0)
            QThread::msleep(ulong(atraso));
    }

    bool pronto() const { return m_ok; }

    // The call as the library received it, when the script asks for it.
    void anotar(const QStringList &parametros = {}) const
    {
        // The commands call this before they check the activation code, so refused calls are
        // recorded too.
        if (!m_ok || roteiro("registrar") != QLatin1String("1"))
            return;
        QFile f(arquivo(QStringLiteral("recebido.txt")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write((QStringList{m_funcao} + parametros).join(QLatin1Char('|')).toUtf8() + '\n');
    }
    QString arquivo(const QString &nome) const { return QDir(m_pasta).filePath(nome); }
    QString estado(const char *chave) const { return m_estado.value(QLatin1String(chave)); }
    // Changes the copy in memory only; the change lasts once responder writes estado.txt.
    void setEstado(const char *chave, const QString &valor) { m_estado[QLatin1String(chave)] = valor; }
    QString roteiro(const char *chave) const { return m_roteiro.value(QLatin1String(chave)); }

    QDateTime relogio() const
    {
        // A fixed clock stands still, so commands share one time until the script changes. A
        // missing or malformed value falls back to the machine's clock.
        const QDateTime fixo = QDateTime::fromString(roteiro("relogio"), QStringLiteral("yyyyMMddHHmmss"));
        return fixo.isValid() ? fixo : QDateTime::currentDateTime();
    }

    // The tax authority's two fields of every answer.
    QString sefaz() const
    {
        // Gives two fields even when the script says nothing ("0000|" with an empty message), so
        // the fields after them keep their positions.
        const QString cod = roteiro("codigoSEFAZ");
        return (cod.isEmpty() ? QStringLiteral("0000") : cod) + QLatin1Char('|') + roteiro("mensagemSEFAZ");
    }

    // A null pointer counts as an empty code.
    bool codigoConfere(const char *codigo) const
    {
        return QString::fromUtf8(codigo ? codigo : "") == estado("codigoAtivacao");
    }

    // The answer's bytes, kept for ConsultarNumeroSessao and the state saved.
    QByteArray responder(const QString &resto, bool guardarSessao = true)
    {
        // Only the number in the text changes. With sessaoErrada, session 123 answers "124|..."
        // but is still stored as sessao_123.txt.
        const int numero = roteiro("sessaoErrada") == QLatin1String("1") ? m_sessao + 1 : m_sessao;
        const QString texto = QString::number(numero) + QLatin1Char('|') + resto;
        const QByteArray bytes = paraPagina(texto, roteiro("pagina"));
        // Without a folder there is nowhere to write, and the answer is only returned.
        if (m_ok) {
            // The session queries pass false on their refusals, so that asking about a session
            // does not create an answer under the query's own number. The bytes are stored after
            // conversion, so a later replay is identical.
            if (guardarSessao)
                gravarArquivo(arquivo(QStringLiteral("sessao_%1.txt").arg(m_sessao)), bytes);
            gravarChaves(arquivo(QStringLiteral("estado.txt")), m_estado);
        }
        return bytes;
    }

    // No script was loaded at this point, so the text goes out in UTF-8 with the real session
    // number.
    QByteArray recusarSemPasta()
    {
        return responder(QStringLiteral("99999|SAT falso sem pasta de estado (VX_SAT_FALSO)|0000|"), false);
    }

    // Sale, cancellation and association take the script's four-digit code:
    // an alert keeps the success, any other code is a rejection.
    int alertaDoRoteiro() const { return roteiro("alerta").toInt(); }
    static bool soAlerta(int codigo) { return codigo == 1005 || codigo == 1234; }

    int m_sessao;
    // The function's name as recorded by anotar.
    QString m_funcao;

  private:
    QString m_pasta;
    bool m_ok = false;
    Campos m_roteiro;
    // Written back whole by responder, so keys that no command knows are kept as well.
    Campos m_estado;
};

// The answers belong to the library: one buffer per function.
const char *devolver(QByteArray &guardado, const QByteArray &bytes)
{
    // The buffer passed in must outlive the call, which is why each function hands over a static
    // one; a local buffer would leave the caller with a dangling pointer.
    guardado = bytes;
    return guardado.constData();
}

// Built anew for each command, so a different certificate in the script takes effect at the next
// sale. One object makes both the QR-code signature and the XML signature, and the caller owns it.
std::unique_ptr<TDFeSSL> assinante(const Sat &sat)
{
    auto ssl = std::make_unique<TDFeSSL>();
    ssl->setSSLCryptLib(cryOpenSSL);
    ssl->setSSLXmlSignLib(xsXmlSec);
    ssl->setArquivoPFX(sat.roteiro("certificado"));
    ssl->setSenha(sat.roteiro("senha").toUtf8());
    ssl->SSLDgst = dgstSHA256;
    return ssl;
}

// The fields of the QR code (key, date and time, total, consumer) signed
// with RSA-SHA256, in Base64.
QString assinaturaQRCode(TDFeSSL &ssl, const QString &chave, const QDateTime &dh, rtl::Currency vCFe,
                         const QString &consumidor)
{
    // The order, the separators and the formats are part of what is signed, so a checker must
    // rebuild exactly this text. Without a consumer it ends in the bar: key|date and time|10.00|.
    const QString campos = chave + QLatin1Char('|') + dh.toString(QStringLiteral("yyyyMMddHHmmss")) +
                           QLatin1Char('|') + decimal2(vCFe) + QLatin1Char('|') + consumidor;
    return QString::fromLatin1(ssl.CalcHash(campos.toUtf8(), dgstSHA256, hsBase64, true));
}

// The 44-digit key: cUF, AAMM, CNPJ, 59, serial, number, cNF and the
// modulo-11 digit.
QString chaveDoCFe(int cUF, const QDateTime &dh, const QString &CNPJ, int serie, int numero, int cNF, int &dv)
{
    // The parts add up to 2 + 4 + 14 + 2 + 9 + 6 + 6 = 43 digits. rightJustified pads (number 7
    // becomes 000007) but does not cut, so a value wider than its place would make the key too
    // long. Punctuation in the CNPJ is dropped before padding.
    const QString base =
        QString::number(cUF).rightJustified(2, QLatin1Char('0')) + dh.toString(QStringLiteral("yyMM")) +
        QString(CNPJ).remove(QRegularExpression(QStringLiteral("\\D"))).rightJustified(14, QLatin1Char('0')) +
        QStringLiteral("59") + QString::number(serie).rightJustified(9, QLatin1Char('0')) +
        QString::number(numero).rightJustified(6, QLatin1Char('0')) +
        QString::number(cNF).rightJustified(6, QLatin1Char('0'));
    // Fills dv from the 43 digits. The caller gets it back as well, because the XML carries the
    // digit in a field of its own.
    GerarDigito(dv, base);
    return base + QString::number(dv);
}

// What the device adds to the sale data: numbers, issuer, item values,
// taxes and totals, the key and the QR-code signature.
void completarVenda(Sat &sat, TCFe &cfe, TDFeSSL &ssl)
{
    using namespace dfeCFe;
    // The counter holds the last number used, so a new device issues number 1.
    const int numero = sat.estado("contador").toInt() + 1;
    const QDateTime agora = sat.relogio();
    cfe.infCFe.versao = cfe.infCFe.versaoDadosEnt;
    cfe.infCFe.versaoSB = 10000;
    cfe.ide.cUF = sat.estado("cUF").toInt();
    // Derived from the number so that runs are repeatable, and kept to six digits by the modulo:
    // number 1 gives 7919 + 104729 = 112648.
    cfe.ide.cNF = (numero * 7919 + 104729) % 1000000;
    cfe.ide.mod = 59;
    cfe.ide.nserieSAT = sat.estado("serie").toInt();
    cfe.ide.nCFe = numero;
    cfe.ide.dhEmi = agora;
    cfe.ide.tpAmb = taHomologacao;
    if (cfe.Emit.xNome.isEmpty())
        cfe.Emit.xNome = QStringLiteral("Loja de Informatica Teste Ltda");
    if (cfe.Emit.xFant.isEmpty())
        cfe.Emit.xFant = QStringLiteral("Loja Teste");
    TenderEmit &end = cfe.Emit.enderEmit;
    // The street decides for the whole address: if it is empty the other parts are replaced too,
    // so that two addresses are not mixed.
    if (end.xLgr.isEmpty()) {
        end.xLgr = QStringLiteral("Rua das Placas");
        end.nro = QStringLiteral("7");
        end.xBairro = QStringLiteral("Centro");
        end.xMun = QStringLiteral("Sao Paulo");
        end.CEP = 1001000;
    }

    TTotal &t = cfe.total;
    // The sums below add to these fields, so they must start at zero whatever the sale data
    // carried. The subtotal discount and surcharge are input and are left alone.
    t.ICMSTot.Clear();
    t.ISSQNtot.Clear();
    rtl::Currency somaItens, tributos;
    for (TDetCollectionItem &item : cfe.det) {
        TProd &p = item.prod;
        const double bruto = p.qCom.toDouble() * p.vUnCom;
        // The rule decides the last cent: 3 units at 0.333 make 0.999, which gives 0.99 under irgT
        // and 1.00 otherwise.
        p.vProd = p.indRegra == irgT ? centavosTruncados(bruto) : centavos(bruto);
        // For example 10.00 - 1.00 + 0.50 = 9.50; this is the base for ICMS and ISSQN below.
        p.vItem = p.vProd - p.vDesc + p.vOutro;
        TImposto &i = item.imposto;
        // A service is known by its ISSQN data, either an operation nature or a rate. The choice
        // decides which group of totals the item goes to.
        const bool servico = i.ISSQN.cNatOp > 0 || i.ISSQN.vAliq > rtl::Currency();
        // 9.50 at 18 percent gives 1.71. Without a rate the value read from the sale data stays.
        if (i.ICMS.pICMS > rtl::Currency())
            i.ICMS.vICMS = centavos(p.vItem.toDouble() * i.ICMS.pICMS.toDouble() / 100.0);
        // Here the rate is a fraction, unlike the ICMS and ISSQN percentages: a base of 100.00 at
        // 0.0165 gives 1.65. A quantity above zero takes precedence and is multiplied by the value
        // per unit.
        const auto tributo = [](rtl::Currency base, rtl::Currency aliquota, rtl::Currency qtde,
                                rtl::Currency valorUnidade) {
            if (qtde > rtl::Currency())
                return centavos(qtde.toDouble() * valorUnidade.toDouble());
            return centavos(base.toDouble() * aliquota.toDouble());
        };
        i.PIS.vPIS = tributo(i.PIS.vBC, i.PIS.pPIS, i.PIS.qBCProd, i.PIS.vAliqProd);
        i.COFINS.vCOFINS = tributo(i.COFINS.vBC, i.COFINS.pCOFINS, i.COFINS.qBCProd, i.COFINS.vAliqProd);
        i.PISST.vPIS = tributo(i.PISST.vBC, i.PISST.pPIS, i.PISST.qBCProd, i.PISST.vAliqProd);
        i.COFINSST.vCOFINS =
            tributo(i.COFINSST.vBC, i.COFINSST.pCOFINS, i.COFINSST.qBCProd, i.COFINSST.vAliqProd);
        // An item's taxes go to one group only, so the two groups never count the same item twice.
        if (servico) {
            // Tax is due on what remains after deductions: 50.00 - 10.00 at 5 percent gives 2.00.
            i.ISSQN.vBC = p.vItem - i.ISSQN.vDeducISSQN;
            i.ISSQN.vISSQN = centavos(i.ISSQN.vBC.toDouble() * i.ISSQN.vAliq.toDouble() / 100.0);
            t.ISSQNtot.vBC += i.ISSQN.vBC;
            t.ISSQNtot.vISS += i.ISSQN.vISSQN;
            t.ISSQNtot.vPIS += i.PIS.vPIS;
            t.ISSQNtot.vCOFINS += i.COFINS.vCOFINS;
            t.ISSQNtot.vPISST += i.PISST.vPIS;
            t.ISSQNtot.vCOFINSST += i.COFINSST.vCOFINS;
        } else {
            t.ICMSTot.vICMS += i.ICMS.vICMS;
            t.ICMSTot.vProd += p.vProd;
            t.ICMSTot.vDesc += p.vDesc;
            t.ICMSTot.vPIS += i.PIS.vPIS;
            t.ICMSTot.vCOFINS += i.COFINS.vCOFINS;
            t.ICMSTot.vPISST += i.PISST.vPIS;
            t.ICMSTot.vCOFINSST += i.COFINSST.vCOFINS;
            t.ICMSTot.vOutro += p.vOutro;
        }
        // Goods and services both count here, so the document total covers the two groups.
        somaItens += p.vItem;
        tributos += i.vItem12741;
    }
    // The discount and surcharge on the whole sale come in only now: items of 100.00, less 5.00,
    // plus 2.00, give 97.00.
    t.vCFe = somaItens - t.DescAcrEntr.vDescSubtot + t.DescAcrEntr.vAcresSubtot;
    // A total tax burden stated by the sale is kept; the items' sum is used only when it is zero.
    if (t.vCFeLei12741 == rtl::Currency())
        t.vCFeLei12741 = tributos;
    rtl::Currency pago;
    for (const TMPCollectionItem &mp : cfe.pgto)
        pago += mp.vMP;
    // Paying 50.00 for 47.50 gives 2.50 of change. A payment below the total gives zero and is not
    // refused here.
    cfe.pgto.vTroco = pago > t.vCFe ? pago - t.vCFe : rtl::Currency();

    int dv = 0;
    // Uses the same moment as dhEmi and the QR code, so the three agree even when the machine's
    // clock moves on.
    const QString chave =
        chaveDoCFe(cfe.ide.cUF, agora, cfe.Emit.CNPJ, cfe.ide.nserieSAT, numero, cfe.ide.cNF, dv);
    cfe.ide.cDV = dv;
    // Holds the bare digits; the answers and the saved state put "CFe" in front.
    cfe.infCFe.ID = chave;
    // Needs the key and the final total, so it follows both. It must also come before the XML is
    // signed, because that signature covers this field.
    cfe.ide.assinaturaQRCODE = assinaturaQRCode(ssl, chave, agora, t.vCFe, cfe.dest.CNPJCPF);
    // Comes after the QR-code signature, so a failure up to there does not use up the number.
    // TesteFimAFim undoes this step.
    sat.setEstado("contador", QString::number(numero));
}

// The sale data read as the device reads it: the fields of the data layout
// it declares (CEST, cAut ...) are read, though sale data has no versao.
void lerDadosVenda(TCFe &cfe, const char *dadosVenda)
{
    const QByteArray dados(dadosVenda ? dadosVenda : "");
    TCFe versoes;
    // A first reading, made only to learn which layout version the data declares.
    versoes.SetAsXMLString(dados);
    // Must be set before the second reading, since the version decides which fields are read.
    cfe.infCFe.versao = versoes.infCFe.versaoDadosEnt;
    cfe.SetAsXMLString(dados);
}

// The issuer's regime is the device's own setting, not part of the sale
// data: the script's cRegTrib, else Simples Nacional when the items carry
// a CSOSN.
void regimeDoEmitente(const Sat &sat, TCFe &cfe, const char *dadosVenda)
{
    bool ok = false;
    const QString codigo = sat.roteiro("cRegTrib");
    // Without the script's setting the raw bytes are searched for the CSOSN tag, so a single such
    // item decides the regime of the whole sale.
    if (!codigo.isEmpty())
        cfe.Emit.cRegTrib = StrToRegTrib(ok, codigo);
    else
        cfe.Emit.cRegTrib =
            QByteArray(dadosVenda ? dadosVenda : "").contains("<CSOSN>") ? RTSimplesNacional : RTRegimeNormal;
}

// The full CF-e, its infCFe signed with the device's certificate.
QString cfeAssinado(TCFe &cfe, TDFeSSL &ssl)
{
    cfe.TextoXML.clear();
    const QString xml = QString::fromUtf8(cfe.GerarXML(false));
    // The signature covers the text generated just above, so each field of cfe must be final by
    // now; later changes do not reach the result.
    return ssl.Assinar(xml, QStringLiteral("CFe"), QStringLiteral("infCFe"));
}

// Prefix "10" gives "10001|...|". The text already ends in a bar, so callers append sefaz()
// directly. Sales, cancellations and associations build their own refusal because theirs has an
// extra four-digit field.
QString codigoInvalido(const QString &prefixo)
{
    return prefixo + QStringLiteral("001|Código de ativação inválido|");
}

} // namespace

// ---- The sixteen functions ---------------------------------------------------

SAT_EXPORTA const char *AtivarSAT(int numeroSessao, int subComando, const char *codigoDeAtivacao,
                                  const char *CNPJ, int cUF)
{
    // A buffer of this function's own, so calls to other functions do not disturb an answer the
    // caller is still reading.
    static QByteArray r;
    Sat sat(numeroSessao, "AtivarSAT");
    if (!sat.pronto())
        return devolver(r, sat.recusarSemPasta());
    sat.anotar({QString::number(subComando), QString::fromUtf8(CNPJ ? CNPJ : ""), QString::number(cUF)});
    // Tested before anything is stored, so a second activation cannot replace the activation code
    // or the state.
    if (sat.estado("ativado") == QLatin1String("1"))
        return devolver(
            r, sat.responder(QStringLiteral("04003|SAT já ativado|") + sat.sefaz() + QLatin1Char('|')));
    // No code is compared here because this call is what sets it; the commands that check the code
    // compare against this value from then on.
    sat.setEstado("ativado", QStringLiteral("1"));
    sat.setEstado("codigoAtivacao", QString::fromUtf8(codigoDeAtivacao ? codigoDeAtivacao : ""));
    sat.setEstado("cUF", QString::number(cUF));
    // Subcommand 2 differs only in the code and text of the answer; the device is activated just
    // the same.
    if (subComando == 2)
        return devolver(r, sat.responder(QStringLiteral("04006|CSR ICP-BRASIL criado com sucesso|") +
                                         sat.sefaz() + QStringLiteral("|CSR-DO-SAT-FALSO")));
    return devolver(r, sat.responder(QStringLiteral("04000|Ativado corretamente|") + sat.sefaz() +
                                     QStringLiteral("|CSR-DO-SAT-FALSO")));
}

// Commands that only need the code and the device's readiness answer
// through this: the prefix of their codes and their success text.
namespace {
// The order is fixed: folder, record, activation code, effect, answer. The effect comes before
// responder so that its change is saved with the answer, and a wrong code leaves the state as it
// was. Prefix "16" answers "16000" on success and "16001" for a wrong code. The buffer r must be
// the caller's static one.
const char *comandoSimples(QByteArray &r, int numeroSessao, const char *funcao, const char *codigoDeAtivacao,
                           const QString &prefixo, const QString &sucesso,
                           const std::function<void(Sat &)> &efeito = {}, const QStringList &parametros = {})
{
    Sat sat(numeroSessao, funcao);
    if (!sat.pronto())
        return devolver(r, sat.recusarSemPasta());
    sat.anotar(parametros);
    if (!sat.codigoConfere(codigoDeAtivacao))
        return devolver(r, sat.responder(codigoInvalido(prefixo) + sat.sefaz()));
    // An empty function tests as false, which is how commands without an effect pass through.
    if (efeito)
        efeito(sat);
    return devolver(
        r, sat.responder(prefixo + QStringLiteral("000|") + sucesso + QLatin1Char('|') + sat.sefaz()));
}
} // namespace

SAT_EXPORTA const char *ComunicarCertificadoICPBRASIL(int numeroSessao, const char *codigoDeAtivacao,
                                                      const char *certificado)
{
    static QByteArray r;
    // The certificate is only recorded when the script asks for it; signing keeps using the
    // script's own.
    return comandoSimples(r, numeroSessao, "ComunicarCertificadoICPBRASIL", codigoDeAtivacao,
                          QStringLiteral("05"), QStringLiteral("Certificado transmitido com sucesso"), {},
                          {QString::fromUtf8(certificado ? certificado : "")});
}

SAT_EXPORTA const char *EnviarDadosVenda(int numeroSessao, const char *codigoDeAtivacao,
                                         const char *dadosVenda)
{
    static QByteArray r;
    Sat sat(numeroSessao, "EnviarDadosVenda");
    if (!sat.pronto())
        return devolver(r, sat.recusarSemPasta());
    // The sale data is not passed on, so the record shows only that the call was made.
    sat.anotar();
    // The order of these tests decides the answer when several apply: wrong code first, then not
    // activated, then blocked. Each refusal has "0000" in the second place, so that code and
    // message stay where a success has them.
    if (!sat.codigoConfere(codigoDeAtivacao))
        return devolver(
            r, sat.responder(QStringLiteral("06001|0000|Código de ativação inválido|") + sat.sefaz()));
    if (sat.estado("ativado") != QLatin1String("1"))
        return devolver(r, sat.responder(QStringLiteral("06002|0000|SAT ainda não ativado|") + sat.sefaz()));
    if (sat.estado("bloqueado") == QLatin1String("1"))
        return devolver(
            r, sat.responder(QStringLiteral("06006|0000|SAT bloqueado pelo contribuinte|") + sat.sefaz()));
    const int alerta = sat.alertaDoRoteiro();
    // No alert gives "0000", and 1005 stays "1005".
    const QString cccc = QString::number(alerta).rightJustified(4, QLatin1Char('0'));
    // Refused before the data is read, so no number is used and the last sale can still be
    // cancelled.
    if (alerta != 0 && !Sat::soAlerta(alerta))
        return devolver(r, sat.responder(QStringLiteral("06010|") + cccc +
                                         QStringLiteral("|Erro de validação do conteúdo.|") + sat.sefaz()));
    // An exception must not cross the C interface into the caller, so it becomes an ordinary
    // "06099" answer.
    try {
        TCFe cfe;
        lerDadosVenda(cfe, dadosVenda);
        // Comes after the reading, which would otherwise overwrite the regime, and before the XML
        // is generated.
        regimeDoEmitente(sat, cfe, dadosVenda);
        auto ssl = assinante(sat);
        completarVenda(sat, cfe, *ssl);
        const QString assinado = cfeAssinado(cfe, *ssl);
        const QByteArray base64 = assinado.toUtf8().toBase64();
        // The cancellation takes issuer, series, total and consumer from this copy. Each sale
        // replaces it, so only the latest can be cancelled.
        gravarArquivo(sat.arquivo(QStringLiteral("ultima_venda.xml")), assinado.toUtf8());
        // These keys describe one sale and must change together with the saved XML, or a
        // cancellation would pair one sale's key with another's data.
        sat.setEstado("ultimaChave", QStringLiteral("CFe") + cfe.infCFe.ID);
        sat.setEstado("ultimaEmissao", cfe.ide.dhEmi.toString(QStringLiteral("yyyyMMddHHmmss")));
        sat.setEstado("ultimaCancelada", QStringLiteral("0"));
        // Sales and cancellations write this key; ConsultarUltimaSessaoFiscal uses it to find the
        // stored answer.
        sat.setEstado("ultimaSessaoFiscal", QString::number(numeroSessao));
        // After the session number come eleven fields: code, alert, message, the two of the tax
        // authority, signed XML in Base64, date and time, key, total, consumer and QR-code
        // signature. Callers read them by position, so an unnamed consumer still leaves an empty
        // field.
        return devolver(r, sat.responder(QStringLiteral("06000|") + cccc +
                                         QStringLiteral("|Emitido com sucesso + conteúdo notas.|") +
                                         sat.sefaz() + QLatin1Char('|') + QString::fromLatin1(base64) +
                                         QLatin1Char('|') +
                                         cfe.ide.dhEmi.toString(QStringLiteral("yyyyMMddHHmmss")) +
                                         QLatin1Char('|') + QStringLiteral("CFe") + cfe.infCFe.ID +
                                         QLatin1Char('|') + decimal2(cfe.total.vCFe) + QLatin1Char('|') +
                                         cfe.dest.CNPJCPF + QLatin1Char('|') + cfe.ide.assinaturaQRCODE));
    } catch (const std::exception &e) {
        return devolver(r, sat.responder(QStringLiteral("06099|0000|Erro desconhecido na emissão: ") +
                                         QString::fromUtf8(e.what()) + QLatin1Char('|') + sat.sefaz()));
    }
}

SAT_EXPORTA const char *CancelarUltimaVenda(int numeroSessao, const char *codigoDeAtivacao, const char *chave,
                                            const char *dadosCancelamento)
{
    static QByteArray r;
    Sat sat(numeroSessao, "CancelarUltimaVenda");
    if (!sat.pronto())
        return devolver(r, sat.recusarSemPasta());
    sat.anotar({QString::fromUtf8(chave ? chave : "")});
    if (!sat.codigoConfere(codigoDeAtivacao))
        return devolver(r,
                        sat.responder(QStringLiteral("07001|0000|Código ativação inválido|") + sat.sefaz()));
    if (sat.estado("bloqueado") == QLatin1String("1"))
        return devolver(
            r, sat.responder(QStringLiteral("07003|0000|SAT bloqueado pelo contribuinte|") + sat.sefaz()));
    // These rejections share the code 07007 and give the actual reason in the second field.
    const auto rejeitar = [&](const char *codigo, const QString &texto) {
        return devolver(r, sat.responder(QStringLiteral("07007|") + QLatin1String(codigo) + QLatin1Char('|') +
                                         texto + QLatin1Char('|') + sat.sefaz()));
    };
    // Comparing the last 44 characters accepts the key with or without "CFe" in front.
    const QString pedida = QString::fromUtf8(chave ? chave : "").trimmed();
    const QString ultima = sat.estado("ultimaChave");
    // The empty test is needed: with no sale yet, an empty request would equal the empty stored
    // key.
    if (ultima.isEmpty() || pedida.right(44) != ultima.right(44))
        return rejeitar("1270", QStringLiteral("Rejeição: Chave de acesso do CFe a ser cancelado inválido"));
    // The key of the cancelled sale stays in the state, so a second try gets this answer and not
    // "1270".
    if (sat.estado("ultimaCancelada") == QLatin1String("1"))
        return rejeitar("1218", QStringLiteral("Chave de acesso do CF-e-SAT já consta como cancelado"));
    const QDateTime emissao =
        QDateTime::fromString(sat.estado("ultimaEmissao"), QStringLiteral("yyyyMMddHHmmss"));
    const QDateTime agora = sat.relogio();
    // A difference of 1800 seconds still passes and 1801 is refused, as is a sale dated after the
    // device's clock. Moving "relogio" in the script lets a test reach either side of the limit.
    if (!emissao.isValid() || emissao.secsTo(agora) > 30 * 60 || emissao.secsTo(agora) < 0)
        return rejeitar(
            "1412", QStringLiteral("Rejeição: CFe de cancelamento não corresponde a um CFe emitido nos 30 "
                                   "minutos anteriores ao pedido de cancelamento"));
    const int alerta = sat.alertaDoRoteiro();
    // The script's rejection comes after the device's own checks, so a wrong key or a late request
    // is reported first.
    if (alerta != 0 && !Sat::soAlerta(alerta))
        return rejeitar(QString::number(alerta).toLatin1().constData(), QStringLiteral("Rejeição"));
    try {
        TCFe venda;
        // The sale comes from the device's own copy; the caller's data does not have to repeat it.
        venda.SetAsXMLString(lerArquivo(sat.arquivo(QStringLiteral("ultima_venda.xml"))));
        TCFeCanc canc;
        // Read first, because the fields the device is responsible for are written over it below.
        canc.SetAsXMLString(QByteArray(dadosCancelamento ? dadosCancelamento : ""));
        auto ssl = assinante(sat);

        // Sales and cancellations share one counter: after sale 7 the cancellation is number 8.
        const int numero = sat.estado("contador").toInt() + 1;
        const int cNF = (numero * 7919 + 104729) % 1000000;
        int dv = 0;
        // A key of its own: the sale's issuer and series, but the new number and the present time.
        const QString chaveCanc =
            chaveDoCFe(venda.ide.cUF, agora, venda.Emit.CNPJ, venda.ide.nserieSAT, numero, cNF, dv);
        canc.infCFe.versao = venda.infCFe.versao.toDouble();
        canc.infCFe.ID = chaveCanc;
        canc.infCFe.chCanc = QStringLiteral("CFe") + venda.infCFe.ID;
        canc.infCFe.dhEmi = agora;
        // A reference, so what is set through it lands in the document that is generated below.
        dfeCFeCanc::Tide &ide = canc.ide;
        ide.cUF = venda.ide.cUF;
        ide.cNF = cNF;
        ide.mod = 59;
        ide.nserieSAT = venda.ide.nserieSAT;
        ide.nCFe = numero;
        ide.dhEmi = venda.ide.dhEmi;
        ide.cDV = dv;
        // What the caller sent is kept; the sale's value only fills a gap.
        if (ide.CNPJ.isEmpty())
            ide.CNPJ = venda.ide.CNPJ;
        if (ide.signAC.isEmpty())
            ide.signAC = venda.ide.signAC;
        // Signs the cancellation's key and time with the sale's total and consumer. It has to be
        // set before GerarXML to be part of the document.
        ide.assinaturaQRCODE = assinaturaQRCode(*ssl, chaveCanc, agora, venda.total.vCFe, venda.dest.CNPJCPF);
        canc.Emit.CNPJ = venda.Emit.CNPJ;
        canc.Emit.xNome = venda.Emit.xNome;
        canc.Emit.xFant = venda.Emit.xFant;
        canc.Emit.enderEmit = venda.Emit.enderEmit;
        canc.Emit.IE = venda.Emit.IE;
        canc.Emit.IM = venda.Emit.IM;
        canc.dest.CNPJCPF = venda.dest.CNPJCPF;
        canc.total.vCFe = venda.total.vCFe;

        canc.TextoXML.clear();
        const QString xml = QString::fromUtf8(canc.GerarXML(false));
        const QString assinado = ssl->Assinar(xml, QStringLiteral("CFeCanc"), QStringLiteral("infCFe"));
        // The state changes only after signing has succeeded, so a failure leaves the sale open to
        // cancellation and the number unused.
        sat.setEstado("contador", QString::number(numero));
        sat.setEstado("ultimaCancelada", QStringLiteral("1"));
        sat.setEstado("ultimaSessaoFiscal", QString::number(numeroSessao));
        const QString cccc = QString::number(alerta).rightJustified(4, QLatin1Char('0'));
        // The same field order as a sale's answer, with the cancellation's key, time and
        // signature, so both can be read by the same positions.
        return devolver(
            r, sat.responder(
                   QStringLiteral("07000|") + cccc +
                   QStringLiteral("|Cupom cancelado com sucesso + conteúdo CF-e-SAT cancelado.|") +
                   sat.sefaz() + QLatin1Char('|') + QString::fromLatin1(assinado.toUtf8().toBase64()) +
                   QLatin1Char('|') + agora.toString(QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char('|') +
                   QStringLiteral("CFe") + chaveCanc + QLatin1Char('|') + decimal2(canc.total.vCFe) +
                   QLatin1Char('|') + canc.dest.CNPJCPF + QLatin1Char('|') + ide.assinaturaQRCODE));
    } catch (const std::exception &e) {
        // responder also saves the state here, but the sale is not yet marked as cancelled when
        // signing fails.
        return devolver(r, sat.responder(QStringLiteral("07099|0000|Erro desconhecido no cancelamento: ") +
                                         QString::fromUtf8(e.what()) + QLatin1Char('|') + sat.sefaz()));
    }
}

SAT_EXPORTA const char *ConsultarSAT(int numeroSessao)
{
    static QByteArray r;
    Sat sat(numeroSessao, "ConsultarSAT");
    if (!sat.pronto())
        return devolver(r, sat.recusarSemPasta());
    sat.anotar();
    // Needs no activation code and looks at neither activation nor blocking, so it answers
    // whenever the state folder is there.
    return devolver(r, sat.responder(QStringLiteral("08000|SAT em operação|") + sat.sefaz()));
}

SAT_EXPORTA const char *TesteFimAFim(int numeroSessao, const char *codigoDeAtivacao, const char *dadosVenda)
{
    static QByteArray r;
    Sat sat(numeroSessao, "TesteFimAFim");
    if (!sat.pronto())
        return devolver(r, sat.recusarSemPasta());
    sat.anotar();
    if (!sat.codigoConfere(codigoDeAtivacao))
        return devolver(r, sat.responder(codigoInvalido(QStringLiteral("09")) + sat.sefaz()));
    // Activation is required here, but blocking is not looked at.
    if (sat.estado("ativado") != QLatin1String("1"))
        return devolver(r, sat.responder(QStringLiteral("09002|SAT ainda não ativado|") + sat.sefaz()));
    try {
        // The test sale is completed and signed like a sale, but its number
        // is not used up.
        const QString contador = sat.estado("contador");
        TCFe cfe;
        lerDadosVenda(cfe, dadosVenda);
        regimeDoEmitente(sat, cfe, dadosVenda);
        auto ssl = assinante(sat);
        completarVenda(sat, cfe, *ssl);
        // Put back before responder saves the state: with the counter at 7 the test document
        // carries number 8, and so does the next real sale. The "ultima" keys and ultima_venda.xml
        // are not touched, so the previous sale can still be cancelled.
        sat.setEstado("contador", contador);
        const QString assinado = cfeAssinado(cfe, *ssl);
        // Unlike a sale's answer it has no alert field, and after the XML it gives date, document
        // number and key, without total, consumer or QR-code signature.
        return devolver(
            r, sat.responder(QStringLiteral("09000|Emitido com sucesso|") + sat.sefaz() + QLatin1Char('|') +
                             QString::fromLatin1(assinado.toUtf8().toBase64()) + QLatin1Char('|') +
                             cfe.ide.dhEmi.toString(QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char('|') +
                             QString::number(cfe.ide.nCFe) + QLatin1Char('|') + QStringLiteral("CFe") +
                             cfe.infCFe.ID));
    } catch (const std::exception &e) {
        return devolver(r, sat.responder(QStringLiteral("09099|Erro desconhecido: ") +
                                         QString::fromUtf8(e.what()) + QLatin1Char('|') + sat.sefaz()));
    }
}

SAT_EXPORTA const char *ConsultarStatusOperacional(int numeroSessao, const char *codigoDeAtivacao)
{
    static QByteArray r;
    Sat sat(numeroSessao, "ConsultarStatusOperacional");
    if (!sat.pronto())
        return devolver(r, sat.recusarSemPasta());
    sat.anotar();
    if (!sat.codigoConfere(codigoDeAtivacao))
        return devolver(r, sat.responder(codigoInvalido(QStringLiteral("10")) + sat.sefaz()));
    const QString agora = sat.relogio().toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString ultimo = sat.estado("ultimaChave");
    // The tax authority's entry brings its own bar and counts as two, so these 20 entries make 21
    // fields. With the optional key, the five below and the session number in front the answer has
    // 28 fields, or 27 without that key. An entry added or removed shifts what callers read by
    // position.
    QStringList campos{QStringLiteral("10000"),
                       QStringLiteral("Resposta com Sucesso."),
                       sat.sefaz(),
                       sat.estado("serie"),
                       QStringLiteral("DHCP"),
                       QStringLiteral("192.168.0.50"),
                       QStringLiteral("00:11:22:33:44:55"),
                       QStringLiteral("255.255.255.0"),
                       QStringLiteral("192.168.0.1"),
                       QStringLiteral("8.8.8.8"),
                       QStringLiteral("8.8.4.4"),
                       QStringLiteral("CONECTADO"),
                       QStringLiteral("ALTO"),
                       QStringLiteral("4 Gbytes"),
                       QStringLiteral("12 Mbytes"),
                       agora,
                       QStringLiteral("01.00.00"),
                       QStringLiteral("0.07"),
                       ultimo.isEmpty() ? QStringLiteral("0") : ultimo,
                       QStringLiteral("0")};
    // The 28-field form lists the first and the last CF-e in memory; the
    // 27-field form only the first.
    if (sat.roteiro("camposStatus") != QLatin1String("27"))
        campos << (ultimo.isEmpty() ? QStringLiteral("0") : ultimo);
    // The last field follows BloquearSAT and DesbloquearSAT: "1" while blocked, otherwise "0".
    campos << agora << agora << QStringLiteral("20260101000000") << QStringLiteral("20301231000000")
           << (sat.estado("bloqueado") == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"));
    return devolver(r, sat.responder(campos.join(QLatin1Char('|'))));
}

SAT_EXPORTA const char *ConsultarNumeroSessao(int numeroSessao, const char *codigoDeAtivacao,
                                              int cNumeroDeSessao)
{
    static QByteArray r;
    Sat sat(numeroSessao, "ConsultarNumeroSessao");
    if (!sat.pronto())
        return devolver(r, sat.recusarSemPasta());
    sat.anotar({QString::number(cNumeroDeSessao)});
    // Passing false keeps the refusal from being stored as the answer of this query's session.
    if (!sat.codigoConfere(codigoDeAtivacao))
        return devolver(r, sat.responder(codigoInvalido(QStringLiteral("11")) + sat.sefaz(), false));
    // Session 123 is looked up as sessao_123.txt. The file holds the latest answer stored under
    // that number, so a reused number hides the earlier one.
    const QString arquivo = sat.arquivo(QStringLiteral("sessao_%1.txt").arg(cNumeroDeSessao));
    if (!QFile::exists(arquivo))
        return devolver(r, sat.responder(QStringLiteral("11003|Sessão não existe|") + sat.sefaz(), false));
    // Returns the stored bytes as they are, so the answer starts with the session asked about and
    // not with this query's. responder is bypassed, which leaves files and state unchanged.
    return devolver(r, lerArquivo(arquivo));
}

SAT_EXPORTA const char *ConfigurarInterfaceDeRede(int numeroSessao, const char *codigoDeAtivacao,
                                                  const char *dadosConfiguracao)
{
    static QByteArray r;
    // The settings are at most recorded; ConsultarStatusOperacional goes on reporting its fixed
    // network values.
    return comandoSimples(r, numeroSessao, "ConfigurarInterfaceDeRede", codigoDeAtivacao,
                          QStringLiteral("12"), QStringLiteral("Rede Configurada com Sucesso"), {},
                          {QString::fromUtf8(dadosConfiguracao ? dadosConfiguracao : "")});
}

SAT_EXPORTA const char *AssociarAssinatura(int numeroSessao, const char *codigoDeAtivacao,
                                           const char *CNPJvalue, const char *assinaturaCNPJs)
{
    static QByteArray r;
    Sat sat(numeroSessao, "AssociarAssinatura");
    if (!sat.pronto())
        return devolver(r, sat.recusarSemPasta());
    sat.anotar({QString::fromUtf8(CNPJvalue ? CNPJvalue : ""),
                QString::fromUtf8(assinaturaCNPJs ? assinaturaCNPJs : "")});
    if (!sat.codigoConfere(codigoDeAtivacao))
        return devolver(
            r, sat.responder(QStringLiteral("13001|0000|Código de ativação inválido|") + sat.sefaz()));
    const int alerta = sat.alertaDoRoteiro();
    const QString cccc = QString::number(alerta).rightJustified(4, QLatin1Char('0'));
    // An alert code falls through to the success below and appears there in the second field, as
    // in "13000|1005|"; with no alert the field is "0000".
    if (alerta != 0 && !Sat::soAlerta(alerta))
        return devolver(r,
                        sat.responder(QStringLiteral("13004|") + cccc +
                                      QStringLiteral("|Assinatura fora do padrão informado|") + sat.sefaz()));
    // The association itself is not kept in the state, so later sales do not depend on it.
    return devolver(r, sat.responder(QStringLiteral("13000|") + cccc +
                                     QStringLiteral("|Assinatura do AC Registrada|") + sat.sefaz()));
}

SAT_EXPORTA const char *AtualizarSoftwareSAT(int numeroSessao, const char *codigoDeAtivacao)
{
    static QByteArray r;
    // No effect is passed, so the status keeps reporting the same software version.
    return comandoSimples(r, numeroSessao, "AtualizarSoftwareSAT", codigoDeAtivacao, QStringLiteral("14"),
                          QStringLiteral("Software Atualizado com Sucesso"));
}

SAT_EXPORTA const char *ExtrairLogs(int numeroSessao, const char *codigoDeAtivacao)
{
    static QByteArray r;
    Sat sat(numeroSessao, "ExtrairLogs");
    if (!sat.pronto())
        return devolver(r, sat.recusarSemPasta());
    sat.anotar();
    if (!sat.codigoConfere(codigoDeAtivacao))
        return devolver(r, sat.responder(codigoInvalido(QStringLiteral("15")) + sat.sefaz()));
    // The line contains bars and a line break, which would be taken for field separators in the
    // answer; that is why it is sent in Base64.
    const QString log = sat.relogio().toString(QStringLiteral("yyyyMMddHHmmss")) +
                        QStringLiteral("|SAT|info|Log do SAT falso\n");
    return devolver(r, sat.responder(QStringLiteral("15000|Transferência completa|") + sat.sefaz() +
                                     QLatin1Char('|') + QString::fromLatin1(log.toUtf8().toBase64())));
}

SAT_EXPORTA const char *BloquearSAT(int numeroSessao, const char *codigoDeAtivacao)
{
    static QByteArray r;
    // From the next call on, sales and cancellations are refused and the operational status ends
    // in "1". The saved state keeps the block across program runs.
    return comandoSimples(r, numeroSessao, "BloquearSAT", codigoDeAtivacao, QStringLiteral("16"),
                          QStringLiteral("Equipamento SAT bloqueado com sucesso."),
                          [](Sat &sat) { sat.setEstado("bloqueado", QStringLiteral("1")); });
}

SAT_EXPORTA const char *DesbloquearSAT(int numeroSessao, const char *codigoDeAtivacao)
{
    static QByteArray r;
    // Succeeds on a device that was not blocked, too, since the previous value is not tested.
    return comandoSimples(r, numeroSessao, "DesbloquearSAT", codigoDeAtivacao, QStringLiteral("17"),
                          QStringLiteral("Equipamento SAT desbloqueado com sucesso."),
                          [](Sat &sat) { sat.setEstado("bloqueado", QStringLiteral("0")); });
}

SAT_EXPORTA const char *TrocarCodigoDeAtivacao(int numeroSessao, const char *codigoDeAtivacao, int opcao,
                                               const char *novoCodigo, const char *confNovoCodigo)
{
    static QByteArray r;
    Sat sat(numeroSessao, "TrocarCodigoDeAtivacao");
    if (!sat.pronto())
        return devolver(r, sat.recusarSemPasta());
    // The option is recorded but does not change what follows: the current code is required
    // whatever its value.
    sat.anotar({QString::number(opcao)});
    if (!sat.codigoConfere(codigoDeAtivacao))
        return devolver(r, sat.responder(codigoInvalido(QStringLiteral("18")) + sat.sefaz()));
    const QString novo = QString::fromUtf8(novoCodigo ? novoCodigo : "");
    // A null or empty new code is refused even when both copies agree, so the device cannot be
    // left without a code by this command.
    if (novo.isEmpty() || novo != QString::fromUtf8(confNovoCodigo ? confNovoCodigo : ""))
        return devolver(
            r, sat.responder(QStringLiteral("18003|Novo código de ativação não confere|") + sat.sefaz()));
    // Set before responder, which saves it; the next command must already use the new code.
    sat.setEstado("codigoAtivacao", novo);
    return devolver(
        r, sat.responder(QStringLiteral("18000|Código de ativação alterado com sucesso.|") + sat.sefaz()));
}

#ifndef SAT_FALSO_SEM_ULTIMA_SESSAO
// A build that defines SAT_FALSO_SEM_ULTIMA_SESSAO leaves this symbol out, so a lookup by name
// fails as it would with a library that does not offer the function.
SAT_EXPORTA const char *ConsultarUltimaSessaoFiscal(int numeroSessao, const char *codigoDeAtivacao)
{
    static QByteArray r;
    Sat sat(numeroSessao, "ConsultarUltimaSessaoFiscal");
    if (!sat.pronto())
        return devolver(r, sat.recusarSemPasta());
    sat.anotar();
    if (!sat.codigoConfere(codigoDeAtivacao))
        return devolver(r, sat.responder(codigoInvalido(QStringLiteral("19")) + sat.sefaz(), false));
    const QString ultima = sat.estado("ultimaSessaoFiscal");
    const QString arquivo = sat.arquivo(QStringLiteral("sessao_%1.txt").arg(ultima));
    // Before the first sale the key is empty and the path would be "sessao_.txt", so the key is
    // tested as well as the file.
    if (ultima.isEmpty() || !QFile::exists(arquivo))
        return devolver(r, sat.responder(QStringLiteral("11003|Sessão não existe|") + sat.sefaz(), false));
    // Replays the stored answer with its original session number. If another command has since
    // reused that number, its answer is the one returned.
    return devolver(r, lerArquivo(arquivo));
}
#endif
