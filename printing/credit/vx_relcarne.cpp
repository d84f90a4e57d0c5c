/*
 * Builds a report from five prearranged detail bands and feeds it from the dataset CAR, which the
 * free functions fill. The constructor lays out all five bands from kModelosCarne, binding labels
 * to fields through m_campos and keeping the instalment labels apart in m_parcelas, because their
 * text is computed. Modelo then picks the band that shows, and as a record prints the band's
 * BeforePrint copies it into the labels. The booklet in progress sits in carneAtual between calls,
 * so carne_start must come before carne_add, and carne_end last.
 */
#include "vx_relcarne.h"

#include "vx_previewfr.h"
#include "vx_trataerros.h"

#include <memory>

using namespace vxreport;
using relcredito::rotulo;
using relcredito::TCampos;

namespace {

// Null until carne_start and again once carne_end has moved the booklet out, which is how the
// other functions tell that none is open.
std::unique_ptr<TFrmRelCarne> &carneAtual()
{
    static std::unique_ptr<TFrmRelCarne> f;
    return f;
}

// One model's band: its slips side by side and what each slip adds.
struct TModeloCarne
{
    int vias;
    int largura;
    int altura;
    bool parcelaAbaixo; // "Parcela" under the reference
    bool parcelaAoLado; // "Parcela" beside the value
    bool promocional;   // the promotional text under the signature
    double fonte;
};

// A row's height must hold the y steps of the constructor. In the third row, font 7 gives lines of
// 16 units, the signature line falls at 155 and the promotional text starts at 173, so 213 - 6 -
// 173 leaves it 34 units.
constexpr TModeloCarne kModelosCarne[] = {
    {3, 224, 159, false, false, false, 7}, {2, 344, 159, false, false, false, 7},
    {3, 224, 213, true, false, true, 7},   {2, 344, 178, false, true, true, 7},
    {2, 352, 212, false, true, true, 9},
};

} // namespace

TFrmRelCarne::TFrmRelCarne()
{
    const struct
    {
        const char *nome;
        vxdb::FieldType tipo;
        int tamanho;
    } campos[] = {
        {"CLIENTE", vxdb::FieldType::String, 100},    {"ENDERECO", vxdb::FieldType::String, 200},
        {"VENCIMENTO", vxdb::FieldType::Date, 0},     {"VALOR", vxdb::FieldType::BCD, 18},
        {"HISTORICO", vxdb::FieldType::String, 150},  {"EMPRESA", vxdb::FieldType::String, 100},
        {"TEXTOPROMO", vxdb::FieldType::String, 300},
    };
    // Only the BCD field takes decimals, four of them. The dataset itself is created later, by
    // carne_start.
    for (const auto &c : campos)
        CAR.AddFieldDef(QLatin1String(c.nome), c.tipo, c.tamanho, c.tipo == vxdb::FieldType::BCD ? 4 : 0);

    RlCarne.title = QStringLiteral("Carnê");
    RlCarne.source = &m_fonte;
    const int larguraBanda = RlCarne.bandWidth();
    // The 5 must agree with the rows of kModelosCarne and with the sizes of Bandas, m_campos and
    // m_parcelas.
    for (int m = 0; m < 5; ++m) {
        const TModeloCarne &mod = kModelosCarne[m];
        Band *b = Bandas[m] = RlCarne.addBand(BandType::Detail, mod.altura);
        b->name = QStringLiteral("RlBandModelo%1").arg(m + 1);
        TCampos &campos = m_campos[m];
        const double f = mod.fonte, linha = f * 2 + 2, rotuloL = f * 8;
        // Shares the leftover width among the gaps between slips: on a band of 720 units, three
        // slips of 224 leave 48, or 24 per gap. A model needs at least two slips, since one would
        // divide by zero.
        const int espaco = (larguraBanda - mod.vias * mod.largura) / (mod.vias - 1);
        for (int v = 0; v < mod.vias; ++v) {
            const double x = v * (mod.largura + espaco), w = mod.largura;
            relcredito::quadro(b, x, 0, w, mod.altura - 4);
            double y = 3;
            rotulo(b, x + 4, y, rotuloL, linha, QStringLiteral("Cliente"), f, true);
            campos.liga(rotulo(b, x + 4 + rotuloL, y, w - 8 - rotuloL, linha, QString(), f), "CLIENTE");
            y += linha;
            Label *endereco = rotulo(b, x + 4, y, w - 8, linha * 2, QString(), f - 1);
            endereco->wordWrap = true;
            campos.liga(endereco, "ENDERECO");
            y += linha * 2;
            rotulo(b, x + 4, y, rotuloL, linha, QStringLiteral("Vencimento"), f, true);
            campos.liga(rotulo(b, x + 4 + rotuloL, y, w / 2 - rotuloL, linha, QString(), f), "VENCIMENTO",
                        TCampos::Data);
            y += linha;
            rotulo(b, x + 4, y, rotuloL, linha, QStringLiteral("Valor"), f, true);
            campos.liga(rotulo(b, x + 4 + rotuloL, y, w / 2 - rotuloL, linha, QString(), f, true), "VALOR",
                        TCampos::Moeda);
            if (mod.parcelaAoLado) {
                rotulo(b, x + w / 2, y, rotuloL * 0.8, linha, QStringLiteral("Parcela"), f, true);
                m_parcelas[m].push_back(
                    rotulo(b, x + w / 2 + rotuloL * 0.8, y, w / 2 - 4 - rotuloL * 0.8, linha, QString(), f));
            }
            y += linha;
            rotulo(b, x + 4, y, rotuloL, linha, QStringLiteral("Referente"), f, true);
            Label *referente = rotulo(b, x + 4 + rotuloL, y, w - 8 - rotuloL, linha * 2, QString(), f);
            referente->wordWrap = true;
            campos.liga(referente, "HISTORICO");
            y += linha * 2;
            if (mod.parcelaAbaixo) {
                rotulo(b, x + 4, y, rotuloL, linha, QStringLiteral("Parcela"), f, true);
                m_parcelas[m].push_back(rotulo(b, x + 4 + rotuloL, y, w - 8 - rotuloL, linha, QString(), f));
                y += linha;
            }
            y += linha * 1.5;
            relcredito::linha(b, x + 10, y, w - 20);
            // The name under the signature line depends on the slip: the company's on the first,
            // the customer's on the others.
            campos.liga(rotulo(b, x + 4, y + 2, w - 8, linha, QString(), f - 1, false, Alignment::Center),
                        v == 0 ? "EMPRESA" : "CLIENTE");
            y += linha + 2;
            if (mod.promocional) {
                Label *promo = rotulo(b, x + 4, y, w - 8, mod.altura - 6 - y, QString(), f - 1);
                promo->wordWrap = true;
                campos.liga(promo, "TEXTOPROMO");
            }
        }
        // m is captured by value because the handler runs after the loop has ended.
        b->BeforePrint = [this, m](Band &, bool &) {
            m_campos[m].preenche(CAR);
            const QString parcela = CPARCELA();
            for (Label *l : m_parcelas[m])
                l->caption = parcela;
        };
    }
}

QString TFrmRelCarne::CPARCELA() const
{
    return QString::number(CAR.RecNo()) + QStringLiteral(" de ") + QString::number(CAR.RecordCount());
}

void TFrmRelCarne::Modelo(int modelo)
{
    // Models count from 1 and Bandas from 0, so model 6 becomes 2 and shows Bandas[1].
    const int banda = modelo == 6 ? 2 : modelo;
    for (int m = 0; m < 5; ++m)
        Bandas[m]->visible = banda == m + 1;
}

void carne_start(int modelo)
{
    TraceExec("carne_start", "RELCAR01");
    // The new form is fully set up before it replaces the one in carneAtual; a booklet still open
    // there is discarded.
    auto f = std::make_unique<TFrmRelCarne>();
    f->CAR.CreateDataSet();
    f->Modelo(modelo);
    carneAtual() = std::move(f);
}

void carne_add(const QString &cliente, const QString &endereco, const QString &referente,
               const QString &empresa, const QDate &vencimento, rtl::Currency valor,
               const QString &textoPromo)
{
    // With no booklet open the slip is silently dropped.
    TFrmRelCarne *f = carneAtual().get();
    if (!f)
        return;
    vxdb::MemDataSet &d = f->CAR;
    d.Append();
    d.FieldByName(QStringLiteral("CLIENTE")).setAsString(cliente);
    d.FieldByName(QStringLiteral("ENDERECO")).setAsString(endereco);
    d.FieldByName(QStringLiteral("HISTORICO")).setAsString(referente);
    d.FieldByName(QStringLiteral("EMPRESA")).setAsString(empresa);
    d.FieldByName(QStringLiteral("VENCIMENTO")).setAsDate(vencimento);
    d.FieldByName(QStringLiteral("VALOR")).setAsCurrency(valor);
    d.FieldByName(QStringLiteral("TEXTOPROMO")).setAsString(textoPromo);
    d.Post();
}

void carne_end()
{
    TraceExec("carne_end", "RELCAR02");
    // Moving the form out empties carneAtual before the preview runs and keeps the report and its
    // dataset alive until this function returns. A second call finds null and does nothing.
    std::unique_ptr<TFrmRelCarne> f = std::move(carneAtual());
    if (!f)
        return;
    // The preview shows no footer text, so nothing is suppressed for it.
    preview_visualizar(f->RlCarne);
}
