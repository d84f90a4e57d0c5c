/*
 * Prints customer cards and promotional coupons from two report layouts that the constructor
 * builds once. The bands hold empty labels and pictures, and their BeforePrint callbacks fill
 * these from the current record as the report runs. ModeloCartao picks which of the two card bands
 * is printed. CalculaCupons must run before MostrarCupons, since it creates the rows, one per
 * coupon, that the coupon report goes through.
 */
#include "formrelatorio.h"

#include "dm.h"
#include "dmtemp.h"
#include "platform/rtl/formatting.h"
#include "relcredito.h"
#include "vx_dadosbase.h"
#include "vx_lib.h"
#include "vx_previewfr.h"
#include "vx_trataerros.h"

#include <QFileInfo>

using namespace vxreport;
using relcredito::quadro;
using relcredito::rotulo;

namespace {

QString textoFrmRel(vxdb::DataSet &ds, const char *nome)
{
    return ds.FieldByName(QLatin1String(nome)).AsString();
}

// Loads the picture when its file exists; else the box stays empty.
bool carregaLogoRel(const QString &arquivo, Image *imagem)
{
    // Cleared first, so that a picture from an earlier call does not remain when the file is now
    // missing.
    imagem->picture = QImage();
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo))
        return false;
    CarregaFotoFR(arquivo, imagem);
    // A file that exists but gives no picture also counts as no logo, and montaCupom then places
    // its text accordingly.
    return !imagem->picture.isNull();
}

} // namespace

// Needs DM and DMTemp to exist already, since both are dereferenced here.
TFrmRelatorio::TFrmRelatorio() : TFrmRelatorio(DM->CON, DMTemp->CUP) {}

// Keeps references to both datasets, which must therefore outlive the form.
TFrmRelatorio::TFrmRelatorio(vxdb::DataSet &contatos, vxdb::MemDataSet &cupons)
    : m_con(contatos), m_cup(cupons), m_fonteCon(contatos), m_fonteCup(cupons)
{
    RLCartaoCliente.title = QStringLiteral("Cartão do Cliente");
    RLCartaoCliente.source = &m_fonteCon;
    RLCartaoClienteBand1 = RLCartaoCliente.addBand(BandType::Detail, 200);
    RLCartaoClienteBand1->name = QStringLiteral("RLCartaoClienteBand1");
    // Both card bands sit in the same report, each 10 units higher than its boxes (200 for 190,
    // 237 for 227).
    montaCartao(RLCartaoClienteBand1, 303, 190, 1);
    RLCartaoClienteBand2 = RLCartaoCliente.addBand(BandType::Detail, 237);
    RLCartaoClienteBand2->name = QStringLiteral("RLCartaoClienteBand2");
    montaCartao(RLCartaoClienteBand2, 340, 227, 2);

    RlCupomPromo.title = QStringLiteral("Cupom Promocional");
    RlCupomPromo.source = &m_fonteCup;
    montaCupom();
}

// Two boxes side by side: the logo, and the card's text with the name, the
// code's bar code and the validity.
void TFrmRelatorio::montaCartao(Band *b, double largura, double altura, int modelo)
{
    // Scale against the smaller card: 1 for a width of 303 and about 1.12 for 340, so the name's
    // font goes from 10 to about 11.2.
    const double f = largura / 303.0;
    quadro(b, 0, 0, largura, altura);
    Image *logo = b->add<Image>();
    logo->left = 2;
    logo->top = 2;
    logo->width = largura - 4;
    logo->height = altura - 4;
    logo->stretch = true;
    logo->center = true;
    // The second box starts 10 units after the first, at 313 on the smaller card.
    const double x = largura + 10;
    quadro(b, x, 0, largura, altura);
    Label *aviso =
        rotulo(b, x + 6, 6, largura - 12, 42 * f,
               QStringLiteral("Em caso de roubo ou perda deste cartão, comunique-nos imediatamente. Após o "
                              "vencimento do cartão seus pontos serão zerados."),
               7 * f);
    aviso->wordWrap = true;
    Label *nome = rotulo(b, x + 6, 56 * f, largura - 12, 18 * f, QString(), 10 * f, true);
    Barcode *barras = b->add<Barcode>();
    barras->name = QStringLiteral("RLBarCodeCartao%1").arg(modelo);
    barras->symbology = BarcodeKind::Code39;
    barras->left = x + 10;
    barras->top = 80 * f;
    barras->height = 60 * f;
    barras->width = largura - 20;
    barras->moduleWidth = 1;
    Label *validade = rotulo(b, x + 6, altura - 30 * f, largura - 12, 16 * f, QString(), 9 * f);
    b->BeforePrint = [this, modelo, logo, nome, barras, validade](Band &, bool &print) {
        // Runs for both bands on each record; the band of the other model is suppressed and leaves
        // before any field is read.
        print = ModeloCartao == modelo;
        if (!print)
            return;
        carregaLogoRel(DM ? DM->LogoCartao : QString(), logo);
        nome->caption = textoFrmRel(m_con, "CON_NOME");
        barras->caption = CodigoCartao(m_con.FieldByName(QStringLiteral("CON_CODIGO")).AsInteger());
        const QDate v = m_con.FieldByName(QStringLiteral("CON_VALIDADECARTAO")).AsDate();
        validade->caption = QStringLiteral("Validade: ") + relcredito::data(v);
    };
}

// Each coupon: the report's logo, the company's name and header lines, the
// coupon's number and the configured message.
void TFrmRelatorio::montaCupom()
{
    Band *b = RLDetailGrid1 = RlCupomPromo.addBand(BandType::Detail, 170);
    b->name = QStringLiteral("RLDetailGrid1");
    b->columns = 2;
    b->columnSpacingMm = 2;
    quadro(b, 0, 0, 358, 165);
    Image *logo = b->add<Image>();
    logo->left = 2;
    logo->top = 2;
    logo->width = 104;
    logo->height = 56;
    logo->stretch = true;
    logo->center = true;
    Label *empresa = rotulo(b, 2, 4, 246, 14, QString(), 9, true);
    Label *linhas[3];
    for (int i = 0; i < 3; ++i)
        linhas[i] = rotulo(b, 2, 19 + i * 12, 246, 12, QString(), 7);
    Label *titulo = rotulo(b, 2, 68, 354, 18, QString(), 12, true, Alignment::Center);
    titulo->name = QStringLiteral("QrlCupom");
    Label *mensagem = rotulo(b, 6, 92, 346, 68, QString(), 9, false, Alignment::Center);
    mensagem->wordWrap = true;
    // The array of labels is copied into the callback, so the pointers remain usable after this
    // method returns.
    b->BeforePrint = [this, logo, empresa, linhas, titulo, mensagem](Band &, bool &) {
        TDM &dm = *DM;
        if (!dm.REG.Active())
            dm.REG.Open();
        // The logo box ends at 2 + 104 = 106, so 109 leaves a gap of 3. Without a logo the
        // company's text moves left to 2.
        const double x = carregaLogoRel(dados_logotipo, logo) ? 109 : 2;
        empresa->caption = textoFrmRel(dm.REG, "REG_NOME");
        empresa->left = x;
        const char *campos[] = {"REG_LINHA1", "REG_LINHA2", "REG_LINHA3"};
        for (int i = 0; i < 3; ++i) {
            linhas[i]->caption = textoFrmRel(dm.REG, campos[i]);
            linhas[i]->left = x;
        }
        titulo->caption = QStringLiteral("CUPOM PROMOCIONAL nº ") + textoFrmRel(m_cup, "CUP_NUMERO");
        mensagem->caption = relcredito::configuracao("CFG_CUPOMPROMO_MENS").AsString();
    };
}

QString TFrmRelatorio::CodigoCartao(int codigo)
{
    // Pads the code with zeros to eight digits: 123 gives "00000123".
    return rtl::FormatFloat(QStringLiteral("00000000"), codigo);
}

void TFrmRelatorio::CalculaCupons(const QString &tipo)
{
    TraceExec("TFrmRelatorio.CalculaCupons", "FRMREL01");
    TDM &dm = *DM;
    rtl::Currency passo = relcredito::configuracao("CFG_CUPOMPROMO_VALOR").AsCurrency();
    qint64 quantos = 0;
    int documento = 0;
    // V takes the sale and S the service order; any other type gives no document, and the coupon
    // table ends up empty.
    vxdb::DataSet *ds = tipo == QLatin1String("V") ? &dm.VEN : tipo == QLatin1String("S") ? &dm.OSE : nullptr;
    if (ds && ds->Active() && !ds->IsEmpty()) {
        const QString prefixo = tipo == QLatin1String("V") ? QStringLiteral("VEN") : QStringLiteral("OSE");
        const rtl::Currency total = ds->FieldByName(prefixo + QStringLiteral("_TOTAL")).AsCurrency();
        // Without a configured step the total is its own step, so a document with a total above
        // zero earns one coupon.
        if (passo == rtl::Currency())
            passo = total;
        // A step of 0 on a total of 0 earns nothing.
        if (passo.raw() != 0)
            quantos = total.raw() / passo.raw();
        documento = ds->FieldByName(prefixo + QStringLiteral("_CODIGO")).AsInteger();
    }
    if (!m_cup.Active())
        m_cup.Open();
    // Drops the coupons of the previous call before new ones are added.
    m_cup.EmptyDataSet();
    // Looked up after Open, because a dataset's fields are made anew when it opens.
    vxdb::Field &numero = m_cup.FieldByName(QStringLiteral("CUP_NUMERO"));
    for (qint64 i = 1; i <= quantos; ++i) {
        m_cup.Append();
        // For type V, document 123 and the second coupon the number is "V-000123-2".
        numero.setAsString(tipo + QLatin1Char('-') + rtl::FormatFloat(QStringLiteral("000000"), documento) +
                           QLatin1Char('-') + QString::number(i));
        m_cup.Post();
    }
    // Appending leaves the table on its last row, so it is put back on the first coupon.
    m_cup.First();
}

void TFrmRelatorio::MostrarCartao()
{
    preview_visualizar(RLCartaoCliente);
}

void TFrmRelatorio::MostrarCupons()
{
    preview_visualizar(RlCupomPromo);
}
