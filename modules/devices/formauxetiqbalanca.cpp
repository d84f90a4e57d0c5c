/*
 * Edits the mask of scale labels and tries it on a typed label before it is saved. The mask is
 * loaded from the configuration row whenever the window is shown, and goes back to it only on
 * save, while that row is being edited or inserted. The trial works on the mask as it stands on
 * screen, saved or not. It borrows the product dataset DM->PRO, replacing what was open there and
 * closing it at the end.
 */
#include "formauxetiqbalanca.h"

#include "dm.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "vx_controls.h"
#include "vx_datacase.h"
#include "vx_linha_botoes.h"
#include "vx_string.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString kTraceEtiqBalanca = QStringLiteral("FORMAUXETIQBALANCA");
const QString kCampoMascara = QStringLiteral("CFG_PDV_BALANCA");

// Shown to the user, one blank line between entries. In the last entry's mask, $ is a mark and the
// 13 letters after it match the label's digits one by one: 1 unused, 6 of the product, 5 of the
// value, 1 unused. With value digits 01234 the label's price is 12.34, or 1.234 if the mask also
// has #.
const char *const kLetrasEtiqueta[] = {
    "$ - use esta letra no início do código para indicar que a balança imprime o preço na etiqueta. Caso "
    "não use, o sistema entenderá que a balança imprime o peso.",
    "# também usado no início do texto, indica ao sistema para considerar 3 casas decimais ao ler o "
    "preço/peso ao invés de 2 por padrão.",
    "E - instrui o programa para considerar os zeros à esquerda como parte do código. Deve ser usado no "
    "início do código.",
    "D - instrui o programa a considerar os zeros à direita como parte do código. Deve ser usado no início "
    "do código.",
    "P - indica uma posição do código do produto",
    "Q - indica uma posição do preço ou quantidade",
    "A - indica uma posição que não será usada",
    "Exemplificando, na etiqueta ao lado o texto especial seria: $APPPPPPQQQQQA",
};

// Guards the write in BtnSalvarClick: false for a null row and for one that is only being browsed.
bool emEdicaoEtiqueta(const vxdb::DataSet *ds)
{
    return ds && (ds->State() == vxdb::DataSetState::Edit || ds->State() == vxdb::DataSetState::Insert);
}

} // namespace

TFrmAuxEtiqBalanca::TFrmAuxEtiqBalanca(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmAuxEtiqBalanca.FormCreate"), kTraceEtiqBalanca + QStringLiteral("1"));
    QVBoxLayout *layout =
        Moldura(QStringLiteral("FrmAuxEtiqBalanca"), QStringLiteral("Edição de leitura de etiquetas"));
    // A caller may point this at another row after construction, because the mask is read in
    // showEvent and not here.
    Configuracao = &DM->CFG;

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(12, 8, 12, 8);
    QString letras;
    for (const char *l : kLetrasEtiqueta)
        letras += (letras.isEmpty() ? QString() : QStringLiteral("\n\n")) + QString::fromUtf8(l);
    LblLetras = new QLabel(letras, this);
    LblLetras->setObjectName(QStringLiteral("LblLetras"));
    LblLetras->setWordWrap(true);
    corpo->addWidget(LblLetras);

    EdtMascara = new QLineEdit(this);
    EdtMascara->setObjectName(QStringLiteral("EdtMascara"));
    EdtMascara->setMaxLength(30);
    QFont fixa(QStringLiteral("Courier New"), 14);
    fixa.setBold(true);
    EdtMascara->setFont(fixa);
    corpo->addSpacing(8);
    corpo->addWidget(EdtMascara);

    auto *rotuloTeste = new QLabel(
        QStringLiteral("Teste - digite o código da etiqueta e tecle ENTER (ou use um leitor de códigos):"),
        this);
    rotuloTeste->setWordWrap(true);
    EdtTeste = new QLineEdit(this);
    EdtTeste->setObjectName(QStringLiteral("EdtTeste"));
    EdtTeste->setFont(fixa);
    rotuloTeste->setBuddy(EdtTeste);
    connect(EdtTeste, &QLineEdit::returnPressed, this, [this] { Testar(); });
    LblResultado = new QLabel(this);
    LblResultado->setObjectName(QStringLiteral("LblResultado"));
    LblResultado->setWordWrap(true);
    QFont negrito = LblResultado->font();
    negrito.setBold(true);
    LblResultado->setFont(negrito);
    corpo->addSpacing(8);
    corpo->addWidget(rotuloTeste);
    corpo->addWidget(EdtTeste);
    corpo->addWidget(LblResultado);
    corpo->addStretch();
    layout->addLayout(corpo, 1);

    BtnSalvar = VXBotaoTema(this, Tema, QStringLiteral("BtnSalvar"), QStringLiteral("Salvar F2"));
    BtnCancelar = VXBotaoTema(this, Tema, QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar ESC"));
    BtnSalvar->OnClick = [this] { BtnSalvarClick(); };
    BtnCancelar->OnClick = [this] { BtnCancelarClick(); };
    VXLinhaBotoes(layout, {12, 0, 12, 0}, {}, {BtnSalvar, BtnCancelar});
    resize(620, 560);
}

void TFrmAuxEtiqBalanca::showEvent(QShowEvent *event)
{
    TraceExec(QStringLiteral("TFrmAuxEtiqBalanca.FormShow"), kTraceEtiqBalanca + QStringLiteral("2"));
    // With no row, a closed one or one without the field, the edit starts empty. Showing the
    // window again reloads the row's mask over whatever was typed.
    const vxdb::Field *f =
        Configuracao && Configuracao->Active() ? Configuracao->FindField(kCampoMascara) : nullptr;
    EdtMascara->setText(f ? f->AsString() : QString());
    ui::Form::showEvent(event);
}

void TFrmAuxEtiqBalanca::Testar()
{
    TraceExec(QStringLiteral("TFrmAuxEtiqBalanca.EdtTesteKeyDown"), kTraceEtiqBalanca + QStringLiteral("3"));
    // Taken from the edit and not from the row, so a mask can be tried before it is saved.
    const QString mascara = EdtMascara->text();
    QString codigo;
    bool peso = false;
    double valor = 0;
    GetBarcodeBalanca(EdtTeste->text(), mascara, codigo, peso, valor);

    vxdb::DataSet &pro = DM->PRO;
    // The code read from the label reaches the statement as a value.
    DM->DataCase.OpenDataSetSQL(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODBARRAS = :CODIGO"), 0,
                                {{QStringLiteral("CODIGO"), codigo}});
    const auto texto = [&pro](const char *campo) {
        return pro.FieldByName(QString::fromLatin1(campo)).AsString();
    };
    // The emptiness test must come first, as there is no record to read a field from otherwise.
    // The code is then compared again as exact text, so a row that the database matched more
    // loosely counts as not found.
    if (pro.IsEmpty() || texto("PRO_CODBARRAS") != codigo) {
        LblResultado->setText(QStringLiteral("O CÓDIGO ") + codigo + QStringLiteral(" NÃO FOI ENCONTRADO"));
    } else {
        const vxdb::Field &dataPromo = pro.FieldByName(QStringLiteral("PRO_DATAPROMO"));
        // The promotion still holds on its last day, and a null date means there is none.
        const bool promocao = !dataPromo.IsNull() && QDate::currentDate() <= dataPromo.AsDate();
        double preco =
            pro.FieldByName(promocao ? QStringLiteral("PRO_VALORPROMO") : QStringLiteral("PRO_VALOR1"))
                .AsFloat();
        // A product with no price takes the label's value. On a price label this makes the
        // quantity below 1.
        if (preco == 0)
            preco = valor;
        double quantidade = 0;
        double total = 0;
        if (peso) {
            // The label's digits arrive already divided by 100, or by 1000 with #, so a unit count
            // is multiplied back: digits 00012 arrive as 0.12 and give 12 units, or as 0.012 with
            // # and again give 12.
            quantidade = valor;
            // A product sold by the unit: the label's digits are the count.
            if (texto("PRO_BALUNIDADE") == QStringLiteral("U"))
                quantidade = valor * (mascara.contains(QLatin1Char('#')) ? 1000 : 100);
            total = preco * quantidade;
        } else {
            // The label's price is the total and the quantity is worked back from it: 12.50 at
            // 5.00 each gives 2.5. The price can still be 0 here when the label's value is 0 too,
            // hence the test before dividing.
            total = valor;
            quantidade = preco != 0 ? valor / preco : 0;
        }
        LblResultado->setText(texto("PRO_CODBARRAS") + QStringLiteral(" - ") + texto("PRO_NOME") +
                              QStringLiteral(" - QTDE: ") +
                              rtl::FormatFloat(QStringLiteral(",0.###"), quantidade) +
                              QStringLiteral(" - VALOR: ") + rtl::CurrencyText(total));
    }
    // Runs after both outcomes, once the fields have been read into the result text.
    pro.Close();
}

void TFrmAuxEtiqBalanca::BtnSalvarClick()
{
    TraceExec(QStringLiteral("TFrmAuxEtiqBalanca.BtnSalvarClick"), kTraceEtiqBalanca + QStringLiteral("4"));
    // Outside edit or insert the row is left alone, yet the window still closes with mrOk and the
    // caller can take the mask from EdtMascara.
    if (emEdicaoEtiqueta(Configuracao))
        Configuracao->FieldByName(kCampoMascara).setAsString(EdtMascara->text());
    setModalResult(ui::mrOk);
}

void TFrmAuxEtiqBalanca::BtnCancelarClick()
{
    setModalResult(ui::mrCancel);
}

void TFrmAuxEtiqBalanca::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    switch (key) {
    case Qt::Key_F2:
        // The key is zeroed through the reference, so whoever passed it in finds it used up.
        key = 0;
        BtnSalvarClick();
        return;
    case Qt::Key_Escape:
        key = 0;
        BtnCancelarClick();
        return;
    default:
        ui::Form::FormKeyDown(key, shift);
    }
}
