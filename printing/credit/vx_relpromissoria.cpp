/*
 * Fills and previews promissory notes from one document held in a function-level static.
 * promissoria_start builds the form and creates its dataset, promissoria_add posts one record per
 * note and keeps UltimaParcela up to date, and promissoria_end takes the form out of the static
 * and previews it. While the report runs, the detail band's BeforePrint handler copies the form's
 * strings and the current PRO record into the labels, with Dizeres composing the statement. An add
 * or end without a start finds no form and returns.
 */
#include "vx_relpromissoria.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/formatting.h"
#include "relcredito.h"
#include "vx_previewfr.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include <memory>

using namespace vxreport;
using relcredito::rotulo;

namespace {

// Returned by reference so that start can replace the form and end can move it out; null means
// that no document is open.
std::unique_ptr<TFrmRelPromissoria> &promissoriaAtual()
{
    static std::unique_ptr<TFrmRelPromissoria> f;
    return f;
}

QString dataLonga(const QDate &d)
{
    // Six d's ask for the long form of the whole date, not for a day name.
    return rtl::FormatDateTime(QStringLiteral("dddddd"), d);
}

} // namespace

TFrmRelPromissoria::TFrmRelPromissoria()
{
    // The fields must be defined before promissoria_start calls CreateDataSet.
    PRO.AddFieldDef(QStringLiteral("PRO_VENCIMENTO"), vxdb::FieldType::Date);
    PRO.AddFieldDef(QStringLiteral("PRO_VALOR"), vxdb::FieldType::BCD, 18, 4);
    PRO.AddFieldDef(QStringLiteral("PRO_PARCELA"), vxdb::FieldType::Integer);

    RlPromissoria.title = QStringLiteral("Nota Promissória");
    RlPromissoria.page.marginTopMm = 5;
    RlPromissoria.page.marginBottomMm = 5;
    RlPromissoria.source = &m_fonte;

    Band *b = RlBand = RlPromissoria.addBand(BandType::Detail, 249);
    b->name = QStringLiteral("RlBand");
    relcredito::quadro(b, 0, 2, 716, 242);
    rotulo(b, 10, 10, 260, 24, QStringLiteral("NOTA PROMISSÓRIA"), 16, true);
    relcredito::quadro(b, 290, 8, 120, 26);
    QrlParcela = rotulo(b, 294, 13, 112, 18, QString(), 10, true, Alignment::Center);
    relcredito::quadro(b, 420, 8, 286, 26);
    rotulo(b, 424, 13, 40, 18, QStringLiteral("Valor:"), 10, true);
    RlValor = rotulo(b, 470, 13, 230, 18, QString(), 10, true, Alignment::Right);
    RlVencimento = rotulo(b, 366, 38, 340, 16, QString(), 9, true, Alignment::Right);
    QrlDizeres = relcredito::memo(b, 10, 58, 696, 54, 9);
    QrlLocal = rotulo(b, 10, 116, 340, 16, QString(), 9);
    QrlData = rotulo(b, 360, 116, 346, 16, QString(), 9, false, Alignment::Right);
    rotulo(b, 10, 146, 70, 16, QStringLiteral("Emitente:"), 9, true);
    QrlEmitente = rotulo(b, 80, 146, 380, 16, QString(), 9);
    rotulo(b, 10, 166, 70, 16, QStringLiteral("Endereço:"), 9, true);
    QrlEndEmitente = rotulo(b, 80, 166, 380, 30, QString(), 9);
    // The address box is 30 high where the name above it has 16, which leaves room for a wrapped
    // second line.
    QrlEndEmitente->wordWrap = true;
    rotulo(b, 10, 202, 80, 16, QStringLiteral("CPF/CNPJ Nº"), 9, true);
    QrlCpfEmitente = rotulo(b, 92, 202, 200, 16, QString(), 9);
    relcredito::linha(b, 470, 210, 236);
    // The handler keeps a bare pointer to the form. This holds because the form owns the report
    // and can be neither copied nor moved.
    b->BeforePrint = [this](Band &, bool &imprime) { RlBandBeforePrint(imprime); };
}

QString TFrmRelPromissoria::Dizeres() const
{
    const QDate vencimento = PRO.FieldByName(QStringLiteral("PRO_VENCIMENTO")).AsDate();
    const rtl::Currency valor = PRO.FieldByName(QStringLiteral("PRO_VALOR")).AsCurrency();
    // Extenso takes false for a plain number and true for money. A note due on 10/03/2025 passes
    // 10 and 2025 with false and its amount with true, while the month comes as a name from
    // "mmmm".
    return QStringLiteral("Ao(s) ") + Extenso(vencimento.day(), false) +
           QStringLiteral(" dia(s) do mês de ") + rtl::FormatDateTime(QStringLiteral("mmmm"), vencimento) +
           QStringLiteral(" do ano de ") + Extenso(vencimento.year(), false) +
           QStringLiteral(", pagarei por esta única ") + QStringLiteral("via de Nota Promissória a ") +
           CredorNome + QStringLiteral(" (CPF/CNPJ Nº ") + CredorDocumento + QStringLiteral(")") +
           QStringLiteral(", ou à sua ") + QStringLiteral("ordem a quantia de ( ") +
           Extenso(valor.toDouble(), true) + QStringLiteral(" ), em moeda ") +
           QStringLiteral("corrente deste país.");
}

void TFrmRelPromissoria::RlBandBeforePrint(bool &imprime)
{
    // Without records the band is cancelled, so no blank note comes out.
    if (PRO.IsEmpty()) {
        imprime = false;
        return;
    }
    QrlData->caption = Cidade + QStringLiteral(", ") + dataLonga(rtl::Date());
    QrlEmitente->caption = DevedorNome;
    QrlEndEmitente->caption = DevedorEndereco;
    QrlCpfEmitente->caption = DevedorDocumento;
    QrlLocal->caption = QStringLiteral("Pagável em ") + Cidade + QStringLiteral("/") + Estado;
    // UltimaParcela is final by the time the preview runs, so every note shows the same total.
    // After notes 1, 2 and 3 the first prints "Nº 01/03". It is the highest number and not a
    // count: 4 and 5 alone print 04/05 and 05/05.
    QrlParcela->caption =
        QStringLiteral("Nº ") +
        rtl::FormatFloat(QStringLiteral("00"), PRO.FieldByName(QStringLiteral("PRO_PARCELA")).AsInteger()) +
        QStringLiteral("/") + rtl::FormatFloat(QStringLiteral("00"), UltimaParcela);
    RlVencimento->caption = QStringLiteral("Vencimento em ") +
                            dataLonga(PRO.FieldByName(QStringLiteral("PRO_VENCIMENTO")).AsDate());
    RlValor->caption = relcredito::moeda(PRO.FieldByName(QStringLiteral("PRO_VALOR")).AsCurrency());
    QrlDizeres->lines = Dizeres();
}

void promissoria_start(const QString &credorNome, const QString &credorDocumento, const QString &cidade,
                       const QString &estado, const QString &devedorNome, const QString &devedorDocumento,
                       const QString &devedorEndereco)
{
    TraceExec("promissoria_start", "RELPRO01");
    auto f = std::make_unique<TFrmRelPromissoria>();
    f->CredorNome = credorNome;
    f->CredorDocumento = credorDocumento;
    f->Cidade = cidade;
    f->Estado = estado;
    f->DevedorNome = devedorNome;
    f->DevedorDocumento = devedorDocumento;
    f->DevedorEndereco = devedorEndereco;
    f->PRO.CreateDataSet();
    // Storing the form last destroys a document that was started but not ended; if building the
    // new one raises, the old one stays.
    promissoriaAtual() = std::move(f);
}

void promissoria_add(int numero, const QDate &vencimento, rtl::Currency valor)
{
    TFrmRelPromissoria *f = promissoriaAtual().get();
    if (!f)
        return;
    // With notes 1 to 3 added, 0 becomes 4; in an empty document it becomes 1.
    if (numero == 0)
        numero = f->UltimaParcela + 1;
    f->PRO.Append();
    f->PRO.FieldByName(QStringLiteral("PRO_VENCIMENTO")).setAsDate(vencimento);
    f->PRO.FieldByName(QStringLiteral("PRO_VALOR")).setAsCurrency(valor);
    f->PRO.FieldByName(QStringLiteral("PRO_PARCELA")).setAsInteger(numero);
    f->PRO.Post();
    // Raised only after Post and never lowered: adding 5 and then 2 leaves 5, so the next
    // automatic number is 6.
    if (numero > f->UltimaParcela)
        f->UltimaParcela = numero;
}

void promissoria_end()
{
    TraceExec("promissoria_end", "RELPRO02");
    // Moving the form out empties the static before the preview opens. The local pointer frees the
    // form on return, also when the preview raises.
    std::unique_ptr<TFrmRelPromissoria> f = std::move(promissoriaAtual());
    if (!f)
        return;
    preview_visualizar(f->RlPromissoria);
}
