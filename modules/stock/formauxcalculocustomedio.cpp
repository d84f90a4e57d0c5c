/*
 * Lays out a dialog of fixed explanatory text and a calculation table whose figures start at "000"
 * and "R$ 0,00". The constructor does nearly all the work: it builds the texts, then the rows,
 * then the final division, and files each figure's label in m_rotulos under its object name.
 * Callers reach the labels through Rotulo() and write the numbers in; no arithmetic is done here.
 * Escape goes through the close button and so ends in the same mrCancel.
 */
#include "formauxcalculocustomedio.h"

#include "vx_controls.h"
#include "vx_form_titulada.h"
#include "vx_linha_botoes.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The order matters: the constructor lays these out from top to bottom and sets entries 0 (the
// question) and 2 (the formula) in bold, so a text inserted before them would move the bold type.
const char *const kTextosCustoMedio[] = {
    "Como é feito o cálculo do custo médio?",
    "O custo médio do produto é usado pelas estátisticas do sistema para se calcular o custo do produto "
    "vendido. O custo médio representa o custo real dos produtos que estão no estoque. Ao realizar uma "
    "compra "
    "é feito o seguinte cálculo:",
    "((CUSTO PRODUTO x ESTOQUE) + (VALOR UNITÁRIO DA COMPRA x QTDE. COMPRADA)) / (ESTOQUE + QTDE. COMPRADA)",
    "Ou seja, soma-se o valor do estoque antes com o valor da compra atual e divide esta soma pelo novo "
    "estoque. Caso esteja alterando a compra são subtraídos deste cálculo os valores antigos desta mesma "
    "compra. Veja abaixo como fica o cálculo desta compra:",
};

// The three rows of the calculation: caption, sign and the row's number.
const struct
{
    // legenda is decoded as UTF-8 and may carry accents; sinal is read as Latin-1 and has to stay
    // plain ASCII.
    const char *legenda;
    const char *sinal;
} kLinhasCustoMedio[] = {
    {"ESTOQUE ANTERIOR:", "(+)"},
    {"COMPRA ATUAL:", "(+)"},
    {"COMPRA ANTES (CASO ALTERADO):", "(-)"},
};

} // namespace

TFrmAuxCalculoCustoMedio::TFrmAuxCalculoCustoMedio(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmAuxCalculoCustoMedio.FormCreate"), QStringLiteral("CUSMED1"));
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmAuxCalculoCustoMedio"),
                                  QStringLiteral("Cálculo de Custo Médio"), 720, 520);

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(14, 8, 14, 8);
    for (const char *t : kTextosCustoMedio) {
        auto *l = new QLabel(QString::fromUtf8(t), this);
        l->setWordWrap(true);
        // Compares pointers, not text: t is a copy of the array's own element, so it equals entry
        // 0 or 2 by address.
        if (t == kTextosCustoMedio[0] || t == kTextosCustoMedio[2]) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        corpo->addWidget(l);
    }

    // Makes a figure's label and files it under its name. The name is the key of m_rotulos, so
    // using one twice would leave just the later label within reach of Rotulo().
    auto rotulo = [this](const QString &nome, const QString &inicial) {
        auto *l = new QLabel(inicial, this);
        l->setObjectName(nome);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_rotulos.insert(nome, l);
        return l;
    };
    const QString zero = QStringLiteral("000");
    const QString dinheiro = QStringLiteral("R$ 0,00");
    auto *grade = new QGridLayout;
    grade->setHorizontalSpacing(8);
    // Column 0 holds the caption; columns 1, 3 and 5 hold the sign, the X and the equals sign
    // between the figures.
    const int colQ = 2, colV = 4, colT = 6;
    for (const auto &[titulo, coluna] :
         {std::pair{"QTDE", colQ}, std::pair{"VALOR", colV}, std::pair{"TOTAL", colT}}) {
        auto *l = new QLabel(QLatin1String(titulo), this);
        l->setAlignment(Qt::AlignRight);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        grade->addWidget(l, 0, coluna);
    }
    // n is both the grid row and the number in the label names: row 1 gives LblQ1, LblV1 and
    // LblT1. Row 0 is taken by the headings.
    int n = 1;
    for (const auto &linha : kLinhasCustoMedio) {
        grade->addWidget(new QLabel(QString::fromUtf8(linha.legenda), this), n, 0);
        grade->addWidget(new QLabel(QLatin1String(linha.sinal), this), n, 1);
        grade->addWidget(rotulo(QStringLiteral("LblQ%1").arg(n), zero), n, colQ);
        grade->addWidget(new QLabel(QStringLiteral(" X "), this), n, colQ + 1);
        grade->addWidget(rotulo(QStringLiteral("LblV%1").arg(n), dinheiro), n, colV);
        grade->addWidget(new QLabel(QStringLiteral(" = "), this), n, colV + 1);
        grade->addWidget(rotulo(QStringLiteral("LblT%1").arg(n), dinheiro), n, colT);
        ++n;
    }
    // n is 4 after the three rows. There is no LblV4, because the value column carries the CUSTO
    // TOTAL caption here.
    grade->addWidget(new QLabel(QStringLiteral("ESTOQUE + COMPRADO:"), this), n, 0);
    grade->addWidget(rotulo(QStringLiteral("LblQ4"), zero), n, colQ);
    grade->addWidget(new QLabel(QStringLiteral("CUSTO TOTAL:"), this), n, colV);
    grade->addWidget(rotulo(QStringLiteral("LblT4"), dinheiro), n, colT);
    // The empty column 7 takes the spare width, which keeps the figures together on the left.
    grade->setColumnStretch(7, 1);
    corpo->addLayout(grade);

    auto *media = new QHBoxLayout;
    QLabel *titulo = new QLabel(QStringLiteral("NOVO CUSTO MÉDIO DO PRODUTO = "), this);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    media->addWidget(titulo);
    media->addWidget(rotulo(QStringLiteral("LblT5"), dinheiro));
    media->addWidget(new QLabel(QStringLiteral(" / "), this));
    media->addWidget(rotulo(QStringLiteral("LblQ5"), zero));
    media->addWidget(new QLabel(QStringLiteral(" = "), this));
    QLabel *resultado = rotulo(QStringLiteral("LblT6"), dinheiro);
    resultado->setFont(negrito);
    media->addWidget(resultado);
    media->addStretch();
    corpo->addLayout(media);
    corpo->addStretch();
    layout->addLayout(corpo, 1);

    BtnFechar = VXBotaoTema(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    BtnFechar->OnClick = [this] { setModalResult(ui::mrCancel); };
    VXLinhaBotoes(layout, {10, 0, 10, 0}, {}, {BtnFechar});
}

void TFrmAuxCalculoCustoMedio::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    if (!VXTeclaBotao(key, {{Qt::Key_Escape, BtnFechar}}))
        ui::Form::FormKeyDown(key, shift);
}
